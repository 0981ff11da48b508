#include "tests/support/ui/scriptedprint.h"

ScriptedPrintTarget::ScriptedPrintTarget(const QString& pdfPath)
    : QtPrintTarget(pdfPath), previous_(PrintTarget::setInstance(this)), toPdf_(!pdfPath.isEmpty()) {}

ScriptedPrintTarget::~ScriptedPrintTarget() { PrintTarget::setInstance(previous_); }

bool ScriptedPrintTarget::ChooseDestination(int& copies, const QString& jobTitle, QWidget* parent) {
  proposedCopies.push_back(copies);
  std::optional<int> answer = 1;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  if (!answer) return false;
  jobTitles.push_back(jobTitle);
  if (toPdf_) {
    int ignored = 1;
    QtPrintTarget::ChooseDestination(ignored, jobTitle, parent);
  }
  copies = *answer;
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
  if (answers_.size() > 1) answers_.pop_front();
  return status;
}
