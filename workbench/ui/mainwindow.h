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

#include "workbench/core/entrydetails.h"
#include "workbench/core/logdocument.h"
#include "workbench/core/mainstate.h"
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

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // `state`: the program's data; `details`: what the pop-up commands leave
  // for the detail windows; `windows`: the companion windows, which the
  // program creates after this window.
  MainWindow(MainState& state, LogDocument& document, entrydetails::DetailValues& details, LogPrinter& printer,
             const ProgramWindows& windows, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The current log.
  const LogDocument& document() const { return document_; }

  MainState& st;

  // --- components ------------------------------------------------------------
  QToolBar* toolBar = nullptr;
  // SpeedButton1 .. SpeedButton13 (index = number; 0 unused).
  std::array<QToolButton*, 14> SpeedButtons{};
  QToolButton* SpeedButton(int n) const { return SpeedButtons[static_cast<size_t>(n)]; }
  QWidget* filterPanel = nullptr;
  QLabel* filterLabel = nullptr;
  QComboBox* listChoiceBox = nullptr;
  QTableView* entryGrid = nullptr;
  EntryGridModel* gridModel = nullptr;
  QMenu* gridPopup = nullptr;
  QAction* saveMarkedPopupAction = nullptr;  // pop-up item "Markierte Zeilen speichern"
  std::array<QLabel*, 8> statusPanels{};
  QWidget* portPanel = nullptr;  // port panel (hidden)
  QToolButton* scanPortsButton = nullptr;
  QListWidget* installedPortsList = nullptr;  // "Vorhandene"
  QListWidget* busyPortsList = nullptr;  // "Belegte"
  QWidget* mailNoticePanel = nullptr;        // mail notice (hidden)
  QTimer* clockTimer = nullptr;
  // The command port: 115200 baud, 8 data bits, no parity, 1 stop bit, no
  // flow control, DTR and RTS off, all line events, 1 ms read time per byte.
  TSerPort* commandPort = nullptr;
  // The port box on the port panel, bound to commandPort.
  TSerComboBox* portBox = nullptr;
  // 1 when the configured port was not busy at the last scan.
  uint8_t configuredPortFree = 0;

  // Menus and items.
  QMenu* fileMenu = nullptr;
  QMenu* logMenu = nullptr;
  QMenu* printMenu = nullptr;
  QAction* settingsAction = nullptr;
  QMenu* helpMenu = nullptr;
  QAction* newLogAction = nullptr;
  QAction* openLogAction = nullptr;
  QAction* saveLogAction = nullptr;
  QAction* mailLogAction = nullptr;
  QAction* terminalImportAction = nullptr;
  QAction* exitAction = nullptr;
  QAction* readOutAction = nullptr;
  QAction* deleteDeviceLogAction = nullptr;
  QAction* hardwareInfoAction = nullptr;
  QAction* restartDeviceLogAction = nullptr;
  QAction* printAllAction = nullptr;
  QAction* printMarkedAction = nullptr;
  QAction* printerSetupAction = nullptr;
  QAction* helpAction = nullptr;
  QAction* aboutAction = nullptr;

  // --- creation, activation, clock, closing (mainwindow.cpp) ------------------------
  void onCreate();
  void InitProgramState();
  // Runs at start and after a companion window closed; never re-entrantly.
  void onActivate();
  // Asks for an activation once the event loop is free again.
  void RequestActivation();
  void onClockTick();
  void onExit();
  void onSettings();  // settings
  void onAbout();
  void onHelp();
  void onMemoryView();  // memory view
  // Key chords; returns true when the key was used.
  bool onKeyDown(int key, Qt::KeyboardModifiers shift);
  // A companion window closed (re-enables the main window when asked to).
  void onCompanionClosed(CompanionWindow* w, bool reenableMain);
  // Device buttons and menu items on or off.
  void SetDeviceCommandsEnabled(bool on);
  // Window and grid heights by the setting "Screen".
  int WindowHeightForScreen() const;
  int GridHeightForScreen() const;
  QString HandbookPath() const;
  // The status-bar panels 3 to 7 from the settings.
  void WriteStatusPanels();

  // --- log files (mainwindow_logfiles.cpp) -----------------------------------------
  void QuerySaveChanges();
  void onNewLog();  // new
  void onOpenLog();  // open
  void onSaveLog();  // save
  void onSaveMarkedRows();
  void onTerminalDataImport();

  // --- entry list and grid (mainwindow_grid.cpp) ------------------------------------
  // Moves the grid's current cell (grid row = model row) and selects as a
  // plain click would, whatever modifier keys the keyboard reports.
  void SetGridCell(int row, int column);
  // A list reset of the document and of the grid.
  void ResetEntryGrid();
  // The grid alone: empty rows, "0 Einträge", the caption without a file.
  void ResetEntryGridView();
  void InitGridColumns();
  void BuildEntryList();
  void ReverseEntryList();
  void FillEntryGrid();
  void ShowEntryCount();
  void onReverseList();  // reverse the list
  // The grid's cell-selection rule (grid row r is model row r - 1): with
  // entries listed whole rows can be marked, also as a range; otherwise the
  // selection stays on column 1 of row 1 and the new cell is refused.
  void onGridSelectCell(int col, int row, bool& canSelect);

  // --- list choices (mainwindow_filter.cpp) -----------------------------------------
  void ApplyFilter();
  void FilterByChoice();
  void onListChoiceChanged();
  // Selects a list choice without running the filter.
  void SelectListChoice(int index);

  // --- search (mainwindow_search.cpp) -------------------------------------------------
  void onSearch();

  // --- entry details (mainwindow_details.cpp) ----------------------------------------
  // Pop-up items for the selected entry, after the marked-row items.
  QAction* detailsSeparator = nullptr;
  QAction* showEntryAction = nullptr;
  QAction* copyEntryAction = nullptr;
  QAction* faultSeparator = nullptr;
  QAction* showFaultyEntryAction = nullptr;
  QAction* ttlStatusAction = nullptr;
  QAction* monitorStatusAction = nullptr;
  QAction* internalFaultCodesAction = nullptr;
  QAction* activeGroupsAction = nullptr;
  QAction* allRedInfoAction = nullptr;
  QAction* legendSeparator = nullptr;
  QAction* groupStateLegendAction = nullptr;
  // What the pop-up commands leave for the detail windows.
  entrydetails::DetailValues& Details;
  // Mouse press on the grid at (x, y) of the grid widget (the header row
  // included): decides the pop-up items; a right press selects the row
  // under the mouse first.
  void onGridMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  // Grid click, also whenever the current cell changes: telegram header and
  // pop-up items for the current row.
  void onGridClick();
  void onShowEntry();
  void onCopyEntry();
  void onShowFaultyEntry();
  void onInternalFaultCodes();
  void onActiveGroupStates();
  void onTtlStatus();
  void onMonitorStatus();
  void onAllRedInfo();
  void onGroupStateLegend();
  // The pop-up item of `item` (nullptr when the menu does not hold it).
  QAction* PopupAction(entrydetails::PopupItem item) const;

  // --- command port (mainwindow_port.cpp) ---------------------------------------------
  // The port box selects the configured port; then, unless the port is open
  // or none is chosen, the port is checked (installed, free) and opened.
  void OpenConfiguredPort();
  // Lists the installed ports ("Vorhandene") and the busy ones ("Belegte")
  // and sets configuredPortFree.
  void ScanBusySerPorts();
  void onScanPorts();  // "COM Ports ?"

  // --- printing (mainwindow_mailprint.cpp) --------------------------------------------
  QAction* printMarkedPopupAction = nullptr;  // pop-up item "Markierte Zeilen drucken"
  // The printer of the log.
  LogPrinter& Printer() { return printer_; }
  void onPrintAll();  // "Alles drucken"
  void onPrintMarkedRows();  // "Markierte Zeilen drucken"
  void onPrinterSetup();

  // --- controller commands (mainwindow_device.cpp) --------------------------------------
  // Each shows its own messages; port failures (ESerPort) pass on to the
  // caller (the connections of CreateDeviceCommands and the key chords show
  // them in the error box).
  // 1 when the last connection probe succeeded.
  uint8_t DeviceProbeOk = 0;
  // 1 when the last system-information reply had fewer than 63 characters.
  uint8_t SystemInfoIncomplete = 0;
  // Figures of the hardware-information window.
  int32_t MemorySizeMb = 0;
  int64_t TotalMemoryBytes = 0;
  int32_t FreeMemoryBytes = 0;
  // Handshake; sets DeviceProbeOk.
  void ProbeDevice();
  // Fills st.Device and SystemInfoIncomplete from "at+sysinfo".
  void QuerySystemInfo();
  void onDeleteDeviceLog();  // delete the device log (two confirmations)
  void CheckDeleteReply();
  void onRestartDeviceLog();  // "Tagebuch Neustart" (two confirmations)
  void ChangeFlashMemory();
  void onHardwareInfo();  // hardware information into hardwareInfoWindow
  void onHardwareInfoMenu();  // clicks SpeedButton11
  // Ctrl+T: probe, then the service terminal serviceTerminal.
  void ServiceTerminalChord();
  // Ctrl+C: question, then the flash-memory change.
  void FlashChangeChord();

  // --- log read-out (mainwindow_readout.cpp) ---------------------------------------------
  // Checks, probe and system information, then hands the port over to the
  // read-out window readOutWindow.
  void onReadOut();

  // --- mail (mainwindow_mailprint.cpp) -------------------------------------------------
  // The mailer of the log (its SMTP client and mail-program hand-off).
  LogMailer& Mailer();
  void onMailLog();  // mail the current log file to the service

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateToolBar();
  void CreateCentral();
  void CreateStatusBar();
  void CreatePortComponents();  // commandPort and portBox (mainwindow_port.cpp)
  void CreateDetailItems();     // pop-up items of the entry details (mainwindow_details.cpp)
  void DestroyPortComponents();
  void CreateMailComponents();  // the mailer, the mail button and menu (mainwindow_mailprint.cpp)
  void SetUpPrinting();         // the print buttons and items (mainwindow_mailprint.cpp)
  void CreateDeviceCommands();  // connects the device commands (mainwindow_device.cpp)
  void CreateReadOutCommand();  // connects the read-out button (mainwindow_readout.cpp)
  LogDocument& document_;
  const ProgramWindows& windows_;
  bool activating_ = false;
  bool activationQueued_ = false;
  bool firstShow_ = true;
  bool exiting_ = false;
  std::unique_ptr<LogMailer> mailer_;
  LogPrinter& printer_;
};
