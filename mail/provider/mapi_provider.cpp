// The Simple MAPI provider of this platform: hands a message to the
// desktop's mail program with "xdg-email" (or the program that the
// environment variable AC_XDG_EMAIL names). The mail program always shows
// its compose window, also when no dialog is asked for: no desktop mail
// program can be told to send without it, so the user sends from there.
//
// Nothing reaches the mail program that it could read as more than one
// value: xdg-email passes addresses and file paths on into mail links and
// into command lines of mail programs. Only plain addresses are handed over
// (plainaddress.h), and an attachment only as a private copy: the
// provider resolves the attachment's path, opens it once without following
// a link and without waiting (a named pipe would hold the reader for good),
// checks that the descriptor is a regular file and copies from it into a
// folder of mode 0700, under the user's name for the file spelt with
// letters, digits and ". - _" only. xdg-email looks the path up again a
// moment later; what it finds then is the copy, which nobody else can
// swap. The copies are removed when the program ends (the mail program may
// read a file after the hand-off returned); the program's start removes
// those that a killed run left (handoffcopies.h).
//
// The library is built to stay loaded once it was loaded (-z nodelete): a
// mail program that keeps running is waited for by a thread of its own, and
// the copies live until the process ends.

#include <fcntl.h>
#include <linux/openat2.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "mail/core/handoffcopies.h"
#include "mail/core/mapi_abi.h"
#include "mail/core/plainaddress.h"

extern char** environ;

namespace {
// How long MAPISendMail waits for the hand-off program to end: 15 s, or the
// milliseconds that AC_MAPI_HANDOFF_WAIT_MS gives.
std::chrono::milliseconds HandOffWait() {
  if (const char* env = std::getenv("AC_MAPI_HANDOFF_WAIT_MS"); env && *env) {
    char* end = nullptr;
    const long ms = std::strtol(env, &end, 10);
    if (*end == '\0' && ms >= 0) return std::chrono::milliseconds(ms);
  }
  return std::chrono::seconds(15);
}

bool IsExecutable(const std::string& path) { return ::access(path.c_str(), X_OK) == 0; }

std::string FindHandOffProgram() {
  if (const char* env = std::getenv("AC_XDG_EMAIL"); env && *env) return IsExecutable(env) ? env : std::string();
  const char* path = std::getenv("PATH");
  std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    const size_t end = dirs.find(':', start);
    const std::string_view dir =
        std::string_view(dirs).substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty entry of PATH names the current folder.
    const std::string candidate = dir.empty() ? std::string("./xdg-email") : std::string(dir) + "/xdg-email";
    if (IsExecutable(candidate)) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return std::string();
}

// "SMTP:a@b" gives "a@b".
std::string PlainAddress(const char* address) {
  std::string a = address ? address : "";
  const size_t colon = a.find(':');
  if (colon != std::string::npos && colon > 0 && a.find('@') > colon) a.erase(0, colon + 1);
  return a;
}

using handoffcopies::IsSafePathCharacter;

// A file name of letters, digits and ". - _": German umlauts and "ß" are
// spelt out, every other run of characters becomes one "_".
std::string SafeFileName(std::string_view name) {
  static const std::pair<std::string_view, std::string_view> kSpelt[] = {
      {"\xC3\xA4", "ae"}, {"\xC3\xB6", "oe"}, {"\xC3\xBC", "ue"}, {"\xC3\x84", "Ae"},
      {"\xC3\x96", "Oe"}, {"\xC3\x9C", "Ue"}, {"\xC3\x9F", "ss"},
  };
  std::string out;
  bool replaced = false;
  for (size_t i = 0; i < name.size();) {
    bool spelt = false;
    for (const auto& [from, to] : kSpelt) {
      if (name.substr(i, from.size()) == from) {
        out += to;
        i += from.size();
        spelt = true;
        break;
      }
    }
    if (spelt) {
      replaced = false;
      continue;
    }
    const char c = name[i++];
    if (IsSafePathCharacter(c) && c != '/') {
      out += c;
      replaced = false;
    } else if (!replaced) {
      out += '_';
      replaced = true;
    }
  }
  if (out.empty() || out == "." || out == "..") out = "Anhang";
  return out;
}

// The private folders of the copies, their markers and files; removed
// when the program ends, also when a signal ends it: SIGTERM (a logout),
// SIGINT or SIGHUP with their default action. A copy is entered in a list
// that the signal handler can walk: nodes are only ever added, each is
// complete before it is published. The marker's descriptor stays open: it
// holds the lock that tells a later start that this run goes on.
struct CopyEntry {
  std::string folder, file, marker;
  int markerFd = -1;
  CopyEntry* next = nullptr;
};
std::atomic<CopyEntry*> gCopies{nullptr};

// Async-signal-safe: unlink and rmdir only.
void RemoveCopies() {
  for (CopyEntry* e = gCopies.load(std::memory_order_acquire); e; e = e->next) {
    ::unlink(e->file.c_str());
    ::unlink(e->marker.c_str());
    ::rmdir(e->folder.c_str());
  }
}

struct RemoveCopiesAtExit {
  ~RemoveCopiesAtExit() { RemoveCopies(); }
} gRemoveCopiesAtExit;

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction gPreviousActions[3];

// A signal whose action was to end the program removes the copies first
// and then ends it as that action does; a handler of the program's own is
// called instead and decides itself (if the program then ends normally,
// the copies go at its exit).
void OnEndSignal(int sig, siginfo_t* info, void* context) {
  const int saved = errno;
  for (size_t i = 0; i < 3; ++i) {
    if (kEndSignals[i] != sig) continue;
    const struct sigaction& prev = gPreviousActions[i];
    if (prev.sa_flags & SA_SIGINFO) {
      if (prev.sa_sigaction) prev.sa_sigaction(sig, info, context);
    } else if (prev.sa_handler == SIG_DFL) {
      // The program ends as the signal asks: with the default action, which
      // comes when this handler returns (the signal is blocked until then).
      RemoveCopies();
      ::sigaction(sig, &prev, nullptr);
      ::raise(sig);
    } else if (prev.sa_handler != SIG_IGN) {
      prev.sa_handler(sig);
    }
  }
  errno = saved;
}

// A signal that the program was started to ignore (SIGHUP under nohup,
// SIGINT and SIGHUP of a job started with "&" from a script) stays
// ignored: it ends nothing, so it must take no copy either.
void RemoveCopiesOnEndSignals() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (size_t i = 0; i < 3; ++i) {
      struct sigaction current {};
      if (::sigaction(kEndSignals[i], nullptr, &current) != 0) continue;
      if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) continue;
      struct sigaction action {};
      action.sa_sigaction = &OnEndSignal;
      action.sa_flags = SA_SIGINFO | SA_RESTART;
      sigemptyset(&action.sa_mask);
      for (const int other : kEndSignals) sigaddset(&action.sa_mask, other);
      ::sigaction(kEndSignals[i], &action, &gPreviousActions[i]);
    }
  });
}

void AddCopy(CopyEntry entry) {
  RemoveCopiesOnEndSignals();
  auto* e = new CopyEntry(std::move(entry));
  CopyEntry* head = gCopies.load(std::memory_order_relaxed);
  do {
    e->next = head;
  } while (!gCopies.compare_exchange_weak(head, e, std::memory_order_release, std::memory_order_relaxed));
}

bool WriteAll(int fd, const char* data, size_t size) {
  for (size_t done = 0; done < size;) {
    const ssize_t w = ::write(fd, data + done, size - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    done += static_cast<size_t>(w);
  }
  return true;
}

bool CopyFrom(int in, int out) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || !WriteAll(out, buffer, static_cast<size_t>(n))) return false;
  }
}

// The resolved path, opened for reading without following any link (a
// link found now was swapped in after the path was resolved) and without
// waiting for a writer; -1 with errno on failure.
int OpenWithoutLinks(const std::string& resolved) {
  const int flags = O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
  open_how how{};
  how.flags = static_cast<uint64_t>(flags);
  how.resolve = RESOLVE_NO_SYMLINKS;
  const long fd = ::syscall(SYS_openat2, AT_FDCWD, resolved.c_str(), &how, sizeof how);
  if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<int>(fd);
  // A system without openat2: at least the file itself is no link.
  return ::open(resolved.c_str(), flags);
}

// Closes a descriptor when it goes out of scope.
struct Descriptor {
  int fd = -1;
  explicit Descriptor(int f) : fd(f) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  int release() {
    const int f = fd;
    fd = -1;
    return f;
  }
};

// Hands over a private copy of the attachment at `path` (absolute, as the
// user named it): its path goes into `handed`. Sets the result code on
// failure.
bool HandOverCopy(const char* path, std::string& handed, uint32_t& result) {
  const std::string resolved = path && path[0] == '/' ? handoffcopies::Resolved(path) : std::string();
  if (resolved.empty()) {
    result = kMapiAttachmentNotFound;
    return false;
  }
  Descriptor source(OpenWithoutLinks(resolved));
  if (source.fd < 0) {
    result = errno == ENOENT || errno == ENOTDIR ? kMapiAttachmentNotFound : kMapiAttachmentOpenFailure;
    return false;
  }
  struct stat st;
  if (::fstat(source.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    result = kMapiAttachmentNotFound;
    return false;
  }
  const std::string base = handoffcopies::CopyBase();
  if (base.empty()) {
    result = kMapiAttachmentWriteFailure;
    return false;
  }
  CopyEntry entry;
  entry.folder = (base == "/" ? std::string() : base) + "/" + std::string(handoffcopies::kFolderPrefix) +
                 std::to_string(::getpid()) + "-XXXXXX";
  if (!::mkdtemp(entry.folder.data())) {
    result = kMapiAttachmentWriteFailure;
    return false;
  }
  const std::string_view given(path);
  const std::string name = SafeFileName(given.substr(given.rfind('/') + 1));
  entry.file = entry.folder + "/" + name;
  entry.marker = entry.folder + "/" + handoffcopies::kMarkerName;
  // The marker comes first, locked before it says anything: a start that
  // sweeps meanwhile finds it held, or empty.
  Descriptor marker(::open(entry.marker.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  const std::string text = handoffcopies::MarkerText(handoffcopies::ThisRun(), name);
  bool ok = marker.fd >= 0 && ::flock(marker.fd, LOCK_EX) == 0 && WriteAll(marker.fd, text.data(), text.size());
  result = kMapiAttachmentWriteFailure;
  if (ok) {
    Descriptor copy(::open(entry.file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    ok = copy.fd >= 0 && CopyFrom(source.fd, copy.fd) && ::close(copy.release()) == 0;
    if (!ok) result = kMapiAttachmentOpenFailure;
  }
  if (!ok) {
    ::unlink(entry.file.c_str());
    ::unlink(entry.marker.c_str());
    ::rmdir(entry.folder.c_str());
    return false;
  }
  entry.markerFd = marker.release();
  handed = entry.file;
  AddCopy(std::move(entry));
  return true;
}

// Line breaks of the note text ("\r\n" or a lone "\r") as "\n".
std::string UnixLines(const char* text) {
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\r') {
      out += '\n';
      if (p[1] == '\n') ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// Subject and body go to the mail program as text values. Two characters
// could make more of them:
// - some mail programs receive them inside a single-quoted compose
//   argument, where a plain apostrophe would end the value and let the
//   rest of the text add fields of its own (an attachment, say); the
//   typographic apostrophe reads the same and ends nothing;
// - xdg-email passes the text through the shell's echo several times,
//   which turns backslash sequences ("\0046" is "&", "\c" ends the text
//   and drops everything after it, the attachment included) into
//   characters of their own; the fullwidth backslash reads the same and is
//   no escape.
std::string SafeText(std::string text) {
  static const std::pair<char, std::string_view> kReplaced[] = {{'\'', "\u2019"}, {'\\', "\uFF3C"}};
  for (const auto& [from, to] : kReplaced)
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, 1, to);
  return text;
}

uint32_t StatusToResult(int status) {
  if (!WIFEXITED(status)) return kMapiFailure;
  switch (WEXITSTATUS(status)) {
    case 0:
      return kMapiSuccess;
    case 2:
      return kMapiAttachmentNotFound;
    default:
      return kMapiFailure;
  }
}
}  // namespace

extern "C" {

__attribute__((visibility("default"))) uint32_t MAPISendMail(MapiSession, MapiWindow, MapiMessage* message, uint32_t,
                                                             uint32_t) {
  if (!message) return kMapiInvalidMessage;
  std::vector<std::string> args;
  args.push_back("xdg-email");
  args.push_back("--utf8");
  std::vector<std::string> to;
  for (uint32_t i = 0; i < message->recipCount; ++i) {
    const MapiRecipDesc& r = message->recips[i];
    if (r.recipClass == kMapiOrig) continue;
    const std::string a = PlainAddress(r.address);
    if (!plainaddress::IsPlainAddress(a)) return kMapiInvalidRecips;
    if (r.recipClass == kMapiTo) {
      to.push_back(a);
    } else if (r.recipClass == kMapiCc || r.recipClass == kMapiBcc) {
      args.push_back(r.recipClass == kMapiCc ? "--cc" : "--bcc");
      args.push_back(a);
    } else {
      return kMapiInvalidRecips;
    }
  }
  if (message->subject && *message->subject) {
    args.push_back("--subject");
    args.push_back(SafeText(message->subject));
  }
  if (message->noteText && *message->noteText) {
    args.push_back("--body");
    args.push_back(SafeText(UnixLines(message->noteText)));
  }
  const std::string program = FindHandOffProgram();
  if (program.empty()) return kMapiFailure;
  for (uint32_t i = 0; i < message->fileCount; ++i) {
    std::string handed;
    uint32_t result = kMapiSuccess;
    if (!HandOverCopy(message->files[i].pathName, handed, result)) return result;
    args.push_back("--attach");
    args.push_back(handed);
  }
  for (const std::string& a : to) args.push_back(a);

  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return kMapiFailure;

  const auto deadline = std::chrono::steady_clock::now() + HandOffWait();
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return StatusToResult(status);
    if (done < 0) return kMapiFailure;
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Still running (a mail program started in the foreground): it has the
  // message; reap it when it ends.
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  return kMapiSuccess;
}

__attribute__((visibility("default"))) uint32_t MAPILogon(MapiWindow, const char*, const char*, uint32_t, uint32_t,
                                                          MapiSession* session) {
  if (session) *session = 1;
  return kMapiSuccess;
}

__attribute__((visibility("default"))) uint32_t MAPILogoff(MapiSession, MapiWindow, uint32_t, uint32_t) {
  return kMapiSuccess;
}

__attribute__((visibility("default"))) uint32_t MAPIFreeBuffer(void* memory) {
  std::free(memory);
  return kMapiSuccess;
}

// A plain address resolves to itself as an SMTP address; the recipient and
// its two texts are one block for MAPIFreeBuffer.
__attribute__((visibility("default"))) uint32_t MAPIResolveName(MapiSession, MapiWindow, const char* name, uint32_t,
                                                                uint32_t, MapiRecipDesc** recip) {
  if (!name || !recip) return kMapiFailure;
  if (!plainaddress::IsPlainAddress(name)) return kMapiUnknownRecipient;
  const std::string address = std::string("SMTP:") + name;
  const size_t size = sizeof(MapiRecipDesc) + std::strlen(name) + 1 + address.size() + 1;
  auto* block = static_cast<char*>(std::malloc(size));
  if (!block) return kMapiInsufficientMemory;
  auto* r = reinterpret_cast<MapiRecipDesc*>(block);
  char* nameCopy = block + sizeof(MapiRecipDesc);
  std::strcpy(nameCopy, name);
  char* addressCopy = nameCopy + std::strlen(name) + 1;
  std::strcpy(addressCopy, address.c_str());
  *r = MapiRecipDesc{0, kMapiTo, nameCopy, addressCopy, 0, nullptr};
  *recip = r;
  return kMapiSuccess;
}

// Not offered by this provider.
__attribute__((visibility("default"))) uint32_t MAPIAddress(MapiSession, MapiWindow, const char*, uint32_t, const char*,
                                                            uint32_t, MapiRecipDesc*, uint32_t, uint32_t, uint32_t*,
                                                            MapiRecipDesc**) {
  return kMapiNotSupported;
}
__attribute__((visibility("default"))) uint32_t MAPIDeleteMail(MapiSession, MapiWindow, const char*, uint32_t,
                                                               uint32_t) {
  return kMapiNotSupported;
}
__attribute__((visibility("default"))) uint32_t MAPIDetails(MapiSession, MapiWindow, MapiRecipDesc*, uint32_t,
                                                            uint32_t) {
  return kMapiNotSupported;
}
__attribute__((visibility("default"))) uint32_t MAPIFindNext(MapiSession, MapiWindow, const char*, const char*,
                                                             uint32_t, uint32_t, char*) {
  return kMapiNotSupported;
}
__attribute__((visibility("default"))) uint32_t MAPIReadMail(MapiSession, MapiWindow, const char*, uint32_t, uint32_t,
                                                             MapiMessage**) {
  return kMapiNotSupported;
}
__attribute__((visibility("default"))) uint32_t MAPISaveMail(MapiSession, MapiWindow, MapiMessage*, uint32_t, uint32_t,
                                                             char*) {
  return kMapiNotSupported;
}
__attribute__((visibility("default"))) uint32_t MAPISendDocuments(MapiWindow, const char*, const char*, const char*,
                                                                  uint32_t) {
  return kMapiNotSupported;
}

}  // extern "C"
