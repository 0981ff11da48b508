#pragma once
// Which serial ports exist and which of them another program holds.
//
// A port exists when the installed-port list names it (InstalledSerPorts,
// serialport/core/portlist.h, which tests replace). It is busy when it
// exists and an exclusive open fails; a port that opens is closed again at
// once.

#include <QString>
#include <string>
#include <vector>

// True when the installed-port list names the port (exact name). A list
// that cannot be read names no port.
bool IsSerPortPresent(const std::string& name);

struct BusyPortScan {
  std::vector<std::string> present;  // the installed ports, sorted as EnumSerPorts sorts them
  std::vector<std::string> busy;     // those of them that could not be opened, in the same order
};

// Tries an exclusive open of every installed port.
BusyPortScan ScanSerPorts();

// Whether the configured port (the setting "Port") is not among the busy
// ones; letter case is ignored, as when the port is looked up among the
// installed ones. "-----" and an empty text are never busy.
bool IsConfiguredPortFree(const std::vector<std::string>& busy, const QString& portSetting);
