#include "tests/common/testutil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <chrono>
#include <thread>

namespace testutil {

bool WriteFile(const QString& path, std::string_view data) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(data.data(), static_cast<qint64>(data.size())) == static_cast<qint64>(data.size());
}

std::string ReadFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray all = f.readAll();
  return std::string(all.constData(), static_cast<size_t>(all.size()));
}

void Pump(int ms) {
  QElapsedTimer t;
  t.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (ms > 0) QThread::msleep(1);
  } while (t.elapsed() < ms);
  QCoreApplication::processEvents();
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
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
  if (!p.waitForStarted(30000)) return 0;
  const auto pid = static_cast<pid_t>(p.processId());
  return p.waitForFinished(30000) ? pid : 0;
}

}  // namespace testutil
