#include "workbench/ui/passworddialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

#include "platform/core/dialogs.h"

namespace {

// The master-log password is never kept whole: it is picked out of this
// table by position when it is needed.
constexpr char kPickTable[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::array<int, 6> kPicks = {22, 61, 4, 20, 52, 8};

QString MasterLogPassword() {
  QString password;
  for (int i : kPicks) password += QLatin1Char(kPickTable[i]);
  return password;
}

}  // namespace

PasswordDialog::PasswordDialog(const UiServices& services, QWidget* parent)
    : CompanionWindow(QStringLiteral("Form16"), QStringLiteral("Paßwort-Dialog"), false, parent),
      UsesDialogs(services) {
  promptLabel = new QLabel(QStringLiteral("Paßwort eingeben:"), this);
  passwordEdit = new QLineEdit(this);
  passwordEdit->setObjectName(QStringLiteral("Edit1"));
  passwordEdit->setEchoMode(QLineEdit::Password);
  okButton = new QPushButton(QStringLiteral("OK"), this);
  okButton->setObjectName(QStringLiteral("OKBtn"));
  okButton->setDefault(true);
  okButton->setAutoDefault(true);
  cancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancelButton->setObjectName(QStringLiteral("CancelBtn"));
  cancelButton->setAutoDefault(false);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(okButton);
  buttons->addWidget(cancelButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(promptLabel);
  layout->addWidget(passwordEdit);
  layout->addLayout(buttons);
  setFixedSize(300, 120);

  connect(okButton, &QPushButton::clicked, this, [this] { onOk(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { onCancel(); });
  // Enter in the edit is the default button, Escape the cancel button.
  connect(passwordEdit, &QLineEdit::returnPressed, this, [this] { onOk(); });
}

void PasswordDialog::onActivate() {
  passwordEdit->clear();
  passwordEdit->setFocus();
}

void PasswordDialog::onOk() {
  if (passwordEdit->text() == MasterLogPassword()) {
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

void PasswordDialog::showEvent(QShowEvent* event) {
  CompanionWindow::showEvent(event);
  onActivate();
}

void PasswordDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    onCancel();
    return;
  }
  CompanionWindow::keyPressEvent(event);
}

void PasswordDialog::hideEvent(QHideEvent* event) { QWidget::hideEvent(event); }
