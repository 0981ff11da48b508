/*
 * Builds the program's main window and keeps it in line with the settings and the log. The
 * constructor creates the menus, the tool bar, the filter panel with the list choice, a hidden
 * port panel, the mail notice, the entry grid and an eight-panel status bar, and wires most menu
 * items and buttons to their handlers. A queued activation runs after the first show and after
 * each companion window closes. It sizes the window for the screen setting, shows or hides help,
 * limits the device commands, picks the list choice, colours the grid, writes the status panels
 * and opens the configured port last. The exiting_ flag, set once saving has been settled, lets
 * later close events pass and stops further activations.
 */
#include "workbench/ui/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QThread>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

#include "platform/core/dialogs.h"
#include "platform/core/systeminfo.h"
#include "platform/ui/companionwindow.h"
#include "platform/ui/keypreview.h"
#include "serialport/core/serport.h"
#include "serialport/ui/guardserport.h"
#include "serialport/ui/sercombobox.h"
#include "workbench/core/categories.h"
#include "workbench/core/programinfo.h"
#include "workbench/ui/aboutbox.h"
#include "workbench/ui/fileinfo.h"
#include "workbench/ui/logmailer.h"
#include "workbench/ui/logprinter.h"
#include "workbench/ui/memoryview.h"
#include "workbench/ui/searchwindow.h"
#include "workbench/ui/settingsdialog.h"

namespace {
// Fixed client width, used both for setFixedSize and for centring on first show, where half of it
// (1021 / 2 = 510 in integer division) is taken off the screen centre.
constexpr int kClientWidth = 1021;
// The handbook is looked for in the start directory; the help item and F1 only act when this file
// exists there.
const char* const kHandbookName = "Handbuch Ablaufchronistik.pdf";

// Date and time texts for status panels 0 and 1, rewritten by the one-second clock; the date reads
// like 05.03.2024, the time like 14:07:09.
QString Today() { return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")); }
QString Now() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }
}  // namespace

// The Create steps only build widgets and connections; onCreate needs the status panels, port
// panel and list box made above it, and the data-dependent setup waits for the first activation
// after the window is shown.
MainWindow::MainWindow(const UiServices& services, ProgramState& state, LogDocument& document,
                       entrydetails::DetailValues& details, TSerPort& commandPort,
                       controller::DeviceCommands& deviceCommands, LogPrinter& printer, const ProgramWindows& windows,
                       QWidget* parent)
    : QMainWindow(parent),
      UsesDialogs(services),
      state_(state),
      document_(document),
      details_(details),
      printer_(printer),
      windows_(windows),
      commandPort_(&commandPort),
      deviceCommands_(deviceCommands) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Auswertung Ablaufchronistik "));
  CreateActions();
  CreateToolBar();
  CreateCentral();
  CreatePortComponents();
  CreateMailComponents();
  CreateDeviceCommands();
  CreateReadOutCommand();
  CreateStatusBar();
  // Owned by the window; each 1000 ms tick rewrites panels 0 and 1 through onClockTick.
  clockTimer_ = new QTimer(this);
  clockTimer_->setObjectName(QStringLiteral("Timer1"));
  clockTimer_->setInterval(1000);
  connect(clockTimer_, &QTimer::timeout, this, &MainWindow::onClockTick);
  clockTimer_->start();
  // The window sees every key first, whichever of its controls has the focus.
  new KeyPreview(
      *this, [this](QWidget&, const QKeyEvent& key) { return isEnabled() && onKeyDown(key.key(), key.modifiers()); });
  // Runs only after CreateStatusBar, because it writes statusPanels_ 0, 1 and 3.
  onCreate();
  SetUpPrinting();
  CreateDetailItems();
}

MainWindow::~MainWindow() = default;

// Builds the four menus plus the settings item, which sits directly on the menu bar. The printer
// set-up item is created but hidden, so it never shows in the print menu.
void MainWindow::CreateActions() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu1"));
  fileMenu_ = bar->addMenu(QStringLiteral("Datei"));
  newLogAction_ = fileMenu_->addAction(QStringLiteral("Neu"));
  fileMenu_->addSeparator();
  openLogAction_ = fileMenu_->addAction(QStringLiteral("Öffnen"));
  saveLogAction_ = fileMenu_->addAction(QStringLiteral("Speichern"));
  fileMenu_->addSeparator();
  mailLogAction_ = fileMenu_->addAction(QStringLiteral("Per E-Mail versenden"));
  fileMenu_->addSeparator();
  terminalImportAction_ = fileMenu_->addAction(QStringLiteral("Terminaldaten Import"));
  fileMenu_->addSeparator();
  exitAction_ = fileMenu_->addAction(QStringLiteral("Beenden"));

  logMenu_ = bar->addMenu(QStringLiteral("Tagebuch"));
  readOutAction_ = logMenu_->addAction(QStringLiteral("Auslesen"));
  deleteDeviceLogAction_ = logMenu_->addAction(QStringLiteral("Löschen"));
  logMenu_->addSeparator();
  hardwareInfoAction_ = logMenu_->addAction(QStringLiteral("Hardware Info"));
  logMenu_->addSeparator();
  restartDeviceLogAction_ = logMenu_->addAction(QStringLiteral("Tagebuch Neustart"));

  printMenu_ = bar->addMenu(QStringLiteral("Drucken"));
  printAllAction_ = printMenu_->addAction(QStringLiteral("Alles drucken"));
  printMarkedAction_ = printMenu_->addAction(QStringLiteral("Markierte Zeilen drucken"));
  printMenu_->addSeparator();
  printerSetupAction_ = printMenu_->addAction(QStringLiteral("Drucker einrichten"));
  printerSetupAction_->setVisible(false);

  settingsAction_ = bar->addAction(QStringLiteral("Einstellungen"));

  helpMenu_ = bar->addMenu(QStringLiteral("?"));
  helpAction_ = helpMenu_->addAction(QStringLiteral("Hilfe"));
  aboutAction_ = helpMenu_->addAction(QStringLiteral("Info"));

  // The designer's names of the items.
  const std::pair<QAction*, const char*> names[] = {
      {newLogAction_, "Neu1"},
      {openLogAction_, "ffnen1"},
      {saveLogAction_, "Speichern1"},
      {mailLogAction_, "perEmailversenden1"},
      {terminalImportAction_, "erminaldatenImport1"},
      {exitAction_, "Beenden1"},
      {readOutAction_, "Auslesen1"},
      {deleteDeviceLogAction_, "Lschen1"},
      {hardwareInfoAction_, "HardwareInfo1"},
      {restartDeviceLogAction_, "agebuchneustarten1"},
      {printAllAction_, "GesamtesAblaufchronistikDrucken1"},
      {printMarkedAction_, "Makierungdruckem1"},
      {settingsAction_, "Einstellungen1"},
      {helpAction_, "Hilfe1"},
      {aboutAction_, "Info1"},
  };
  // Every name in the table is plain ASCII, so the Latin-1 conversion gives it unchanged as each
  // action's object name.
  for (const auto& [action, name] : names) action->setObjectName(QString::fromLatin1(name));

  // Menu items that only forward to a tool button.
  connect(newLogAction_, &QAction::triggered, this, [this] { onNewLog(); });
  connect(openLogAction_, &QAction::triggered, this, [this] { onOpenLog(); });
  connect(saveLogAction_, &QAction::triggered, this, [this] { onSaveLog(); });
  // The tool button may not exist yet while this connection is made; CreateToolBar runs right
  // after CreateActions in the constructor, before any menu item can fire. A click runs whatever
  // the button is wired to, so menu item and button act alike.
  connect(readOutAction_, &QAction::triggered, this, [this] { readOutButton_->click(); });
  connect(deleteDeviceLogAction_, &QAction::triggered, this, [this] { deleteDeviceLogButton_->click(); });
  connect(settingsAction_, &QAction::triggered, this, [this] { onSettings(); });
  connect(terminalImportAction_, &QAction::triggered, this, [this] { onTerminalDataImport(); });
  connect(exitAction_, &QAction::triggered, this, [this] { onExit(); });
  connect(helpAction_, &QAction::triggered, this, [this] { onHelp(); });
  connect(aboutAction_, &QAction::triggered, this, [this] { onAbout(); });
}

// Each table row gives a button its number, which becomes the object name SpeedButton<n>. A row
// either shows a text caption or a themed icon that falls back to a style icon.
void MainWindow::CreateToolBar() {
  toolBar_ = addToolBar(QStringLiteral("CoolBar1"));
  toolBar_->setObjectName(QStringLiteral("CoolBar1"));
  toolBar_->setMovable(false);
  toolBar_->setIconSize(QSize(24, 24));
  struct ButtonDef {
    int n;
    QToolButton* MainWindow::*button;
    const char* hint;
    const char* theme;
    QStyle::StandardPixmap fallback;
    const char* caption;
  };
  // In the order they stand on the tool bar.
  const ButtonDef buttons[] = {
      {1, &MainWindow::newButton_, "Neu", "document-new", QStyle::SP_FileIcon, nullptr},
      {2, &MainWindow::openButton_, "Ablaufchronistik öffnen", "document-open", QStyle::SP_DialogOpenButton, nullptr},
      {3, &MainWindow::saveButton_, "Ablaufchronistik speichern", "document-save", QStyle::SP_DialogSaveButton,
       nullptr},
      {8, &MainWindow::mailButton_, "Daten per Email versenden", "mail-send", QStyle::SP_ArrowRight, nullptr},
      {4, &MainWindow::readOutButton_, "Ablaufchronistik auslesen", "go-down", QStyle::SP_ArrowDown, nullptr},
      {5, &MainWindow::deleteDeviceLogButton_, "Ablaufchronistik löschen", "edit-delete", QStyle::SP_TrashIcon,
       nullptr},
      {6, &MainWindow::printAllButton_, "Alles drucken", "document-print", QStyle::SP_FileDialogDetailedView, nullptr},
      {9, &MainWindow::reverseListButton_, "Listenansicht spiegeln", "view-sort-descending", QStyle::SP_BrowserReload,
       nullptr},
      {12, &MainWindow::searchButton_, "Nach Eintrag suchen", "edit-find", QStyle::SP_FileDialogContentsView, nullptr},
      {11, &MainWindow::hardwareInfoButton_, "Hardware Informationen", "dialog-information",
       QStyle::SP_MessageBoxInformation, nullptr},
      {10, &MainWindow::frontPageButton_, nullptr, nullptr, QStyle::SP_CustomBase, "TE"},
      {13, &MainWindow::memoryViewButton_, "Speicherinhalt anzeigen", nullptr, QStyle::SP_CustomBase, "F3"},
      {7, &MainWindow::settingsButton_, "Einstellungen", "preferences-system", QStyle::SP_ComputerIcon, nullptr},
  };
  // Example: the row {8, mailButton_, ...} makes "SpeedButton8" with its tool tip and the theme
  // icon "mail-send", or SP_ArrowRight when the theme lacks it, and stores the button in
  // mailButton_.
  for (const ButtonDef& s : buttons) {
    auto* b = new QToolButton(toolBar_);
    b->setObjectName(QStringLiteral("SpeedButton%1").arg(s.n));
    if (s.hint) b->setToolTip(QString::fromUtf8(s.hint));
    if (s.caption) {
      b->setText(QString::fromUtf8(s.caption));
      b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    } else {
      b->setIcon(QIcon::fromTheme(QString::fromLatin1(s.theme), style()->standardIcon(s.fallback)));
    }
    b->setAutoRaise(false);
    // Stores the new button in the member that the row's pointer-to-member names, so the later
    // connects and loops reach it by field.
    this->*s.button = b;
    QAction* a = toolBar_->addWidget(b);
    // A widget on a tool bar is hidden through the action returned by addWidget, not the widget
    // itself; buttons 10 and 13 therefore stay off the bar.
    if (s.n == 10 || s.n == 13) a->setVisible(false);
  }
  // Only seven buttons are connected here; the others (mail, read-out, delete, print, hardware
  // information, front page) get no handler in this method.
  connect(newButton_, &QToolButton::clicked, this, [this] { onNewLog(); });
  connect(openButton_, &QToolButton::clicked, this, [this] { onOpenLog(); });
  connect(saveButton_, &QToolButton::clicked, this, [this] { onSaveLog(); });
  connect(settingsButton_, &QToolButton::clicked, this, [this] { onSettings(); });
  connect(reverseListButton_, &QToolButton::clicked, this, [this] { onReverseList(); });
  connect(searchButton_, &QToolButton::clicked, this, [this] { onSearch(); });
  connect(memoryViewButton_, &QToolButton::clicked, this, [this] { onMemoryView(); });
}

// Stacks the filter panel, the mail notice and the entry grid top to bottom; the grid takes the
// stretch factor, so it gets all the height left over.
void MainWindow::CreateCentral() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  filterPanel_ = new QWidget(central);
  filterPanel_->setObjectName(QStringLiteral("Panel1"));
  auto* filterLayout = new QHBoxLayout(filterPanel_);
  filterLayout->setContentsMargins(8, 4, 8, 4);
  filterLabel_ = new QLabel(QStringLiteral("Filter:"), filterPanel_);
  filterLabel_->setObjectName(QStringLiteral("Label1"));
  listChoiceBox_ = new QComboBox(filterPanel_);
  listChoiceBox_->setObjectName(QStringLiteral("ComboBox1"));
  listChoiceBox_->setMinimumWidth(320);
  for (const QString& caption : ListChoiceCaptions()) listChoiceBox_->addItem(caption);
  // activated is emitted only for a choice the user makes, not for index changes made in code, so
  // selecting a choice programmatically does not rerun onListChoiceChanged.
  connect(listChoiceBox_, QOverload<int>::of(&QComboBox::activated), this, [this](int) { onListChoiceChanged(); });
  filterLayout->addWidget(filterLabel_);
  filterLayout->addWidget(listChoiceBox_);
  filterLayout->addStretch(1);

  // The port panel (hidden): busy-port scan and the port box.
  portPanel_ = new QWidget(filterPanel_);
  portPanel_->setObjectName(QStringLiteral("Panel2"));
  auto* portLayout = new QHBoxLayout(portPanel_);
  portLayout->setContentsMargins(0, 0, 0, 0);
  scanPortsButton_ = new QToolButton(portPanel_);
  scanPortsButton_->setObjectName(QStringLiteral("SpeedButton16"));
  scanPortsButton_->setText(QStringLiteral("COM Ports ?"));
  busyPortsList_ = new QListWidget(portPanel_);
  busyPortsList_->setObjectName(QStringLiteral("ListBox2"));
  installedPortsList_ = new QListWidget(portPanel_);
  installedPortsList_->setObjectName(QStringLiteral("ListBox1"));
  portLayout->addWidget(scanPortsButton_);
  portLayout->addWidget(new QLabel(QStringLiteral("Belegte"), portPanel_));
  portLayout->addWidget(busyPortsList_);
  portLayout->addWidget(new QLabel(QStringLiteral("Vorhandene"), portPanel_));
  portLayout->addWidget(installedPortsList_);
  filterLayout->addWidget(portPanel_);
  portPanel_->hide();

  mailNoticePanel_ = new QLabel(QStringLiteral("Schnittstelle für Email - Versand geöffnet, bitte warten..."), central);
  mailNoticePanel_->setObjectName(QStringLiteral("Panel4"));
  mailNoticePanel_->hide();

  // Rows are a fixed 15 pixels high, and the vertical scroll bar is always shown so the column
  // layout never shifts; right-click is handed to custom handling with gridPopup_ as its menu.
  entryGrid_ = new QTableView(central);
  entryGrid_->setObjectName(QStringLiteral("StringGrid1"));
  entryGrid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  entryGrid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  entryGrid_->verticalHeader()->setDefaultSectionSize(15);
  entryGrid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  entryGrid_->verticalHeader()->hide();
  entryGrid_->setWordWrap(false);
  entryGrid_->setContextMenuPolicy(Qt::CustomContextMenu);
  gridPopup_ = new QMenu(entryGrid_);
  gridPopup_->setObjectName(QStringLiteral("Print_Popup"));

  layout->addWidget(filterPanel_);
  layout->addWidget(mailNoticePanel_);
  layout->addWidget(entryGrid_, 1);
  setCentralWidget(central);
}

// Eight sunken panels with minimum widths; only panel 7 expands, through both its size policy and
// its stretch of 1. Panel 0 holds the date, 1 the time, and 3 to 7 the values WriteStatusPanels
// writes.
void MainWindow::CreateStatusBar() {
  static const int kWidths[8] = {65, 55, 225, 50, 120, 120, 45, 50};
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar1"));
  bar->setSizeGripEnabled(false);
  for (int i = 0; i < 8; ++i) {
    auto* l = new QLabel(bar);
    l->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMinimumWidth(kWidths[i]);
    l->setSizePolicy(i == 7 ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Preferred);
    statusPanels_[static_cast<size_t>(i)] = l;
    bar->addWidget(l, i == 7 ? 1 : 0);
  }
}

// Fills the OS name and settings key, marks the document saved, and clears the search and
// pending-refilter flags before anything is listed.
void MainWindow::InitProgramState() {
  state_.OsName = GetWindowsVersionName();
  state_.SettingsKeyPath = kSettingsKeyPath;
  document_.SetUnsaved(false);
  state_.SearchActive = false;
  refilterPending_ = false;
}

void MainWindow::onCreate() {
  InitProgramState();
  statusPanels_[0]->setText(Today());
  statusPanels_[1]->setText(Now());
  ResetEntryGrid();
  statusPanels_[3]->setText(state_.Settings.PortName);
  SelectListChoice(0);
  portPanel_->hide();
}

// Screen setting 2 gives a 661-pixel grid and setting 3 an 822-pixel grid; any other value,
// including unset ones, falls back to 420.
int MainWindow::GridHeightForScreen() const {
  switch (state_.Settings.ScreenSize) {
    case 2:
      return 661;
    case 3:
      return 822;
    default:
      return 420;
  }
}

// Window heights paired with the grid heights above: 768, 922, or 528 for any other value.
// onActivate and the first-show centring both use them.
int MainWindow::WindowHeightForScreen() const {
  switch (state_.Settings.ScreenSize) {
    case 2:
      return 768;
    case 3:
      return 922;
    default:
      return 528;
  }
}

QString MainWindow::HandbookPath() const {
  return QDir(state_.StartDirectory).filePath(QString::fromUtf8(kHandbookName));
}

// Three buttons but four actions: restarting the device log has a menu item and no tool button.
void MainWindow::SetDeviceCommandsEnabled(bool on) {
  for (QToolButton* b : {readOutButton_, deleteDeviceLogButton_, hardwareInfoButton_}) b->setEnabled(on);
  for (QAction* a : {readOutAction_, deleteDeviceLogAction_, restartDeviceLogAction_, hardwareInfoAction_})
    a->setEnabled(on);
}

void MainWindow::WriteStatusPanels() {
  const ProgramSettings& s = state_.Settings;
  statusPanels_[3]->setText(s.PortName);
  statusPanels_[4]->setText(QStringLiteral("Max. Druckseiten: ") + QString::number(s.MaxPrintPages));
  statusPanels_[5]->setText(s.OldestFirst == 1 ? QStringLiteral("Ältester Eintrag Oben")
                                               : QStringLiteral("Letzter Eintrag Oben"));
  // Integer division: a limit of 131072 bytes shows "128 kB", and 1500 bytes shows "1 kB".
  statusPanels_[6]->setText(QString::number(s.ReadOutLimitBytes / 1024) + QStringLiteral(" kB"));
  statusPanels_[7]->setText(s.DataDirectory);
}

// Coalesces requests: however many come before the event loop runs again, one queued call does the
// work, and it is dropped if the window is hidden or the program is exiting by then.
void MainWindow::RequestActivation() {
  if (activationQueued_) return;
  activationQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    activationQueued_ = false;
    if (isVisible() && !exiting_) onActivate();
  });
}

void MainWindow::onActivate() {
  // Guards against re-entry, because the processEvents call below can run a queued activation;
  // that nested call returns at once, and its request is not repeated.
  if (activating_) return;
  activating_ = true;
  const ProgramSettings& s = state_.Settings;
  // A view setting changed while entries were listed: choose the list again.
  if (document_.EntryCount() > 0 && refilterPending_) ApplyFilter();
  // The window's and the grid's heights follow the setting "Screen".
  setFixedSize(kClientWidth, WindowHeightForScreen());
  entryGrid_->setFixedHeight(GridHeightForScreen());
  // "Hilfe" only when the handbook is there.
  helpAction_->setVisible(QFileInfo::exists(HandbookPath()));
  // No port chosen: no device commands.
  if (s.PortName == kNoPortSetting) SetDeviceCommandsEnabled(false);
  // The list choice. With no entries listed the box shows the default choice
  // of "StörAnz"; with entries listed it keeps naming the choice that the
  // grid shows (selecting here would not rebuild the list). A box that names
  // none over listed entries stands over the list builder's whole list.
  if (document_.EntryCount() <= 0)
    SelectListChoice(s.DefaultFilterIndex);
  else if (listChoiceBox_->currentIndex() < 0)
    SelectListChoice(0);
  // The grid's colour.
  QPalette pal = entryGrid_->palette();
  pal.setColor(QPalette::Base, QColor::fromRgb(ColorFromSettingName(s.ListColor)));
  entryGrid_->setPalette(pal);
  // Status-bar panels 3 to 7.
  WriteStatusPanels();
  // A short pause, then the queued events run: the repaints of the changes
  // above and the rest of a companion window's closing come before the port
  // check below, which can hold the window up for a while or show a box.
  QThread::msleep(10);
  // Events that arrive here can include a new RequestActivation call; activating_ makes its
  // onActivate return early.
  QCoreApplication::processEvents();
  // Flat or raised tool buttons.
  for (QToolButton* b :
       {newButton_, openButton_, saveButton_, readOutButton_, deleteDeviceLogButton_, printAllButton_, settingsButton_,
        mailButton_, reverseListButton_, frontPageButton_, hardwareInfoButton_, searchButton_})
    b->setAutoRaise(s.FlatButtons == 1);
  // No entries: single-cell selection at the top.
  if (document_.EntryCount() <= 0 && entryGrid_->model()) {
    // With no entries the grid goes back to selecting single cells, one at a time.
    entryGrid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    entryGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    SetGridCell(0, 1);
  }
  // Last, the port box selects the configured port and the command port is
  // checked and opened: its boxes then show over a window already up to date.
  OpenConfiguredPort();
  activating_ = false;
}

void MainWindow::onClockTick() {
  statusPanels_[0]->setText(Today());
  statusPanels_[1]->setText(Now());
}

// A disabled window or a refused save keeps the program running; only a settled QuerySaveChanges
// sets exiting_ and quits.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (exiting_) {
    event->accept();
    return;
  }
  // While a companion window works on the window's data (settings,
  // read-out, hardware information, service terminal) the window is
  // disabled, and a disabled window is not closed: a window manager's close
  // request is not obeyed, the companion stays the one the user deals with.
  if (!isEnabled()) {
    event->ignore();
    return;
  }
  if (QuerySaveChanges()) {
    exiting_ = true;
    event->accept();
    // closeAllWindows sends a close event to this window again; because exiting_ was set first,
    // that nested event is accepted at the top without asking a second time.
    QApplication::closeAllWindows();
    QApplication::quit();
  } else {
    event->ignore();
  }
}

// The menu's exit takes the same path as closing the window but has no event to accept; a refused
// save leaves everything as it was.
void MainWindow::onExit() {
  if (QuerySaveChanges()) {
    exiting_ = true;
    QApplication::closeAllWindows();
    QApplication::quit();
  }
}

// Example: a 1920 by 1040 available area has its centre at 960, 520; with screen setting 1 the
// offset is 510, 264, so the window's corner lands at 450, 256.
void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (firstShow_) {
    firstShow_ = false;
    // The window starts centred on the screen.
    if (QScreen* screen = this->screen()) {
      const QRect area = screen->availableGeometry();
      move(area.center() - QPoint(kClientWidth / 2, WindowHeightForScreen() / 2));
    }
    RequestActivation();
  }
}

// During exit nothing is re-enabled or activated; otherwise the activation reopens the port and
// picks up settings the companion changed.
void MainWindow::onCompanionClosed(CompanionWindow*, bool reenableMain) {
  if (exiting_) return;
  if (reenableMain) setEnabled(true);
  RequestActivation();
}

// The window is disabled while the dialog is open, so closeEvent refuses closing until a
// companion-closed call with reenableMain enables it again.
void MainWindow::onSettings() {
  // The dialog sees which ports are busy; the next activation reopens ours.
  GuardSerPort(
      dialogs(), [this] { commandPort_->Close(); }, this);
  ScanBusySerPorts();
  QStringList busyPorts;
  for (int i = 0; i < busyPortsList_->count(); ++i) busyPorts << busyPortsList_->item(i)->text();
  windows_.settingsDialog->SetBusyPorts(busyPorts);
  setEnabled(false);
  windows_.settingsDialog->show();
  windows_.settingsDialog->raise();
  windows_.settingsDialog->activateWindow();
}

// Set only while entries are listed; the next onActivate applies the filter again and, with no
// entries, the flag stays false.
void MainWindow::onSettingsViewChanged() { refilterPending_ = document_.EntryCount() > 0; }

// Same check as F1 in onKeyDown: with no handbook file the help key does nothing.
void MainWindow::onHelpKey() {
  if (helpAction_->isVisible()) onHelp();
}

void MainWindow::onAbout() { windows_.aboutBox->ShowModal(); }

void MainWindow::onHelp() { QDesktopServices::openUrl(QUrl::fromLocalFile(HandbookPath())); }

void MainWindow::onMemoryView() {
  windows_.memoryView->show();
  windows_.memoryView->raise();
}

// Returns true when the key is used up here, so it goes no further. Only Shift, Ctrl and Alt count
// in the comparison: Ctrl+Shift+F3 masks to Shift|Control and opens the memory view, whatever
// other modifier is also held.
bool MainWindow::onKeyDown(int key, Qt::KeyboardModifiers shift) {
  shift &= (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const auto only = [shift](Qt::KeyboardModifiers m) { return shift == m; };
  // F1 is swallowed even when help is hidden, so it never reaches the focused control.
  if (key == Qt::Key_F1) {
    if (helpAction_->isVisible()) onHelp();
    return true;
  }
  if (key == Qt::Key_F3 && only(Qt::ShiftModifier | Qt::ControlModifier)) {
    onMemoryView();
    return true;
  }
  // Without a connected command port, Ctrl+T is not handled here and goes on to the focused
  // control.
  if (key == Qt::Key_T && only(Qt::ControlModifier) && commandPort_->Connected()) {
    GuardSerPort(
        dialogs(), [this] { ServiceTerminalChord(); }, this);
    return true;
  }
  // Ctrl+F is swallowed even while the search is already open, so a second search window is not
  // started.
  if (key == Qt::Key_F && only(Qt::ControlModifier)) {
    if (!state_.SearchActive) onSearch();
    return true;
  }
  if (key == Qt::Key_D && only(Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)) {
    if (!document_.FileTitle().isEmpty()) windows_.fileInfoWindow->ShowModal();
    return true;
  }
  // While the search box is open, Enter and Esc belong to it.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && state_.SearchActive) {
    windows_.searchWindow->PressSearch();
    return true;
  }
  if (key == Qt::Key_Escape && state_.SearchActive) {
    windows_.searchWindow->PressCancel();
    return true;
  }
  if (key == Qt::Key_C && only(Qt::ControlModifier) && commandPort_->Connected()) {
    GuardSerPort(
        dialogs(), [this] { FlashChangeChord(); }, this);
    return true;
  }
  // Every key not matched above goes on to the control that has the focus.
  return false;
}
