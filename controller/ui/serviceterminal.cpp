/*
 * Builds the service terminal window: a clear-screen tool button, a terminal linked to the command
 * port and a "Beenden" button, stacked in a layout that fixes the window's size. Each showing from
 * the program centres the window and clears the screen. Closing by either path enables and shows
 * the main window again.
 */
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
// The terminal's background colour.
const QColor kMoneyGreen(192, 220, 192);
}

ServiceTerminalWindow::ServiceTerminalWindow(DialogService& dialogs, TSerPort* commandPort, QWidget& mainWindow,
                                             QWidget* parent)
    : CompanionWindow(QStringLiteral("Form10"), QStringLiteral("Service Terminal"), true, parent),
      mainWindow_(mainWindow) {
  // A tool window without border icons: it is left by "Beenden".
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  clearScreenButton_ = new QToolButton(this);
  clearScreenButton_->setObjectName(QStringLiteral("SpeedButton1"));
  clearScreenButton_->setToolTip(QStringLiteral("Anzeige löschen"));
  clearScreenButton_->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
  clearScreenButton_->setAutoRaise(true);

  terminal_ = new TSerTerminal(dialogs, this);
  terminal_->setObjectName(QStringLiteral("SerTerminal1"));
  terminal_->SetColumns(100);
  terminal_->SetEmulation(teVT100orANSI);
  terminal_->SetLocalEcho(true);
  terminal_->SetSendLF(true);
  terminal_->SetScrollBars(ssNone);
  QFont font = TSerTerminal::DefaultFont();
  font.setPixelSize(12);
  terminal_->SetFont(font);
  terminal_->SetFontColor(Qt::black);
  terminal_->SetColor(kMoneyGreen);
  terminal_->SetAltColor(Qt::black);
  // Fixed to the size hint as it stands once the settings above are made; with the layout's
  // SetFixedSize constraint the window keeps that size.
  terminal_->setFixedSize(terminal_->sizeHint());

  exitButton_ = new QPushButton(QStringLiteral("Beenden"), this);
  exitButton_->setObjectName(QStringLiteral("Button1"));
  // Not an auto-default button and focused by Tab only, so a click on it does not pull the
  // keyboard focus away from the terminal.
  exitButton_->setAutoDefault(false);
  exitButton_->setFocusPolicy(Qt::TabFocus);

  auto* tools = new QHBoxLayout;
  tools->addWidget(clearScreenButton_);
  tools->addStretch();
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(exitButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(tools);
  layout->addWidget(terminal_);
  layout->addLayout(bottom);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(clearScreenButton_, &QToolButton::clicked, this, [this] { onClearScreen(); });
  connect(exitButton_, &QPushButton::clicked, this, [this] { onExit(); });

  // Centred on the screen, also when shown without ShowTerminal.
  adjustSize();
  // adjustSize runs first so that frameGeometry already has the final size when the window is
  // centred.
  CenterOnScreen();

  // Linked to the main window's command port for the whole run.
  if (commandPort) terminal_->SetSerPort(commandPort);
}

ServiceTerminalWindow::~ServiceTerminalWindow() = default;  // the terminal unregisters its link

// Moves the whole frame, title bar included, so that its centre meets the centre of the primary
// screen's available area; without a primary screen the position stays.
void ServiceTerminalWindow::CenterOnScreen() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

// Centres again on each call, then raises and activates the window so it comes in front of the
// disabled main window.
void ServiceTerminalWindow::ShowTerminal() {
  CenterOnScreen();
  show();
  raise();
  activateWindow();
}

// Reached from showEvent for program-initiated shows only.
void ServiceTerminalWindow::onActivate() {
  terminal_->ClearScreen();
  terminal_->setFocus(Qt::ActiveWindowFocusReason);
}

void ServiceTerminalWindow::onClearScreen() { terminal_->ClearScreen(); }

// close() already calls onClose through closeEvent when the close is accepted; the call here gives
// the main window back even when the close was ignored.
void ServiceTerminalWindow::onExit() {
  close();
  onClose();
}

void ServiceTerminalWindow::onClose() {
  mainWindow_.setEnabled(true);
  mainWindow_.show();
}

// Spontaneous shows come from the window system, for example a restore from minimised, and keep
// the screen's contents.
void ServiceTerminalWindow::showEvent(QShowEvent* event) {
  CompanionWindow::showEvent(event);
  // Every showing starts with an empty screen.
  if (!event->spontaneous()) onActivate();
}

// The base class decides first; only an accepted close hands control back to the main window.
void ServiceTerminalWindow::closeEvent(QCloseEvent* event) {
  CompanionWindow::closeEvent(event);
  if (event->isAccepted()) onClose();
}
