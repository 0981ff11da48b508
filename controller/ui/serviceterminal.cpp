#include "controller/ui/serviceterminal.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "serialport/core/serport.h"
#include "serialport/ui/serterminal.h"

namespace {
const QColor kMoneyGreen(192, 220, 192);
}

ServiceTerminalWindow::ServiceTerminalWindow(TSerPort* commandPort, QWidget& mainWindow, QWidget* parent)
    : CompanionWindow(QStringLiteral("Form10"), QStringLiteral("Service Terminal"), true, parent), mainWindow_(mainWindow) {
  // A tool window without border icons: it is left by "Beenden".
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setToolTip(QStringLiteral("Anzeige löschen"));
  SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
  SpeedButton1->setAutoRaise(true);

  SerTerminal1 = new TSerTerminal(this);
  SerTerminal1->setObjectName(QStringLiteral("SerTerminal1"));
  SerTerminal1->SetColumns(100);
  SerTerminal1->SetEmulation(teVT100orANSI);
  SerTerminal1->SetLocalEcho(true);
  SerTerminal1->SetSendLF(true);
  SerTerminal1->SetScrollBars(ssNone);
  QFont font = TSerTerminal::DefaultFont();
  font.setPixelSize(12);
  SerTerminal1->SetFont(font);
  SerTerminal1->SetFontColor(Qt::black);
  SerTerminal1->SetColor(kMoneyGreen);
  SerTerminal1->SetAltColor(Qt::black);
  SerTerminal1->setFixedSize(SerTerminal1->sizeHint());

  Button1 = new QPushButton(QStringLiteral("Beenden"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setAutoDefault(false);
  Button1->setFocusPolicy(Qt::TabFocus);

  auto* tools = new QHBoxLayout;
  tools->addWidget(SpeedButton1);
  tools->addStretch();
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(Button1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(tools);
  layout->addWidget(SerTerminal1);
  layout->addLayout(bottom);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

  // Centred on the screen, also when shown without ShowTerminal.
  adjustSize();
  CenterOnScreen();

  // Linked to the main window's command port for the whole run.
  if (commandPort) SerTerminal1->SetSerPort(commandPort);
}

ServiceTerminalWindow::~ServiceTerminalWindow() = default;  // the terminal unregisters its link

void ServiceTerminalWindow::CenterOnScreen() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void ServiceTerminalWindow::ShowTerminal() {
  CenterOnScreen();
  show();
  raise();
  activateWindow();
}

void ServiceTerminalWindow::FormActivate() {
  SerTerminal1->ClearScreen();
  SerTerminal1->setFocus(Qt::ActiveWindowFocusReason);
}

void ServiceTerminalWindow::SpeedButton1Click() { SerTerminal1->ClearScreen(); }

void ServiceTerminalWindow::Button1Click() {
  close();
  FormClose();
}

void ServiceTerminalWindow::FormClose() {
  mainWindow_.setEnabled(true);
  mainWindow_.show();
}

void ServiceTerminalWindow::showEvent(QShowEvent* event) {
  CompanionWindow::showEvent(event);
  // Every showing starts with an empty screen.
  if (!event->spontaneous()) FormActivate();
}

void ServiceTerminalWindow::closeEvent(QCloseEvent* event) {
  CompanionWindow::closeEvent(event);
  if (event->isAccepted()) FormClose();
}
