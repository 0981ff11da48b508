/*
 * Helpers for file contents, special file nodes, waiting and an ended process id. Pump and
 * PumpUntil run the calling thread's Qt event loop in slices of up to 10 ms; WaitUntil only sleeps
 * and leaves queued events alone. Each waiting helper checks its condition about once a
 * millisecond.
 */
#include "tests/common/testutil.h"

#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <cstring>
#include <thread>

namespace testutil {

bool WriteFile(const QString& path, std::string_view data) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  // True only when every byte was written; empty data leaves an empty, truncated file.
  return f.write(data.data(), static_cast<qint64>(data.size())) == static_cast<qint64>(data.size());
}

std::string ReadFile(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads as empty, the same as an empty file.
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray all = f.readAll();
  return std::string(all.constData(), static_cast<size_t>(all.size()));
}

bool MakeNode(NodeKind kind, const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  switch (kind) {
    case NodeKind::Pipe:
      return ::mkfifo(name.constData(), 0600) == 0;
    case NodeKind::Socket: {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      // sun_path must hold the name and its terminating NUL, hence >=; a path too long fails
      // rather than being cut.
      if (static_cast<size_t>(name.size()) >= sizeof address.sun_path) return false;
      std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()) + 1);
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (fd < 0) return false;
      // Binding creates the socket file, which stays after the descriptor is closed.
      const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
      ::close(fd);
      return bound;
    }
    case NodeKind::Device:
      // makedev(1, 3) is the device number IsNode checks for.
      if (::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0) return true;
      // Root could write in place of /dev/null itself: no link to it then.
      return ::geteuid() != 0 && ::symlink("/dev/null", name.constData()) == 0;
  }
  return false;
}

bool IsNode(NodeKind kind, const QString& path) {
  struct stat st {};
  // stat follows links, so the link made by MakeNode's fallback counts as the device.
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
  switch (kind) {
    case NodeKind::Pipe:
      return S_ISFIFO(st.st_mode);
    case NodeKind::Socket:
      return S_ISSOCK(st.st_mode);
    case NodeKind::Device:
      return S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3);
  }
  return false;
}

void Pump(int ms) {
  QElapsedTimer t;
  t.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // With ms of 0 the loop runs once without sleeping; the processEvents after it runs what that
    // pass posted.
    if (ms > 0) QThread::msleep(1);
  } while (t.elapsed() < ms);
  QCoreApplication::processEvents();
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    // The condition is checked before the clock, so one that already holds succeeds even with a
    // timeout of 0.
    if (t.elapsed() >= timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

pid_t EndedProcessId() {
  QProcess p;
  p.start(QStringLiteral("true"), QStringList());
  // waitForFinished reaps the child, so the returned pid names a process that no longer exists; 0
  // when "true" did not start or end within 30 seconds.
  if (!p.waitForStarted(30000)) return 0;
  const auto pid = static_cast<pid_t>(p.processId());
  return p.waitForFinished(30000) ? pid : 0;
}

}  // namespace testutil
