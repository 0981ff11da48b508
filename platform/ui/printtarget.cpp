#include "platform/ui/printtarget.h"

#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <cstdio>
#include <cstring>

#ifdef AC_HAVE_CUPS
#include <cups/cups.h>
#else
#include <QPrinterInfo>
#endif

#include <utility>

#include "platform/core/dialogs.h"

namespace {

// With no target installed nothing is printed: the dialog counts as
// cancelled (a program that forgot to install one must not block).
class NoPrintTarget : public PrintTarget {
 protected:
  bool ChooseDestination(int&, const QString&, QWidget*) override {
    std::fputs("print: no print target installed\n", stderr);
    return false;
  }
  QString QueueName() const override { return {}; }
  void PrintOneSheet(const ReportSheet&) override {}
  bool FinishJob() override { return true; }
};

PrintTarget*& Current() {
  static PrintTarget* current = nullptr;
  return current;
}

#ifdef AC_HAVE_CUPS
// Asks the CUPS scheduler; a queue name may carry an instance ("name/inst").
class CupsPrinterProbe : public PrinterProbe {
 public:
  PrinterStatus Status(const QString& queue) override {
    PrinterStatus status;
    const QByteArray full = queue.toLocal8Bit();
    const qsizetype slash = full.indexOf('/');
    const QByteArray name = slash < 0 ? full : full.left(slash);
    const QByteArray instance = slash < 0 ? QByteArray() : full.mid(slash + 1);
    cups_dest_t* dest =
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), instance.isEmpty() ? nullptr : instance.constData());
    if (!dest) return status;  // unknown queue, or no scheduler
    status.known = true;
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    status.acceptingJobs = !accepting || std::strcmp(accepting, "false") != 0;
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    status.stopped = state && std::strcmp(state, "5") == 0;  // IPP "stopped"
    cupsFreeDests(1, dest);
    return status;
  }
};
using SystemPrinterProbe = CupsPrinterProbe;
#else
// Without libcups: what the toolkit's print support knows (no acceptance).
class QtPrinterProbe : public PrinterProbe {
 public:
  PrinterStatus Status(const QString& queue) override {
    PrinterStatus status;
    const QPrinterInfo info = QPrinterInfo::printerInfo(queue);
    if (info.isNull()) return status;
    status.known = true;
    status.acceptingJobs = true;
    status.stopped = info.state() == QPrinter::Error || info.state() == QPrinter::Aborted;
    return status;
  }
};
using SystemPrinterProbe = QtPrinterProbe;
#endif

PrinterProbe*& CurrentProbe() {
  static PrinterProbe* current = nullptr;
  return current;
}

}  // namespace

PrinterProbe& PrinterProbe::instance() {
  static SystemPrinterProbe system;
  return CurrentProbe() ? *CurrentProbe() : system;
}

PrinterProbe* PrinterProbe::setInstance(PrinterProbe* probe) { return std::exchange(CurrentProbe(), probe); }

QString PrinterProblemText(const QString& queue, const PrinterStatus& status) {
  const QString printer = QStringLiteral("Der Drucker \"") + queue + QStringLiteral("\" ");
  const QString lost = QStringLiteral(",\rder Ausdruck kann nicht gedruckt werden!");
  if (!status.known) return printer + QStringLiteral("ist nicht erreichbar") + lost;
  if (!status.acceptingJobs) return printer + QStringLiteral("nimmt keine Druckaufträge an") + lost;
  if (status.stopped) return printer + QStringLiteral("ist angehalten") + lost;
  return {};
}

PrintTarget& PrintTarget::instance() {
  static NoPrintTarget none;
  return Current() ? *Current() : none;
}

PrintTarget* PrintTarget::setInstance(PrintTarget* target) { return std::exchange(Current(), target); }

bool PrintTarget::ChoosePrinter(int& copies, const QString& jobTitle, QWidget* parent) {
  if (jobOpen_) EndJob();
  if (!ChooseDestination(copies, jobTitle, parent)) return false;
  const QString queue = QueueName();
  if (!queue.isEmpty()) {
    const QString problem = PrinterProblemText(queue, PrinterProbe::instance().Status(queue));
    if (!problem.isEmpty()) {
      ShowMessage(MsgKind::Error, problem, MsgButtons::Ok, parent);
      return false;
    }
  }
  jobOpen_ = true;
  sheetsPrinted_ = 0;
  failureShown_ = false;
  return true;
}

void PrintTarget::PrintSheet(const ReportSheet& sheet) {
  ++sheetsPrinted_;
  PrintOneSheet(sheet);
}

bool PrintTarget::EndJob() {
  const QString queue = QueueName();
  const bool handedOver = FinishJob();
  if (!jobOpen_) return true;
  jobOpen_ = false;
  if (sheetsPrinted_ == 0) return true;  // nothing was sent
  if (failureShown_) return false;
  if (!handedOver) {
    ReportJobFailure(queue.isEmpty() ? QStringLiteral("Der Ausdruck konnte nicht geschrieben werden!")
                                     : QStringLiteral("Der Ausdruck konnte nicht an den Drucker \"") + queue +
                                           QStringLiteral("\" übergeben werden!"));
    return false;
  }
  if (queue.isEmpty()) return true;
  // The job was handed over; a printer that stopped or went away since
  // will not print it.
  const QString problem = PrinterProblemText(queue, PrinterProbe::instance().Status(queue));
  if (problem.isEmpty()) return true;
  ReportJobFailure(problem);
  return false;
}

void PrintTarget::ReportJobFailure(const QString& text) {
  if (failureShown_) return;
  failureShown_ = true;
  ReportError(text);
}

QtPrintTarget::QtPrintTarget(const QString& pdfPath, int pdfCopies)
    : pdfPath_(pdfPath), pdfCopies_(std::max(pdfCopies, 1)) {}

QtPrintTarget::~QtPrintTarget() { Finish(); }

bool QtPrintTarget::ChooseDestination(int& copies, const QString& jobTitle, QWidget* parent) {
  Finish();
  pages_ = PageRange{};
  if (!pdfPath_.isEmpty()) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(pdfPath_);
    printer_->setDocName(jobTitle);
    copies = pdfCopies_;
    return true;
  }
  // The printer stays chosen for the next dialog.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer_->setCopyCount(std::max(copies, 1));
  printer_->setDocName(jobTitle);
  QPrintDialog dialog(printer_.get(), parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  copies = std::max(printer_->copyCount(), 1);
  // The program prints its copies itself, sheet by sheet, and leaves out
  // the sheets outside the chosen pages.
  printer_->setCopyCount(1);
  if (printer_->printRange() == QPrinter::PageRange && printer_->fromPage() > 0)
    pages_ = PageRange{printer_->fromPage(), std::max(printer_->toPage(), printer_->fromPage())};
  return true;
}

QString QtPrintTarget::QueueName() const {
  return printer_ && printer_->outputFormat() == QPrinter::NativeFormat ? printer_->printerName() : QString();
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
      ReportJobFailure(QStringLiteral("Der Drucker konnte nicht angesprochen werden!"));
      return false;
    }
    return true;
  }
  // A sheet of the other orientation turns the next page.
  if (printer_->pageLayout().orientation() != sheet.orientation) printer_->setPageOrientation(sheet.orientation);
  return printer_->newPage();
}

void QtPrintTarget::PrintOneSheet(const ReportSheet& sheet) {
  if (!BeginSheet(sheet)) return;
  const QRectF paper = printer_->paperRect(QPrinter::DevicePixel);
  PaintReportSheet(*painter_, sheet, QRectF(0, 0, paper.width(), paper.height()));
}

bool QtPrintTarget::FinishJob() { return Finish(); }

bool QtPrintTarget::Finish() {
  bool ok = !failed_;
  if (painter_) {
    ok = painter_->end() && ok;
    painter_.reset();
  }
  failed_ = false;
  if (!pdfPath_.isEmpty()) printer_.reset();
  return ok;
}

void InstallQtPrintTarget() {
  const QString pdf = qEnvironmentVariable("AC_PRINT_PDF");
  const int copies = qEnvironmentVariableIntValue("AC_PRINT_COPIES");
  static QtPrintTarget target(pdf, copies);
  PrintTarget::setInstance(&target);
}
