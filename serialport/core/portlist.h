#pragma once
// The serial ports installed on the machine.
//
// The system's list is read from the tty class folder (/sys/class/tty): an
// entry is a port when a device stands behind it (its "device" entry); a
// serial-core port whose "type" reads 0 is a placeholder without a UART and
// left out. The ports are named as their devices below /dev (ttyS0,
// ttyUSB0, ttyACM0), which is what TSerPort's `Port` takes.
//
// Where the list comes from can be replaced (tests list pseudo-terminals,
// which the class folder does not show); every user of the list, the port
// combo box and the busy-port scan among them, goes through
// InstalledSerPorts.

#include <functional>
#include <string>
#include <vector>

// The ports of a tty class folder, in folder order. A folder that cannot be
// read raises ESerPort code 23 ("Registry error") with the system's error
// number; an empty folder gives an empty list.
std::vector<std::string> ListTtyClassPorts(const std::string& classFolder = "/sys/class/tty");

// Lists the installed ports, unsorted; raises ESerPort code 23 when the list
// cannot be read.
using SerPortLister = std::function<std::vector<std::string>()>;

// The installed ports from the lister in use, unsorted.
std::vector<std::string> InstalledSerPorts();
// Installs a lister (an empty one restores the system's) and returns the
// previous one.
SerPortLister SetSerPortLister(SerPortLister lister);

// Installs a lister while it lives (tests).
class ScopedSerPortLister {
 public:
  explicit ScopedSerPortLister(SerPortLister lister) : previous_(SetSerPortLister(std::move(lister))) {}
  ~ScopedSerPortLister() { SetSerPortLister(std::move(previous_)); }
  ScopedSerPortLister(const ScopedSerPortLister&) = delete;
  ScopedSerPortLister& operator=(const ScopedSerPortLister&) = delete;

 private:
  SerPortLister previous_;
};

// Replaces the content of `strings` with the installed ports, sorted as text
// ignoring letter case (ttyS10 before ttyS2), duplicates kept. When the list
// cannot be read it raises ESerPort code 23 and leaves `strings` unchanged.
void EnumSerPorts(std::vector<std::string>& strings);

// Orders port names as EnumSerPorts does.
void SortPortNames(std::vector<std::string>& names);
