#pragma once
// "File Information": the header fields of the current log file, and their
// print on one sheet through the layout fileInfoSheet.

#include <QString>
#include <vector>

#include "platform/core/uiservices.h"
#include "platform/ui/companionwindow.h"
#include "workbench/core/logdocument.h"

class FileInfoSheetLayout;
class LogPrinter;
class PrintTarget;

class QLabel;
class QPushButton;

class FileInfoWindow : public CompanionWindow, private UsesDialogs {
  Q_OBJECT

 public:
  // The sheet goes to `paper`.
  FileInfoWindow(const UiServices& services, PrintTarget& paper, const LogDocument& log, FileInfoSheetLayout& sheet,
                 LogPrinter& printer);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  friend struct FileInfoWindowTestPeer;

  // The value labels are filled at each activation.
  void onActivate();
  void onCloseButton();  // "Schließen"
  void onPrint();        // "Drucken"
  // Empties every value label but the log type.
  void onClose();

  // The file name as the window shows it: cut to its first 30 characters
  // and " ..." when the label would grow wider than 250 pixels.
  QString ShownFileName(const QString& title) const;

  // The labels in the order of their captions (see printplan::FileInfoValues).
  std::vector<QLabel*> captionLabels_;
  std::vector<QLabel*> valueLabels_;
  QLabel* logoImage_ = nullptr;
  QPushButton* closeButton_ = nullptr;
  QPushButton* printButton_ = nullptr;
  PrintTarget& paper_;
  const LogDocument& log_;
  FileInfoSheetLayout& sheet_;
  LogPrinter& printer_;  // keeps the print dialog's number of copies for the list printouts
};
