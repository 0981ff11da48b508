#pragma once
// The private folders that hold the copies of attachments handed to the
// desktop's mail program, shared by the hand-off provider (which makes them)
// and the program's start (which removes those that a killed or crashed run
// left behind). Plain POSIX, no Qt: the provider links nothing else.
//
// A folder is named "ablaufchronistik-<process id>-XXXXXX", has the mode
// 0700 and lies in the copy base: $TMPDIR with every link resolved when
// that is a path of safe characters, else /tmp resolved the same way. The
// name proves nothing: what makes a folder one of ours is its marker, the
// file that the provider writes into it before anything else. The marker
// says which run made the folder (boot, process-ID namespace, process and
// its start time) and which files the run put there, and the run holds a
// lock on it for as long as it lives. The start sweep removes a folder only
// when its marker is ours, nobody holds the lock and the run has ended, and
// then only the files the marker names; whatever else is in the folder
// keeps it.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "mail/core/plainaddress.h"

namespace handoffcopies {

inline constexpr std::string_view kFolderPrefix = "ablaufchronistik-";
// The marker's name; no copy is named so (a safe file name holds no "#").
inline constexpr char kMarkerName[] = ".ablaufchronistik#run";
inline constexpr std::string_view kMarkerHead = "ablaufchronistik copies 1\n";
inline constexpr size_t kMarkerMaxBytes = 4096;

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

// Which run made a folder.
struct RunId {
  std::string boot;              // the boot's ID (/proc/sys/kernel/random/boot_id)
  std::string pidNamespace;      // e.g. "pid:[4026531836]"
  long pid = 0;                  // as /proc numbers it
  unsigned long long start = 0;  // the process's start, in clock ticks after the boot
};

// The first bytes of a small file (up to the marker's size), read from the
// descriptor; false when it cannot be read.
inline bool ReadSmall(int fd, std::string& out) {
  out.clear();
  char buffer[kMarkerMaxBytes + 1];
  size_t got = 0;
  while (got < sizeof buffer) {
    const ssize_t n = ::read(fd, buffer + got, sizeof buffer - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  out.assign(buffer, got);
  return true;
}

inline std::string ReadSmallFile(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::string();
  std::string out;
  if (!ReadSmall(fd, out)) out.clear();
  ::close(fd);
  return out;
}

inline std::string FirstLine(std::string text) {
  const size_t eol = text.find('\n');
  if (eol != std::string::npos) text.erase(eol);
  return text;
}

// Process number and start time from a /proc/<pid>/stat text; the start is
// field 22, the 20th after the command name in parentheses (which may hold
// blanks and parentheses itself).
inline bool ParseStat(const std::string& stat, long& pid, unsigned long long& start) {
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return false;
  char* end = nullptr;
  pid = std::strtol(stat.c_str(), &end, 10);
  if (end == stat.c_str() || pid <= 0) return false;
  size_t at = close + 1;
  for (int field = 3; field < 22; ++field) {
    at = stat.find(' ', at + 1);
    if (at == std::string::npos) return false;
  }
  start = std::strtoull(stat.c_str() + at + 1, &end, 10);
  return end != stat.c_str() + at + 1;
}

inline RunId ThisRun() {
  RunId run;
  run.boot = FirstLine(ReadSmallFile("/proc/sys/kernel/random/boot_id"));
  char ns[64];
  const ssize_t n = ::readlink("/proc/self/ns/pid", ns, sizeof ns - 1);
  if (n > 0) run.pidNamespace.assign(ns, static_cast<size_t>(n));
  if (!ParseStat(ReadSmallFile("/proc/self/stat"), run.pid, run.start)) {
    run.pid = ::getpid();
    run.start = 0;
  }
  return run;
}

// A value of a marker line: letters, digits and ". - _ : [ ]" only.
inline bool IsMarkerValue(std::string_view v) {
  if (v.empty()) return false;
  for (const char c : v)
    if (!IsSafePathCharacter(c) && c != ':' && c != '[' && c != ']') return false;
  return v.find('/') == std::string_view::npos;
}

// The marker of a folder made by `run` for the file `file`.
inline std::string MarkerText(const RunId& run, std::string_view file) {
  std::string text(kMarkerHead);
  text += "boot " + run.boot + "\npidns " + run.pidNamespace + "\npid " + std::to_string(run.pid) + "\nstart " +
          std::to_string(run.start) + "\nfile ";
  text += file;
  text += "\n";
  return text;
}

// Reads a marker; false for anything that is not a whole marker of ours.
inline bool ParseMarker(std::string_view text, RunId& run, std::vector<std::string>& files) {
  if (text.substr(0, kMarkerHead.size()) != kMarkerHead || text.empty() || text.back() != '\n') return false;
  text.remove_prefix(kMarkerHead.size());
  bool boot = false, ns = false, pid = false, start = false;
  files.clear();
  while (!text.empty()) {
    const size_t eol = text.find('\n');
    const std::string_view line = text.substr(0, eol);
    text.remove_prefix(eol + 1);
    const size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return false;
    const std::string_view key = line.substr(0, blank);
    const std::string value(line.substr(blank + 1));
    if (!IsMarkerValue(value)) return false;
    char* end = nullptr;
    if (key == "boot") {
      run.boot = value;
      boot = true;
    } else if (key == "pidns") {
      run.pidNamespace = value;
      ns = true;
    } else if (key == "pid") {
      run.pid = std::strtol(value.c_str(), &end, 10);
      pid = *end == '\0' && run.pid > 0;
    } else if (key == "start") {
      run.start = std::strtoull(value.c_str(), &end, 10);
      start = *end == '\0';
    } else if (key == "file") {
      if (value == "." || value == ".." || value == kMarkerName) return false;
      files.push_back(value);
    } else {
      return false;
    }
  }
  return boot && ns && pid && start && !files.empty();
}

// Whether the run that made a folder has ended, once nobody holds the lock
// on its marker (a run holds it while it lives): after a new boot it has;
// in this process-ID namespace it has unless its process still runs with
// the same start; a run of another namespace whose lock is free has ended.
inline bool RunHasEnded(const RunId& made, const RunId& self) {
  if (made.boot != self.boot || made.pidNamespace != self.pidNamespace) return true;
  long pid = 0;
  unsigned long long start = 0;
  const std::string stat = ReadSmallFile(("/proc/" + std::to_string(made.pid) + "/stat").c_str());
  return !ParseStat(stat, pid, start) || pid != made.pid || start != made.start;
}

// A folder of this user with mode 0700, not a link.
inline bool IsPrivateFolder(const struct stat& st) {
  return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 07777) == 0700;
}

// Removes from the open folder what the ended run that made it put there,
// when its marker says so; the folder itself goes when nothing else is in
// it.
inline void SweepFolder(int baseFd, const char* name, const RunId& self) {
  struct stat st;
  if (::fstatat(baseFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !IsPrivateFolder(st)) return;
  const int folderFd = ::openat(baseFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folderFd < 0) return;
  struct stat opened;
  const int markerFd = ::fstat(folderFd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino &&
                               IsPrivateFolder(opened)
                           ? ::openat(folderFd, kMarkerName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)
                           : -1;
  struct stat ms;
  std::string text;
  RunId made;
  std::vector<std::string> files;
  const bool ours = markerFd >= 0 && ::fstat(markerFd, &ms) == 0 && S_ISREG(ms.st_mode) && ms.st_uid == ::getuid() &&
                    (ms.st_mode & 077) == 0 && ms.st_size <= static_cast<off_t>(kMarkerMaxBytes) &&
                    ::flock(markerFd, LOCK_EX | LOCK_NB) == 0 && ReadSmall(markerFd, text) &&
                    ParseMarker(text, made, files) && RunHasEnded(made, self);
  if (ours) {
    for (const std::string& file : files) {
      struct stat fs;
      if (::fstatat(folderFd, file.c_str(), &fs, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(fs.st_mode))
        ::unlinkat(folderFd, file.c_str(), 0);
    }
    ::unlinkat(folderFd, kMarkerName, 0);
  }
  if (markerFd >= 0) ::close(markerFd);
  ::close(folderFd);
  if (ours) ::unlinkat(baseFd, name, AT_REMOVEDIR);  // fails while anything else is in it
}

// Removes the copies of ended runs from the folders in `base`.
inline void SweepStaleFolders(const std::string& base) {
  if (base.empty()) return;
  DIR* dir = ::opendir(base.c_str());
  if (!dir) return;
  const RunId self = ThisRun();
  const int dirFd = ::dirfd(dir);
  while (const dirent* e = ::readdir(dir)) {
    if (std::string_view(e->d_name).substr(0, kFolderPrefix.size()) == kFolderPrefix)
      SweepFolder(dirFd, e->d_name, self);
  }
  ::closedir(dir);
}

// The sweep at the program's start.
inline void SweepStaleCopies() { SweepStaleFolders(CopyBase()); }

}  // namespace handoffcopies
