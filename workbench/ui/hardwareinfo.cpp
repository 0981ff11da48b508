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

HardwareInfoWindow::HardwareInfoWindow(MainState& state, const LogDocument& log, QWidget& mainWindow, QWidget* parent)
    : CompanionWindow(QStringLiteral("Form6"), QStringLiteral("Hardware Informationen Ablaufchronistik"), true,
                      parent), state_(state), log_(log), mainWindow_(mainWindow) {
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
  Label4 = addRow(0, "Serien Nr.:", "Label4");
  Label5 = addRow(1, "Firmwareversion:", "Label5");
  Label7 = addRow(2, "Flashserial.:", "Label7");
  Label9 = addRow(3, "Flash Referenz:", "Label9");
  Label11 = addRow(4, "Speichergröße:", "Label11");
  fields->addWidget(new QLabel(QStringLiteral("Freier Speicherplatz:"), this), 5, 0);
  Gauge1 = new ProgressGauge(this);
  Gauge1->setObjectName(QStringLiteral("Gauge1"));
  Gauge1->SetForeColor(gaugecolor::Green);
  Gauge1->SetBackColor(gaugecolor::White);
  fields->addWidget(Gauge1, 5, 1);
  Label7->installEventFilter(this);

  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(48, 48));
  Image1->setAlignment(Qt::AlignTop | Qt::AlignRight);

  Button1 = new QPushButton(QStringLiteral("Schließen"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->installEventFilter(this);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

  auto* top = new QHBoxLayout;
  top->addLayout(fields, 1);
  top->addWidget(Image1, 0, Qt::AlignTop);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addStretch(1);
  layout->addLayout(buttons);
  resize(440, 250);
}

// Closing resets the window and gives the main window back (FormClose).
void HardwareInfoWindow::Button1Click() { close(); }

void HardwareInfoWindow::FormClose() {
  state_.HardwareWindowFlag = false;
  Label4->clear();
  Label5->clear();
  Label11->clear();
  Gauge1->SetProgress(0);
  Gauge1->SetBackColor(gaugecolor::White);
  mainWindow_.setEnabled(true);
  mainWindow_.show();
  mainWindow_.raise();
  mainWindow_.activateWindow();
}

bool HardwareInfoWindow::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  shift &= (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (key != Qt::Key_F10 || shift != Qt::ControlModifier) return false;
  if (state_.HardwareWindowFlag) return true;
  state_.HardwareWindowFlag = true;
  const DeviceFields& d = log_.Device();
  ShowMessage(MsgKind::Information,
              QStringLiteral("Speicher Information:\rMem 1: ") + SizeText(d.UserLogSize) + QStringLiteral("\rMem 2: ") +
                  SizeText(d.MasterLogSize),
              MsgButtons::Ok, this);
  return true;
}

void HardwareInfoWindow::Label7DblClick() {
  QGuiApplication::clipboard()->setText(cp1252::ToQString(log_.Device().FlashSerial));
}

bool HardwareInfoWindow::event(QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(e);
    if (FormKeyDown(ke->key(), ke->modifiers())) return true;
  }
  return CompanionWindow::event(e);
}

bool HardwareInfoWindow::eventFilter(QObject* watched, QEvent* e) {
  // The window sees the keys before its controls.
  if (e->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(e);
    if (FormKeyDown(ke->key(), ke->modifiers())) return true;
  } else if (e->type() == QEvent::MouseButtonDblClick && watched == Label7) {
    Label7DblClick();
    return true;
  }
  return CompanionWindow::eventFilter(watched, e);
}

void HardwareInfoWindow::closeEvent(QCloseEvent* e) {
  if (isVisible()) FormClose();
  CompanionWindow::closeEvent(e);
}
