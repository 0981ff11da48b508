#include "serialport/core/portlist.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "serialport/core/portnames.h"
#include "serialport/core/serport.h"

namespace fs = std::filesystem;

namespace {

// A serial-core port reports its UART type; 0 means none was found, as with
// the ttyS entries that the kernel reserves whether a UART exists or not.
bool IsPlaceholder(const fs::path& entry) {
  std::ifstream in(entry / "type");
  if (!in) return false;  // no type: not a serial-core port, or not readable
  long type = -1;
  if (!(in >> type)) return false;
  return type == 0;
}

SerPortLister& CurrentLister() {
  static SerPortLister lister;
  return lister;
}

}  // namespace

std::vector<std::string> ListTtyClassPorts(const std::string& classFolder) {
  std::error_code ec;
  fs::directory_iterator it(classFolder, ec);
  if (ec) throw ESerPort(serport_error::kRegistryError, ec.value());
  std::vector<std::string> ports;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    const fs::path entry = it->path();
    std::error_code exists;
    if (fs::exists(entry / "device", exists) && !IsPlaceholder(entry)) ports.push_back(entry.filename().string());
  }
  if (ec) throw ESerPort(serport_error::kRegistryError, ec.value());
  return ports;
}

std::vector<std::string> InstalledSerPorts() {
  const SerPortLister& lister = CurrentLister();
  return lister ? lister() : ListTtyClassPorts();
}

SerPortLister SetSerPortLister(SerPortLister lister) {
  SerPortLister previous = std::move(CurrentLister());
  CurrentLister() = std::move(lister);
  return previous;
}

void SortPortNames(std::vector<std::string>& names) {
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return UpperCaseAscii(a) < UpperCaseAscii(b); });
}

void EnumSerPorts(std::vector<std::string>& strings) {
  std::vector<std::string> ports = InstalledSerPorts();
  SortPortNames(ports);
  strings = std::move(ports);
}
