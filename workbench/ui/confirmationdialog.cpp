/*
 * Asks whether "Löschen" resets the current tab or all tabs. The reset button emits resetChosen
 * with the radio state and then closes the window; cancel only closes it. Every hide the program
 * starts emits handedBack, whichever button or the title bar caused it, so a reset choice always
 * arrives before the hand-back.
 */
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
  // Kept on top so the question is not hidden behind other windows while the settings dialog
  // waits.
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  auto* choiceGroup = new QGroupBox(QStringLiteral("Auswählen"), this);
  currentTabRadio_ = new QRadioButton(QStringLiteral("aktuelle Karteikarte"), choiceGroup);
  currentTabRadio_->setObjectName(QStringLiteral("RadioButton1"));
  allTabsRadio_ = new QRadioButton(QStringLiteral("alle Karteikarten"), choiceGroup);
  allTabsRadio_->setObjectName(QStringLiteral("RadioButton2"));
  // The current tab is the answer chosen at first. Nothing resets the radios when the window is
  // shown again, so a reopened question keeps the last choice.
  currentTabRadio_->setChecked(true);
  auto* choices = new QVBoxLayout(choiceGroup);
  choices->addWidget(currentTabRadio_);
  choices->addWidget(allTabsRadio_);

  auto* resetButton = new QPushButton(QStringLiteral("Löschen"), this);
  resetButton->setObjectName(QStringLiteral("Button1"));
  auto* cancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
  cancelButton->setObjectName(QStringLiteral("Button2"));
  connect(resetButton, &QPushButton::clicked, this, [this] { onReset(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { onCancel(); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(resetButton);
  buttons->addWidget(cancelButton);
  auto* main = new QVBoxLayout(this);
  main->addWidget(choiceGroup);
  main->addLayout(buttons);
  main->setSizeConstraint(QLayout::SetFixedSize);
}

void ConfirmationDialog::showEvent(QShowEvent* event) {
  CompanionWindow::showEvent(event);
  if (!event->spontaneous()) onActivate();
}

void ConfirmationDialog::onActivate() {
  currentTabRadio_->setFocus(Qt::OtherFocusReason);
  // Lets pending events run, including the focus change, before the show handling returns.
  QCoreApplication::processEvents();
}

void ConfirmationDialog::onReset() {
  emit resetChosen(allTabsRadio_->isChecked());
  close();  // hands back to the dialog, which does the reset
}

void ConfirmationDialog::onCancel() { close(); }

void ConfirmationDialog::onClose() { emit handedBack(); }

void ConfirmationDialog::hideEvent(QHideEvent* event) {
  // Not CompanionWindow's: the main window stays as it is.
  QWidget::hideEvent(event);
  if (event->spontaneous()) return;  // minimised, not closed
  onClose();
}
