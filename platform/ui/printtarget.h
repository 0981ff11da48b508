#pragma once
// Where printed sheets go: the print dialog chooses the printer and the
// number of copies, then each PrintSheet call puts one sheet on paper. A
// printer queue is asked before the job whether it takes jobs and after it
// whether it can print them; when not, the user is told.
// The program makes one target and hands it to whatever prints; tests hand
// in their own, so that no test ever waits on a print dialog.
//
// The target of the running program prints to the printer chosen in the
// standard print dialog; when the environment variable AC_PRINT_PDF names a
// file, it prints into that PDF file instead, without a dialog (one copy,
// or AC_PRINT_COPIES copies).

#include <QPageRanges>
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/reportsheet.h"

class DialogService;
class QPrinter;
class QPainter;
class QWidget;

// What the print service says about a printer queue.
struct PrinterStatus {
  bool known = false;          // the print service answered for the queue
  bool acceptingJobs = false;  // it takes new jobs
  bool stopped = false;        // it is halted and prints nothing
};

// Asks the print service about a queue: before a job whether the chosen
// printer takes it, after the job whether it can print it. The program's
// probe asks CUPS; tests install their own.
class PrinterProbe {
 public:
  virtual ~PrinterProbe() = default;
  virtual PrinterStatus Status(const QString& queue) = 0;

  static PrinterProbe& instance();
  // Installs `probe` (nullptr: the system's) and returns the one installed before.
  static PrinterProbe* setInstance(PrinterProbe* probe);
};

// The German message for a queue that cannot print now; empty when it can.
QString PrinterProblemText(const QString& queue, const PrinterStatus& status);

// The pages chosen in the print dialog ("Seiten von ... bis ..." or the
// free field "Seiten"), counted as the sheets carry them ("Seite n von m").
// Default: every page.
class PageRange {
 public:
  PageRange() = default;
  // Pages `from` to `to`; `from` 0 or less: every page.
  PageRange(int from, int to);
  // The pages of a range text such as "2-3,5"; a text that names no page
  // holds none.
  static PageRange FromText(const QString& text);
  explicit PageRange(const QPageRanges& pages);

  bool contains(int page) const { return !chosen_ || pages_.contains(page); }
  // As the user gave it ("2-3", "5").
  QString text() const { return text_; }

 private:
  bool chosen_ = false;
  QPageRanges pages_;
  QString text_;
};

class PrintTarget {
 public:
  // `dialogs` shows what keeps a job from the printer.
  explicit PrintTarget(DialogService& dialogs) : dialogs_(dialogs) {}
  virtual ~PrintTarget() = default;
  PrintTarget(const PrintTarget&) = delete;
  PrintTarget& operator=(const PrintTarget&) = delete;
  // The print dialog for a job named `jobTitle` (the name in the printer's
  // queue), with `copies` proposed. On OK `copies` holds the number of
  // copies chosen and the chosen printer is asked whether it takes the job.
  // False when cancelled, or when the printer refuses (after saying why).
  bool ChoosePrinter(int& copies, const QString& jobTitle, QWidget* parent);
  // The pages chosen in the dialog for the current job.
  virtual PageRange ChosenPages() const { return {}; }
  // One sheet of the current job, carrying page number `page`; a sheet
  // outside the chosen pages is left out. The chosen pages are applied here
  // and only here: the printer queue gets every sheet handed to it.
  void PrintSheet(const ReportSheet& sheet, int page);
  // Ends the current job (the sheets printed since the printer was chosen)
  // and asks the printer whether it can print them. False, after saying
  // why, when the printout cannot go out, and when the chosen pages left
  // out every sheet of the job.
  bool EndJob();

 protected:
  // The tests' paper hands each job on to another target through these hooks.
  friend class TestPaper;

  // The dialog itself; false when cancelled.
  virtual bool ChooseDestination(int& copies, const QString& jobTitle, QWidget* parent) = 0;
  // The printer queue of the current job; empty when it goes into a file.
  virtual QString QueueName() const = 0;
  virtual void PrintOneSheet(const ReportSheet& sheet) = 0;
  // Ends the job; false when it could not be handed over.
  virtual bool FinishJob() = 0;
  // Shows a failure of the current job; a job shows at most one.
  void ReportJobFailure(const QString& text);

 private:
  DialogService& dialogs_;
  bool jobOpen_ = false;
  int sheetsPrinted_ = 0;
  int sheetsLeftOut_ = 0;
  int lastPage_ = 0;  // the highest page number of the job's sheets
  bool failureShown_ = false;
};

// Ends the job when the print command leaves, whichever way.
class PrintJobGuard {
 public:
  explicit PrintJobGuard(PrintTarget& target) : target_(target) {}
  ~PrintJobGuard() { target_.EndJob(); }
  PrintJobGuard(const PrintJobGuard&) = delete;
  PrintJobGuard& operator=(const PrintJobGuard&) = delete;

 private:
  PrintTarget& target_;
};

// Prints through a QPrinter: the system's printers after the standard print
// dialog, or a PDF file.
class QtPrintTarget : public PrintTarget {
 public:
  // `pdfPath` empty: a real printer chosen in the dialog. Otherwise every
  // job goes into that PDF file and the dialog is not shown.
  explicit QtPrintTarget(DialogService& dialogs, const QString& pdfPath = QString(), int pdfCopies = 1);
  // The program's target: the printer, or the PDF file that AC_PRINT_PDF
  // names (AC_PRINT_COPIES copies).
  static std::unique_ptr<QtPrintTarget> FromEnvironment(DialogService& dialogs);
  ~QtPrintTarget() override;
  PageRange ChosenPages() const override { return pages_; }
  // The options the current job hands to the printer queue, as pairs of
  // name and value (e.g. "job-sheets", "none,none").
  QStringList QueueOptions() const;

 protected:
  bool ChooseDestination(int& copies, const QString& jobTitle, QWidget* parent) override;
  QString QueueName() const override;
  void PrintOneSheet(const ReportSheet& sheet) override;
  bool FinishJob() override;
  // The printer after the dialog; opens the PDF file or the printer job.
  bool BeginSheet(const ReportSheet& sheet);

 private:
  bool Finish();
  // Every dialog starts with the whole document.
  void ForgetPageRange();
  // Takes the pages chosen in the dialog for the program and out of the
  // printer's own settings.
  void TakeChosenPages();
  void SetQueueOptions(const QStringList& options);
  QString pdfPath_;
  int pdfCopies_;
  std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  PageRange pages_;
  bool failed_ = false;
};
