/*
 * Shows message boxes and file dialogs with Qt Widgets. message builds a box with German buttons
 * and a title and icon chosen by kind, runs it and maps the pressed button to a MsgResult. choose
 * runs a file dialog set up from a FileDialogRequest.
 */
#include "platform/ui/qtdialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

MsgResult QtDialogService::message(MsgKind kind, const QString& text, MsgButtons buttons, QWidget* parent) {
  // With no parent given, the active window becomes the box's parent.
  QMessageBox box(parent ? parent : QApplication::activeWindow());
  QString shown = text;
  // The pair "\r\n" is replaced first, because replacing each lone '\r' first would turn every
  // pair into two line breaks.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  box.setText(shown);
  // Only MsgKind::Plain keeps the application's name as the title; the other kinds set their own
  // below.
  box.setWindowTitle(QApplication::applicationName().isEmpty() ? QStringLiteral("Ablaufchronistik")
                                                               : QApplication::applicationName());
  switch (kind) {
    case MsgKind::Warning:
      box.setIcon(QMessageBox::Warning);
      box.setWindowTitle(QStringLiteral("Warnung"));
      break;
    case MsgKind::Error:
      box.setIcon(QMessageBox::Critical);
      box.setWindowTitle(QStringLiteral("Fehler"));
      break;
    case MsgKind::Information:
      box.setIcon(QMessageBox::Information);
      box.setWindowTitle(QStringLiteral("Information"));
      break;
    case MsgKind::Confirmation:
      box.setIcon(QMessageBox::Question);
      box.setWindowTitle(QStringLiteral("Bestätigen"));
      break;
    case MsgKind::Plain:
      box.setIcon(QMessageBox::NoIcon);
      break;
  }
  QPushButton* ok = nullptr;
  QPushButton* yes = nullptr;
  QPushButton* no = nullptr;
  QPushButton* cancel = nullptr;
  QPushButton* abort = nullptr;
  switch (buttons) {
    case MsgButtons::Ok:
      ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
      box.setEscapeButton(ok);
      break;
    case MsgButtons::YesNo:
      yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
      no = box.addButton(QStringLiteral("Nein"), QMessageBox::NoRole);
      box.setEscapeButton(no);
      break;
    case MsgButtons::YesNoCancel:
      yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
      no = box.addButton(QStringLiteral("Nein"), QMessageBox::NoRole);
      cancel = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
      box.setEscapeButton(cancel);
      break;
    case MsgButtons::YesAbort:
      yes = box.addButton(QStringLiteral("Ja"), QMessageBox::YesRole);
      abort = box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
      box.setEscapeButton(abort);
      break;
  }
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  // Each test also checks that the button exists: clickedButton can be null, and a null result
  // would then equal an unused null pointer, such as `yes` in an Ok box.
  if (clicked == yes && yes) return MsgResult::Yes;
  if (clicked == no && no) return MsgResult::No;
  if (clicked == cancel && cancel) return MsgResult::Cancel;
  if (clicked == abort && abort) return MsgResult::Abort;
  // A box with only OK answers Ok however it was closed.
  if (ok) return MsgResult::Ok;
  // Closed without a button: the escape answer.
  if (cancel) return MsgResult::Cancel;
  if (abort) return MsgResult::Abort;
  // Only a YesNo box closed without a button gets here, and it answers No.
  return MsgResult::No;
}

QString QtFileDialogService::choose(const FileDialogRequest& r, QWidget* parent) {
  QFileDialog dlg(parent, r.title, r.directory, r.filter);
  dlg.setAcceptMode(r.kind == FileDialogRequest::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dlg.setFileMode(r.kind == FileDialogRequest::Open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (!r.defaultSuffix.isEmpty()) dlg.setDefaultSuffix(r.defaultSuffix);
  // The proposed name is joined to the start folder so that the dialog preselects it there.
  if (!r.fileName.isEmpty()) dlg.selectFile(QDir(r.directory).filePath(r.fileName));
  if (dlg.exec() != QDialog::Accepted) return QString();
  const QStringList files = dlg.selectedFiles();
  // Cancel and an empty selection both give an empty string; only the first file is returned.
  return files.isEmpty() ? QString() : files.first();
}
