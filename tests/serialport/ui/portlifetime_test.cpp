// Controls bound to a port that goes away first: the port tells them, so
// the order in which a window destroys its objects does not matter.
#include <gtest/gtest.h>

#include <memory>

#include "serialport/core/portlist.h"
#include "serialport/ui/sercombobox.h"
#include "serialport/ui/serterminal.h"
#include "tests/common/testutil.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/serialdevice_scripted.h"

using namespace serialdev;

namespace {

class PortLifetimeTest : public ::testing::Test {
 protected:
  PortLifetimeTest() : line(ports.add("ttyS0")) { port->SetPort("ttyS0"); }
  std::vector<std::string> installed{"ttyS3", "ttyS0"};
  ScopedSerPortLister lister{[this] { return installed; }};
  ScriptedSerialPorts ports;
  ScriptedPort& line;
  std::unique_ptr<TSerPort> port = std::make_unique<TSerPort>();
  ScriptedDialogs dialogs;
};

TEST_F(PortLifetimeTest, ComboBoxForgetsAPortThatGoesFirst) {
  for (bool open : {false, true}) {
    SCOPED_TRACE(open);
    port = std::make_unique<TSerPort>();
    port->SetPort("ttyS3");
    TSerComboBox box(dialogs);
    box.SetSerProperty(cpPort);
    box.SetSerPort(port.get());
    ASSERT_EQ(box.Text(), QStringLiteral("ttyS3"));
    if (open) {
      ports.add("ttyS3");
      port->Open();
    }
    port.reset();
    EXPECT_EQ(box.SerPort(), nullptr);
    EXPECT_EQ(box.ItemIndex(), 0) << "the first item is selected";
    EXPECT_EQ(box.Text(), QStringLiteral("ttyS0"));
  }
}

TEST_F(PortLifetimeTest, ABoxOrTerminalThatGoesFirstIsForgottenByThePort) {
  {
    TSerComboBox box(dialogs);
    box.SetSerProperty(cpPort);
    box.SetSerPort(port.get());
    TSerTerminal term(dialogs);
    term.SetSerPort(port.get());
    TSerComboBox rebound(dialogs);
    rebound.SetSerPort(port.get());
    TSerPort other;
    rebound.SetSerPort(&other);  // the first port no longer tells this one
  }
  EXPECT_TRUE(port->Links().empty()) << "the terminal took its link back";
  // Tells no one: every control is gone or bound elsewhere (a request left
  // behind would be a use after free, which the sanitizer build reports).
  port.reset();
}

TEST_F(PortLifetimeTest, TerminalForgetsAPortThatGoesFirst) {
  TSerTerminal term(dialogs);
  term.SetSerPort(port.get());
  port->Open();
  ASSERT_EQ(port->Links().size(), 1u);
  port.reset();
  EXPECT_EQ(term.SerPort(), nullptr);
  // Typing and clearing without a port send nothing and do not fail.
  term.ClearScreen();
  term.SetSerPort(nullptr);
  port = std::make_unique<TSerPort>();
  port->SetPort("ttyS0");
  port->SetEvents({});
  term.SetSerPort(port.get());
  port->Open();
  EXPECT_EQ(port->Links().size(), 1u) << "binds to a new port as before";
  port->WriteStr("ok");
  EXPECT_EQ(line.written(), "ok");
}

}  // namespace
