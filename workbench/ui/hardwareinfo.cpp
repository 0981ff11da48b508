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

#include "platform/core/cp1252.h"
#include "platform/core/dialogs.h"
#include "workbench/ui/progressgauge.h"

namespace {

// A log size for the memory message ("0 Bytes" when 0).
QString SizeText(int64_t bytes) { return QString::number(bytes) + QStringLiteral(" Bytes"); }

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
  const auto addRow = [&](int row, const char* caption, const char* name) {
    fields->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
    auto* value = new QLabel(this);
    value->setObjectName(QString::fromLatin1(name));
    value->setFont(bold);
    value->setMinimumWidth(180);
    fields->addWidget(value, row, 1);
    return value;
  };
  serialNumberLabel = addRow(0, "Serien Nr.:", "Label4");
  firmwareVersionLabel = addRow(1, "Firmwareversion:", "Label5");
  flashSerialLabel = addRow(2, "Flashserial.:", "Label7");
  flashReferenceLabel = addRow(3, "Flash Referenz:", "Label9");
  memorySizeLabel = addRow(4, "Speichergröße:", "Label11");
  fields->addWidget(new QLabel(QStringLiteral("Freier Speicherplatz:"), this), 5, 0);
  freeMemoryGauge = new ProgressGauge(this);
  freeMemoryGauge->setObjectName(QStringLiteral("Gauge1"));
  freeMemoryGauge->SetForeColor(gaugecolor::Green);
  freeMemoryGauge->SetBackColor(gaugecolor::White);
  fields->addWidget(freeMemoryGauge, 5, 1);
  flashSerialLabel->installEventFilter(this);

  driveImage = new QLabel(this);
  driveImage->setObjectName(QStringLiteral("Image1"));
  driveImage->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(48, 48));
  driveImage->setAlignment(Qt::AlignTop | Qt::AlignRight);

  closeButton = new QPushButton(QStringLiteral("Schließen"), this);
  closeButton->setObjectName(QStringLiteral("Button1"));
  closeButton->installEventFilter(this);
  connect(closeButton, &QPushButton::clicked, this, [this] { onCloseButton(); });

  auto* top = new QHBoxLayout;
  top->addLayout(fields, 1);
  top->addWidget(driveImage, 0, Qt::AlignTop);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(closeButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addStretch(1);
  layout->addLayout(buttons);
  resize(440, 250);
}

// Closing resets the window and gives the main window back (onClose).
void HardwareInfoWindow::onCloseButton() { close(); }

void HardwareInfoWindow::onClose() {
  memoryMessageShown_ = false;
  serialNumberLabel->clear();
  firmwareVersionLabel->clear();
  memorySizeLabel->clear();
  freeMemoryGauge->SetProgress(0);
  freeMemoryGauge->SetBackColor(gaugecolor::White);
  mainWindow_.setEnabled(true);
  mainWindow_.show();
  mainWindow_.raise();
  mainWindow_.activateWindow();
}

bool HardwareInfoWindow::onKeyDown(int key, Qt::KeyboardModifiers shift) {
  shift &= (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (key != Qt::Key_F10 || shift != Qt::ControlModifier) return false;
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
  QGuiApplication::clipboard()->setText(cp1252::ToQString(log_.Device().FlashSerial));
}

bool HardwareInfoWindow::event(QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(e);
    if (onKeyDown(ke->key(), ke->modifiers())) return true;
  }
  return CompanionWindow::event(e);
}

bool HardwareInfoWindow::eventFilter(QObject* watched, QEvent* e) {
  // The window sees the keys before its controls.
  if (e->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(e);
    if (onKeyDown(ke->key(), ke->modifiers())) return true;
  } else if (e->type() == QEvent::MouseButtonDblClick && watched == flashSerialLabel) {
    onFlashSerialDoubleClicked();
    return true;
  }
  return CompanionWindow::eventFilter(watched, e);
}

void HardwareInfoWindow::closeEvent(QCloseEvent* e) {
  if (isVisible()) onClose();
  CompanionWindow::closeEvent(e);
}
