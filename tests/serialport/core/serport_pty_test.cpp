// The serial port object over pseudo-terminal pairs: the test plays the
// controller at the other end of the cable.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/core/ttyline.h"
#include "serialport/core/serport.h"
#include "tests/common/ptypair.h"

using testutil::PtyPair;

namespace {

using Clock = std::chrono::steady_clock;
// Time limits hold strictly from below: a busy machine only makes a wait
// longer. Where a wait must end by an event (the count, a byte, a hang-up)
// rather than by its time, its time is this long, which no loaded machine
// reaches: a wait that ended before it ended by the event.
constexpr int32_t kLongMs = 60000;

int64_t MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// The line settings of the controller's command channel.
void CommandPortSettings(TSerPort& port) {
  port.SetBaudRate(br115200);
  port.SetDataBits(dbEight);
  port.Parity().SetBits(prNone);
  port.SetStopBits(sbOneStopBit);
  port.FlowControl().SetFlowControl(fcNone);
  port.FlowControl().SetControlDTR(dtrDisable);
  port.Timeouts().SetReadTotalMultiplier(1);  // N bytes or N ms
}

// The read-out port: one byte or 200 ms.
void ReadOutPortSettings(TSerPort& port) {
  CommandPortSettings(port);
  port.Timeouts().SetReadInterval(1);
  port.Timeouts().SetReadTotalMultiplier(0);
  port.Timeouts().SetReadTotalConstant(200);
}

bool WaitInput(TSerPort& port, int32_t count) {
  const auto end = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < end) {
    if (port.InputCount() >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

class SerPortPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    port.SetPort(pty.portName());
  }
  PtyPair pty;
  TSerPort port;
};

TEST_F(SerPortPty, OpensExclusively) {
  CommandPortSettings(port);
  port.Open();
  EXPECT_TRUE(port.Connected());

  TSerPort second;
  second.SetPort(pty.portName());
  try {
    second.Open();
    ADD_FAILURE() << "second open succeeded";
  } catch (const ESerPort& e) {
    EXPECT_EQ(e.Code(), serport_error::kOpenFailed);
    EXPECT_EQ(e.WinErrorCode(), EBUSY);
    EXPECT_EQ(std::string(e.what()), "Unable to open com port (win error code: " + std::to_string(EBUSY) + ")");
  }
  EXPECT_FALSE(second.Connected());

  port.Close();
  second.Open();  // free again
  EXPECT_TRUE(second.Connected());
}

TEST_F(SerPortPty, LineSettingsReachTheDevice) {
  CommandPortSettings(port);
  port.Open();
  serialdev::tty::Line line;
  ASSERT_EQ(serialdev::tty::Read(pty.masterFd(), line), 0);
  EXPECT_EQ(line.baud, 115200u);
  EXPECT_EQ(line.dataBits, 8);
  EXPECT_EQ(line.parity, serialdev::tty::ParityMode::None);
  EXPECT_FALSE(line.twoStopBits);
  EXPECT_FALSE(line.ctsFlow || line.xonIn || line.xonOut);
  EXPECT_TRUE(line.raw);

  // Changes on the open port take effect at once.
  struct Case {
    TBaudRate rate;
    int32_t custom;
    TStopBits stop;
    TFlowControl flow;
    uint32_t baud;
    bool two, cts, xon;
  };
  const Case cases[] = {
      {br9600, 0, sbTwoStopBits, fcHardware, 9600, true, true, false},
      {brCustom, 250000, sbOneStopBit, fcSoftware, 250000, false, false, true},
      {br256000, 0, sbOneStopBit, fcNone, 256000, false, false, false},
  };
  for (const Case& c : cases) {
    if (c.custom) port.SetCustomBaudRate(c.custom);
    port.SetBaudRate(c.rate);
    port.SetStopBits(c.stop);
    port.FlowControl().SetFlowControl(c.flow);
    ASSERT_EQ(serialdev::tty::Read(pty.masterFd(), line), 0);
    EXPECT_EQ(line.baud, c.baud);
    EXPECT_EQ(line.twoStopBits, c.two) << c.baud;
    EXPECT_EQ(line.ctsFlow, c.cts) << c.baud;
    EXPECT_EQ(line.xonIn && line.xonOut, c.xon) << c.baud;
  }
  port.SetCustomBaudRate(0);
  try {
    port.SetBaudRate(brCustom);
    ADD_FAILURE() << "rate 0 accepted";
  } catch (const ESerPort& e) {
    EXPECT_EQ(e.Code(), serport_error::kSetStateFailed);
    EXPECT_EQ(e.WinErrorCode(), EINVAL);
  }
  EXPECT_TRUE(port.Signals().Empty()) << "a pseudo-terminal has no modem lines";
}

TEST_F(SerPortPty, WriteAndPurge) {
  CommandPortSettings(port);
  port.Open();
  EXPECT_EQ(port.WriteStr("at+company\r\n"), 12);
  EXPECT_EQ(port.Write("\x1b", 1), 1);
  EXPECT_EQ(pty.receive(13, 10000), "at+company\r\n\x1b");

  ASSERT_TRUE(pty.send("late reply\r\n\n"));
  ASSERT_TRUE(WaitInput(port, 13));
  port.ClearBuffer(true, true);
  EXPECT_EQ(port.InputCount(), 0);
  std::string s;
  const auto start = Clock::now();
  EXPECT_EQ(port.ReadStr(s, 5), 0) << "nothing left after the purge";
  EXPECT_GE(MsSince(start), 5);
}

// A read of 100 bytes waits 100 ms for them (a busy machine only makes it
// longer) and returns what came; a complete count ends it at once: with a
// limit of a minute added, it still ends long before.
TEST_F(SerPortPty, CommandPortReadEndsAtTheCountOrAfterItsTime) {
  CommandPortSettings(port);
  port.Open();
  struct Case {
    const char* what;
    std::string reply;
    int32_t expected;
    bool byCount;  // ends at the count, else after its time
  };
  const Case cases[] = {
      {"100 bytes", std::string(100, 'd'), 100, true},
      {"system information", std::string(60, '1') + "\r\n\n", 63, false},
      {"nothing", "", 0, false},
      {"more than asked", std::string(150, 'e'), 100, true},
  };
  for (const Case& c : cases) {
    port.Timeouts().SetReadTotalConstant(c.byCount ? kLongMs : 0);
    port.ClearBuffer(true, true);
    ASSERT_TRUE(pty.send(c.reply));
    if (!c.reply.empty()) {
      ASSERT_TRUE(WaitInput(port, std::min<int32_t>(c.expected, 100)));
    }
    std::string s;
    const auto start = Clock::now();
    EXPECT_EQ(port.ReadStr(s, 100), c.expected) << c.what;
    const int64_t ms = MsSince(start);
    EXPECT_EQ(s, c.reply.substr(0, static_cast<size_t>(c.expected))) << c.what;
    if (c.byCount) {
      EXPECT_LT(ms, kLongMs) << c.what;
    } else {
      EXPECT_GE(ms, 100) << c.what;
    }
  }

  // A reply that comes in pieces while the read waits; the read ends as
  // soon as the count is complete.
  port.Timeouts().SetReadTotalConstant(kLongMs);
  port.ClearBuffer(true, true);
  // The clock starts before the sender, so its pauses lie inside the
  // measurement however late the sender runs.
  const auto start = Clock::now();
  std::thread controller([&] {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(20));
    pty.send("R.Kal");
    std::this_thread::sleep_until(start + std::chrono::milliseconds(40));
    pty.send("toren\r\n\n");
  });
  std::string s;
  EXPECT_EQ(port.ReadStr(s, 13), 13);
  const int64_t ms = MsSince(start);
  controller.join();
  EXPECT_EQ(s, "R.Kaltoren\r\n\n");
  EXPECT_GE(ms, 40);
  EXPECT_LT(ms, kLongMs);
}

// The read-out port waits 200 ms for a byte (a busy machine only makes it
// longer); a byte that waits or comes ends the read at once: with a limit
// of a minute instead, it still ends long before.
TEST_F(SerPortPty, ReadOutPortReadsOneByteOrWaits200Ms) {
  ReadOutPortSettings(port);
  port.Open();
  char byte = 'x';
  auto start = Clock::now();
  EXPECT_EQ(port.Read(&byte, 1), 0);
  int64_t ms = MsSince(start);
  EXPECT_GE(ms, 200);

  port.Timeouts().SetReadTotalConstant(kLongMs);
  ASSERT_TRUE(
      pty.send("\x02"
               "001\x03"));
  ASSERT_TRUE(WaitInput(port, 5));
  std::string got;
  for (int i = 0; i < 5; ++i) {
    start = Clock::now();
    ASSERT_EQ(port.Read(&byte, 1), 1);
    EXPECT_LT(MsSince(start), kLongMs);
    got += byte;
  }
  EXPECT_EQ(got,
            "\x02"
            "001\x03");

  // A byte that comes during the wait ends the read at once. The clock
  // starts before the sender, so its 40 ms sleep lies inside the measurement.
  start = Clock::now();
  std::thread controller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    pty.send("z");
  });
  EXPECT_EQ(port.Read(&byte, 1), 1);
  ms = MsSince(start);
  controller.join();
  EXPECT_EQ(byte, 'z');
  EXPECT_GE(ms, 40);
  EXPECT_LT(ms, kLongMs);
}

// Settings that the driver cannot do are refused (code 7); a pseudo-
// terminal, which has no line to frame, keeps 8 data bits and no parity
// whatever it is told, and that is taken as done.
TEST_F(SerPortPty, SettingsTheDriverCannotDoAreRefused) {
  struct Case {
    const char* what;
    std::function<void(TSerPort&)> change;
    bool refused;
  };
  const Case cases[] = {
      {"DSR flow", [](TSerPort& p) { p.FlowControl().SetOutDSRFlow(true); }, true},
      {"DSR sensitivity", [](TSerPort& p) { p.FlowControl().SetDSRSensitivity(true); }, true},
      {"DTR handshake", [](TSerPort& p) { p.FlowControl().SetControlDTR(dtrHandshake); }, true},
      {"RTS toggle", [](TSerPort& p) { p.FlowControl().SetControlRTS(rtsToggle); }, true},
      {"sending on after XOFF", [](TSerPort& p) { p.FlowControl().SetTxContinueOnXoff(true); }, true},
      {"1.5 stop bits at 8 data bits", [](TSerPort& p) { p.SetStopBits(sbOne5StopBits); }, true},
      {"2 stop bits at 5 data bits",
       [](TSerPort& p) {
         p.SetDataBits(dbFive);
         p.SetStopBits(sbTwoStopBits);
       },
       true},
      {"replacing bad parity by x",
       [](TSerPort& p) {
         p.Parity().SetCheck(true);
         p.Parity().SetReplaceChar('x');
         p.Parity().SetReplace(true);
       },
       true},
      {"replacing bad parity by 0",
       [](TSerPort& p) {
         p.Parity().SetCheck(true);
         p.Parity().SetReplace(true);
       },
       false},
      {"1.5 stop bits at 5 data bits",
       [](TSerPort& p) {
         p.SetDataBits(dbFive);
         p.SetStopBits(sbOne5StopBits);
       },
       false},
      {"7 data bits, even parity",
       [](TSerPort& p) {
         p.SetDataBits(dbSeven);
         p.Parity().SetBits(prEven);
       },
       false},
      {"2 stop bits", [](TSerPort& p) { p.SetStopBits(sbTwoStopBits); }, false},
      {"hardware flow", [](TSerPort& p) { p.FlowControl().SetFlowControl(fcHardware); }, false},
      {"software flow", [](TSerPort& p) { p.FlowControl().SetFlowControl(fcSoftware); }, false},
      {"DTR and RTS on",
       [](TSerPort& p) {
         p.FlowControl().SetControlDTR(dtrEnable);
         p.FlowControl().SetControlRTS(rtsEnable);
       },
       false},
      {"a rate of its own",
       [](TSerPort& p) {
         p.SetCustomBaudRate(31250);
         p.SetBaudRate(brCustom);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TSerPort p;
    p.SetPort(pty.portName());
    p.SetEvents({});
    p.Open();
    if (c.refused) {
      try {
        c.change(p);
        ADD_FAILURE() << "accepted";
      } catch (const ESerPort& e) {
        EXPECT_EQ(e.Code(), serport_error::kSetStateFailed);
        EXPECT_EQ(e.WinErrorCode(), EINVAL);
      }
    } else {
      EXPECT_NO_THROW(c.change(p));
    }
  }
}

// The other end going away (cable pulled, adapter unplugged) ends a waiting
// read at once: with the bytes that came before, and the next read fails.
TEST_F(SerPortPty, OtherSideClosingMidRead) {
  CommandPortSettings(port);
  port.Timeouts().SetReadTotalConstant(kLongMs);
  port.Open();
  ASSERT_TRUE(pty.send("par"));
  ASSERT_TRUE(WaitInput(port, 3));
  const auto start = Clock::now();
  std::thread unplug([&] {
    std::this_thread::sleep_until(start + std::chrono::milliseconds(50));
    pty.closeMaster();
  });
  std::string s = "x";
  EXPECT_EQ(port.ReadStr(s, 100), 3);
  const int64_t ms = MsSince(start);
  unplug.join();
  EXPECT_EQ(s, "par") << "what came before the hang-up";
  EXPECT_GE(ms, 50);
  EXPECT_LT(ms, kLongMs) << "no waiting for the time-out";
  s = "x";
  try {
    port.ReadStr(s, 100);
    ADD_FAILURE() << "the read after the hang-up ended without an error";
  } catch (const ESerPort& e) {
    EXPECT_EQ(e.Code(), serport_error::kReadFailed);
    EXPECT_EQ(e.WinErrorCode(), EIO);
    EXPECT_EQ(std::string(e.what()), "ReadFile function failed (win error code: " + std::to_string(EIO) + ")");
  }
  EXPECT_EQ(s, "");

  EXPECT_THROW(port.InputCount(), ESerPort);
  EXPECT_THROW(port.WriteStr("at\r\n"), ESerPort);
  bool afterClose = false;
  port.OnAfterClose = [&](TCustomSerPort&) { afterClose = true; };
  port.Close();
  EXPECT_FALSE(port.Connected());
  EXPECT_TRUE(afterClose);
}

}  // namespace
