#pragma once
// Storing a port's settings as text values of one settings key (see
// SettingsStore) and loading them back.
//
// `StoredProps` of the port decides which groups are written and read; the
// groups always go in the order basic, others, parity, buffer, time-outs,
// flow control, so that stored flow-control details win over the preset of
// the basic group. Enumerations are stored by name, switches as "Yes"/"No",
// characters as themselves or "#code", integers in decimal.
//
// Two ways of loading:
//  - LoadIniFile: a missing value leaves the setting as it is (an integer
//    that is not a number too); "CustomBaudRate" defaults to 9600.
//  - LoadRegistry: a missing text value reads as empty text (an empty port
//    name, 9600 baud, 1 stop bit, 8 data bits, no parity, "Custom" flow
//    control, character 0, "No", RTS and DTR disabled); a missing integer,
//    or one that is not a number, raises ESettingsRead and ends the loading
//    there, with the settings before it applied.
// Every value loaded goes through the port's setters, so an open port takes
// it at once (a new port name reopens it); a setter's ESerPort ends the
// loading at that value.

#include <stdexcept>
#include <string>

#include "serialport/core/serport.h"

class SettingsStore;

// An integer value that is missing or not a number ("Invalid data type for
// 'Buffer.InputSize'").
class ESettingsRead : public std::runtime_error {
 public:
  explicit ESettingsRead(const std::string& name);
};

void StoreIniFile(const TCustomSerPort& port, SettingsStore& store);
void StoreRegistry(const TCustomSerPort& port, SettingsStore& store);
void LoadIniFile(TCustomSerPort& port, const SettingsStore& store);
void LoadRegistry(TCustomSerPort& port, const SettingsStore& store);
