#pragma once
// The file dialog service of the tests.

#include <QString>
#include <deque>
#include <vector>

#include "platform/core/filedialogs.h"

// Test stand-in: records the requests and answers from a queue (empty =
// cancelled). Installs itself while it lives.
class ScriptedFileDialogs : public FileDialogService {
 public:
  ScriptedFileDialogs();
  ~ScriptedFileDialogs() override;
  QString choose(const FileDialogRequest& request, QWidget* parent) override;
  void answer(const QString& path) { answers_.push_back(path); }
  std::vector<FileDialogRequest> requests;

 private:
  FileDialogService* previous_;
  std::deque<QString> answers_;
};
