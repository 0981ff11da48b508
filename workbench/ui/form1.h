#pragma once
// The main window "Auswertung Ablaufchronistik ".
//
// TForm1's handlers are spread over several files by topic:
//   form1.cpp          creation, activation, clock, closing, keys, settings, help
//   form1_logfiles.cpp new, open, save, marked rows, terminal-data import
//   form1_grid.cpp     entry list and grid
//   form1_filter.cpp   list choices
//   form1_port.cpp     the command port and the busy-port scan
//   form1_device.cpp   the controller commands
//   form1_readout.cpp  the hand-over to the read-out window
//   form1_details.cpp  the grid's pop-up items and the entry detail windows

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "workbench/core/entrydetails.h"
#include "workbench/core/mainstate.h"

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
class SmtpClient;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  MainState st;

  // --- components ------------------------------------------------------------
  QToolBar* CoolBar1 = nullptr;
  // SpeedButton1 .. SpeedButton13 (index = number; 0 unused).
  std::array<QToolButton*, 14> SpeedButtons{};
  QToolButton* SpeedButton(int n) const { return SpeedButtons[static_cast<size_t>(n)]; }
  QWidget* Panel1 = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QTableView* StringGrid1 = nullptr;
  EntryGridModel* GridModel = nullptr;
  QMenu* Print_Popup = nullptr;
  QAction* Markierungspeichern1 = nullptr;  // pop-up item "Markierte Zeilen speichern"
  std::array<QLabel*, 8> StatusPanels{};
  QWidget* Panel2 = nullptr;  // port panel (hidden)
  QToolButton* SpeedButton16 = nullptr;
  QListWidget* ListBox1 = nullptr;  // "Vorhandene"
  QListWidget* ListBox2 = nullptr;  // "Belegte"
  QWidget* Panel4 = nullptr;        // mail notice (hidden)
  QTimer* Timer1 = nullptr;
  // The command port: 115200 baud, 8 data bits, no parity, 1 stop bit, no
  // flow control, DTR and RTS off, all line events, 1 ms read time per byte.
  TSerPort* SerPort1 = nullptr;
  // The port box on the port panel, bound to SerPort1.
  TSerComboBox* SerComboBox1 = nullptr;
  // 1 when the configured port was not busy at the last scan.
  uint8_t ConfiguredPortFree = 0;

  // Menus and items.
  QMenu* MenuDatei = nullptr;
  QMenu* MenuTagebuch = nullptr;
  QMenu* MenuDrucken = nullptr;
  QAction* MenuEinstellungen = nullptr;
  QMenu* MenuHilfe = nullptr;
  QAction* Neu1 = nullptr;
  QAction* ffnen1 = nullptr;
  QAction* Speichern1 = nullptr;
  QAction* perEmailversenden1 = nullptr;
  QAction* erminaldatenImport1 = nullptr;
  QAction* Beenden1 = nullptr;
  QAction* Auslesen1 = nullptr;
  QAction* Lschen1 = nullptr;
  QAction* HardwareInfo1 = nullptr;
  QAction* agebuchneustarten1 = nullptr;
  QAction* Allesdrucken1 = nullptr;
  QAction* MarkierteZeilendrucken1 = nullptr;
  QAction* Druckereinrichten1 = nullptr;
  QAction* Hilfe1 = nullptr;
  QAction* Info1 = nullptr;

  // The companion windows, created by the program's start routine.
  CompanionWindow* AboutBox = nullptr;
  CompanionWindow* Form2 = nullptr;
  CompanionWindow* Form3 = nullptr;
  CompanionWindow* Form4 = nullptr;
  CompanionWindow* Form5 = nullptr;
  CompanionWindow* Form6 = nullptr;
  CompanionWindow* Form7 = nullptr;
  CompanionWindow* Form8 = nullptr;
  CompanionWindow* Form9 = nullptr;
  CompanionWindow* Form10 = nullptr;
  CompanionWindow* Form11 = nullptr;
  CompanionWindow* Form12 = nullptr;
  CompanionWindow* Form14 = nullptr;
  CompanionWindow* Form15 = nullptr;
  CompanionWindow* Form16 = nullptr;
  CompanionWindow* Form17 = nullptr;
  CompanionWindow* Form18 = nullptr;
  CompanionWindow* Allrotinfo = nullptr;

  // --- creation, activation, clock, closing (form1.cpp) ------------------------
  void FormCreate();
  void InitMainGlobals();
  // Runs at start and after a companion window closed; never re-entrantly.
  void FormActivate();
  // Asks for an activation once the event loop is free again.
  void RequestActivation();
  void Timer1Timer();
  void Beenden1Click();
  void SpeedButton7Click();  // settings
  void Info1Click();
  void Hilfe1Click();
  void SpeedButton13Click();  // memory view
  // Key chords; returns true when the key was used.
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift);
  // A companion window closed (re-enables the main window when asked to).
  void CompanionClosed(CompanionWindow* w, bool reenableMain);
  // Device buttons and menu items on or off.
  void SetDeviceCommandsEnabled(bool on);
  // Window and grid heights by the setting "Screen".
  int WindowHeightForScreen() const;
  int GridHeightForScreen() const;
  QString HandbookPath() const;
  // The status-bar panels 3 to 7 from the settings.
  void WriteStatusPanels();

  // --- log files (form1_logfiles.cpp) -----------------------------------------
  void QuerySaveChanges();
  void SpeedButton1Click();  // new
  void SpeedButton2Click();  // open
  void SpeedButton3Click();  // save
  void SaveMarkedRows();
  void erminaldatenImport1Click();

  // --- entry list and grid (form1_grid.cpp) ------------------------------------
  // Moves the grid's current cell (grid row = model row) and selects as a
  // plain click would, whatever modifier keys the keyboard reports.
  void SetGridCell(int row, int column);
  void ResetEntryGrid();
  void InitGridColumns();
  void BuildEntryList();
  void ReverseEntryList();
  void FillEntryGrid();
  void ShowEntryCount();
  void SpeedButton9Click();  // reverse the list
  // The grid's cell-selection rule (grid row r is model row r - 1): with
  // entries listed whole rows can be marked, also as a range; otherwise the
  // selection stays on column 1 of row 1 and the new cell is refused.
  void StringGrid1SelectCell(int col, int row, bool& canSelect);

  // --- list choices (form1_filter.cpp) -----------------------------------------
  void ApplyFilter();
  void ComboBox1Change();
  // Selects a list choice without running the filter.
  void SelectListChoice(int index);

  // --- search (form1_search.cpp) -------------------------------------------------
  void SpeedButton12Click();

  // --- entry details (form1_details.cpp) ----------------------------------------
  // Pop-up items for the selected entry, after the marked-row items.
  QAction* N7 = nullptr;
  QAction* Eintragzeigen1 = nullptr;
  QAction* Eintragkopieren1 = nullptr;
  QAction* N8 = nullptr;
  QAction* FehlerhaftebEintraganzeigen1 = nullptr;
  QAction* TLStatus1 = nullptr;
  QAction* berwachungsstatus1 = nullptr;
  QAction* FehlecodesStrungIntern1 = nullptr;
  QAction* StatusaktiveGruppen1 = nullptr;
  QAction* Allrotinformationen1 = nullptr;
  QAction* N11 = nullptr;
  QAction* LegendeGruppenstatus1 = nullptr;
  // What the pop-up commands leave for the detail windows.
  entrydetails::DetailValues Details;
  // Mouse press on the grid at (x, y) of the grid widget (the header row
  // included): decides the pop-up items; a right press selects the row
  // under the mouse first.
  void StringGrid1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  // Grid click, also whenever the current cell changes: telegram header and
  // pop-up items for the current row.
  void StringGrid1Click();
  void Eintragzeigen1Click();
  void Eintragkopieren1Click();
  void FehlerhaftebEintraganzeigen1Click();
  void FehlecodesStrungIntern1Click();
  void StatusaktiveGruppen1Click();
  void TLStatus1Click();
  void berwachungsstatus1Click();
  void Allrotinformationen1Click();
  void LegendeGruppenstatus1Click();
  // The pop-up item of `item` (nullptr when the menu does not hold it).
  QAction* PopupAction(entrydetails::PopupItem item) const;

  // --- command port (form1_port.cpp) ---------------------------------------------
  // The port box selects the configured port; then, unless the port is open
  // or none is chosen, the port is checked (installed, free) and opened.
  void OpenConfiguredPort();
  // Lists the installed ports ("Vorhandene") and the busy ones ("Belegte")
  // and sets ConfiguredPortFree.
  void ScanBusySerPorts();
  void SpeedButton16Click();  // "COM Ports ?"

  // --- printing (form1_print.cpp) ------------------------------------------------
  QAction* MarkierungDrucken1 = nullptr;  // pop-up item "Markierte Zeilen drucken"
  int PrintDialog1Copies = 1;             // the print dialog's number of copies
  int32_t PrintPageCount = 0;             // list pages of the current print run
  int32_t MarkedRowCount = 0;             // rows staged for the marked-rows print
  void SetUpPrinting();
  void FillFrontPage();
  void SpeedButton6Click();  // "Alles drucken"
  void PrintAllEntries();
  void MarkierungDrucken1Click();  // "Markierte Zeilen drucken"
  void Druckereinrichten1Click();

  // --- controller commands (form1_device.cpp) --------------------------------------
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
  void SpeedButton5Click();  // delete the device log (two confirmations)
  void CheckDeleteReply();
  void agebuchneustarten1Click();  // "Tagebuch Neustart" (two confirmations)
  void ChangeFlashMemory();
  void SpeedButton11Click();  // hardware information into Form6
  void HardwareInfo1Click();  // clicks SpeedButton11
  // Ctrl+T: probe, then the service terminal Form10.
  void ServiceTerminalChord();
  // Ctrl+C: question, then the flash-memory change.
  void FlashChangeChord();

  // --- log read-out (form1_readout.cpp) ---------------------------------------------
  // Checks, probe and system information, then hands the port over to the
  // read-out window Form7.
  void SpeedButton4Click();

  // --- mail (form1_mail.cpp) -----------------------------------------------------
  void SpeedButton8Click();  // mail the current log file to the service
  void perEmailversenden1Click();
  void SendMailSmtp();
  void SendMailMapi();
  // The SMTP client; tests put a recorder in its place.
  std::shared_ptr<SmtpClient> SmtpClient1;
  // The hand-off to the PC's mail program (SendMailSimple); tests replace it.
  std::function<bool(const QString& address, const QString& name, const QString& subject, const QString& body,
                     const QString& attachmentPath, bool showDialog, uintptr_t parentWindow)>
      MailSimpleSender;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateToolBar();
  void CreateCentral();
  void CreateStatusBar();
  void CreatePortComponents();  // SerPort1 and SerComboBox1 (form1_port.cpp)
  void CreateDetailItems();     // pop-up items of the entry details (form1_details.cpp)
  void DestroyPortComponents();
  void CreateMailComponents();  // SmtpClient1, the mail button and menu (form1_mail.cpp)
  void CreateDeviceCommands();  // connects the device commands (form1_device.cpp)
  void CreateReadOutCommand();  // connects the read-out button (form1_readout.cpp)
  bool activating_ = false;
  bool activationQueued_ = false;
  bool firstShow_ = true;
  bool exiting_ = false;
};

// The one main window, as the companion windows know it.
extern TForm1* Form1;
