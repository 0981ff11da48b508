#pragma once
// Every modal message box and question of the program goes through the
// DialogService, so that tests can answer it and check its text, kind and
// buttons. The texts are the program's German literals; "\r" is a line
// break.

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

  // The service in use: the one installed last (the program installs the
  // Qt one at start; tests install their own). With none installed the
  // text goes to stderr and the first button answers.
  static DialogService& instance();
  // Installs `service` (nullptr: none) and returns the one installed before.
  static DialogService* setInstance(DialogService* service);
};

// Shortcuts for the common forms.
inline MsgResult ShowMessage(MsgKind kind, const QString& text, MsgButtons buttons = MsgButtons::Ok,
                             QWidget* parent = nullptr) {
  return DialogService::instance().message(kind, text, buttons, parent);
}

// The error box that the toolkit would show for an exception that reached
// it: an error box with the exception's message. Every place that Qt calls
// into and that may see a library exception hands it here.
void ReportException(const std::exception& e, QWidget* parent = nullptr);
void ReportError(const QString& text, QWidget* parent = nullptr);
