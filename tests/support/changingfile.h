#pragma once
// A file that another program changes while it is read.

#include <sys/types.h>

#include <QString>
#include <cstddef>
#include <cstdint>

#include "platform/core/files.h"

namespace files {

// While one lives, the reads of `path` go on as usual until a read asks
// for more than `headBytes` bytes (the first read of the file's body): that
// read takes only `firstChunk` bytes, and then a second process (the
// system's `truncate`) sets the file to `newSize` bytes, cut or grown,
// before the read returns. The reader then reads on into the changed file.
class ChangingFile : public ReadSystemCalls {
 public:
  ChangingFile(const QString& path, int64_t newSize, size_t firstChunk = 4096, size_t headBytes = 3);
  ~ChangingFile() override;
  ChangingFile(const ChangingFile&) = delete;
  ChangingFile& operator=(const ChangingFile&) = delete;

  ssize_t Read(int fd, char* to, size_t count) override;

  // True once the second process has changed the file (it ended with 0).
  bool changed() const { return changed_; }

 private:
  QString path_;
  int64_t newSize_;
  size_t firstChunk_;
  size_t headBytes_;
  bool changed_ = false;
  bool tried_ = false;
  ReadSystemCalls* previous_;
};

}  // namespace files
