// Storing a port's settings as text values and loading them back.
#include "serialport/core/portsettings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <map>

#include "platform/core/settingsstore.h"

namespace {

// Each test runs against a fresh SettingsStore on the key path below, together with a closed
// TSerPort whose setters only record values.
class PortSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The backing file is deleted before the store is created, so no values from an earlier test
    // or run are loaded.
    QFile::remove(SettingsStore::filePath());
    store = std::make_unique<SettingsStore>(QStringLiteral("Software\\Test\\Port"));
  }
  void TearDown() override {
    // Resetting first releases the store before its file is deleted.
    store.reset();
    QFile::remove(SettingsStore::filePath());
  }
  // Writes a raw text value, so tests can feed values that the store functions would never
  // produce.
  void Put(const char* name, const char* value) {
    store->writeString(QString::fromLatin1(name), QString::fromLatin1(value));
  }
  std::string Get(const char* name) const { return store->readString(QString::fromLatin1(name)).toStdString(); }
  // Has tells an absent key apart from one stored as empty text, which Get cannot do.
  bool Has(const char* name) const { return store->contains(QString::fromLatin1(name)); }

  std::unique_ptr<SettingsStore> store;
  TSerPort port;  // closed: setters only store
};

TEST_F(PortSettingsTest, BasicGroupOfAControllerPort) {
  port.SetPort("ttyUSB0");
  port.SetBaudRate(br115200);
  StoreRegistry(port, *store);
  const std::map<std::string, std::string> expected = {{"Port", "ttyUSB0"}, {"BaudRate", "115200"},
                                                       {"StopBits", "1"},   {"DataBits", "8"},
                                                       {"Parity", "None"},  {"FlowControl", "None"}};
  for (const auto& [name, value] : expected) EXPECT_EQ(Get(name.c_str()), value) << name;
  // With the default stored properties only the six basic keys are written; a key from each other
  // group must be absent.
  for (const char* absent : {"CustomBaudRate", "EventChar", "Parity.Check", "Buffer.InputSize", "Timeouts.ReadInterval",
                             "FlowControl.ControlRTS"})
    EXPECT_FALSE(Has(absent)) << absent;
}

TEST_F(PortSettingsTest, EveryGroupStoresItsKeys) {
  // All() enables every group, so the expectations below also include the written defaults of
  // untouched fields, such as output size 1024, read interval -1 and write constants 1000 and 100.
  port.SetStoredProps(TStoredProps::All());
  port.SetBaudRate(brCustom);
  port.SetCustomBaudRate(250000);
  // A newline is code 10, below 33, so it is stored as #10, in the same form as the XOFF default
  // #19.
  port.SetEventChar('\n');
  port.SetDiscardNull(true);
  port.Parity().SetCheck(true);
  port.Parity().SetReplaceChar('?');
  port.Buffer().SetInputSize(4096);
  port.Timeouts().SetReadTotalMultiplier(1);
  // Setting detail fields leaves the flow-control preset stored as None in this test.
  port.FlowControl().SetControlDTR(dtrHandshake);
  port.FlowControl().SetOutDSRFlow(true);
  port.FlowControl().SetXonChar('A');
  StoreIniFile(port, *store);
  const std::map<std::string, std::string> expected = {
      {"BaudRate", "Custom"},
      {"CustomBaudRate", "250000"},
      {"FlowControl", "None"},
      {"EventChar", "#10"},
      {"DiscardNull", "Yes"},
      {"Parity.Check", "Yes"},
      {"Parity.Replace", "No"},
      {"Parity.ReplaceChar", "?"},
      {"Buffer.OutputSize", "1024"},
      {"Buffer.InputSize", "4096"},
      {"Timeouts.ReadInterval", "-1"},
      {"Timeouts.ReadTotalConstant", "0"},
      {"Timeouts.ReadTotalMultiplier", "1"},
      {"Timeouts.WriteTotalConstant", "1000"},
      {"Timeouts.WriteTotalMultiplier", "100"},
      {"FlowControl.ControlRTS", "Disable"},
      {"FlowControl.ControlDTR", "Handshake"},
      {"FlowControl.DSRSensitivity", "No"},
      {"FlowControl.OutCTSFlow", "No"},
      {"FlowControl.OutDSRFlow", "Yes"},
      {"FlowControl.TxContinueOnXoff", "No"},
      {"FlowControl.XonXoffIn", "No"},
      {"FlowControl.XonXoffOut", "No"},
      {"FlowControl.XoffChar", "#19"},
      {"FlowControl.XonChar", "A"},
  };
  for (const auto& [name, value] : expected) EXPECT_EQ(Get(name.c_str()), value) << name;
}

TEST_F(PortSettingsTest, StoredSettingsLoadIntoAnotherPort) {
  port.SetStoredProps(TStoredProps::All());
  port.SetPort("ttyS3");
  port.SetBaudRate(br57600);
  port.SetStopBits(sbTwoStopBits);
  port.SetDataBits(dbSeven);
  port.Parity().SetBits(prOdd);
  port.Parity().SetReplace(true);
  port.Buffer().SetOutputSize(2048);
  port.Timeouts().SetWriteTotalConstant(5);
  port.FlowControl().SetFlowControl(fcHardware);
  // Code 200 is stored in # form, which checks that bytes above 127 survive a store and a load.
  port.FlowControl().SetXoffChar(static_cast<char>(200));
  StoreRegistry(port, *store);
  // Both loaders read the same stored texts and must give equal results for what StoreRegistry
  // wrote.
  for (auto load : {LoadIniFile, LoadRegistry}) {
    TSerPort copy;
    copy.SetStoredProps(TStoredProps::All());
    load(copy, *store);
    EXPECT_EQ(copy.Port(), "ttyS3");
    EXPECT_EQ(copy.BaudRate(), br57600);
    EXPECT_EQ(copy.StopBits(), sbTwoStopBits);
    EXPECT_EQ(copy.DataBits(), dbSeven);
    EXPECT_EQ(copy.Parity().Bits(), prOdd);
    EXPECT_TRUE(copy.Parity().Replace());
    EXPECT_EQ(copy.Buffer().OutputSize(), 2048);
    EXPECT_EQ(copy.Timeouts().WriteTotalConstant(), 5);
    EXPECT_EQ(copy.FlowControl().FlowControl(), fcHardware);
    EXPECT_EQ(static_cast<uint8_t>(copy.FlowControl().XoffChar()), 200);
  }
}

TEST_F(PortSettingsTest, StoredDetailsWinOverThePreset) {
  port.SetStoredProps(TStoredProps::All());
  // The stored RTS and CTS details must override what the Hardware preset would set.
  Put("FlowControl", "Hardware");
  Put("FlowControl.ControlRTS", "Enable");
  Put("FlowControl.OutCTSFlow", "No");
  LoadIniFile(port, *store);
  EXPECT_EQ(port.FlowControl().ControlRTS(), rtsEnable);
  EXPECT_FALSE(port.FlowControl().OutCTSFlow());
}

TEST_F(PortSettingsTest, IniLoadingKeepsWhatIsMissing) {
  port.SetStoredProps(TStoredProps::All());
  port.SetPort("ttyS1");
  port.FlowControl().SetOutDSRFlow(true);
  port.Buffer().SetInputSize(512);
  // LoadIniFile keeps a field whose key is absent or whose number text is invalid. An enumeration
  // text that is no name still yields its fallback, and #x1 reads as character 0.
  Put("BaudRate", "fast");       // no name: the fallback
  Put("Parity", "even");         // any letter case
  Put("Buffer.InputSize", "x");  // not a number: kept
  Put("EventChar", "#x1");
  LoadIniFile(port, *store);
  EXPECT_EQ(port.Port(), "ttyS1");
  EXPECT_EQ(port.BaudRate(), br9600);
  EXPECT_EQ(port.Parity().Bits(), prEven);
  EXPECT_TRUE(port.FlowControl().OutDSRFlow());
  EXPECT_EQ(port.Buffer().InputSize(), 512);
  EXPECT_EQ(port.EventChar(), 0);
}

// No custom rate is stored, so the INI loader sets 9600 rather than keeping the earlier 300000.
TEST_F(PortSettingsTest, IniCustomRateDefaultsTo9600) {
  port.SetCustomBaudRate(300000);
  Put("BaudRate", "custom");
  LoadIniFile(port, *store);
  EXPECT_EQ(port.BaudRate(), brCustom);
  EXPECT_EQ(port.CustomBaudRate(), 9600);
}

TEST_F(PortSettingsTest, RegistryLoadingReadsMissingTextsAsEmpty) {
  port.SetPort("ttyS1");
  port.SetBaudRate(br115200);
  port.FlowControl().SetFlowControl(fcHardware);
  port.SetStopBits(sbTwoStopBits);
  // LoadRegistry treats each absent text as empty. That gives an empty port name and the fallbacks
  // of 9600 baud and one stop bit, while the empty flow-control text falls back to Custom.
  LoadRegistry(port, *store);
  EXPECT_EQ(port.Port(), "");
  EXPECT_EQ(port.BaudRate(), br9600);
  EXPECT_EQ(port.StopBits(), sbOneStopBit);
  // "Custom" leaves the details as they are.
  EXPECT_EQ(port.FlowControl().FlowControl(), fcHardware);
}

TEST_F(PortSettingsTest, RegistryLoadingStopsAtAMissingInteger) {
  port.SetStoredProps(TStoredProps::All());
  port.Buffer().SetInputSize(512);
  Put("Port", "ttyS4");
  Put("DiscardNull", "YES");
  Put("Buffer.OutputSize", "256");  // the input size after it is missing
  // LoadRegistry throws ESettingsRead at the first absent integer. Keys read before it stay
  // applied, and later fields keep their values, such as the write constant of 1000.
  try {
    LoadRegistry(port, *store);
    ADD_FAILURE();
  } catch (const ESettingsRead& e) {
    EXPECT_EQ(std::string(e.what()), "Invalid data type for 'Buffer.InputSize'");
  }
  // What came before is applied, what follows is not.
  EXPECT_EQ(port.Port(), "ttyS4");
  EXPECT_TRUE(port.DiscardNull());
  EXPECT_EQ(port.Buffer().OutputSize(), 256);
  EXPECT_EQ(port.Buffer().InputSize(), 512);
  EXPECT_EQ(port.Timeouts().WriteTotalConstant(), 1000);
}

}  // namespace
