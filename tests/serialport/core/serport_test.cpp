// The serial port object over the scripted stand-in device.
#include "serialport/core/serport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "tests/common/testutil.h"
#include "tests/support/serialdevice_scripted.h"

using namespace serialdev;

namespace {

// Device-level read interval that the port's ReadInterval of -1 becomes at opening; the default
// time-outs therefore reach the device as {kMax, 0, 0, 100, 1000}.
constexpr uint32_t kMax = Timeouts::kNoInterval;

// Fixture with two scripted devices, ttyS0 and ttyS1, and a closed port named ttyS0; line is
// ttyS0's script, which reports what the port pushed to it. Members are destroyed in reverse order
// of declaration, so port goes first and closes its device while the scripted registry still
// exists.
class SerPortTest : public ::testing::Test {
 protected:
  // The initializer can call ports.add because ports is declared, and so constructed, before line;
  // if the members were reordered, line would be bound through a registry that does not exist yet.
  SerPortTest() : line(ports.add("ttyS0")) {
    ports.add("ttyS1");
    // On a closed port this only stores the name, so each test opens the device when it needs to.
    port.SetPort("ttyS0");
  }
  // The setting calls the device got since the record was cleared (the
  // event thread's waits come at their own time and are left out).
  std::vector<DeviceCall> Calls() const {
    // Copies ttyS0's record only; calls made on ttyS1 are read through ports.port("ttyS1")
    // instead.
    std::vector<DeviceCall> calls = line.calls();
    // The event thread issues its waits whenever it runs, so they are dropped; otherwise every
    // expected sequence would depend on thread timing.
    std::erase(calls, DeviceCall::WaitEvent);
    return calls;
  }

  ScriptedSerialPorts ports;
  ScriptedPort& line;
  TSerPort port;
};

// Expects `action` to raise ESerPort with this code and error number.
void ExpectSerPortError(const std::function<void()>& action, int32_t code, int32_t error, const std::string& what) {
  try {
    action();
    ADD_FAILURE() << what << ": no exception";
  } catch (const ESerPort& e) {
    EXPECT_EQ(e.Code(), code) << what;
    EXPECT_EQ(e.WinErrorCode(), error) << what;
  }
}

// Each code has a fixed text. When an error number is given, it is appended as "(win error code:
// N)"; without one, the text stands alone.
TEST(SerPortError, MessagesCarryTheTextAndTheErrorNumber) {
  struct Case {
    int32_t code;
    int32_t error;  // -1: none
    const char* message;
  };
  const Case cases[] = {
      {1, 2, "Unable to open com port (win error code: 2)"},
      {1, 16, "Unable to open com port (win error code: 16)"},
      {2, 5, "WriteFile function failed (win error code: 5)"},
      {3, 5, "ReadFile function failed (win error code: 5)"},
      {4, -1, "Invalid Async parameter"},
      {5, 9, "PurgeComm function failed (win error code: 9)"},
      {6, -1, "Unable to get async status"},
      {7, 22, "SetCommState function failed (win error code: 22)"},
      {8, 22, "SetCommTimeouts failed (win error code: 22)"},
      {9, 22, "SetupComm function failed (win error code: 22)"},
      {10, 5, "ClearCommError function failed (win error code: 5)"},
      {11, 5, "GetCommModemStatus function failed (win error code: 5)"},
      {12, -1, "EscapeCommFunction function failed"},
      {13, -1, "TransmitCommChar function failed"},
      {14, -1, "Cannot set property while connected"},
      {15, -1, "EnumPorts function failed"},
      {16, -1, "Failed to store settings"},
      {17, -1, "Failed to load settings"},
      {18, -1, "Link (un)registration failed"},
      {19, -1, "Cannot change led state if SerPort is selected"},
      {20, -1, "Cannot wait for event if event thread is created"},
      {21, -1, "WaitForEvent method failed"},
      {22, -1, "A component is linked to OnRxBuf event"},
      {23, 2, "Registry error (win error code: 2)"},
  };
  for (const Case& c : cases) {
    // The one-argument constructor is used when the error is -1, and the last check shows that
    // this form reports -1 as its error number.
    const ESerPort e = c.error < 0 ? ESerPort(c.code) : ESerPort(c.code, c.error);
    EXPECT_STREQ(e.what(), c.message);
    EXPECT_EQ(e.Code(), c.code);
    EXPECT_EQ(e.WinErrorCode(), c.error);
  }
}

// A port that was never given a device: it is not connected, and every property reads its default.
TEST(SerPortDefaults, NewPortAndOptionObjects) {
  TSerPort port;
  EXPECT_FALSE(port.Connected());
  EXPECT_EQ(port.BaudRate(), br9600);
  EXPECT_EQ(port.CustomBaudRate(), 9600);
  EXPECT_EQ(port.Port(), "COM1");
  EXPECT_EQ(port.StopBits(), sbOneStopBit);
  EXPECT_EQ(port.DataBits(), dbEight);
  EXPECT_FALSE(port.DiscardNull());
  EXPECT_EQ(port.EventChar(), '\0');
  EXPECT_EQ(port.Events(), TSerEvents::All());
  EXPECT_EQ(port.SyncMethod(), smThreadSync);
  EXPECT_EQ(port.EventThreadPriority(), tpNormal);
  EXPECT_EQ(port.StoredProps(), TStoredProps{sgBasic});
  EXPECT_FALSE(port.ThreadCreated());
  EXPECT_EQ(port.Parity().Bits(), prNone);
  EXPECT_FALSE(port.Parity().Check());
  EXPECT_FALSE(port.Parity().Replace());
  EXPECT_EQ(port.Parity().ReplaceChar(), '\0');
  EXPECT_EQ(port.Buffer().InputSize(), 1024);
  EXPECT_EQ(port.Buffer().OutputSize(), 1024);
  // -1 is the port's own value; at opening it reaches the device as kMax.
  EXPECT_EQ(port.Timeouts().ReadInterval(), -1);
  EXPECT_EQ(port.Timeouts().ReadTotalMultiplier(), 0);
  EXPECT_EQ(port.Timeouts().ReadTotalConstant(), 0);
  EXPECT_EQ(port.Timeouts().WriteTotalMultiplier(), 100);
  EXPECT_EQ(port.Timeouts().WriteTotalConstant(), 1000);
  const TSerFlowControl& f = port.FlowControl();
  EXPECT_FALSE(f.OutCTSFlow() || f.OutDSRFlow() || f.XonXoffOut() || f.XonXoffIn() || f.DSRSensitivity() ||
               f.TxContinueOnXoff());
  EXPECT_EQ(f.ControlDTR(), dtrDisable);
  EXPECT_EQ(f.ControlRTS(), rtsDisable);
  // These are the usual XON (0x11) and XOFF (0x13) control characters, which the device receives
  // as 17 and 19.
  EXPECT_EQ(f.XonChar(), '\x11');
  EXPECT_EQ(f.XoffChar(), '\x13');
  EXPECT_EQ(f.FlowControl(), fcNone);
  // An option object owned by a port points back to that port, while a free-standing one, such as
  // this temporary TSerTimeouts, has none.
  EXPECT_EQ(port.Parity().SerPort(), &port);
  EXPECT_EQ(TSerTimeouts().SerPort(), nullptr);

  const int32_t rates[] = {0,     110,   300,   600,   1200,  2400,   4800,   9600,
                           14400, 19200, 38400, 56000, 57600, 115200, 128000, 256000};
  // The loop indexes rates by enum value, so it relies on brCustom being 0 and the rates running
  // without gaps up to br256000. For example br9600 is index 7 and maps to 9600, and brCustom maps
  // to 0.
  for (int i = brCustom; i <= br256000; ++i) EXPECT_EQ(BaudRateValue(static_cast<TBaudRate>(i)), rates[i]);
}

TEST_F(SerPortTest, NewPortOpensWithItsDefaults) {
  port.Open();
  ASSERT_TRUE(port.Connected());
  EXPECT_TRUE(line.isOpen());
  const std::vector<DeviceCall> setup = {DeviceCall::Open, DeviceCall::SetQueueSizes, DeviceCall::SetLineState,
                                         DeviceCall::SetTimeouts};
  std::vector<DeviceCall> calls = Calls();
  // Only the first four calls are compared, because opening goes on to query the device afterwards
  // (a failing modem-line query at opening is tried further down).
  calls.resize(std::min(calls.size(), setup.size()));
  EXPECT_EQ(calls, setup) << "queue sizes, then line state, then time-outs";

  const LineState s = line.lineState();
  EXPECT_EQ(s.baudRate, 9600);
  EXPECT_EQ(s.byteSize, 8);
  EXPECT_EQ(s.parity, serialdev::Parity::None);
  EXPECT_EQ(s.stopBits, serialdev::StopBits::One);
  // binary is set even though no port property asks for it.
  EXPECT_TRUE(s.binary);
  EXPECT_FALSE(s.parityCheck || s.outCtsFlow || s.outDsrFlow || s.outX || s.inX || s.errorCharEnabled ||
               s.discardNull || s.abortOnError || s.dsrSensitivity || s.txContinueOnXoff);
  EXPECT_EQ(s.dtrControl, DtrControl::Disable);
  EXPECT_EQ(s.rtsControl, RtsControl::Disable);
  // The Xon and Xoff limits are a quarter of the 1024-byte input queue: 1024 / 4 = 256. With a
  // 4096-byte queue they become 1024.
  EXPECT_EQ(s.xonLimit, 256);
  EXPECT_EQ(s.xoffLimit, 256);
  EXPECT_EQ(s.xonChar, 17);
  EXPECT_EQ(s.xoffChar, 19);
  // The fields are read interval, read multiplier, read constant, write multiplier and write
  // constant; the port's -1 interval arrives as kMax.
  EXPECT_EQ(line.timeouts(), (Timeouts{kMax, 0, 0, 100, 1000}));
  EXPECT_EQ(line.inputSize(), 1024);
  EXPECT_EQ(line.outputSize(), 1024);

  // A second Open on a connected port leaves the device alone, so the open count stays at 1.
  port.Open();  // open again: nothing happens
  EXPECT_EQ(line.openCount(), 1);
}

// Each setting is checked two ways. On an open port it must reach the device at once. On a closed
// port it must make no device call until Open applies it.
TEST_F(SerPortTest, SettingsReachTheLineState) {
  struct Case {
    const char* what;
    std::function<void(TSerPort&)> set;
    std::function<bool(const LineState&)> check;
  };
  const Case cases[] = {
      {"115200", [](TSerPort& p) { p.SetBaudRate(br115200); }, [](const LineState& s) { return s.baudRate == 115200; }},
      {"custom rate unchanged",
       [](TSerPort& p) {
         // The custom rate is set first and then selected with brCustom; the line state carries
         // 250001 as given, not a nearby standard rate.
         p.SetCustomBaudRate(250001);
         p.SetBaudRate(brCustom);
       },
       [](const LineState& s) { return s.baudRate == 250001; }},
      {"7 data bits", [](TSerPort& p) { p.SetDataBits(dbSeven); }, [](const LineState& s) { return s.byteSize == 7; }},
      {"5 data bits", [](TSerPort& p) { p.SetDataBits(dbFive); }, [](const LineState& s) { return s.byteSize == 5; }},
      {"1.5 stop bits", [](TSerPort& p) { p.SetStopBits(sbOne5StopBits); },
       [](const LineState& s) { return s.stopBits == serialdev::StopBits::OneAndHalf; }},
      {"2 stop bits", [](TSerPort& p) { p.SetStopBits(sbTwoStopBits); },
       [](const LineState& s) { return s.stopBits == serialdev::StopBits::Two; }},
      {"mark parity", [](TSerPort& p) { p.Parity().SetBits(prMark); },
       [](const LineState& s) { return s.parity == serialdev::Parity::Mark && !s.parityCheck; }},
      {"space parity", [](TSerPort& p) { p.Parity().SetBits(prSpace); },
       [](const LineState& s) { return s.parity == serialdev::Parity::Space; }},
      {"replace without check",
       [](TSerPort& p) {
         // Replace without Check leaves the error character disabled and zero. The replacement
         // takes effect only together with parity checking, as the next case shows.
         p.Parity().SetReplace(true);
         p.Parity().SetReplaceChar('?');
       },
       [](const LineState& s) { return !s.parityCheck && !s.errorCharEnabled && s.errorChar == 0; }},
      {"check and replace",
       [](TSerPort& p) {
         p.Parity().SetCheck(true);
         p.Parity().SetReplace(true);
         p.Parity().SetReplaceChar('?');
       },
       [](const LineState& s) { return s.parityCheck && s.errorCharEnabled && s.errorChar == '?'; }},
      {"dtr handshake", [](TSerPort& p) { p.FlowControl().SetControlDTR(dtrHandshake); },
       [](const LineState& s) { return s.dtrControl == DtrControl::Handshake; }},
      {"rts toggle", [](TSerPort& p) { p.FlowControl().SetControlRTS(rtsToggle); },
       [](const LineState& s) { return s.rtsControl == RtsControl::Toggle; }},
      {"hardware preset", [](TSerPort& p) { p.FlowControl().SetFlowControl(fcHardware); },
       [](const LineState& s) { return s.outCtsFlow && s.rtsControl == RtsControl::Handshake && !s.outX && !s.inX; }},
      {"software preset", [](TSerPort& p) { p.FlowControl().SetFlowControl(fcSoftware); },
       [](const LineState& s) { return s.outX && s.inX && !s.outCtsFlow; }},
      {"dsr details",
       [](TSerPort& p) {
         p.FlowControl().SetOutDSRFlow(true);
         p.FlowControl().SetDSRSensitivity(true);
         p.FlowControl().SetTxContinueOnXoff(true);
         p.FlowControl().SetXonChar('A');
         p.FlowControl().SetXoffChar('B');
       },
       [](const LineState& s) {
         return s.outDsrFlow && s.dsrSensitivity && s.txContinueOnXoff && s.xonChar == 'A' && s.xoffChar == 'B';
       }},
      {"discard null and event char",
       [](TSerPort& p) {
         p.SetDiscardNull(true);
         p.SetEventChar('\x03');
       },
       [](const LineState& s) { return s.discardNull && s.eventChar == '\x03'; }},
  };
  for (const Case& c : cases) {
    {
      // Each pass uses a fresh registry and a fresh port, so no setting carries into the next
      // case. p is declared after local, so it is destroyed, and its device closed, before the
      // registry it opened from.
      ScriptedSerialPorts local;
      ScriptedPort& l = local.add("ttyS9");
      TSerPort p;
      p.SetPort("ttyS9");
      p.Open();  // effective at once on an open port
      c.set(p);
      EXPECT_TRUE(c.check(l.lineState())) << c.what << " (open port)";
    }
    {
      ScriptedSerialPorts local;
      ScriptedPort& l = local.add("ttyS9");
      TSerPort p;
      p.SetPort("ttyS9");
      c.set(p);  // stored while closed, applied at opening
      // The raw record is used here because a port that was never opened runs no event thread.
      EXPECT_TRUE(l.calls().empty()) << c.what;
      p.Open();
      EXPECT_TRUE(c.check(l.lineState())) << c.what << " (set while closed)";
    }
  }
}

// On one open port, writing the value already held makes no device call, and writing a new value
// makes exactly one call, of the kind that setting belongs to.
TEST_F(SerPortTest, EqualValuesDoNothingNewValuesApplyOnce) {
  port.Open();
  struct Case {
    const char* what;
    std::function<void(TSerPort&)> same;
    std::function<void(TSerPort&)> change;
    DeviceCall call;
  };
  // In "Buffer.InputSize odd", 8193 is stored as 8192, the size already held, and the case still
  // expects one queue-size push.
  const Case cases[] = {
      {"BaudRate", [](TSerPort& p) { p.SetBaudRate(br9600); }, [](TSerPort& p) { p.SetBaudRate(br57600); },
       DeviceCall::SetLineState},
      {"CustomBaudRate", [](TSerPort& p) { p.SetCustomBaudRate(9600); }, [](TSerPort& p) { p.SetCustomBaudRate(1000); },
       DeviceCall::SetLineState},
      {"DataBits", [](TSerPort& p) { p.SetDataBits(dbEight); }, [](TSerPort& p) { p.SetDataBits(dbSix); },
       DeviceCall::SetLineState},
      {"Parity.Bits", [](TSerPort& p) { p.Parity().SetBits(prNone); }, [](TSerPort& p) { p.Parity().SetBits(prOdd); },
       DeviceCall::SetLineState},
      {"FlowControl.OutCTSFlow", [](TSerPort& p) { p.FlowControl().SetOutCTSFlow(false); },
       [](TSerPort& p) { p.FlowControl().SetOutCTSFlow(true); }, DeviceCall::SetLineState},
      {"Timeouts.ReadInterval", [](TSerPort& p) { p.Timeouts().SetReadInterval(-1); },
       [](TSerPort& p) { p.Timeouts().SetReadInterval(1); }, DeviceCall::SetTimeouts},
      {"Timeouts.ReadTotalMultiplier", [](TSerPort& p) { p.Timeouts().SetReadTotalMultiplier(0); },
       [](TSerPort& p) { p.Timeouts().SetReadTotalMultiplier(1); }, DeviceCall::SetTimeouts},
      {"Timeouts.WriteTotalConstant", [](TSerPort& p) { p.Timeouts().SetWriteTotalConstant(1000); },
       [](TSerPort& p) { p.Timeouts().SetWriteTotalConstant(50); }, DeviceCall::SetTimeouts},
      {"Buffer.InputSize", [](TSerPort& p) { p.Buffer().SetInputSize(1024); },
       [](TSerPort& p) { p.Buffer().SetInputSize(8192); }, DeviceCall::SetQueueSizes},
      {"Buffer.InputSize odd", [](TSerPort& p) { p.Buffer().SetInputSize(8192); },
       [](TSerPort& p) { p.Buffer().SetInputSize(8193); }, DeviceCall::SetQueueSizes},
      {"Buffer.OutputSize", [](TSerPort& p) { p.Buffer().SetOutputSize(1024); },
       [](TSerPort& p) { p.Buffer().SetOutputSize(64); }, DeviceCall::SetQueueSizes},
  };
  // Cases run in order on the same port, so each "same" value is whatever the defaults or the
  // previous case left behind; for example, 8192 in the odd-size case comes from the case before
  // it.
  for (const Case& c : cases) {
    // The record is cleared per case so each case sees only its own calls.
    line.clearRecord();
    c.same(port);
    EXPECT_TRUE(Calls().empty()) << c.what;
    c.change(port);
    const std::vector<DeviceCall> calls = Calls();
    EXPECT_EQ(calls, std::vector<DeviceCall>{c.call}) << c.what;
  }
  line.clearRecord();
  // Giving the current name again is no change and makes no call.
  port.SetPort("ttyS0");
  EXPECT_TRUE(Calls().empty());
  // A new name on an open port purges and then closes ttyS0, recorded in that order, and then
  // opens ttyS1.
  port.SetPort("ttyS1");
  const std::vector<DeviceCall> closing = {DeviceCall::Purge, DeviceCall::Close};
  EXPECT_EQ(Calls(), closing) << "a new name closes the old device";
  EXPECT_TRUE(ports.port("ttyS1").isOpen());

  // Events are stored only, effective at the next opening. The new event
  // thread's first call (its wait) is in the record before it is cleared.
  ASSERT_TRUE(ports.port("ttyS1").waitForCall(DeviceCall::WaitEvent));
  ports.port("ttyS1").clearRecord();
  // SetEvents makes no device call even on an open port; the mask is only stored.
  port.SetEvents({evRxChar});
  EXPECT_TRUE(ports.port("ttyS1").calls().empty());
  EXPECT_EQ(port.Events(), TSerEvents{evRxChar});
}

// Positive odd queue sizes are rounded down to even: 4097 becomes 4096 and 1 becomes 0. Negative
// values such as -3, and 0, are stored as given.
TEST_F(SerPortTest, QueueSizesKeepEvenNumbers) {
  struct Case {
    int32_t set;
    int32_t stored;
  };
  const Case cases[] = {{4097, 4096}, {1025, 1024}, {1, 0}, {-3, -3}, {0, 0}, {2048, 2048}};
  for (const Case& c : cases) {
    port.Buffer().SetInputSize(c.set);
    EXPECT_EQ(port.Buffer().InputSize(), c.stored) << c.set;
    port.Buffer().SetOutputSize(c.set);
    EXPECT_EQ(port.Buffer().OutputSize(), c.stored) << c.set;
  }
  port.Buffer().SetInputSize(4096);
  port.Open();
  // The 4096-byte input queue gives a limit of 4096 / 4 = 1024 at opening.
  EXPECT_EQ(line.lineState().xonLimit, 1024);
  line.clearRecord();
  // Changing only the queue size pushes queue sizes but not the line state, so the limits still
  // reflect 4096 rather than 1024 / 4 = 256.
  port.Buffer().SetInputSize(1024);  // the limits keep the size of the last line-state push
  EXPECT_EQ(line.lineState().xonLimit, 1024);
  EXPECT_EQ(line.inputSize(), 1024);
  // On an open port the device refuses -4, which is reported as the setup code with EINVAL.
  ExpectSerPortError([&] { port.Buffer().SetInputSize(-4); }, serport_error::kSetupFailed, EINVAL, "negative");
  // The refused size stays in the buffer object after the error.
  EXPECT_EQ(port.Buffer().InputSize(), -4) << "stored before it was refused";
}

// The preset is read from the fields. Hardware needs RTS handshake with CTS flow and no Xon/Xoff.
// Software needs RTS disabled, no CTS and Xon/Xoff in both directions. None needs RTS disabled and
// all three flags off. DSR flow is ignored, and any other combination reads as custom.
TEST(SerFlowControl, PresetReadsAndWritesTheFields) {
  TSerFlowControl f;
  struct Case {
    TRTSFlowControl rts;
    bool cts, xin, xout, dsr;
    TFlowControl preset;
  };
  const Case reads[] = {
      {rtsHandshake, true, false, false, false, fcHardware}, {rtsHandshake, true, false, false, true, fcHardware},
      {rtsDisable, false, true, true, true, fcSoftware},     {rtsDisable, false, false, false, false, fcNone},
      {rtsEnable, false, false, false, false, fcCustom},     {rtsDisable, false, true, false, false, fcCustom},
      {rtsHandshake, false, false, false, false, fcCustom},  {rtsDisable, true, false, false, false, fcCustom},
  };
  // All five fields are set on every pass, so a case inherits nothing from the one before.
  for (const Case& c : reads) {
    f.SetControlRTS(c.rts);
    f.SetOutCTSFlow(c.cts);
    f.SetXonXoffIn(c.xin);
    f.SetXonXoffOut(c.xout);
    f.SetOutDSRFlow(c.dsr);
    // The fields are streamed into the failure message so that a wrong preset names its case.
    EXPECT_EQ(f.FlowControl(), c.preset) << c.rts << c.cts << c.xin << c.xout << c.dsr;
  }
  // Writing: only RTS, CTS and the Xon/Xoff flags change.
  f.SetOutDSRFlow(true);
  // DSR flow, DTR control and the Xon character are set before the preset write, to show that the
  // write leaves them alone.
  f.SetControlDTR(dtrEnable);
  f.SetXonChar('x');
  f.SetFlowControl(fcHardware);
  EXPECT_EQ(f.ControlRTS(), rtsHandshake);
  EXPECT_TRUE(f.OutCTSFlow());
  EXPECT_FALSE(f.XonXoffIn() || f.XonXoffOut());
  EXPECT_TRUE(f.OutDSRFlow());
  EXPECT_EQ(f.ControlDTR(), dtrEnable);
  EXPECT_EQ(f.XonChar(), 'x');
  EXPECT_EQ(f.FlowControl(), fcHardware);
  // fcCustom writes no field, so the preset still reads as hardware.
  f.SetFlowControl(fcCustom);
  EXPECT_EQ(f.FlowControl(), fcHardware) << "fcCustom changes nothing";
  f.SetFlowControl(fcSoftware);
  EXPECT_EQ(f.ControlRTS(), rtsDisable);
  EXPECT_FALSE(f.OutCTSFlow());
  EXPECT_TRUE(f.XonXoffIn() && f.XonXoffOut());
  // Starting from software, fcNone clears the Xon/Xoff flags and leaves RTS disabled, which reads
  // back as none.
  f.SetFlowControl(fcNone);
  EXPECT_FALSE(f.XonXoffIn() || f.XonXoffOut() || f.OutCTSFlow());
  EXPECT_EQ(f.FlowControl(), fcNone);
}

// Writing a preset, or assigning a whole option object, pushes to the device once, with the kind
// of call that object belongs to.
TEST_F(SerPortTest, PresetWriteAndAssignmentsApplyOnce) {
  port.Open();
  line.clearRecord();
  // Even fcCustom, which changes no field, triggers a line-state push.
  port.FlowControl().SetFlowControl(fcCustom);
  EXPECT_EQ(Calls(), std::vector<DeviceCall>{DeviceCall::SetLineState}) << "every preset write reconfigures";

  // t starts with the default write values 100 and 1000, so after assignment the device receives
  // {1, 0, 200, 100, 1000}.
  TSerTimeouts t;
  t.SetReadInterval(1);
  t.SetReadTotalConstant(200);
  t.SetReadTotalMultiplier(0);
  line.clearRecord();
  port.SetTimeouts(t);
  EXPECT_EQ(Calls(), std::vector<DeviceCall>{DeviceCall::SetTimeouts});
  EXPECT_EQ(line.timeouts(), (Timeouts{1, 0, 200, 100, 1000}));
  // The assignment copies the values into the port's own object, whose getter then reads 200.
  EXPECT_EQ(port.Timeouts().ReadTotalConstant(), 200);

  TSerParity p;
  p.SetBits(prEven);
  p.SetCheck(true);
  line.clearRecord();
  port.SetParity(p);
  EXPECT_EQ(Calls(), std::vector<DeviceCall>{DeviceCall::SetLineState});
  EXPECT_EQ(line.lineState().parity, serialdev::Parity::Even);

  TSerBuffer b;
  // The free-standing buffer already rounds 3001 down to 3000, and that is the size the device
  // receives.
  b.SetInputSize(3001);
  line.clearRecord();
  port.SetBuffer(b);
  EXPECT_EQ(Calls(), std::vector<DeviceCall>{DeviceCall::SetQueueSizes});
  EXPECT_EQ(line.inputSize(), 3000);

  TSerFlowControl f;
  f.SetFlowControl(fcHardware);
  line.clearRecord();
  port.SetFlowControl(f);
  EXPECT_EQ(Calls(), std::vector<DeviceCall>{DeviceCall::SetLineState});
  EXPECT_TRUE(line.lineState().outCtsFlow);
}

// Changing the name of a connected port closes the old device and opens the new one, with all four
// notifications. The close notifications already report ttyS1, so the name is stored before the
// old device is closed.
TEST_F(SerPortTest, NewPortNameReopensWithAllNotifications) {
  std::vector<std::string> seen;
  port.OnBeforeOpen = [&](TCustomSerPort& p) { seen.push_back("before open " + p.Port()); };
  port.OnAfterOpen = [&](TCustomSerPort& p) { seen.push_back("after open " + p.Port()); };
  port.OnBeforeClose = [&](TCustomSerPort& p) { seen.push_back("before close " + p.Port()); };
  port.OnAfterClose = [&](TCustomSerPort& p) { seen.push_back("after close " + p.Port()); };
  // SetConnected(true) opens the port the same way Open does.
  port.SetConnected(true);
  port.SetPort("ttyS1");
  EXPECT_TRUE(port.Connected());
  EXPECT_FALSE(line.isOpen());
  EXPECT_TRUE(ports.port("ttyS1").isOpen());
  const std::vector<std::string> expected = {"before open ttyS0", "after open ttyS0",  "before close ttyS1",
                                             "after close ttyS1", "before open ttyS1", "after open ttyS1"};
  EXPECT_EQ(seen, expected);

  // Names compare exactly: another letter case is another device.
  ExpectSerPortError([&] { port.SetPort("TTYS1"); }, serport_error::kOpenFailed, ENOENT, "case");
  EXPECT_FALSE(port.Connected());
  EXPECT_EQ(port.Port(), "TTYS1");
  port.SetPort("ttyS1");
  EXPECT_FALSE(port.Connected()) << "a closed port only stores the name";
}

// The sync method can change only while the port is closed. On an open port a different value
// raises the set-while-connected error, and the old value stays.
TEST_F(SerPortTest, SyncMethodOnlyWhileClosed) {
  port.SetSyncMethod(smWindowSync);
  EXPECT_EQ(port.SyncMethod(), smWindowSync);
  port.Open();
  try {
    port.SetSyncMethod(smNone);
    ADD_FAILURE() << "no exception";
  } catch (const ESerPort& e) {
    EXPECT_EQ(e.Code(), serport_error::kSetWhileConnected);
    EXPECT_STREQ(e.what(), "Cannot set property while connected");
  }
  EXPECT_EQ(port.SyncMethod(), smWindowSync);
  // Setting the value already held on an open port raises nothing.
  port.SetSyncMethod(smWindowSync);  // the same value is no change
}

// Each failing device call maps to its own error code and carries the device's error number. A
// failure during opening releases the device and skips OnAfterOpen, except the modem-line query,
// which fails after the port is open and OnAfterOpen has run.
TEST_F(SerPortTest, EveryDeviceFailureRaisesItsCode) {
  struct Case {
    const char* what;
    DeviceCall call;
    int error;
    int32_t code;
    bool failFromStart;  // the call fails already while opening
    std::function<void(TSerPort&)> action;
    // Whether the port and the device are expected to be open after the action, and whether
    // OnAfterOpen is expected to have run.
    bool openAfter;
  };
  // s is captured by reference in the read case, so it must outlive the cases array.
  std::string s;
  const Case cases[] = {
      {"no such device", DeviceCall::Open, ENOENT, 1, true, [](TSerPort& p) { p.Open(); }, false},
      {"device busy", DeviceCall::Open, EBUSY, 1, true, [](TSerPort& p) { p.Open(); }, false},
      {"queue sizes at opening", DeviceCall::SetQueueSizes, EINVAL, 9, true, [](TSerPort& p) { p.Open(); }, false},
      {"line state at opening", DeviceCall::SetLineState, EINVAL, 7, true, [](TSerPort& p) { p.Open(); }, false},
      {"time-outs at opening", DeviceCall::SetTimeouts, EIO, 8, true, [](TSerPort& p) { p.Open(); }, false},
      {"line report at opening", DeviceCall::ModemStatus, EIO, 11, true, [](TSerPort& p) { p.Open(); }, true},
      {"line state", DeviceCall::SetLineState, EIO, 7, false, [](TSerPort& p) { p.SetBaudRate(br115200); }, true},
      {"time-outs", DeviceCall::SetTimeouts, EIO, 8, false, [](TSerPort& p) { p.Timeouts().SetReadTotalConstant(5); },
       true},
      {"queue sizes", DeviceCall::SetQueueSizes, EIO, 9, false, [](TSerPort& p) { p.Buffer().SetOutputSize(4); }, true},
      {"purge", DeviceCall::Purge, EIO, 5, false, [](TSerPort& p) { p.ClearBuffer(true, true); }, true},
      {"abort", DeviceCall::Purge, EIO, 5, false, [](TSerPort& p) { p.AbortAllAsync(); }, true},
      {"input count", DeviceCall::ClearError, EIO, 10, false, [](TSerPort& p) { p.InputCount(); }, true},
      {"line errors", DeviceCall::ClearError, EIO, 10, false, [](TSerPort& p) { p.LastErrors(); }, true},
      {"modem lines", DeviceCall::ModemStatus, EIO, 11, false, [](TSerPort& p) { p.Signals(); }, true},
      {"read", DeviceCall::Read, EIO, 3, false, [&s](TSerPort& p) { p.ReadStr(s, 10); }, true},
      {"write", DeviceCall::Write, EIO, 2, false, [](TSerPort& p) { p.WriteStr("at\r\n"); }, true},
  };
  for (const Case& c : cases) {
    // A fresh registry and port per case keep an armed failure from reaching the next case.
    ScriptedSerialPorts local;
    ScriptedPort& l = local.add("ttyS0");
    TSerPort p;
    p.SetPort("ttyS0");
    bool beforeOpen = false;
    bool afterOpen = false;
    p.OnBeforeOpen = [&](TCustomSerPort&) { beforeOpen = true; };
    p.OnAfterOpen = [&](TCustomSerPort&) { afterOpen = true; };
    // Failures meant for opening are armed before the action's Open meets them. The others are
    // armed only after a successful opening, so they hit the action's own call.
    if (c.failFromStart) {
      l.failCall(c.call, c.error);
    } else {
      p.Open();
      l.failCall(c.call, c.error);
    }
    ExpectSerPortError([&] { c.action(p); }, c.code, c.error, c.what);
    EXPECT_EQ(p.Connected(), c.openAfter) << c.what;
    EXPECT_EQ(l.isOpen(), c.openAfter) << c.what << ": a failed opening releases the device";
    EXPECT_TRUE(beforeOpen) << c.what;
    EXPECT_EQ(afterOpen, c.openAfter) << c.what;
  }
}

// On a closed port, each call that needs the device raises its operation's code with EBADF. An
// empty write, or a read of fewer than one byte, returns 0 instead, because neither makes a device
// call.
TEST(SerPortClosed, CallsOnAClosedPortFail) {
  TSerPort port;
  char c;
  std::string s;
  ExpectSerPortError([&] { port.Read(&c, 1); }, 3, EBADF, "Read");
  ExpectSerPortError([&] { port.ReadStr(s, 1); }, 3, EBADF, "ReadStr");
  ExpectSerPortError([&] { port.Write("x", 1); }, 2, EBADF, "Write");
  ExpectSerPortError([&] { port.WriteStr("x"); }, 2, EBADF, "WriteStr");
  ExpectSerPortError([&] { port.ClearBuffer(true, true); }, 5, EBADF, "ClearBuffer");
  ExpectSerPortError([&] { port.InputCount(); }, 10, EBADF, "InputCount");
  ExpectSerPortError([&] { port.LastErrors(); }, 10, EBADF, "LastErrors");
  ExpectSerPortError([&] { port.Signals(); }, 11, EBADF, "Signals");
  EXPECT_EQ(port.WriteStr(""), 0) << "an empty string makes no call";
  EXPECT_EQ(port.ReadStr(s, 0), 0) << "a count below 1 makes no call";
  port.Close();  // closing a closed port does nothing
}

// Line error bits map one to one onto TSerErrors, except the parity bit, which is reported only
// while parity checking is on.
TEST_F(SerPortTest, LineErrorsAndModemLines) {
  port.Open();
  struct ErrorCase {
    uint32_t bits;
    bool check;
    TSerErrors expected;
  };
  const ErrorCase errors[] = {
      {kErrFrame, false, {erFrame}},
      {kErrRxParity, false, {}},
      {kErrRxParity, true, {erParity}},
      {kErrOverrun | kErrBreak, false, {erOverrun, erBreak}},
      {kErrIO | kErrMode | kErrRxOver | kErrTxFull, false, {erIO, erMode, erRxOver, erTxFull}},
  };
  for (const ErrorCase& c : errors) {
    // Check is set on every pass, so the parity case that expects erParity turns it on and the
    // cases after it turn it off again.
    port.Parity().SetCheck(c.check);
    line.raiseLineErrors(c.bits);
    EXPECT_EQ(port.LastErrors(), c.expected) << c.bits;
    EXPECT_TRUE(port.LastErrors().Empty()) << "the query clears them";
  }
  line.raiseLineErrors(kErrFrame);
  // InputCount collects the line errors too, so a frame error raised before it is gone by the next
  // LastErrors.
  port.InputCount();
  EXPECT_TRUE(port.LastErrors().Empty()) << "the count query clears them too";

  struct LineCase {
    uint32_t lines;
    TSerModemLines expected;
  };
  const LineCase lines[] = {
      {0, {}},
      {kModemCts, {mlCTS}},
      {kModemDsr | kModemRing, {mlDSR, mlRing}},
      {kModemCts | kModemDsr | kModemRing | kModemRlsd, {mlCTS, mlDSR, mlRing, mlRLSD}},
  };
  for (const LineCase& c : lines) {
    // Modem lines are set on the device and read back through Signals bit by bit; 0 gives an empty
    // set.
    line.setModemLines(c.lines);
    EXPECT_EQ(port.Signals(), c.expected) << c.lines;
  }
}

// Lost received bytes reach LastErrors, also when counts and reads have
// asked the device in between; other line errors are cleared by the count
// query as before.
TEST_F(SerPortTest, LostBytesStayVisibleUntilLastErrors) {
  // No event thread runs, so only the calls below ask the device for its state.
  port.SetEvents({});
  // An interval of -1 (the default) makes reads return at once with whatever is waiting.
  port.Timeouts().SetReadInterval(-1);
  port.Open();
  // 70000 bytes overflow the 64 KiB queue, so 70000 - 65536 = 4464 bytes are lost.
  line.receive(std::string(70000, 'x'));  // more than the queue holds
  std::string s;
  EXPECT_EQ(port.ReadStr(s, 1000), 1000);
  // 65536 - 1000 = 64536 bytes remain after the first read.
  EXPECT_EQ(port.InputCount(), 64 * 1024 - 1000);
  line.raiseLineErrors(kErrFrame);
  EXPECT_EQ(port.ReadStr(s, 10), 10);
  // The loss the device reported during the count and read queries is kept and appears here as
  // overrun plus receive overflow. The frame error raised before the second read is not in the
  // result.
  EXPECT_EQ(port.LastErrors(), (TSerErrors{erOverrun, erRxOver}));
  // Once reported, the loss no longer shows.
  EXPECT_TRUE(port.LastErrors().Empty()) << "reported once";
}

// A driver that keeps a setting of its own instead of the one asked for:
// the port reads the line back and raises code 7; what the driver took
// passes.
TEST_F(SerPortTest, ASettingTheDriverDoesNotTakeRaisesCode7) {
  struct Case {
    const char* what;
    std::function<void(LineState&)> driver;
    std::function<void(TSerPort&)> change;
    bool refused;
  };
  // The rate cases bracket the tolerance: 115384 is about 0.16 % above 115200 and passes, while
  // 60480 is exactly 5 % above 57600 and is refused. Different Xon/Xoff limits pass, and so does a
  // driver that forces 8 data bits when 8 are asked.
  const Case cases[] = {
      {"keeps 8 data bits", [](LineState& s) { s.byteSize = 8; }, [](TSerPort& p) { p.SetDataBits(dbSeven); }, true},
      {"keeps 8 data bits, 8 asked", [](LineState& s) { s.byteSize = 8; }, [](TSerPort& p) { p.SetBaudRate(br19200); },
       false},
      {"no parity", [](LineState& s) { s.parity = Parity::None; }, [](TSerPort& p) { p.Parity().SetBits(prEven); },
       true},
      {"one stop bit", [](LineState& s) { s.stopBits = StopBits::One; },
       [](TSerPort& p) { p.SetStopBits(sbTwoStopBits); }, true},
      {"no DSR flow", [](LineState& s) { s.outDsrFlow = false; },
       [](TSerPort& p) { p.FlowControl().SetOutDSRFlow(true); }, true},
      {"rate 0.2 % off", [](LineState& s) { s.baudRate = s.baudRate == 115200 ? 115384 : s.baudRate; },
       [](TSerPort& p) { p.SetBaudRate(br115200); }, false},
      {"rate 5 % off", [](LineState& s) { s.baudRate = s.baudRate == 57600 ? 60480 : s.baudRate; },
       [](TSerPort& p) { p.SetBaudRate(br57600); }, true},
      {"own limits", [](LineState& s) { s.xonLimit = s.xoffLimit = 128; },
       [](TSerPort& p) { p.FlowControl().SetFlowControl(fcSoftware); }, false},
      {"takes everything", nullptr, [](TSerPort& p) { p.SetDataBits(dbFive); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new port on the fixture's ttyS1. It is destroyed, and so closed, at the end
    // of the pass, so the next Open finds the device free.
    TSerPort p;
    p.SetPort("ttyS1");
    // This replaces the previous case's driver; nullptr lets the device take every setting.
    ports.port("ttyS1").setDriver(c.driver);
    p.Open();
    if (c.refused) {
      try {
        c.change(p);
        ADD_FAILURE() << "accepted";
      } catch (const ESerPort& e) {
        EXPECT_EQ(e.Code(), serport_error::kSetStateFailed);
        // The error number in the message is EINVAL, which is also what Code's error number holds
        // for a setting the driver changed.
        EXPECT_EQ(std::string(e.what()),
                  "SetCommState function failed (win error code: " + std::to_string(EINVAL) + ")");
      }
    } else {
      EXPECT_NO_THROW(c.change(p));
    }
    // A refused setting leaves the port connected.
    EXPECT_TRUE(p.Connected());
  }

  // At opening the port does not open on a line it did not get.
  ports.port("ttyS1").setDriver([](LineState& s) { s.byteSize = 8; });
  TSerPort p;
  p.SetPort("ttyS1");
  p.SetDataBits(dbSeven);
  ExpectSerPortError([&] { p.Open(); }, serport_error::kSetStateFailed, EINVAL, "open");
  EXPECT_FALSE(p.Connected());
  EXPECT_FALSE(ports.port("ttyS1").isOpen());
}

TEST_F(SerPortTest, ReadsAndWrites) {
  port.Open();
  std::string s = "old";
  // The default time-outs (interval -1, zero read totals) return at once with nothing read and
  // leave s empty, dropping its old text.
  EXPECT_EQ(port.ReadStr(s, 100), 0) << "the new port's time-outs return at once";
  EXPECT_EQ(s, "");
  line.receive(std::string("1234567", 7));
  EXPECT_EQ(port.InputCount(), 7);
  EXPECT_EQ(port.ReadStr(s, 100), 7);
  EXPECT_EQ(s, "1234567");
  // The explicit length 4 is needed because the text starts with a NUL byte, which would otherwise
  // end the string at once.
  line.receive(std::string("\0\xff\r\n", 4));
  char buffer[2];
  EXPECT_EQ(port.Read(buffer, 2), 2);
  EXPECT_EQ(std::string(buffer, 2), std::string("\0\xff", 2)) << "raw bytes";
  // Two of the four bytes were read, so two still wait.
  EXPECT_EQ(port.InputCount(), 2);
  line.clearRecord();
  // Counts of 0 and -5 return 0 without any device call and leave s empty.
  EXPECT_EQ(port.ReadStr(s, 0), 0);
  EXPECT_EQ(port.ReadStr(s, -5), 0);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(s, "");

  // The return value is the number of bytes written: 12 for "at+company\r\n".
  EXPECT_EQ(port.WriteStr("at+company\r\n"), 12);
  EXPECT_EQ(port.Write("\x1b", 1), 1);
  // An empty write returns 0 and adds nothing to what the device received.
  EXPECT_EQ(port.WriteStr(""), 0);
  EXPECT_EQ(line.written(), "at+company\r\n\x1b");

  // Each ClearBuffer purges with the mask its two flags select, and the purges are recorded in
  // order; with both flags false it still purges, with mask 0.
  port.ClearBuffer(true, false);
  port.ClearBuffer(false, true);
  port.ClearBuffer(true, true);
  port.ClearBuffer(false, false);
  const std::vector<uint32_t> purges = {kPurgeRxClear, kPurgeTxClear, kPurgeRxClear | kPurgeTxClear, 0};
  EXPECT_EQ(line.purges(), purges);
  // The first purge dropped the two bytes left over from the raw read.
  EXPECT_EQ(port.InputCount(), 0) << "the purge dropped the waiting bytes";
}

// Registered links hear connection, modem-line and transfer changes alongside the port's own
// handlers; the expected lists fix the order between the two.
TEST_F(SerPortTest, LinksHearOpeningClosingReadsAndWrites) {
  // Only what the calls themselves report: without an event thread, whose
  // hand-overs (the write's "sent") would still run at closing.
  port.SetEvents({});
  std::vector<std::string> seen;
  TSerLink link;
  link.OnConn = [&](TCustomSerPort&, bool on) { seen.push_back(on ? "conn on" : "conn off"); };
  link.OnCTSChange = [&](TCustomSerPort&, bool on) { seen.push_back(on ? "link cts on" : "link cts off"); };
  link.OnDSRChange = [&](TCustomSerPort&, bool on) { seen.push_back(on ? "link dsr on" : "link dsr off"); };
  link.OnRLSDChange = [&](TCustomSerPort&, bool on) { seen.push_back(on ? "link rlsd on" : "link rlsd off"); };
  link.OnTx = [&](TCustomSerPort&, bool on) { seen.push_back(on ? "tx on" : "tx off"); };
  link.OnRx = [&](TCustomSerPort&, bool on) { seen.push_back(on ? "rx on" : "rx off"); };
  link.OnTxBuf = [&](TCustomSerPort&, const char* b, int32_t n) { seen.push_back("txbuf " + std::string(b, n)); };
  port.OnCTSChange = [&](TCustomSerPort&, bool on) { seen.push_back(on ? "cts on" : "cts off"); };
  port.OnDSRChange = [&](TCustomSerPort&, bool on) { seen.push_back(on ? "dsr on" : "dsr off"); };
  port.OnRLSDChange = [&](TCustomSerPort&, bool on) { seen.push_back(on ? "rlsd on" : "rlsd off"); };
  port.OnAfterOpen = [&](TCustomSerPort&) { seen.push_back("after open"); };
  port.OnBeforeClose = [&](TCustomSerPort&) { seen.push_back("before close"); };
  port.OnAfterClose = [&](TCustomSerPort&) { seen.push_back("after close"); };
  port.RegisterLink(&link);
  // Registering the same link twice raises the registration code with no error number (-1).
  ExpectSerPortError([&] { port.RegisterLink(&link); }, serport_error::kLinkRegistration, -1, "twice");
  // A link without OnRxBuf does not count as a receive link.
  EXPECT_FALSE(port.HasReceiveLink());

  // CTS and RLSD are on and DSR is off before opening.
  line.setModemLines(kModemCts | kModemRlsd);
  port.Open();
  // The link's OnConn comes before the port's OnAfterOpen. Then each line is reported to the link
  // first and then to the port, in the order CTS, DSR, RLSD.
  const std::vector<std::string> opening = {"conn on",      "after open", "link cts on",  "cts on",
                                            "link dsr off", "dsr off",    "link rlsd on", "rlsd on"};
  EXPECT_EQ(seen, opening);

  seen.clear();
  port.WriteStr("at\r\n");
  line.receive("OK\r\n\n");
  std::string s;
  // "OK\r\n\n" is 5 bytes, so reading 2 leaves 3 and no rx off is reported yet.
  port.ReadStr(s, 2);   // leaves bytes waiting
  port.ReadStr(s, 10);  // empties the queue
  // The write reports tx on and the bytes written. The reads report no rx on, only rx off once the
  // queue is empty.
  const std::vector<std::string> io = {"tx on", "txbuf at\r\n", "rx off"};
  EXPECT_EQ(seen, io);

  seen.clear();
  // Closing reports all three lines off, to the link first and then to the port, before
  // OnBeforeClose; conn off comes between before close and after close.
  port.Close();
  const std::vector<std::string> closing = {"link cts off", "link dsr off", "link rlsd off", "cts off",    "dsr off",
                                            "rlsd off",     "before close", "conn off",      "after close"};
  EXPECT_EQ(seen, closing) << "lines reported off whatever they are";

  port.UnRegisterLink(&link);
  // Unregistering a link that is not registered raises the same registration code.
  ExpectSerPortError([&] { port.UnRegisterLink(&link); }, serport_error::kLinkRegistration, -1, "not registered");
  TSerLink receiver;
  // A link with OnRxBuf counts as a receive link until it is unregistered.
  receiver.OnRxBuf = [](TCustomSerPort&, const char*, int32_t) {};
  port.RegisterLink(&receiver);
  EXPECT_TRUE(port.HasReceiveLink());
  port.UnRegisterLink(&receiver);
  EXPECT_FALSE(port.HasReceiveLink());
}

// Overlapped calls return 0 when issued. The byte count, and any failure or cancellation, come
// from WaitForAsync on the same record.
TEST_F(SerPortTest, OverlappedReadsAndWrites) {
  std::vector<std::string> seen;
  TSerLink link;
  link.OnTx = [&](TCustomSerPort&, bool on) { seen.push_back(on ? "tx on" : "tx off"); };
  link.OnRx = [&](TCustomSerPort&, bool on) { seen.push_back(on ? "rx on" : "rx off"); };
  link.OnTxBuf = [&](TCustomSerPort&, const char* b, int32_t n) { seen.push_back("txbuf " + std::string(b, n)); };
  port.RegisterLink(&link);

  TAsync* async = nullptr;
  // A null record is refused both when issuing and when waiting.
  ExpectSerPortError([&] { port.WriteAsync("x", 1, async); }, serport_error::kInvalidAsync, -1, "no record");
  ExpectSerPortError([&] { port.WaitForAsync(async); }, serport_error::kInvalidAsync, -1, "no record");
  // InitAsync points async at a new record; DoneAsync at the end frees it and sets the pointer
  // back to nullptr.
  InitAsync(async);
  ASSERT_NE(async, nullptr);
  // On a closed port the error comes at issue, as code 3 with EBADF.
  ExpectSerPortError([&] { port.ReadAsync(nullptr, 0, async); }, 3, EBADF, "closed port");

  port.Open();
  port.Timeouts().SetReadInterval(0);  // reads wait without a limit
  std::string buffer;
  EXPECT_EQ(port.ReadStrAsync(buffer, 5, async), 0);
  // The string is sized to the count at once, so the read has room to fill it before the bytes
  // arrive.
  EXPECT_EQ(buffer.size(), 5u);
  line.receive("abcdefg");
  EXPECT_EQ(port.WaitForAsync(async), 5);
  EXPECT_EQ(buffer, "abcde");
  EXPECT_TRUE(seen.empty()) << "two bytes still wait: no rx off";
  EXPECT_EQ(port.ReadStrAsync(buffer, 2, async), 0);
  EXPECT_EQ(port.WaitForAsync(async), 2);
  EXPECT_EQ(buffer, "fg");

  EXPECT_EQ(port.WriteStrAsync("at+reset\r\n", async), 0);
  EXPECT_EQ(port.WaitForAsync(async), 10);
  EXPECT_EQ(line.written(), "at+reset\r\n");
  // An empty write and a zero-count read each return 0, and the zero-count read leaves buffer
  // empty.
  EXPECT_EQ(port.WriteStrAsync("", async), 0);
  EXPECT_EQ(port.ReadStrAsync(buffer, 0, async), 0);
  EXPECT_EQ(buffer, "");
  // rx off comes when the second read takes the last two bytes, followed by the write's reports.
  const std::vector<std::string> expected = {"rx off", "tx on", "txbuf at+reset\r\n"};
  EXPECT_EQ(seen, expected);

  // The failing write still returns 0 at issue; its error, code 2 with EIO, comes from the wait.
  // The later failCall with 0 disarms the failure.
  line.failCall(DeviceCall::Write, EIO);
  EXPECT_EQ(port.WriteStrAsync("x", async), 0);
  ExpectSerPortError([&] { port.WaitForAsync(async); }, 2, EIO, "failed write");
  line.failCall(DeviceCall::Write, 0);

  // A read still waiting when the port closes ends; its wait reports it.
  char byte;
  // The queue is empty and interval 0 waits without a limit, so this read stays pending until the
  // close ends it.
  EXPECT_EQ(port.ReadAsync(&byte, 1, async), 0);
  port.Close();
  ExpectSerPortError([&] { port.WaitForAsync(async); }, 3, ECANCELED, "closed while reading");

  // Freeing a record whose operation still runs waits for it.
  port.Open();
  port.Timeouts().SetReadInterval(0);
  EXPECT_EQ(port.ReadAsync(&byte, 1, async), 0);
  line.receive("z");
  // DoneAsync waits for the pending read, which takes the z, so the queue is empty afterwards.
  DoneAsync(async);
  EXPECT_EQ(async, nullptr);
  EXPECT_EQ(port.InputCount(), 0);
  // link is a local of this test and the port outlives it, so it must be unregistered before it
  // goes out of scope.
  port.UnRegisterLink(&link);
}

// Closing must never leave the device held: with an unplugged adapter every
// call fails, and the port still closes and can be opened again.
TEST_F(SerPortTest, CloseReleasesAVanishedDevice) {
  port.Open();
  bool afterClose = false;
  port.OnAfterClose = [&](TCustomSerPort&) { afterClose = true; };
  // After vanish, each operation raises its code with EIO, and Open fails with ENOENT until
  // restore.
  line.vanish();
  std::string s;
  ExpectSerPortError([&] { port.ReadStr(s, 10); }, 3, EIO, "read after unplug");
  ExpectSerPortError([&] { port.InputCount(); }, 10, EIO, "count after unplug");
  // Close raises nothing even though the device calls fail, and it still runs OnAfterClose.
  port.Close();
  EXPECT_FALSE(port.Connected());
  EXPECT_FALSE(line.isOpen());
  EXPECT_TRUE(afterClose);
  ExpectSerPortError([&] { port.Open(); }, 1, ENOENT, "still unplugged");
  line.restore();  // plugged in again
  // After restore the same port object opens again.
  port.Open();
  EXPECT_TRUE(port.Connected());
  port.OnAfterClose = nullptr;  // the flag goes with this function; the port closes later
}

// Close completes when its purge fails, with no exception reaching the caller, and also when
// OnBeforeClose throws. In that case the exception passes out of Close only after the device is
// released and OnAfterClose has run.
TEST_F(SerPortTest, CloseCompletesWhenPurgeOrAHandlerFails) {
  port.Open();
  line.failCall(DeviceCall::Purge, EIO);
  port.Close();
  EXPECT_FALSE(port.Connected());
  EXPECT_FALSE(line.isOpen());
  // Passing 0 disarms the purge failure so that later closes succeed.
  line.failCall(DeviceCall::Purge, 0);

  port.Open();
  bool afterClose = false;
  port.OnBeforeClose = [](TCustomSerPort&) { throw ESerPort(serport_error::kReadFailed, EIO); };
  port.OnAfterClose = [&](TCustomSerPort&) { afterClose = true; };
  ExpectSerPortError([&] { port.Close(); }, 3, EIO, "handler failure passes on");
  EXPECT_FALSE(port.Connected());
  EXPECT_FALSE(line.isOpen());
  EXPECT_TRUE(afterClose);
}

// Destruction closes the port even when OnBeforeClose throws. The exception does not leave the
// scope, and the device is released.
TEST_F(SerPortTest, DestroyingAPortClosesIt) {
  {
    TSerPort local;
    local.SetPort("ttyS1");
    local.Open();
    EXPECT_TRUE(ports.port("ttyS1").isOpen());
    local.OnBeforeClose = [](TCustomSerPort&) { throw ESerPort(serport_error::kPurgeFailed, EIO); };
  }
  EXPECT_FALSE(ports.port("ttyS1").isOpen());
}

}  // namespace
