/*
 * Loads and stores the program settings as named text values through SettingsStore. The kValues
 * table ties each stored name to a member pointer of ProgramSettings or to one of two tags, with a
 * default for reading and a reset value. ReadValue, ResetValues and StoredText dispatch on that
 * variant, and Find looks values up by name for the two write orders. LoadSettings reads every
 * value, and resets and rewrites them all when the "Ini" marker is not 99. It then repairs the
 * data directory, migrates version "1.00" and limits the delays. The colour helpers convert
 * between RGB and stored colour names.
 */
#include "workbench/core/settings.h"

#include <QFileInfo>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <string_view>
#include <variant>

#include "platform/core/bytes.h"
#include "platform/core/cp1252.h"
#include "platform/core/dialogs.h"
#include "platform/core/settingsstore.h"

namespace {

using TextField = QString ProgramSettings::*;
using IntField = int32_t ProgramSettings::*;
using ByteField = uint8_t ProgramSettings::*;
// "Data 2" (kilobytes and bytes) and "Ini" (no field) are handled apart.
struct ReadOutLimit {};
struct Marker {};
using Field = std::variant<TextField, IntField, ByteField, ReadOutLimit, Marker>;

// def applies when reading and reset when resetting. The two differ only for "UeSwitch" (0 read, 1
// reset) and "Ini". textReset is used only for text fields, where null means empty.
struct Value {
  const char* name;  // UTF-8
  Field field;
  int def;    // numbers: read when missing or not a number
  int reset;  // numbers: written when the marker is not valid
  const char* textReset;
};

// Every value in the order LoadSettings reads it.
const Value kValues[] = {
    {"Version", &ProgramSettings::StoredVersion, 0, 0, nullptr},  // reset: program version
    {"Pfad", &ProgramSettings::DataDirectory, 0, 0, nullptr},     // reset: current directory
    {"Data 2", ReadOutLimit{}, 150, 150, nullptr},
    {"Port", &ProgramSettings::PortName, 0, 0, "-----"},
    {"Portdata", &ProgramSettings::SystemInfoReadCount, 100, 100, nullptr},
    {"Pages", &ProgramSettings::MaxPrintPages, 5, 5, nullptr},
    {"Color", &ProgramSettings::ListColor, 0, 0, "clWhite"},
    {"Flat", &ProgramSettings::FlatButtons, 0, 0, nullptr},
    {"Service", &ProgramSettings::ShowWorkshopTab, 0, 0, nullptr},
    {"Zähler 1", &ProgramSettings::ReadOutSizeDelay, 100, 100, nullptr},
    {"Zähler 2", &ProgramSettings::SystemInfoDelay, 10, 10, nullptr},
    {"Zähler 3", &ProgramSettings::CommandDelay, 100, 100, nullptr},
    {"System", &ProgramSettings::ShowServiceTab, 0, 0, nullptr},
    {"Telegramm", &ProgramSettings::ShowEventNumber, 0, 0, nullptr},
    {"Meldung 1", &ProgramSettings::ShowLogByteCount, 0, 0, nullptr},
    {"Meldung 2", &ProgramSettings::ShowSystemInfoReply, 0, 0, nullptr},
    {"DSort", &ProgramSettings::OldestFirst, 0, 0, nullptr},
    {"Status", &ProgramSettings::HidePreFaultStatus, 0, 0, nullptr},
    {"UeSwitch", &ProgramSettings::HideMonitorSwitching, 0, 1, nullptr},
    {"Syn", &ProgramSettings::HideGreenWaveInputs, 0, 0, nullptr},
    {"Sisi_1", &ProgramSettings::HideLampTestCardLogic, 0, 0, nullptr},
    {"Sisi_2", &ProgramSettings::HideLampTestGroupLogic, 0, 0, nullptr},
    {"Sisi_3", &ProgramSettings::HideLampTestSkippedChecks, 0, 0, nullptr},
    {"Sisi_4", &ProgramSettings::HideLampTestUncheckedMonitors, 0, 0, nullptr},
    {"Bedienterm", &ProgramSettings::HideTerminalEntries, 0, 0, nullptr},
    {"Dr_1_Page", &ProgramSettings::AskPrintLegend, 0, 0, nullptr},
    {"Telegramminfo", &ProgramSettings::ExtendedTelegramView, 0, 0, nullptr},
    {"DatErr", &ProgramSettings::ShowFaultyRecords, 0, 0, nullptr},
    {"StörAnz", &ProgramSettings::DefaultFilterIndex, 1, 1, nullptr},
    {"StAus", &ProgramSettings::HideFailureStatus, 0, 0, nullptr},
    {"Screen", &ProgramSettings::ScreenSize, 2, 2, nullptr},
    {"Karteninfo Sisi", &ProgramSettings::HideCardNumber, 0, 0, nullptr},
    {"Sendtype", &ProgramSettings::MailSendType, 0, 0, nullptr},
    {"Clientype", &ProgramSettings::MailClientType, 0, 0, nullptr},
    {"Bodytype", &ProgramSettings::MailBodyType, 0, 0, nullptr},
    {"Name", &ProgramSettings::SenderName, 0, 0, nullptr},
    {"Firma", &ProgramSettings::SenderCompany, 0, 0, nullptr},
    {"Phone", &ProgramSettings::SenderPhone, 0, 0, nullptr},
    {"Fax", &ProgramSettings::SenderFax, 0, 0, nullptr},
    {"Email", &ProgramSettings::SenderEmail, 0, 0, nullptr},
    {"Provider", &ProgramSettings::MailProvider, 0, 0, nullptr},
    {"Mailserver", &ProgramSettings::MailServer, 0, 0, nullptr},
    {"Mailport", &ProgramSettings::MailPort, 25, 25, nullptr},
    {"Mailkennung", &ProgramSettings::MailUserId, 0, 0, nullptr},
    {"ServiceMail", &ProgramSettings::ServiceMailAddress, 0, 0, nullptr},  // reset: service mailbox
    {"Auth", &ProgramSettings::MailAuth, 0, 0, nullptr},
    {"Data", &ProgramSettings::MailPassword, 0, 0, nullptr},  // hex pairs
    {"Data 1", &ProgramSettings::MaskMailPassword, 0, 0, nullptr},
    {"Ini", Marker{}, 1, 99, nullptr},
};

// The order in which a reset writes all values back.
const char* const kResetWriteOrder[] = {
    "Ini",           "Version",    "Pfad",
    "Data 2",        "Port",       "Portdata",
    "Pages",         "Color",      "Flat",
    "Service",       "Zähler 1",   "Zähler 2",
    "Zähler 3",      "Telegramm",  "System",
    "Meldung 1",     "Meldung 2",  "DSort",
    "Status",        "UeSwitch",   "Syn",
    "Sisi_1",        "Sisi_2",     "Sisi_3",
    "Sisi_4",        "Bedienterm", "Dr_1_Page",
    "Telegramminfo", "DatErr",     "StörAnz",
    "StAus",         "Screen",     "Karteninfo Sisi",
    "Sendtype",      "Clientype",  "Bodytype",
    "Name",          "Firma",      "Phone",
    "Fax",           "Email",      "Provider",
    "Mailserver",    "Mailport",   "Mailkennung",
    "ServiceMail",   "Auth",       "Data",
    "Data 1",
};

// The order in which the settings dialog's "OK" writes (no "Ini", no "Version").
const char* const kStoreWriteOrder[] = {
    "Pfad",        "Port",     "Data 2",   "Portdata",   "Pages",           "Color",         "Flat",
    "Service",     "Zähler 1", "Zähler 2", "Zähler 3",   "Telegramm",       "System",        "Meldung 1",
    "Meldung 2",   "DSort",    "Status",   "Screen",     "UeSwitch",        "Syn",           "Sisi_1",
    "Sisi_2",      "Sisi_3",   "Sisi_4",   "Bedienterm", "Dr_1_Page",       "Telegramminfo", "DatErr",
    "StörAnz",     "StAus",    "Sendtype", "Clientype",  "Bodytype",        "Name",          "Firma",
    "Phone",       "Fax",      "Email",    "Provider",   "Mailserver",      "Mailport",      "Mailkennung",
    "ServiceMail", "Auth",     "Data",     "Data 1",     "Karteninfo Sisi",
};

// These counts hold the tables together: 49 values, 49 names in the reset order and 47 in the
// dialog's order, which leaves out "Ini" and "Version".
static_assert(std::size(kValues) == 49);
static_assert(std::size(kResetWriteOrder) == 49);
static_assert(std::size(kStoreWriteOrder) == 47);

const QString kInvalidSettingsWarning =
    QStringLiteral("Keinen gültigen Registry Eintrag gefunden,\rentsprechende Einträge werden erstellt!");
const QString kMissingDataDirectoryError =
    QStringLiteral("Gewähltes Arbeitsverzeichniss ist nicht vorhanden,Standardwerte gesetzt !");
const QString kWhite = QStringLiteral("clWhite");

// The colours that have a name of their own; the first name of a colour is
// the one stored.
const struct {
  const char* name;
  uint32_t rgb;
} kNamedColors[] = {
    {"clWhite", 0xFFFFFF},  {"clBlack", 0x000000},      {"clMaroon", 0x800000},  {"clGreen", 0x008000},
    {"clOlive", 0x808000},  {"clNavy", 0x000080},       {"clPurple", 0x800080},  {"clTeal", 0x008080},
    {"clGray", 0x808080},   {"clSilver", 0xC0C0C0},     {"clRed", 0xFF0000},     {"clLime", 0x00FF00},
    {"clYellow", 0xFFFF00}, {"clBlue", 0x0000FF},       {"clFuchsia", 0xFF00FF}, {"clAqua", 0x00FFFF},
    {"clCream", 0xFFFBF0},  {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xA6CAF0}, {"clMedGray", 0xA4A0A0},
    {"clInfoBk", 0xFFFFE1}, {"clBtnFace", 0xF0F0F0},    {"clWindow", 0xFFFFFF},
};
// Only the first 20 entries, up to clMedGray, are searched when writing; clInfoBk, clBtnFace and
// clWindow match only when reading. Because clWhite comes before clWindow, white is always written
// as "clWhite".
constexpr int kColorsWithStoredName = 20;  // the system colours are read, never written
// The stored "Ini" number must match this, or LoadSettings treats the whole store as invalid.
constexpr int kMarkerValid = 99;
constexpr int kMaxSystemInfoReadCount = 500;
constexpr int kMaxDelayMs = 2000;

QString Name(const Value& v) { return QString::fromUtf8(v.name); }

// The names are compared byte for byte as UTF-8, so a name with umlauts such as "Zähler 1" must be
// spelled in the same encoding as the table.
const Value& Find(const char* name) {
  for (const Value& v : kValues)
    if (std::string_view(v.name) == name) return v;
  std::abort();  // the write orders name only values of the table
}

// The text goes back to Windows-1252 bytes before parsing.
int ToInt(const QString& text, int def) { return bytes::ToIntDef(cp1252::FromQString(text), def); }

// Converts the read-out limit from kilobytes and clamps at the 64-bit limits instead of
// overflowing. Zero gives 153600, the bytes of the default 150 kilobytes, so "0" and "150" both
// mean 153600 bytes.
int64_t KbToBytes(int64_t kb) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max() / 1024;
  if (kb > kMax) return std::numeric_limits<int64_t>::max();
  if (kb < -kMax) return std::numeric_limits<int64_t>::min();
  const int64_t b = kb * 1024;
  return b == 0 ? 153600 : b;
}

// Takes one stored text into its field, with the load rules of the value.
// Returns the marker's number for "Ini".
void ReadValue(ProgramSettings& s, const Value& v, const QString& text, int& marker) {
  std::visit(
      [&](auto f) {
        using F = decltype(f);
        if constexpr (std::is_same_v<F, TextField>) {
          // Only the mail password is stored as hex pairs; every other text is taken as it stands.
          s.*f = f == &ProgramSettings::MailPassword ? bytes::DecodeHexPairs(text) : text;
        } else if constexpr (std::is_same_v<F, IntField>) {
          s.*f = ToInt(text, v.def);
          // A read count above 500 falls back to 100; a negative count is kept.
          if (f == &ProgramSettings::SystemInfoReadCount && s.*f > kMaxSystemInfoReadCount) s.*f = v.def;
        } else if constexpr (std::is_same_v<F, ByteField>) {
          s.*f = bytes::LowByte(ToInt(text, v.def));
          // The range check runs on the byte already cut down. A screen size outside 1 to 3
          // becomes 2.
          if (f == &ProgramSettings::ScreenSize && (s.*f < 1 || s.*f > 3)) s.*f = static_cast<uint8_t>(v.def);
        } else if constexpr (std::is_same_v<F, ReadOutLimit>) {
          // The limit is read as a 64-bit number with default 150 and converted to bytes at once,
          // so after a load the two fields agree.
          s.ReadOutLimitKb = bytes::ToInt64Def(cp1252::FromQString(text), v.def);
          s.ReadOutLimitBytes = KbToBytes(s.ReadOutLimitKb);
        } else {
          marker = ToInt(text, v.def);
        }
      },
      v.field);
}

void ResetValues(ProgramSettings& s, const SettingsLoadContext& ctx) {
  // Every field with a table entry gets its reset value; the marker has no field and is skipped.
  // Three values whose reset depends on the running program are set after the loop, replacing the
  // empty texts it gave them.
  for (const Value& v : kValues) {
    std::visit(
        [&](auto f) {
          using F = decltype(f);
          if constexpr (std::is_same_v<F, TextField>) {
            s.*f = v.textReset ? QString::fromUtf8(v.textReset) : QString();
          } else if constexpr (std::is_same_v<F, IntField>) {
            s.*f = v.reset;
          } else if constexpr (std::is_same_v<F, ByteField>) {
            s.*f = static_cast<uint8_t>(v.reset);
          } else if constexpr (std::is_same_v<F, ReadOutLimit>) {
            s.ReadOutLimitKb = v.reset;
            s.ReadOutLimitBytes = KbToBytes(v.reset);
          }
        },
        v.field);
  }
  s.StoredVersion = ctx.programVersion;
  s.DataDirectory = ctx.currentDirectory;
  s.ServiceMailAddress = kServiceMailbox;
}

// The text a value is stored as.
QString StoredText(const ProgramSettings& s, const Value& v) {
  return std::visit(
      [&](auto f) -> QString {
        using F = decltype(f);
        if constexpr (std::is_same_v<F, TextField>) {
          // The password goes back to hex pairs, mirroring ReadValue.
          return f == &ProgramSettings::MailPassword ? bytes::EncodeHexPairs(s.*f) : s.*f;
        } else if constexpr (std::is_same_v<F, IntField>) {
          return QString::number(s.*f);
        } else if constexpr (std::is_same_v<F, ByteField>) {
          // The two tab switches store their own code for a checked box.
          if (f == &ProgramSettings::ShowWorkshopTab)
            return QString::number(s.*f == kWorkshopTabShown ? kWorkshopTabShown : 0);
          // For both tab switches, any value other than their code, including 1, is written as 0.
          if (f == &ProgramSettings::ShowServiceTab)
            return QString::number(s.*f == kServiceTabShown ? kServiceTabShown : 0);
          return QString::number(s.*f);
        } else if constexpr (std::is_same_v<F, ReadOutLimit>) {
          // Only the kilobytes are stored; ReadOutLimitBytes is derived again on load.
          return QString::number(s.ReadOutLimitKb);
        } else {
          // The marker is always written as valid, so the next load accepts a store written after
          // a reset.
          return QString::number(kMarkerValid);
        }
      },
      v.field);
}

// Names the file and why it could not be read, as the other file boxes do.
QString ReadErrorText(const SettingsStore& store) {
  // %1 is the store's file path and %2 its error text; each \r starts a new line of the message
  // box.
  return QStringLiteral(
             "Die Programmeinstellungen konnten nicht gelesen werden:\r%1\r%2\rEs werden Standardwerte verwendet!")
      .arg(SettingsStore::filePath(), store.errorText());
}

QString WriteErrorText(const SettingsStore& store) {
  return QStringLiteral("Die Programmeinstellungen konnten nicht gespeichert werden:\r%1\r%2")
      .arg(SettingsStore::filePath(), store.errorText());
}

bool IsExistingDirectory(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// A delay above the limit (or below 0) gets the default of its value.
void LimitDelay(int32_t& delay, int def) {
  if (delay > kMaxDelayMs || delay < 0) delay = def;
}

}  // namespace

QString ColorToSettingName(uint32_t rgb) {
  // Bits above the low 24 are dropped first, so they never affect the name.
  rgb &= 0xFFFFFF;
  for (int i = 0; i < kColorsWithStoredName; ++i)
    if (kNamedColors[i].rgb == rgb) return QString::fromLatin1(kNamedColors[i].name);
  // The toolkit's form: "$" and the blue, green and red bytes.
  const uint32_t bgr = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | (rgb >> 16);
  // For example, 0x123456 is not a named colour; it becomes BGR 0x563412 and is written
  // "$00563412".
  return QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

uint32_t ColorFromSettingName(const QString& name) {
  // Names match regardless of case, and the match includes the three system colours that are only
  // read.
  for (const auto& c : kNamedColors)
    if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) return c.rgb;
  bool ok = false;
  // A "$" text is read as hex and anything else as decimal; both are taken as BGR. "$00563412"
  // gives back 0x123456, and "255" gives 0xFF0000.
  const qlonglong v = name.startsWith(QLatin1Char('$')) ? name.mid(1).toLongLong(&ok, 16) : name.toLongLong(&ok);
  // Bits above 24 are ignored. A negative value, an unparsable text or an unknown name gives
  // white.
  if (ok && v >= 0) return uint32_t((v & 0xFF) << 16) | uint32_t(v & 0xFF00) | uint32_t((v >> 16) & 0xFF);
  return 0xFFFFFF;
}

ProgramSettings FixedSettingValues(const SettingsLoadContext& ctx) {
  // Starts from a default-constructed ProgramSettings and applies the reset values, without
  // touching the store or showing a box.
  ProgramSettings s;
  ResetValues(s, ctx);
  return s;
}

void LoadSettings(ProgramSettings& s, const SettingsLoadContext& ctx, DialogService& dialogs) {
  // The fields are cleared first so that, when the store cannot be read, they keep the
  // ProgramSettings defaults, not the table's.
  s = ProgramSettings{};
  SettingsStore store(kSettingsKeyPath);
  const bool readable = store.ok();
  bool written = false;

  if (!readable) {
    dialogs.message(MsgKind::Error, ReadErrorText(store), MsgButtons::Ok);
  } else {
    // A missing "Ini" reads as its default 1, which is not 99, so a store without it is always
    // reset and fully written.
    int marker = 1;
    for (const Value& v : kValues) ReadValue(s, v, store.readString(Name(v)), marker);

    // Only the low byte of the marker is compared.
    if (bytes::LowByte(marker) != kMarkerValid) {
      dialogs.message(MsgKind::Warning, kInvalidSettingsWarning, MsgButtons::Ok);
      ResetValues(s, ctx);
      // selectFirstPort is optional. When it is set, it runs after the reset and before the values
      // are written.
      if (ctx.selectFirstPort) ctx.selectFirstPort();
      for (const char* name : kResetWriteOrder) {
        const Value& v = Find(name);
        store.writeString(Name(v), StoredText(s, v));
      }
      written = true;
    }
  }

  // Closing steps; they also run when the store could not be read.
  if (!IsExistingDirectory(s.DataDirectory)) {
    // A missing data directory falls back to the current one. Only a readable store is updated and
    // reported on, so an unreadable store shows just the read error.
    s.DataDirectory = ctx.currentDirectory;
    if (readable) {
      store.writeString(QStringLiteral("Pfad"), s.DataDirectory);
      written = true;
      dialogs.message(MsgKind::Error, kMissingDataDirectoryError, MsgButtons::Ok);
    }
  }
  // This write is flushed only together with the others below, and only when the store was
  // readable.
  if (s.StoredVersion == QLatin1String("1.00")) {
    // The fields keep the values read; the stored "StAus" counts from the next start.
    store.writeString(QStringLiteral("Version"), ctx.programVersion);
    store.writeString(QStringLiteral("StAus"), QStringLiteral("0"));
    written = true;
  }
  // All writes of this load are flushed together, once. A failed flush is reported, and the loaded
  // values stay in use.
  if (readable && written && !store.flush()) dialogs.message(MsgKind::Error, WriteErrorText(store), MsgButtons::Ok);

  // These repairs change the fields only and are not written back, so a stored delay out of range
  // is corrected again at each start.
  if (s.ListColor.isEmpty()) s.ListColor = kWhite;
  // The delays fall back to their table defaults: 100, 10 and 100.
  LimitDelay(s.ReadOutSizeDelay, Find("Zähler 1").def);
  LimitDelay(s.SystemInfoDelay, Find("Zähler 2").def);
  LimitDelay(s.CommandDelay, Find("Zähler 3").def);
}

bool StoreSettings(const ProgramSettings& s, DialogService& dialogs) {
  // store.ok() is checked only after all 47 writes. Either a bad store or a failed flush gives one
  // error box and false.
  SettingsStore store(kSettingsKeyPath);
  for (const char* name : kStoreWriteOrder) {
    const Value& v = Find(name);
    store.writeString(Name(v), StoredText(s, v));
  }
  if (!store.ok() || !store.flush()) {
    dialogs.message(MsgKind::Error, WriteErrorText(store), MsgButtons::Ok);
    return false;
  }
  return true;
}
