/*
 * Backs a combo box bound to one port setting: SelectProperty fills the shared item list from
 * ItemsFor, and UpdateSettings finds the port's current value there through CurrentText. Change
 * and UpdateSettings store a value as pending through SetPending, and ApplySettings writes it to
 * the port. Every step goes by the bound property_, so SelectProperty comes first; with cpNone
 * each step does nothing.
 */
#include "serialport/core/serselect.h"

#include "serialport/core/portlist.h"
#include "serialport/core/portnames.h"

std::vector<std::string> TSerSelect::ItemsFor(TSerProperty property) {
  switch (property) {
    // The port list is read anew on every call rather than cached here.
    case cpPort: {
      std::vector<std::string> ports;
      EnumSerPorts(ports);
      return ports;
    }
    case cpBaudRate:
      return BaudRateNames();
    case cpDataBits:
      return DataBitsNames();
    case cpStopBits:
      return StopBitsNames();
    case cpParity:
      return ParityNames();
    case cpFlowControl:
      return FlowControlNames();
    case cpNone:
      break;
  }
  return {};
}

void TSerSelect::SelectProperty(TSerProperty property) {
  property_ = property;
  // Cleared before the lookup, so a failed port listing leaves an empty list rather than the
  // previous setting's items.
  items_->Clear();
  std::vector<std::string> items;
  try {
    items = ItemsFor(property);
  } catch (const ESerPort&) {
    // No port list (a machine without serial ports): the list stays empty.
  }
  for (const std::string& item : items) items_->Add(item);
}

std::string TSerSelect::CurrentText() const {
  switch (property_) {
    case cpPort:
      return port_->Port();
    case cpBaudRate:
      return BaudRateToStr(port_->BaudRate());
    case cpDataBits:
      return DataBitsToStr(port_->DataBits());
    case cpStopBits:
      return StopBitsToStr(port_->StopBits());
    case cpParity:
      return ParityToStr(port_->Parity().Bits());
    case cpFlowControl:
      return FlowControlToStr(port_->FlowControl().FlowControl());
    case cpNone:
      break;
  }
  return {};
}

// The port's value is turned into its name and matched against the items by text, case ignored.
// The item's own text, not the port's, becomes pending, so the pending value is always one the
// list offers.
int TSerSelect::UpdateSettings() {
  if (!port_ || property_ == cpNone) return -1;
  const int index = items_->IndexOf(CurrentText());
  if (index >= 0) SetPending(items_->Item(index));
  return index;
}

void TSerSelect::SetPending(const std::string& text) {
  switch (property_) {
    case cpPort:
      pendingPort_ = text;
      break;
    case cpBaudRate:
      pendingBaudRate_ = StrToBaudRate(text);
      break;
    case cpDataBits:
      pendingDataBits_ = StrToDataBits(text);
      break;
    case cpStopBits:
      pendingStopBits_ = StrToStopBits(text);
      break;
    case cpParity:
      pendingParity_ = StrToParity(text);
      break;
    case cpFlowControl:
      pendingFlowControl_ = StrToFlowControl(text);
      break;
    case cpNone:
      break;
  }
}

// With AutoApply off, the choice waits in the pending field until ApplySettings. With it on, a
// setter's failure comes out of Change.
void TSerSelect::Change(const std::string& text) {
  SetPending(text);
  if (autoApply_) ApplySettings();
}

void TSerSelect::ApplySettings() {
  if (!port_) return;
  switch (property_) {
    case cpPort:
      port_->SetPort(pendingPort_);
      break;
    case cpBaudRate:
      port_->SetBaudRate(pendingBaudRate_);
      break;
    case cpDataBits:
      port_->SetDataBits(pendingDataBits_);
      break;
    case cpStopBits:
      port_->SetStopBits(pendingStopBits_);
      break;
    case cpParity:
      port_->Parity().SetBits(pendingParity_);
      break;
    case cpFlowControl:
      port_->FlowControl().SetFlowControl(pendingFlowControl_);
      break;
    case cpNone:
      break;
  }
}
