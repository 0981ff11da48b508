/*
 * Binds a Simple MAPI provider library at run time and sends one message through it. The library
 * is opened with dlopen and its twelve entry points are looked up by name into a
 * TKitMapiEntryPoints. The TKitSimpleMapi constructor scans the registry view for the messaging
 * flags and the registered mail programs. ClientLibraryPath then picks the system provider or the
 * selected program's library. TKitEmail::DeliverMessage checks its input, loads the library,
 * builds the message structures and calls MAPISendMail. Unloading first runs DoBeforeUnloadClient,
 * where TKitEmail logs off a session it holds, and then closes the library.
 */
#include "mail/core/kitmapi.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <string>

namespace {
// Its values "MAPIX" and "MAPI" count as set only when they are exactly "1".
const QString kMessagingKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows Messaging Subsystem");
const QString kClientsKey = QStringLiteral("SOFTWARE\\Clients\\Mail");
const char* const kProviderFile = "libmapi_provider.so";

QByteArray LibraryFileName(const QString& path) { return QFile::encodeName(path); }

// Binds every entry point; false (and the missing name) when one is absent.
bool BindEntryPoints(void* lib, TKitMapiEntryPoints& e, const char** missing) {
  // Paired with MapiEntryPointNames by index, so both lists must keep the same order and length,
  // or a function lands in the wrong field. Binding stops at the first missing name; the fields
  // before it stay filled.
  void** targets[] = {
      reinterpret_cast<void**>(&e.MAPIAddress),       reinterpret_cast<void**>(&e.MAPIDeleteMail),
      reinterpret_cast<void**>(&e.MAPIDetails),       reinterpret_cast<void**>(&e.MAPIFindNext),
      reinterpret_cast<void**>(&e.MAPIFreeBuffer),    reinterpret_cast<void**>(&e.MAPILogoff),
      reinterpret_cast<void**>(&e.MAPILogon),         reinterpret_cast<void**>(&e.MAPIReadMail),
      reinterpret_cast<void**>(&e.MAPIResolveName),   reinterpret_cast<void**>(&e.MAPISaveMail),
      reinterpret_cast<void**>(&e.MAPISendDocuments), reinterpret_cast<void**>(&e.MAPISendMail),
  };
  const std::vector<const char*>& names = MapiEntryPointNames();
  for (size_t i = 0; i < names.size(); ++i) {
    *targets[i] = ::dlsym(lib, names[i]);
    if (!*targets[i]) {
      *missing = names[i];
      return false;
    }
  }
  return true;
}

// The library loads without resolving its references and exports all
// twelve entry points.
bool IsUsableLibrary(const QString& path) {
  if (path.isEmpty()) return false;
  // RTLD_LAZY is enough here because only the presence of the symbols is checked. The pointers
  // bound into `e` are dead once the library is closed.
  void* lib = ::dlopen(LibraryFileName(path).constData(), RTLD_LAZY | RTLD_LOCAL);
  if (!lib) return false;
  TKitMapiEntryPoints e;
  const char* missing = nullptr;
  const bool ok = BindEntryPoints(lib, e, &missing);
  ::dlclose(lib);
  return ok;
}
}  // namespace

QString SystemMapiLibraryPath() {
  // The variable wins even when its file does not exist.
  const QString env = qEnvironmentVariable("AC_MAPI_LIBRARY");
  if (!env.isEmpty()) return env;
  // applicationDirPath needs an application object; without one the empty path makes the existence
  // check in ScanMapiSettings fail.
  if (!QCoreApplication::instance()) return QString();
  return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kProviderFile));
}

const std::vector<const char*>& MapiEntryPointNames() {
  static const std::vector<const char*> kNames = {
      "MAPIAddress", "MAPIDeleteMail", "MAPIDetails",     "MAPIFindNext", "MAPIFreeBuffer",    "MAPILogoff",
      "MAPILogon",   "MAPIReadMail",   "MAPIResolveName", "MAPISaveMail", "MAPISendDocuments", "MAPISendMail",
  };
  return kNames;
}

// ---------------------------------------------------------------------------
// TKitSimpleMapi

TKitSimpleMapi::TKitSimpleMapi() { ScanMapiSettings(); }

TKitSimpleMapi::~TKitSimpleMapi() {
  try {
    UnloadClientLibrary();
  } catch (...) {
    // A destructor must not throw; the library is gone either way.
  }
}

void TKitSimpleMapi::ScanMapiSettings() {
  // Every field is reset first, so a rescan never keeps results from an earlier one.
  Clients.clear();
  SelectedClientIndex = -1;
  DefaultClientIndex = -1;
  ConnectKind = 0;
  ExtendedMapiInstalled = false;
  SystemMapiFlag = false;
  MapiVersionText.clear();
  if (IsRegKeyPresent(RegRoot::LocalMachine, kMessagingKey)) {
    ExtendedMapiInstalled = ReadRegTextOrDefault(RegRoot::LocalMachine, kMessagingKey, QStringLiteral("MAPIX"),
                                                 QString()) == QLatin1String("1");
    SystemMapiFlag = ReadRegTextOrDefault(RegRoot::LocalMachine, kMessagingKey, QStringLiteral("MAPI"), QString()) ==
                     QLatin1String("1");
    MapiVersionText = ReadRegTextOrDefault(RegRoot::LocalMachine, kMessagingKey, QStringLiteral("MAPIXVER"), QString());
  } else if (QFileInfo::exists(SystemMapiLibraryPath())) {
    // No messaging key on this system: our provider plays the system library.
    ExtendedMapiInstalled = true;
    SystemMapiFlag = true;
  }
  // Starts from the messaging flag; any registered program with a usable library then makes a
  // client available.
  ClientAvailable = ExtendedMapiInstalled;
  if (IsRegKeyPresent(RegRoot::LocalMachine, kClientsKey)) {
    // The key's default value names the default program.
    const QString defaultName = ReadRegTextOrDefault(RegRoot::LocalMachine, kClientsKey, QString(), QString());
    QStringList names;
    ListRegSubKeys(RegRoot::LocalMachine, kClientsKey, names);
    for (const QString& name : names) {
      TKitMapiClient c;
      c.KeyName = name;
      const QString key = kClientsKey + QLatin1Char('\\') + name;
      // A client is pushed for each listed name, even when its key has vanished, so Clients stays
      // index-aligned with `names`.
      if (IsRegKeyPresent(RegRoot::LocalMachine, key)) {
        c.DisplayName = ReadRegTextOrDefault(RegRoot::LocalMachine, key, QString(), QString());
        c.LibraryPath = ReadRegTextOrDefault(RegRoot::LocalMachine, key, QStringLiteral("DLLPath"), QString());
        ExpandEnvVars(c.LibraryPath);
        c.IsValid = IsUsableLibrary(c.LibraryPath);
        if (c.IsValid) ClientAvailable = true;
      }
      Clients.push_back(c);
    }
    // indexOf gives -1 when the default name is not a listed subkey, e.g. an empty default value,
    // so no client is selected.
    DefaultClientIndex = static_cast<int>(names.indexOf(defaultName));
    SelectedClientIndex = DefaultClientIndex;
  }
}

QString TKitSimpleMapi::ClientLibraryPath() const {
  // 1, or any value other than 0 and 2, chooses the system library; 0 chooses it only when
  // SystemMapiFlag is set; 2 always takes the selected program. For example, ConnectKind 5 leads
  // to SystemMapiLibraryPath().
  const bool system =
      ConnectKind == 1 || (ConnectKind != 0 && ConnectKind != 2) || (ConnectKind == 0 && SystemMapiFlag);
  if (system) return SystemMapiLibraryPath();
  if (SelectedClientIndex < 0 || SelectedClientIndex >= static_cast<int>(Clients.size()))
    throw EKitMapiError(QStringLiteral("No Simple MAPI client selected, cannot load a client library"));
  return Clients[static_cast<size_t>(SelectedClientIndex)].LibraryPath;
}

void TKitSimpleMapi::LoadClientLibrary() {
  // A loaded library is kept even if the selection has changed since; unload first to switch.
  if (library_) return;
  const QString path = ClientLibraryPath();
  // RTLD_NOW makes unresolved references fail here rather than at the first call. An empty path
  // skips dlopen and falls back to the "Cannot load" text when dlerror has nothing.
  void* lib = path.isEmpty() ? nullptr : ::dlopen(LibraryFileName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    const char* why = ::dlerror();
    throw EKitError(why ? QString::fromLocal8Bit(why) : QStringLiteral("Cannot load \"%1\"").arg(path));
  }
  TKitMapiEntryPoints e;
  const char* missing = nullptr;
  if (!BindEntryPoints(lib, e, &missing)) {
    ::dlclose(lib);
    throw EKitMapiError(QStringLiteral("Function \"%s\" is not exported by client"),
                        QVariantList{QString::fromLatin1(missing)});
  }
  // Stored only after every name was bound, so a failure leaves the object unloaded.
  library_ = lib;
  entry_ = e;
}

void TKitSimpleMapi::UnloadClientLibrary() {
  if (!library_) return;
  // The library goes even when the handler before it fails.
  struct Unload {
    TKitSimpleMapi* self;
    ~Unload() {
      ::dlclose(self->library_);
      self->library_ = nullptr;
      self->entry_ = TKitMapiEntryPoints{};
    }
  } unload{this};
  DoBeforeUnloadClient();
}

void TKitSimpleMapi::DoBeforeUnloadClient() {
  if (BeforeUnloadClient) BeforeUnloadClient();
}

uint32_t TKitSimpleMapi::CheckMapiResult(uint32_t code, bool ignoreUserAbort) {
  // Success, or a user abort when it is ignored, comes back unchanged; the caller compares the
  // result with kMapiSuccess to tell them apart.
  if (code == kMapiSuccess) return code;
  if (code == kMapiUserAbort && ignoreUserAbort) return code;
  throw EKitMapiError(QStringLiteral("MAPI Error: (%d) \"%s\""),
                      QVariantList{static_cast<qlonglong>(code), GetMapiErrorText(code)}, static_cast<int>(code));
}

QString TKitSimpleMapi::GetMapiErrorText(uint32_t code) {
  static const char* const kTexts[] = {
      nullptr,
      "User abort",
      "General MAPI failure",
      "MAPI login failure",
      "Disk full",
      "Insufficient memory",
      "Access denied",
      nullptr,
      "Too many sessions",
      "Too many files were specified",
      "Too many recipients were specified",
      "A specified attachment was not found",
      "Attachment open failure",
      "Attachment write failure",
      "Unknown recipient",
      "Bad recipient type",
      "No messages",
      "Invalid message",
      "Text too large",
      "Invalid session",
      "Type not supported",
      "A recipient was specified ambiguously",
      "Message in use",
      "Network failure",
      "Invalid edit fields",
      "Invalid recipients",
      "Not supported",
  };
  // The code indexes the table directly. For example, 3 gives "MAPI login failure", while 0, 7 and
  // anything past the last entry give an empty text.
  if (code >= sizeof kTexts / sizeof kTexts[0] || !kTexts[code]) return QString();
  return QString::fromLatin1(kTexts[code]);
}

// ---------------------------------------------------------------------------
// TKitEmail

int TKitEmailRecips::Add(const QString& address, const QString& name, TKitRecipKind kind, const QString& addressType) {
  // Only the address is trimmed; the returned index is the new entry's position.
  Items.push_back(TKitEmailRecip{address.trimmed(), addressType, name, kind});
  return static_cast<int>(Items.size()) - 1;
}

TKitEmail::TKitEmail() { Recipients.DefaultAddressType = QStringLiteral("SMTP"); }

TKitEmail::~TKitEmail() {
  // Unload here, while the session log-off of this class can still run.
  try {
    // Inside the base destructor a virtual call would no longer reach this class's
    // DoBeforeUnloadClient, so the log-off could not run there.
    UnloadClientLibrary();
  } catch (...) {
  }
}

void TKitEmail::SetBodyText(const QString& text) {
  body_ = text.isEmpty() ? text : EnsureTrailingText(text, QStringLiteral("\r\n"));
}

void TKitEmail::SetParentWindow(MapiWindow window) {
  parentWindow_ = window;
  parentWindowSet_ = true;
}

int TKitEmail::AddRecipient(const QString& address, const QString& name, TKitRecipKind kind,
                            const QString& addressType) {
  return Recipients.Add(address, name, kind, addressType);
}

bool TKitEmail::Send(bool showDialog) { return DeliverMessage(false, showDialog); }

void TKitEmail::DoBeforeUnloadClient() {
  if (SessionHandle != 0 && EntryPoints().MAPILogoff) {
    const MapiSession session = SessionHandle;
    // The handle is cleared before MAPILogoff, so it is dropped even when the log-off fails and
    // its error is raised.
    SessionHandle = 0;
    CheckMapiResult(EntryPoints().MAPILogoff(session, parentWindowSet_ ? parentWindow_ : 0, 0, 0), true);
  }
  TKitSimpleMapi::DoBeforeUnloadClient();
}

namespace {
// A text as the C string that the mail interface takes: a NUL would end
// it there and cut off the rest (the attachment's lines of a body, say), so
// each one becomes a blank.
std::string CText(const QString& text) {
  // toStdString yields UTF-8 bytes.
  std::string out = text.toStdString();
  for (char& c : out)
    if (c == '\0') c = ' ';
  return out;
}
}  // namespace

bool TKitEmail::DeliverMessage(bool save, bool showDialog) {
  // All input is checked before the library is loaded, so a bad message never loads it.
  if (!ClientAvailable) throw EKitMapiError(QStringLiteral("No Simple MAPI client installed, cannot send the message"));

  // Attachments: every file must be there; they go by full path.
  std::vector<std::string> paths;
  for (const QString& a : Attachments) {
    if (!IsFilePresent(a)) CheckMapiResult(kMapiAttachmentNotFound, false);
    // Each path is kept in `paths` until the call. The descriptors are built only after the vector
    // is complete, because a reallocation could move the strings' characters.
    paths.push_back(QFile::encodeName(QFileInfo(a).absoluteFilePath()).toStdString());
  }
  std::vector<MapiFileDesc> files(paths.size());
  for (size_t i = 0; i < paths.size(); ++i)
    files[i] = MapiFileDesc{0, 0, 0xFFFFFFFFu, paths[i].c_str(), nullptr, nullptr};

  // Recipients.
  if (Recipients.Items.empty() && !showDialog) CheckMapiResult(kMapiInvalidRecips, false);
  // The same holds here: `recips` takes c_str pointers only once both vectors are filled.
  std::vector<std::string> names, addresses;
  for (const TKitEmailRecip& r : Recipients.Items) {
    if (r.Name.isEmpty() && r.Address.isEmpty()) CheckMapiResult(kMapiInvalidRecips, false);
    // Without a name the address doubles as the display name.
    names.push_back(CText(r.Name.isEmpty() ? r.Address : r.Name));
    QString address = r.Address;
    if (!r.AddressType.isEmpty())
      address = r.AddressType + QLatin1Char(':') + r.Address;
    else if (!Recipients.DefaultAddressType.isEmpty())
      address = Recipients.DefaultAddressType + QLatin1Char(':') + r.Address;
    addresses.push_back(CText(address));
  }
  std::vector<MapiRecipDesc> recips(names.size());
  for (size_t i = 0; i < names.size(); ++i)
    recips[i] = MapiRecipDesc{
        0, static_cast<uint32_t>(Recipients.Items[i].Kind), names[i].c_str(), addresses[i].c_str(), 0, nullptr};

  LoadClientLibrary();

  const std::string subject = CText(Subject);
  // An HTML body is sent as an empty note text.
  const std::string note = BodyIsHtml ? std::string() : CText(body_);
  MapiMessage msg{};
  msg.subject = subject.c_str();
  msg.noteText = note.c_str();
  msg.recipCount = static_cast<uint32_t>(recips.size());
  // Empty lists are passed as null pointers with a count of 0.
  msg.recips = recips.empty() ? nullptr : recips.data();
  msg.fileCount = static_cast<uint32_t>(files.size());
  msg.files = files.empty() ? nullptr : files.data();

  uint32_t flags = 0;
  // With an open session only the dialog flag applies; the logon choices are used only when no
  // session exists.
  if (SessionHandle != 0) {
    if (showDialog) flags |= kMapiDialog;
  } else {
    if (LogonChoices & static_cast<int>(TKitLogonChoice::LogonUi)) flags |= kMapiLogonUi;
    if (LogonChoices & static_cast<int>(TKitLogonChoice::NewSession)) flags |= kMapiNewSession;
    if (LogonChoices & static_cast<int>(TKitLogonChoice::ForceDownload)) flags |= kMapiForceDownload;
    if (showDialog) flags |= kMapiDialog;
  }
  // No window of ours is handed over unless one was set: the providers of
  // this platform start the mail program as a process of its own.
  const MapiWindow ui = parentWindowSet_ ? parentWindow_ : 0;
  if (save) throw EKitMapiError(QStringLiteral("Saving a message is not supported"));
  const uint32_t result = EntryPoints().MAPISendMail(SessionHandle, ui, &msg, flags, 0);
  // A user abort yields false; every other failure throws.
  return CheckMapiResult(result, true) == kMapiSuccess;
}

bool SendMailSimple(const QString& address, const QString& name, const QString& subject, const QString& body,
                    const QString& attachmentPath, bool showDialog, MapiWindow parentWindow) {
  // Local object: its destructor unloads the library when the function returns or throws.
  TKitEmail mail;
  if (parentWindow != 0) mail.SetParentWindow(parentWindow);
  mail.AddRecipient(address, name, TKitRecipKind::To, QStringLiteral("SMTP"));
  mail.Subject = subject;
  mail.SetBodyText(body);
  if (!attachmentPath.isEmpty()) mail.Attachments << attachmentPath;
  return mail.Send(showDialog);
}
