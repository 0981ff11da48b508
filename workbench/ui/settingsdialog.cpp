/*
 * Builds the program-settings dialog as four tabs whose controls are tied to ProgramSettings
 * fields by the table settingsdialog::SettingControls and found by object name in BindControls.
 * ShowValue and TakeValue translate between a field and its control for each ControlKind. Each
 * non-spontaneous show loads all controls from state_.Settings and snapshots the view settings.
 * "OK" checks the mail port, writes every control back, stores the settings and emits
 * viewSettingsChanged when a view setting differs from the snapshot. Resets go through
 * ConfirmationDialog: resetChosen records the tabs, and handedBack or the next activation applies
 * them.
 */
#include "workbench/ui/settingsdialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstdlib>

#include "platform/core/bytes.h"
#include "platform/core/cp1252.h"
#include "platform/core/dialogs.h"
#include "platform/ui/keypreview.h"
#include "serialport/ui/sercombobox.h"
#include "workbench/core/categories.h"
#include "workbench/core/settings.h"
#include "workbench/ui/confirmationdialog.h"

namespace {

using settingsdialog::ControlKind;
using settingsdialog::kNoPortItem;
using settingsdialog::kViewSettings;
using settingsdialog::SettingControl;
using settingsdialog::TabReset;

const QString kAskMaskPassword = QStringLiteral("Passwort versteckt anzeigen?");
const QString kAskMailAsUserId = QStringLiteral("Email-Adresse als Benutzerkennung verwenden?");
// %1 takes the text that was refused.
const QString kNotAnInteger = QStringLiteral("'%1' ist kein gültiger Integerwert");
// The item used when the stored read-out size is not among the box's texts.
constexpr int kDefaultReadOutItem = 6;  // "150"

// When null, instance() returns the picker backed by the toolkit dialogs.
SettingsPickers* g_pickers = nullptr;

// The field of a setting, of the type its control kind works with.
template <class T>
T ProgramSettings::*FieldOf(const SettingControl& c) {
  // std::get throws when the field's type differs from the one asked for, so each table row must
  // pair its kind with a field of the matching type.
  return std::get<T ProgramSettings::*>(c.setting);
}

// Checks none of the radio buttons of one group.
void UncheckAll(const std::array<QWidget*, 3>& widgets) {
  // Empty widget slots and non-radio widgets are skipped, since qobject_cast of null yields null.
  std::vector<QRadioButton*> radios;
  for (QWidget* w : widgets)
    if (auto* r = qobject_cast<QRadioButton*>(w)) radios.push_back(r);
  // An auto-exclusive radio button cannot be unchecked while it is checked, so exclusivity is
  // switched off around the unchecking.
  for (QRadioButton* r : radios) r->setAutoExclusive(false);
  for (QRadioButton* r : radios) r->setChecked(false);
  for (QRadioButton* r : radios) r->setAutoExclusive(true);
}

QString DriveOf(const QString& folder) {
  // The drive whose path starts the folder's absolute path, compared case-insensitively; a folder
  // on no listed drive gives the root path.
  const QString abs = QFileInfo(folder).absoluteFilePath();
  for (const QFileInfo& d : QDir::drives())
    if (abs.startsWith(d.absolutePath(), Qt::CaseInsensitive)) return d.absolutePath();
  return QDir::rootPath();
}

}  // namespace

// --- pickers ---------------------------------------------------------------

QColor SettingsPickers::chooseColor(const QColor& initial, QWidget* parent) {
  // An invalid color means the dialog was cancelled; onChangeColor checks for it.
  return QColorDialog::getColor(initial, parent);
}

QString SettingsPickers::chooseFolder(const QString& initial, QWidget* parent) {
  // An empty string means the dialog was cancelled; onChooseFolder checks for it.
  return QFileDialog::getExistingDirectory(parent, QString(), initial);
}

SettingsPickers& SettingsPickers::instance() {
  static SettingsPickers toolkit;
  // The toolkit picker is created on first use; a set instance takes precedence.
  return g_pickers ? *g_pickers : toolkit;
}

// Passing nullptr returns to the toolkit picker.
void SettingsPickers::setInstance(SettingsPickers* pickers) { g_pickers = pickers; }

// --- creation --------------------------------------------------------------

const std::array<SettingsDialog::MailProviderPreset, 5>& SettingsDialog::MailProviderPresets() {
  // Provider box item i + 1 maps to kPresets[i]; onMailProviderChange relies on that offset.
  static const std::array<MailProviderPreset, 5> kPresets = {{
      {"T-Online", "securesmtp.t-online.de"},
      {"GMX", "mail.gmx.net"},
      {"WEB.DE", "smtp.web.de"},
      {"1&1 IONOS", "smtp.ionos.de"},
      {"Outlook.com", "smtp-mail.outlook.com"},
  }};
  return kPresets;
}

SettingsDialog::SettingsDialog(const UiServices& services, ProgramState& state, TCustomSerPort& commandPort,
                               QWidget& mainWindow, ConfirmationDialog& confirmation, QWidget* parent)
    : CompanionWindow(QStringLiteral("Form2"), QStringLiteral("Programmeinstellungen"), true, parent),
      UsesDialogs(services),
      state_(state),
      commandPort_(commandPort),
      mainWindow_(mainWindow),
      confirmation_(confirmation) {
  setWindowFlag(Qt::MSWindowsFixedSizeDialogHint, true);
  // The reset question: its choice waits here until it hands back.
  connect(&confirmation_, &ConfirmationDialog::resetChosen, this, [this](bool allTabs) {
    // The current tab index is cast to Tab, so the order of addTab below must match the Tab
    // values.
    if (allTabs)
      pendingReset_ = {kTabGeneral, kTabMail, kTabWorkshop, kTabService};
    else
      pendingReset_ = {static_cast<Tab>(tabs_->currentIndex())};
  });
  // Resets are applied only when the question hands back, or at the next activation.
  connect(&confirmation_, &ConfirmationDialog::handedBack, this, &SettingsDialog::ReturnFromResetQuestion);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("PageControl1"));
  tabs_->addTab(CreateGeneralTab(), QStringLiteral("Allgemein"));
  tabs_->addTab(CreateMailTab(), QStringLiteral("Erweitert"));
  tabs_->addTab(CreateWorkshopTab(), QStringLiteral("Werkstatt"));
  tabs_->addTab(CreateServiceTab(), QStringLiteral("Service"));
  // These two tabs appear only through their settings in onActivate or through the key chords in
  // onKeyDown.
  tabs_->setTabVisible(kTabWorkshop, false);
  tabs_->setTabVisible(kTabService, false);

  resetButton_ = new QPushButton(QStringLiteral("Löschen"), this);
  resetButton_->setObjectName(QStringLiteral("Button4"));
  cancelButton_ = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancelButton_->setObjectName(QStringLiteral("Button1"));
  okButton_ = new QPushButton(QStringLiteral("OK"), this);
  okButton_->setObjectName(QStringLiteral("Button2"));
  connect(resetButton_, &QPushButton::clicked, this, [this] { onReset(); });
  connect(cancelButton_, &QPushButton::clicked, this, [this] { onCancel(); });
  connect(okButton_, &QPushButton::clicked, this, [this] { onOk(); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(resetButton_);
  buttons->addStretch(1);
  buttons->addWidget(cancelButton_);
  buttons->addWidget(okButton_);
  auto* main = new QVBoxLayout(this);
  main->addWidget(tabs_);
  main->addLayout(buttons);
  // A fixed border: the window keeps the size of its contents.
  main->setSizeConstraint(QLayout::SetFixedSize);
  // Must run after all tabs exist, because it finds their controls by object name.
  BindControls();

  // The window sees every key first, whichever of its controls has the focus.
  new KeyPreview(*this, [this](QWidget&, const QKeyEvent& key) {
    // Keys are ignored while the dialog is disabled, for example while the reset question is open.
    return isEnabled() && isVisible() && onKeyDown(key.key(), key.modifiers());
  });
  // Entering and leaving the mail password and the sender's address.
  for (QLineEdit* field : {mailPasswordEdit_, senderEmailEdit_}) field->installEventFilter(this);
}

void SettingsDialog::BindControls() {
  for (const SettingControl& c : settingsdialog::SettingControls()) {
    BoundControl b{&c, {}};
    // The table has up to three names per control; the first empty name ends the list.
    for (size_t i = 0; i < c.objectNames.size() && c.objectNames[i]; ++i) {
      b.widgets[i] = findChild<QWidget*>(QString::fromLatin1(c.objectNames[i]));
      // A table name without a control stops the program, so names here and in the table must
      // agree.
      if (!b.widgets[i]) qFatal("settings dialog: no control %s", c.objectNames[i]);
    }
    bound_.push_back(b);
  }
}

const SettingsDialog::BoundControl& SettingsDialog::Bound(const settingsdialog::SettingField& setting) const {
  for (const BoundControl& b : bound_)
    if (b.row->setting == setting) return b;
  // The search is linear over the bound controls, in table order.
  std::abort();  // every setting asked for here has its control in the table
}

// --- settings and controls -----------------------------------------------------

void SettingsDialog::ShowValue(const BoundControl& b, const ProgramSettings& v) {
  const SettingControl& c = *b.row;
  QWidget* w = b.widgets[0];
  switch (c.kind) {
    case ControlKind::kFolder:
      // onFolderChange also selects the matching drive.
      onFolderChange(v.*FieldOf<QString>(c));
      break;
    case ControlKind::kPort:
      // The "no port" setting maps to the port box's last item.
      if (v.*FieldOf<QString>(c) == kNoPortSetting)
        portBox_->SetItemIndex(portBox_->count() - 1);
      else
        portBox_->SetText(v.*FieldOf<QString>(c));
      break;
    case ControlKind::kSlider:
      static_cast<QSlider*>(w)->setValue(v.*FieldOf<int32_t>(c));
      break;
    case ControlKind::kSpin:
      static_cast<QSpinBox*>(w)->setValue(v.*FieldOf<int32_t>(c));
      break;
    case ControlKind::kColor:
      SetColor(QColor::fromRgb(ColorFromSettingName(v.*FieldOf<QString>(c))));
      break;
    case ControlKind::kCheck:
      // A field may use a value other than 1 for "on"; only checkedValue checks the box.
      static_cast<QCheckBox*>(w)->setChecked(v.*FieldOf<uint8_t>(c) == c.checkedValue);
      break;
    case ControlKind::kSendingChoice:
      // 0 checks the first button; any other value checks the second.
      static_cast<QRadioButton*>(b.widgets[v.*FieldOf<uint8_t>(c) == 0 ? 0 : 1])->setChecked(true);
      break;
    case ControlKind::kRowChoice: {
      UncheckAll(b.widgets);
      const int size = v.*FieldOf<uint8_t>(c);
      // Values 1 to 3 check buttons 0 to 2; any other value, such as 0, leaves all unchecked.
      if (size >= 1 && size <= 3)
        static_cast<QRadioButton*>(b.widgets[static_cast<size_t>(size - 1)])->setChecked(true);
      break;
    }
    case ControlKind::kItemIndex: {
      auto* box = static_cast<QComboBox*>(w);
      const int item = v.*FieldOf<uint8_t>(c);
      // An index the box does not have selects nothing, and TakeValue then keeps the stored value.
      box->setCurrentIndex(item < box->count() ? item : -1);
      break;
    }
    case ControlKind::kReadOutSize: {
      // For example, a stored 150 selects the item with text "150"; a size not in the list selects
      // item 6.
      const int item = readOutSizeBox_->findText(QString::number(v.*FieldOf<int64_t>(c)));
      readOutSizeBox_->setCurrentIndex(item >= 0 ? item : kDefaultReadOutItem);
      break;
    }
    case ControlKind::kText:
      static_cast<QLineEdit*>(w)->setText(v.*FieldOf<QString>(c));
      break;
    case ControlKind::kNumberText:
      static_cast<QLineEdit*>(w)->setText(QString::number(v.*FieldOf<int32_t>(c)));
      break;
  }
}

void SettingsDialog::TakeValue(const BoundControl& b, ProgramSettings& s) const {
  const SettingControl& c = *b.row;
  QWidget* w = b.widgets[0];
  switch (c.kind) {
    case ControlKind::kFolder:
      s.*FieldOf<QString>(c) = folderEdit_->text();
      break;
    case ControlKind::kPort:
      // When no port is selected, the stored port stays as it is.
      if (portBox_->ItemIndex() >= 0) {
        const QString port = portBox_->Text();
        // The "no port" item text is stored as kNoPortSetting, the reverse of ShowValue.
        s.*FieldOf<QString>(c) = port == kNoPortItem ? kNoPortSetting : port;
      }
      break;
    case ControlKind::kSlider:
      s.*FieldOf<int32_t>(c) = static_cast<QSlider*>(w)->value();
      break;
    case ControlKind::kSpin:
      s.*FieldOf<int32_t>(c) = static_cast<QSpinBox*>(w)->value();
      break;
    case ControlKind::kColor:
      s.*FieldOf<QString>(c) = ColorToSettingName(listColor_.rgb());
      break;
    case ControlKind::kCheck:
      s.*FieldOf<uint8_t>(c) = static_cast<QCheckBox*>(w)->isChecked() ? c.checkedValue : 0;
      break;
    case ControlKind::kSendingChoice:
      // The first button gives 0, and anything else gives 1, as ShowValue maps them.
      s.*FieldOf<uint8_t>(c) = static_cast<QRadioButton*>(b.widgets[0])->isChecked() ? 0 : 1;
      break;
    case ControlKind::kRowChoice:
      // No row count checked keeps the setting.
      for (size_t i = 0; i < b.widgets.size(); ++i)
        if (static_cast<QRadioButton*>(b.widgets[i])->isChecked()) s.*FieldOf<uint8_t>(c) = static_cast<uint8_t>(i + 1);
      break;
    case ControlKind::kItemIndex: {
      // A stored item that the box does not offer stays as it is.
      const int item = static_cast<QComboBox*>(w)->currentIndex();
      if (item >= 0) s.*FieldOf<uint8_t>(c) = static_cast<uint8_t>(item);
      break;
    }
    case ControlKind::kReadOutSize:
      s.*FieldOf<int64_t>(c) = readOutSizeBox_->currentText().toLongLong();
      // The byte limit follows the size in KB; for example, 150 gives 153600.
      s.ReadOutLimitBytes = s.ReadOutLimitKb * 1024;
      break;
    case ControlKind::kText:
      s.*FieldOf<QString>(c) = static_cast<QLineEdit*>(w)->text();
      break;
    case ControlKind::kNumberText:
      // "OK" has checked that the text is a number.
      s.*FieldOf<int32_t>(c) =
          bytes::ToIntDef(cp1252::FromQString(static_cast<QLineEdit*>(w)->text()), s.*FieldOf<int32_t>(c));
      break;
  }
}

// --- operations for the main window -----------------------------------------------

void SettingsDialog::SetBusyPorts(const QStringList& ports) {
  // The list is replaced, not added to.
  busyPortList_->clear();
  busyPortList_->addItems(ports);
}

void SettingsDialog::SelectFirstPort() { portBox_->SetItemIndex(0); }

// --- small helpers ---------------------------------------------------------

void SettingsDialog::SetColor(const QColor& color) {
  // listColor_ holds the value that TakeValue stores; the panel only shows it.
  listColor_ = color;
  QPalette pal = listColorPanel_->palette();
  pal.setColor(QPalette::Window, color);
  listColorPanel_->setPalette(pal);
}

// The label names the slider's position also when the slider did not move.
void SettingsDialog::ShowUsbValue() {
  usbValueLabel_->setText(QStringLiteral("USB-Wert (%1)").arg(usbValueSlider_->value()));
}

void SettingsDialog::SetPasswordMask(bool on) {
  mailPasswordEdit_->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

// The mask state is read back from the field's echo mode.
bool SettingsDialog::PasswordMasked() const { return mailPasswordEdit_->echoMode() == QLineEdit::Password; }

void SettingsDialog::TakeViewSettingsSnapshot() {
  const ProgramSettings& s = state_.Settings;
  // CheckViewSettingsChanged compares against these copies after "OK".
  for (size_t i = 0; i < viewSettingsSnapshot_.size(); ++i) viewSettingsSnapshot_[i] = s.*kViewSettings[i];
}

void SettingsDialog::ShowMainWindow() {
  if (!mainWindow_.isVisible()) return;
  mainWindow_.raise();
  mainWindow_.activateWindow();
}

// --- activation --------------------------------------------------------------

void SettingsDialog::showEvent(QShowEvent* event) {
  CompanionWindow::showEvent(event);
  if (event->spontaneous()) return;  // restored, not shown anew
  // Only the first show sizes the dialog and centres it on the available screen area; later shows
  // keep its place.
  if (firstShow_) {
    firstShow_ = false;
    adjustSize();
    if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
  }
  onActivate();
}

void SettingsDialog::onActivate() {
  const ProgramSettings& s = state_.Settings;
  // The list choices, as the main window's "Filter:" box offers them.
  auto* defaultFilterBox = static_cast<QComboBox*>(Bound(&ProgramSettings::DefaultFilterIndex).widgets[0]);
  defaultFilterBox->clear();
  // The box is refilled at every activation; LoadControls then selects the stored item.
  defaultFilterBox->addItems(ListChoiceCaptions());
  // Read-out size.
  ShowValue(Bound(&ProgramSettings::ReadOutLimitKb), s);
  // Snapshot of the view settings.
  TakeViewSettingsSnapshot();
  passwordEditEntered_ = false;
  // The two hidden tabs.
  const bool workshop = s.ShowWorkshopTab == kWorkshopTabShown;
  const bool service = s.ShowServiceTab == kServiceTabShown;
  tabs_->setTabVisible(kTabWorkshop, workshop);
  showWorkshopTabCheck_->setChecked(workshop);
  tabs_->setTabVisible(kTabService, service);
  showServiceTabCheck_->setChecked(service);
  // A reset asked for by the reset question (it normally runs when the question hands back).
  if (ResetPending()) {
    // Returning here skips LoadControls: the reset tabs show fixed values, and the other controls
    // keep what they showed before.
    ReturnFromResetQuestion();
    return;
  }
  // Every control from its setting.
  LoadControls();
}

void SettingsDialog::ReturnFromResetQuestion() {
  // The list is moved out and cleared first, so it is empty again before any tab is reset.
  const std::vector<Tab> tabs = std::move(pendingReset_);
  pendingReset_.clear();
  for (Tab tab : tabs) ResetTab(tab);
  // Undoes the disabling done in onReset.
  setEnabled(true);
  if (isVisible()) {
    raise();
    activateWindow();
  }
}

void SettingsDialog::LoadControls() {
  const ProgramSettings& s = state_.Settings;
  for (const BoundControl& b : bound_) ShowValue(b, s);
  ShowUsbValue();
  // Enables or disables the dependent mail controls according to the check box.
  onExternalMailProgramClick();
  // Every activation opens on the general tab.
  tabs_->setCurrentIndex(kTabGeneral);
  smtpServerEdit_->setEnabled(mailProviderBox_->currentIndex() == kCustomProvider);
  // The password mask follows the setting, where 1 means masked.
  SetPasswordMask(s.MaskMailPassword == 1);
}

// --- buttons -------------------------------------------------------------------

void SettingsDialog::onOk() {
  ProgramSettings& s = state_.Settings;
  // The mail port is the one entry that must be a number. It is checked
  // before anything is taken, so that a refused "OK" changes nothing.
  const QString portText = static_cast<QLineEdit*>(Bound(&ProgramSettings::MailPort).widgets[0])->text();
  // For example, "25a" is refused before any control is taken.
  if (!bytes::IsInt(cp1252::FromQString(portText))) {
    ShowMessage(MsgKind::Error, kNotAnInteger.arg(portText), MsgButtons::Ok, this);
    return;
  }
  // The controls into the settings.
  for (const BoundControl& b : bound_) TakeValue(b, s);

  // Store (the password as hex pairs).
  StoreSettings(s, dialogs());
  // Tell the main window whether the list must be chosen again.
  CheckViewSettingsChanged();
  // Back to the main window, whose activation applies the new values.
  close();
  ShowMainWindow();
}

void SettingsDialog::onCancel() {
  // Nothing is taken from the controls. Values that reached state_ directly, such as the password
  // mask or an at-once reset, stay there.
  close();
  ShowMainWindow();
}

void SettingsDialog::onReset() {
  // The dialog stays disabled until ReturnFromResetQuestion.
  setEnabled(false);
  confirmation_.show();
  confirmation_.raise();
  confirmation_.activateWindow();
}

void SettingsDialog::onChangeColor() {
  const QColor chosen = SettingsPickers::instance().chooseColor(listColor_, this);
  if (chosen.isValid()) SetColor(chosen);
}

void SettingsDialog::onChooseFolder() {
  const QString chosen = SettingsPickers::instance().chooseFolder(folderEdit_->text(), this);
  // The folder is shown with native separators.
  if (!chosen.isEmpty()) onFolderChange(QDir::toNativeSeparators(chosen));
}

void SettingsDialog::onFolderChange(const QString& folder) {
  folderEdit_->setText(folder);
  // MatchFixedString compares case-insensitively; when no drive matches, the selection stays as it
  // was.
  const int drive = driveBox_->findText(DriveOf(folder), Qt::MatchFixedString);
  if (drive >= 0) driveBox_->setCurrentIndex(drive);
}

void SettingsDialog::onMaxPrintPagesExit() {
  if (maxPrintPagesSpin_->value() <= maxPrintPagesSpin_->minimum())
    maxPrintPagesSpin_->setValue(maxPrintPagesSpin_->minimum());
}

void SettingsDialog::onExternalMailProgramClick() {
  const bool on = externalMailProgramCheck_->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(noServiceTextCheck_), static_cast<QWidget*>(openMailProgramRadio_),
                     static_cast<QWidget*>(sendInBackgroundRadio_)})
    w->setEnabled(on);
}

void SettingsDialog::onMailProviderChange() {
  const int item = mailProviderBox_->currentIndex();
  smtpServerEdit_->setEnabled(item == kCustomProvider);
  // Item 0 empties the server, items 1 to 5 take a preset (item 2 gives kPresets[1]), and
  // kCustomProvider empties the field and focuses it for typing.
  if (item == 0) {
    smtpServerEdit_->clear();
  } else if (item >= 1 && item <= static_cast<int>(MailProviderPresets().size())) {
    smtpServerEdit_->setText(QString::fromUtf8(MailProviderPresets()[static_cast<size_t>(item - 1)].server));
  } else if (item == kCustomProvider) {
    smtpServerEdit_->clear();
    smtpServerEdit_->setFocus(Qt::OtherFocusReason);
  }
}

// --- password and sender address -------------------------------------------------

void SettingsDialog::onMailPasswordEnter() { passwordEditEntered_ = true; }

void SettingsDialog::onMailPasswordChange() {
  // Emptying the field after entering it shows the password unmasked.
  if (mailPasswordEdit_->text().isEmpty() && passwordEditEntered_) SetPasswordMask(false);
}

void SettingsDialog::onMailPasswordExit() {
  // The choice is written to state_.Settings at once, not at "OK".
  int& mask = state_.Settings.MaskMailPassword;
  if (mailPasswordEdit_->text().isEmpty()) {
    mask = 0;
    SetPasswordMask(false);
  } else if (!PasswordMasked()) {
    // An unmasked, non-empty password asks whether to mask it.
    const bool hide = ShowMessage(MsgKind::Confirmation, kAskMaskPassword, MsgButtons::YesNo, this) == MsgResult::Yes;
    mask = hide ? 1 : 0;
    SetPasswordMask(hide);
  }
  passwordEditEntered_ = false;
}

void SettingsDialog::onSenderEmailExit() {
  const QString address = senderEmailEdit_->text();
  // Asked whenever the two differ, also for an emptied address ("Nein"
  // keeps the user id).
  if (address == mailUserIdEdit_->text()) return;
  if (ShowMessage(MsgKind::Confirmation, kAskMailAsUserId, MsgButtons::YesNo, this) == MsgResult::Yes) {
    mailUserIdEdit_->setText(address);
    // Switches to the mail tab so that the changed user id can be seen.
    tabs_->setCurrentIndex(kTabMail);
    mailUserIdEdit_->setFocus(Qt::OtherFocusReason);
  }
}

// --- keys ------------------------------------------------------------------------

bool SettingsDialog::onKeyDown(int key, Qt::KeyboardModifiers shift) {
  // Meta is dropped, so it neither blocks nor builds a chord.
  shift &= (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (key == Qt::Key_F1) {
    emit helpRequested();
    return true;
  }
  // The modifiers must match exactly; Ctrl+Shift+W does nothing.
  if (key == Qt::Key_W && shift == Qt::ControlModifier) {
    tabs_->setTabVisible(kTabWorkshop, true);
    return true;
  }
  // Only Ctrl+Alt+Shift+S reveals the service tab.
  if (key == Qt::Key_S && shift == (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) {
    tabs_->setTabVisible(kTabService, true);
    return true;
  }
  return false;
}

bool SettingsDialog::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::FocusIn:
      // Entering the password field is recorded, so that emptying it later unmasks the password.
      if (watched == mailPasswordEdit_) onMailPasswordEnter();
      break;
    case QEvent::FocusOut: {
      // Leaving the field for another control of this window; a switch to
      // another window is no exit.
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
      if (watched == mailPasswordEdit_) onMailPasswordExit();
      if (watched == senderEmailEdit_) onSenderEmailExit();
      break;
    }
    default:
      break;
  }
  // Events are never used up here; the base class still sees them.
  return CompanionWindow::eventFilter(watched, event);
}

// --- resets ----------------------------------------------------------------------

// The tab's controls show the fixed values of their settings; nothing is
// stored until "OK", but the data folder changes at once.
void SettingsDialog::ResetTab(Tab tab) {
  // One set of fixed values serves every control of the tab.
  const ProgramSettings fixed = settingsdialog::TabResetValues();
  for (const BoundControl& b : bound_) {
    const SettingControl& c = *b.row;
    if (c.tab != tab) continue;
    switch (c.reset) {
      case TabReset::kKept:
        break;
      case TabReset::kNothingChecked:
        UncheckAll(b.widgets);
        break;
      case TabReset::kFixedValueAtOnce:
        // The field of whatever type is set from the fixed values in state_.Settings at once,
        // before the control shows it.
        std::visit([&](auto field) { state_.Settings.*field = fixed.*field; }, c.setting);
        ShowValue(b, fixed);
        break;
      case TabReset::kFixedValue:
        ShowValue(b, fixed);
        break;
    }
  }
  // The USB label and the server field depend on controls just reset, so they are updated after
  // the loop.
  if (tab == kTabGeneral) ShowUsbValue();
  if (tab == kTabMail) smtpServerEdit_->setEnabled(mailProviderBox_->currentIndex() == kCustomProvider);
}

void SettingsDialog::CheckViewSettingsChanged() {
  const ProgramSettings& s = state_.Settings;
  for (size_t i = 0; i < viewSettingsSnapshot_.size(); ++i) {
    // The first difference emits the signal once and stops the comparison.
    if (s.*kViewSettings[i] != viewSettingsSnapshot_[i]) {
      emit viewSettingsChanged();
      return;
    }
  }
}
