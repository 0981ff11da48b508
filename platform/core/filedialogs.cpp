#include "platform/core/filedialogs.h"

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

void FileDialogService::setInstance(FileDialogService* service) { Current() = service; }

ScriptedFileDialogs::ScriptedFileDialogs() : previous_(Current()) { FileDialogService::setInstance(this); }

ScriptedFileDialogs::~ScriptedFileDialogs() { FileDialogService::setInstance(previous_); }

QString ScriptedFileDialogs::choose(const FileDialogRequest& request, QWidget*) {
  requests.push_back(request);
  if (answers_.empty()) return QString();
  QString p = answers_.front();
  answers_.pop_front();
  return p;
}
