#pragma once
// The main window "Auswertung Ablaufchronistik ".
//
// MainWindow's handlers are spread over several files by topic:
//   mainwindow.cpp          creation, activation, clock, closing, keys, settings, help
//   mainwindow_logfiles.cpp new, open, save, marked rows, terminal-data import
//   mainwindow_grid.cpp     entry list and grid
//   mainwindow_filter.cpp   list choices
//   mainwindow_port.cpp     the command port and the busy-port scan
//   mainwindow_device.cpp   the controller commands
//   mainwindow_readout.cpp  the hand-over to the read-out window
//   mainwindow_details.cpp  the grid's pop-up items and the entry detail windows
//   mainwindow_mailprint.cpp the mail and print commands (LogMailer, LogPrinter)

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "controller/core/devicecommands.h"
#include "platform/core/uiservices.h"
#include "workbench/core/entrydetails.h"
#include "workbench/core/logdocument.h"
#include "workbench/core/programstate.h"
#include "workbench/ui/gridcursor.h"
#include "workbench/ui/programwindows.h"

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;
class EntryGridModel;
class CompanionWindow;
class TSerComboBox;
class TSerPort;
class LogMailer;
class LogPrinter;

class MainWindow : public QMainWindow, private UsesDialogs, private GridCursor {
  Q_OBJECT

 public:
  // `state`: the program's settings (loaded) and flags; `document`: the current log;
  // `details`: what the pop-up commands leave for the detail windows;
  // `commandPort`: the port to the controller; `deviceCommands`: the
  // controller commands on it; `printer`: prints the log; `windows`: the
  // companion windows, which the program creates after this window.
  MainWindow(const UiServices& services, ProgramState& state, LogDocument& document,
             entrydetails::DetailValues& details, TSerPort& commandPort, controller::DeviceCommands& deviceCommands,
             LogPrinter& printer, const ProgramWindows& windows, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The entry grid as the search box steers it.
  GridCursor& gridCursor() { return *this; }

  // --- what the program connects --------------------------------------------------------
  // "Beenden": asks about unsaved data, then closes every window.
  void onExit();
  // The settings dialog changed a view setting: while entries are listed,
  // the next activation chooses the list again.
  void onSettingsViewChanged();
  // The help key of a window that hands it on: the handbook, when "Hilfe" is shown.
  void onHelpKey();
  // A companion window closed (re-enables the main window when asked to).
  void onCompanionClosed(CompanionWindow* w, bool reenableMain);
  // The read-out window took a log over (its logAdopted, connected by the
  // program): lists it by the settings and shows it.
  void ShowReadOutLog();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Tests run the handlers whose own results no user event shows.
  friend class MainWindowTestPeer;

  // --- what the window works with -----------------------------------------------------
  // The mailer of the log (its SMTP client and mail-program hand-off).
  LogMailer& Mailer();

  // --- the user's commands ----------------------------------------------------------
  // Runs at start and after a companion window closed; never re-entrantly.
  void onActivate();
  void onSettings();
  void onAbout();
  void onHelp();
  // Key chords; returns true when the key was used.
  bool onKeyDown(int key, Qt::KeyboardModifiers shift);
  void onOpenLog();
  void onSaveLog();
  void onSearch();
  // The grid's cell-selection rule (grid row r is model row r - 1): with
  // entries listed whole rows can be marked, also as a range; otherwise the
  // selection stays on column 1 of row 1 and the new cell is refused.
  void onGridSelectCell(int col, int row, bool& canSelect);
  // Mouse press on the grid at (x, y) of the grid widget (the header row
  // included): decides the pop-up items; a right press selects the row
  // under the mouse first.
  void onGridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  // The pop-up item "Legende Gruppenstatus".
  void onGroupStateLegend();

  // --- the list and the grid -------------------------------------------------------------
  // Moves the grid's current cell (grid row = model row) and selects as a
  // plain click would, whatever modifier keys the keyboard reports.
  void SetGridCell(int row, int column);
  // A list reset of the document and of the grid.
  void ResetEntryGrid();
  // Lists the log's entries by the settings and selects the default choice.
  void BuildEntryList();
  void FillEntryGrid();
  void ShowEntryCount();
  void ApplyFilter();
  // Selects a list choice without running the filter.
  void SelectListChoice(int index);
  // Turns the main window's commands that the open search box locks on or
  // off: the tool buttons new, open, save, read-out, delete, settings,
  // hardware information, mail and search, the list choice and the menus
  // "Datei", "Tagebuch" and "Einstellungen". Turning them on also turns on
  // the reverse button.
  void SetSearchLockedCommandsEnabled(bool on);
  // Device buttons and menu items on or off.
  void SetDeviceCommandsEnabled(bool on);
  // Queries the system information; its fields go into the log's device
  // fields, which show the start values while the query runs.
  void QuerySystemInfo();

  // The user's commands that only the window's own buttons, menu items and
  // pop-up items run.
  // The clock: date and time into the status bar.
  void onClockTick();
  void onMemoryView();
  void onNewLog();
  void onSaveMarkedRows();
  void onTerminalDataImport();
  void onReverseList();
  void onListChoiceChanged();
  // Grid click, also whenever the current cell changes: telegram header and
  // pop-up items for the current row.
  void onGridClick();
  // Entry details (pop-up items).
  void onShowEntry();
  void onCopyEntry();
  void onShowFaultyEntry();
  void onInternalFaultCodes();
  void onActiveGroupStates();
  void onTtlStatus();
  void onMonitorStatus();
  void onAllRedInfo();
  // The command port.
  void onScanPorts();  // "COM Ports ?"
  // Printing and mail.
  void onPrintAll();         // "Alles drucken"
  void onPrintMarkedRows();  // "Markierte Zeilen drucken"
  void onPrinterSetup();
  void onMailLog();  // mail the current log file to the service
  // The controller.
  void onReadOut();             // checks, probe, system information, then the read-out window
  void onDeleteDeviceLog();     // delete the device log (two confirmations)
  void onRestartDeviceLog();    // "Tagebuch Neustart" (two confirmations)
  void onHardwareInfo();        // hardware information into the hardware window
  void onHardwareInfoMenu();    // clicks the hardware-information button
  void ServiceTerminalChord();  // Ctrl+T: probe, then the service terminal
  void FlashChangeChord();      // Ctrl+C: question, then the flash-memory change

  // The pop-up item of `item` (nullptr when the menu does not hold it).
  QAction* PopupAction(entrydetails::PopupItem item) const;
  // The pop-up items' visibility as it stands (an item the menu does not
  // hold counts as hidden), and written back.
  entrydetails::PopupVisibility ReadPopup() const;
  void WritePopup(const entrydetails::PopupVisibility& v);

  // Creation (mainwindow.cpp and the files of each topic).
  void CreateActions();
  void CreateToolBar();
  void CreateCentral();
  void CreateStatusBar();
  void CreatePortComponents();  // portBox_, bound to the command port (mainwindow_port.cpp)
  void CreateDetailItems();     // pop-up items of the entry details (mainwindow_details.cpp)
  void CreateMailComponents();  // the mailer, the mail button and menu (mainwindow_mailprint.cpp)
  void SetUpPrinting();         // the print buttons and items (mainwindow_mailprint.cpp)
  void CreateDeviceCommands();  // the buttons and items of deviceCommands_ (mainwindow_device.cpp)
  void CreateReadOutCommand();  // connects the read-out button (mainwindow_readout.cpp)
  void onCreate();
  void InitProgramState();
  // Asks for an activation once the event loop is free again.
  void RequestActivation();
  // Window and grid heights by the setting "Screen".
  int WindowHeightForScreen() const;
  int GridHeightForScreen() const;
  QString HandbookPath() const;
  // The status-bar panels 3 to 7 from the settings.
  void WriteStatusPanels();
  // Asks whether unsaved data may go (saving them on "Ja"); true when the
  // caller may go on.
  bool QuerySaveChanges();
  // Where a newly loaded log came from; each source shows it a little
  // differently (see ShowLoadedLog).
  enum class LoadedLog { File, Import, ReadOut };
  // Shows a log that just became the current one: lists it (a read-out
  // brings raw lines only), selects the default list choice, fills the grid,
  // applies the choice and shows the entry count.
  void ShowLoadedLog(LoadedLog from);
  // Shows why a file was not taken; true when it was read.
  bool ReportLoad(const QString& path, logfile::LoadStatus status, int64_t fileSize, const QString& reason);
  // Puts `next` (a log read aside) in place of the current log and shows it
  // with `show`. When a step of showing finds no memory, the log before and
  // its view come back whole and the box says that the file was not
  // opened; any other failure brings them back too before it goes on.
  // `next` then holds what was replaced.
  void SwitchLog(LogDocument& next, const QString& path, int64_t fileSize, const std::function<void()>& show);
  // Shows why a file could not be written; true when it was.
  bool ReportSave(const QString& path, const LogDocument::SaveResult& result);
  // The grid alone: empty rows, "0 Einträge", the caption without a file.
  void ResetEntryGridView();
  // Model, header, selection rule and pop-up menu of the grid; done once.
  void SetUpGrid();
  // Moves the current cell to (column, grid row 1) without asking the
  // selection rule.
  void MoveToTopRow(int column);
  // Row marking off, and the selection becomes the single cell of column 1,
  // row 1.
  void SingleCellAtTop();
  void InitGridColumns();
  void ReverseEntryList();
  void FilterByChoice();
  // The port box selects the configured port; then, unless the port is open
  // or none is chosen, the port is checked (installed, free) and opened.
  void OpenConfiguredPort();
  // Lists the installed ports ("Vorhandene") and the busy ones ("Belegte")
  // and sets configuredPortFree_.
  void ScanBusySerPorts();
  // The grid as the search box steers it (mainwindow_search.cpp).
  const EntryGridModel* SearchedRows() const override;
  int CurrentRow() const override;
  int CurrentColumn() const override;
  void MoveCurrentCell(int row, int column) override;
  void SelectWholeRows(bool on) override;
  void FocusGrid() override;
  void LockListCommands(bool locked) override;

  ProgramState& state_;
  LogDocument& document_;
  entrydetails::DetailValues& details_;
  LogPrinter& printer_;
  const ProgramWindows& windows_;
  TSerPort* commandPort_;
  // The controller commands on the command port; the handlers show their
  // results. Each shows its own messages; port failures (ESerPort) pass on
  // to the caller (the connections of CreateDeviceCommands and the key
  // chords show them in the error box).
  controller::DeviceCommands& deviceCommands_;
  std::unique_ptr<LogMailer> mailer_;

  // Controls.
  QToolBar* toolBar_ = nullptr;
  // The tool buttons; their object names are SpeedButton1 .. SpeedButton13.
  QToolButton* newButton_ = nullptr;              // SpeedButton1
  QToolButton* openButton_ = nullptr;             // SpeedButton2
  QToolButton* saveButton_ = nullptr;             // SpeedButton3
  QToolButton* readOutButton_ = nullptr;          // SpeedButton4
  QToolButton* deleteDeviceLogButton_ = nullptr;  // SpeedButton5
  QToolButton* printAllButton_ = nullptr;         // SpeedButton6
  QToolButton* settingsButton_ = nullptr;         // SpeedButton7
  QToolButton* mailButton_ = nullptr;             // SpeedButton8
  QToolButton* reverseListButton_ = nullptr;      // SpeedButton9
  QToolButton* frontPageButton_ = nullptr;        // SpeedButton10
  QToolButton* hardwareInfoButton_ = nullptr;     // SpeedButton11
  QToolButton* searchButton_ = nullptr;           // SpeedButton12
  QToolButton* memoryViewButton_ = nullptr;       // SpeedButton13
  QWidget* filterPanel_ = nullptr;
  QLabel* filterLabel_ = nullptr;
  QComboBox* listChoiceBox_ = nullptr;
  QTableView* entryGrid_ = nullptr;
  EntryGridModel* gridModel_ = nullptr;
  QMenu* gridPopup_ = nullptr;
  std::array<QLabel*, 8> statusPanels_{};
  QWidget* portPanel_ = nullptr;
  QToolButton* scanPortsButton_ = nullptr;
  QListWidget* installedPortsList_ = nullptr;
  QListWidget* busyPortsList_ = nullptr;
  QWidget* mailNoticePanel_ = nullptr;
  QTimer* clockTimer_ = nullptr;
  TSerComboBox* portBox_ = nullptr;
  bool configuredPortFree_ = false;
  // Menus and items.
  QMenu* fileMenu_ = nullptr;
  QMenu* logMenu_ = nullptr;
  QMenu* printMenu_ = nullptr;
  QAction* settingsAction_ = nullptr;
  QMenu* helpMenu_ = nullptr;
  QAction* newLogAction_ = nullptr;
  QAction* openLogAction_ = nullptr;
  QAction* saveLogAction_ = nullptr;
  QAction* mailLogAction_ = nullptr;
  QAction* terminalImportAction_ = nullptr;
  QAction* exitAction_ = nullptr;
  QAction* readOutAction_ = nullptr;
  QAction* deleteDeviceLogAction_ = nullptr;
  QAction* hardwareInfoAction_ = nullptr;
  QAction* restartDeviceLogAction_ = nullptr;
  QAction* printAllAction_ = nullptr;
  QAction* printMarkedAction_ = nullptr;
  QAction* printerSetupAction_ = nullptr;
  QAction* helpAction_ = nullptr;
  QAction* aboutAction_ = nullptr;
  // Grid pop-up items.
  QAction* saveMarkedPopupAction_ = nullptr;
  QAction* printMarkedPopupAction_ = nullptr;
  QAction* detailsSeparator_ = nullptr;
  QAction* showEntryAction_ = nullptr;
  QAction* copyEntryAction_ = nullptr;
  QAction* faultSeparator_ = nullptr;
  QAction* showFaultyEntryAction_ = nullptr;
  QAction* ttlStatusAction_ = nullptr;
  QAction* monitorStatusAction_ = nullptr;
  QAction* internalFaultCodesAction_ = nullptr;
  QAction* activeGroupsAction_ = nullptr;
  QAction* allRedInfoAction_ = nullptr;
  QAction* legendSeparator_ = nullptr;
  QAction* groupStateLegendAction_ = nullptr;

  // True while the program itself moves the grid's current cell; the
  // selection rule answers only the user's moves.
  bool movingCell_ = false;
  // A view setting changed while entries were listed: the next activation
  // chooses the list again.
  bool refilterPending_ = false;
  bool activating_ = false;
  bool activationQueued_ = false;
  bool firstShow_ = true;
  bool exiting_ = false;
};
