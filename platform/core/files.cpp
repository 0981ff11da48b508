#include "platform/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

namespace files {

namespace {

SaveSystemCalls*& Installed() {
  static SaveSystemCalls* installed = nullptr;
  return installed;
}

ReadSystemCalls*& InstalledReads() {
  static ReadSystemCalls* installed = nullptr;
  return installed;
}

// One read(2) call, through the installed calls when there are some.
ssize_t ReadOnce(int fd, char* to, size_t count) {
  if (ReadSystemCalls* calls = InstalledReads()) return calls->Read(fd, to, count);
  return ::read(fd, to, count);
}

// One write(2) call, through the installed calls when there are some.
ssize_t WriteOnce(int fd, const char* data, size_t count) {
  if (SaveSystemCalls* calls = Installed()) return calls->Write(fd, data, count);
  return ::write(fd, data, count);
}

// Runs a system call of the given step: the installed calls' error, or the
// call's own result.
template <typename Call>
int StepResult(SaveStep step, Call call) {
  if (SaveSystemCalls* calls = Installed()) {
    if (const int e = calls->StepError(step)) {
      errno = e;
      return -1;
    }
  }
  return call();
}

std::string Encode(const QString& path) { return QFile::encodeName(path).toStdString(); }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The most links followed in a row before a save counts them as a loop
// (the system's own limit).
constexpr int kMaxLinkHops = 40;

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A symbolic link is followed to the name it points to, link by link, so
// that the file it names is the one replaced, also when that file does not
// exist yet (a dangling link). The link itself stays. A chain of links that
// does not end (a loop) gives ELOOP.
int ResolveLink(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    if (hops == kMaxLinkHops) return ELOOP;
    std::string to(PATH_MAX, '\0');
    const ssize_t n = ::readlink(target.c_str(), to.data(), to.size());
    if (n < 0) return errno;
    if (static_cast<size_t>(n) >= to.size()) return ENAMETOOLONG;
    to.resize(static_cast<size_t>(n));
    if (to.empty()) return ENOENT;
    // A relative link counts from the folder that holds it.
    target = to.front() == '/' ? to : FolderOf(target) + "/" + to;
  }
}

constexpr size_t kBufferSize = 64 * 1024;

// The reason number of a path that is no file, by its kind.
int NotAFile(mode_t mode) {
  if (S_ISFIFO(mode)) return kIsAPipe;
  if (S_ISSOCK(mode)) return kIsASocket;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return kIsADevice;
  return kNotAFile;
}

// open(2) refuses a socket, and a pipe without a reader for writing, with
// ENXIO: the kind of the path tells which.
int OpenRefusal(const std::string& name) {
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return NotAFile(st.st_mode);
  return ENXIO;
}

}  // namespace

QString ErrorText(int errorNumber) {
  switch (errorNumber) {
    case kIsAPipe:
      return QStringLiteral("Der Pfad bezeichnet eine Pipe (FIFO), keine Datei");
    case kIsASocket:
      return QStringLiteral("Der Pfad bezeichnet einen Socket, keine Datei");
    case kIsADevice:
      return QStringLiteral("Der Pfad bezeichnet ein Gerät, keine Datei");
    case kNotAFile:
      return QStringLiteral("Der Pfad bezeichnet keine Datei");
    case kChangedWhileRead:
      return QStringLiteral("Die Datei hat sich während des Lesens verändert");
    case ENOSPC:
      return QStringLiteral("Kein Speicherplatz auf dem Datenträger");
    case EACCES:
    case EPERM:
      return QStringLiteral("Zugriff verweigert");
    case EROFS:
      return QStringLiteral("Der Datenträger ist schreibgeschützt");
    case EIO:
      return QStringLiteral("Ein- oder Ausgabefehler des Datenträgers");
#ifdef EDQUOT
    case EDQUOT:
      return QStringLiteral("Das Speicherkontingent auf dem Datenträger ist erschöpft");
#endif
    case ENOENT:
      return QStringLiteral("Die Datei oder der Ordner ist nicht vorhanden");
    case ENOTDIR:
      return QStringLiteral("Ein Teil des Pfades ist kein Ordner");
    case EISDIR:
      return QStringLiteral("Der Pfad bezeichnet einen Ordner");
    case ENAMETOOLONG:
      return QStringLiteral("Der Dateiname ist zu lang");
    case EFBIG:
    case EOVERFLOW:
      return QStringLiteral("Die Datei ist zu groß");
    case EMFILE:
    case ENFILE:
      return QStringLiteral("Zu viele geöffnete Dateien");
    case EEXIST:
      return QStringLiteral("Die Datei ist bereits vorhanden");
    case EBUSY:
    case ETXTBSY:
      return QStringLiteral("Die Datei wird gerade verwendet");
    case ENOMEM:
      return QStringLiteral("Nicht genügend Arbeitsspeicher");
    case ELOOP:
      return QStringLiteral("Die Verknüpfungen im Pfad verweisen im Kreis aufeinander");
    case EXDEV:
      return QStringLiteral("Die Ordner liegen auf verschiedenen Datenträgern");
    case ENXIO:
    case ENODEV:
      return QStringLiteral("Das Gerät ist nicht vorhanden");
    case EAGAIN:
      return QStringLiteral("Die Datei ist vorübergehend nicht verfügbar");
    case EINVAL:
      return QStringLiteral("Der Vorgang ist für diese Datei nicht möglich");
    case ENOTEMPTY:
      return QStringLiteral("Der Ordner ist nicht leer");
#ifdef ESTALE
    case ESTALE:
      return QStringLiteral("Die Verbindung zur Netzwerkdatei ist verloren");
#endif
    case ETIMEDOUT:
      return QStringLiteral("Zeitüberschreitung beim Zugriff auf den Datenträger");
    default:
      return QStringLiteral("Systemfehler %1").arg(errorNumber);
  }
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

int InputFile::Open(const QString& path) {
  const std::string name = Encode(path);
  // Non-blocking, so that a pipe without a writer cannot hold the open; a
  // terminal does not become the controlling one.
  do {
    fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) return errno == ENXIO ? OpenRefusal(name) : errno;
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return errno;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  // Only a file has an end to read up to: a pipe may never end, a device
  // like /dev/zero never does.
  if (!S_ISREG(st.st_mode)) return NotAFile(st.st_mode);
  // Reads of a file wait for the disk as always.
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
  knownSize_ = static_cast<int64_t>(st.st_size);
  return 0;
}

bool InputFile::ReadUpTo(char* to, int64_t count, int64_t& got) {
  got = 0;
  while (got < count) {
    const ssize_t r = ReadOnce(fd_, to + got, static_cast<size_t>(std::min<int64_t>(count - got, int64_t{1} << 30)));
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (r == 0) break;
    got += r;
  }
  return true;
}

bool ReadAll(const QString& path, std::string& out, QString* error) {
  const auto fail = [error, &out](int e) {
    std::string().swap(out);
    if (error) *error = ErrorText(e);
    return false;
  };
  InputFile in;
  if (const int e = in.Open(path)) return fail(e);
  // The size is a hint: pipes and /proc files report none, and a file may
  // grow while it is read. Read until the end.
  out.clear();
  size_t got = 0;
  size_t capacity = in.KnownSize() > 0 ? static_cast<size_t>(in.KnownSize()) + 1 : kBufferSize;
  try {
    for (;;) {
      out.resize(capacity);
      int64_t more = 0;
      if (!in.ReadUpTo(out.data() + got, static_cast<int64_t>(capacity - got), more)) return fail(errno);
      got += static_cast<size_t>(more);
      if (got < capacity) break;
      capacity *= 2;
    }
  } catch (const std::bad_alloc&) {
    return fail(ENOMEM);
  }
  out.resize(got);
  return true;
}

SaveFile::SaveFile(const QString& path, FileAccess access)
    : error_(ResolveLink(Encode(path), target_)), access_(access) {}

SaveFile::~SaveFile() { Discard(); }

bool SaveFile::Fail(int errorNumber) {
  if (error_ == 0) error_ = errorNumber != 0 ? errorNumber : EIO;
  Discard();
  return false;
}

void SaveFile::Discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

bool SaveFile::Open() {
  opened_ = true;
  struct stat targetStat {};
  const bool targetExists = ::stat(target_.c_str(), &targetStat) == 0;
  if (targetExists && S_ISDIR(targetStat.st_mode)) return Fail(EISDIR);
  // A pipe, a socket or a device is no file to replace: the rename would
  // put a file in its place.
  if (targetExists && !S_ISREG(targetStat.st_mode)) return Fail(NotAFile(targetStat.st_mode));
  // A file that may not be written is not replaced either.
  if (targetExists && ::access(target_.c_str(), W_OK) != 0) return Fail(errno);
  const std::string folder = FolderOf(target_);
  // A hidden name next to the target; the target's name is shortened so
  // that the suffix always fits.
  std::string stem = NameOf(target_).substr(0, 120);
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = folder + "/." + stem + ".";
    for (int i = 0; i < 8; ++i) candidate += kChars[QRandomGenerator::global()->bounded(36)];
    candidate += ".tmp";
    // Mode 0666 lets the umask decide, as for any new file; a file of its
    // owner's only is never readable by others, not even while it is new.
    const mode_t mode = access_ == FileAccess::OwnerOnly ? 0600 : 0666;
    const int fd = StepResult(SaveStep::Create, [&candidate, mode] {
      return ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    });
    if (fd >= 0) {
      fd_ = fd;
      temporary_ = std::move(candidate);
      break;
    }
    if (errno == EINTR || errno == EEXIST) continue;
    return Fail(errno);
  }
  if (fd_ < 0) return Fail(EEXIST);
  // A replaced file keeps its permissions; a file of its owner's only is
  // 0600, or narrower when it was.
  if (access_ == FileAccess::OwnerOnly) {
    const mode_t mode = targetExists ? (targetStat.st_mode & 0600) : 0600;
    if (::fchmod(fd_, mode) != 0) return Fail(errno);
  } else if (targetExists) {
    (void)::fchmod(fd_, targetStat.st_mode & 07777);
  }
  buffer_.reserve(kBufferSize);
  return true;
}

bool SaveFile::FlushBuffer() {
  const char* p = buffer_.data();
  size_t left = buffer_.size();
  while (left > 0) {
    const ssize_t n = WriteOnce(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    // A write that takes nothing and reports nothing would loop forever.
    if (n == 0) return Fail(ENOSPC);
    p += n;
    left -= static_cast<size_t>(n);
  }
  buffer_.clear();
  return true;
}

void SaveFile::Write(std::string_view data) {
  if (error_ != 0) return;
  if (!opened_ && !Open()) return;
  size_ += static_cast<int64_t>(data.size());
  while (!data.empty()) {
    const size_t take = std::min(data.size(), kBufferSize - buffer_.size());
    buffer_.append(data.data(), take);
    data.remove_prefix(take);
    if (buffer_.size() == kBufferSize && !FlushBuffer()) return;
  }
}

bool SaveFile::Commit(QString* error) {
  const auto failed = [this, error] {
    if (error) *error = ErrorText(error_);
    return false;
  };
  if (error_ == 0 && !opened_) Open();
  if (error_ != 0) return failed();
  if (!FlushBuffer()) return failed();
  if (StepResult(SaveStep::Sync, [this] { return ::fsync(fd_); }) != 0) {
    Fail(errno);
    return failed();
  }
  const int fd = fd_;
  fd_ = -1;
  // Linux releases the descriptor even when close reports EINTR.
  if (StepResult(SaveStep::Close, [fd] { return ::close(fd); }) != 0 && errno != EINTR) {
    Fail(errno);
    return failed();
  }
  if (StepResult(SaveStep::Rename, [this] { return ::rename(temporary_.c_str(), target_.c_str()); }) != 0) {
    Fail(errno);
    return failed();
  }
  temporary_.clear();
  // The new name must reach the disk too. A folder that cannot be opened
  // for reading or a file system without folder syncs has nothing to do.
  const int dir = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    const int r = StepResult(SaveStep::SyncFolder, [dir] { return ::fsync(dir); });
    const int e = errno;
    ::close(dir);
    if (r != 0 && e != EINVAL && e != ENOTSUP) {
      error_ = e;
      return failed();
    }
  }
  return true;
}

bool WriteAtomic(const QString& path, std::string_view data, QString* error, FileAccess access) {
  SaveFile out(path, access);
  out.Write(data);
  return out.Commit(error);
}

SaveSystemCalls* SaveSystemCalls::setInstance(SaveSystemCalls* calls) { return std::exchange(Installed(), calls); }

ReadSystemCalls* ReadSystemCalls::setInstance(ReadSystemCalls* calls) { return std::exchange(InstalledReads(), calls); }

}  // namespace files
