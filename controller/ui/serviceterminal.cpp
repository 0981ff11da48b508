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

ServiceTerminalWindow::ServiceTerminalWindow(DialogService& dialogs, TSerPort* commandPort, QWidget& mainWindow,
                                             QWidget* parent)
    : CompanionWindow(QStringLiteral("Form10"), QStringLiteral("Service Terminal"), true, parent),
      mainWindow_(mainWindow) {
  // A tool window without border icons: it is left by "Beenden".
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  clearScreenButton = new QToolButton(this);
  clearScreenButton->setObjectName(QStringLiteral("SpeedButton1"));
  clearScreenButton->setToolTip(QStringLiteral("Anzeige löschen"));
  clearScreenButton->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
  clearScreenButton->setAutoRaise(true);

  terminal = new TSerTerminal(dialogs, this);
  terminal->setObjectName(QStringLiteral("SerTerminal1"));
  terminal->SetColumns(100);
  terminal->SetEmulation(teVT100orANSI);
  terminal->SetLocalEcho(true);
  terminal->SetSendLF(true);
  terminal->SetScrollBars(ssNone);
  QFont font = TSerTerminal::DefaultFont();
  font.setPixelSize(12);
  terminal->SetFont(font);
  terminal->SetFontColor(Qt::black);
  terminal->SetColor(kMoneyGreen);
  terminal->SetAltColor(Qt::black);
  terminal->setFixedSize(terminal->sizeHint());

  exitButton = new QPushButton(QStringLiteral("Beenden"), this);
  exitButton->setObjectName(QStringLiteral("Button1"));
  exitButton->setAutoDefault(false);
  exitButton->setFocusPolicy(Qt::TabFocus);

  auto* tools = new QHBoxLayout;
  tools->addWidget(clearScreenButton);
  tools->addStretch();
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(exitButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(tools);
  layout->addWidget(terminal);
  layout->addLayout(bottom);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(clearScreenButton, &QToolButton::clicked, this, [this] { onClearScreen(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { onExit(); });

  // Centred on the screen, also when shown without ShowTerminal.
  adjustSize();
  CenterOnScreen();

  // Linked to the main window's command port for the whole run.
  if (commandPort) terminal->SetSerPort(commandPort);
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

void ServiceTerminalWindow::onActivate() {
  terminal->ClearScreen();
  terminal->setFocus(Qt::ActiveWindowFocusReason);
}

void ServiceTerminalWindow::onClearScreen() { terminal->ClearScreen(); }

void ServiceTerminalWindow::onExit() {
  close();
  onClose();
}

void ServiceTerminalWindow::onClose() {
  mainWindow_.setEnabled(true);
  mainWindow_.show();
}

void ServiceTerminalWindow::showEvent(QShowEvent* event) {
  CompanionWindow::showEvent(event);
  // Every showing starts with an empty screen.
  if (!event->spontaneous()) onActivate();
}

void ServiceTerminalWindow::closeEvent(QCloseEvent* event) {
  CompanionWindow::closeEvent(event);
  if (event->isAccepted()) onClose();
}
