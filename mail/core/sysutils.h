#pragma once
// System information and small utility routines of the mail path and the
// start-up: the operating-system name that the mail text reports, the
// current directory, and the string, file and registry helpers that the
// Simple MAPI classes call.
//
// On Linux there is no registry: the registry reads go through a
// RegistryView. The default view maps the current user's keys to the
// program's settings file (SettingsStore) and has no local-machine keys;
// tests install a MemoryRegistry.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// ---------------------------------------------------------------------------
// Exceptions

// Base of the library's exceptions. The message is a fixed English text; the
// formatting constructor fills "%s" and "%d" from the arguments in order
// ("%%" gives one percent sign).
class EKitError : public std::exception {
 public:
  // CreateFromResString
  explicit EKitError(const QString& message);
  // CreateFromResStringFmt
  EKitError(const QString& format, const QVariantList& args);

  const QString& message() const { return message_; }
  // The message as UTF-8.
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  QString message_;
  std::string utf8_;
};

// A Simple MAPI failure; ErrorCode is the interface's result code (0 when the
// failure did not come from the interface).
class EKitMapiError : public EKitError {
 public:
  explicit EKitMapiError(const QString& message, int errorCode = 0) : EKitError(message), errorCode_(errorCode) {}
  EKitMapiError(const QString& format, const QVariantList& args, int errorCode = 0)
      : EKitError(format, args), errorCode_(errorCode) {}
  int ErrorCode() const { return errorCode_; }

 private:
  int errorCode_;
};

class EKitRegistryError : public EKitError {
 public:
  using EKitError::EKitError;
};

// Formats like the messages above: "%s" and "%d" take the next argument,
// "%%" is a percent sign; a placeholder without argument stays as it is.
QString FormatKitMessage(const QString& format, const QVariantList& args);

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
// Sets OsGeneration (always 1 here).
QString GetWindowsVersionName();

// The system name from the parts GetWindowsVersionName collects: the text
// of an os-release file (may be empty) and the kernel's name and release.
QString SystemNameFrom(const QString& osReleaseText, const QString& kernelName, const QString& kernelRelease);

// Generation of the running system, set by GetWindowsVersionName; read for
// the main window's heights. 1 unless a Windows of major version 6 runs.
uint8_t OsGeneration();

// ---------------------------------------------------------------------------
// Directory, strings, files

// The process's current directory as the system returns it; empty when it
// cannot be determined.
QString GetCurrentDirectoryPath();

// The text with the suffix appended unless it already ends with it.
QString EnsureTrailingText(const QString& text, const QString& suffix);

// Nullptr for an empty text, else its zero-terminated characters.
const char* GetPCharOrNil(const std::string& text);
// Cuts the text at its first zero byte (after a call filled a buffer).
std::string TrimToPCharLength(const std::string& text);
// The count of zero-terminated characters; 0 for nullptr.
size_t GetPCharLength(const char* text);

// Attribute bits of QueryFileAttributes, with the values Windows gives them.
enum FileAttribute : int32_t {
  kFileAttributeReadOnly = 0x01,
  kFileAttributeHidden = 0x02,
  kFileAttributeDirectory = 0x10,
  kFileAttributeArchive = 0x20,
  kFileAttributeNormal = 0x80,
};
// The attributes of the first directory entry that matches the path, or -1
// when none matches. An entry of exactly that name is taken first; else the
// last path element may hold the wildcards "*" and "?" (nothing else is a
// wildcard: "[" stands for itself), matched ignoring case.
int32_t QueryFileAttributes(const QString& path);
// QueryFileAttributes is not -1.
bool IsFilePresent(const QString& path);

// A registry key path without one leading backslash.
QString StripLeadingBackslash(const QString& keyPath);

// Expands environment references "%NAME%" and "${NAME}". A reference to a
// variable that is not set stays as written.
void ExpandEnvVars(QString& text);

// ---------------------------------------------------------------------------
// Registry reads

enum class RegRoot { CurrentUser, LocalMachine };

// Read access to a registry-like tree of keys (backslash paths) holding
// named values. A value that is not text reads as nullopt, like a missing
// one. The empty value name is the key's default value.
class RegistryView {
 public:
  virtual ~RegistryView() = default;
  virtual bool keyExists(RegRoot root, const QString& keyPath) const = 0;
  virtual std::optional<QString> readText(RegRoot root, const QString& keyPath, const QString& name) const = 0;
  // Subkey names in the store's order; nullopt when the key does not exist.
  virtual std::optional<QStringList> subKeys(RegRoot root, const QString& keyPath) const = 0;

  // The view in use: the one installed last, else the default view over
  // the settings file.
  static const RegistryView& instance();
  static void setInstance(const RegistryView* view);
};

// The default view: current-user keys are groups of an INI file (the
// settings file unless another is given), local-machine keys do not exist.
// The key's default value is stored under the name "(Standard)".
class IniRegistry : public RegistryView {
 public:
  explicit IniRegistry(const QString& iniFile = QString());
  bool keyExists(RegRoot root, const QString& keyPath) const override;
  std::optional<QString> readText(RegRoot root, const QString& keyPath, const QString& name) const override;
  std::optional<QStringList> subKeys(RegRoot root, const QString& keyPath) const override;

 private:
  QString file() const;
  QString fixedFile_;
};

// An in-memory tree, for tests and for callers that build one.
class MemoryRegistry : public RegistryView {
 public:
  // Creates the key and its parents.
  void addKey(RegRoot root, const QString& keyPath);
  void setText(RegRoot root, const QString& keyPath, const QString& name, const QString& value);
  // A value of another type than text.
  void setBinary(RegRoot root, const QString& keyPath, const QString& name);

  bool keyExists(RegRoot root, const QString& keyPath) const override;
  std::optional<QString> readText(RegRoot root, const QString& keyPath, const QString& name) const override;
  std::optional<QStringList> subKeys(RegRoot root, const QString& keyPath) const override;

 private:
  struct Key {
    std::map<QString, std::optional<QString>> values;  // nullopt: not text
    QStringList children;                              // in creation order
  };
  const Key* find(RegRoot root, const QString& keyPath) const;
  std::map<std::pair<int, QString>, Key> keys_;  // (root, lower-case path)
};

// The key opens for reading.
bool IsRegKeyPresent(RegRoot root, const QString& keyPath);
// The value when it is text, else the default.
QString ReadRegTextOrDefault(RegRoot root, const QString& keyPath, const QString& name, const QString& def);
// Clears the list and fills it with the subkey names; a key that does not
// open raises EKitRegistryError "Unable to open key \"<path>\" for read".
void ListRegSubKeys(RegRoot root, const QString& keyPath, QStringList& list);
