#pragma once
// The settings dialog "Programmeinstellungen": four tabs ("Allgemein",
// "Erweitert", "Werkstatt", "Service") over the program settings of the
// main window. "OK" takes the controls into the settings, stores them and
// tells the main window whether a view setting changed; "Abbrechen" leaves
// without storing; "Löschen" asks (ConfirmationDialog) whether the current
// tab or all tabs go back to their fixed values. The tabs "Werkstatt" and "Service"
// are shown only by their settings or by a key chord.
//
// Shown modeless by the main window's settings command with the main
// window disabled; closing it in any way enables the main window again.

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>

#include "platform/core/uiservices.h"
#include "platform/ui/companionwindow.h"
#include "workbench/core/logdocument.h"
#include "workbench/core/programstate.h"

class ConfirmationDialog;
class MainWindow;

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class TSerComboBox;

// The colour and folder choosers of the dialog, replaceable so that tests
// can answer them.
class SettingsPickers {
 public:
  virtual ~SettingsPickers() = default;
  // The chosen colour; an invalid colour when the user cancelled.
  virtual QColor chooseColor(const QColor& initial, QWidget* parent);
  // The chosen folder; empty when the user cancelled.
  virtual QString chooseFolder(const QString& initial, QWidget* parent);

  static SettingsPickers& instance();
  // nullptr restores the toolkit's dialogs.
  static void setInstance(SettingsPickers* pickers);
};

class SettingsDialog : public CompanionWindow, private UsesDialogs {
  Q_OBJECT

 public:
  SettingsDialog(const UiServices& services, ProgramState& state, const LogDocument& log, MainWindow& mainWindow,
                 ConfirmationDialog& confirmation, QWidget* parent = nullptr);
  ~SettingsDialog() override;

  // Tab indices of `tabs`.
  enum Tab { kTabGeneral = 0, kTabMail = 1, kTabWorkshop = 2, kTabService = 3 };
  // The items of the provider box: "Bitte wählen", five public providers,
  // "Benutzerdefinierte Einstellung".
  static constexpr int kCustomProvider = 6;
  struct MailProviderPreset {
    const char* name;
    const char* server;
  };
  static const std::array<MailProviderPreset, 5>& MailProviderPresets();

  QTabWidget* tabs = nullptr;
  QPushButton* resetButton = nullptr;   // "Löschen"
  QPushButton* cancelButton = nullptr;  // "Abbrechen"
  QPushButton* okButton = nullptr;      // "OK"

  // "Allgemein"
  QComboBox* driveBox = nullptr;
  QLineEdit* folderEdit = nullptr;            // the chosen folder (read-only)
  QPushButton* chooseFolderButton = nullptr;  // opens the folder chooser
  TSerComboBox* portBox = nullptr;
  QListWidget* busyPortList = nullptr;  // "Belegte", as the main window scanned them
  QSlider* usbValueSlider = nullptr;
  QLabel* usbValueLabel = nullptr;  // "USB-Wert (<position>)"
  QSpinBox* maxPrintPagesSpin = nullptr;
  QFrame* listColorPanel = nullptr;
  QPushButton* changeColorButton = nullptr;       // "Ändern"
  QColor listColor;                               // the colour chooser's colour
  QComboBox* defaultFilterBox = nullptr;          // "Standardfilter"
  QComboBox* readOutSizeBox = nullptr;            // "Auslesegröße"
  QLabel* readOutSizeUnitLabel = nullptr;         // "kB"
  QRadioButton* openMailProgramRadio = nullptr;   // "Standard Emailprogramm öffnen"
  QRadioButton* sendInBackgroundRadio = nullptr;  // "Versand im Hintergrund"
  QRadioButton* rows25Radio = nullptr;            // "25 (Netbook)"
  QRadioButton* rows40Radio = nullptr;            // "40 (Standard)"
  QRadioButton* rows50Radio = nullptr;            // "50"

  // "Erweitert"
  QComboBox* mailProviderBox = nullptr;
  QLineEdit* smtpServerEdit = nullptr;  // "SMTP - Server"
  QLineEdit* senderNameEdit = nullptr;
  QLineEdit* senderCompanyEdit = nullptr;
  QLineEdit* senderPhoneEdit = nullptr;
  QLineEdit* senderFaxEdit = nullptr;
  QLineEdit* senderEmailEdit = nullptr;
  QLineEdit* mailPortEdit = nullptr;
  QLineEdit* mailUserIdEdit = nullptr;          // "Benutzerkennung"
  QLineEdit* serviceMailAddressEdit = nullptr;  // never visible
  QLineEdit* mailPasswordEdit = nullptr;

  // "Service"
  QSlider* readOutSizeDelaySlider = nullptr;  // "Sendepause vor Logbytes"
  QSlider* systemInfoDelaySlider = nullptr;   // "Pause nach SysInfo"
  QSlider* commandDelaySlider = nullptr;      // "Pause nach Comport Puffer leeren"
  QLabel* readOutSizeDelayLabel = nullptr;
  QLabel* systemInfoDelayLabel = nullptr;
  QLabel* commandDelayLabel = nullptr;

  // The check boxes, named after the setting each one shows.
  // "Allgemein"
  QCheckBox* flatButtonsCheck = nullptr;                    // "Versenkte Schaltflächen"
  QCheckBox* externalMailProgramCheck = nullptr;            // "E-Mailversand über externes ..."
  QCheckBox* noServiceTextCheck = nullptr;                  // "Keinen  Servicetext in Email einfügen"
  QCheckBox* oldestFirstCheck = nullptr;                    // "Ältester Eintrag nach oben"
  QCheckBox* hidePreFaultStatusCheck = nullptr;             // "Letzte 90 Sekunden vor Störung ausblenden"
  QCheckBox* hideGreenWaveInputsCheck = nullptr;            // "Schaltvorgänge Grüne-Welle-Eingänge ausblenden"
  QCheckBox* hideFailureStatusCheck = nullptr;              // "Status bei Ausfall ausblenden"
  QCheckBox* hideTerminalEntriesCheck = nullptr;            // "Einträge Bedienterminal ausblenden"
  QCheckBox* hideCardNumberCheck = nullptr;                 // "Test Grün/Grünverroegelung - Karteninfo "
  QCheckBox* hideLampTestCardLogicCheck = nullptr;          // "Lampentest - Kartenlogik"
  QCheckBox* hideLampTestGroupLogicCheck = nullptr;         // "Lampentest - Gruppenlogik"
  QCheckBox* hideLampTestSkippedChecksCheck = nullptr;      // "Lampentest - ausgelassene Prüfungen"
  QCheckBox* hideLampTestUncheckedMonitorsCheck = nullptr;  // "Lampentest - nicht geprüfte Überwachungen"
  // "Erweitert"
  QCheckBox* mailAuthCheck = nullptr;  // "Postausgangsserver (SMTP) erfordert Authentifizierung"
  // "Werkstatt"
  QCheckBox* hideMonitorSwitchingCheck = nullptr;  // "Überwachungen Schalten ausblenden"
  QCheckBox* showFaultyRecordsCheck = nullptr;     // "Fehlerhafte Datensätze als Ereignis anzeigen"
  QCheckBox* showWorkshopTabCheck = nullptr;       // "Werkstattmenü immer einblenden"
  QCheckBox* showEventNumberCheck = nullptr;       // "Ereignis Nr. anzeigen"
  QCheckBox* askPrintLegendCheck = nullptr;        // "Abfrage Legende drucken "
  QCheckBox* extendedTelegramViewCheck = nullptr;  // "Erweiterte Telgegrammanzeige"
  // "Service"
  QCheckBox* showSystemInfoReplyCheck = nullptr;  // "Infomeldung Sysinfo"
  QCheckBox* showLogByteCountCheck = nullptr;     // "Infomeldung Logbytes"
  QCheckBox* showServiceTabCheck = nullptr;       // "Servicemenü immer einblenden"
  // The check box whose object name is "CheckBox<n>" (n from 1 to 23); the
  // number is also the order in which "OK" takes the boxes.
  QCheckBox* checkBoxByNumber(int n) const { return checkBoxesByNumber_[static_cast<size_t>(n)]; }

  // The 13 view settings as the last activation found them.
  std::array<uint8_t, 13> ViewSettingsSnapshot{};
  // True from entering the password field until leaving it.
  bool PasswordEditEntered = false;

  // Loads the controls (or runs a pending reset) as the dialog comes up.
  void onActivate();
  // The reset question closed: the pending reset, if any, is done; the
  // dialog is enabled and active again.
  void ReturnFromResetQuestion();
  void onOk();           // "OK"
  void onCancel();       // "Abbrechen"
  void onReset();        // "Löschen": asks which tabs
  void onChangeColor();  // "Ändern"
  void onChooseFolder();
  void onMaxPrintPagesExit();
  void onMailProviderChange();
  void onMailPasswordEnter();
  void onMailPasswordChange();
  void onMailPasswordExit();
  void onSenderEmailExit();
  void onExternalMailProgramClick();
  // Help key and the two key chords; true when the key was used.
  bool onKeyDown(int key, Qt::KeyboardModifiers shift);
  // The folder list shows `folder`; the drive box follows it.
  void onFolderChange(const QString& folder);

  void ResetGeneralTab();
  void ResetMailTab();
  void ResetWorkshopTab();
  void ResetServiceTab();
  void CheckViewSettingsChanged();

  // The password field shows "*" for each character.
  bool PasswordMasked() const;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* CreateGeneralTab();
  QWidget* CreateMailTab();
  QWidget* CreateWorkshopTab();
  QWidget* CreateServiceTab();
  QCheckBox* NewCheckBox(int n, const QString& caption, QWidget* parent);
  void LoadControls();
  void SetPasswordMask(bool on);
  void SetColor(const QColor& color);
  void SetScreenRadios(int size);
  void SetClientRadios(int clientType);
  void TakeViewSettingsSnapshot();
  void ShowMainWindow();
  // CheckBox1 .. CheckBox23 by their number (0 unused).
  std::array<QCheckBox*, 24> checkBoxesByNumber_{};
  bool firstShow_ = true;
  ProgramState& state_;
  const LogDocument& log_;
  MainWindow& mainWindow_;
  ConfirmationDialog& confirmation_;
};
