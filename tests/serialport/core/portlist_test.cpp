// The installed-port list: read from a tty class folder, replaced in tests,
// sorted ignoring letter case.
#include "serialport/core/portlist.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "serialport/core/serport.h"

namespace fs = std::filesystem;

namespace {

// A fake tty class folder.
class TtyClassFolder {
 public:
  TtyClassFolder() : root_(dir_.path().toStdString() + "/tty") { fs::create_directory(root_); }
  const std::string& root() const { return root_; }

  // An entry; `device`: a device stands behind it; `type`: the serial-core
  // type file's content (none when empty).
  void Add(const std::string& name, bool device, const std::string& type = "") {
    const fs::path entry = fs::path(root_) / name;
    fs::create_directory(entry);
    if (device) fs::create_directory(entry / "device");
    if (!type.empty()) std::ofstream(entry / "type") << type;
  }
  // An entry as the system makes it: a link to the device's folder, whose
  // "device" is itself a link.
  void AddLinked(const std::string& name) {
    const fs::path target = fs::path(dir_.path().toStdString()) / "devices" / name;
    fs::create_directories(target);
    fs::create_directories(fs::path(dir_.path().toStdString()) / "bus" / name);
    fs::create_directory_symlink(fs::path(dir_.path().toStdString()) / "bus" / name, target / "device");
    fs::create_directory_symlink(target, fs::path(root_) / name);
  }

 private:
  QTemporaryDir dir_;
  std::string root_;
};

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(PortList, PortsAreTheEntriesWithADeviceButNoPlaceholders) {
  TtyClassFolder tty;
  tty.Add("ttyS0", true, "4\n");
  tty.Add("ttyS1", true, "0\n");  // reserved, no UART
  tty.Add("ttyS10", true, "4\n");
  tty.Add("ttyAMA0", true, "0\n");   // another serial-core port without a UART
  tty.Add("ttyUSB0", true);          // no type file
  tty.Add("ttyS2", true, "junk\n");  // an unreadable type is no proof of a placeholder
  tty.Add("tty0", false);            // virtual consoles have no device
  tty.Add("console", false);
  tty.AddLinked("ttyACM0");
  EXPECT_EQ(Sorted(ListTtyClassPorts(tty.root())),
            (std::vector<std::string>{"ttyACM0", "ttyS0", "ttyS10", "ttyS2", "ttyUSB0"}));
}

TEST(PortList, AnEmptyFolderListsNoPort) {
  TtyClassFolder tty;
  tty.Add("tty1", false);
  EXPECT_TRUE(ListTtyClassPorts(tty.root()).empty());
}

TEST(PortList, AFolderThatCannotBeReadRaisesCode23) {
  TtyClassFolder tty;
  tty.Add("ttyS0", true, "4");
  const struct {
    std::string path;
    int error;
  } cases[] = {{tty.root() + "/missing", ENOENT}, {tty.root() + "/ttyS0/type", ENOTDIR}};
  for (const auto& c : cases) {
    try {
      ListTtyClassPorts(c.path);
      ADD_FAILURE() << c.path;
    } catch (const ESerPort& e) {
      EXPECT_EQ(e.Code(), 23);
      EXPECT_EQ(e.WinErrorCode(), c.error);
      EXPECT_EQ(std::string(e.what()), "Registry error (win error code: " + std::to_string(c.error) + ")");
    }
  }
}

TEST(PortList, EnumSerPortsSortsIgnoringCaseAndKeepsDuplicates) {
  const struct {
    std::vector<std::string> listed;
    std::vector<std::string> sorted;
  } cases[] = {
      {{"COM1", "COM10", "com3", "COM2"}, {"COM1", "COM10", "COM2", "com3"}},
      {{"ttyUSB0", "ttyS2", "ttyS10", "ttyACM0", "ttyS2"}, {"ttyACM0", "ttyS10", "ttyS2", "ttyS2", "ttyUSB0"}},
      {{"ttyUSB1", "ttys0", "ttyS1"}, {"ttys0", "ttyS1", "ttyUSB1"}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    ScopedSerPortLister lister([&] { return c.listed; });
    std::vector<std::string> strings{"old"};
    EnumSerPorts(strings);
    EXPECT_EQ(strings, c.sorted);
  }
}

TEST(PortList, EnumSerPortsLeavesTheListWhenThePortsCannotBeListed) {
  TtyClassFolder tty;
  ScopedSerPortLister lister([&] { return ListTtyClassPorts(tty.root() + "/missing"); });
  std::vector<std::string> strings{"ttyS0", "ttyS1"};
  try {
    EnumSerPorts(strings);
    ADD_FAILURE();
  } catch (const ESerPort& e) {
    EXPECT_EQ(e.Code(), 23);
  }
  EXPECT_EQ(strings, (std::vector<std::string>{"ttyS0", "ttyS1"}));
}

TEST(PortList, AListerIsReplacedWhileTheScopeLives) {
  {
    ScopedSerPortLister outer([] { return std::vector<std::string>{"a"}; });
    {
      ScopedSerPortLister inner([] { return std::vector<std::string>{"b"}; });
      EXPECT_EQ(InstalledSerPorts(), std::vector<std::string>{"b"});
    }
    EXPECT_EQ(InstalledSerPorts(), std::vector<std::string>{"a"});
  }
  // Back to the system's list: the same as reading the system's folder.
  std::vector<std::string> system;
  try {
    system = ListTtyClassPorts();
  } catch (const ESerPort&) {
    GTEST_SKIP() << "no tty class folder here";
  }
  EXPECT_EQ(InstalledSerPorts(), system);
}

}  // namespace
