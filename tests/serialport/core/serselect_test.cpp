// The work behind the port combo box: item lists, finding the port's value,
// the user's choice and applying it.
#include "serialport/core/serselect.h"

#include <gtest/gtest.h>

#include "serialport/core/portlist.h"
#include "serialport/core/portnames.h"

namespace {

// Stands for the combo box's item list; IndexOf compares with UpperCaseAscii on both sides, so
// "ttys1" finds "ttyS1", and gives -1 when nothing matches.
class VectorItems : public TSerItems {
 public:
  void Clear() override { items.clear(); }
  void Add(const std::string& item) override { items.push_back(item); }
  int Count() const override { return static_cast<int>(items.size()); }
  // at() throws std::out_of_range for an index outside the list instead of reading past it.
  std::string Item(int index) const override { return items.at(static_cast<size_t>(index)); }
  int IndexOf(const std::string& text) const override {
    for (size_t i = 0; i < items.size(); ++i)
      if (UpperCaseAscii(items[i]) == UpperCaseAscii(text)) return static_cast<int>(i);
    return -1;
  }
  std::vector<std::string> items;
};

class SerSelectTest : public ::testing::Test {
 protected:
  // The lister gives the names unsorted; the expected port items are in sorted order, so the
  // listing order is not passed through.
  ScopedSerPortLister ports{[] { return std::vector<std::string>{"ttyUSB0", "ttyS1", "ttyS0"}; }};
  VectorItems items;
  TSerSelect select{&items};
  TSerPort port;  // closed throughout: setters only store
};

// Each SelectProperty replaces the whole list: the "stale" entry must be gone, and cpNone leaves
// it empty.
TEST_F(SerSelectTest, EachSettingListsItsItems) {
  const struct {
    TSerProperty property;
    std::vector<std::string> items;
  } cases[] = {
      {cpPort, {"ttyS0", "ttyS1", "ttyUSB0"}},
      {cpBaudRate, BaudRateNames()},
      {cpDataBits, {"5", "6", "7", "8"}},
      {cpStopBits, {"1", "1.5", "2"}},
      {cpParity, {"None", "Odd", "Even", "Mark", "Space"}},
      {cpFlowControl, {"Hardware", "Software", "None", "Custom"}},
      {cpNone, {}},
  };
  for (const auto& c : cases) {
    items.items = {"stale"};
    select.SelectProperty(c.property);
    EXPECT_EQ(select.SerProperty(), c.property);
    EXPECT_EQ(items.items, c.items) << c.property;
    // The static ItemsFor must give the same list without any select or item list.
    EXPECT_EQ(TSerSelect::ItemsFor(c.property), c.items) << c.property;
  }
}

TEST_F(SerSelectTest, APortListThatCannotBeReadLeavesNoItems) {
  // A lister that throws: SelectProperty swallows the error and clears the list, while ItemsFor
  // lets the ESerPort through.
  ScopedSerPortLister broken([]() -> std::vector<std::string> { throw ESerPort(23, 2); });
  items.items = {"stale"};
  select.SelectProperty(cpPort);
  EXPECT_TRUE(items.items.empty());
  EXPECT_THROW(TSerSelect::ItemsFor(cpPort), ESerPort);
}

// UpdateSettings gives the index of the port's current value in the list: "ttys1" matches "ttyS1"
// at 1, seven data bits is "7" at index 2, Mark is index 3 of the parity names.
TEST_F(SerSelectTest, UpdateSettingsFindsThePortsValue) {
  select.SetSerPort(&port);
  port.SetPort("ttys1");
  port.SetBaudRate(br57600);
  port.SetDataBits(dbSeven);
  port.SetStopBits(sbTwoStopBits);
  port.Parity().SetBits(prMark);
  port.FlowControl().SetFlowControl(fcSoftware);
  const struct {
    TSerProperty property;
    int index;
  } cases[] = {{cpPort, 1},   {cpBaudRate, 12},   {cpDataBits, 2}, {cpStopBits, 2},
               {cpParity, 3}, {cpFlowControl, 1}, {cpNone, -1}};
  for (const auto& c : cases) {
    select.SelectProperty(c.property);
    EXPECT_EQ(select.UpdateSettings(), c.index) << c.property;
  }
  // The found item's text is the pending value: the installed spelling.
  EXPECT_EQ(select.PendingPort(), "ttyS1");
  EXPECT_EQ(select.PendingBaudRate(), br57600);
  EXPECT_EQ(select.PendingDataBits(), dbSeven);
  EXPECT_EQ(select.PendingStopBits(), sbTwoStopBits);
  EXPECT_EQ(select.PendingParity(), prMark);
  EXPECT_EQ(select.PendingFlowControl(), fcSoftware);
}

// With no bound port, or a value not in the list, the index is -1 and PendingPort keeps its empty
// value.
TEST_F(SerSelectTest, UpdateSettingsWithoutPortOrMatchFindsNothingAndKeepsThePendingValue) {
  select.SelectProperty(cpPort);
  EXPECT_EQ(select.UpdateSettings(), -1);  // no port bound
  select.SetSerPort(&port);
  port.SetPort("ttyS7");
  EXPECT_EQ(select.UpdateSettings(), -1);
  EXPECT_EQ(select.PendingPort(), "");
  // A flow control that fits no preset is found as "Custom", the last item, index 3.
  port.FlowControl().SetControlRTS(rtsToggle);  // matches no preset: "Custom"
  select.SelectProperty(cpFlowControl);
  EXPECT_EQ(select.UpdateSettings(), 3);
  EXPECT_EQ(select.PendingFlowControl(), fcCustom);
}

// Change only sets the pending value; the port keeps its value ("COM1" here) until ApplySettings.
TEST_F(SerSelectTest, AChoiceIsOnlyPendingWithoutAutoApply) {
  select.SetSerPort(&port);
  select.SelectProperty(cpPort);
  select.Change("ttyUSB0");
  EXPECT_EQ(select.PendingPort(), "ttyUSB0");
  EXPECT_EQ(port.Port(), "COM1");
  select.ApplySettings();
  EXPECT_EQ(port.Port(), "ttyUSB0");
}

TEST_F(SerSelectTest, WithAutoApplyEveryChoiceReachesThePort) {
  select.SetSerPort(&port);
  select.SetAutoApply(true);
  select.SelectProperty(cpBaudRate);
  select.Change("19200");
  EXPECT_EQ(port.BaudRate(), br19200);
  // A text that is not a rate name is applied as br9600; "even" shows that parity names match
  // regardless of case.
  select.Change("no rate");  // not a name: the fallback
  EXPECT_EQ(port.BaudRate(), br9600);
  select.SelectProperty(cpDataBits);
  select.Change("6");
  EXPECT_EQ(port.DataBits(), dbSix);
  select.SelectProperty(cpStopBits);
  select.Change("1.5");
  EXPECT_EQ(port.StopBits(), sbOne5StopBits);
  select.SelectProperty(cpParity);
  select.Change("even");
  EXPECT_EQ(port.Parity().Bits(), prEven);
  select.SelectProperty(cpFlowControl);
  select.Change("Hardware");
  EXPECT_EQ(port.FlowControl().FlowControl(), fcHardware);
  select.SelectProperty(cpPort);
  select.Change("ttyS0");
  EXPECT_EQ(port.Port(), "ttyS0");
  // The pending values of the other settings are kept.
  EXPECT_EQ(select.PendingBaudRate(), br9600);
  EXPECT_EQ(select.PendingParity(), prEven);
}

// Without a port, auto-apply still stores the choice as pending; under cpNone, Change alters
// neither the pending port nor the port.
TEST_F(SerSelectTest, ApplyingWithoutPortOrSettingDoesNothing) {
  select.SelectProperty(cpPort);
  select.SetAutoApply(true);
  select.Change("ttyS0");  // no port bound
  EXPECT_EQ(select.PendingPort(), "ttyS0");
  select.SetSerPort(&port);
  select.SelectProperty(cpNone);
  select.Change("ttyS1");
  EXPECT_EQ(port.Port(), "COM1");
  EXPECT_EQ(select.PendingPort(), "ttyS0");
}

}  // namespace
