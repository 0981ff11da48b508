#pragma once
// Where printed sheets go: the print dialog chooses the printer and the
// number of copies, then each PrintSheet call puts one sheet on paper.
// Like the dialog service, the program installs one target at start and
// tests install their own, so that no test ever waits on a print dialog.
//
// The target of the running program prints to the printer chosen in the
// standard print dialog; when the environment variable AC_PRINT_PDF names a
// file, it prints into that PDF file instead, without a dialog (one copy,
// or AC_PRINT_COPIES copies).

#include <QString>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/reportsheet.h"

class QPrinter;
class QPainter;
class QWidget;

class PrintTarget {
 public:
  virtual ~PrintTarget() = default;
  // The print dialog, with `copies` proposed. False when cancelled; on OK
  // `copies` holds the number of copies chosen. The job that follows prints
  // on the chosen printer.
  virtual bool ChoosePrinter(int& copies, QWidget* parent) = 0;
  // One sheet of the current job.
  virtual void PrintSheet(const ReportSheet& sheet) = 0;
  // Ends the current job (the sheets printed since the printer was chosen).
  virtual void EndJob() = 0;

  static PrintTarget& instance();
  static void setInstance(PrintTarget* target);
};

// Ends the job when the print command leaves, whichever way.
class PrintJobGuard {
 public:
  PrintJobGuard() = default;
  ~PrintJobGuard() { PrintTarget::instance().EndJob(); }
  PrintJobGuard(const PrintJobGuard&) = delete;
  PrintJobGuard& operator=(const PrintJobGuard&) = delete;
};

// Prints through a QPrinter: the system's printers after the standard print
// dialog, or a PDF file.
class QtPrintTarget : public PrintTarget {
 public:
  // `pdfPath` empty: a real printer chosen in the dialog. Otherwise every
  // job goes into that PDF file and the dialog is not shown.
  explicit QtPrintTarget(const QString& pdfPath = QString(), int pdfCopies = 1);
  ~QtPrintTarget() override;
  bool ChoosePrinter(int& copies, QWidget* parent) override;
  void PrintSheet(const ReportSheet& sheet) override;
  void EndJob() override;

 protected:
  // The printer after the dialog; opens the PDF file or the printer job.
  bool BeginSheet(const ReportSheet& sheet);

 private:
  void Finish();
  QString pdfPath_;
  int pdfCopies_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  bool failed_ = false;
};

// Test stand-in: answers the print dialog from a queue (a number of copies,
// or nothing = cancelled; an empty queue answers one copy), records every
// sheet, and when given a path also writes the sheets into that PDF file
// through the real printer path. Installs itself while it lives.
class ScriptedPrintTarget : public QtPrintTarget {
 public:
  explicit ScriptedPrintTarget(const QString& pdfPath = QString());
  ~ScriptedPrintTarget() override;
  bool ChoosePrinter(int& copies, QWidget* parent) override;
  void PrintSheet(const ReportSheet& sheet) override;
  void EndJob() override;

  void answer(std::optional<int> copies) { answers_.push_back(copies); }
  // The copies proposed to each dialog shown.
  std::vector<int> proposedCopies;
  std::vector<ReportSheet> sheets;
  int jobsEnded = 0;

 private:
  PrintTarget* previous_;
  bool toPdf_;
  std::deque<std::optional<int>> answers_;
};

// Installs the program's target (printer, or AC_PRINT_PDF).
void InstallQtPrintTarget();
