#pragma once
// Simple MAPI mail classes: hand one message (recipients, subject, body,
// attachments) to the PC's mail program through a provider library whose
// entry points are bound by name (mapi_abi.h). Failures raise EKitError and
// its descendants (sysutils.h).
//
// The system library, the one the messaging key's "MAPI" = "1" selects, is
// our provider "libmapi_provider.so": the file named by the environment
// variable AC_MAPI_LIBRARY, else the one next to the executable. When the
// registry view has no messaging key, a present system library counts as
// installed and selected. Mail programs registered under
// "SOFTWARE\Clients\Mail" (local machine) are read as on Windows; their
// "DLLPath" names their provider library.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "mail/core/mapi_abi.h"
#include "mail/core/sysutils.h"

// The library file of the system's Simple MAPI provider (may not exist).
QString SystemMapiLibraryPath();

struct TKitMapiClient {
  QString DisplayName;
  QString LibraryPath;
  QString KeyName;
  bool IsValid = false;
};

// The twelve entry points, in the order they are bound.
struct TKitMapiEntryPoints {
  MapiAddressFn MAPIAddress = nullptr;
  MapiDeleteMailFn MAPIDeleteMail = nullptr;
  MapiDetailsFn MAPIDetails = nullptr;
  MapiFindNextFn MAPIFindNext = nullptr;
  MapiFreeBufferFn MAPIFreeBuffer = nullptr;
  MapiLogoffFn MAPILogoff = nullptr;
  MapiLogonFn MAPILogon = nullptr;
  MapiReadMailFn MAPIReadMail = nullptr;
  MapiResolveNameFn MAPIResolveName = nullptr;
  MapiSaveMailFn MAPISaveMail = nullptr;
  MapiSendDocumentsFn MAPISendDocuments = nullptr;
  MapiSendMailFn MAPISendMail = nullptr;
};

// The names of the twelve entry points, in binding order.
const std::vector<const char*>& MapiEntryPointNames();

class TKitSimpleMapi {
 public:
  TKitSimpleMapi();
  virtual ~TKitSimpleMapi();
  TKitSimpleMapi(const TKitSimpleMapi&) = delete;
  TKitSimpleMapi& operator=(const TKitSimpleMapi&) = delete;

  // Fired before the client library is unloaded.
  std::function<void()> BeforeUnloadClient;

  bool ClientAvailable = false;
  std::vector<TKitMapiClient> Clients;
  // 0 automatic, 1 always the system library, 2 always the selected
  // program's library.
  int ConnectKind = 0;
  int DefaultClientIndex = -1;
  int SelectedClientIndex = -1;
  bool ExtendedMapiInstalled = false;
  bool SystemMapiFlag = false;
  QString MapiVersionText;

  bool ClientLoaded() const { return library_ != nullptr; }
  // The library that LoadClientLibrary loads; raises EKitMapiError when
  // none is selected.
  QString ClientLibraryPath() const;
  void LoadClientLibrary();
  void UnloadClientLibrary();
  const TKitMapiEntryPoints& EntryPoints() const { return entry_; }

  // 0 returns 0; 1 (user abort) returns 1 when ignoring user aborts; every
  // other code raises EKitMapiError "MAPI Error: (<code>) \"<text>\"".
  static uint32_t CheckMapiResult(uint32_t code, bool ignoreUserAbort);
  static QString GetMapiErrorText(uint32_t code);

 protected:
  void ScanMapiSettings();
  virtual void DoBeforeUnloadClient();

 private:
  void* library_ = nullptr;
  TKitMapiEntryPoints entry_;
};

enum class TKitRecipKind { Originator, To, Cc, Bcc };

struct TKitEmailRecip {
  QString Address;
  QString AddressType;
  QString Name;
  TKitRecipKind Kind = TKitRecipKind::To;
};

struct TKitEmailRecips {
  QString DefaultAddressType;
  std::vector<TKitEmailRecip> Items;
  int Add(const QString& address, const QString& name, TKitRecipKind kind, const QString& addressType);
};

enum class TKitLogonChoice { LogonUi = 1, NewSession = 2, ForceDownload = 4 };

class TKitEmail : public TKitSimpleMapi {
 public:
  TKitEmail();
  ~TKitEmail() override;

  QStringList Attachments;
  QString Subject;
  TKitEmailRecips Recipients;
  int LogonChoices = static_cast<int>(TKitLogonChoice::LogonUi);
  MapiSession SessionHandle = 0;
  bool BodyIsHtml = false;

  const QString& Body() const { return body_; }
  // Stores the text with "\r\n" appended unless it already ends so; an
  // empty text stays empty.
  void SetBodyText(const QString& text);
  void SetParentWindow(MapiWindow window);
  int AddRecipient(const QString& address, const QString& name = QString(), TKitRecipKind kind = TKitRecipKind::To,
                   const QString& addressType = QString());
  // Sends the message; true when the mail interface reported success, false
  // when the user cancelled in the mail program.
  bool Send(bool showDialog);

 protected:
  void DoBeforeUnloadClient() override;

 private:
  bool DeliverMessage(bool save, bool showDialog);
  QString body_;
  MapiWindow parentWindow_ = 0;
  bool parentWindowSet_ = false;
};

// Creates a TKitEmail, adds the recipient (kind to, type "SMTP"), subject,
// body and the attachment (when the path is not empty), sends and frees it.
bool SendMailSimple(const QString& address, const QString& name, const QString& subject, const QString& body,
                    const QString& attachmentPath, bool showDialog, MapiWindow parentWindow);
