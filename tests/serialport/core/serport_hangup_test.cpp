// The port's receive path when the other end goes away: what the
// controller sent before the cable was pulled still reaches the links.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "serialport/core/serport.h"
#include "tests/common/ptypair.h"
#include "tests/common/testutil.h"

using testutil::PtyPair;

namespace {

using testutil::WaitUntil;

// True once the port's device has failed: its settings no longer apply.
bool PortHasFailed(TCustomSerPort& port) {
  try {
    port.ApplyTimeouts();
    return false;
  } catch (const ESerPort&) {
    return true;
  }
}

// The cable is pulled on one thread while another still sends through it:
// every send either goes out whole before the close or finds the line
// closed, and none comes after the close (nor reaches a descriptor that
// the closed one's number was given to meanwhile).
TEST(SerPortHangUp, TheTestLineClosesSafelyWhileAnotherThreadSends) {
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  std::atomic<bool> closed{false};
  std::thread puller([&] {
    pty.closeMaster();
    closed = true;
  });
  bool refused = false;
  for (int i = 0; i < 200; ++i) {
    const bool closedBefore = closed;
    const bool sent = pty.send("x");
    if (closedBefore) {
      EXPECT_FALSE(sent) << i;
    }
    if (refused) {
      EXPECT_FALSE(sent) << i << ": sent again after a refusal";
    }
    refused = refused || !sent;
  }
  puller.join();
  EXPECT_FALSE(pty.send("x"));
  EXPECT_FALSE(pty.ok());
}

// The first delivery to the link is slow (a repaint). Meanwhile the
// controller sends its last line and the cable is pulled; the port has
// seen the hang-up before the delivery ends. The line still reaches the
// link, and the hang-up is reported at the next use of the port.
TEST(SerPortHangUp, LastLineBeforeAPulledCableReachesTheLinks) {
  struct Case {
    const char* what;
    TSyncMethod sync;
  };
  for (const Case& c : {Case{"thread sync", smThreadSync}, Case{"no sync", smNone}}) {
    SCOPED_TRACE(c.what);
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    TSerPort port;
    port.SetPort(pty.portName());
    port.SetEvents(TSerEvents::All());
    port.SetSyncMethod(c.sync);

    std::mutex mutex;
    std::string received;
    int deliveries = 0;
    bool hangUpSeen = false;
    TSerLink link;
    link.OnRxBuf = [&](TCustomSerPort& p, const char* buffer, int32_t count) {
      {
        std::lock_guard lock(mutex);
        received.append(buffer, static_cast<size_t>(count));
        if (++deliveries > 1) return;
      }
      // The line reaches the port before the cable goes (what the driver
      // still holds at a hang-up is gone with it).
      pty.send("last line\r\n");
      const bool queued = WaitUntil([&] { return p.InputCount() == 11; });
      pty.closeMaster();
      const bool seen = WaitUntil([&] { return PortHasFailed(p); });
      std::lock_guard lock(mutex);
      hangUpSeen = queued && seen;
    };
    port.RegisterLink(&link);
    port.Open();
    ASSERT_TRUE(pty.send("first|"));
    testutil::PumpUntil(
        [&] {
          std::lock_guard lock(mutex);
          return received == "first|last line\r\n";
        },
        5000);
    {
      std::lock_guard lock(mutex);
      EXPECT_TRUE(hangUpSeen) << "the line came and the port saw the hang-up during the first delivery";
      EXPECT_EQ(received, "first|last line\r\n");
    }
    EXPECT_THROW(port.InputCount(), ESerPort) << "the hang-up at the next use";
    port.Close();
    port.UnRegisterLink(&link);
  }
}

}  // namespace
