#pragma once
// A small file system that is full: a tmpfs of a few pages mounted on a
// temporary folder, with a filler file that takes every free byte. Mounting
// needs root (or the right to mount); ok() is false where it is not allowed.
// The mount goes when the disk does.

#include <sys/mount.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace testutil {

class TinyDisk {
 public:
  // `size`: the size of the file system, as mount(8) takes it ("64k", "2m").
  explicit TinyDisk(const char* size = "64k") {
    if (!dir_.isValid()) {
      why_ = "no temporary folder";
      return;
    }
    const QByteArray target = QFile::encodeName(dir_.path());
    const std::string options = std::string("size=") + size + ",mode=0777";
    if (::mount("tmpfs", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      why_ = std::string("a tmpfs cannot be mounted here: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~TinyDisk() {
    if (mounted_) ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
  }
  TinyDisk(const TinyDisk&) = delete;
  TinyDisk& operator=(const TinyDisk&) = delete;

  bool ok() const { return mounted_; }
  const std::string& why() const { return why_; }
  QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

  // Takes every free byte with a filler file; true when the disk is full.
  bool Fill() {
    QFile filler(path(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    const std::string block(1024, 'F');
    while (filler.write(block.data(), static_cast<qint64>(block.size())) > 0) {
    }
    for (int i = 0; i < 1024 && filler.write("F", 1) == 1; ++i) {
    }
    return true;
  }
  // Gives back some bytes of the filler (whole pages on tmpfs).
  bool Free(qint64 bytes) {
    QFile filler(path(QStringLiteral("filler")));
    return filler.resize(std::max<qint64>(filler.size() - bytes, 0));
  }

 private:
  QTemporaryDir dir_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace testutil
