// A Simple MAPI provider for the tests: records every MAPISendMail call and
// answers with the result the test chose. Built in several variants:
// TEST_PROVIDER_TAG names the build, TEST_PROVIDER_INCOMPLETE leaves out
// MAPISendDocuments.

#include "tests/mail/provider/test_provider.h"

#include "mail/core/mapi_abi.h"

// C linkage and default visibility let dlsym find each function by its plain name, such as
// "MAPISendMail".
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {
// One record per loaded library, made on first use and stamped with the build's tag before any
// exported call can touch it.
TestProviderRecord& Rec() {
  static TestProviderRecord r = [] {
    TestProviderRecord init;
    init.tag = TEST_PROVIDER_TAG;
    return init;
  }();
  return r;
}
// Null pointers are stored as "<null>" so a test can tell them apart from empty text.
std::string Text(const char* s) { return s ? s : "<null>"; }
}  // namespace

// Tests fetch this pointer to read what was recorded and to set the answer in result.
EXPORT TestProviderRecord* TestProvider_Record() { return &Rec(); }

// Each call bumps the counter and overwrites the other fields, including both lists, so the record
// holds only the latest message. The recips and files arrays must each hold at least recipCount
// and fileCount entries.
EXPORT uint32_t MAPISendMail(MapiSession session, MapiWindow ui, MapiMessage* m, uint32_t flags, uint32_t) {
  TestProviderRecord& r = Rec();
  ++r.sendCalls;
  r.session = session;
  r.ui = ui;
  r.flags = flags;
  r.subject = Text(m->subject);
  r.note = Text(m->noteText);
  r.originatorNull = m->originator == nullptr;
  r.recips.clear();
  for (uint32_t i = 0; i < m->recipCount; ++i)
    r.recips.push_back({m->recips[i].recipClass, Text(m->recips[i].name), Text(m->recips[i].address)});
  r.files.clear();
  for (uint32_t i = 0; i < m->fileCount; ++i)
    r.files.push_back({m->files[i].position, Text(m->files[i].pathName), m->files[i].fileName == nullptr});
  // Returns whatever result the test stored, 0 unless it was changed.
  return r.result;
}

EXPORT uint32_t MAPILogoff(MapiSession, MapiWindow, uint32_t, uint32_t) {
  ++Rec().logoffCalls;
  return kMapiSuccess;
}
EXPORT uint32_t MAPILogon(MapiWindow, const char*, const char*, uint32_t, uint32_t, MapiSession* s) {
  *s = 7;
  return kMapiSuccess;
}
EXPORT uint32_t MAPIFreeBuffer(void*) { return kMapiSuccess; }
// These calls leave the record untouched and always answer kMapiNotSupported.
EXPORT uint32_t MAPIResolveName(MapiSession, MapiWindow, const char*, uint32_t, uint32_t, MapiRecipDesc**) {
  return kMapiNotSupported;
}
EXPORT uint32_t MAPIAddress(MapiSession, MapiWindow, const char*, uint32_t, const char*, uint32_t, MapiRecipDesc*,
                            uint32_t, uint32_t, uint32_t*, MapiRecipDesc**) {
  return kMapiNotSupported;
}
EXPORT uint32_t MAPIDeleteMail(MapiSession, MapiWindow, const char*, uint32_t, uint32_t) { return kMapiNotSupported; }
EXPORT uint32_t MAPIDetails(MapiSession, MapiWindow, MapiRecipDesc*, uint32_t, uint32_t) { return kMapiNotSupported; }
EXPORT uint32_t MAPIFindNext(MapiSession, MapiWindow, const char*, const char*, uint32_t, uint32_t, char*) {
  return kMapiNotSupported;
}
EXPORT uint32_t MAPIReadMail(MapiSession, MapiWindow, const char*, uint32_t, uint32_t, MapiMessage**) {
  return kMapiNotSupported;
}
EXPORT uint32_t MAPISaveMail(MapiSession, MapiWindow, MapiMessage*, uint32_t, uint32_t, char*) {
  return kMapiNotSupported;
}
#ifndef TEST_PROVIDER_INCOMPLETE
// Built only without TEST_PROVIDER_INCOMPLETE, so the incomplete variant does not export this
// symbol.
EXPORT uint32_t MAPISendDocuments(MapiWindow, const char*, const char*, const char*, uint32_t) {
  return kMapiNotSupported;
}
#endif
