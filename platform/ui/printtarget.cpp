#include "platform/ui/printtarget.h"

#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <algorithm>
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

// The options that the toolkit's CUPS print engine hands to the queue with
// the job, kept as a list of name and value; the print dialog writes the
// printer's options there, "page-ranges" among them.
constexpr auto kQueueOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// Removes option `name` from a list of name and value pairs and returns its value.
QString TakeOption(QStringList& options, const QString& name) {
  QString value;
  for (qsizetype i = 0; i + 1 < options.size();) {
    if (options[i] == name) {
      value = options[i + 1];
      options.remove(i, 2);
    } else {
      i += 2;
    }
  }
  return value;
}

QString NoPageInRangeText(const PageRange& range, int lastPage) {
  const QString sheets = lastPage == 1 ? QStringLiteral("Seite 1") : QStringLiteral("Seiten 1 bis %1").arg(lastPage);
  return QStringLiteral(
             "Im gewählten Seitenbereich \"%1\" liegt keine Seite des Ausdrucks (%2),\r"
             "es wurde nichts gedruckt!")
      .arg(range.text(), sheets);
}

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

PageRange::PageRange(int from, int to) {
  if (from <= 0) return;
  chosen_ = true;
  pages_.addRange(from, std::max(from, to));
  text_ = pages_.toString();
}

PageRange::PageRange(const QPageRanges& pages) : chosen_(true), pages_(pages), text_(pages.toString()) {}

PageRange PageRange::FromText(const QString& text) {
  PageRange range;
  range.chosen_ = true;
  range.pages_ = QPageRanges::fromString(text);
  range.text_ = text.trimmed();
  return range;
}

bool PrintTarget::ChoosePrinter(int& copies, const QString& jobTitle, QWidget* parent) {
  if (jobOpen_) EndJob();
  if (!ChooseDestination(copies, jobTitle, parent)) return false;
  const QString queue = QueueName();
  if (!queue.isEmpty()) {
    const QString problem = PrinterProblemText(queue, PrinterProbe::instance().Status(queue));
    if (!problem.isEmpty()) {
      dialogs_.message(MsgKind::Error, problem, MsgButtons::Ok, parent);
      return false;
    }
  }
  jobOpen_ = true;
  sheetsPrinted_ = 0;
  sheetsLeftOut_ = 0;
  lastPage_ = 0;
  failureShown_ = false;
  return true;
}

void PrintTarget::PrintSheet(const ReportSheet& sheet, int page) {
  lastPage_ = std::max(lastPage_, page);
  if (!ChosenPages().contains(page)) {
    ++sheetsLeftOut_;
    return;
  }
  ++sheetsPrinted_;
  PrintOneSheet(sheet);
}

bool PrintTarget::EndJob() {
  const QString queue = QueueName();
  const bool handedOver = FinishJob();
  if (!jobOpen_) return true;
  jobOpen_ = false;
  if (sheetsPrinted_ == 0) {
    if (sheetsLeftOut_ == 0) return true;  // nothing to print (the printer set-up)
    // The chosen pages hold none of the job's sheets: nothing goes out, and
    // the user has to know.
    ReportJobFailure(NoPageInRangeText(ChosenPages(), lastPage_));
    return false;
  }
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
  dialogs_.message(MsgKind::Error, text, MsgButtons::Ok);
}

QtPrintTarget::QtPrintTarget(DialogService& dialogs, const QString& pdfPath, int pdfCopies)
    : PrintTarget(dialogs), pdfPath_(pdfPath), pdfCopies_(std::max(pdfCopies, 1)) {}

std::unique_ptr<QtPrintTarget> QtPrintTarget::FromEnvironment(DialogService& dialogs) {
  return std::make_unique<QtPrintTarget>(dialogs, qEnvironmentVariable("AC_PRINT_PDF"),
                                         qEnvironmentVariableIntValue("AC_PRINT_COPIES"));
}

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
  // The printer stays chosen for the next dialog; the pages do not.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  ForgetPageRange();
  printer_->setCopyCount(std::max(copies, 1));
  printer_->setDocName(jobTitle);
  QPrintDialog dialog(printer_.get(), parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  copies = std::max(printer_->copyCount(), 1);
  // The program prints its copies itself, sheet by sheet, and leaves out
  // the sheets outside the chosen pages.
  printer_->setCopyCount(1);
  TakeChosenPages();
  return true;
}

void QtPrintTarget::ForgetPageRange() {
  printer_->setPrintRange(QPrinter::AllPages);
  // The toolkit's dialog (Qt 6.4) refuses a typed "Seiten" field unless the
  // printer already holds some page range; page 1 stands in, unseen while
  // "Alle" is chosen, and the dialog replaces it with what the user chooses.
  QPageRanges placeholder;
  placeholder.addPage(1);
  printer_->setPageRanges(placeholder);
  QStringList options = QueueOptions();
  const qsizetype before = options.size();
  TakeOption(options, QStringLiteral("page-ranges"));
  if (options.size() != before) SetQueueOptions(options);
}

void QtPrintTarget::TakeChosenPages() {
  // "Seiten von ... bis ..." comes as the printer's page range; the field
  // "Seiten" also as the queue option "page-ranges". Were the option left
  // in, the queue would pick those pages once more out of the sheets the
  // program already picked, and print nothing or the wrong ones.
  QStringList options = QueueOptions();
  const qsizetype before = options.size();
  const QString queueRange = TakeOption(options, QStringLiteral("page-ranges"));
  if (options.size() != before) SetQueueOptions(options);
  if (printer_->printRange() == QPrinter::PageRange) {
    const QPageRanges ranges = printer_->pageRanges();
    pages_ = ranges.isEmpty() ? PageRange::FromText(queueRange) : PageRange(ranges);
  } else if (!queueRange.isEmpty()) {
    pages_ = PageRange::FromText(queueRange);
  }
  printer_->setPrintRange(QPrinter::AllPages);
  printer_->setPageRanges(QPageRanges());
}

QStringList QtPrintTarget::QueueOptions() const {
  if (!printer_ || printer_->outputFormat() != QPrinter::NativeFormat) return {};
  return printer_->printEngine()->property(kQueueOptionsKey).toStringList();
}

void QtPrintTarget::SetQueueOptions(const QStringList& options) {
  if (!printer_ || printer_->outputFormat() != QPrinter::NativeFormat) return;
  printer_->printEngine()->setProperty(kQueueOptionsKey, options);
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
