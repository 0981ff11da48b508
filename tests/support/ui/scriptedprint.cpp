/*
 * Sends TestPaper's print hooks to whichever PrintTarget is currently stored in a function-local
 * static slot; with nothing stored, the dialog counts as cancelled and the job counts as finished.
 * PaperInUse puts a target in that slot for its lifetime and then puts the previous one back, so
 * scopes must end in reverse order. ScriptedPrintTarget answers dialogs from its queue and records
 * titles, sheets and job ends. It hands work to the Qt target only when it was given a PDF path.
 * ScriptedPrinterProbe swaps itself in as the PrinterProbe instance and replays its queued states.
 */
#include "tests/support/ui/scriptedprint.h"

#include <utility>

namespace {

// The slot is a static local, so it starts null before any PaperInUse has run and is shared by
// every TestPaper.
PrintTarget*& InUse() {
  static PrintTarget* target = nullptr;
  return target;
}

}  // namespace

PageRange TestPaper::ChosenPages() const { return InUse() ? InUse()->ChosenPages() : PageRange(); }

bool TestPaper::ChooseDestination(PrintCopies& copies, const QString& jobTitle, QWidget* parent) {
  return InUse() && InUse()->ChooseDestination(copies, jobTitle, parent);
}

QString TestPaper::QueueName() const { return InUse() ? InUse()->QueueName() : QString(); }

void TestPaper::PrintOneSheet(const ReportSheet& sheet) {
  if (InUse()) InUse()->PrintOneSheet(sheet);
}

// Returns true when no target is in use, so a finished job never fails there.
bool TestPaper::FinishJob() { return !InUse() || InUse()->FinishJob(); }

PaperInUse::PaperInUse(PrintTarget& target) : previous_(std::exchange(InUse(), &target)) {}

PaperInUse::~PaperInUse() { InUse() = previous_; }

ScriptedPrintTarget::ScriptedPrintTarget(DialogService& dialogs, const QString& pdfPath)
    : QtPrintTarget(dialogs, pdfPath), toPdf_(!pdfPath.isEmpty()) {}

bool ScriptedPrintTarget::ChooseDestination(PrintCopies& copies, const QString& jobTitle, QWidget* parent) {
  proposedCopies.push_back(copies.count);
  std::optional<int> answer = 1;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  if (!answer) return false;
  jobTitles.push_back(jobTitle);
  if (toPdf_) {
    // The real dialog runs only to set up the PDF output; the copy count it writes is discarded so
    // that the scripted answer is what the caller sees.
    PrintCopies ignored;
    QtPrintTarget::ChooseDestination(ignored, jobTitle, parent);
  }
  copies.count = *answer;
  return true;
}

void ScriptedPrintTarget::PrintOneSheet(const ReportSheet& sheet) {
  sheets.push_back(sheet);
  if (toPdf_) QtPrintTarget::PrintOneSheet(sheet);
}

bool ScriptedPrintTarget::FinishJob() {
  ++jobsEnded;
  return QtPrintTarget::FinishJob();
}

ScriptedPrinterProbe::ScriptedPrinterProbe() : previous_(PrinterProbe::setInstance(this)) {}

ScriptedPrinterProbe::~ScriptedPrinterProbe() { PrinterProbe::setInstance(previous_); }

PrinterStatus ScriptedPrinterProbe::Status(const QString& queue) {
  asked.push_back(queue);
  if (answers_.empty()) return PrinterStatus{true, true, false};
  const PrinterStatus status = answers_.front();
  // Never pops the last state, so the last queued answer repeats for every later query.
  if (answers_.size() > 1) answers_.pop_front();
  return status;
}
