#pragma once
// "File Information": the header fields of the current log file, and their
// print on one sheet through the layout fileInfoSheet.

#include <QString>
#include <vector>

#include "platform/ui/companionwindow.h"
#include "workbench/core/logdocument.h"

class FileInfoSheetLayout;
class LogPrinter;

class QLabel;
class QPushButton;

class FileInfoWindow : public CompanionWindow {
  Q_OBJECT

 public:
  FileInfoWindow(const LogDocument& log, FileInfoSheetLayout& sheet, LogPrinter& printer);

  // The value labels are filled at each activation.
  void FormActivate();
  void Button1Click();  // "Schließen"
  void Button2Click();  // "Drucken"
  // Empties every value label but the log type.
  void FormClose();

  // The labels in the order of their captions (see printplan::FileInfoValues).
  std::vector<QLabel*> Captions;
  std::vector<QLabel*> Values;
  QLabel* Image1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

  // The file name as the window shows it: cut to its first 30 characters
  // and " ..." when the label would grow wider than 250 pixels.
  QString ShownFileName(const QString& title) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
 private:
  const LogDocument& log_;
  FileInfoSheetLayout& sheet_;
  LogPrinter& printer_;  // keeps the print dialog's number of copies for the list printouts
};
