/*
 * Turns a port's settings into named text values in a SettingsStore and back. Store and Load walk
 * kGroupOrder and handle only the groups in the port's StoredProps, passing each one to StoreGroup
 * or LoadGroup. Both store variants write the same values. The two load variants differ only in
 * the withDefaults flag of the Reader they use. Values go out through the ...ToStr helpers and
 * come back through the matching StrTo... parsers, and each loaded value is handed to a setter
 * before the next one is read.
 */
#include "serialport/core/portsettings.h"

#include <QString>

#include "platform/core/settingsstore.h"
#include "serialport/core/portnames.h"

namespace {

// The groups in the order they are always processed.
constexpr TStoredProp kGroupOrder[] = {sgBasic, sgOthers, sgParity, sgBuffer, sgTimeouts, sgFlowControl};

QString Q(const char* name) { return QString::fromLatin1(name); }

void Put(SettingsStore& store, const char* name, const std::string& text) {
  store.writeString(Q(name), QString::fromStdString(text));
}
// Integers also go through writeString, so every stored value is text and Reader::Int has to parse
// it back with TextToInt32.
void Put(SettingsStore& store, const char* name, int32_t value) { store.writeString(Q(name), QString::number(value)); }

// Writes one group's keys; each name must match the one LoadGroup reads, or a later load falls
// back or fails for that key.
void StoreGroup(const TCustomSerPort& port, SettingsStore& store, TStoredProp group) {
  switch (group) {
    case sgBasic:
      Put(store, "Port", port.Port());
      Put(store, "BaudRate", BaudRateToStr(port.BaudRate()));
      // CustomBaudRate is written only with brCustom; a preset rate writes no CustomBaudRate key.
      if (port.BaudRate() == brCustom) Put(store, "CustomBaudRate", port.CustomBaudRate());
      Put(store, "StopBits", StopBitsToStr(port.StopBits()));
      Put(store, "DataBits", DataBitsToStr(port.DataBits()));
      Put(store, "Parity", ParityToStr(port.Parity().Bits()));
      // Only the preset computed by FlowControl() is stored here; a mix matching no preset is
      // stored as custom, and its details come from the flow-control group when that group is
      // stored.
      Put(store, "FlowControl", FlowControlToStr(port.FlowControl().FlowControl()));
      break;
    case sgOthers:
      Put(store, "EventChar", CharToStr(port.EventChar()));
      Put(store, "DiscardNull", BoolToStr(port.DiscardNull()));
      break;
    case sgParity:
      Put(store, "Parity.Check", BoolToStr(port.Parity().Check()));
      Put(store, "Parity.Replace", BoolToStr(port.Parity().Replace()));
      Put(store, "Parity.ReplaceChar", CharToStr(port.Parity().ReplaceChar()));
      break;
    case sgBuffer:
      Put(store, "Buffer.OutputSize", port.Buffer().OutputSize());
      Put(store, "Buffer.InputSize", port.Buffer().InputSize());
      break;
    case sgTimeouts: {
      const TSerTimeouts& t = port.Timeouts();
      Put(store, "Timeouts.ReadInterval", t.ReadInterval());
      Put(store, "Timeouts.ReadTotalConstant", t.ReadTotalConstant());
      Put(store, "Timeouts.ReadTotalMultiplier", t.ReadTotalMultiplier());
      Put(store, "Timeouts.WriteTotalConstant", t.WriteTotalConstant());
      Put(store, "Timeouts.WriteTotalMultiplier", t.WriteTotalMultiplier());
      break;
    }
    case sgFlowControl: {
      const TSerFlowControl& f = port.FlowControl();
      Put(store, "FlowControl.ControlRTS", RTSToStr(f.ControlRTS()));
      Put(store, "FlowControl.ControlDTR", DTRToStr(f.ControlDTR()));
      Put(store, "FlowControl.DSRSensitivity", BoolToStr(f.DSRSensitivity()));
      Put(store, "FlowControl.OutCTSFlow", BoolToStr(f.OutCTSFlow()));
      Put(store, "FlowControl.OutDSRFlow", BoolToStr(f.OutDSRFlow()));
      Put(store, "FlowControl.TxContinueOnXoff", BoolToStr(f.TxContinueOnXoff()));
      Put(store, "FlowControl.XonXoffIn", BoolToStr(f.XonXoffIn()));
      Put(store, "FlowControl.XonXoffOut", BoolToStr(f.XonXoffOut()));
      Put(store, "FlowControl.XoffChar", CharToStr(f.XoffChar()));
      Put(store, "FlowControl.XonChar", CharToStr(f.XonChar()));
      break;
    }
  }
}

// Reads values for loading, with the rules of one of the two ways.
class Reader {
 public:
  // Holds a reference to the store, so a Reader must not outlive it; Load keeps its Reader on the
  // stack for the duration of one load.
  Reader(const SettingsStore& store, bool withDefaults) : store_(store), withDefaults_(withDefaults) {}

  // `current`: the text form of the setting's value now.
  std::string Text(const char* name, const std::string& current) const {
    // With defaults, a missing key returns `current`, built by the caller from the setting's
    // present value, so parsing it back leaves the setting unchanged; without defaults the store
    // is read even for an absent key.
    if (withDefaults_ && !store_.contains(Q(name))) return current;
    return store_.readString(Q(name)).toStdString();
  }
  // Returns the parsed value only when the key exists and parses as an int32. Otherwise the ini
  // way returns `fallback` and the registry way throws: a stored "abc" for Buffer.InputSize keeps
  // the current size with defaults, and ends the loading with ESettingsRead without them.
  int32_t Int(const char* name, int32_t fallback) const {
    int32_t value = fallback;
    const bool present = store_.contains(Q(name));
    if (present && TextToInt32(store_.readString(Q(name)).toStdString(), value)) return value;
    if (withDefaults_) return fallback;
    throw ESettingsRead(name);
  }

 private:
  const SettingsStore& store_;
  const bool withDefaults_;
};

// Each setter applies its value at once, so order inside a group matters: BaudRate is set before
// the brCustom check, which therefore tests the loaded rate, not the rate the port had.
void LoadGroup(TCustomSerPort& port, const Reader& r, TStoredProp group) {
  switch (group) {
    case sgBasic:
      port.SetPort(r.Text("Port", port.Port()));
      port.SetBaudRate(StrToBaudRate(r.Text("BaudRate", BaudRateToStr(port.BaudRate()))));
      if (port.BaudRate() == brCustom) port.SetCustomBaudRate(r.Int("CustomBaudRate", 9600));
      port.SetStopBits(StrToStopBits(r.Text("StopBits", StopBitsToStr(port.StopBits()))));
      port.SetDataBits(StrToDataBits(r.Text("DataBits", DataBitsToStr(port.DataBits()))));
      port.Parity().SetBits(StrToParity(r.Text("Parity", ParityToStr(port.Parity().Bits()))));
      // A loaded fcCustom changes no field, so a stored custom mix keeps the port's current
      // details until the flow-control group, later in kGroupOrder, loads them.
      port.FlowControl().SetFlowControl(
          StrToFlowControl(r.Text("FlowControl", FlowControlToStr(port.FlowControl().FlowControl()))));
      break;
    case sgOthers:
      port.SetEventChar(StrToChar(r.Text("EventChar", CharToStr(port.EventChar()))));
      port.SetDiscardNull(StrToBool(r.Text("DiscardNull", BoolToStr(port.DiscardNull()))));
      break;
    case sgParity: {
      TSerParity& p = port.Parity();
      p.SetCheck(StrToBool(r.Text("Parity.Check", BoolToStr(p.Check()))));
      p.SetReplace(StrToBool(r.Text("Parity.Replace", BoolToStr(p.Replace()))));
      p.SetReplaceChar(StrToChar(r.Text("Parity.ReplaceChar", CharToStr(p.ReplaceChar()))));
      break;
    }
    case sgBuffer: {
      TSerBuffer& b = port.Buffer();
      // Sizes pass through TSerBuffer's setter, so an odd stored size such as 2049 loads as 2048.
      b.SetOutputSize(r.Int("Buffer.OutputSize", b.OutputSize()));
      b.SetInputSize(r.Int("Buffer.InputSize", b.InputSize()));
      break;
    }
    case sgTimeouts: {
      TSerTimeouts& t = port.Timeouts();
      t.SetReadInterval(r.Int("Timeouts.ReadInterval", t.ReadInterval()));
      t.SetReadTotalConstant(r.Int("Timeouts.ReadTotalConstant", t.ReadTotalConstant()));
      t.SetReadTotalMultiplier(r.Int("Timeouts.ReadTotalMultiplier", t.ReadTotalMultiplier()));
      t.SetWriteTotalConstant(r.Int("Timeouts.WriteTotalConstant", t.WriteTotalConstant()));
      t.SetWriteTotalMultiplier(r.Int("Timeouts.WriteTotalMultiplier", t.WriteTotalMultiplier()));
      break;
    }
    case sgFlowControl: {
      TSerFlowControl& f = port.FlowControl();
      f.SetControlRTS(StrToRTS(r.Text("FlowControl.ControlRTS", RTSToStr(f.ControlRTS()))));
      f.SetControlDTR(StrToDTR(r.Text("FlowControl.ControlDTR", DTRToStr(f.ControlDTR()))));
      f.SetDSRSensitivity(StrToBool(r.Text("FlowControl.DSRSensitivity", BoolToStr(f.DSRSensitivity()))));
      f.SetOutCTSFlow(StrToBool(r.Text("FlowControl.OutCTSFlow", BoolToStr(f.OutCTSFlow()))));
      f.SetOutDSRFlow(StrToBool(r.Text("FlowControl.OutDSRFlow", BoolToStr(f.OutDSRFlow()))));
      f.SetTxContinueOnXoff(StrToBool(r.Text("FlowControl.TxContinueOnXoff", BoolToStr(f.TxContinueOnXoff()))));
      f.SetXonXoffIn(StrToBool(r.Text("FlowControl.XonXoffIn", BoolToStr(f.XonXoffIn()))));
      f.SetXonXoffOut(StrToBool(r.Text("FlowControl.XonXoffOut", BoolToStr(f.XonXoffOut()))));
      f.SetXoffChar(StrToChar(r.Text("FlowControl.XoffChar", CharToStr(f.XoffChar()))));
      f.SetXonChar(StrToChar(r.Text("FlowControl.XonChar", CharToStr(f.XonChar()))));
      break;
    }
  }
}

// Groups follow kGroupOrder, not the bit order of StoredProps; a port with empty StoredProps
// writes nothing.
void Store(const TCustomSerPort& port, SettingsStore& store) {
  for (TStoredProp group : kGroupOrder)
    if (port.StoredProps().Contains(group)) StoreGroup(port, store, group);
}

// One Reader serves every group; an exception from a parser, a setter or Reader::Int leaves the
// remaining groups unread.
void Load(TCustomSerPort& port, const SettingsStore& store, bool withDefaults) {
  const Reader reader(store, withDefaults);
  for (TStoredProp group : kGroupOrder)
    if (port.StoredProps().Contains(group)) LoadGroup(port, reader, group);
}

}  // namespace

ESettingsRead::ESettingsRead(const std::string& name) : std::runtime_error("Invalid data type for '" + name + "'") {}

// Both store variants write identically; only the SettingsStore passed in decides where the values
// end up.
void StoreIniFile(const TCustomSerPort& port, SettingsStore& store) { Store(port, store); }
void StoreRegistry(const TCustomSerPort& port, SettingsStore& store) { Store(port, store); }
// The flag is Reader's withDefaults: true for the ini way, false for the registry way.
void LoadIniFile(TCustomSerPort& port, const SettingsStore& store) { Load(port, store, true); }
void LoadRegistry(TCustomSerPort& port, const SettingsStore& store) { Load(port, store, false); }
