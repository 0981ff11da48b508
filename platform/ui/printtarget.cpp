#include "platform/ui/printtarget.h"

#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <cstdio>

#include "platform/core/dialogs.h"

namespace {

// With no target installed nothing is printed: the dialog counts as
// cancelled (a program that forgot to install one must not block).
class NoPrintTarget : public PrintTarget {
 public:
  bool ChoosePrinter(int&, QWidget*) override {
    std::fputs("print: no print target installed\n", stderr);
    return false;
  }
  void PrintSheet(const ReportSheet&) override {}
  void EndJob() override {}
};

PrintTarget*& Current() {
  static PrintTarget* current = nullptr;
  return current;
}

}  // namespace

PrintTarget& PrintTarget::instance() {
  static NoPrintTarget none;
  return Current() ? *Current() : none;
}

void PrintTarget::setInstance(PrintTarget* target) { Current() = target; }

QtPrintTarget::QtPrintTarget(const QString& pdfPath, int pdfCopies)
    : pdfPath_(pdfPath), pdfCopies_(std::max(pdfCopies, 1)) {}

QtPrintTarget::~QtPrintTarget() { Finish(); }

bool QtPrintTarget::ChoosePrinter(int& copies, QWidget* parent) {
  Finish();
  if (!pdfPath_.isEmpty()) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(pdfPath_);
    copies = pdfCopies_;
    return true;
  }
  // The printer stays chosen for the next dialog.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer_->setCopyCount(std::max(copies, 1));
  QPrintDialog dialog(printer_.get(), parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  copies = std::max(printer_->copyCount(), 1);
  // The program prints its copies itself, sheet by sheet.
  printer_->setCopyCount(1);
  return true;
}

bool QtPrintTarget::BeginSheet(const ReportSheet& sheet) {
  if (failed_ || !printer_) return false;
  if (!painter_) {
    printer_->setFullPage(true);
    printer_->setPageSize(QPageSize(QPageSize::A4));
    printer_->setPageOrientation(sheet.orientation);
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
      painter_.reset();
      failed_ = true;
      ReportError(QStringLiteral("Der Drucker konnte nicht angesprochen werden!"));
      return false;
    }
    return true;
  }
  // A sheet of the other orientation turns the next page.
  if (printer_->pageLayout().orientation() != sheet.orientation) printer_->setPageOrientation(sheet.orientation);
  return printer_->newPage();
}

void QtPrintTarget::PrintSheet(const ReportSheet& sheet) {
  if (!BeginSheet(sheet)) return;
  const QRectF paper = printer_->paperRect(QPrinter::DevicePixel);
  PaintReportSheet(*painter_, sheet, QRectF(0, 0, paper.width(), paper.height()));
}

void QtPrintTarget::EndJob() { Finish(); }

void QtPrintTarget::Finish() {
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
  failed_ = false;
  if (!pdfPath_.isEmpty()) printer_.reset();
}

ScriptedPrintTarget::ScriptedPrintTarget(const QString& pdfPath)
    : QtPrintTarget(pdfPath), previous_(Current()), toPdf_(!pdfPath.isEmpty()) {
  PrintTarget::setInstance(this);
}

ScriptedPrintTarget::~ScriptedPrintTarget() { PrintTarget::setInstance(previous_); }

bool ScriptedPrintTarget::ChoosePrinter(int& copies, QWidget* parent) {
  proposedCopies.push_back(copies);
  std::optional<int> answer = 1;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  if (!answer) return false;
  if (toPdf_) {
    int ignored = 1;
    QtPrintTarget::ChoosePrinter(ignored, parent);
  }
  copies = *answer;
  return true;
}

void ScriptedPrintTarget::PrintSheet(const ReportSheet& sheet) {
  sheets.push_back(sheet);
  if (toPdf_) QtPrintTarget::PrintSheet(sheet);
}

void ScriptedPrintTarget::EndJob() {
  ++jobsEnded;
  QtPrintTarget::EndJob();
}

void InstallQtPrintTarget() {
  const QString pdf = qEnvironmentVariable("AC_PRINT_PDF");
  const int copies = qEnvironmentVariableIntValue("AC_PRINT_COPIES");
  static QtPrintTarget target(pdf, copies);
  PrintTarget::setInstance(&target);
}
