/*
 * Shows the controller figures that the main window passes to ShowFigures, using value labels and
 * a free-memory gauge. Closing the window clears the labels, resets the gauge and re-enables and
 * raises the main window. A KeyPreview sends every key to onKeyDown, where Ctrl+F10 shows both log
 * sizes from the LogDocument, at most once per opening. An event filter on the flash serial label
 * copies the document's flash serial to the clipboard on a double click.
 */
#include "workbench/ui/hardwareinfo.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/core/bytes.h"
#include "platform/core/cp1252.h"
#include "platform/core/dialogs.h"
#include "platform/ui/keypreview.h"
#include "workbench/ui/progressgauge.h"

namespace {

const QString kUnknownSize = QStringLiteral("Unbekannte Größe");

// A log size for the memory message ("0 Bytes" when 0).
QString SizeText(int64_t bytes) { return QString::number(bytes) + QStringLiteral(" Bytes"); }

// The gauge's bar colour for a number of free bytes, tested in order, a
// later match overriding an earlier one; exactly 40 keeps `current`.
QColor FreeMemoryColor(int32_t freeBytes, QColor current) {
  // With 15 free bytes, the tests at 40 and at 20 both match, so yellow is overridden by fuchsia.
  // With 5 free bytes the result is red.
  if (freeBytes >= 41) current = gaugecolor::Lime;
  if (freeBytes < 40) current = gaugecolor::Yellow;
  if (freeBytes < 20) current = gaugecolor::Fuchsia;
  if (freeBytes < 10) current = gaugecolor::Red;
  return current;
}

}  // namespace

HardwareInfoWindow::HardwareInfoWindow(const UiServices& services, const LogDocument& log, QWidget& mainWindow,
                                       QWidget* parent)
    : CompanionWindow(QStringLiteral("Form6"), QStringLiteral("Hardware Informationen Ablaufchronistik"), true, parent),
      UsesDialogs(services),
      log_(log),
      mainWindow_(mainWindow) {
  auto* fields = new QGridLayout;
  fields->setHorizontalSpacing(16);
  QFont bold = font();
  bold.setBold(true);
  // Adds a caption in column 0 and an empty bold value label in column 1 of the given row. It
  // returns the value label so that ShowFigures can fill it later.
  const auto addRow = [&](int row, const char* caption, const char* name) {
    fields->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
    auto* value = new QLabel(this);
    value->setObjectName(QString::fromLatin1(name));
    value->setFont(bold);
    value->setMinimumWidth(180);
    fields->addWidget(value, row, 1);
    return value;
  };
  serialNumberLabel_ = addRow(0, "Serien Nr.:", "Label4");
  firmwareVersionLabel_ = addRow(1, "Firmwareversion:", "Label5");
  flashSerialLabel_ = addRow(2, "Flashserial.:", "Label7");
  flashReferenceLabel_ = addRow(3, "Flash Referenz:", "Label9");
  memorySizeLabel_ = addRow(4, "Speichergröße:", "Label11");
  fields->addWidget(new QLabel(QStringLiteral("Freier Speicherplatz:"), this), 5, 0);
  freeMemoryGauge_ = new ProgressGauge(this);
  freeMemoryGauge_->setObjectName(QStringLiteral("Gauge1"));
  freeMemoryGauge_->SetForeColor(gaugecolor::Green);
  freeMemoryGauge_->SetBackColor(gaugecolor::White);
  fields->addWidget(freeMemoryGauge_, 5, 1);
  // A QLabel has no double-click signal, so eventFilter catches the double click on this label
  // instead.
  flashSerialLabel_->installEventFilter(this);

  driveImage_ = new QLabel(this);
  driveImage_->setObjectName(QStringLiteral("Image1"));
  driveImage_->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(48, 48));
  driveImage_->setAlignment(Qt::AlignTop | Qt::AlignRight);

  closeButton_ = new QPushButton(QStringLiteral("Schließen"), this);
  closeButton_->setObjectName(QStringLiteral("Button1"));
  connect(closeButton_, &QPushButton::clicked, this, [this] { onCloseButton(); });

  auto* top = new QHBoxLayout;
  top->addLayout(fields, 1);
  top->addWidget(driveImage_, 0, Qt::AlignTop);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(closeButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addStretch(1);
  layout->addLayout(buttons);
  resize(440, 250);
  // The window sees every key first, whichever of its controls has the focus.
  new KeyPreview(*this, [this](QWidget&, const QKeyEvent& key) { return onKeyDown(key.key(), key.modifiers()); });
}

void HardwareInfoWindow::ShowFigures(const HardwareFigures& figures) {
  serialNumberLabel_->setText(figures.deviceSerial);
  firmwareVersionLabel_->setText(figures.firmwareVersion);
  flashSerialLabel_->setText(figures.flashSerial);
  flashReferenceLabel_->setText(figures.flashReference);

  ProgressGauge* gauge = freeMemoryGauge_;
  // The red background set here stays until known log sizes reset it to white below, or until
  // onClose resets it.
  if (figures.memorySizeMb <= 0) {
    memorySizeLabel_->setText(kUnknownSize);
    gauge->SetProgress(0);
    gauge->SetBackColor(gaugecolor::Red);
  } else {
    memorySizeLabel_->setText(figures.memorySizeText + QStringLiteral(" Bytes (") +
                              QString::number(figures.memorySizeMb) + QStringLiteral(" MB)"));
  }
  // When the log sizes are unknown, the gauge keeps whatever maximum it was last given and only
  // its progress is set to 100.
  if (!figures.logSizesKnown) {
    gauge->SetProgress(100);
  } else {
    gauge->SetMaxValue(bytes::ClampToInt32(figures.totalMemoryBytes));
    gauge->SetProgress(figures.freeMemoryBytes);
    gauge->SetBackColor(gaugecolor::White);
  }
  // The colour is judged on the progress the gauge holds after the steps above, not on
  // freeMemoryBytes directly. If no test matches, the current bar colour is kept.
  gauge->SetForeColor(FreeMemoryColor(gauge->Progress(), gauge->ForeColor()));
  // A total of 0 overrides everything above: the bar is emptied and coloured red, whatever the
  // colour test chose.
  if (figures.totalMemoryBytes == 0) {
    gauge->SetProgress(0);
    gauge->SetForeColor(gaugecolor::Red);
  }
}

// Closing resets the window and gives the main window back (onClose).
void HardwareInfoWindow::onCloseButton() { close(); }

void HardwareInfoWindow::onClose() {
  // Resetting the flag lets Ctrl+F10 show the message again in the next opening. The flash serial
  // and reference labels are not cleared, so they keep their text until ShowFigures replaces it.
  memoryMessageShown_ = false;
  serialNumberLabel_->clear();
  firmwareVersionLabel_->clear();
  memorySizeLabel_->clear();
  freeMemoryGauge_->SetProgress(0);
  freeMemoryGauge_->SetBackColor(gaugecolor::White);
  mainWindow_.setEnabled(true);
  mainWindow_.show();
  mainWindow_.raise();
  mainWindow_.activateWindow();
}

bool HardwareInfoWindow::onKeyDown(int key, Qt::KeyboardModifiers shift) {
  // Only Shift, Ctrl and Alt are compared, so other modifier bits do not block a match.
  // Ctrl+Shift+F10 does not match.
  shift &= (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (key != Qt::Key_F10 || shift != Qt::ControlModifier) return false;
  // A repeated Ctrl+F10 in the same opening still counts as handled, so the key goes no further,
  // but nothing is shown.
  if (memoryMessageShown_) return true;
  memoryMessageShown_ = true;
  const DeviceFields& d = log_.Device();
  ShowMessage(MsgKind::Information,
              QStringLiteral("Speicher Information:\rMem 1: ") + SizeText(d.UserLogSize) + QStringLiteral("\rMem 2: ") +
                  SizeText(d.MasterLogSize),
              MsgButtons::Ok, this);
  return true;
}

void HardwareInfoWindow::onFlashSerialDoubleClicked() {
  // Takes the serial from the document through the CP1252 conversion, not from the label's text.
  QGuiApplication::clipboard()->setText(cp1252::ToQString(log_.Device().FlashSerial));
}

bool HardwareInfoWindow::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonDblClick && watched == flashSerialLabel_) {
    onFlashSerialDoubleClicked();
    return true;
  }
  return CompanionWindow::eventFilter(watched, e);
}

void HardwareInfoWindow::closeEvent(QCloseEvent* e) {
  // onClose runs only for a visible window, so closing a hidden one neither re-enables nor raises
  // the main window.
  if (isVisible()) onClose();
  CompanionWindow::closeEvent(e);
}
