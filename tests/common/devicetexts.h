#pragma once
// The boxes of the controller commands, as the user reads them; shared by
// the tests of the commands with and without the main window.

#include <QString>

namespace devicetexts {

inline const QString kNoAnswer = QStringLiteral("Keine Antwort vom Ablaufchronistik, \rbitte Verbindung überprüfen!");
inline const QString kWrongFirmware =
    QStringLiteral("Falsche Firmware Version,\rKeine Kommunikation mit Ablaufchronistik möglich!");
inline const QString kAskDelete1 = QStringLiteral("Tagebuch löschen?");
inline const QString kAskDelete2 = QStringLiteral("Sind Sie sicher?\ralle Daten werden unwiderruflich gelöscht!");
inline const QString kDeleted = QStringLiteral("Ablaufchronistik wurde gelöscht!");
inline const QString kNothingToDelete =
    QStringLiteral("Tagebuch kann nicht gelöscht werden, \rKeine Einträge vorhanden!");
inline const QString kAskRestart1 = QStringLiteral("Tagebuch neu starten ?");
inline const QString kAskRestart2 = QStringLiteral("Sind Sie sicher?\rDas Tagebuch wird neu gestartet!");
inline const QString kAskFlashChange =
    QStringLiteral("Funktion nur bei Verbindung mit Ablaufchronistik möglich\rbesteht Verbindung zum Tagebuch?");

}  // namespace devicetexts
