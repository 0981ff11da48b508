// The guard around calls from Qt: a port failure goes to the error box.
#include "serialport/ui/guardserport.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <cerrno>

#include "serialport/core/serport.h"
#include "tests/common/testutil.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/serialdevice_scripted.h"

namespace {

using serialdev::ScriptedSerialPorts;

// A failure inside a call from Qt ends in the error box, never leaves the frame.
TEST(GuardSerPortTest, FailuresFromQtCallsGoToTheErrorBox) {
  ScriptedDialogs dialogs;
  ScriptedSerialPorts ports;
  ports.add("ttyS0");
  TSerPort port;
  port.SetPort("ttyMissing");
  bool ran = false;
  QTimer::singleShot(0, [&] {
    GuardSerPort(dialogs, [&] { port.Open(); });
    ran = true;
  });
  EXPECT_TRUE(testutil::PumpUntil([&] { return ran; }, 5000));
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
  EXPECT_EQ(dialogs.shown[0].text, QString("Unable to open com port (win error code: %1)").arg(ENOENT));
  EXPECT_TRUE(GuardSerPort(dialogs, [] {}));
  EXPECT_EQ(dialogs.shown.size(), 1u);
}

}  // namespace
