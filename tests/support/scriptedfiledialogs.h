#pragma once
// The file dialog service of the tests.

#include <QString>
#include <deque>
#include <vector>

#include "platform/core/filedialogs.h"

// Test stand-in: records the requests and answers from a queue (empty =
// cancelled). Handed to what shows the dialogs.
class ScriptedFileDialogs : public FileDialogService {
 public:
  QString choose(const FileDialogRequest& request, QWidget* parent) override;
  void answer(const QString& path) { answers_.push_back(path); }
  std::vector<FileDialogRequest> requests;

 private:
  std::deque<QString> answers_;
};
