#pragma once
// File dialogs through one service, so that tests can pick the file.

#include <QString>
#include <deque>
#include <vector>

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

  static FileDialogService& instance();
  static void setInstance(FileDialogService* service);
};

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
