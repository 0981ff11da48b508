/*
 * Holds the installed FileDialogService in a static pointer, which setInstance swaps. With none
 * installed, every choose returns an empty path, the same as a cancel.
 */
#include "platform/core/filedialogs.h"

#include <utility>

namespace {
FileDialogService*& Current() {
  static FileDialogService* current = nullptr;
  return current;
}

class NoFileDialogService : public FileDialogService {
 public:
  QString choose(const FileDialogRequest&, QWidget*) override { return QString(); }
};
}  // namespace

FileDialogService& FileDialogService::instance() {
  static NoFileDialogService none;
  FileDialogService* s = Current();
  return s ? *s : none;
}

FileDialogService* FileDialogService::setInstance(FileDialogService* service) {
  return std::exchange(Current(), service);
}
