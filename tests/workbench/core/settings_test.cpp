/*
 * Tests loading and storing the program settings through a SettingsStore file that every test
 * shares. The fixture clears that file before and after each test. The helpers write raw texts
 * (Store), read raw texts back (Stored) and flatten a ProgramSettings into a name-to-text map
 * (Fields), so expected states compare as whole maps or as chosen keys. Each LoadSettings call
 * gets a SettingsLoadContext with the current directory and a port-reset callback, and
 * ScriptedDialogs records every message box instead of showing it. Cases cover the "Ini" marker
 * and the reset it triggers, value limits, the directory check, the version upgrade, unreadable
 * and unwritable stores, round trips through QSettings, inline comments and colour names.
 */
#include "workbench/core/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/settingsstore.h"
#include "tests/support/scripteddialogs.h"

namespace {

using Map = std::map<std::string, std::string>;

// The 49 value names, in the order they are read.
const char* const kNames[] = {
    "Version",     "Pfad",       "Data 2",        "Port",
    "Portdata",    "Pages",      "Color",         "Flat",
    "Service",     "Zähler 1",   "Zähler 2",      "Zähler 3",
    "System",      "Telegramm",  "Meldung 1",     "Meldung 2",
    "DSort",       "Status",     "UeSwitch",      "Syn",
    "Sisi_1",      "Sisi_2",     "Sisi_3",        "Sisi_4",
    "Bedienterm",  "Dr_1_Page",  "Telegramminfo", "DatErr",
    "StörAnz",     "StAus",      "Screen",        "Karteninfo Sisi",
    "Sendtype",    "Clientype",  "Bodytype",      "Name",
    "Firma",       "Phone",      "Fax",           "Email",
    "Provider",    "Mailserver", "Mailport",      "Mailkennung",
    "ServiceMail", "Auth",       "Data",          "Data 1",
    "Ini",
};

// Qt converts through UTF-8 both ways, so umlauts and emoji compare byte for byte in the
// std::string maps.
std::string S(const QString& q) { return q.toStdString(); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Every field of the settings as text, keyed by its value name ("Data 2"
// holds the kilobytes, "Data 2 bytes" the byte limit, "Data" the decoded
// password).
Map Fields(const ProgramSettings& s) {
  // Every numeric, byte or bool field is widened to long long before printing. A byte-sized field
  // therefore prints as digits rather than as a character, and values past 32 bits such as
  // 3072000000000 keep all their digits.
  auto n = [](auto v) { return std::to_string(static_cast<long long>(v)); };
  // The keys follow kNames except that "Ini" has no field here and "Data 2 bytes" is extra, which
  // is why ResetFields edits ResetStore before comparing.
  return {
      {"Version", S(s.StoredVersion)},
      {"Pfad", S(s.DataDirectory)},
      {"Data 2", n(s.ReadOutLimitKb)},
      {"Data 2 bytes", n(s.ReadOutLimitBytes)},
      {"Port", S(s.PortName)},
      {"Portdata", n(s.SystemInfoReadCount)},
      {"Pages", n(s.MaxPrintPages)},
      {"Color", S(s.ListColor)},
      {"Flat", n(s.FlatButtons)},
      {"Service", n(s.ShowWorkshopTab)},
      {"Zähler 1", n(s.ReadOutSizeDelay)},
      {"Zähler 2", n(s.SystemInfoDelay)},
      {"Zähler 3", n(s.CommandDelay)},
      {"System", n(s.ShowServiceTab)},
      {"Telegramm", n(s.ShowEventNumber)},
      {"Meldung 1", n(s.ShowLogByteCount)},
      {"Meldung 2", n(s.ShowSystemInfoReply)},
      {"DSort", n(s.OldestFirst)},
      {"Status", n(s.HidePreFaultStatus)},
      {"UeSwitch", n(s.HideMonitorSwitching)},
      {"Syn", n(s.HideGreenWaveInputs)},
      {"Sisi_1", n(s.HideLampTestCardLogic)},
      {"Sisi_2", n(s.HideLampTestGroupLogic)},
      {"Sisi_3", n(s.HideLampTestSkippedChecks)},
      {"Sisi_4", n(s.HideLampTestUncheckedMonitors)},
      {"Bedienterm", n(s.HideTerminalEntries)},
      {"Dr_1_Page", n(s.AskPrintLegend)},
      {"Telegramminfo", n(s.ExtendedTelegramView)},
      {"DatErr", n(s.ShowFaultyRecords)},
      {"StörAnz", n(s.DefaultFilterIndex)},
      {"StAus", n(s.HideFailureStatus)},
      {"Screen", n(s.ScreenSize)},
      {"Karteninfo Sisi", n(s.HideCardNumber)},
      {"Sendtype", n(s.MailSendType)},
      {"Clientype", n(s.MailClientType)},
      {"Bodytype", n(s.MailBodyType)},
      {"Name", S(s.SenderName)},
      {"Firma", S(s.SenderCompany)},
      {"Phone", S(s.SenderPhone)},
      {"Fax", S(s.SenderFax)},
      {"Email", S(s.SenderEmail)},
      {"Provider", n(s.MailProvider)},
      {"Mailserver", S(s.MailServer)},
      {"Mailport", n(s.MailPort)},
      {"Mailkennung", S(s.MailUserId)},
      {"ServiceMail", S(s.ServiceMailAddress)},
      {"Auth", n(s.MailAuth)},
      {"Data", S(s.MailPassword)},
      {"Data 1", n(s.MaskMailPassword)},
  };
}

// Every value present in the store.
Map Stored() {
  // Opens the same key path that Store writes to, so every name read here addresses the same entry
  // that a case wrote or that LoadSettings wrote back.
  SettingsStore store(kSettingsKeyPath);
  Map m;
  for (const char* name : kNames) {
    const QString q = QString::fromUtf8(name);
    // Only names that are present enter the map, so a missing value is absent rather than empty; a
    // whole-store comparison therefore proves that a reset wrote all 49 names.
    if (store.contains(q)) m[name] = S(store.readString(q));
  }
  return m;
}

// Removes whatever stands at the settings path, so each case starts from an empty store even after
// a case left a folder, a device link, a FIFO or a file in place of the folder.
void ClearStore() {
  const QString file = SettingsStore::filePath();
  // Takes away a file or a link at the path; a folder survives this call and is handled by the
  // next line.
  QFile::remove(file);
  QDir(file).removeRecursively();  // a case may have put a folder there
  // The unwritable-store test puts a plain file where the store's folder belongs; deleting it lets
  // later tests create the folder again.
  const QFileInfo parent(QFileInfo(file).absolutePath());
  if (parent.isFile()) QFile::remove(parent.absoluteFilePath());
}

// Writes the values; std::nullopt removes one.
void Store(const std::vector<std::pair<std::string, std::optional<std::string>>>& values) {
  // An empty list touches nothing, so cases with no `before` values skip the store and the flush
  // check.
  if (values.empty()) return;
  SettingsStore store(kSettingsKeyPath);
  for (const auto& [name, value] : values) {
    if (value)
      store.writeString(Q(name), Q(*value));
    else
      store.remove(Q(name));
  }
  // Flushing makes the values reach the file before LoadSettings reads it through its own store; a
  // failed ASSERT here returns only from this helper, but gtest still records the failure.
  ASSERT_TRUE(store.flush());
}

// One expected message box; the buttons are not stored because every check expects Ok.
struct Box {
  MsgKind kind;
  std::string text;
};

// The text of the box shown whenever the marker forces a reset; "\r" separates its lines as in the
// program's other boxes.
const char kWarning[] = "Keinen gültigen Registry Eintrag gefunden,\rentsprechende Einträge werden erstellt!";
const char kDirError[] = "Gewähltes Arbeitsverzeichniss ist nicht vorhanden,Standardwerte gesetzt !";

// The store path is shared by every test, so the fixture clears it around each one.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Creating a temporary folder can fail, and the ASSERT stops the test before any store is
    // touched.
    ASSERT_TRUE(cwd_.isValid());
    ASSERT_TRUE(data_.isValid());
    ClearStore();
  }
  void TearDown() override { ClearStore(); }

  QTemporaryDir cwd_;   // stands for the current directory at start
  QTemporaryDir data_;  // an existing data directory
};

// The values a first start writes, with the current directory as "Pfad".
Map ResetStore(const std::string& cwd) {
  // A first start writes all 49 names; "Pfad" is the only value that depends on the start, since
  // it takes the current directory.
  return {
      {"Ini", "99"},
      {"Version", "4.00"},
      {"Pfad", cwd},
      {"Data 2", "150"},
      {"Port", "-----"},
      {"Portdata", "100"},
      {"Pages", "5"},
      {"Color", "clWhite"},
      {"Flat", "0"},
      {"Service", "0"},
      {"Zähler 1", "100"},
      {"Zähler 2", "10"},
      {"Zähler 3", "100"},
      {"Telegramm", "0"},
      {"System", "0"},
      {"Meldung 1", "0"},
      {"Meldung 2", "0"},
      {"DSort", "0"},
      {"Status", "0"},
      {"UeSwitch", "1"},
      {"Syn", "0"},
      {"Sisi_1", "0"},
      {"Sisi_2", "0"},
      {"Sisi_3", "0"},
      {"Sisi_4", "0"},
      {"Bedienterm", "0"},
      {"Dr_1_Page", "0"},
      {"Telegramminfo", "0"},
      {"DatErr", "0"},
      {"StörAnz", "1"},
      {"StAus", "0"},
      {"Screen", "2"},
      {"Karteninfo Sisi", "0"},
      {"Sendtype", "0"},
      {"Clientype", "0"},
      {"Bodytype", "0"},
      {"Name", ""},
      {"Firma", ""},
      {"Phone", ""},
      {"Fax", ""},
      {"Email", ""},
      {"Provider", "0"},
      {"Mailserver", ""},
      {"Mailport", "25"},
      {"Mailkennung", ""},
      {"ServiceMail", S(kServiceMailbox)},
      {"Auth", "0"},
      {"Data", ""},
      {"Data 1", "0"},
  };
}

// The fields after a reset.
Map ResetFields(const std::string& cwd) {
  // Fields has no "Ini" and carries the byte limit derived from the kilobytes: 150 × 1024 =
  // 153600.
  Map m = ResetStore(cwd);
  m.erase("Ini");
  m["Data 2 bytes"] = "153600";
  return m;
}

// Runs each table case from a cleared store, optionally seeded with `valid`, then compares the
// boxes shown, the port resets, the loaded fields and the texts left in the store.
TEST_F(SettingsTest, LoadAppliesMarkerDefaultsLimitsDirectoryCheckAndUpgrade) {
  const std::string cwd = S(cwd_.path());
  const std::string data = S(data_.path());
  // A path inside the existing data folder that is never created, so the directory check must
  // reject it.
  const std::string gone = S(data_.filePath(QStringLiteral("deleted")));

  // A valid store of a user who changed many values.
  const std::vector<std::pair<std::string, std::optional<std::string>>> valid = {
      {"Ini", "99"},       {"Version", "4.00"}, {"Pfad", data},        {"Data 2", "50"}, {"Port", "COM3"},
      {"Portdata", "80"},  {"Pages", "12"},     {"Color", "clYellow"}, {"Flat", "1"},    {"Service", "47"},
      {"Zähler 1", "200"}, {"Zähler 2", "20"},  {"Zähler 3", "300"},   {"System", "56"}, {"Telegramm", "1"},
      {"DSort", "1"},      {"UeSwitch", "1"},   {"StörAnz", "5"},      {"StAus", "1"},   {"Screen", "3"},
      {"Name", "Müller"},  {"Mailport", "587"}, {"Data", "417A"},      {"Data 1", "1"},  {"Mailserver", "smtp.x.de"},
  };
  // What loading `valid` yields: 50 KB becomes 51200 bytes, and names absent from `valid` read as
  // their defaults ("0", or empty for ServiceMail) without any reset.
  const Map validFields = {
      {"Version", "4.00"},
      {"Pfad", data},
      {"Data 2", "50"},
      {"Data 2 bytes", "51200"},
      {"Port", "COM3"},
      {"Portdata", "80"},
      {"Pages", "12"},
      {"Color", "clYellow"},
      {"Flat", "1"},
      {"Service", "47"},
      {"Zähler 1", "200"},
      {"Zähler 2", "20"},
      {"Zähler 3", "300"},
      {"System", "56"},
      {"Telegramm", "1"},
      {"DSort", "1"},
      {"UeSwitch", "1"},
      {"StörAnz", "5"},
      {"StAus", "1"},
      {"Screen", "3"},
      {"Name", "Müller"},
      {"Mailport", "587"},
      {"Data", "Az"},
      {"Data 1", "1"},
      {"Mailserver", "smtp.x.de"},
      {"Status", "0"},
      {"Sisi_1", "0"},
      {"Auth", "0"},
      {"ServiceMail", ""},
      {"Meldung 1", "0"},
  };

  struct Case {
    std::string name;
    bool startFromValid;  // else from an empty store
    std::vector<std::pair<std::string, std::optional<std::string>>> before;
    std::vector<Box> boxes;
    Map fields;  // fields to check (all of them when `allFields`)
    bool allFields;
    Map storedAfter;  // values to check (the whole store when `wholeStore`)
    bool wholeStore;
    int portResets;  // calls of the port box reset
  };
  const Box warn{MsgKind::Warning, kWarning};
  const Box dirErr{MsgKind::Error, kDirError};
  // The raw texts of `valid`. With wholeStore set, the valid case proves that loading neither
  // rewrites nor adds any value.
  Map validStored;
  for (const auto& [k, v] : valid) validStored[k] = *v;

  // The marker is judged by its low 8 bits: 355 = 256 + 99 and -157 + 256 = 99 both pass and stay
  // stored as written.
  std::vector<Case> cases = {
      {"first start", false, {}, {warn}, ResetFields(cwd), true, ResetStore(cwd), true, 1},
      {"valid store is taken as it is", true, {}, {}, validFields, false, validStored, true, 0},
      {"Ini 355 counts as 99", true, {{"Ini", "355"}}, {}, {{"Port", "COM3"}}, false, {{"Ini", "355"}}, false, 0},
      {"Ini -157 has the low byte 99",
       true,
       {{"Ini", "-157"}},
       {},
       {{"Port", "COM3"}},
       false,
       {{"Ini", "-157"}},
       false,
       0},
  };
  // Each of these texts fails the marker check: a wrong number, zero, empty, not a number, a
  // trailing space, or a "$" prefix. Each one brings the warning, one port reset, and the full
  // reset of fields and store.
  for (const char* bad : {"98", "0", "", "x", "99 ", "$63"}) {
    cases.push_back({std::string("Ini \"") + bad + "\" resets",
                     true,
                     {{"Ini", bad}},
                     {warn},
                     ResetFields(cwd),
                     true,
                     ResetStore(cwd),
                     true,
                     1});
  }
  // Out-of-range values fall back to their defaults in memory only, and the stored text stays as
  // it was. Examples: "Data 2" of 0 keeps the field but uses 153600 bytes, Portdata 501 gives 100,
  // Screen 0 or 4 gives 2, delays above 2000 or below 0 give their defaults while 0 stays, and
  // byte values keep their low 8 bits (303 gives 47, -1 gives 255, Screen 257 gives 1). A version
  // of exactly "1.00" is rewritten in the store as 4.00 with StAus 0, while this run still holds
  // the old values.
  const std::vector<Case> more = {
      {"Ini missing resets", true, {{"Ini", std::nullopt}}, {warn}, ResetFields(cwd), true, ResetStore(cwd), true, 1},
      {"Data 2 0",
       true,
       {{"Data 2", "0"}},
       {},
       {{"Data 2", "0"}, {"Data 2 bytes", "153600"}},
       false,
       {{"Data 2", "0"}},
       false,
       0},
      {"Data 2 abc",
       true,
       {{"Data 2", "abc"}},
       {},
       {{"Data 2", "150"}, {"Data 2 bytes", "153600"}},
       false,
       {{"Data 2", "abc"}},
       false,
       0},
      {"Data 2 25", true, {{"Data 2", "25"}}, {}, {{"Data 2", "25"}, {"Data 2 bytes", "25600"}}, false, {}, false, 0},
      {"Data 2 negative",
       true,
       {{"Data 2", "-2"}},
       {},
       {{"Data 2", "-2"}, {"Data 2 bytes", "-2048"}},
       false,
       {},
       false,
       0},
      {"Data 2 beyond 32 bits",
       true,
       {{"Data 2", "3000000000"}},
       {},
       {{"Data 2", "3000000000"}, {"Data 2 bytes", "3072000000000"}},
       false,
       {},
       false,
       0},
      {"Portdata 500 stays", true, {{"Portdata", "500"}}, {}, {{"Portdata", "500"}}, false, {}, false, 0},
      {"Portdata 501", true, {{"Portdata", "501"}}, {}, {{"Portdata", "100"}}, false, {{"Portdata", "501"}}, false, 0},
      {"Screen 0", true, {{"Screen", "0"}}, {}, {{"Screen", "2"}}, false, {{"Screen", "0"}}, false, 0},
      {"Screen 4", true, {{"Screen", "4"}}, {}, {{"Screen", "2"}}, false, {}, false, 0},
      {"Screen 257", true, {{"Screen", "257"}}, {}, {{"Screen", "1"}}, false, {}, false, 0},
      {"delays above 2000",
       true,
       {{"Zähler 1", "2001"}, {"Zähler 2", "2001"}, {"Zähler 3", "5000"}},
       {},
       {{"Zähler 1", "100"}, {"Zähler 2", "10"}, {"Zähler 3", "100"}},
       false,
       {{"Zähler 1", "2001"}, {"Zähler 2", "2001"}, {"Zähler 3", "5000"}},
       false,
       0},
      {"delays of 2000 stay",
       true,
       {{"Zähler 1", "2000"}, {"Zähler 2", "2000"}, {"Zähler 3", "2000"}},
       {},
       {{"Zähler 1", "2000"}, {"Zähler 2", "2000"}, {"Zähler 3", "2000"}},
       false,
       {},
       false,
       0},
      {"negative delays",
       true,
       {{"Zähler 1", "-1"}, {"Zähler 2", "-5"}, {"Zähler 3", "0"}},
       {},
       {{"Zähler 1", "100"}, {"Zähler 2", "10"}, {"Zähler 3", "0"}},
       false,
       {{"Zähler 1", "-1"}},
       false,
       0},
      {"UeSwitch missing under a valid marker",
       true,
       {{"UeSwitch", std::nullopt}},
       {},
       {{"UeSwitch", "0"}},
       false,
       {},
       false,
       0},
      {"byte values keep their low 8 bits",
       true,
       {{"Service", "303"}, {"Flat", "257"}, {"StörAnz", "-1"}},
       {},
       {{"Service", "47"}, {"Flat", "1"}, {"StörAnz", "255"}},
       false,
       {{"Service", "303"}},
       false,
       0},
      {"number texts follow the decimal rule",
       true,
       {{"Mailport", "25x"}, {"Pages", " "}, {"StörAnz", "zwei"}, {"Screen", "+3"}, {"Data 1", " 1"}},
       {},
       {{"Mailport", "25"}, {"Pages", "5"}, {"StörAnz", "1"}, {"Screen", "3"}, {"Data 1", "1"}},
       false,
       {},
       false,
       0},
      {"Pfad names a deleted directory",
       true,
       {{"Pfad", gone}},
       {dirErr},
       {{"Pfad", cwd}, {"Port", "COM3"}},
       false,
       {{"Pfad", cwd}, {"Port", "COM3"}, {"Data 2", "50"}},
       false,
       0},
      {"Pfad missing under a valid marker",
       true,
       {{"Pfad", std::nullopt}},
       {dirErr},
       {{"Pfad", cwd}},
       false,
       {{"Pfad", cwd}},
       false,
       0},
      {"Pfad names a file",
       true,
       {{"Pfad", S(data_.filePath(QStringLiteral("file.kvm")))}},
       {dirErr},
       {{"Pfad", cwd}},
       false,
       {{"Pfad", cwd}},
       false,
       0},
      {"version 1.00 is upgraded from the next start on",
       true,
       {{"Version", "1.00"}, {"StAus", "1"}},
       {},
       {{"Version", "1.00"}, {"StAus", "1"}},
       false,
       {{"Version", "4.00"}, {"StAus", "0"}},
       false,
       0},
      {"other versions are not upgraded",
       true,
       {{"Version", "1.0"}, {"StAus", "1"}},
       {},
       {{"Version", "1.0"}, {"StAus", "1"}},
       false,
       {{"Version", "1.0"}, {"StAus", "1"}},
       false,
       0},
      {"upgrade and directory check together",
       true,
       {{"Version", "1.00"}, {"Pfad", gone}},
       {dirErr},
       {{"Pfad", cwd}, {"Version", "1.00"}},
       false,
       {{"Pfad", cwd}, {"Version", "4.00"}, {"StAus", "0"}},
       false,
       0},
      {"Color empty", true, {{"Color", ""}}, {}, {{"Color", "clWhite"}}, false, {{"Color", ""}}, false, 0},
      {"password pairs are decoded", true, {{"Data", "41F"}}, {}, {{"Data", "A"}}, false, {{"Data", "41F"}}, false, 0},
  };
  // Joins the two lists so that a single loop runs every case in order.
  cases.insert(cases.end(), more.begin(), more.end());
  // Creates a regular file that the "Pfad names a file" case points at, so the directory check
  // meets an existing non-folder.
  ASSERT_TRUE(QFile(data_.filePath(QStringLiteral("file.kvm"))).open(QIODevice::WriteOnly));

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearStore();
    if (c.startFromValid) Store(valid);
    // Applied after `valid`, so these values override or remove single names of a valid store.
    Store(c.before);

    ScriptedDialogs dialogs;
    int portResets = 0;
    SettingsLoadContext ctx;
    ctx.currentDirectory = cwd_.path();
    ctx.selectFirstPort = [&] { ++portResets; };
    ProgramSettings s;
    s.PortName = QStringLiteral("left over");  // every field is loaded anew
    LoadSettings(s, ctx, dialogs);

    // An ASSERT inside the loop ends the whole test, not just this case; SCOPED_TRACE names the
    // case that stopped it.
    ASSERT_EQ(dialogs.shown.size(), c.boxes.size());
    for (size_t i = 0; i < c.boxes.size(); ++i) {
      EXPECT_EQ(dialogs.shown[i].kind, c.boxes[i].kind);
      EXPECT_EQ(S(dialogs.shown[i].text), c.boxes[i].text);
      EXPECT_EQ(dialogs.shown[i].buttons, MsgButtons::Ok);
    }
    EXPECT_EQ(portResets, c.portResets);

    const Map fields = Fields(s);
    if (c.allFields) {
      EXPECT_EQ(fields, c.fields);
    } else {
      // `at` throws for a key that Fields does not produce, so a misspelt key in a case shows up
      // as an exception rather than a plain mismatch.
      for (const auto& [k, v] : c.fields) EXPECT_EQ(fields.at(k), v) << "field " << k;
    }
    const Map stored = Stored();
    if (c.wholeStore) {
      EXPECT_EQ(stored, c.storedAfter);
    } else {
      for (const auto& [k, v] : c.storedAfter) {
        // A name expected in the store but absent stops the whole test here.
        ASSERT_TRUE(stored.count(k)) << "stored " << k;
        EXPECT_EQ(stored.at(k), v) << "stored " << k;
      }
    }
  }
}

// A folder, a device or a pipe where the settings file belongs cannot be
// read as a file: the box names the file and why, as the other file boxes
// do; the defaults hold and nothing is written there.
TEST_F(SettingsTest, UnreadableStoreLeavesTheDefaultsAndStartsAnyway) {
  // Places a folder, a device link and a FIFO at the store's path, and checks that loading reports
  // it and falls back to the defaults.
  const QString file = SettingsStore::filePath();
  // The native byte form of the path is needed for mkfifo and lstat.
  const std::string name = QFile::encodeName(file).toStdString();
  const struct {
    const char* what;
    std::function<bool()> put;
    const char* reason;
  } cases[] = {
      {"a folder", [&] { return QDir().mkpath(file); }, "Der Pfad bezeichnet einen Ordner"},
      {"a device", [&] { return QFile::link(QStringLiteral("/dev/null"), file); },
       "Der Pfad bezeichnet ein Gerät, keine Datei"},
      {"a pipe", [&] { return ::mkfifo(name.c_str(), 0600) == 0; },
       "Der Pfad bezeichnet eine Pipe (FIFO), keine Datei"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearStore();
    // The parent folder must exist first, because neither the link nor mkfifo creates it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    ASSERT_TRUE(c.put());
    ScriptedDialogs dialogs;
    SettingsLoadContext ctx;
    ctx.currentDirectory = cwd_.path();
    int portResets = 0;
    ctx.selectFirstPort = [&] { ++portResets; };
    ProgramSettings s;
    LoadSettings(s, ctx, dialogs);

    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
    EXPECT_EQ(dialogs.shown[0].buttons, MsgButtons::Ok);
    // %1 is the settings path and %2 the case's reason; the lines are joined with "\r".
    EXPECT_EQ(S(dialogs.shown[0].text),
              S(QStringLiteral("Die Programmeinstellungen konnten nicht gelesen werden:\r%1\r%2\rEs werden "
                               "Standardwerte verwendet!")
                    .arg(file, QString::fromUtf8(c.reason))));
    // No reset runs here, so the port callback must stay unused.
    EXPECT_EQ(portResets, 0);
    // Loading sets only the data directory and the list colour; every other field must equal a
    // default-constructed ProgramSettings.
    ProgramSettings defaults;
    defaults.DataDirectory = cwd_.path();
    defaults.ListColor = QStringLiteral("clWhite");
    EXPECT_EQ(Fields(s), Fields(defaults));
    // What stands there stays.
    struct stat st {};
    // lstat rather than stat inspects the link itself. A non-regular entry shows that nothing was
    // written over what stood there.
    ASSERT_EQ(::lstat(name.c_str(), &st), 0);
    EXPECT_FALSE(S_ISREG(st.st_mode));
  }
}

TEST_F(SettingsTest, UnwritableStoreKeepsTheResetValuesInMemory) {
  // The store's folder is a file: reading finds nothing, writing fails.
  const QString folder = QFileInfo(SettingsStore::filePath()).absolutePath();
  // Replaces the store's folder with an empty plain file, so the store can neither be read nor
  // written.
  QDir(folder).removeRecursively();
  QFile f(folder);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();

  ScriptedDialogs dialogs;
  SettingsLoadContext ctx;
  ctx.currentDirectory = cwd_.path();
  ProgramSettings s;
  LoadSettings(s, ctx, dialogs);

  // Nothing can be read, so the marker is missing: the warning comes first, then an error naming
  // the file when the reset values cannot be written.
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(S(dialogs.shown[0].text), kWarning);
  EXPECT_EQ(dialogs.shown[1].kind, MsgKind::Error);
  EXPECT_TRUE(dialogs.shown[1].text.contains(SettingsStore::filePath())) << S(dialogs.shown[1].text);
  // The reset values still apply in memory although they were never stored.
  EXPECT_EQ(Fields(s), ResetFields(S(cwd_.path())));

  ScriptedDialogs storeDialogs;
  EXPECT_FALSE(StoreSettings(s, storeDialogs));
  ASSERT_EQ(storeDialogs.shown.size(), 1u);
  EXPECT_EQ(storeDialogs.shown[0].kind, MsgKind::Error);
  EXPECT_EQ(storeDialogs.shown[0].text,
            QStringLiteral(
                "Die Programmeinstellungen konnten nicht gespeichert werden:\r%1\rEin Teil des Pfades ist kein Ordner")
                .arg(SettingsStore::filePath()));
}

// The first load writes the reset store; the boxes are cleared so that later emptiness checks
// concern only the store and reload steps.
TEST_F(SettingsTest, StoreWritesWhatTheDialogStoresAndLoadReadsItBack) {
  ScriptedDialogs dialogs;
  SettingsLoadContext ctx;
  ctx.currentDirectory = cwd_.path();
  ProgramSettings s;
  LoadSettings(s, ctx, dialogs);  // first start
  dialogs.shown.clear();

  s.StoredVersion = QStringLiteral("9.99");  // not stored
  s.DataDirectory = data_.path();
  s.ReadOutLimitKb = 25;
  // Set by hand to 25 × 1024 because the reload recomputes the byte limit and Fields compares both
  // values.
  s.ReadOutLimitBytes = 25600;
  s.PortName = QStringLiteral("/dev/ttyUSB0");
  s.SystemInfoReadCount = 63;
  s.MaxPrintPages = 999;
  s.ListColor = QStringLiteral("clSilver");
  // These tab values, 47 and 56, are stored as given; the end of the test shows that other values
  // are stored as "0".
  s.ShowWorkshopTab = 47;
  s.ShowServiceTab = 56;
  s.ReadOutSizeDelay = 0;
  s.SystemInfoDelay = 2000;
  s.OldestFirst = 1;
  s.HideMonitorSwitching = 0;
  s.DefaultFilterIndex = 17;
  s.ScreenSize = 1;
  s.HideCardNumber = 1;
  s.MailClientType = 1;
  s.SenderName = QStringLiteral("Jörg Weiß");
  s.SenderEmail = QStringLiteral("j@x.de");
  s.MailProvider = 6;
  s.MailPort = 465;
  s.MailPassword = QStringLiteral("Geh€im ÿ");
  s.MaskMailPassword = 1;
  ASSERT_TRUE(StoreSettings(s, dialogs));
  EXPECT_TRUE(dialogs.shown.empty());

  const Map stored = Stored();
  EXPECT_EQ(stored.at("Ini"), "99");
  EXPECT_EQ(stored.at("Version"), "4.00");
  EXPECT_EQ(stored.at("Service"), "47");
  EXPECT_EQ(stored.at("System"), "56");
  EXPECT_EQ(stored.at("Data 2"), "25");
  EXPECT_EQ(stored.at("Port"), "/dev/ttyUSB0");
  EXPECT_EQ(stored.at("Name"), "Jörg Weiß");
  // The password is stored as two hex digits per character, so eight characters give sixteen
  // digits.
  EXPECT_EQ(stored.at("Data"), "47656880696D20FF");
  EXPECT_EQ(stored.at("Karteninfo Sisi"), "1");

  // The reload brings back every field as set, except "Version", which returns as 4.00 from the
  // store.
  ProgramSettings back;
  LoadSettings(back, ctx, dialogs);
  EXPECT_TRUE(dialogs.shown.empty());
  Map want = Fields(s);
  want["Version"] = "4.00";
  EXPECT_EQ(Fields(back), want);

  // An unchecked tab switch stores "0", whatever the field held before.
  s.ShowWorkshopTab = 1;
  s.ShowServiceTab = 47;
  ASSERT_TRUE(StoreSettings(s, dialogs));
  EXPECT_EQ(Stored().at("Service"), "0");
  EXPECT_EQ(Stored().at("System"), "0");
}

// Texts with characters outside the Basic Multilingual Plane (two UTF-16
// units each), a ";" and a "#" in every text value: what the program
// stores, QSettings reads unchanged and the program loads back unchanged;
// what QSettings writes, the program loads unchanged. The working folder
// "Ordner 😀" stays the working folder.
TEST_F(SettingsTest, EveryTextKeepsItsCharactersThroughTheProgramAndThroughQSettings) {
  // A folder name with a character outside the Basic Multilingual Plane must survive as the
  // working folder, so it has to exist for the directory check.
  const QString folder = QDir(data_.path()).filePath(QStringLiteral("Ordner 😀"));
  ASSERT_TRUE(QDir().mkpath(folder));
  ScriptedDialogs dialogs;
  SettingsLoadContext ctx;
  ctx.currentDirectory = cwd_.path();
  ProgramSettings s;
  LoadSettings(s, ctx, dialogs);  // first start
  dialogs.shown.clear();

  s.DataDirectory = folder;
  s.PortName = QStringLiteral("/dev/ttyUSB😀");
  s.SenderName = QStringLiteral("Jörg 😀 Weiß");
  s.SenderCompany = QStringLiteral("Bau 𝄞 GmbH ; Niederlassung #2");
  s.SenderPhone = QStringLiteral("+49 🙂 0815");
  s.SenderFax = QStringLiteral("+49 📠 4711;");
  s.SenderEmail = QStringLiteral("jörg.😀@example.de");
  s.MailServer = QStringLiteral("smtp.𝔘𝔫𝔦.example");
  s.MailUserId = QStringLiteral("kennung 🔑 ; 1");
  s.ServiceMailAddress = QStringLiteral("service+🚦@example.de");
  s.MailProvider = 3;
  s.MailPort = 587;
  s.MailPassword = QStringLiteral("Geh€im;#");
  ASSERT_TRUE(StoreSettings(s, dialogs));
  EXPECT_TRUE(dialogs.shown.empty());
  Map want = Fields(s);
  want["Version"] = "4.00";

  // QSettings exposes the program's keys under this group path, with "/" separating the parts.
  const QString prefix = QStringLiteral("Software/Kaltoren/Ablaufchronistik/V1.0/");
  const Map stored = Stored();
  // StoreSettings writes every one of the 49 names.
  ASSERT_EQ(stored.size(), std::size(kNames));
  {
    SCOPED_TRACE("QSettings reads the program's file");
    QSettings ini(SettingsStore::filePath(), QSettings::IniFormat);
    ASSERT_EQ(ini.status(), QSettings::NoError);
    // Each raw text the program wrote must read back identically through QSettings, including ";"
    // and "#".
    for (const auto& [name, text] : stored) EXPECT_EQ(S(ini.value(prefix + Q(name)).toString()), text) << name;
    EXPECT_EQ(ini.value(prefix + QStringLiteral("Pfad")).toString(), folder);
    EXPECT_EQ(ini.value(prefix + QStringLiteral("Name")).toString(), QStringLiteral("Jörg 😀 Weiß"));
  }
  {
    SCOPED_TRACE("the program loads its own file");
    ProgramSettings back;
    LoadSettings(back, ctx, dialogs);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(QStringLiteral("|")).toStdString();
    EXPECT_EQ(Fields(back), want);
  }
  {
    SCOPED_TRACE("the program loads the file of QSettings");
    // Removes the program's file so that only QSettings' own output is loaded next.
    ClearStore();
    {
      QSettings ini(SettingsStore::filePath(), QSettings::IniFormat);
      for (const auto& [name, text] : stored) ini.setValue(prefix + Q(name), Q(text));
      ini.sync();
      // The QSettings object is scoped so that it is synced and destroyed before the program opens
      // the same file.
      ASSERT_EQ(ini.status(), QSettings::NoError);
    }
    ProgramSettings back;
    LoadSettings(back, ctx, dialogs);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(QStringLiteral("|")).toStdString();
    EXPECT_EQ(Fields(back), want);
    // Loading QSettings' file leaves the store with exactly the texts it had.
    EXPECT_EQ(Stored(), stored);
  }
}

// A hand-edited file with ";" comments after the values: QSettings reads
// them as comments, and so does the program; the marker stays valid and no
// value is reset.
TEST_F(SettingsTest, CommentsAfterValuesAreNoPartOfThem) {
  // Keys under [Software] use "\" separators, which QSettings maps to the "/" prefix. The quoted
  // Name keeps its ";", and the indented line is a comment, so Pages counts as missing.
  const QByteArray text =
      "; von Hand bearbeitet\n"
      "[Software]\n"
      "Kaltoren\\Ablaufchronistik\\V1.0\\Ini=99 ; Kommentar\n"
      "Kaltoren\\Ablaufchronistik\\V1.0\\Pfad=" +
      data_.path().toUtf8() +
      ";Arbeitsordner\n"
      "Kaltoren\\Ablaufchronistik\\V1.0\\Screen=3\t; gross\n"
      "Kaltoren\\Ablaufchronistik\\V1.0\\Name=\"M\xC3\xBCller; Hans\" ; in Anf\xC3\xBChrungszeichen\n"
      "  ; Kaltoren\\Ablaufchronistik\\V1.0\\Pages=7\n";
  // The folder may not exist after ClearStore, and QFile does not create it.
  QDir().mkpath(QFileInfo(SettingsStore::filePath()).absolutePath());
  {
    QFile file(SettingsStore::filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A short write would leave a truncated file and make the later checks misleading.
    ASSERT_EQ(file.write(text), text.size());
  }
  const QString prefix = QStringLiteral("Software/Kaltoren/Ablaufchronistik/V1.0/");
  {
    // First confirms how QSettings reads the same file, so the program's reading below is measured
    // against it.
    QSettings ini(SettingsStore::filePath(), QSettings::IniFormat);
    ASSERT_EQ(ini.value(prefix + QStringLiteral("Ini")).toString(), QStringLiteral("99"));
    ASSERT_EQ(ini.value(prefix + QStringLiteral("Name")).toString(), QStringLiteral("Müller; Hans"));
    ASSERT_FALSE(ini.contains(prefix + QStringLiteral("Pages")));
  }
  ScriptedDialogs dialogs;
  SettingsLoadContext ctx;
  ctx.currentDirectory = cwd_.path();
  ProgramSettings s;
  LoadSettings(s, ctx, dialogs);
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(QStringLiteral("|")).toStdString();
  EXPECT_EQ(s.DataDirectory, data_.path());
  EXPECT_EQ(s.ScreenSize, 3);
  EXPECT_EQ(s.SenderName, QStringLiteral("Müller; Hans"));
  // Pages was only commented out, so it reads as the default 5.
  EXPECT_EQ(s.MaxPrintPages, 5);
  EXPECT_EQ(s.HideMonitorSwitching, 0) << "no reset: a missing value reads as its default";
}

// Known colours map to "cl" names. Other values are written with "$00" and their bytes in reverse
// order, so 0x010203 gives "$00030201", and each name reads back to the same number.
TEST(SettingsColourNames, NamesAndNumbersBothWays) {
  const struct {
    uint32_t rgb;
    const char* name;
  } cases[] = {
      {0xFFFFFF, "clWhite"},   {0x000000, "clBlack"},   {0xFF0000, "clRed"},
      {0xA6CAF0, "clSkyBlue"}, {0x010203, "$00030201"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColorToSettingName(c.rgb), QString::fromLatin1(c.name));
    EXPECT_EQ(ColorFromSettingName(QString::fromLatin1(c.name)), c.rgb) << c.name;
  }
  // An unlisted name such as "clWindow", or text that is not a colour name at all, reads as white.
  EXPECT_EQ(ColorFromSettingName(QStringLiteral("clWindow")), 0xFFFFFFu);
  EXPECT_EQ(ColorFromSettingName(QStringLiteral("nonsense")), 0xFFFFFFu);
}

}  // namespace
