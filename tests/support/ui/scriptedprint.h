#pragma once
// The print target and printer probe of the tests.

#include <QString>
#include <deque>
#include <optional>
#include <vector>

#include "platform/ui/printtarget.h"

// Test stand-in: answers the print dialog from a queue (a number of copies,
// or nothing = cancelled; an empty queue answers one copy), records every
// sheet, and when given a path also writes the sheets into that PDF file
// through the real printer path. `queue` names the printer that the dialog
// chooses (empty: a file, which nobody asks about); `pages` the range
// chosen. Installs itself while it lives.
class ScriptedPrintTarget : public QtPrintTarget {
 public:
  explicit ScriptedPrintTarget(const QString& pdfPath = QString());
  ~ScriptedPrintTarget() override;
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
  bool ChooseDestination(int& copies, const QString& jobTitle, QWidget* parent) override;
  QString QueueName() const override { return queue; }
  void PrintOneSheet(const ReportSheet& sheet) override;
  bool FinishJob() override;

 private:
  PrintTarget* previous_;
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
