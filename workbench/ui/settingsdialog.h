#pragma once
// The settings dialog "Programmeinstellungen": four tabs ("Allgemein",
// "Erweitert", "Werkstatt", "Service") over the program settings. "OK"
// takes the controls into the settings, stores them and reports a changed
// view setting; "Abbrechen" leaves without storing; "Löschen" asks
// (ConfirmationDialog) whether the current tab or all tabs go back to their
// fixed values. The tabs "Werkstatt" and "Service" are shown only by their
// settings or by a key chord. Which control shows which setting is the
// table of settingsdialog_controls.h; the tabs are built in
// settingsdialog_tabs.cpp.
//
// Shown modeless by the main window's settings command with the main
// window disabled; closing it in any way enables the main window again.

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/uiservices.h"
#include "platform/ui/companionwindow.h"
#include "workbench/core/programstate.h"
#include "workbench/ui/settingsdialog_controls.h"

class ConfirmationDialog;

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class TCustomSerPort;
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
  // `state`: the settings it edits; `commandPort`: the port the port box is
  // bound to; `mainWindow`: raised again when the dialog leaves;
  // `confirmation`: the reset question.
  SettingsDialog(const UiServices& services, ProgramState& state, TCustomSerPort& commandPort, QWidget& mainWindow,
                 ConfirmationDialog& confirmation, QWidget* parent = nullptr);

  // The ports that the main window's scan found busy ("Belegte"); handed
  // in before the dialog is shown.
  void SetBusyPorts(const QStringList& ports);
  // The port box selects its first port (the configured one is missing).
  void SelectFirstPort();

 signals:
  // "OK" changed at least one of the view settings (kViewSettings).
  void viewSettingsChanged();
  // The help key (F1) was pressed in the dialog.
  void helpRequested();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend struct SettingsDialogTestPeer;

  // Tab indices of "PageControl1".
  using Tab = settingsdialog::Tab;
  static constexpr Tab kTabGeneral = settingsdialog::kTabGeneral;
  static constexpr Tab kTabMail = settingsdialog::kTabMail;
  static constexpr Tab kTabWorkshop = settingsdialog::kTabWorkshop;
  static constexpr Tab kTabService = settingsdialog::kTabService;
  // The items of the provider box: "Bitte wählen", five public providers,
  // "Benutzerdefinierte Einstellung".
  static constexpr int kCustomProvider = 6;
  struct MailProviderPreset {
    const char* name;
    const char* server;
  };
  static const std::array<MailProviderPreset, 5>& MailProviderPresets();

  // A reset chosen in the reset question waits for the dialog.
  bool ResetPending() const { return !pendingReset_.empty(); }
  // The colour that "OK" stores (the colour chooser's colour).
  QColor ListColor() const { return listColor_; }
  // True from entering the password field until leaving it.
  bool PasswordEditEntered() const { return passwordEditEntered_; }
  // The password field shows "*" for each character.
  bool PasswordMasked() const;

  using SettingControl = settingsdialog::SettingControl;
  // A row of the table and the widgets it names (radio buttons: one each).
  struct BoundControl {
    const SettingControl* row;
    std::array<QWidget*, 3> widgets;
  };

  // The tabs (settingsdialog_tabs.cpp).
  QWidget* CreateGeneralTab();
  QWidget* CreateMailTab();
  QWidget* CreateWorkshopTab();
  QWidget* CreateServiceTab();
  QCheckBox* NewCheckBox(int n, const QString& caption, QWidget* parent);
  void BindControls();

  // The control shows the setting's value in `values`.
  void ShowValue(const BoundControl& c, const ProgramSettings& values);
  // The setting takes the control's value.
  void TakeValue(const BoundControl& c, ProgramSettings& s) const;
  const BoundControl& Bound(const settingsdialog::SettingField& setting) const;

  // Loads the controls (or runs a pending reset) as the dialog comes up.
  void onActivate();
  // The reset question closed: the pending reset, if any, is done; the
  // dialog is enabled and active again.
  void ReturnFromResetQuestion();
  void LoadControls();
  void ResetTab(Tab tab);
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
  void CheckViewSettingsChanged();

  void SetPasswordMask(bool on);
  void SetColor(const QColor& color);
  void ShowUsbValue();
  void TakeViewSettingsSnapshot();
  void ShowMainWindow();

  QTabWidget* tabs_ = nullptr;
  QPushButton* resetButton_ = nullptr;   // "Löschen"
  QPushButton* cancelButton_ = nullptr;  // "Abbrechen"
  QPushButton* okButton_ = nullptr;      // "OK"
  // "Allgemein"
  QComboBox* driveBox_ = nullptr;
  QLineEdit* folderEdit_ = nullptr;  // the chosen folder (read-only)
  TSerComboBox* portBox_ = nullptr;
  QListWidget* busyPortList_ = nullptr;  // "Belegte"
  QSlider* usbValueSlider_ = nullptr;
  QLabel* usbValueLabel_ = nullptr;  // "USB-Wert (<position>)"
  QSpinBox* maxPrintPagesSpin_ = nullptr;
  QFrame* listColorPanel_ = nullptr;
  QColor listColor_;
  QCheckBox* externalMailProgramCheck_ = nullptr;  // "E-Mailversand über externes ..."
  QCheckBox* noServiceTextCheck_ = nullptr;
  QRadioButton* openMailProgramRadio_ = nullptr;   // "Standard Emailprogramm öffnen"
  QRadioButton* sendInBackgroundRadio_ = nullptr;  // "Versand im Hintergrund"
  QComboBox* readOutSizeBox_ = nullptr;            // "Auslesegröße"
  // "Erweitert"
  QComboBox* mailProviderBox_ = nullptr;
  QLineEdit* smtpServerEdit_ = nullptr;  // "SMTP - Server"
  QLineEdit* senderEmailEdit_ = nullptr;
  QLineEdit* mailUserIdEdit_ = nullptr;  // "Benutzerkennung"
  QLineEdit* mailPasswordEdit_ = nullptr;
  // "Werkstatt" and "Service": the boxes that follow the tabs' visibility.
  QCheckBox* showWorkshopTabCheck_ = nullptr;
  QCheckBox* showServiceTabCheck_ = nullptr;

  // The controls of the table, in its order.
  std::vector<BoundControl> bound_;
  // The view settings as the last activation found them.
  std::array<uint8_t, std::size(settingsdialog::kViewSettings)> viewSettingsSnapshot_{};
  bool passwordEditEntered_ = false;
  // The tabs of a reset that the reset question asked for, in reset order.
  std::vector<Tab> pendingReset_;
  bool firstShow_ = true;
  ProgramState& state_;
  TCustomSerPort& commandPort_;
  QWidget& mainWindow_;
  ConfirmationDialog& confirmation_;
};
