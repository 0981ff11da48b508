#pragma once
// The print target and printer probe of the tests.

#include <QString>
#include <deque>
#include <optional>
#include <vector>

#include "platform/core/dialogs.h"
#include "platform/ui/printtarget.h"

// The paper of a test's program (StartProgram hands it in): every job goes
// to the target in use (see PaperInUse); with none in use every print
// dialog counts as cancelled, so that no test ever waits on one.
// It reaches the hooks of the target in use as PrintTarget's friend.
class TestPaper : public PrintTarget {
 public:
  explicit TestPaper(DialogService& dialogs) : PrintTarget(dialogs) {}
  PageRange ChosenPages() const override;

 protected:
  bool ChooseDestination(PrintCopies& copies, const QString& jobTitle, QWidget* parent) override;
  QString QueueName() const override;
  void PrintOneSheet(const ReportSheet& sheet) override;
  bool FinishJob() override;
};

// Puts `target` in use on the test program's paper while it lives; the one
// in use before comes back after it.
class PaperInUse {
 public:
  explicit PaperInUse(PrintTarget& target);
  ~PaperInUse();
  PaperInUse(const PaperInUse&) = delete;
  PaperInUse& operator=(const PaperInUse&) = delete;

 private:
  PrintTarget* previous_;
};

// Test stand-in: answers the print dialog from a queue (a number of copies,
// or nothing = cancelled; an empty queue answers one copy; their order
// stays as proposed), records every
// sheet, and when given a path also writes the sheets into that PDF file
// through the real printer path. `queue` names the printer that the dialog
// chooses (empty: a file, which nobody asks about); `pages` the range
// chosen. In use on the test program's paper while it lives; `dialogs`
// shows what keeps a job from the printer when it is handed in directly.
class ScriptedPrintTarget : public QtPrintTarget {
 public:
  explicit ScriptedPrintTarget(DialogService& dialogs, const QString& pdfPath = QString());
  PageRange ChosenPages() const override { return pages; }

  void answer(std::optional<int> copies) { answers_.push_back(copies); }
  // The copies proposed to each dialog shown, and each job's title.
  std::vector<int> proposedCopies;
  std::vector<QString> jobTitles;
  std::vector<ReportSheet> sheets;
  int jobsEnded = 0;
  QString queue;
  PageRange pages;

 protected:
  bool ChooseDestination(PrintCopies& copies, const QString& jobTitle, QWidget* parent) override;
  QString QueueName() const override { return queue; }
  void PrintOneSheet(const ReportSheet& sheet) override;
  bool FinishJob() override;

 private:
  PaperInUse inUse_{*this};
  bool toPdf_;
  std::deque<std::optional<int>> answers_;
};

// Test stand-in for the print service: answers from a queue of states (the
// last one stays), records the queues asked about. Installs itself while
// it lives.
class ScriptedPrinterProbe : public PrinterProbe {
 public:
  ScriptedPrinterProbe();
  ~ScriptedPrinterProbe() override;
  PrinterStatus Status(const QString& queue) override;

  void answer(const PrinterStatus& status) { answers_.push_back(status); }
  std::vector<QString> asked;

 private:
  PrinterProbe* previous_;
  std::deque<PrinterStatus> answers_;
};
