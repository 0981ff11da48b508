#include "workbench/ui/allredinfo.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "workbench/core/entrydetails.h"

AllRedInfoWindow::AllRedInfoWindow(const entrydetails::DetailValues& details, QWidget* parent)
    : CompanionWindow(QStringLiteral("Allrotinfo"), QStringLiteral("Allrot Informationen"), false, parent),
      details_(details) {
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(16);
  const auto& captions = entrydetails::AllRedCaptions();
  for (int i = 0; i < 16; ++i) {
    const auto n = static_cast<size_t>(i);
    flagCaptionLabels[n] = new QLabel(captions[n], this);
    flagValueLabels[n] = new QLabel(this);
    flagValueLabels[n]->setObjectName(QStringLiteral("ValueLabel%1").arg(i + 1));
    grid->addWidget(flagCaptionLabels[n], i, 0);
    grid->addWidget(flagValueLabels[n], i, 1);
  }
  grid->setColumnMinimumWidth(1, 50);
  layout->addLayout(grid);
  okButton = new QPushButton(QStringLiteral("OK"), this);
  okButton->setDefault(true);
  layout->addWidget(okButton, 0, Qt::AlignHCenter);
  connect(okButton, &QPushButton::clicked, this, &AllRedInfoWindow::onOk);
}

void AllRedInfoWindow::onActivate() {
  const auto values = entrydetails::AllRedValues(details_.AllRedFlags);
  for (size_t i = 0; i < values.size(); ++i) flagValueLabels[i]->setText(values[i]);
}

void AllRedInfoWindow::onOk() { close(); }

void AllRedInfoWindow::showEvent(QShowEvent* e) {
  CompanionWindow::showEvent(e);
  if (!e->spontaneous()) onActivate();
}
