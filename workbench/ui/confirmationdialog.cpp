#include "workbench/ui/confirmationdialog.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>


ConfirmationDialog::ConfirmationDialog(QWidget* parent)
    : CompanionWindow(QStringLiteral("Form15"), QStringLiteral("Bitte bestätigen"), false, parent) {
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  GroupBox1 = new QGroupBox(QStringLiteral("Auswählen"), this);
  RadioButton1 = new QRadioButton(QStringLiteral("aktuelle Karteikarte"), GroupBox1);
  RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
  RadioButton2 = new QRadioButton(QStringLiteral("alle Karteikarten"), GroupBox1);
  RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
  RadioButton1->setChecked(true);
  auto* choices = new QVBoxLayout(GroupBox1);
  choices->addWidget(RadioButton1);
  choices->addWidget(RadioButton2);

  Button1 = new QPushButton(QStringLiteral("Löschen"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2 = new QPushButton(QStringLiteral("Abbrechen"), this);
  Button2->setObjectName(QStringLiteral("Button2"));
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* main = new QVBoxLayout(this);
  main->addWidget(GroupBox1);
  main->addLayout(buttons);
  main->setSizeConstraint(QLayout::SetFixedSize);
}

void ConfirmationDialog::showEvent(QShowEvent* event) {
  CompanionWindow::showEvent(event);
  if (!event->spontaneous()) FormActivate();
}

void ConfirmationDialog::FormActivate() {
  RadioButton1->setFocus(Qt::OtherFocusReason);
  QCoreApplication::processEvents();
}

void ConfirmationDialog::Button1Click() {
  emit resetChosen(RadioButton2->isChecked());
  close();  // hands back to the dialog, which does the reset
}

void ConfirmationDialog::Button2Click() { close(); }

void ConfirmationDialog::FormClose() {
  emit handedBack();
}

void ConfirmationDialog::hideEvent(QHideEvent* event) {
  // Not CompanionWindow's: the main window stays as it is.
  QWidget::hideEvent(event);
  if (event->spontaneous()) return;  // minimised, not closed
  FormClose();
}
