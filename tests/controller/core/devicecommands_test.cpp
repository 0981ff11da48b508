// The device commands against the controller simulator: what a command
// leaves in the class for the windows to read, and where a failed probe
// stops each command.
#include "controller/core/devicecommands.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "platform/core/dialogs.h"
#include "serialport/core/serport.h"
#include "tests/common/commandport.h"
#include "tests/common/controllersim.h"
#include "tests/common/devicetexts.h"
#include "tests/common/testutil.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/serialdevice_scripted.h"

namespace {

using controller::DeviceCommands;
using testutil::ControllerSim;
using Manner = ControllerSim::Manner;

using namespace devicetexts;
// A controller that deletes its log slowly: the reply comes only after the
// program has purged its input once more.
const Manner kSlowDelete = Manner::Normal().AfterPurge();

// A box as the tests expect it: its text, kind and buttons.
struct Box {
  // Compared, in order, with the texts of the boxes the dialogs showed.
  QString text;
  // Checked for each box after its text matched.
  MsgKind kind;
  // Defaults to Ok, so Info and Error boxes need only their text and kind.
  MsgButtons buttons = MsgButtons::Ok;
};
// A question box offers Yes and No. Whether a command goes on depends on the scripted answer.
Box Question(const QString& text) { return {text, MsgKind::Confirmation, MsgButtons::YesNo}; }
Box Info(const QString& text) { return {text, MsgKind::Information}; }
Box Error(const QString& text) { return {text, MsgKind::Error}; }

// Compares all texts first as one list. The ASSERT keeps the indexing into dialogs.shown below in
// range, but it only returns from this helper, and the calling test goes on.
void ExpectBoxes(const ScriptedDialogs& dialogs, const std::vector<Box>& expected) {
  QStringList texts;
  for (const Box& b : expected) texts << b.text;
  ASSERT_EQ(dialogs.texts(), texts);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(dialogs.shown[i].kind, expected[i].kind) << i;
    EXPECT_EQ(dialogs.shown[i].buttons, expected[i].buttons) << i;
  }
}

// The fields of a system information on one line, for readable failures.
std::string Show(const controller::SystemInfoFields& f) {
  // Joins all nine fields with "|", so one EXPECT_EQ compares the whole record and a failure
  // prints every field. The two numeric sizes go through std::to_string.
  return f.DeviceSerial + "|" + f.MemorySizeText + "|" + f.FirmwareVersion + "|" + f.FlashSerial + "|" +
         f.UserLogSizeText + "|" + f.MasterLogSizeText + "|" + f.FlashReference + "|" + std::to_string(f.UserLogSize) +
         "|" + std::to_string(f.MasterLogSize);
}

// The command port on the scripted line, the simulator at its other end:
// each reply follows the write, purge or read it answers.
class DeviceCommandsCoreTest : public ::testing::Test {
 protected:
  // Runs after all members are built, so the port opens on the name of the scripted line that the
  // simulator is already bound to.
  void SetUp() override { testutil::OpenCommandPort(port, line.name()); }
  // Turns a brace list of literals into the vector<std::string> form that sim.Commands() returns.
  std::vector<std::string> List(std::initializer_list<const char*> items) const { return {items.begin(), items.end()}; }
  // Only the three sizes vary. Serial "0815", firmware, flash serial and flash reference stay
  // fixed, so the memory tests see nothing but size changes.
  void SysInfoSizes(const std::string& memory, const std::string& userLog, const std::string& masterLog) {
    sim.SetSysInfo(ControllerSim::SysInfo("0815", memory, "V 4.12", "FS00012345", userLog, masterLog, "FR00000042"));
  }

  // Members are built in declaration order: the ports first, because line is a reference into
  // them.
  serialdev::ScriptedSerialPorts ports;
  // Every write, purge and read of the command port goes through this scripted line.
  serialdev::ScriptedPort& line = ports.add("ttyS0");
  // Bound to line, so it must come after it. It sees what the port writes and answers on the same
  // line.
  ControllerSim sim{line};
  // Opened in SetUp, not here. The device below only keeps it.
  TSerPort port;
  // What the settings say when a command starts.
  controller::DeviceCommandSettings settings{0, {100, 0, false}};
  // Records each box shown, and hands out queued answers to questions.
  ScriptedDialogs dialogs;
  // The lambda returns the current settings each time it is called. A test can change settings
  // between commands, and the next command picks the change up when it starts.
  DeviceCommands device{port, [this] { return settings; }, dialogs};
};

// The first query runs on the simulator's default reply with readCount 100, the fixture's start
// value.
TEST_F(DeviceCommandsCoreTest, EveryQueryTellsAfreshWhetherItsReplyWasComplete) {
  device.QuerySystemInfo();
  EXPECT_FALSE(device.SystemInfoIncomplete());
  EXPECT_EQ(device.SystemInfo().DeviceSerial, "4711");
  EXPECT_EQ(device.SystemInfo().UserLogSize, 131072);

  // The read count is read when the query starts.
  settings.systemInfo.readCount = 50;
  // With readCount 50 the reply is cut off. Fields inside the first 50 characters still fill, and
  // the later ones fall back.
  device.QuerySystemInfo();
  EXPECT_TRUE(device.SystemInfoIncomplete());
  EXPECT_EQ(device.SystemInfo().FlashSerial, "FS00012345");
  // A field that did not arrive takes its zero fallback instead of keeping the value from the
  // previous query.
  EXPECT_EQ(device.SystemInfo().FlashReference, "0000000000");  // positions 51-60 did not come

  // A complete reply clears the mark without anyone dealing with it.
  settings.systemInfo.readCount = 100;
  SysInfoSizes("0000524288", "0000001000", "0000002000");
  // Nothing resets the incomplete mark between queries. This query alone decides it.
  device.QuerySystemInfo();
  EXPECT_FALSE(device.SystemInfoIncomplete());
  EXPECT_EQ(device.SystemInfo().MasterLogSize, 2000);
  // One query for each complete reply, and two for the short one: an incomplete reply is asked for
  // once more.
  EXPECT_EQ(sim.Count("at+sysinfo"), 1 + 2 + 1);
}

// The onShown hook looks at the fields while the reply box is open, which is in the middle of the
// second query.
TEST_F(DeviceCommandsCoreTest, TheSystemInformationShowsItsStartValuesWhileTheQueryRuns) {
  // This first query fills the fields, so the dashes seen later come from the second query
  // resetting them, not from the fixture's start state.
  device.QuerySystemInfo();
  // Makes the query show the raw reply and the received count in a box. That box is the only one
  // expected.
  settings.systemInfo.showReply = true;
  controller::SystemInfoFields during;
  dialogs.onShown = [&](const ScriptedDialogs::Shown&) { during = device.SystemInfo(); };
  device.QuerySystemInfo();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(during.DeviceSerial, "----");
  EXPECT_EQ(during.MemorySizeText, "----------");
  EXPECT_EQ(during.FirmwareVersion, "------");
  EXPECT_EQ(during.FlashSerial, "----------");
  // The two log size texts start empty, unlike the other fields, which start as dashes.
  EXPECT_EQ(during.UserLogSizeText, "");
  EXPECT_EQ(during.MasterLogSizeText, "");
  EXPECT_EQ(during.FlashReference, "----------");
  EXPECT_EQ(dialogs.texts(),
            QStringList{QStringLiteral("Sysinfo: ") + QString::fromLatin1(ControllerSim::kDefaultSysInfo) +
                        QStringLiteral("\r\n\n\r63 empfangene Zeichen")});
  // After the box closes, the parsed reply is back in the fields.
  EXPECT_EQ(device.SystemInfo().DeviceSerial, "4711");
}

// --- connection probe ----------------------------------------------------------------

TEST_F(DeviceCommandsCoreTest, TheProbeTellsWhetherTheControllerAnswersAsItShould) {
  // Each case sets up the controller and lists the expected result, boxes and commands for one
  // probe.
  const struct {
    const char* name;
    std::function<void(ControllerSim&)> controller;
    bool ok;
    std::vector<Box> boxes;
    std::vector<std::string> commands;
  } cases[] = {
      {"answered", [](ControllerSim&) {}, true, {}, {"at", "at+company"}},
      {"no answer",
       [](ControllerSim& c) { c.SetManner("at", Manner::Silent()); },
       false,
       {Error(kNoAnswer)},
       {"at", "at"}},
      {"a wrong greeting",
       [](ControllerSim& c) { c.SetGreeting("R.KALTOREN"); },
       false,
       {Error(kWrongFirmware)},
       {"at", "at+company"}},
  };
  // Each round starts from a well-behaved controller, so a setting from one case cannot leak into
  // the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.SetManner("at", Manner::Normal());
    sim.SetGreeting(ControllerSim::kGreeting);
    // A good probe first. A failing case then shows that ProbeOk is cleared, not just never set.
    ASSERT_TRUE(device.Probe());  // a failure below clears what a good probe set
    dialogs.shown.clear();
    // Clears the simulator's record so that only the probe under test is counted.
    sim.ClearReceived();
    c.controller(sim);
    // The return value and ProbeOk must agree in every case.
    EXPECT_EQ(device.Probe(), c.ok);
    EXPECT_EQ(device.ProbeOk(), c.ok);
    ExpectBoxes(dialogs, c.boxes);
    // A silent controller gets "at" twice and never "at+company". A wrong greeting gets both,
    // since the greeting is checked on the second reply.
    EXPECT_EQ(sim.Commands(), c.commands);
  }
}

// --- system information ------------------------------------------------------------------

TEST_F(DeviceCommandsCoreTest, TheSystemInformationIsCutIntoItsFieldsWithTheirFallbacks) {
  // Each case sets up the simulator and the settings, then gives the expected fields, the
  // incomplete mark and the number of queries.
  const struct {
    const char* name;
    std::function<void(ControllerSim&, controller::DeviceCommandSettings&)> setUp;
    controller::SystemInfoFields expected;
    bool incomplete;
    // A positive count is checked against sim.Count. Only the value 1 also checks that nothing but
    // the query was sent.
    int queries;  // 0: not looked at
  } cases[] = {
      {"a complete reply",
       [](ControllerSim&, controller::DeviceCommandSettings&) {},
       {"4711", "0016777216", "V 4.12", "FS00012345", "0000131072", "0000065536", "FR00000042", 131072, 65536},
       false,
       1},
      // Sent with its terminator, as every reply.
      {"a short reply",
       [](ControllerSim& c, controller::DeviceCommandSettings&) { c.SetSysInfo("12340000524288V 3.01"); },
       {"1234", "0000524288", "V 3.01", "??????????", "0000000000", "0000000000", "0000000000", 0, 0},
       true,
       2},
      {"an error for a size",
       [](ControllerSim& c, controller::DeviceCommandSettings&) {
         // "ERROR" is padded with spaces to the ten characters of the other size fields. It yields
         // a zero size, and the reply still counts as complete.
         c.SetSysInfo(ControllerSim::SysInfo("0815", "0016777216", "V 4.12", "FS00012345", "ERROR     ", "0000004096",
                                             "FR00000042"));
       },
       {"0815", "0016777216", "V 4.12", "FS00012345", "0000000000", "0000004096", "FR00000042", 0, 4096},
       false,
       0},
      {"no reply",
       [](ControllerSim& c, controller::DeviceCommandSettings&) { c.SetManner("at+sysinfo", Manner::Silent()); },
       {"????", "??????????", "V ?.??", "??????????", "0000000000", "0000000000", "0000000000", 0, 0},
       true,
       0},
      // Positions 51-60 come, the terminator does not.
      {"a reply length setting too small for every reply",
       [](ControllerSim&, controller::DeviceCommandSettings& s) { s.systemInfo.readCount = 62; },
       {"4711", "0016777216", "V 4.12", "FS00012345", "0000131072", "0000065536", "FR00000042", 131072, 65536},
       true,
       2},
  };
  // Every round resets the reply, its manner and readCount, and only then lets setUp change them,
  // so each case starts from the complete reply.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.SetSysInfo(ControllerSim::kDefaultSysInfo);
    sim.SetManner("at+sysinfo", Manner::Normal());
    settings.systemInfo.readCount = 100;
    sim.ClearReceived();
    c.setUp(sim, settings);
    device.QuerySystemInfo();
    EXPECT_EQ(Show(device.SystemInfo()), Show(c.expected));
    EXPECT_EQ(device.SystemInfoIncomplete(), c.incomplete);
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(" | ").toStdString();
    // A complete query sends "at+sysinfo" alone. The system information query does not probe
    // first.
    if (c.queries == 1) {
      EXPECT_EQ(sim.Commands(), List({"at+sysinfo"}));
    }
    if (c.queries > 0) {
      EXPECT_EQ(sim.Count("at+sysinfo"), c.queries);
    }
  }
}

// --- delete, restart and flash change ------------------------------------------------------

TEST_F(DeviceCommandsCoreTest, DeleteAsksTwiceThenDeletesAndReportsTheReply) {
  // Each case gives the queued answers, the controller setup, and what DeleteLog should show, send
  // and leave behind.
  const struct {
    const char* name;
    std::vector<MsgResult> answers;
    std::function<void(ControllerSim&)> controller;
    // Checked through sim.Count("at+logdelete"): 1 when true, 0 when false.
    bool sent;  // the delete goes out
    std::vector<Box> boxes;
    // An empty list skips the check. The probe failure case has its own test below.
    std::vector<std::string> commands;  // none: not looked at
    // Whether the simulator still holds a user log after the command.
    bool logAfter;
  } cases[] = {
      {"deleted",
       {},
       [](ControllerSim&) {},
       true,
       {Question(kAskDelete1), Question(kAskDelete2), Info(kDeleted)},
       {"at", "at+company", "at+logdelete"},
       false},
      {"nothing to delete",
       {},
       [](ControllerSim& c) { c.SetUserLogPresent(false); },
       true,
       {Question(kAskDelete1), Question(kAskDelete2), Error(kNothingToDelete)},
       {"at", "at+company", "at+logdelete"},
       false},
      {"no to the first question",
       {MsgResult::No},
       [](ControllerSim&) {},
       false,
       {Question(kAskDelete1)},
       {"at", "at+company"},
       true},
      {"no to the second question",
       {MsgResult::Yes, MsgResult::No},
       [](ControllerSim&) {},
       false,
       {Question(kAskDelete1), Question(kAskDelete2)},
       {"at", "at+company"},
       true},
      {"no answer to the probe",
       {},
       [](ControllerSim& c) { c.SetManner("at", Manner::Silent()); },
       false,
       {Error(kNoAnswer)},
       {},
       true},
  };
  // Every round restores a present log, a normal "at" and the slow delete. Each case then
  // overrides only what it tests.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.SetUserLogPresent(true);
    sim.SetManner("at", Manner::Normal());
    // The reply comes only after another purge. An expected Info box therefore means DeleteLog
    // purged again before reading.
    sim.SetManner("at+logdelete", kSlowDelete);
    dialogs.shown.clear();
    // Cases without answers need both questions to pass. The "deleted" case shows that the delete
    // then goes out.
    for (MsgResult r : c.answers) dialogs.answer(r);
    c.controller(sim);
    // Cleared after the controller setup, so only DeleteLog's own traffic is counted.
    sim.ClearReceived();
    device.DeleteLog();
    // The probe comes before the questions: a silent controller yields only the error box, with no
    // question shown.
    ExpectBoxes(dialogs, c.boxes);
    if (!c.commands.empty()) {
      EXPECT_EQ(sim.Commands(), c.commands);
    }
    EXPECT_EQ(sim.Count("at+logdelete"), c.sent ? 1 : 0);
    EXPECT_EQ(sim.UserLogPresent(), c.logAfter);
  }
}

// Each case sets how "at+reset" answers, queues answers, and gives the expected boxes and whether
// the reset is sent.
TEST_F(DeviceCommandsCoreTest, RestartAsksTwiceAndSendsTheCommandWithoutReadingAReply) {
  const struct {
    const char* name;
    std::vector<MsgResult> answers;
    Manner reply;
    std::vector<Box> boxes;
    bool sent;
  } cases[] = {
      {"restarted", {}, Manner::Normal(), {Question(kAskRestart1), Question(kAskRestart2)}, true},
      {"whatever the controller says",
       {},
       Manner::Error(ControllerSim::kUnknownCommand),
       {Question(kAskRestart1), Question(kAskRestart2)},
       true},
      {"no to the first question", {MsgResult::No}, Manner::Normal(), {Question(kAskRestart1)}, false},
      {"no to the second question",
       {MsgResult::Yes, MsgResult::No},
       Manner::Normal(),
       {Question(kAskRestart1), Question(kAskRestart2)},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Even an error reply leaves no box. The restart does not read what the controller answers.
    sim.SetManner("at+reset", c.reply);
    dialogs.shown.clear();
    for (MsgResult r : c.answers) dialogs.answer(r);
    sim.ClearReceived();
    device.RestartLog();
    ExpectBoxes(dialogs, c.boxes);
    if (c.sent) {
      // Probe, then the reset. The questions fall between the probe and the send.
      EXPECT_EQ(sim.Commands(), List({"at", "at+company", "at+reset"}));
    } else {
      // Declining either question still leaves the probe on the line, because the probe comes
      // first.
      EXPECT_EQ(sim.Commands(), List({"at", "at+company"}));
    }
  }
}

// Ctrl+C: the question, the chord's probe, then the flash-memory change,
// which probes again before "at+diskchange": the controller sees two
// probes. A failed first probe ends it with one box.
TEST_F(DeviceCommandsCoreTest, FlashChangeAsksProbesTwiceThenReportsTheControllersReply) {
  // Each case gives the queued answers, the controller setup, and the boxes and commands
  // AskAndChangeFlashMemory should produce.
  const struct {
    const char* name;
    std::vector<MsgResult> answers;
    std::function<void(ControllerSim&)> controller;
    std::vector<Box> boxes;
    std::vector<std::string> commands;
  } cases[] = {
      {"accepted",
       {},
       [](ControllerSim&) {},
       {Question(kAskFlashChange), Info(QStringLiteral("Neuer Flashspeicher akzeptiert!"))},
       {"at", "at+company", "at", "at+company", "at+diskchange 4Hn7QWd2"}},
      {"no flash memory",
       {},
       [](ControllerSim& c) { c.SetFlashPresent(false); },
       {Question(kAskFlashChange), Error(QStringLiteral("Kein Flashspeicher vorhanden!"))},
       {"at", "at+company", "at", "at+company", "at+diskchange 4Hn7QWd2"}},
      {"a wrong password",
       {},
       [](ControllerSim& c) { c.SetManner("at+diskchange", Manner::Error(ControllerSim::kWrongPassword)); },
       {Question(kAskFlashChange), Error(QStringLiteral("Falsches Passwort, Flashwechsel nicht akzeptiert!"))},
       {"at", "at+company", "at", "at+company", "at+diskchange 4Hn7QWd2"}},
      {"no reply",
       {},
       [](ControllerSim& c) { c.SetManner("at+diskchange", Manner::Silent()); },
       {Question(kAskFlashChange), Error(QStringLiteral("Keine Rückmeldung auf Befehl!"))},
       {"at", "at+company", "at", "at+company", "at+diskchange 4Hn7QWd2"}},
      {"answered no", {MsgResult::No}, [](ControllerSim&) {}, {Question(kAskFlashChange)}, {}},
      {"a failed probe",
       {},
       [](ControllerSim& c) { c.SetGreeting("Kaltoren"); },
       {Question(kAskFlashChange), Error(kWrongFirmware)},
       {"at", "at+company"}},
  };
  // Each round restores a present flash memory, the expected greeting and a normal "at+diskchange"
  // before the case's own setup.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.SetFlashPresent(true);
    sim.SetGreeting(ControllerSim::kGreeting);
    sim.SetManner("at+diskchange", Manner::Normal());
    dialogs.shown.clear();
    for (MsgResult r : c.answers) dialogs.answer(r);
    c.controller(sim);
    sim.ClearReceived();
    device.AskAndChangeFlashMemory();
    ExpectBoxes(dialogs, c.boxes);
    // With the question declined, the list stays empty: nothing is sent, not even a probe.
    EXPECT_EQ(sim.Commands(), c.commands);
  }
}

// A port failure is no box of the commands: it reaches the caller.
TEST_F(DeviceCommandsCoreTest, APortFailureReachesTheCaller) {
  // A closed port makes the first port call of each command throw.
  port.Close();
  const struct {
    const char* name;
    std::function<void(DeviceCommands&)> run;
  } commands[] = {
      {"delete", [](DeviceCommands& d) { d.DeleteLog(); }},
      {"restart", [](DeviceCommands& d) { d.RestartLog(); }},
      {"system information", [](DeviceCommands& d) { d.QuerySystemInfo(); }},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.name);
    try {
      // Each command must throw. Returning normally is a failure.
      c.run(device);
      ADD_FAILURE() << "no failure";
    } catch (const ESerPort& e) {
      // rfind with position 0 is a starts-with check: every command fails first on the purge,
      // before it writes anything.
      EXPECT_EQ(std::string(e.what()).rfind("PurgeComm function failed", 0), 0u) << e.what();
    }
  }
  // A port failure leaves no box in any of the three commands.
  EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join(" | ").toStdString();
}

// The cases run in order and share the device, so a case whose figures are unknown expects the
// totals left by the case before it.
TEST_F(DeviceCommandsCoreTest, TheMemoryFiguresFollowTheLastSystemInformation) {
  // In order: a negative log size keeps the figures of the query before.
  const struct {
    const char* name;
    const char* memory;
    const char* userLog;
    const char* masterLog;
    bool known;
    int32_t mb;
    int64_t total;
    int32_t free;
  } cases[] = {
      {"16 MB", "0016777216", "0000131072", "0000065536", true, 16, 16777216, 16777216 - 131072 - 65536},
      {"a negative user log", "0004000000", "-000000001", "0000000100", false, 3, 16777216, 16777216 - 131072 - 65536},
      {"a negative master log", "0000001000", "0000000100", "-000000005", false, 0, 16777216,
       16777216 - 131072 - 65536},
      {"logs larger than the memory", "0000000100", "0000000090", "0000000090", true, 0, 100, -80},
      {"free bytes below the 32-bit range", "0000000000", "2147483647", "2147483647", true, 0, 0, INT32_MIN},
      {"a memory size beyond 32 bits", "9999999999", "0000000000", "0000000000", true, 0, 0, 0},
  };
  // Each round sets new sizes and runs a full query before reading the figures.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SysInfoSizes(c.memory, c.userLog, c.masterLog);
    device.QuerySystemInfo();
    // Guards that each figure below comes from a complete reply, not from fallbacks.
    ASSERT_FALSE(device.SystemInfoIncomplete());
    // Worked example for the first case: 16777216 - 131072 - 65536 = 16580608 free, and 16777216 /
    // 1048576 = 16 MB.
    EXPECT_EQ(device.UpdateMemoryFigures(), c.known);
    // Follows the new memory size even when the figures are unknown: 4000000 bytes gives 3 MB,
    // while the total stays 16777216.
    EXPECT_EQ(device.MemorySizeMb(), c.mb);
    EXPECT_EQ(device.TotalMemoryBytes(), c.total);
    // 0 - 2147483647 - 2147483647 is far below INT32_MIN, and the expected free figure stops at
    // INT32_MIN. A memory size beyond 32 bits gives zero for all three figures.
    EXPECT_EQ(device.FreeMemoryBytes(), c.free);
  }
}

// Each entry gives the command to run and how many questions it shows before its probe.
TEST_F(DeviceCommandsCoreTest, AFailedProbeStopsEveryCommandBeforeItAsksOrSends) {
  const struct {
    const char* name;
    std::function<void(DeviceCommands&)> run;
    // Only the chord asks before it probes. The other commands probe first.
    int questionsFirst;  // asked before the probe
  } commands[] = {
      {"delete", [](DeviceCommands& d) { d.DeleteLog(); }, 0},
      {"restart", [](DeviceCommands& d) { d.RestartLog(); }, 0},
      {"flash change chord", [](DeviceCommands& d) { d.AskAndChangeFlashMemory(); }, 1},
      {"flash change", [](DeviceCommands& d) { d.ChangeFlashMemory(); }, 0},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.name);
    sim.SetManner("at", Manner::Normal());
    // A good probe first, so ProbeOk being false afterwards comes from the command's own probe.
    ASSERT_TRUE(device.Probe());
    dialogs.shown.clear();
    sim.ClearReceived();
    // Silenced only after the good probe, so that the command's own probe fails.
    sim.SetManner("at", Manner::Silent());
    c.run(device);
    EXPECT_FALSE(device.ProbeOk());
    // The questions asked before the probe, plus the one no-answer box and nothing more.
    ASSERT_EQ(dialogs.shown.size(), static_cast<size_t>(c.questionsFirst + 1))
        << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(dialogs.shown.back().text, kNoAnswer);
    // The probe sends "at" twice. Nothing follows: no "at+company" and no command.
    EXPECT_EQ(sim.Commands(), List({"at", "at"}));
  }
}

}  // namespace
