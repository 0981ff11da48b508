// The port's event thread: line events reach the links and handlers on the
// user-interface thread, in their fixed order; closing stops the thread.
#include "serialport/core/serthread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "serialport/core/serport.h"
#include "tests/common/ptypair.h"
#include "tests/common/testutil.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/serialdevice_scripted.h"

using namespace serialdev;

namespace {

// Runs the event loop until `done` holds or `ms` passed; returns `done`.
bool PumpUntil(const std::function<bool()>& done, int ms = 10000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    testutil::Pump(1);
  }
  return true;
}

// The threads the process runs now.
size_t ThreadCount() {
  const QDir tasks(QStringLiteral("/proc/self/task"));
  return static_cast<size_t>(tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

bool OnMainThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

using testutil::WaitUntil;

// A port that shows how many hand-overs wait for the main thread.
class WatchedPort : public TSerPort {
 public:
  size_t PendingHandOvers() const {
    auto* thread = dynamic_cast<TSerThread*>(eventThread_.get());
    return thread ? thread->PendingHandOvers() : 0;
  }
  bool ThreadFinished() const {
    auto* thread = dynamic_cast<TSerThread*>(eventThread_.get());
    return thread && thread->Finished();
  }
};

TEST(SerEvents, ConvertToAndFromTheDeviceMask) {
  struct Case {
    TSerEvent event;
    uint32_t bit;
  };
  const Case cases[] = {
      {evRxChar, 1}, {evTxEmpty, 4}, {evRxFlag, 2},  {evRing, 256}, {evBreak, 64},
      {evCTS, 8},    {evDSR, 16},    {evError, 128}, {evRLSD, 32},  {evRx80Full, 1024},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EventsToInt({c.event}), c.bit) << c.event;
    EXPECT_EQ(IntToEvents(c.bit), TSerEvents{c.event}) << c.event;
  }
  EXPECT_EQ(EventsToInt(TSerEvents::All()), kAllEvents);
  EXPECT_EQ(IntToEvents(0xFFFFFFFFu), TSerEvents::All()) << "other bits are dropped";
  EXPECT_EQ(IntToEvents(0x0200 | 0x0800), TSerEvents{});
  EXPECT_EQ(EventsToInt({}), 0u);
}

class SerThreadTest : public ::testing::Test {
 protected:
  SerThreadTest() : line(ports.add("ttyS0")) { port.SetPort("ttyS0"); }
  ~SerThreadTest() override { port.Close(); }

  // Records links and handlers as "name" or "name arg", noting any call
  // that does not come on the main thread.
  void Record(const std::string& what) {
    if (!OnMainThread()) offThread = true;
    seen.push_back(what);
  }
  void RecordAll(TSerLink& link) {
    link.OnRx = [this](TCustomSerPort&, bool on) { Record(on ? "link rx on" : "link rx off"); };
    link.OnTx = [this](TCustomSerPort&, bool on) { Record(on ? "link tx on" : "link tx off"); };
    link.OnTxEmpty = [this](TCustomSerPort&) { Record("link txempty"); };
    link.OnRing = [this](TCustomSerPort&) { Record("link ring"); };
    link.OnRxFlag = [this](TCustomSerPort&) { Record("link rxflag"); };
    link.OnCTSChange = [this](TCustomSerPort&, bool on) { Record(on ? "link cts on" : "link cts off"); };
    link.OnDSRChange = [this](TCustomSerPort&, bool on) { Record(on ? "link dsr on" : "link dsr off"); };
    link.OnRLSDChange = [this](TCustomSerPort&, bool on) { Record(on ? "link rlsd on" : "link rlsd off"); };
    port.OnError = [this](TCustomSerPort&, TSerErrors e) { Record("error " + std::to_string(e.Bits())); };
    port.OnTxEmpty = [this](TCustomSerPort&) { Record("txempty"); };
    port.OnBreak = [this](TCustomSerPort&) { Record("break"); };
    port.OnRing = [this](TCustomSerPort&) { Record("ring"); };
    port.OnRxFlag = [this](TCustomSerPort&) { Record("rxflag"); };
    port.OnRx80Full = [this](TCustomSerPort&) { Record("rx80full"); };
    port.OnCTSChange = [this](TCustomSerPort&, bool on) { Record(on ? "cts on" : "cts off"); };
    port.OnDSRChange = [this](TCustomSerPort&, bool on) { Record(on ? "dsr on" : "dsr off"); };
    port.OnRLSDChange = [this](TCustomSerPort&, bool on) { Record(on ? "rlsd on" : "rlsd off"); };
    port.OnRxChar = [this](TCustomSerPort&, int32_t n) { Record("rxchar " + std::to_string(n)); };
    port.OnRxBuf = [this](TCustomSerPort&, const char* b, int32_t n) {
      Record("rxbuf " + std::string(b, static_cast<size_t>(n)) + " " + std::to_string(n));
    };
  }
  bool Seen(const std::string& what) const { return std::find(seen.begin(), seen.end(), what) != seen.end(); }

  std::vector<std::string> seen;  // outlives the port, whose closing reports too
  bool offThread = false;
  ScriptedSerialPorts ports;
  ScriptedPort& line;
  WatchedPort port;
};

TEST_F(SerThreadTest, DispatchRunsLinksThenHandlersInTheFixedOrder) {
  TSerLink link;
  RecordAll(link);
  port.RegisterLink(&link);
  port.SetEvents({});  // no thread: the dispatch is called directly here
  line.setModemLines(kModemCts | kModemRlsd);
  port.Open();
  ASSERT_FALSE(port.ThreadCreated());
  line.raiseLineErrors(kErrFrame);

  struct Case {
    TSerEvents events;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {TSerEvents::All(),
       {"error 1", "link txempty" /* after link tx off */, "txempty", "break", "link ring", "ring", "link cts on",
        "cts on", "link dsr off", "dsr off", "link rxflag", "rxflag", "link rlsd on", "rlsd on", "rx80full"}},
      {{evRLSD, evRing}, {"link ring", "ring", "link rlsd on", "rlsd on"}},
      {{evError}, {}},   // no line error pending: no OnError
      {{evRxChar}, {}},  // nothing waiting: nothing fires
  };
  for (const Case& c : cases) {
    seen.clear();
    port.DispatchEvents(c.events);
    std::vector<std::string> expected = c.expected;
    if (c.events.Contains(evTxEmpty)) expected.insert(expected.begin() + 1, "link tx off");
    EXPECT_EQ(seen, expected) << c.events.Bits();
  }
  port.UnRegisterLink(&link);
}

TEST_F(SerThreadTest, PortWithoutEventsHasNoThreadButReportsOpening) {
  port.SetEvents({});
  bool afterOpen = false;
  port.OnAfterOpen = [&](TCustomSerPort&) { afterOpen = true; };
  port.OnCTSChange = [&](TCustomSerPort&, bool on) { Record(on ? "cts on" : "cts off"); };
  port.OnRing = [&](TCustomSerPort&) { Record("ring"); };
  port.Open();
  EXPECT_FALSE(port.ThreadCreated());
  EXPECT_TRUE(afterOpen);
  EXPECT_EQ(seen, std::vector<std::string>{"cts off"});
  const std::vector<DeviceCall> calls = line.calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), DeviceCall::SetEventMask), 0);
  line.raiseEvents(kEvRing);
  testutil::Pump();  // without a thread, nothing can bring the event later
  EXPECT_FALSE(Seen("ring"));
}

TEST_F(SerThreadTest, ReceiveLinkGetsEveryByteOncePerArrivalOnTheMainThread) {
  TSerLink link;
  RecordAll(link);
  std::string received;
  link.OnRxBuf = [&](TCustomSerPort& sender, const char* b, int32_t n) {
    EXPECT_EQ(&sender, &port);
    Record("link rxbuf " + std::string(b, static_cast<size_t>(n)) + " " + std::to_string(n));
    received.append(b, static_cast<size_t>(n));
  };
  port.RegisterLink(&link);
  port.Open();
  ASSERT_TRUE(port.ThreadCreated());
  EXPECT_EQ(line.eventMask(), kAllEvents) << "all ten events";
  seen.clear();

  line.receive("abc");
  ASSERT_TRUE(PumpUntil([&] { return received.size() >= 3; }));
  // A break behind the bytes: once it is seen, everything the arrival
  // brought has come.
  line.raiseEvents(kEvBreak);
  ASSERT_TRUE(PumpUntil([&] { return Seen("break"); }));
  const std::vector<std::string> expected = {"link rx on", "link rx off", "rxbuf abc 3", "link rxbuf abc 3", "break"};
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(offThread);
  EXPECT_EQ(port.InputCount(), 0);

  // A second arrival is a second hand-over.
  seen.clear();
  line.receive("\r\n\xff");
  ASSERT_TRUE(PumpUntil([&] { return received.size() >= 6; }));
  line.raiseEvents(kEvBreak);
  ASSERT_TRUE(PumpUntil([&] { return Seen("break"); }));
  EXPECT_EQ(received, "abc\r\n\xff");
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "link rxbuf \r\n\xff 3"), 1);
  EXPECT_FALSE(Seen("rxchar 3"));
  port.Close();
  port.UnRegisterLink(&link);
}

TEST_F(SerThreadTest, WithoutReceiveLinkRxCharCountsAndBytesStay) {
  TSerLink link;  // a link without OnRxBuf reads nothing
  RecordAll(link);
  port.RegisterLink(&link);
  port.Open();
  seen.clear();
  line.receive("xyz");
  ASSERT_TRUE(PumpUntil([&] { return Seen("rxchar 3"); }));
  EXPECT_EQ(seen, (std::vector<std::string>{"link rx on", "rxchar 3"}));
  EXPECT_EQ(port.InputCount(), 3) << "the bytes stay for the application";
  std::string s;
  EXPECT_EQ(port.ReadStr(s, 10), 3);
  EXPECT_EQ(s, "xyz");
  EXPECT_FALSE(offThread);
  port.UnRegisterLink(&link);
}

TEST_F(SerThreadTest, LineEventsReachTheHandlersThroughTheThread) {
  TSerLink link;
  RecordAll(link);
  port.RegisterLink(&link);
  port.Open();
  seen.clear();
  line.setModemLines(kModemDsr);
  ASSERT_TRUE(PumpUntil([&] { return Seen("dsr on"); }));
  line.raiseLineErrors(kErrOverrun);
  ASSERT_TRUE(PumpUntil([&] { return Seen("error 4"); }));
  line.raiseEvents(kEvBreak);
  ASSERT_TRUE(PumpUntil([&] { return Seen("break"); }));
  EXPECT_FALSE(offThread);
  port.UnRegisterLink(&link);
}

// A driver that cannot report line changes: the events still come when the
// lines change, without any data arriving.
TEST_F(SerThreadTest, LineChangesComeWithoutData) {
  line.reportLineChanges(false);
  port.Open();
  seen.clear();
  port.OnCTSChange = [&](TCustomSerPort&, bool on) { Record(on ? "cts on" : "cts off"); };
  port.OnDSRChange = [&](TCustomSerPort&, bool on) { Record(on ? "dsr on" : "dsr off"); };
  port.OnRLSDChange = [&](TCustomSerPort&, bool on) { Record(on ? "rlsd on" : "rlsd off"); };
  port.OnRing = [&](TCustomSerPort&) { Record("ring"); };
  const std::pair<uint32_t, const char*> steps[] = {
      {kModemCts, "cts on"},   {kModemCts | kModemRlsd, "rlsd on"}, {kModemCts | kModemRlsd | kModemRing, "ring"},
      {kModemRlsd, "cts off"}, {kModemRlsd | kModemDsr, "dsr on"},
  };
  for (const auto& [lines, expected] : steps) {
    line.setModemLines(lines);
    EXPECT_TRUE(PumpUntil([&] { return Seen(expected); })) << expected;
  }
  EXPECT_FALSE(offThread);
  EXPECT_EQ(port.InputCount(), 0);
}

TEST_F(SerThreadTest, WindowSyncSendsOneCallPerEventInOrder) {
  ScriptedDialogs dialogs;
  port.SetSyncMethod(smWindowSync);
  TSerLink link;
  RecordAll(link);
  port.RegisterLink(&link);
  port.Open();
  seen.clear();
  line.raiseEvents(kEvRlsd | kEvRing);
  ASSERT_TRUE(PumpUntil([&] { return Seen("rlsd off"); }));
  EXPECT_EQ(seen, (std::vector<std::string>{"link ring", "ring", "link rlsd off", "rlsd off"}));
  seen.clear();
  line.raiseEvents(kEvRing);
  ASSERT_TRUE(PumpUntil([&] { return Seen("ring"); }));
  line.raiseEvents(kEvBreak);  // behind the ring: a second ring would come first
  ASSERT_TRUE(PumpUntil([&] { return Seen("break"); }));
  EXPECT_EQ(seen, (std::vector<std::string>{"link ring", "ring", "break"}));

  // A failing handler goes to the error box; later events still come.
  port.OnRing = [](TCustomSerPort&) { throw ESerPort(serport_error::kReadFailed, EIO); };
  line.raiseEvents(kEvRing);
  ASSERT_TRUE(PumpUntil([&] { return !dialogs.shown.empty(); }));
  EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
  EXPECT_EQ(dialogs.shown[0].text, QString("ReadFile function failed (win error code: %1)").arg(EIO));
  seen.clear();
  line.raiseEvents(kEvBreak);
  ASSERT_TRUE(PumpUntil([&] { return Seen("break"); }));
  EXPECT_FALSE(offThread);
  port.UnRegisterLink(&link);
}

// A failing handler is shown once, and events go on being delivered (the
// terminal shares the port: one failing answer must not end its reception).
TEST_F(SerThreadTest, FailingHandlerIsShownOnceAndEventsGoOn) {
  for (TSyncMethod sync : {smThreadSync, smNone}) {
    SCOPED_TRACE(sync);
    ScriptedDialogs dialogs;
    line.clearRecord();
    port.SetSyncMethod(sync);
    std::atomic<int> rings{0};
    std::atomic<int> breaks{0};
    port.OnRing = [&](TCustomSerPort&) {
      ++rings;
      throw ESerPort(serport_error::kWriteFailed, EIO);
    };
    port.OnBreak = [&](TCustomSerPort&) { ++breaks; };
    port.Open();
    line.raiseEvents(kEvRing | kEvBreak);
    ASSERT_TRUE(PumpUntil([&] { return breaks == 1 && !dialogs.shown.empty(); }))
        << "the rest of the batch is dispatched, the failure shown";
    line.raiseEvents(kEvRing);
    ASSERT_TRUE(PumpUntil([&] { return rings == 2; }));
    line.raiseEvents(kEvBreak);
    ASSERT_TRUE(PumpUntil([&] { return breaks == 2; })) << "delivery goes on";
    // A second box would have been posted before the break was handled.
    testutil::Pump();
    ASSERT_EQ(dialogs.shown.size(), 1u) << "shown once, not at every event";
    EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
    EXPECT_EQ(dialogs.shown[0].text, QString("WriteFile function failed (win error code: %1)").arg(EIO));
    EXPECT_EQ(line.eventMask(), kAllEvents);
    EXPECT_TRUE(line.purges().empty());
    port.Close();
    port.OnRing = nullptr;
    port.OnBreak = nullptr;
  }
}

TEST_F(SerThreadTest, NoSyncRunsTheDispatchOnTheEventThread) {
  port.SetSyncMethod(smNone);
  std::atomic<bool> onWorker{false};
  std::atomic<bool> rang{false};
  port.OnRing = [&](TCustomSerPort&) {
    onWorker = !OnMainThread();
    rang = true;
  };
  port.Open();
  line.raiseEvents(kEvRing);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (!rang && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(rang);
  EXPECT_TRUE(onWorker);
  port.Close();
}

// Closing never waits for the user-interface thread: not while the thread
// waits for events, not while a hand-over is queued, not from a handler.
TEST_F(SerThreadTest, CloseStopsTheThreadWithoutHanging) {
  // The time the closes take, and nothing else.
  QElapsedTimer t;
  qint64 closing = 0;
  const auto timedClose = [&] {
    t.start();
    port.Close();
    closing += t.elapsed();
  };
  for (TSyncMethod sync : {smThreadSync, smWindowSync, smNone}) {
    SCOPED_TRACE(sync);
    port.SetSyncMethod(sync);
    int rings = 0;
    port.OnRing = [&](TCustomSerPort&) { ++rings; };
    closing = 0;
    port.Open();
    ASSERT_TRUE(port.ThreadCreated());
    timedClose();  // the thread waits for events
    EXPECT_FALSE(port.ThreadCreated());
    EXPECT_FALSE(port.Connected());

    port.Open();
    line.raiseEvents(kEvRing);
    if (sync != smNone) {
      // Queued for the main thread, not yet run: closing runs it.
      ASSERT_TRUE(WaitUntil([&] { return port.PendingHandOvers() > 0; }));
      EXPECT_EQ(rings, 0);
    }
    timedClose();
    if (sync != smNone) {
      EXPECT_EQ(rings, 1) << "a hand-over queued before closing still runs";
    }
    testutil::Pump();  // the call queued for the hand-over runs now
    if (sync != smNone) {
      EXPECT_EQ(rings, 1) << "and only once";
    }
    EXPECT_LT(closing, 2000);
    port.OnRing = nullptr;
  }

  // A handler that closes the port.
  port.SetSyncMethod(smThreadSync);
  port.Open();
  bool closed = false;
  port.OnRxChar = [&](TCustomSerPort& p, int32_t) {
    p.Close();
    closed = true;
  };
  port.OnRxFlag = [&](TCustomSerPort&) { ADD_FAILURE() << "dispatch went on after the port closed"; };
  port.SetEventChar('!');
  line.receive("ab!");
  ASSERT_TRUE(PumpUntil([&] { return closed; }));
  EXPECT_FALSE(port.Connected());
  testutil::Pump();
}

TEST_F(SerThreadTest, HandOversQueuedAtClosingRunBeforeThePortCloses) {
  for (TSyncMethod sync : {smThreadSync, smWindowSync}) {
    for (bool byDestructor : {false, true}) {
      SCOPED_TRACE(sync);
      SCOPED_TRACE(byDestructor);
      seen.clear();
      {
        WatchedPort local;
        local.SetPort("ttyS0");
        local.SetSyncMethod(sync);
        local.OnRing = [&](TCustomSerPort& p) { Record(p.Connected() ? "ring" : "ring while closed"); };
        local.OnBeforeClose = [&](TCustomSerPort&) { Record("before close"); };
        local.OnAfterClose = [&](TCustomSerPort&) { Record("after close"); };
        local.Open();
        line.raiseEvents(kEvRing);
        ASSERT_TRUE(WaitUntil([&] { return local.PendingHandOvers() > 0; }));
        if (!byDestructor) local.Close();
      }
      testutil::Pump();  // the queued call finds nothing left to run
      // Closing dispatches what was handed over after OnBeforeClose; the
      // destructor stops the events before it closes.
      const std::vector<std::string> expected = byDestructor
                                                    ? std::vector<std::string>{"ring", "before close", "after close"}
                                                    : std::vector<std::string>{"before close", "ring", "after close"};
      EXPECT_EQ(seen, expected);
      EXPECT_FALSE(offThread);
      EXPECT_FALSE(line.isOpen());
    }
  }
}

// The event thread calls the handlers itself (smNone).
TEST_F(SerThreadTest, NoSyncStopsDispatchingOnceAHandlerClosesThePort) {
  port.SetSyncMethod(smNone);
  port.SetEventChar('!');
  const size_t threadsBefore = ThreadCount();
  for (int run = 0; run < 3; ++run) {
    std::atomic<bool> closed{false};
    std::atomic<bool> flagAfterClose{false};
    port.OnRxChar = [&](TCustomSerPort& p, int32_t) {
      p.Close();
      closed = true;
    };
    port.OnRxFlag = [&](TCustomSerPort&) { flagAfterClose = true; };
    port.Open();
    line.receive("ab!");  // one batch: bytes arrived, then the event character
    ASSERT_TRUE(WaitUntil([&] { return closed.load(); }));
    EXPECT_FALSE(flagAfterClose) << "dispatch went on after the port closed";
    EXPECT_FALSE(port.Connected());
    EXPECT_FALSE(line.isOpen());
    EXPECT_TRUE(WaitUntil([&] { return ThreadCount() <= threadsBefore; })) << "the thread ends on its own";
  }
}

TEST_F(SerThreadTest, NoSyncDeliversNothingBeforeTheOpeningIsComplete) {
  port.SetSyncMethod(smNone);
  std::atomic<bool> opening{false};
  std::atomic<bool> ringDuringOpen{false};
  std::atomic<bool> rang{false};
  port.OnRing = [&](TCustomSerPort&) {
    if (opening) ringDuringOpen = true;
    rang = true;
  };
  port.OnAfterOpen = [&](TCustomSerPort&) {
    opening = true;
    line.raiseEvents(kEvRing);
    WaitUntil([&] { return rang.load(); }, 200);  // a thread that delivered now would have rung
    opening = false;
  };
  port.Open();
  EXPECT_FALSE(ringDuringOpen);
  EXPECT_TRUE(WaitUntil([&] { return rang.load(); })) << "the event is kept and delivered after the opening";
  port.Close();
}

TEST_F(SerThreadTest, DestroyingAPortStopsTheEventThreadFirst) {
  std::vector<std::string> order;  // written by both threads in turn, never at once
  std::mutex mutex;
  auto note = [&](const std::string& what) {
    std::lock_guard lock(mutex);
    order.push_back(what);
  };
  std::atomic<bool> inHandler{false};
  {
    TSerPort local;
    local.SetPort("ttyS0");
    local.SetSyncMethod(smNone);
    local.OnRing = [&](TCustomSerPort&) {
      inHandler = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      note("ring done");
    };
    local.OnBeforeClose = [&](TCustomSerPort&) { note("before close"); };
    local.Open();
    line.raiseEvents(kEvRing);
    ASSERT_TRUE(WaitUntil([&] { return inHandler.load(); }));
  }  // destroyed while the handler runs
  EXPECT_EQ(order, (std::vector<std::string>{"ring done", "before close"}));
}

// Over a pseudo-terminal: the bytes the other end sends reach the link.
TEST(SerThreadPty, BytesFromTheLineReachTheReceiveLink) {
  testutil::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  TSerPort port;
  port.SetPort(pty.portName());
  port.SetBaudRate(br115200);
  port.Timeouts().SetReadTotalMultiplier(1);
  std::string received;
  bool offThread = false;
  TSerLink link;
  link.OnRxBuf = [&](TCustomSerPort&, const char* b, int32_t n) {
    if (!OnMainThread()) offThread = true;
    received.append(b, static_cast<size_t>(n));
  };
  port.RegisterLink(&link);
  port.Open();
  ASSERT_TRUE(pty.send("OK\r\n\n"));
  ASSERT_TRUE(PumpUntil([&] { return received.size() >= 5; }));
  ASSERT_TRUE(pty.send("\x1b[2J\xe4"));
  ASSERT_TRUE(PumpUntil([&] { return received.size() >= 10; }));
  EXPECT_EQ(received, "OK\r\n\n\x1b[2J\xe4");
  EXPECT_FALSE(offThread);
  EXPECT_EQ(port.InputCount(), 0);

  // Closing while the thread waits, and while bytes are on their way.
  ASSERT_TRUE(pty.send("late"));
  QElapsedTimer t;
  t.start();
  port.Close();
  EXPECT_LT(t.elapsed(), 2000);
  testutil::Pump();
  port.UnRegisterLink(&link);
}

// The other end going away ends the thread's wait; the port still closes.
TEST(SerThreadPty, HangUpDoesNotHangTheClose) {
  testutil::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  WatchedPort port;
  port.SetPort(pty.portName());
  port.Open();
  ASSERT_TRUE(port.ThreadCreated());
  pty.closeMaster();
  ASSERT_TRUE(WaitUntil([&] { return port.ThreadFinished(); })) << "the failed wait ends the thread";
  QElapsedTimer t;
  t.start();
  try {
    port.Close();
  } catch (const ESerPort&) {
  }
  EXPECT_FALSE(port.Connected());
  EXPECT_LT(t.elapsed(), 2000);
}

}  // namespace
