/*
 * Shows the current log's header fields as caption and value rows, and prints them on one sheet.
 * printplan::FileInfoValues supplies the rows: an empty LogDocument fixes the captions and the
 * number of rows at construction, and the real log fills the values at each show the program
 * starts. A hide the program starts empties every value but the log type. Printing first asks for
 * a printer, then fills the sheet layout's fields by caption, adds a date line and prints page 1
 * once per chosen copy.
 */
#include "workbench/ui/fileinfo.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "platform/core/dialogs.h"
#include "platform/ui/printtarget.h"
#include "workbench/core/printplan.h"
#include "workbench/ui/jpegimage.h"
#include "workbench/ui/logprinter.h"
#include "workbench/ui/printlayouts.h"

namespace {
// Pixel width above which the name row is shortened; the value column is made 20 pixels wider than
// this.
constexpr int kMaxNameWidth = 250;
constexpr int kNameRow = 0;
// Rows follow FileInfoValues order with the name first; the log type row is the one value that
// onClose keeps.
constexpr int kLogTypeRow = 11;
}  // namespace

FileInfoWindow::FileInfoWindow(const UiServices& services, PrintTarget& paper, const LogDocument& log,
                               FileInfoSheetLayout& sheet, LogPrinter& printer)
    : CompanionWindow(QStringLiteral("Form12"), QStringLiteral("File Information")),
      UsesDialogs(services),
      paper_(paper),
      log_(log),
      sheet_(sheet),
      printer_(printer) {
  setWindowFlag(Qt::Tool, true);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  logoImage_ = new QLabel(this);
  logoImage_->setObjectName(QStringLiteral("Image1"));
  const QImage logo = MakerLogo();
  if (!logo.isNull()) logoImage_->setPixmap(QPixmap::fromImage(logo.scaledToHeight(32, Qt::SmoothTransformation)));
  top->addWidget(logoImage_);
  top->addStretch(1);
  layout->addLayout(top);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  // A default document gives the captions and the row count. Later logs only fill the values, and
  // onActivate stops at the number of labels.
  const std::vector<printplan::FileInfoValue> rows = printplan::FileInfoValues(LogDocument{});
  for (size_t i = 0; i < rows.size(); ++i) {
    auto* caption = new QLabel(rows[i].caption, this);
    auto* value = new QLabel(this);
    value->setObjectName(QStringLiteral("Value%1").arg(i + 1));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(caption, static_cast<int>(i), 0);
    grid->addWidget(value, static_cast<int>(i), 1);
    captionLabels_.push_back(caption);
    valueLabels_.push_back(value);
  }
  grid->setColumnMinimumWidth(1, kMaxNameWidth + 20);
  layout->addLayout(grid);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  printButton_ = new QPushButton(QStringLiteral("Drucken"), this);
  closeButton_ = new QPushButton(QStringLiteral("Schließen"), this);
  closeButton_->setDefault(true);
  buttons->addWidget(printButton_);
  buttons->addWidget(closeButton_);
  layout->addLayout(buttons);
  connect(closeButton_, &QPushButton::clicked, this, [this] { onCloseButton(); });
  connect(printButton_, &QPushButton::clicked, this, [this] { onPrint(); });
  adjustSize();
}

QString FileInfoWindow::ShownFileName(const QString& title) const {
  const QFontMetrics metrics(valueLabels_[kNameRow]->font());
  // Cuts by characters, not by width: a 40-character name that measures 300 pixels shows as its
  // first 30 characters and " ...".
  if (metrics.horizontalAdvance(title) > kMaxNameWidth) return title.left(30) + QStringLiteral(" ...");
  return title;
}

void FileInfoWindow::onActivate() {
  const auto rows = printplan::FileInfoValues(log_);
  for (size_t i = 0; i < rows.size() && i < valueLabels_.size(); ++i)
    valueLabels_[i]->setText(i == kNameRow ? ShownFileName(rows[i].value) : rows[i].value);
}

void FileInfoWindow::onClose() {
  for (size_t i = 0; i < valueLabels_.size(); ++i)
    if (i != kLogTypeRow) valueLabels_[i]->clear();
}

void FileInfoWindow::onCloseButton() { close(); }

void FileInfoWindow::onPrint() {
  FileInfoSheetLayout* sheet = &sheet_;
  // The copy count is 1 while the dialog is open. After a confirmed choice it takes the chosen
  // count, which the list printouts then keep.
  printer_.SetCopies(1);
  // One sheet: its copies come out the same in any order.
  PrintCopies copies;
  // When no printer is chosen, nothing is filled or printed and the copy count stays at 1.
  if (!paper_.ChoosePrinter(copies, printplan::JobTitle(log_), this)) {
    ShowMessage(MsgKind::Information, QStringLiteral("Druckauftrag abgebrochen!"), MsgButtons::Ok, this);
    return;
  }
  // Held to the end of the method, so the job covers every copy printed below.
  PrintJobGuard job(paper_);
  printer_.SetCopies(copies.count);
  // The same texts as the window, the file name in full.
  for (const printplan::FileInfoValue& row : printplan::FileInfoValues(log_))
    sheet->SetText(FileInfoSheetLayout::ValueFieldName(row.caption), row.value);
  sheet->SetText(QStringLiteral("DateField"), printplan::PrintDateLine(QStringLiteral("/ ")));
  // One page, page 1.
  for (int copy = 0; copy < copies.count; ++copy) sheet->Print(paper_, 1);
}

void FileInfoWindow::showEvent(QShowEvent* event) {
  CompanionWindow::showEvent(event);
  if (event->spontaneous()) return;
  // Centred on the screen.
  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
  onActivate();
}

void FileInfoWindow::hideEvent(QHideEvent* event) {
  // The labels are emptied before the base class reports the close to the main window.
  if (!event->spontaneous()) onClose();
  CompanionWindow::hideEvent(event);
}
