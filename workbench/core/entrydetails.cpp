/*
 * Builds what the grid shows around one selected entry. The pop-up visibility starts from
 * InitialVisibility, is narrowed by ApplyMousePress, and is reset and set again by ApplyGridClick,
 * which also leaves the internal fault code in DetailValues. The Take functions copy fixed byte
 * positions of the line into DetailValues, from which TtlRows, DecodeMonitorStatus and
 * AllRedValues later build the detail windows' texts. Lines are read by 1-based positions and
 * turned into QString from Windows-1252.
 */
#include "workbench/core/entrydetails.h"

#include <algorithm>

#include "platform/core/bytes.h"
#include "platform/core/cp1252.h"
#include "workbench/core/entrygridmodel.h"
#include "workbench/core/entrylist.h"

namespace entrydetails {

namespace {

// Every byte string shown to the user goes through this Windows-1252 conversion.
QString Text(std::string_view bytes) { return cp1252::ToQString(bytes); }

// Indexed by PopupItem, so the order follows the enumeration; kPopupItemCount itself has no
// caption.
const std::array<const char*, kPopupItemCount> kCaptions = {
    "Markierte Zeilen drucken", "Markierte Zeilen speichern",    "Eintrag zeigen",
    "Eintrag kopieren",         "Fehlerhaften Eintrag anzeigen", "TTL - Status",
    "Überwachungsstatus",       "Fehlercodes Störung Intern",    "Info Gruppenstatus",
    "Allrotinformationen",      "Legende Gruppenstatus",
};

// The CPU version as the messages name it.
QString CpuVersionText(std::string_view cpuVersion) {
  // An entry without a CPU version reads "Unbekannt" in both entry messages.
  return cpuVersion.empty() ? QStringLiteral("Unbekannt") : Text(cpuVersion);
}

QString YesNo(bool yes) { return yes ? QStringLiteral("Ja") : QStringLiteral("Nein"); }

}  // namespace

QString PopupCaption(PopupItem item) { return QString::fromUtf8(kCaptions[static_cast<size_t>(item)]); }

// Value-initialization hides every item; only these four start visible, AllRedInfoItem among them
// although it is a per-entry item.
PopupVisibility InitialVisibility() {
  PopupVisibility v{};
  v[PrintMarkedItem] = true;
  v[SaveMarkedItem] = true;
  v[CopyEntryItem] = true;
  v[AllRedInfoItem] = true;
  return v;
}

void ApplyMousePress(PopupVisibility& v, int32_t entryCount) {
  // A count of zero or below means no entries; with entries listed, the per-entry items keep what
  // the last grid click set.
  const bool listed = entryCount >= 1;
  v[PrintMarkedItem] = listed;
  v[SaveMarkedItem] = listed;
  if (!listed)
    for (int i = kFirstEntryItem; i < kPopupItemCount; ++i) v[static_cast<size_t>(i)] = false;
}

void ApplyGridClick(PopupVisibility& v, std::string_view line, std::string_view eventName, std::string_view info1,
                    uint8_t telegram, DetailValues& values) {
  // The event names are compared as the grid shows them (Windows-1252).
  static const std::string kMonitorName = cp1252::FromUtf8("Überwachungsstatus");
  static const std::string kInternalFaultName = cp1252::FromUtf8("Störung Intern");
  // Every click starts from the same items.
  for (int i = kFirstEntryItem; i < kPopupItemCount; ++i) v[static_cast<size_t>(i)] = false;
  // Each check below is a separate if, so one entry can turn on several items; only the two
  // faulty-entry names turn ShowEntryItem off again.
  v[ShowEntryItem] = true;
  v[CopyEntryItem] = telegram == 1;

  // substr stops at the name's end, so a shorter name simply fails the compare; any name starting
  // with these 20 bytes counts.
  if (eventName.substr(0, 20) == "Unbekanntes Ereignis") {
    v[ShowEntryItem] = false;
    v[ShowFaultyEntryItem] = true;
  }
  if (eventName == "Fehlercode Ereignis fehlerhaft!") {
    v[ShowFaultyEntryItem] = true;
    v[ShowEntryItem] = false;
  }
  if (eventName == "TTL-Status") v[TtlStatusItem] = true;
  if (eventName == kMonitorName) v[MonitorStatusItem] = true;
  if (eventName == "Allrotinformation") v[AllRedInfoItem] = true;
  if (eventName == kInternalFaultName) {
    // Cleared first, and only an exact info text such as "Fehlercode: 026" sets a code; any other
    // text leaves it empty, for which InternalFaultText gives an empty text.
    values.InternalFaultCode.clear();
    for (const char* code : {"026", "027", "028", "031", "032", "109"})
      if (info1 == std::string("Fehlercode: ") + code) values.InternalFaultCode = code;
    v[InternalFaultCodesItem] = true;
  }
  if (eventName == "Gruppenstatus") v[ActiveGroupsItem] = true;

  // The legend follows the line's own code at positions 1-3, not the event name: codes 025, 030
  // and 186 offer it.
  const std::string_view code = bytes::FieldView(line, 1, 3);
  if (code == "025" || code == "030" || code == "186") v[GroupStateLegendItem] = true;
}

std::array<QString, 9> GridHeaderTexts(std::string_view line, std::string_view cpuVersion, uint8_t telegram) {
  std::array<QString, 9> h;
  const auto& standard = EntryGridModel::ColumnHeaders();
  // All nine standard headers are copied first, so columns 0, 4, 5 and 6 keep them in telegram
  // mode too.
  for (size_t c = 0; c < h.size(); ++c) h[c] = standard[c];
  if (telegram != 1) return h;
  // For a line starting "163", column 3 reads "Ereignis [163 ]"; columns 1, 2, 7 and 8 take
  // positions 4-13, 14-21, 30-69 and 70-109.
  h[3] = QStringLiteral("Ereignis [") + Text(bytes::FieldView(line, 1, 3)) + QStringLiteral(" ]");
  h[1] = Text(bytes::FieldView(line, 4, 10));
  h[2] = Text(bytes::FieldView(line, 14, 8));
  h[7] = Text(bytes::FieldView(line, 30, 40));
  h[8] = Text(bytes::FieldView(line, 70, 40));
  if (!cpuVersion.empty()) h[3] += QStringLiteral(" - CPU Verison: ") + Text(cpuVersion);
  return h;
}

QString EntryMessage(std::string_view line, std::string_view cpuVersion, uint8_t telegramInfo) {
  // Clamped to INT32_MAX so that the length fits the int that FieldView takes.
  const int n = static_cast<int>(std::min<size_t>(line.size(), INT32_MAX));
  // The box shows a bounded prefix of a long line; its length is the whole.
  QString text = QStringLiteral("Information Eintrag:\r\r") + entrylist::ShownText(line);
  if (telegramInfo == 1) {
    // Nutzdaten run from position 30 to the end, n - 29 bytes: for a 50-byte line that is 21
    // bytes, positions 30-50.
    text += QStringLiteral("\r\rTelegrammlänge: ") + QString::number(line.size()) + QStringLiteral("\rNutzdaten: ") +
            entrylist::ShownText(bytes::FieldView(line, 30, n - 29));
  }
  return text + QStringLiteral("\rErzeugt von CPU-Version: ") + CpuVersionText(cpuVersion);
}

QString FaultyEntryMessage(std::string_view line, std::string_view cpuVersion, uint8_t telegramInfo) {
  // An empty line is named "Leerer Datensatz" instead of showing nothing; the length follows a
  // single break here, not two as in EntryMessage.
  QString text = QStringLiteral("Information Fehleintrag:\r\r") +
                 (line.empty() ? QStringLiteral("Leerer Datensatz") : entrylist::ShownText(line));
  if (telegramInfo == 1) text += QStringLiteral("\rTelegrammlänge: ") + QString::number(line.size());
  return text + QStringLiteral("\rErzeugt von CPU-Version: ") + CpuVersionText(cpuVersion);
}

QString InternalFaultText(std::string_view code) {
  // Codes 027 and 032 share one text; any other value, the empty code included, gives an empty
  // string.
  if (code == "026") return QStringLiteral("Anlage Datenverlust");
  if (code == "027" || code == "032") return QStringLiteral("Ausgelöst durch Speicherüberwachung");
  if (code == "028") return QStringLiteral("Anlagenkennung ungültig");
  if (code == "031") return QStringLiteral("Anlage Datenverlust - Grundwerte vorgesetzt");
  if (code == "109") return QStringLiteral("Datenverlust wegen Softwarewechsel");
  return {};
}

QString GroupFlagMeaning() { return QStringLiteral("0 = Gruppe deaktiviert\r1 = Gruppe aktiv"); }

void TakeTtlValues(DetailValues& values, std::string_view line) {
  // The TW flag comes from positions 38-39, right after the eight input bits, which are copied one
  // byte each from positions 30-37.
  values.TtlModelFlag = bytes::FieldView(line, 38, 2) == "TW";
  for (int i = 0; i < 8; ++i) values.TtlInputBits[static_cast<size_t>(i)] = bytes::Field(line, 30 + i, 1);
}

void TakeMonitorStatus(DetailValues& values, std::string_view line) {
  // Eight status digits, decoded later by DecodeMonitorStatus.
  values.MonitorStatusDigits = bytes::Field(line, 30, 8);
}

void TakeAllRedFlags(DetailValues& values, std::string_view line) { values.AllRedFlags = bytes::Field(line, 30, 16); }

std::array<TtlRow, 8> TtlRows(const std::array<std::string, 8>& bits, bool twModel) {
  // Meaning when the bit is "1", and otherwise.
  static const std::array<std::pair<QString, QString>, 8> kMeanings = {{
      {QStringLiteral("(Funkuhr gesteckt)"), QStringLiteral("(Funkuhr nicht gesteckt)")},
      {QStringLiteral("(Anlagentyp QVL 12)"), QStringLiteral("(Anlagentyp QVL 48)")},
      {QStringLiteral("(Anlagentyp QVL 24)"), QStringLiteral("--")},
      {QStringLiteral("(Programmierung Sisi Extern)"), QStringLiteral("(Programmierung. Sisi Intern)")},
      {QStringLiteral("(Überlast / Kurzschluss Deaktiviert)"), QStringLiteral("(Überlast / Kurzschluss Aktiviert)")},
      {QStringLiteral("(Unterlast Deaktiviert)"), QStringLiteral("(Unterlast Aktiviert)")},
      {QStringLiteral("(Epromtyp S-Type)"), QStringLiteral("(Epromtyp Standard)")},
      {QStringLiteral("(Überwachung Standard)"), QStringLiteral("(Überwachung < 100mS)")},
  }};
  std::array<TtlRow, 8> rows;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Only exactly "1" counts as set; "0", a blank or an empty string all give "Open".
    const bool set = bits[i] == "1";
    rows[i].state = set ? QStringLiteral("Close") : QStringLiteral("Open");
    // For a TW model, rows 1 to 6 keep an empty meaning and row 7 takes the same table text as for
    // other models.
    if (twModel) {
      // A TW 2 uses input 0 for its counting relay and none of 1 to 6.
      if (i == 0)
        rows[i].meaning = set ? QStringLiteral("(Zählrellais löschen bei Fussgänger Grün)")
                              : QStringLiteral("(Zählrellais Impuls für 2 Sekunden)");
      else if (i == 7)
        rows[i].meaning = set ? kMeanings[i].first : kMeanings[i].second;
      continue;
    }
    // Row 1 was written in the previous pass, so when bit 2 is set the overwrite below replaces
    // its QVL 12/48 text with "--"; this depends on the loop running upward.
    rows[i].meaning = set ? kMeanings[i].first : kMeanings[i].second;
    // A QVL 24 is no QVL 12 or 48.
    if (i == 2 && set) rows[1].meaning = QStringLiteral("--");
  }
  return rows;
}

const std::array<QString, 8>& MonitorCaptions() {
  static const std::array<QString, 8> captions = {
      QStringLiteral("Rot defekt:"),  QStringLiteral("Gelb defekt:"), QStringLiteral("Grün defekt:"),
      QStringLiteral("Grün/Grün"),    QStringLiteral("Rot Status"),   QStringLiteral("Gelb Satus"),
      QStringLiteral("Grün Status:"), QStringLiteral("Zwischenzeit"),
  };
  return captions;
}

const std::array<int, 8>& MonitorDisplayOrder() {
  // Positions are 1-based and map to the caption at position - 1: the window pairs position 1 "Rot
  // defekt:" with 5 "Rot Status", then 2 with 6, 3 with 7 and 4 with 8.
  static const std::array<int, 8> order = {1, 5, 2, 6, 3, 7, 4, 8};
  return order;
}

QString MonitorStatusText(int value) {
  switch (value) {
    case 0:
      return QStringLiteral("Ein");
    case 1:
      return QStringLiteral("Aus");
    case 2:
      return QStringLiteral("Permanent Aus");
    default:
      return QStringLiteral("Unbekannt");
  }
}

std::array<QString, 8> DecodeMonitorStatus(std::string_view digits) {
  std::array<QString, 8> texts;
  for (size_t i = 0; i < texts.size(); ++i) {
    // A character that is no integer maps to -1, and an integer other than 0-2, such as "5", also
    // falls to "Unbekannt".
    const std::string_view c = bytes::FieldView(digits, static_cast<int>(i) + 1, 1);
    texts[i] = bytes::IsInt(c) ? MonitorStatusText(bytes::ToIntDef(c, 0)) : MonitorStatusText(-1);
  }
  return texts;
}

const std::array<QString, 16>& AllRedCaptions() {
  // Built once on the first call: indices 2-7 are all-red for programs 1-6 and 10-15 permanent
  // green for programs 1-6.
  static const std::array<QString, 16> captions = [] {
    std::array<QString, 16> c;
    c[0] = QStringLiteral("Allrot an Tastatur möglich:");
    c[1] = QStringLiteral("Kleinstes freigegebenes Programm mir Allrot");
    for (int i = 0; i < 6; ++i) c[static_cast<size_t>(2 + i)] = QStringLiteral("Allrot in Programm %1:").arg(i + 1);
    c[8] = QStringLiteral("Allrot im Programm möglich:");
    c[9] = QStringLiteral("Kleinstes freigegebenes Programm ohne Dauergrün");
    for (int i = 0; i < 6; ++i) c[static_cast<size_t>(10 + i)] = QStringLiteral("Dauergrün in Programm %1:").arg(i + 1);
    return c;
  }();
  return captions;
}

std::array<QString, 16> AllRedValues(std::string_view flags) {
  std::array<QString, 16> v;
  for (int i = 0; i < 16; ++i) {
    const std::string_view c = bytes::FieldView(flags, i + 1, 1);
    QString& out = v[static_cast<size_t>(i)];
    // Flag i sits at position i + 1. Indices 1 and 9 show the raw character, flags 10-15 read
    // inverted with "0" giving "Ja", and every other flag gives "Ja" only for "1".
    if (i == 1 || i == 9)
      out = Text(c);  // a program number
    else if (i >= 10)
      out = YesNo(c == "0");  // permanent green: "0" allows it
    else
      out = YesNo(c == "1");
  }
  return v;
}

const std::array<std::pair<QString, QString>, 20>& LegendEntries() {
  // Twenty pairs in the order the window fills them, row by row, left then right.
  static const std::array<std::pair<QString, QString>, 20> entries = {{
      {QStringLiteral("- - "), QStringLiteral("= Signalgruppe Aus")},
      {QStringLiteral("DU"), QStringLiteral("= Signalgruppe Dunkel")},
      {QStringLiteral("RT"), QStringLiteral("= Rot")},
      {QStringLiteral("GE"), QStringLiteral("= Gelb")},
      {QStringLiteral("GN"), QStringLiteral("= Grün")},
      {QStringLiteral("RG"), QStringLiteral("= Rotgelb")},
      {QStringLiteral("GB"), QStringLiteral("= Gelbblinken")},
      {QStringLiteral("RD"), QStringLiteral("= Rot + Gelbdauer")},
      {QStringLiteral("RB"), QStringLiteral("= Rot + Gelbblinken")},
      {QStringLiteral("GD"), QStringLiteral("= Grün + Gelbdauer")},
      {QStringLiteral("GB"), QStringLiteral("= Grün + Gelbblinken")},
      {QStringLiteral("XX"), QStringLiteral("= Grünblinken")},
      {QStringLiteral("XD"), QStringLiteral("= Grünblinken + Dauergelb")},
      {QStringLiteral("XB"), QStringLiteral("= Grünblinken + Gelbblinken")},
      {QStringLiteral("QS"), QStringLiteral("= Quittungssignal")},
      {QStringLiteral("WB"), QStringLiteral("= Wechselblinker")},
      {QStringLiteral("PT"), QStringLiteral("= Pilotton")},
      {QStringLiteral("RP"), QStringLiteral("= Rot + Pilotton")},
      {QStringLiteral("GP"), QStringLiteral("= Grün + Piltotton")},
      {QStringLiteral("??"), QStringLiteral("= Unbekanntes Farbbild")},
  }};
  return entries;
}

}  // namespace entrydetails
