// Loaded before everything else into a hand-off (LD_PRELOAD): swaps the
// attachment for something else at the moment the provider has resolved
// its path, as another program of the user could do then. The variable
// AC_TEST_SWAP_PATH names the path; AC_TEST_SWAP_TO says what takes its
// place: "fifo" (a named pipe) or "link:<target>" (a symbolic link). The
// swap happens once, when realpath() gives that path.

#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {
bool gSwapped = false;

void Swap(const char* path) {
  const char* to = std::getenv("AC_TEST_SWAP_TO");
  if (!to) return;
  ::unlink(path);
  if (std::strcmp(to, "fifo") == 0)
    ::mkfifo(path, 0600);
  else if (std::strncmp(to, "link:", 5) == 0)
    ::symlink(to + 5, path);
}
}  // namespace

extern "C" __attribute__((visibility("default"))) char* realpath(const char* path, char* resolved) {
  using RealPathFn = char* (*)(const char*, char*);
  static const auto next = reinterpret_cast<RealPathFn>(::dlsym(RTLD_NEXT, "realpath"));
  char* out = next(path, resolved);
  const char* at = std::getenv("AC_TEST_SWAP_PATH");
  if (out && at && !gSwapped && std::strcmp(out, at) == 0) {
    gSwapped = true;
    Swap(at);
  }
  return out;
}
