#pragma once
// The private folders that hold the copies of attachments handed to the
// desktop's mail program, shared by the hand-off provider (which makes them)
// and the program's start (which removes those that a killed or crashed run
// left behind). Plain POSIX, no Qt: the provider links nothing else.
//
// A folder is named "ablaufchronistik-<process id>-XXXXXX" and lies in the
// copy base: $TMPDIR with every link resolved when that is a path of safe
// characters, else /tmp resolved the same way.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>

#include "mail/core/plainaddress.h"

namespace handoffcopies {

inline constexpr std::string_view kFolderPrefix = "ablaufchronistik-";

inline bool IsSafePathCharacter(char c) {
  return plainaddress::IsAsciiLetterOrDigit(c) || c == '.' || c == '-' || c == '_' || c == '/';
}

// Letters, digits and ". - _ /" only: nothing that xdg-email or a mail
// program's command line could read as more than a path.
inline bool IsSafePath(std::string_view path) {
  if (path.empty()) return false;
  for (const char c : path)
    if (!IsSafePathCharacter(c)) return false;
  return true;
}

// The path with every link and "." or ".." resolved; empty when it cannot
// be resolved.
inline std::string Resolved(const char* path) {
  if (!path || !*path) return std::string();
  char* real = ::realpath(path, nullptr);
  if (!real) return std::string();
  std::string out(real);
  std::free(real);
  return out;
}

// Where the private folders go; empty when neither $TMPDIR nor /tmp
// resolves to a safe path.
inline std::string CopyBase() {
  const char* env = std::getenv("TMPDIR");
  if (env && env[0] == '/') {
    const std::string base = Resolved(env);
    if (IsSafePath(base)) return base;
  }
  const std::string tmp = Resolved("/tmp");
  return IsSafePath(tmp) ? tmp : std::string();
}

// The process id in a folder name "ablaufchronistik-<pid>-XXXXXX"; 0 when
// the name has another form.
inline pid_t FolderOwnerProcess(std::string_view name) {
  if (name.substr(0, kFolderPrefix.size()) != kFolderPrefix) return 0;
  name.remove_prefix(kFolderPrefix.size());
  const size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 9 || name.size() - dash - 1 != 6) return 0;
  long pid = 0;
  for (const char c : name.substr(0, dash)) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid > 0 ? static_cast<pid_t>(pid) : 0;
}

// Removes the copy folders in `base` that belong to this user and to a
// process that no longer runs, with the files in them. Folders of running
// processes, of other users, links and anything else stay untouched.
inline void SweepStaleFolders(const std::string& base) {
  if (base.empty()) return;
  DIR* dir = ::opendir(base.c_str());
  if (!dir) return;
  const int dirFd = ::dirfd(dir);
  while (const dirent* e = ::readdir(dir)) {
    const pid_t pid = FolderOwnerProcess(e->d_name);
    if (pid == 0 || pid == ::getpid()) continue;
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;  // running, or not ours to judge
    struct stat st;
    if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
    const int folderFd = ::openat(dirFd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0) continue;
    if (DIR* folder = ::fdopendir(folderFd)) {
      while (const dirent* f = ::readdir(folder)) {
        struct stat fs;
        if (::fstatat(folderFd, f->d_name, &fs, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(fs.st_mode))
          ::unlinkat(folderFd, f->d_name, 0);
      }
      ::closedir(folder);
    } else {
      ::close(folderFd);
    }
    ::unlinkat(dirFd, e->d_name, AT_REMOVEDIR);
  }
  ::closedir(dir);
}

// The sweep at the program's start.
inline void SweepStaleCopies() { SweepStaleFolders(CopyBase()); }

}  // namespace handoffcopies
