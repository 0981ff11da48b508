// Hands one message with one attachment to a provider library and ends:
// lets a test see what is left behind when a program ends after a hand-off.
// Usage: test_mapi_handoff <provider library> <attachment path> [wait]
// The exit code is MAPISendMail's result (100 when the library is unusable).
// With "wait" it writes "sent" and a line break after the hand-off and
// waits to be ended by a signal.

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "mail/core/mapi_abi.h"

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "wait") == 0)) return 100;
  void* lib = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (!lib) return 100;
  auto send = reinterpret_cast<MapiSendMailFn>(::dlsym(lib, "MAPISendMail"));
  if (!send) return 100;
  MapiRecipDesc to{0, kMapiTo, "service@kaltoren.de", "SMTP:service@kaltoren.de", 0, nullptr};
  MapiFileDesc file{0, 0, 0xFFFFFFFFu, argv[2], nullptr, nullptr};
  MapiMessage m{};
  m.recipCount = 1;
  m.recips = &to;
  m.fileCount = 1;
  m.files = &file;
  const auto result = static_cast<int>(send(0, 0, &m, kMapiLogonUi, 0));
  if (argc == 4) {
    std::printf("sent %d\n", result);
    std::fflush(stdout);
    for (;;) ::pause();
  }
  return result;
}
