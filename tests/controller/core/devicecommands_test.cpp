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
#include "tests/common/ptypair.h"
#include "tests/common/testutil.h"
#include "tests/support/scripteddialogs.h"

namespace {

using controller::DeviceCommands;
using testutil::ControllerSim;
using Manner = ControllerSim::Manner;

const QString kNoAnswer = QStringLiteral("Keine Antwort vom Ablaufchronistik, \rbitte Verbindung überprüfen!");

class DeviceCommandsCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    testutil::OpenCommandPort(port, pty);
  }
  std::vector<std::string> List(std::initializer_list<const char*> items) const { return {items.begin(), items.end()}; }
  void SysInfoSizes(const std::string& memory, const std::string& userLog, const std::string& masterLog) {
    sim.SetSysInfo(ControllerSim::SysInfo("0815", memory, "V 4.12", "FS00012345", userLog, masterLog, "FR00000042"));
  }

  testutil::PtyPair pty;
  ControllerSim sim{pty};
  TSerPort port;
  // What the settings say when a command starts.
  controller::DeviceCommandSettings settings{0, {100, 0, false}};
  DeviceCommands device{port, [this] { return settings; }};
  ScriptedDialogs dialogs;
};

TEST_F(DeviceCommandsCoreTest, EveryQueryTellsAfreshWhetherItsReplyWasComplete) {
  device.QuerySystemInfo();
  EXPECT_FALSE(device.SystemInfoIncomplete());
  EXPECT_EQ(device.SystemInfo().DeviceSerial, "4711");
  EXPECT_EQ(device.SystemInfo().UserLogSize, 131072);

  // The read count is read when the query starts.
  settings.systemInfo.readCount = 50;
  device.QuerySystemInfo();
  EXPECT_TRUE(device.SystemInfoIncomplete());
  EXPECT_EQ(device.SystemInfo().FlashSerial, "FS00012345");
  EXPECT_EQ(device.SystemInfo().FlashReference, "0000000000");  // positions 51-60 did not come

  // A complete reply clears the mark without anyone dealing with it.
  settings.systemInfo.readCount = 100;
  SysInfoSizes("0000524288", "0000001000", "0000002000");
  device.QuerySystemInfo();
  EXPECT_FALSE(device.SystemInfoIncomplete());
  EXPECT_EQ(device.SystemInfo().MasterLogSize, 2000);
  EXPECT_EQ(sim.Count("at+sysinfo"), 1 + 2 + 1);
}

TEST_F(DeviceCommandsCoreTest, TheSystemInformationShowsItsStartValuesWhileTheQueryRuns) {
  device.QuerySystemInfo();
  settings.systemInfo.showReply = true;
  controller::SystemInfoFields during;
  dialogs.onShown = [&](const ScriptedDialogs::Shown&) { during = device.SystemInfo(); };
  device.QuerySystemInfo();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(during.DeviceSerial, "----");
  EXPECT_EQ(during.FlashReference, "----------");
  EXPECT_EQ(during.UserLogSizeText, "");
  EXPECT_EQ(device.SystemInfo().DeviceSerial, "4711");
}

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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SysInfoSizes(c.memory, c.userLog, c.masterLog);
    device.QuerySystemInfo();
    ASSERT_FALSE(device.SystemInfoIncomplete());
    EXPECT_EQ(device.UpdateMemoryFigures(), c.known);
    EXPECT_EQ(device.MemorySizeMb(), c.mb);
    EXPECT_EQ(device.TotalMemoryBytes(), c.total);
    EXPECT_EQ(device.FreeMemoryBytes(), c.free);
  }
}

TEST_F(DeviceCommandsCoreTest, AFailedProbeStopsEveryCommandBeforeItAsksOrSends) {
  const struct {
    const char* name;
    std::function<void(DeviceCommands&)> run;
    int questionsFirst;  // asked before the probe
  } commands[] = {
      {"delete", [](DeviceCommands& d) { d.DeleteLog(); }, 0},
      {"restart", [](DeviceCommands& d) { d.RestartLog(); }, 0},
      {"flash change", [](DeviceCommands& d) { d.ChangeFlashMemory(); }, 1},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.name);
    sim.SetManner("at", Manner::Normal());
    ASSERT_TRUE(device.Probe());
    dialogs.shown.clear();
    sim.ClearReceived();
    sim.SetManner("at", Manner::Silent());
    c.run(device);
    EXPECT_FALSE(device.ProbeOk());
    ASSERT_EQ(dialogs.shown.size(), static_cast<size_t>(c.questionsFirst + 1))
        << dialogs.texts().join(" | ").toStdString();
    EXPECT_EQ(dialogs.shown.back().text, kNoAnswer);
    // Unanswered, the second "at" may still be on its way.
    ASSERT_TRUE(sim.WaitForCommands(2, 2000));
    EXPECT_EQ(sim.Commands(), List({"at", "at"}));
  }
}

}  // namespace
