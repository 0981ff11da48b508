#pragma once
// Every modal message box and question of the program goes through a
// DialogService, so that tests can answer it and check its text, kind and
// buttons. The texts are the program's German literals; "\r" is a line
// break. Whoever shows a box is handed its service; only the program-wide
// exception guard (eventguard.h) shows its boxes through the installed one.

#include <QString>
#include <QStringList>
#include <exception>

class QWidget;

enum class MsgKind { Warning, Error, Information, Confirmation, Plain };
enum class MsgButtons { Ok, YesNo, YesNoCancel, YesAbort };
enum class MsgResult { Ok, Yes, No, Cancel, Abort };

class DialogService {
 public:
  virtual ~DialogService() = default;
  virtual MsgResult message(MsgKind kind, const QString& text, MsgButtons buttons, QWidget* parent = nullptr) = 0;

  // The service of the program-wide exception guard, and of nothing else:
  // the one installed last (the program installs its Qt one at start; tests
  // install their own). With none installed the text goes to stderr and the
  // first button answers.
  static DialogService& instance();
  // Installs `service` (nullptr: none) and returns the one installed before.
  static DialogService* setInstance(DialogService* service);
};

// The error box that the toolkit would show for an exception that reached
// it: an error box with the exception's message.
void ReportException(DialogService& dialogs, const std::exception& e, QWidget* parent = nullptr);
