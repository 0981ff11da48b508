// The read-out without a window: the real port object on the scripted line,
// the controller simulator at its other end (each reply follows the command
// it answers; a log streams from the simulator's thread).
#include "controller/core/logreadout.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "controller/core/controllerline.h"
#include "serialport/core/serport.h"
#include "tests/common/commandport.h"
#include "tests/common/controllersim.h"
#include "tests/common/ptypair.h"
#include "tests/common/testutil.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/serialdevice_scripted.h"

namespace {

using testutil::ControllerSim;
using Manner = ControllerSim::Manner;
using readout::Outcome;

std::string Digits10(size_t n) {
  std::string s = std::to_string(n);
  return std::string(10 - s.size(), '0') + s;
}

// Records of `length` letters each, numbered in their first letters.
std::vector<std::string> Texts(int count, size_t length = 20) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    std::string t = "R" + std::to_string(i) + " ";
    t.resize(length, static_cast<char>('a' + i % 26));
    out.push_back(t);
  }
  return out;
}

std::string Framed(const std::vector<std::string>& texts) {
  std::string out;
  for (const auto& t : texts) out += ControllerSim::Record(t);
  return out;
}

// Keeps the records the reading hands over.
class Records : public readout::RecordSink {
 public:
  void Add(std::string_view record) override { lines.emplace_back(record); }
  bool empty() const { return lines.empty(); }
  size_t size() const { return lines.size(); }
  std::vector<std::string> lines;
};

std::vector<std::string> Lines(const Records& records) { return records.lines; }

// Calls back on every report to the display.
class Watcher : public readout::Observer {
 public:
  std::function<void(const readout::Progress&)> onProgress;
  int32_t size = -1;
  readout::Progress last;
  void SizeKnown(int32_t s) override { size = s; }
  void ShowProgress(const readout::Progress& p) override {
    last = p;
    if (onProgress) onProgress(p);
  }
};

class LogReadOutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ApplyControllerLineSettings(port);
    port.Timeouts().SetReadInterval(1);
    port.Timeouts().SetReadTotalMultiplier(0);
    port.Timeouts().SetReadTotalConstant(200);
    port.SetPort(line.name());
    port.Open();
    reader.SetObserver(&watcher);
    reader.SetSettings(settings);
  }

  // The user log and its size as the system information gives it.
  readout::Request UserLog(const std::string& bytes) {
    sim.SetUserLog(bytes);
    readout::Request r;
    r.logSizeText = Digits10(bytes.size());
    r.logSize = static_cast<int64_t>(bytes.size());
    return r;
  }

  int Escapes() const {
    const std::string r = sim.Received();
    return static_cast<int>(std::count(r.begin(), r.end(), '\x1b'));
  }

  serialdev::ScriptedSerialPorts ports;
  serialdev::ScriptedPort& line = ports.add("ttyS0");
  ControllerSim sim{line};
  TSerPort port;
  ScriptedDialogs dialogs;
  Watcher watcher;
  readout::Settings settings;
  readout::LogReadOut reader{port, dialogs};
  Records records;
};

TEST_F(LogReadOutTest, TheLogIsReadRecordByRecord) {
  const std::vector<std::string> texts = Texts(6);
  // A NUL byte between two records, a record without its STX and one
  // without its ETX.
  const std::string bytes = Framed({texts[0], texts[1]}) + std::string(1, '\0') + "broken\x03\r\n" +
                            Framed({texts[2]}) + "\x02no end\r\n" + Framed({texts[3], texts[4], texts[5]});
  const Outcome outcome = reader.Run(UserLog(bytes), records);
  EXPECT_EQ(outcome, Outcome::Complete);
  EXPECT_EQ(sim.Commands(), (std::vector<std::string>{"at+logsize 1", "at+logtype " + std::to_string(bytes.size())}));
  EXPECT_EQ(Lines(records), texts);
  EXPECT_EQ(reader.ReceivedByteCount(), static_cast<int32_t>(bytes.size()) - 1);
  EXPECT_GE(reader.EmptyReadCount(), 1);
  EXPECT_EQ(reader.RecordCount(), 8);
  EXPECT_EQ(watcher.size, static_cast<int32_t>(bytes.size()));
  // The display ends with the last counts.
  EXPECT_EQ(watcher.last.received, reader.ReceivedByteCount());
  EXPECT_EQ(watcher.last.records, 8);
  EXPECT_EQ(watcher.last.maximum, static_cast<int32_t>(bytes.size()));
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_FALSE(reader.Reading());
}

TEST_F(LogReadOutTest, TheMasterLogHasItsOwnCommands) {
  const std::string bytes = Framed(Texts(2));
  sim.SetMasterLog(bytes);
  readout::Request r;
  r.master = true;
  r.logSizeText = Digits10(bytes.size());
  r.logSize = static_cast<int64_t>(bytes.size());
  EXPECT_EQ(reader.Run(r, records), Outcome::Complete);
  EXPECT_EQ(sim.Commands(),
            (std::vector<std::string>{"at+masterlogsize 1", "at+masterlogtype " + std::to_string(bytes.size())}));
  EXPECT_EQ(Lines(records), Texts(2));
}

TEST_F(LogReadOutTest, RepliesAndSizesThatEndTheReadOutBeforeTheLogCommand) {
  const struct {
    Manner reply;
    const char* sizeText;
    const char* message;
  } cases[] = {
      {Manner::Error(ControllerSim::kError), "0000000100", readout::kMsgNoFlash},
      {Manner::Error(ControllerSim::kFlashNotPresent), "0000000100", readout::kMsgNoFlash},
      {Manner::Error(ControllerSim::kUnknownCommand), "0000000100", readout::kMsgUnknownCommand},
      {Manner::Error(ControllerSim::kNoUserLog), "0000000100", readout::kMsgNoLogFile},
      {Manner::Normal(), "0000000000", readout::kMsgNoData},
      {Manner::Normal(), "ERROR     ", readout::kMsgNoData},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    sim.ClearReceived();
    readout::Request r = UserLog(Framed(Texts(2)));
    r.logSizeText = c.sizeText;
    sim.QueueManner("at+logsize", c.reply);
    EXPECT_EQ(reader.Run(r, records), Outcome::SizeRefused);
    EXPECT_EQ(reader.RefusalText(), QString::fromUtf8(c.message));
    EXPECT_EQ(sim.Commands(), std::vector<std::string>{"at+logsize 1"});
    EXPECT_TRUE(records.empty());
    EXPECT_TRUE(dialogs.shown.empty());
  }
}

TEST_F(LogReadOutTest, TheReadOutLimitCapsTheCount) {
  const std::string bytes = Framed(Texts(40));  // 960 bytes
  readout::Request r = UserLog(bytes);
  settings.limitBytes = 240;
  reader.SetSettings(settings);
  EXPECT_EQ(reader.Run(r, records), Outcome::Complete);
  EXPECT_EQ(sim.Commands().back(), "at+logtype 240");
  // The newest 240 bytes: the last ten records.
  const std::vector<std::string> texts = Texts(40);
  EXPECT_EQ(Lines(records), std::vector<std::string>(texts.end() - 10, texts.end()));
}

// A user who reads the boxes slowly: the two boxes together stay open
// longer than the watchdog waits for a byte, and the read-out goes on.
TEST_F(LogReadOutTest, TheWatchdogStartsWithTheLogCommand) {
  const std::string bytes = Framed(Texts(10));  // 240 bytes
  readout::Request r = UserLog(bytes);
  r.systemInfoIncomplete = true;
  settings.limitBytes = static_cast<int64_t>(bytes.size());
  settings.showByteCount = true;
  reader.SetSettings(settings);
  dialogs.holdMs = 2000;
  EXPECT_EQ(reader.Run(r, records), Outcome::Complete);
  EXPECT_EQ(dialogs.texts(),
            (QStringList{QString::fromUtf8(readout::kMsgIncomplete), QStringLiteral("Logbytes: 240")}));
  EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Warning);
  EXPECT_EQ(dialogs.shown[1].kind, MsgKind::Information);
  EXPECT_FALSE(reader.ConnectionLost());
  EXPECT_EQ(Lines(records), Texts(10));
}

TEST_F(LogReadOutTest, ASilentLineEndsTheReadingAndKeepsWhatCame) {
  const std::vector<std::string> texts = Texts(4);
  readout::Request r = UserLog(Framed(texts));
  sim.SetHandler("at+logtype", [texts](const std::string&) {
    return std::vector<ControllerSim::Chunk>{{Framed({texts[0], texts[1]}) + "\x02part", 0}};
  });
  EXPECT_EQ(reader.Run(r, records), Outcome::ConnectionLost);
  EXPECT_TRUE(reader.ConnectionLost());
  EXPECT_GE(reader.IdleTicks(), readout::kIdleTickLimit);
  EXPECT_EQ(Lines(records), (std::vector<std::string>{texts[0], texts[1]}));
  EXPECT_TRUE(dialogs.shown.empty());
}

// The controller has sent three records and part of a fourth when the
// cable is pulled (once the display shows two of them): the bytes that came
// are read, the line's failure ends the reading (not the watchdog).
TEST_F(LogReadOutTest, APulledCableEndsTheReadingAndKeepsWhatCame) {
  const std::vector<std::string> texts = Texts(200);
  readout::Request r = UserLog(Framed(texts));
  sim.SetHandler("at+logtype", [texts](const std::string&) {
    return std::vector<ControllerSim::Chunk>{{Framed({texts[0], texts[1], texts[2]}) + "\x02R3", 0}};
  });
  watcher.onProgress = [this](const readout::Progress& p) {
    if (p.records >= 2) sim.Hangup();
  };
  EXPECT_EQ(reader.Run(r, records), Outcome::ConnectionLost);
  EXPECT_EQ(Lines(records), std::vector<std::string>(texts.begin(), texts.begin() + 3));
  EXPECT_LT(reader.IdleTicks(), readout::kIdleTickLimit);
}

TEST_F(LogReadOutTest, ARangeAsksForTheRestAndStopsWithTwoEscapes) {
  std::string bytes = Framed(Texts(50));
  bytes.resize(1000);
  readout::Request r = UserLog(bytes);
  r.range = true;
  r.from = 100;
  r.to = 300;
  EXPECT_EQ(reader.Run(r, records), Outcome::Complete);
  EXPECT_EQ(sim.Commands().back(), "at+logtype 900");
  EXPECT_EQ(reader.ReceivedByteCount(), 200);
  EXPECT_EQ(reader.ProgressMaximum(), 200);
  // The escapes are on their way when the reading ends.
  EXPECT_TRUE(sim.WaitForReceived("at+logtype 900\r\n\x1b\x1b", 5000)) << testing::PrintToString(sim.Received());
  // The records that lie whole within bytes 100 to 300.
  std::vector<std::string> expected;
  const std::string part = bytes.substr(100, 200);
  for (size_t at = part.find('\x02'); at != std::string::npos; at = part.find('\x02', at + 1)) {
    const size_t end = part.find("\x03\r\n", at);
    if (end != std::string::npos) expected.push_back(part.substr(at + 1, end - at - 1));
  }
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Lines(records), expected);
}

TEST_F(LogReadOutTest, ARangeOutsideTheLogIsRefusedBeforeAnythingIsSent) {
  const struct {
    int32_t from, to;
    int64_t logSize;
  } cases[] = {
      {50, 50, 1000}, {60, 50, 1000}, {-1, 50, 1000}, {2000, 3000, 1000}, {100, 1001, 1000}, {0, 10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.to) + " of " + std::to_string(c.logSize));
    readout::Request r = UserLog(std::string(1000, 'x'));
    r.logSize = c.logSize;
    r.range = true;
    r.from = c.from;
    r.to = c.to;
    EXPECT_FALSE(readout::RangeFits(r));
    EXPECT_EQ(reader.Run(r, records), Outcome::InvalidRange);
  }
  EXPECT_TRUE(sim.Received().empty());
  readout::Request whole = UserLog(std::string(1000, 'x'));
  whole.range = true;
  whole.from = 0;
  whole.to = 1000;
  EXPECT_TRUE(readout::RangeFits(whole));
}

// "Abbrechen" while the log comes in, pressed twice: one ESC, and the line
// is quiet afterwards, so the next command gets its own reply. The
// controller sends ten records at the line's rate, and the rest a minute
// later unless the ESC stops it.
TEST_F(LogReadOutTest, AnAbortStopsTheControllerAndLeavesAQuietLine) {
  const std::vector<std::string> texts = Texts(2000);
  readout::Request r = UserLog(Framed(texts));
  sim.SetHandler("at+logtype", [texts](const std::string&) {
    const std::vector<std::string> first(texts.begin(), texts.begin() + 10);
    const std::vector<std::string> rest(texts.begin() + 10, texts.end());
    return std::vector<ControllerSim::Chunk>{{Framed(first), 0}, {Framed(rest), 60000}};
  });
  sim.SetLineRate(115200);
  watcher.onProgress = [this](const readout::Progress& p) {
    if (p.records < 3) return;
    reader.Abort();
    reader.Abort();
  };
  EXPECT_EQ(reader.Run(r, records), Outcome::Aborted);
  EXPECT_TRUE(reader.UserAbortRequested());
  EXPECT_GE(records.size(), 3u);
  EXPECT_LE(records.size(), 10u);
  EXPECT_TRUE(sim.WaitUntilSent(0)) << "the controller is still sending";
  EXPECT_EQ(port.InputCount(), 0);

  port.WriteStr("at\r\n");
  std::string reply;
  port.ReadStr(reply, 100);
  EXPECT_EQ(reply, "OK\r\n\n");
  EXPECT_EQ(sim.Commands(), (std::vector<std::string>{"at+logsize 1", "at+logtype 48000", "at"}));
  EXPECT_EQ(Escapes(), 1);
}

TEST_F(LogReadOutTest, AnAbortBeforeTheLogCommandSendsNothingMore) {
  readout::Request r = UserLog(Framed(Texts(4)));
  settings.showByteCount = true;
  reader.SetSettings(settings);
  dialogs.onShown = [this](const ScriptedDialogs::Shown&) { reader.Abort(); };
  EXPECT_EQ(reader.Run(r, records), Outcome::Cancelled);
  EXPECT_EQ(sim.Commands(), std::vector<std::string>{"at+logsize 1"});
  EXPECT_EQ(Escapes(), 0);
  EXPECT_TRUE(records.empty());
}

// The display is told at most every 50 ms, however fast the bytes come.
TEST_F(LogReadOutTest, TheDisplayIsToldNowAndThenNotForEveryByte) {
  const std::string bytes = Framed(Texts(1000));  // 24000 bytes
  readout::Request r = UserLog(bytes);
  int reports = 0;
  watcher.onProgress = [&reports](const readout::Progress&) { ++reports; };
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(reader.Run(r, records), Outcome::Complete);
  const qint64 elapsed = clock.elapsed();
  EXPECT_EQ(records.size(), 1000u);
  // One report when the reading starts, one at its end, and one per 50 ms
  // between.
  EXPECT_LE(reports, 2 + elapsed / readout::kDisplayIntervalMs + 1);
  EXPECT_GE(reports, 2);
  EXPECT_EQ(watcher.last.received, static_cast<int32_t>(bytes.size()));
}

// The whole read-out over a pseudo-terminal: the kernel carries the command
// and the log in its own time. Each read waits up to a minute for its byte,
// so a slow machine only makes the reading take longer.
TEST(LogReadOutOverAPseudoTerminal, TheWholeLogArrives) {
  testutil::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  ControllerSim sim{pty};
  const std::vector<std::string> texts = Texts(300, 40);
  const std::string bytes = Framed(texts);
  sim.SetUserLog(bytes);
  TSerPort port;
  testutil::OpenCommandPort(port, pty);
  port.Timeouts().SetReadInterval(50);
  port.Timeouts().SetReadTotalMultiplier(0);
  port.Timeouts().SetReadTotalConstant(60000);
  ScriptedDialogs dialogs;
  readout::LogReadOut reader{port, dialogs};
  readout::Settings settings;
  settings.commandDelay = 0;
  settings.sizeDelay = 0;
  reader.SetSettings(settings);
  readout::Request request;
  request.logSizeText = Digits10(bytes.size());
  request.logSize = static_cast<int64_t>(bytes.size());
  Records records;
  EXPECT_EQ(reader.Run(request, records), Outcome::Complete);
  EXPECT_EQ(Lines(records), texts);
  EXPECT_EQ(reader.ReceivedByteCount(), static_cast<int32_t>(bytes.size()));
  EXPECT_EQ(reader.EmptyReadCount(), 0);
  EXPECT_EQ(sim.Commands(), (std::vector<std::string>{"at+logsize 1", "at+logtype " + std::to_string(bytes.size())}));
  EXPECT_TRUE(dialogs.shown.empty());
}

}  // namespace
