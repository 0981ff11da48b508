#include "workbench/core/categories.h"

const QStringList& ListChoiceCaptions() {
  static const QStringList captions = {
      QStringLiteral("Gesamtliste (alle Einträge)"),
      QStringLiteral("Störungen während des Betriebs"),
      QStringLiteral("Hinweismeldungen"),
      QStringLiteral("Bedienhinweise"),
      QStringLiteral("Defekte Lampen"),
      QStringLiteral("Statusfehler"),
      QStringLiteral("Sonstige Lampenfehler"),
      QStringLiteral("Feindlichkeiten / Min Grün"),
      QStringLiteral("Netzstörungen"),
      QStringLiteral("Überwachungen schalten"),
      QStringLiteral("Datenbus / Initialisierungsfehler"),
      QStringLiteral("Programmwechsel"),
      QStringLiteral("Ausgelöste Sonderfunktionen"),
      QStringLiteral("Störmeldungen Sisi-Test / Taktmodus"),
      QStringLiteral("Servicemeldungen Bedienterminal QVL 24"),
      QStringLiteral("E-Mailversand Bedienterminal QVL 24"),
      QStringLiteral("Zählerstände FG Anforderungen (nur TW 2)"),
      QStringLiteral("Nicht verwendbare Einträge"),
  };
  return captions;
}
