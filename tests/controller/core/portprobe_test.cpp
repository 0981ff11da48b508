// Which ports exist and which are busy, over pseudo-terminals.
#include "controller/core/portprobe.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/serialdevice.h"
#include "serialport/core/portlist.h"
#include "serialport/core/serport.h"
#include "tests/common/ptypair.h"

namespace {

// Fixture with two pseudo-terminals: "held" stays open through holder, so probes cannot open it,
// while "free" is closed. The replaced port list names held, a name with no device behind it, and
// free.
class PortProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(free.ok());
    ASSERT_TRUE(held.ok());
    // OpenSerialDevice returns 0 on success; holder keeps the device open until it is reset, which
    // is what makes this port busy in every scan.
    ASSERT_EQ(serialdev::OpenSerialDevice(held.portName(), holder), 0);  // another program has it
  }
  testutil::PtyPair free;
  testutil::PtyPair held;
  std::unique_ptr<serialdev::SerialDevice> holder;
  // Declared after free and held because members are initialised in declaration order, so both
  // port names already exist here. The list is deliberately unsorted, so the scan tests also check
  // that results come back in SortPortNames order.
  std::vector<std::string> installed{held.portName(), "ttyNoSuchDevice9", free.portName()};
  // The lambda captures this and returns installed, so both IsSerPortPresent and ScanSerPorts see
  // exactly these three names during the test.
  ScopedSerPortLister lister{[this] { return installed; }};
};

// Present means listed, matched exactly: the name without a device counts, while an unlisted name,
// the same name in upper case, or an empty name does not.
TEST_F(PortProbeTest, PresentMeansListed) {
  EXPECT_TRUE(IsSerPortPresent(free.portName()));
  EXPECT_TRUE(IsSerPortPresent("ttyNoSuchDevice9"));
  EXPECT_FALSE(IsSerPortPresent("ttyS99"));
  EXPECT_FALSE(IsSerPortPresent("TTYNOSUCHDEVICE9"));  // device names keep their case
  EXPECT_FALSE(IsSerPortPresent(""));
}

TEST_F(PortProbeTest, BusyMeansListedAndNotOpenable) {
  // The listed name without a device is busy as well, because it cannot be opened. Busy therefore
  // means listed and not openable, not held by someone.
  const BusyPortScan scan = ScanSerPorts();
  std::vector<std::string> sorted = installed;
  SortPortNames(sorted);
  EXPECT_EQ(scan.present, sorted);
  std::vector<std::string> busy{held.portName(), "ttyNoSuchDevice9"};
  SortPortNames(busy);
  EXPECT_EQ(scan.busy, busy);
  // The free port was closed again after the probe.
  std::unique_ptr<serialdev::SerialDevice> device;
  // Reopening free succeeds only if the scan closed the port again after probing it.
  EXPECT_EQ(serialdev::OpenSerialDevice(free.portName(), device), 0);
}

TEST_F(PortProbeTest, AReleasedPortIsFreeAtTheNextScan) {
  // Resetting holder closes held, so only the name with no device is left busy.
  holder.reset();
  const BusyPortScan scan = ScanSerPorts();
  EXPECT_EQ(scan.busy, std::vector<std::string>{"ttyNoSuchDevice9"});
}

TEST_F(PortProbeTest, AnOpenPortObjectHoldsItsPort) {
  TSerPort port;
  port.SetPort(free.portName());
  port.Open();
  // An open TSerPort counts as a holder like any other: 3 busy while free is open, 2 again after
  // Close.
  EXPECT_EQ(ScanSerPorts().busy.size(), 3u);
  port.Close();
  EXPECT_EQ(ScanSerPorts().busy.size(), 2u);
}

TEST_F(PortProbeTest, NoPortListMeansNoPorts) {
  // This inner lister takes over while it lives and throws ESerPort. The scan swallows the error
  // and reports nothing, and even free is no longer present.
  ScopedSerPortLister broken([]() -> std::vector<std::string> { throw ESerPort(23, 2); });
  const BusyPortScan scan = ScanSerPorts();
  EXPECT_TRUE(scan.present.empty());
  EXPECT_TRUE(scan.busy.empty());
  EXPECT_FALSE(IsSerPortPresent(free.portName()));
}

// A setting is free unless it equals a busy name ignoring case. A mere prefix ("ttyUSB"), a
// placeholder, an empty setting, or any setting checked against an empty busy list counts as free.
TEST(ConfiguredPortFree, TheSettingIsLookedUpIgnoringCase) {
  const std::vector<std::string> busy{"ttyUSB0", "ttyS1"};
  const struct {
    const char* setting;
    bool free;
  } cases[] = {{"ttyUSB0", false}, {"TTYusb0", false}, {"ttyS1", false}, {"ttyS0", true},
               {"ttyUSB", true},   {"-----", true},    {"", true}};
  for (const auto& c : cases)
    EXPECT_EQ(IsConfiguredPortFree(busy, QString::fromLatin1(c.setting)), c.free) << c.setting;
  EXPECT_TRUE(IsConfiguredPortFree({}, QStringLiteral("ttyUSB0")));
}

}  // namespace
