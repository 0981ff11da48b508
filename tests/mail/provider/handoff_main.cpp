// Hands one message with one attachment to a provider library and ends:
// lets a test see what is left behind when a program ends after a hand-off.
// Usage: test_mapi_handoff <provider library> <attachment path> [wait [catch]]
// The exit code is MAPISendMail's result (100 when the library is unusable).
// With "wait" it writes "sent <result>" and a line break after the hand-off
// and then answers every line on its standard input with "alive <n>", n
// being the end signals its own handler caught so far; it ends normally
// when its input ends, or by a signal. With "catch" it installs that
// handler (SIGTERM, SIGINT, SIGHUP) before the hand-off, as a program does
// that ends in its own way. A line answered after a signal was sent shows
// that the signal was taken: it is delivered before the answer is read.

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "mail/core/mapi_abi.h"

namespace {
volatile sig_atomic_t gCaught = 0;
void OnSignal(int) { gCaught = gCaught + 1; }
}  // namespace

int main(int argc, char** argv) {
  const bool wait = argc >= 4 && std::strcmp(argv[3], "wait") == 0;
  const bool own = argc == 5 && std::strcmp(argv[4], "catch") == 0;
  if (argc != 3 && !(wait && (argc == 4 || own))) return 100;
  if (own) {
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &action, nullptr);
  }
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
  if (!wait) return result;
  std::printf("sent %d\n", result);
  std::fflush(stdout);
  char line[256];
  for (;;) {
    errno = 0;
    if (!std::fgets(line, sizeof line, stdin)) {
      if (errno != EINTR) break;
      std::clearerr(stdin);
      continue;
    }
    std::printf("alive %d\n", static_cast<int>(gCaught));
    std::fflush(stdout);
  }
  std::exit(0);
}
