/*
 * Shows sixteen caption and value rows for the all-red flags in the referenced DetailValues. The
 * constructor sets the captions once. The values are read from details_.AllRedFlags at each show
 * the program starts, so the window shows the flags as they are when it opens.
 */
#include "workbench/ui/allredinfo.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "workbench/core/entrydetails.h"

// details_ is a reference, so the DetailValues object must outlive this window.
AllRedInfoWindow::AllRedInfoWindow(const entrydetails::DetailValues& details, QWidget* parent)
    : CompanionWindow(QStringLiteral("Allrotinfo"), QStringLiteral("Allrot Informationen"), false, parent),
      details_(details) {
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(16);
  const auto& captions = entrydetails::AllRedCaptions();
  for (int i = 0; i < 16; ++i) {
    const auto n = static_cast<size_t>(i);
    flagCaptionLabels_[n] = new QLabel(captions[n], this);
    flagValueLabels_[n] = new QLabel(this);
    flagValueLabels_[n]->setObjectName(QStringLiteral("ValueLabel%1").arg(i + 1));
    grid->addWidget(flagCaptionLabels_[n], i, 0);
    grid->addWidget(flagValueLabels_[n], i, 1);
  }
  grid->setColumnMinimumWidth(1, 50);
  layout->addLayout(grid);
  okButton_ = new QPushButton(QStringLiteral("OK"), this);
  okButton_->setDefault(true);
  layout->addWidget(okButton_, 0, Qt::AlignHCenter);
  connect(okButton_, &QPushButton::clicked, this, &AllRedInfoWindow::onOk);
}

void AllRedInfoWindow::onActivate() {
  const auto values = entrydetails::AllRedValues(details_.AllRedFlags);
  // Fills the labels in order, one per returned value; the loop is bounded by the returned list,
  // not by the sixteen labels.
  for (size_t i = 0; i < values.size(); ++i) flagValueLabels_[i]->setText(values[i]);
}

void AllRedInfoWindow::onOk() { close(); }

void AllRedInfoWindow::showEvent(QShowEvent* e) {
  CompanionWindow::showEvent(e);
  if (!e->spontaneous()) onActivate();
}
