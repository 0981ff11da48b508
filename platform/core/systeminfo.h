#pragma once
// What the program asks of the running system: its name, which the mail
// text reports, and the process's current folder.

#include <QString>
#include <cstdint>
#include <optional>

// ---------------------------------------------------------------------------
// Operating-system name

enum class PlatformFamily { Win32s, Windows9x, WindowsNt };

struct WindowsVersionInfo {
  QString name;            // "Unbekannte Version" when the table has no entry
  uint8_t generation = 1;  // 2 for major version 6
};

// The Windows version table: name and generation from the platform's
// version information. A non-empty service-pack text is appended after a
// blank (also to "Unbekannte Version").
WindowsVersionInfo WindowsVersionName(PlatformFamily family, uint32_t major, uint32_t minor, const QString& servicePack,
                                      bool isWindows10);

// The Windows 10 test over the values "CurrentVersion" and
// "CurrentBuildNumber" of the local-machine key
// "SOFTWARE\Microsoft\Windows NT\CurrentVersion" (nullopt = value missing):
// true when "CurrentVersion" is "6.3" and the build number is 10240 or more.
bool IsWindows10OrLater(const std::optional<QString>& currentVersion, const std::optional<QString>& currentBuildNumber);

// The name of the running system: PRETTY_NAME of the os-release file, else
// the kernel's name and release ("Linux 6.1.0"), else "Unbekannte Version".
QString GetWindowsVersionName();

// The system name from the parts GetWindowsVersionName collects: the text
// of an os-release file (may be empty) and the kernel's name and release.
QString SystemNameFrom(const QString& osReleaseText, const QString& kernelName, const QString& kernelRelease);

// ---------------------------------------------------------------------------
// Current folder

// The process's current directory as the system returns it; empty when it
// cannot be determined.
QString GetCurrentDirectoryPath();
