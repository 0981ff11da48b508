#pragma once
// TSerSelect: the work behind the port combo box (TSerComboBox). It fills
// the box's item list with the possible values of one setting of a port,
// finds the port's current value among them, keeps the value the user chose
// ("pending") and, when asked, writes it to the port.

#include <string>
#include <vector>

#include "serialport/core/serport.h"

// The setting a combo box is bound to.
enum TSerProperty { cpNone, cpPort, cpBaudRate, cpDataBits, cpStopBits, cpParity, cpFlowControl };

// The item list that a TSerSelect fills and searches: the combo box's own.
class TSerItems {
 public:
  virtual ~TSerItems() = default;
  virtual void Clear() = 0;
  virtual void Add(const std::string& item) = 0;
  virtual int Count() const = 0;
  virtual std::string Item(int index) const = 0;
  // The first item whose whole text equals `text`, letter case ignored; -1
  // when there is none.
  virtual int IndexOf(const std::string& text) const = 0;
};

class TSerSelect {
 public:
  // `items` is not owned and must outlive this object.
  explicit TSerSelect(TSerItems* items) : items_(items) {}

  // The items of a setting: the installed ports (sorted, as EnumSerPorts
  // gives them; raises ESerPort code 23 when they cannot be listed) or the
  // value names in the order of their enumeration; none for cpNone.
  static std::vector<std::string> ItemsFor(TSerProperty property);

  // Binds the setting and refills the item list with its items. A port list
  // that cannot be read leaves the list empty.
  void SelectProperty(TSerProperty property);
  // The index of the item that names the port's current value of the bound
  // setting (-1 without a port, for cpNone, or when no item names it); a
  // found item's text becomes the pending value.
  int UpdateSettings();
  // A user's choice: the text becomes the pending value of the bound
  // setting (a value name that matches nothing gives the name's fallback);
  // with AutoApply the port takes it at once.
  void Change(const std::string& text);
  // Writes the pending value of the bound setting to the port (nothing
  // without a port or setting). Raises what the port's setter raises.
  void ApplySettings();

  TSerProperty SerProperty() const { return property_; }
  TCustomSerPort* SerPort() const { return port_; }
  void SetSerPort(TCustomSerPort* port) { port_ = port; }
  bool AutoApply() const { return autoApply_; }
  void SetAutoApply(bool value) { autoApply_ = value; }

  // The pending values.
  const std::string& PendingPort() const { return pendingPort_; }
  TBaudRate PendingBaudRate() const { return pendingBaudRate_; }
  TDataBits PendingDataBits() const { return pendingDataBits_; }
  TStopBits PendingStopBits() const { return pendingStopBits_; }
  TParityBits PendingParity() const { return pendingParity_; }
  TFlowControl PendingFlowControl() const { return pendingFlowControl_; }

 private:
  // The text of the port's current value of the bound setting.
  std::string CurrentText() const;
  void SetPending(const std::string& text);

  std::string pendingPort_;
  TBaudRate pendingBaudRate_ = brCustom;
  TDataBits pendingDataBits_ = dbFive;
  TStopBits pendingStopBits_ = sbOneStopBit;
  TParityBits pendingParity_ = prNone;
  TFlowControl pendingFlowControl_ = fcHardware;
  TSerItems* const items_;
  TSerProperty property_ = cpNone;
  TCustomSerPort* port_ = nullptr;
  bool autoApply_ = false;
};
