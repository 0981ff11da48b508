#include "platform/core/files.h"

#include <QFile>
#include <QSaveFile>

namespace files {

bool ReadAll(const QString& path, std::string& out, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = f.errorString();
    return false;
  }
  const qint64 size = f.size();
  out.clear();
  if (size > 0) {
    out.resize(static_cast<size_t>(size));
    qint64 got = 0;
    while (got < size) {
      const qint64 r = f.read(out.data() + got, size - got);
      if (r < 0) {
        if (error) *error = f.errorString();
        return false;
      }
      if (r == 0) break;
      got += r;
    }
    out.resize(static_cast<size_t>(got));
  } else {
    // Size unknown (pipes, /proc): read until the end.
    const QByteArray all = f.readAll();
    out.assign(all.constData(), static_cast<size_t>(all.size()));
  }
  return true;
}

bool WriteAtomic(const QString& path, std::string_view data, QString* error) {
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) {
    if (error) *error = f.errorString();
    return false;
  }
  if (f.write(data.data(), static_cast<qint64>(data.size())) != static_cast<qint64>(data.size())) {
    if (error) *error = f.errorString();
    f.cancelWriting();
    return false;
  }
  if (!f.commit()) {
    if (error) *error = f.errorString();
    return false;
  }
  return true;
}

}  // namespace files
