#include "platform/ui/printtarget.h"

#include <QLineEdit>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QRadioButton>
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
#include "platform/ui/pdfoutput.h"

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

// The lines are short enough that a message box shows each as it is: the
// user's range stands alone, the printout's pages stay together.
QString NoPageInRangeText(const PageRange& range, int lastPage) {
  const QString sheets = lastPage == 1 ? QStringLiteral("Seite 1") : QStringLiteral("Seiten 1 bis %1").arg(lastPage);
  return QStringLiteral(
             "Im gewählten Seitenbereich \"%1\"\r"
             "liegt keine Seite des Ausdrucks (%2),\r"
             "es wurde nichts gedruckt!")
      .arg(range.text(), sheets);
}

QString InvalidPagesText(const PageRange& range) {
  return QStringLiteral(
             "Die Angabe \"%1\" unter \"Seiten\" nennt keine gültigen Seiten\r"
             "(Beispiel: \"1-3,5\", die erste Seite ist 1),\r"
             "der Ausdruck kann nicht gedruckt werden!")
      .arg(range.text());
}

// The resolution of the PDF document, as the toolkit's printers have it.
constexpr int kDotsPerInch = 1200;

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

bool PrintTarget::ChoosePrinter(PrintCopies& copies, const QString& jobTitle, QWidget* parent) {
  if (jobOpen_) EndJob();
  if (!ChooseDestination(copies, jobTitle, parent)) return false;
  copies.count = std::max(copies.count, 1);
  // Pages typed that name none: the user meant some, not all of them.
  if (const PageRange pages = ChosenPages(); !pages.valid()) {
    dialogs_.message(MsgKind::Error, InvalidPagesText(pages), MsgButtons::Ok, parent);
    return false;
  }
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
    if (queue.isEmpty()) {
      ReportJobFailure(QStringLiteral("Der Ausdruck konnte nicht geschrieben werden!"));
    } else {
      // A printer that went away or stopped taking jobs is named as such.
      const QString problem = PrinterProblemText(queue, PrinterProbe::instance().Status(queue));
      ReportJobFailure(!problem.isEmpty() ? problem
                                          : QStringLiteral("Der Ausdruck konnte nicht an den Drucker \"") + queue +
                                                QStringLiteral("\" übergeben werden!"));
    }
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

bool QtPrintTarget::ChooseDestination(PrintCopies& copies, const QString& jobTitle, QWidget* parent) {
  Finish();
  pages_ = PageRange{};
  if (!pdfPath_.isEmpty()) {
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(pdfPath_);
    printer_->setDocName(jobTitle);
    copies.count = pdfCopies_;
    return true;
  }
  // The printer stays chosen for the next dialog; the pages do not, and the
  // copies and their order are those proposed.
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  ForgetPageRange();
  printer_->setCopyCount(std::max(copies.count, 1));
  printer_->setCollateCopies(copies.collate);
  printer_->setPageOrder(copies.lastFirst ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
  printer_->setDocName(jobTitle);
  QPrintDialog dialog(printer_.get(), parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  copies.count = std::max(printer_->copyCount(), 1);
  copies.collate = printer_->collateCopies();
  copies.lastFirst = printer_->pageOrder() == QPrinter::LastPageFirst;
  // The program prints its copies itself, in the order chosen, and leaves
  // out the sheets outside the chosen pages.
  printer_->setCopyCount(1);
  printer_->setPageOrder(QPrinter::FirstPageFirst);
  // The field "Seiten" as the user left it: the dialog passes on only the
  // pages it could read there, and nothing at all for a text that names no
  // page ("0", "3-2").
  std::optional<QString> typed;
  const auto* typedChosen = dialog.findChild<QRadioButton*>(QStringLiteral("pagesRadioButton"));
  const auto* typedField = dialog.findChild<QLineEdit*>(QStringLiteral("pagesLineEdit"));
  if (typedChosen && typedField && typedChosen->isChecked()) typed = typedField->text();
  TakeChosenPages(typed);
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

void QtPrintTarget::TakeChosenPages(const std::optional<QString>& typed) {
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
  } else if (typed) {
    // "Seiten" was chosen, but no page of it came through.
    pages_ = PageRange::FromText(*typed);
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

QStringList QtPrintTarget::JobOptions(QPageLayout::Orientation firstSheet) const {
  QStringList options = {QStringLiteral("media"), QStringLiteral("A4")};
  QString sides;
  switch (printer_->duplex()) {
    case QPrinter::DuplexNone:
      sides = QStringLiteral("one-sided");
      break;
    case QPrinter::DuplexAuto:
      sides = firstSheet == QPageLayout::Portrait ? QStringLiteral("two-sided-long-edge")
                                                  : QStringLiteral("two-sided-short-edge");
      break;
    case QPrinter::DuplexLongSide:
      sides = QStringLiteral("two-sided-long-edge");
      break;
    case QPrinter::DuplexShortSide:
      sides = QStringLiteral("two-sided-short-edge");
      break;
  }
  options << QStringLiteral("sides") << sides;
  // What the dialog chose for the queue (its page range taken out before).
  options << QueueOptions();
  return options;
}

bool QtPrintTarget::StartDocument(const ReportSheet& first) {
  const QString queue = QueueName();
  if (queue.isEmpty()) {
    output_ = PdfFileOutput(pdfPath_.isEmpty() ? printer_->outputFileName() : pdfPath_);
  } else {
    output_ = CupsJobOutput(queue, printer_->docName(), JobOptions(first.orientation));
  }
  if (!output_ || !output_->Start()) {
    // A queue that does not take the job is named when the job ends.
    output_.reset();
    failed_ = true;
    if (queue.isEmpty()) ReportJobFailure(QStringLiteral("Der Drucker konnte nicht angesprochen werden!"));
    return false;
  }
  writer_ = std::make_unique<QPdfWriter>(output_.get());
  writer_->setResolution(kDotsPerInch);
  writer_->setTitle(printer_->docName());
  writer_->setCreator(printer_->creator());
  writer_->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), first.orientation, QMarginsF()));
  painter_ = std::make_unique<QPainter>();
  if (!painter_->begin(writer_.get())) {
    painter_.reset();
    writer_.reset();
    output_.reset();
    failed_ = true;
    ReportJobFailure(QStringLiteral("Der Drucker konnte nicht angesprochen werden!"));
    return false;
  }
  return true;
}

bool QtPrintTarget::BeginSheet(const ReportSheet& sheet) {
  if (failed_ || !printer_) return false;
  if (!painter_) return StartDocument(sheet);
  // A sheet of the other orientation turns the next page.
  if (writer_->pageLayout().orientation() != sheet.orientation) writer_->setPageOrientation(sheet.orientation);
  return writer_->newPage();
}

void QtPrintTarget::PrintOneSheet(const ReportSheet& sheet) {
  if (!BeginSheet(sheet)) return;
  const QRect paper = writer_->pageLayout().fullRectPixels(writer_->resolution());
  PaintReportSheet(*painter_, sheet, QRectF(0, 0, paper.width(), paper.height()));
}

bool QtPrintTarget::FinishJob() { return Finish(); }

bool QtPrintTarget::Finish() {
  bool ok = !failed_;
  if (painter_) {
    ok = painter_->end() && ok;
    painter_.reset();
  }
  writer_.reset();
  // Only a whole document is put in place; any other is dropped.
  if (output_) {
    ok = ok && output_->Commit();
    output_.reset();
  }
  failed_ = false;
  if (!pdfPath_.isEmpty()) printer_.reset();
  return ok;
}
