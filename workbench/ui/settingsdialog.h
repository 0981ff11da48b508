#pragma once
// The settings dialog "Programmeinstellungen": four tabs ("Allgemein",
// "Erweitert", "Werkstatt", "Service") over the program settings of the
// main window. "OK" takes the controls into the settings, stores them and
// tells the main window whether a view setting changed; "Abbrechen" leaves
// without storing; "Löschen" asks (confirmationDialog) whether the current tab or all
// tabs go back to their fixed values. The tabs "Werkstatt" and "Service"
// are shown only by their settings or by a key chord.
//
// Shown modeless by the main window's settings command with the main
// window disabled; closing it in any way enables the main window again.

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>

#include "platform/ui/companionwindow.h"
#include "workbench/core/logdocument.h"
#include "workbench/core/mainstate.h"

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

class SettingsDialog : public CompanionWindow {
  Q_OBJECT

 public:
  SettingsDialog(MainState& state, const LogDocument& log, MainWindow& mainWindow, ConfirmationDialog& confirmation, QWidget* parent = nullptr);
  ~SettingsDialog() override;

  // Tab indices of PageControl1.
  enum Tab { kTabGeneral = 0, kTabMail = 1, kTabWorkshop = 2, kTabService = 3 };
  // The items of the provider box: "Bitte wählen", five public providers,
  // "Benutzerdefinierte Einstellung".
  static constexpr int kCustomProvider = 6;
  struct MailProviderPreset {
    const char* name;
    const char* server;
  };
  static const std::array<MailProviderPreset, 5>& MailProviderPresets();

  QTabWidget* PageControl1 = nullptr;
  QPushButton* Button4 = nullptr;  // "Löschen"
  QPushButton* Button1 = nullptr;  // "Abbrechen"
  QPushButton* Button2 = nullptr;  // "OK"

  // "Allgemein"
  QComboBox* DriveComboBox1 = nullptr;
  QLineEdit* DirectoryListBox1 = nullptr;  // the chosen folder (read-only)
  QPushButton* DirectoryButton = nullptr;  // opens the folder chooser
  TSerComboBox* SerComboBox1 = nullptr;
  QListWidget* BusyPortList = nullptr;  // "Belegte", as the main window scanned them
  QSlider* TrackBar4 = nullptr;
  QLabel* Label17 = nullptr;
  QSpinBox* SpinEdit1 = nullptr;
  QFrame* Panel1 = nullptr;
  QPushButton* Button3 = nullptr;  // "Ändern"
  QColor ColorDialog1Color;        // the colour dialog's colour
  QComboBox* ComboBox2 = nullptr;  // "Standardfilter"
  QComboBox* ComboBox3 = nullptr;  // "Auslesegröße"
  QLabel* Label19 = nullptr;
  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QRadioButton* RadioButton3 = nullptr;
  QRadioButton* RadioButton4 = nullptr;
  QRadioButton* RadioButton5 = nullptr;

  // "Erweitert"
  QComboBox* ComboBox1 = nullptr;  // mail provider
  QLineEdit* Edit1 = nullptr;      // "SMTP - Server"
  QLineEdit* LabeledEdit1 = nullptr;
  QLineEdit* LabeledEdit2 = nullptr;
  QLineEdit* LabeledEdit3 = nullptr;
  QLineEdit* LabeledEdit4 = nullptr;
  QLineEdit* LabeledEdit5 = nullptr;
  QLineEdit* LabeledEdit6 = nullptr;
  QLineEdit* LabeledEdit7 = nullptr;
  QLineEdit* LabeledEdit8 = nullptr;  // never visible
  QLineEdit* LabeledEdit9 = nullptr;  // password

  // "Service"
  QSlider* TrackBar1 = nullptr;
  QSlider* TrackBar2 = nullptr;
  QSlider* TrackBar3 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* Label14 = nullptr;

  // CheckBox1 .. CheckBox23 (index = number; 0 unused).
  std::array<QCheckBox*, 24> CheckBoxes{};
  QCheckBox* CheckBox(int n) const { return CheckBoxes[static_cast<size_t>(n)]; }

  // The 13 view settings as the last activation found them.
  std::array<uint8_t, 13> ViewSettingsSnapshot{};
  // 1 from entering the password field until leaving it.
  bool PasswordEditEntered = false;

  // Loads the controls (or runs a pending reset) as the dialog comes up.
  void FormActivate();
  // confirmationDialog closed: the pending reset, if any, is done; the dialog is
  // enabled and active again.
  void ReturnFromResetQuestion();
  void Button2Click();  // "OK"
  void Button1Click();  // "Abbrechen"
  void Button4Click();  // "Löschen"
  void Button3Click();  // "Ändern" (colour)
  void DirectoryButtonClick();
  void SpinEdit1Exit();
  void ComboBox1Change();
  void LabeledEdit9Enter();
  void LabeledEdit9Change();
  void LabeledEdit9Exit();
  void LabeledEdit5Exit();
  void CheckBox5Click();
  // Help key and the two key chords; true when the key was used.
  bool FormKeyDown(int key, Qt::KeyboardModifiers shift);
  void DirectoryListBox1Change(const QString& folder);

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
  bool firstShow_ = true;
  MainState& state_;
  const LogDocument& log_;
  MainWindow& mainWindow_;
  ConfirmationDialog& confirmation_;
};
