/*
 * Main window. The constructor builds the menus, a tool bar of numbered buttons, the filter panel
 * with the grid, the port and mail parts, the status bar, a one-second clock and an
 * application-wide key filter, then loads the settings. State lives in `st`. RequestActivation
 * queues FormActivate once per event-loop turn, after the first show and after each companion
 * window closes; it reapplies sizes, commands, list choice, colour and panels, and it reopens the
 * port. The program exits only when QuerySaveChanges sets ProceedAllowed to 1.
 */
#include "workbench/ui/form1.h"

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

#include "mail/core/sysutils.h"
#include "platform/core/dialogs.h"
#include "serialport/core/serport.h"
#include "serialport/ui/sercombobox.h"
#include "workbench/core/categories.h"
#include "workbench/ui/companion.h"
#include "workbench/ui/form2.h"
#include "workbench/ui/form8.h"

// Global pointer to the one main window, so companion windows can reach it. The constructor sets
// it and the destructor clears it, but only while it still points here.
TForm1* Form1 = nullptr;

namespace {
// Fixed window width, used by FormActivate and by the first centring.
constexpr int kClientWidth = 1021;
const char* const kHandbookName = "Handbuch Ablaufchronistik.pdf";

// Texts for status panels 0 and 1, written again by Timer1 every second.
QString Today() { return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")); }
QString Now() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }
}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
  Form1 = this;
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
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  Timer1->start();
  // Installed on the application, so key presses in any widget pass through eventFilter, which
  // keeps only those aimed at this window.
  qApp->installEventFilter(this);
  // The settings load after the widgets exist, since loading may select the first entry of
  // SerComboBox1 and sets panel 3.
  FormCreate();
  SetUpPrinting();
  CreateDetailItems();
}

TForm1::~TForm1() {
  qApp->removeEventFilter(this);
  DestroyPortComponents();
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::CreateActions() {
  QMenuBar* bar = menuBar();
  MenuDatei = bar->addMenu(QStringLiteral("Datei"));
  Neu1 = MenuDatei->addAction(QStringLiteral("Neu"));
  MenuDatei->addSeparator();
  ffnen1 = MenuDatei->addAction(QStringLiteral("Öffnen"));
  Speichern1 = MenuDatei->addAction(QStringLiteral("Speichern"));
  MenuDatei->addSeparator();
  perEmailversenden1 = MenuDatei->addAction(QStringLiteral("Per E-Mail versenden"));
  MenuDatei->addSeparator();
  erminaldatenImport1 = MenuDatei->addAction(QStringLiteral("Terminaldaten Import"));
  MenuDatei->addSeparator();
  Beenden1 = MenuDatei->addAction(QStringLiteral("Beenden"));

  MenuTagebuch = bar->addMenu(QStringLiteral("Tagebuch"));
  Auslesen1 = MenuTagebuch->addAction(QStringLiteral("Auslesen"));
  Lschen1 = MenuTagebuch->addAction(QStringLiteral("Löschen"));
  MenuTagebuch->addSeparator();
  HardwareInfo1 = MenuTagebuch->addAction(QStringLiteral("Hardware Info"));
  MenuTagebuch->addSeparator();
  agebuchneustarten1 = MenuTagebuch->addAction(QStringLiteral("Tagebuch Neustart"));

  MenuDrucken = bar->addMenu(QStringLiteral("Drucken"));
  Allesdrucken1 = MenuDrucken->addAction(QStringLiteral("Alles drucken"));
  MarkierteZeilendrucken1 = MenuDrucken->addAction(QStringLiteral("Markierte Zeilen drucken"));
  MenuDrucken->addSeparator();
  Druckereinrichten1 = MenuDrucken->addAction(QStringLiteral("Drucker einrichten"));
  Druckereinrichten1->setVisible(false);

  MenuEinstellungen = bar->addAction(QStringLiteral("Einstellungen"));

  MenuHilfe = bar->addMenu(QStringLiteral("?"));
  Hilfe1 = MenuHilfe->addAction(QStringLiteral("Hilfe"));
  Info1 = MenuHilfe->addAction(QStringLiteral("Info"));

  // Menu items that only forward to a tool button.
  connect(Neu1, &QAction::triggered, this, [this] { SpeedButton1Click(); });
  connect(ffnen1, &QAction::triggered, this, [this] { SpeedButton2Click(); });
  connect(Speichern1, &QAction::triggered, this, [this] { SpeedButton3Click(); });
  // These go through tool buttons 4 and 5, whose click handlers are not connected in this step;
  // click() does nothing while a button is disabled.
  connect(Auslesen1, &QAction::triggered, this, [this] { SpeedButton(4)->click(); });
  connect(Lschen1, &QAction::triggered, this, [this] { SpeedButton(5)->click(); });
  connect(MenuEinstellungen, &QAction::triggered, this, [this] { SpeedButton7Click(); });
  connect(erminaldatenImport1, &QAction::triggered, this, [this] { erminaldatenImport1Click(); });
  connect(Beenden1, &QAction::triggered, this, [this] { Beenden1Click(); });
  connect(Hilfe1, &QAction::triggered, this, [this] { Hilfe1Click(); });
  connect(Info1, &QAction::triggered, this, [this] { Info1Click(); });
}

void TForm1::CreateToolBar() {
  CoolBar1 = addToolBar(QStringLiteral("CoolBar1"));
  CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
  CoolBar1->setMovable(false);
  CoolBar1->setIconSize(QSize(24, 24));
  struct ButtonDef {
    int n;
    const char* hint;
    const char* theme;
    QStyle::StandardPixmap fallback;
    const char* caption;
  };
  // In the order they stand on the tool bar.
  const ButtonDef buttons[] = {
      {1, "Neu", "document-new", QStyle::SP_FileIcon, nullptr},
      {2, "Ablaufchronistik öffnen", "document-open", QStyle::SP_DialogOpenButton, nullptr},
      {3, "Ablaufchronistik speichern", "document-save", QStyle::SP_DialogSaveButton, nullptr},
      {8, "Daten per Email versenden", "mail-send", QStyle::SP_ArrowRight, nullptr},
      {4, "Ablaufchronistik auslesen", "go-down", QStyle::SP_ArrowDown, nullptr},
      {5, "Ablaufchronistik löschen", "edit-delete", QStyle::SP_TrashIcon, nullptr},
      {6, "Alles drucken", "document-print", QStyle::SP_FileDialogDetailedView, nullptr},
      {9, "Listenansicht spiegeln", "view-sort-descending", QStyle::SP_BrowserReload, nullptr},
      {12, "Nach Eintrag suchen", "edit-find", QStyle::SP_FileDialogContentsView, nullptr},
      {11, "Hardware Informationen", "dialog-information", QStyle::SP_MessageBoxInformation, nullptr},
      {10, nullptr, nullptr, QStyle::SP_CustomBase, "TE"},
      {13, "Speicherinhalt anzeigen", nullptr, QStyle::SP_CustomBase, "F3"},
      {7, "Einstellungen", "preferences-system", QStyle::SP_ComputerIcon, nullptr},
  };
  // Each button is stored in SpeedButtons under its number, not its position, so SpeedButton(n)
  // finds it in any bar order. Buttons 10 ("TE") and 13 ("F3") are on the bar, but their actions
  // are hidden.
  for (const ButtonDef& s : buttons) {
    auto* b = new QToolButton(CoolBar1);
    b->setObjectName(QStringLiteral("SpeedButton%1").arg(s.n));
    if (s.hint) b->setToolTip(QString::fromUtf8(s.hint));
    if (s.caption) {
      b->setText(QString::fromUtf8(s.caption));
      b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    } else {
      b->setIcon(QIcon::fromTheme(QString::fromLatin1(s.theme), style()->standardIcon(s.fallback)));
    }
    b->setAutoRaise(false);
    SpeedButtons[static_cast<size_t>(s.n)] = b;
    QAction* a = CoolBar1->addWidget(b);
    // A widget on a tool bar is hidden through the QAction that addWidget returns; hiding the
    // button itself would not hide it.
    if (s.n == 10 || s.n == 13) a->setVisible(false);
  }
  connect(SpeedButton(1), &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpeedButton(2), &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  connect(SpeedButton(3), &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
  connect(SpeedButton(7), &QToolButton::clicked, this, [this] { SpeedButton7Click(); });
  connect(SpeedButton(9), &QToolButton::clicked, this, [this] { SpeedButton9Click(); });
  connect(SpeedButton(12), &QToolButton::clicked, this, [this] { SpeedButton12Click(); });
  connect(SpeedButton(13), &QToolButton::clicked, this, [this] { SpeedButton13Click(); });
}

void TForm1::CreateCentral() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Panel1 = new QWidget(central);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  auto* filterLayout = new QHBoxLayout(Panel1);
  filterLayout->setContentsMargins(8, 4, 8, 4);
  Label1 = new QLabel(QStringLiteral("Filter:"), Panel1);
  ComboBox1 = new QComboBox(Panel1);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setMinimumWidth(320);
  for (const QString& caption : ListChoiceCaptions()) ComboBox1->addItem(caption);
  // activated fires only on a user's choice, so setting the index from code does not run
  // ComboBox1Change.
  connect(ComboBox1, QOverload<int>::of(&QComboBox::activated), this, [this](int) { ComboBox1Change(); });
  filterLayout->addWidget(Label1);
  filterLayout->addWidget(ComboBox1);
  filterLayout->addStretch(1);

  // The port panel (hidden): busy-port scan and the port box.
  Panel2 = new QWidget(Panel1);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  auto* portLayout = new QHBoxLayout(Panel2);
  portLayout->setContentsMargins(0, 0, 0, 0);
  SpeedButton16 = new QToolButton(Panel2);
  SpeedButton16->setText(QStringLiteral("COM Ports ?"));
  ListBox2 = new QListWidget(Panel2);
  ListBox2->setObjectName(QStringLiteral("ListBox2"));
  ListBox1 = new QListWidget(Panel2);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  portLayout->addWidget(SpeedButton16);
  portLayout->addWidget(new QLabel(QStringLiteral("Belegte"), Panel2));
  portLayout->addWidget(ListBox2);
  portLayout->addWidget(new QLabel(QStringLiteral("Vorhandene"), Panel2));
  portLayout->addWidget(ListBox1);
  filterLayout->addWidget(Panel2);
  Panel2->hide();

  Panel4 = new QLabel(QStringLiteral("Schnittstelle für Email - Versand geöffnet, bitte warten..."), central);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  Panel4->hide();

  StringGrid1 = new QTableView(central);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Rows are a fixed 15 pixels high; with the 661-pixel grid of screen size 2 this shows 44 full
  // rows.
  StringGrid1->verticalHeader()->setDefaultSectionSize(15);
  StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  StringGrid1->verticalHeader()->hide();
  StringGrid1->setWordWrap(false);
  StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  Print_Popup = new QMenu(StringGrid1);
  Print_Popup->setObjectName(QStringLiteral("Print_Popup"));

  layout->addWidget(Panel1);
  layout->addWidget(Panel4);
  layout->addWidget(StringGrid1, 1);
  setCentralWidget(central);
}

void TForm1::CreateStatusBar() {
  static const int kWidths[8] = {65, 55, 225, 50, 120, 120, 45, 50};
  QStatusBar* bar = statusBar();
  bar->setSizeGripEnabled(false);
  for (int i = 0; i < 8; ++i) {
    auto* l = new QLabel(bar);
    l->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMinimumWidth(kWidths[i]);
    l->setSizePolicy(i == 7 ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Preferred);
    StatusPanels[static_cast<size_t>(i)] = l;
    bar->addWidget(l, i == 7 ? 1 : 0);
  }
}

// Sets the run-wide flags in `st` to their start values, along with fixed texts. FormCreate calls
// it before the settings load.
void TForm1::InitMainGlobals() {
  st.LogHeaderCode = "997";
  st.OsName = GetWindowsVersionName();
  st.BccAddress = QStringLiteral("archiv@kaltoren.de");
  st.SettingsKeyPath = kSettingsKeyPath;
  st.PrintTitle = QStringLiteral("Auswertung Ablaufchronistik QVL 12 / 24 / 48 / TW 2");
  st.SuppressLegendPage = 0;
  st.HardwareWindowFlag = 0;
  st.SettingsDialogFlag1 = 0;
  st.SettingsDialogFlag2 = 0;
  st.DataUnsaved = 0;
  st.SearchActive = 0;
  st.ReadOutMode = 1;
  st.RefilterPending = 0;
  st.Decoder.NameFieldWidth = 10;
}

// Date and version are set first, because the settings loader gets the version as the reset value
// of "Version".
void TForm1::FormCreate() {
  st.ProgramDate = QStringLiteral("09.01.2023");
  st.ProgramVersion = QStringLiteral("4.00");
  InitMainGlobals();
  StatusPanels[0]->setText(Today());
  StatusPanels[1]->setText(Now());
  // The start directory is the reset data folder and the place where HandbookPath looks for the
  // handbook.
  st.StartDirectory = GetCurrentDirectoryPath();
  ResetEntryGrid();
  SettingsLoadContext ctx;
  ctx.programVersion = st.ProgramVersion;
  ctx.currentDirectory = st.StartDirectory;
  // On a reset the loader picks the first port; an empty port box is left as it is.
  ctx.selectFirstPort = [this] {
    if (SerComboBox1->count() > 0) SerComboBox1->SetItemIndex(0);
  };
  LoadSettings(st.Settings, ctx);
  // Copied into the decoder only here; FormActivate does not copy it again.
  st.Decoder.HideCardNumber = st.Settings.HideCardNumber;
  StatusPanels[3]->setText(st.Settings.PortName);
  SelectListChoice(0);
  Panel2->hide();
  // The line lists live in `st.Lines` for the whole run.
}

// Sizes 2 and 3 have their own heights; any other value, such as 1 or 0, gives the 420-pixel grid.
int TForm1::GridHeightForScreen() const {
  switch (st.Settings.ScreenSize) {
    case 2:
      return 661;
    case 3:
      return 822;
    default:
      return 420;
  }
}

int TForm1::WindowHeightForScreen() const {
  // Only sizes 2 and 3 depend on the OS generation: size 3 gives 918 on generation 2 and 922
  // otherwise.
  const bool gen2 = OsGeneration() == 2;
  switch (st.Settings.ScreenSize) {
    case 2:
      return gen2 ? 758 : 768;
    case 3:
      return gen2 ? 918 : 922;
    default:
      return 528;
  }
}

QString TForm1::HandbookPath() const { return QDir(st.StartDirectory).filePath(QString::fromUtf8(kHandbookName)); }

void TForm1::SetDeviceCommandsEnabled(bool on) {
  for (int n : {4, 5, 11}) SpeedButton(n)->setEnabled(on);
  for (QAction* a : {Auslesen1, Lschen1, agebuchneustarten1, HardwareInfo1}) a->setEnabled(on);
}

void TForm1::WriteStatusPanels() {
  const ProgramSettings& s = st.Settings;
  StatusPanels[3]->setText(s.PortName);
  StatusPanels[4]->setText(QStringLiteral("Max. Druckseiten: ") + QString::number(s.MaxPrintPages));
  StatusPanels[5]->setText(s.OldestFirst == 1 ? QStringLiteral("Ältester Eintrag Oben")
                                              : QStringLiteral("Letzter Eintrag Oben"));
  // The limit is shown in kB from the byte value: 153600 bytes gives "150 kB".
  StatusPanels[6]->setText(QString::number(s.ReadOutLimitBytes / 1024) + QStringLiteral(" kB"));
  StatusPanels[7]->setText(s.DataDirectory);
}

void TForm1::RequestActivation() {
  // Several requests before the zero-delay timer fires collapse into one FormActivate; two
  // companions closing in the same event-loop turn give one activation.
  if (activationQueued_) return;
  activationQueued_ = true;
  QTimer::singleShot(0, this, [this] {
    activationQueued_ = false;
    // Skipped while hidden or once exiting has begun, since activation resizes the window and
    // reopens the port.
    if (isVisible() && !exiting_) FormActivate();
  });
}

void TForm1::FormActivate() {
  // Blocks re-entry: the processEvents of step 8 can run a queued activation timer while this call
  // is still running.
  if (activating_) return;
  activating_ = true;
  const ProgramSettings& s = st.Settings;
  // 1. A view setting changed while entries were listed: choose again.
  if (st.EntryCount > 0 && st.RefilterPending == 1) ApplyFilter();
  // 2. Heights.
  setFixedSize(kClientWidth, WindowHeightForScreen());
  StringGrid1->setFixedHeight(GridHeightForScreen());
  // 3. "Hilfe" only when the handbook is there.
  Hilfe1->setVisible(QFileInfo::exists(HandbookPath()));
  // 4. No port chosen: no device commands.
  if (s.PortName == QLatin1String("-----")) SetDeviceCommandsEnabled(false);
  // 5. List choice. With no entries listed the box shows the default choice
  // of "StörAnz"; with entries listed it keeps naming the choice that the
  // grid shows (selecting here would not rebuild the list). A box that names
  // none over listed entries stands over the list builder's whole list.
  if (st.EntryCount <= 0)
    SelectListChoice(s.DefaultFilterIndex);
  else if (ComboBox1->currentIndex() < 0)
    SelectListChoice(0);
  // 6. Grid colour.
  QPalette pal = StringGrid1->palette();
  // ListColor is read again at each activation, so a new colour shows once the settings dialog
  // hands back.
  pal.setColor(QPalette::Base, QColor::fromRgb(ColorFromSettingName(s.ListColor)));
  StringGrid1->setPalette(pal);
  // 7. Panels 3 to 7.
  WriteStatusPanels();
  // 8. Let pending messages run.
  QThread::msleep(10);
  QCoreApplication::processEvents();
  // 9. Flat or raised tool buttons.
  for (int n = 1; n <= 12; ++n)
    if (QToolButton* b = SpeedButton(n)) b->setAutoRaise(s.FlatButtons == 1);
  // 11. No entries: single-cell selection at the top.
  if (st.EntryCount <= 0 && StringGrid1->model()) {
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    SetGridCell(0, 1);
  }
  // 10 and 12. The port box and the command port.
  OpenConfiguredPort();
  activating_ = false;
}

void TForm1::Timer1Timer() {
  StatusPanels[0]->setText(Today());
  StatusPanels[1]->setText(Now());
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A second close after exiting_ is set, such as the one from closeAllWindows below, is accepted
  // without asking again.
  if (exiting_) {
    event->accept();
    return;
  }
  // QuerySaveChanges leaves its answer in st.ProceedAllowed; any value but 1 keeps the window
  // open.
  QuerySaveChanges();
  if (st.ProceedAllowed == 1) {
    exiting_ = true;
    event->accept();
    // closeAllWindows closes this window again, and the exiting_ check above accepts that close.
    QApplication::closeAllWindows();
    QApplication::quit();
  } else {
    event->ignore();
  }
}

void TForm1::Beenden1Click() {
  QuerySaveChanges();
  if (st.ProceedAllowed == 1) {
    exiting_ = true;
    QApplication::closeAllWindows();
    QApplication::quit();
  }
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (firstShow_) {
    firstShow_ = false;
    // The window starts centred on the screen.
    if (QScreen* screen = this->screen()) {
      const QRect area = screen->availableGeometry();
      // Centres by the fixed width and the screen-size height rather than the current size,
      // because FormActivate has not yet sized the window.
      move(area.center() - QPoint(kClientWidth / 2, WindowHeightForScreen() / 2));
    }
    RequestActivation();
  }
}

// Re-enables the window only when the closing companion asks for it, then queues an activation
// unless the program is exiting.
void TForm1::CompanionClosed(CompanionWindow*, bool reenableMain) {
  if (exiting_) return;
  if (reenableMain) setEnabled(true);
  RequestActivation();
}

void TForm1::SpeedButton7Click() {
  // The dialog sees which ports are busy; the next activation reopens ours.
  GuardSerPort([this] { SerPort1->Close(); }, this);
  ScanBusySerPorts();
  // Stays disabled until a closing companion passes reenableMain as true.
  setEnabled(false);
  Form2->show();
  Form2->raise();
  Form2->activateWindow();
}

void TForm1::Info1Click() { AboutBox->ShowModal(); }

void TForm1::Hilfe1Click() { QDesktopServices::openUrl(QUrl::fromLocalFile(HandbookPath())); }

void TForm1::SpeedButton13Click() {
  Form3->show();
  Form3->raise();
}

bool TForm1::FormKeyDown(int key, Qt::KeyboardModifiers shift) {
  // Only Shift, Ctrl and Alt count, so a key that also carries the keypad modifier still matches.
  shift &= (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  const auto only = [shift](Qt::KeyboardModifiers m) { return shift == m; };
  // F1 is consumed even when the handbook is missing, so it never reaches the focused widget.
  if (key == Qt::Key_F1) {
    if (Hilfe1->isVisible()) Hilfe1Click();
    return true;
  }
  if (key == Qt::Key_F3 && only(Qt::ShiftModifier | Qt::ControlModifier)) {
    SpeedButton13Click();
    return true;
  }
  // Ctrl+T, and Ctrl+C below, are taken only while the serial port is connected; otherwise they
  // pass on to the focused widget.
  if (key == Qt::Key_T && only(Qt::ControlModifier) && SerPort1->Connected()) {
    GuardSerPort([this] { ServiceTerminalChord(); }, this);
    return true;
  }
  if (key == Qt::Key_F && only(Qt::ControlModifier)) {
    if (st.SearchActive == 0) SpeedButton12Click();
    return true;
  }
  if (key == Qt::Key_D && only(Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)) {
    if (!st.CurrentFileTitle.isEmpty()) Form12->ShowModal();
    return true;
  }
  // While the search box is open, Enter and Esc belong to it.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && st.SearchActive == 1) {
    if (auto* box = qobject_cast<TForm8*>(Form8)) box->PressSearch();
    return true;
  }
  if (key == Qt::Key_Escape && st.SearchActive == 1) {
    if (auto* box = qobject_cast<TForm8*>(Form8)) box->Button2Click();
    return true;
  }
  if (key == Qt::Key_C && only(Qt::ControlModifier) && SerPort1->Connected()) {
    GuardSerPort([this] { FlashChangeChord(); }, this);
    return true;
  }
  return false;
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  // A disabled main window, as while the settings dialog is open, takes no shortcuts.
  if (event->type() == QEvent::KeyPress && isEnabled()) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w->window() == this) {
      auto* ke = static_cast<QKeyEvent*>(event);
      // Returning true drops the event, so the focused widget never sees a shortcut that was
      // handled here.
      if (FormKeyDown(ke->key(), ke->modifiers())) return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}
