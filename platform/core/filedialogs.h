#pragma once
// File dialogs through one service, so that tests can pick the file.

#include <QString>

class QWidget;

struct FileDialogRequest {
  enum Kind { Open, Save } kind;
  QString title;
  QString directory;  // initial folder
  QString fileName;   // proposed name (save)
  QString filter;     // e.g. "Ablaufchronistik (*.kvm)"
  QString defaultSuffix;
};

class FileDialogService {
 public:
  virtual ~FileDialogService() = default;
  // The chosen path, or empty when the user cancelled.
  virtual QString choose(const FileDialogRequest& request, QWidget* parent = nullptr) = 0;
};
