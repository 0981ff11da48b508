#pragma once
// Small utility routines of the mail path: the exceptions, and the string,
// file and registry helpers that the Simple MAPI classes call.
//
// On Linux there is no registry: the registry reads go through a
// RegistryView. The default view maps the current user's keys to the
// program's settings file (SettingsStore) and has no local-machine keys;
// tests install one of their own.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <exception>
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
// Strings, files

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

// The key opens for reading.
bool IsRegKeyPresent(RegRoot root, const QString& keyPath);
// The value when it is text, else the default.
QString ReadRegTextOrDefault(RegRoot root, const QString& keyPath, const QString& name, const QString& def);
// Clears the list and fills it with the subkey names; a key that does not
// open raises EKitRegistryError "Unable to open key \"<path>\" for read".
void ListRegSubKeys(RegRoot root, const QString& keyPath, QStringList& list);
