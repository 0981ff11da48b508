#pragma once
// The Simple MAPI calling interface between the mail classes (kitmapi.h) and
// a provider library that hands messages to a mail program. A provider
// exports the twelve entry points below under these names (C linkage).
// Every text is zero-terminated UTF-8; a file path is in the file system's
// encoding. A null pointer is an absent text.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uintptr_t MapiSession;  // 0 = no session
typedef uintptr_t MapiWindow;   // window for the mail program's dialogs, 0 = none

// Result codes.
enum {
  kMapiSuccess = 0,
  kMapiUserAbort = 1,
  kMapiFailure = 2,
  kMapiLoginFailure = 3,
  kMapiInsufficientMemory = 5,
  kMapiAttachmentNotFound = 11,
  kMapiAttachmentOpenFailure = 12,
  kMapiAttachmentWriteFailure = 13,
  kMapiUnknownRecipient = 14,
  kMapiInvalidMessage = 17,
  kMapiInvalidRecips = 25,
  kMapiNotSupported = 26,
};

// Flags.
enum {
  kMapiLogonUi = 0x1,
  kMapiNewSession = 0x2,
  kMapiDialog = 0x8,
  kMapiForceDownload = 0x1000,
};

// Recipient classes.
enum { kMapiOrig = 0, kMapiTo = 1, kMapiCc = 2, kMapiBcc = 3 };

typedef struct MapiRecipDesc {
  uint32_t reserved;
  uint32_t recipClass;  // kMapiOrig .. kMapiBcc
  const char* name;     // display name
  const char* address;  // "<type>:<address>", e.g. "SMTP:service@kaltoren.de"
  uint32_t entryIdSize;
  void* entryId;
} MapiRecipDesc;

typedef struct MapiFileDesc {
  uint32_t reserved;
  uint32_t flags;
  uint32_t position;     // 0xFFFFFFFF: no place in the text
  const char* pathName;  // full path of the file
  const char* fileName;  // name shown, null = from the path
  void* fileType;
} MapiFileDesc;

typedef struct MapiMessage {
  uint32_t reserved;
  const char* subject;
  const char* noteText;  // the body
  const char* messageType;
  const char* dateReceived;
  const char* conversationId;
  uint32_t flags;
  MapiRecipDesc* originator;
  uint32_t recipCount;
  MapiRecipDesc* recips;
  uint32_t fileCount;
  MapiFileDesc* files;
} MapiMessage;

typedef uint32_t (*MapiAddressFn)(MapiSession session, MapiWindow ui, const char* caption, uint32_t editFields,
                                  const char* labels, uint32_t recipCount, MapiRecipDesc* recips, uint32_t flags,
                                  uint32_t reserved, uint32_t* newRecipCount, MapiRecipDesc** newRecips);
typedef uint32_t (*MapiDeleteMailFn)(MapiSession session, MapiWindow ui, const char* messageId, uint32_t flags,
                                     uint32_t reserved);
typedef uint32_t (*MapiDetailsFn)(MapiSession session, MapiWindow ui, MapiRecipDesc* recip, uint32_t flags,
                                  uint32_t reserved);
typedef uint32_t (*MapiFindNextFn)(MapiSession session, MapiWindow ui, const char* messageType,
                                   const char* seedMessageId, uint32_t flags, uint32_t reserved, char* messageId);
typedef uint32_t (*MapiFreeBufferFn)(void* memory);
typedef uint32_t (*MapiLogoffFn)(MapiSession session, MapiWindow ui, uint32_t flags, uint32_t reserved);
typedef uint32_t (*MapiLogonFn)(MapiWindow ui, const char* profileName, const char* password, uint32_t flags,
                                uint32_t reserved, MapiSession* session);
typedef uint32_t (*MapiReadMailFn)(MapiSession session, MapiWindow ui, const char* messageId, uint32_t flags,
                                   uint32_t reserved, MapiMessage** message);
typedef uint32_t (*MapiResolveNameFn)(MapiSession session, MapiWindow ui, const char* name, uint32_t flags,
                                      uint32_t reserved, MapiRecipDesc** recip);
typedef uint32_t (*MapiSaveMailFn)(MapiSession session, MapiWindow ui, MapiMessage* message, uint32_t flags,
                                   uint32_t reserved, char* messageId);
typedef uint32_t (*MapiSendDocumentsFn)(MapiWindow ui, const char* delimiter, const char* filePaths,
                                        const char* fileNames, uint32_t reserved);
typedef uint32_t (*MapiSendMailFn)(MapiSession session, MapiWindow ui, MapiMessage* message, uint32_t flags,
                                   uint32_t reserved);

#ifdef __cplusplus
}
#endif
