/*
 * Installs itself as the read hook while it lives and puts back the previous one when destroyed.
 * Only the first read asking for more than headBytes is cut to firstChunk bytes and then followed
 * by an external truncate of the file. Every other read goes straight to ::read.
 */
#include "tests/support/changingfile.h"

#include <unistd.h>

#include <QProcess>
#include <algorithm>

namespace files {

ChangingFile::ChangingFile(const QString& path, int64_t newSize, size_t firstChunk, size_t headBytes)
    : path_(path),
      newSize_(newSize),
      firstChunk_(firstChunk),
      headBytes_(headBytes),
      previous_(ReadSystemCalls::setInstance(this)) {}

ChangingFile::~ChangingFile() { ReadSystemCalls::setInstance(previous_); }

ssize_t ChangingFile::Read(int fd, char* to, size_t count) {
  if (tried_ || count <= headBytes_) return ::read(fd, to, count);
  tried_ = true;
  const ssize_t got = ::read(fd, to, std::min(count, firstChunk_));
  // On error or end of file no truncate runs and changed_ stays false, and because tried_ is
  // already set, no later read tries again.
  if (got <= 0) return got;
  // Another program changes the file now, between two reads of this one.
  QProcess truncate;
  truncate.start(QStringLiteral("truncate"), {QStringLiteral("-s"), QString::number(newSize_), path_});
  changed_ =
      truncate.waitForFinished(60000) && truncate.exitStatus() == QProcess::NormalExit && truncate.exitCode() == 0;
  return got;
}

}  // namespace files
