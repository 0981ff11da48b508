/*
 * Answers which serial ports exist and which are held elsewhere. Every query rebuilds the list
 * through EnumSerPorts, and a failed enumeration counts as no ports. ScanSerPorts tries to open
 * each listed port and records, in list order, the ones that fail.
 */
#include "controller/core/portprobe.h"

#include <algorithm>
#include <memory>

#include "platform/core/serialdevice.h"
#include "serialport/core/portlist.h"
#include "serialport/core/serport.h"

namespace {

std::vector<std::string> ListedPorts() {
  std::vector<std::string> ports;
  try {
    EnumSerPorts(ports);
  } catch (const ESerPort&) {
    // No list: no port exists.
  }
  return ports;
}

// An exclusive open of the port, closed again at once.
bool CanOpen(const std::string& name) {
  std::unique_ptr<serialdev::SerialDevice> device;
  // Only a zero result counts as opened; any other value puts the port among the busy ones.
  return serialdev::OpenSerialDevice(name, device) == 0;
}

}  // namespace

bool IsSerPortPresent(const std::string& name) {
  const std::vector<std::string> ports = ListedPorts();
  // Exact, case-sensitive match, unlike IsConfiguredPortFree.
  return std::find(ports.begin(), ports.end(), name) != ports.end();
}

BusyPortScan ScanSerPorts() {
  BusyPortScan scan;
  scan.present = ListedPorts();
  for (const std::string& name : scan.present)
    if (!CanOpen(name)) scan.busy.push_back(name);
  return scan;
}

// An empty busy list leaves every setting free.
bool IsConfiguredPortFree(const std::vector<std::string>& busy, const QString& portSetting) {
  return std::none_of(busy.begin(), busy.end(), [&](const std::string& name) {
    return QString::fromStdString(name).compare(portSetting, Qt::CaseInsensitive) == 0;
  });
}
