#pragma once
// What the program says about itself: its version and date (the "Info"
// box, the printouts, the log files it writes, the mail), the code at the
// head of every log file, the printouts' title and the archive copy of
// every mailed log.

#include <QString>
#include <string_view>

namespace programinfo {

inline const QString kProgramVersion = QStringLiteral("4.00");
inline const QString kProgramDate = QStringLiteral("09.01.2023");
// The first three characters of every log file's head.
inline constexpr std::string_view kLogHeaderCode = "997";
inline const QString kPrintTitle = QStringLiteral("Auswertung Ablaufchronistik QVL 12 / 24 / 48 / TW 2");
// Every mailed log goes to this address as a blind copy.
inline const QString kBccAddress = QStringLiteral("archiv@kaltoren.de");

// What a printout or a mailed log carries about the program that made it.
// The program hands in its own (OwnTexts); a test may hand in others.
struct ProgramTexts {
  QString version;
  QString printTitle;
  QString bccAddress;  // empty: no blind copy
};
inline ProgramTexts OwnTexts() { return {kProgramVersion, kPrintTitle, kBccAddress}; }

}  // namespace programinfo
