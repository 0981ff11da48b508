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

PasswordDialog::PasswordDialog(QWidget* parent)
    : CompanionWindow(QStringLiteral("Form16"), QStringLiteral("Paßwort-Dialog"), false, parent) {
  Label1 = new QLabel(QStringLiteral("Paßwort eingeben:"), this);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setEchoMode(QLineEdit::Password);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setObjectName(QStringLiteral("OKBtn"));
  OKBtn->setDefault(true);
  OKBtn->setAutoDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Abbrechen"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn->setAutoDefault(false);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(Edit1);
  layout->addLayout(buttons);
  setFixedSize(300, 120);

  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
  // Enter in the edit is the default button, Escape the cancel button.
  connect(Edit1, &QLineEdit::returnPressed, this, [this] { OKBtnClick(); });
}

void PasswordDialog::FormActivate() {
  Edit1->clear();
  Edit1->setFocus();
}

void PasswordDialog::OKBtnClick() {
  if (Edit1->text() == MasterLogPassword()) {
    emit masterLogChosen(true);
    close();
  } else {
    emit masterLogChosen(false);
    ShowMessage(MsgKind::Error, QStringLiteral("Falsches Passwort!"), MsgButtons::Ok, this);
    close();
  }
  emit returnToCaller();
}

void PasswordDialog::CancelBtnClick() {
  close();
  emit returnToCaller();
}

void PasswordDialog::showEvent(QShowEvent* event) {
  CompanionWindow::showEvent(event);
  FormActivate();
}

void PasswordDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    CancelBtnClick();
    return;
  }
  CompanionWindow::keyPressEvent(event);
}

void PasswordDialog::hideEvent(QHideEvent* event) { QWidget::hideEvent(event); }
