/*
 * A password window. OK, or Enter in the edit, compares the entry with a password built from a
 * character table at the moment of comparison. It reports the result through masterLogChosen,
 * closes, and then emits returnToCaller. Cancel and Esc close the window and emit only
 * returnToCaller, and each show empties the edit.
 */
#include "workbench/ui/passworddialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "platform/core/dialogs.h"
#include "platform/ui/keypreview.h"

namespace {

// The master-log password is never kept whole: it is picked out of this
// table by position when it is needed.
constexpr char kPickTable[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Each value indexes kPickTable and must stay within 0 to 61, the table's 62 characters without
// the terminator.
constexpr std::array<int, 6> kPicks = {22, 61, 4, 20, 52, 8};

// Builds the string by appending the table character for each pick, in the order the picks are
// listed.
QString MasterLogPassword() {
  QString password;
  for (int i : kPicks) password += QLatin1Char(kPickTable[i]);
  return password;
}

}  // namespace

PasswordDialog::PasswordDialog(const UiServices& services, QWidget* parent)
    : CompanionWindow(QStringLiteral("Form16"), QStringLiteral("Paßwort-Dialog"), false, parent),
      UsesDialogs(services) {
  promptLabel_ = new QLabel(QStringLiteral("Paßwort eingeben:"), this);
  passwordEdit_ = new QLineEdit(this);
  passwordEdit_->setObjectName(QStringLiteral("Edit1"));
  passwordEdit_->setEchoMode(QLineEdit::Password);
  okButton_ = new QPushButton(QStringLiteral("OK"), this);
  okButton_->setObjectName(QStringLiteral("OKBtn"));
  okButton_->setDefault(true);
  okButton_->setAutoDefault(true);
  cancelButton_ = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancelButton_->setObjectName(QStringLiteral("CancelBtn"));
  cancelButton_->setAutoDefault(false);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(okButton_);
  buttons->addWidget(cancelButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(promptLabel_);
  layout->addWidget(passwordEdit_);
  layout->addLayout(buttons);
  setFixedSize(300, 120);

  connect(okButton_, &QPushButton::clicked, this, [this] { onOk(); });
  connect(cancelButton_, &QPushButton::clicked, this, [this] { onCancel(); });
  // Enter in the edit is the default button.
  connect(passwordEdit_, &QLineEdit::returnPressed, this, [this] { onOk(); });
  // Esc is the cancel button: the gate sees every key first, whichever of
  // its controls has the focus.
  new KeyPreview(*this, [this](QWidget&, const QKeyEvent& key) { return onKeyDown(key.key()); });
}

// Clears any earlier entry and puts the focus in the edit, so typing goes straight into it.
void PasswordDialog::onActivate() {
  passwordEdit_->clear();
  passwordEdit_->setFocus();
}

// masterLogChosen is emitted before the window closes and before returnToCaller, so receivers
// always learn the result first. On a mismatch the error box appears before the close.
void PasswordDialog::onOk() {
  if (passwordEdit_->text() == MasterLogPassword()) {
    emit masterLogChosen(true);
    close();
  } else {
    emit masterLogChosen(false);
    ShowMessage(MsgKind::Error, QStringLiteral("Falsches Passwort!"), MsgButtons::Ok, this);
    close();
  }
  emit returnToCaller();
}

void PasswordDialog::onCancel() {
  close();
  emit returnToCaller();
}

// Runs on every show, spontaneous ones too, so the edit never keeps an old entry.
void PasswordDialog::showEvent(QShowEvent* event) {
  CompanionWindow::showEvent(event);
  onActivate();
}

// Returning true tells the key preview that Esc was handled, while every other key is passed on to
// the focused control.
bool PasswordDialog::onKeyDown(int key) {
  if (key != Qt::Key_Escape) return false;
  onCancel();
  return true;
}

void PasswordDialog::hideEvent(QHideEvent* event) { QWidget::hideEvent(event); }
