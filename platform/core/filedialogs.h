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

  // The service installed last. The program reads it nowhere: a window is
  // handed its service (UiServices). Kept only for callers from outside
  // the program that still install one.
  static FileDialogService& instance();
  // Installs `service` (nullptr: none) and returns the one installed before.
  static FileDialogService* setInstance(FileDialogService* service);
};
