// The port combo box: its lists, what selects an item, and that only the
// user's picks count as a choice.
#include "serialport/ui/sercombobox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "serialport/core/portlist.h"
#include "tests/common/ptypair.h"
#include "tests/support/scripteddialogs.h"

namespace {

// Collects the item texts in list order, so a whole list can be checked in one comparison.
QStringList ItemTexts(const QComboBox& box) {
  QStringList out;
  for (int i = 0; i < box.count(); ++i) out << box.itemText(i);
  return out;
}

// The user moves the selection one item down with the keyboard.
void UserPicksNext(QComboBox& box) {
  // Sent synchronously through sendEvent, so the Down key takes the box's user-input path; the
  // tests below show that this emits OnChange, while SetItemIndex and SetText do not.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(&box, &press);
}

class SerComboBoxTest : public ::testing::Test {
 protected:
  // Listed unsorted on purpose: the tests expect the box to show COM1 before COM3. The lister
  // lambda reads this vector on every call, so a test can change it before the list is built.
  std::vector<std::string> installed{"COM3", "COM1"};
  ScopedSerPortLister lister{[this] { return installed; }};
  TSerPort port;  // closed unless a test opens it
  ScriptedDialogs dialogs;
  // Declared after port and dialogs, so it is destroyed first and never outlives the port it may
  // be bound to.
  TSerComboBox box{dialogs};
  int changes = 0;
  void SetUp() override {
    // Counts OnChange signals; a count of 0 after a selection made from code shows that only user
    // picks count as a choice.
    QObject::connect(&box, &TSerComboBox::OnChange, [this] { ++changes; });
  }
};

TEST_F(SerComboBoxTest, ANewBoxIsADropDownListWithoutItems) {
  EXPECT_FALSE(box.isEditable());
  EXPECT_EQ(box.count(), 0);
  EXPECT_EQ(box.SerProperty(), cpNone);
  EXPECT_EQ(box.SerPort(), nullptr);
  EXPECT_FALSE(box.AutoApply());
  EXPECT_EQ(box.Text(), QString());
}

TEST_F(SerComboBoxTest, BindingAPortSelectsItsName) {
  box.SetSerProperty(cpPort);
  EXPECT_EQ(ItemTexts(box), (QStringList{"COM1", "COM3"}));
  EXPECT_EQ(box.Text(), QStringLiteral("COM1"));  // no port yet: the first item
  port.SetPort("COM3");
  box.SetSerPort(&port);
  EXPECT_EQ(box.Text(), QStringLiteral("COM3"));
  // Matching ignores case, so "com1" selects COM1; the unknown COM7 then leaves COM1 selected.
  box.SetText(QStringLiteral("com1"));
  EXPECT_EQ(box.Text(), QStringLiteral("COM1"));
  box.SetText(QStringLiteral("COM7"));
  EXPECT_EQ(box.Text(), QStringLiteral("COM1"));
  EXPECT_EQ(changes, 0);
  // Still COM3: the SetText calls above changed the selection but not the pending choice.
  EXPECT_EQ(box.Select().PendingPort(), "COM3");  // from binding, not from the selections in code
}

TEST_F(SerComboBoxTest, APortWhoseNameIsNotListedLeavesNothingSelected) {
  box.SetSerProperty(cpPort);
  port.SetPort("COM9");
  box.SetSerPort(&port);
  EXPECT_EQ(box.ItemIndex(), -1);
  EXPECT_EQ(box.Text(), QString());
}

TEST_F(SerComboBoxTest, SettingTheSettingRefillsTheList) {
  port.SetBaudRate(br9600);
  box.SetSerPort(&port);
  box.SetSerProperty(cpBaudRate);
  // 16 items, with Custom at index 0 ahead of the fixed rates.
  ASSERT_EQ(box.count(), 16);
  EXPECT_EQ(box.itemText(0), QStringLiteral("Custom"));
  EXPECT_EQ(box.Text(), QStringLiteral("9600"));
  box.SetSerProperty(cpParity);
  EXPECT_EQ(ItemTexts(box), (QStringList{"None", "Odd", "Even", "Mark", "Space"}));
  EXPECT_EQ(box.Text(), QStringLiteral("None"));
  box.SetSerProperty(cpNone);
  EXPECT_EQ(box.count(), 0);
  EXPECT_EQ(box.Text(), QString());
  // A port installed later shows only when the list is built again.
  box.SetSerProperty(cpPort);
  installed.push_back("COM2");
  // Still 2: the new COM2 appears only after SetProperty builds the list again.
  EXPECT_EQ(box.count(), 2);
  box.SetSerProperty(cpPort);
  EXPECT_EQ(ItemTexts(box), (QStringList{"COM1", "COM2", "COM3"}));
}

TEST_F(SerComboBoxTest, NoPortListGivesAnEmptyBox) {
  // Overrides the fixture's lister for this test only; the exception from the lister does not
  // leave SetSerProperty, and the box ends empty with nothing selected.
  ScopedSerPortLister broken([]() -> std::vector<std::string> { throw ESerPort(23, 2); });
  box.SetSerProperty(cpPort);
  EXPECT_EQ(box.count(), 0);
  EXPECT_EQ(box.ItemIndex(), -1);
}

TEST_F(SerComboBoxTest, APortThatGoesAwayLeavesTheFirstItemSelected) {
  box.SetSerProperty(cpPort);
  port.SetPort("COM3");
  box.SetSerPort(&port);
  TSerPort other;
  // A notice from any port but the bound one changes nothing.
  box.Notification(&other);  // not the bound port
  EXPECT_EQ(box.SerPort(), &port);
  EXPECT_EQ(box.Text(), QStringLiteral("COM3"));
  box.Notification(&port);
  EXPECT_EQ(box.SerPort(), nullptr);
  EXPECT_EQ(box.Text(), QStringLiteral("COM1"));
}

TEST_F(SerComboBoxTest, AUserChoiceWithoutAutoApplyIsOnlyPending) {
  box.SetSerProperty(cpPort);
  box.SetSerPort(&port);  // COM1
  // Index 0 is COM1; the Down key then picks COM3, which becomes pending, while the port keeps
  // COM1 because AutoApply is off.
  box.SetItemIndex(0);
  UserPicksNext(box);
  EXPECT_EQ(box.Text(), QStringLiteral("COM3"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(box.Select().PendingPort(), "COM3");
  EXPECT_EQ(port.Port(), "COM1");
}

TEST_F(SerComboBoxTest, AUserChoiceWithAutoApplyReachesThePort) {
  box.SetSerPort(&port);
  box.SetSerProperty(cpDataBits);  // 8: the last item
  box.SetAutoApply(true);
  // Moves the selection without applying it, so the port keeps dbEight; the Down key then moves to
  // index 2 and the box applies dbSeven.
  box.SetItemIndex(1);  // from code: no choice
  EXPECT_EQ(port.DataBits(), dbEight);
  EXPECT_EQ(changes, 0);
  UserPicksNext(box);
  EXPECT_EQ(port.DataBits(), dbSeven);
  EXPECT_EQ(changes, 1);
}

TEST_F(SerComboBoxTest, APortFailureWhileApplyingIsShownAndIsNoChange) {
  // A pseudo-terminal pair gives a port that really opens; the second listed name names no device,
  // so moving the open port there fails on reopen.
  testutil::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  installed = {pty.portName(), "zz-no-such-port"};
  box.SetSerProperty(cpPort);
  port.SetPort(pty.portName());
  port.Open();
  box.SetSerPort(&port);
  box.SetAutoApply(true);
  ASSERT_EQ(box.ItemIndex(), 0);
  UserPicksNext(box);  // the open port moves to a device that does not exist
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, MsgKind::Error);
  EXPECT_TRUE(dialogs.shown[0].text.startsWith(QStringLiteral("Unable to open com port (win error code: ")))
      << dialogs.shown[0].text.toStdString();
  // The failure goes to the error box rather than out of the key handler, no OnChange is emitted,
  // and the port is left closed.
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(port.Connected());
}

}  // namespace
