#pragma once
// Where printed sheets go: the print dialog chooses the printer, the pages,
// the number of copies and their order, then each PrintSheet call puts one
// sheet on paper. A printer queue is asked before the job whether it takes
// jobs; the job's document goes to it as a PDF, and the scheduler's answer
// tells whether the job holds it. A PDF file is written beside its target
// and takes its name only when whole. When a printout does not arrive, the
// user is told.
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
class PdfOutput;
class QPdfWriter;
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
  // ("0", "3-2", "") holds none and is not valid.
  static PageRange FromText(const QString& text);
  explicit PageRange(const QPageRanges& pages);

  bool contains(int page) const { return !chosen_ || pages_.contains(page); }
  // Every page, or at least one page chosen; false for a text that names none.
  bool valid() const { return !chosen_ || !pages_.isEmpty(); }
  // As the user gave it ("2-3", "5").
  QString text() const { return text_; }

 private:
  bool chosen_ = false;
  QPageRanges pages_;
  QString text_;
};

// The copies chosen in the print dialog and the order they come out in.
struct PrintCopies {
  int count = 1;
  // Whole sets one after the other ("Sortieren"); false: each sheet
  // `count` times in a row.
  bool collate = true;
  // The last sheet first ("Umgekehrt").
  bool lastFirst = false;
};

class PrintTarget {
 public:
  // `dialogs` shows what keeps a job from the printer.
  explicit PrintTarget(DialogService& dialogs) : dialogs_(dialogs) {}
  virtual ~PrintTarget() = default;
  PrintTarget(const PrintTarget&) = delete;
  PrintTarget& operator=(const PrintTarget&) = delete;
  // The print dialog for a job named `jobTitle` (the name in the printer's
  // queue), with `copies` proposed (count and order). On OK `copies` holds
  // what was chosen, and the chosen printer is asked whether it takes the
  // job. False when cancelled, and (after saying why) when the pages typed
  // under "Seiten" name no page or the printer refuses. The caller puts
  // the sheets on paper in the order chosen.
  bool ChoosePrinter(PrintCopies& copies, const QString& jobTitle, QWidget* parent);
  // The pages chosen in the dialog for the current job.
  virtual PageRange ChosenPages() const { return {}; }
  // One sheet of the current job, carrying page number `page`; a sheet
  // outside the chosen pages is left out. The chosen pages are applied here
  // and only here: the printer queue gets every sheet handed to it.
  void PrintSheet(const ReportSheet& sheet, int page);
  // Ends the current job (the sheets printed since the printer was chosen):
  // the file takes its name, or the queue gets the end of the document, and
  // the printer is asked whether it can print it. False, after saying why,
  // when the printout did not arrive whole or cannot go out, and when the
  // chosen pages left out every sheet of the job.
  bool EndJob();

 protected:
  // The tests' paper hands each job on to another target through these hooks.
  friend class TestPaper;

  // The dialog itself; false when cancelled.
  virtual bool ChooseDestination(PrintCopies& copies, const QString& jobTitle, QWidget* parent) = 0;
  // The printer queue of the current job; empty when it goes into a file.
  virtual QString QueueName() const = 0;
  virtual void PrintOneSheet(const ReportSheet& sheet) = 0;
  // Ends the job; false when its document did not arrive whole.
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

// Prints a PDF document: to a printer queue of CUPS chosen in the standard
// print dialog, or into a PDF file (the dialog's file entry, or the file
// given without a dialog).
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
  bool ChooseDestination(PrintCopies& copies, const QString& jobTitle, QWidget* parent) override;
  QString QueueName() const override;
  void PrintOneSheet(const ReportSheet& sheet) override;
  bool FinishJob() override;
  // Starts the job's document with its first sheet, or turns the page.
  bool BeginSheet(const ReportSheet& sheet);

 private:
  bool Finish();
  bool StartDocument(const ReportSheet& first);
  // Every dialog starts with the whole document.
  void ForgetPageRange();
  // Takes the pages chosen in the dialog for the program and out of the
  // printer's own settings; `typed` is what the field "Seiten" held when
  // it was chosen.
  void TakeChosenPages(const std::optional<QString>& typed);
  void SetQueueOptions(const QStringList& options);
  // The options the queue gets with the job, as pairs of name and value.
  QStringList JobOptions(QPageLayout::Orientation firstSheet) const;
  QString pdfPath_;
  int pdfCopies_;
  // The printer and its settings as the dialog leaves them; nothing is
  // painted on it.
  std::unique_ptr<QPrinter> printer_;
  // The current job's document: where it goes, the PDF writer, the painter.
  std::unique_ptr<PdfOutput> output_;
  std::unique_ptr<QPdfWriter> writer_;
  std::unique_ptr<QPainter> painter_;
  PageRange pages_;
  bool failed_ = false;
};
