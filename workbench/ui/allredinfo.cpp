#include "workbench/ui/allredinfo.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "workbench/core/entrydetails.h"

AllRedInfoWindow::AllRedInfoWindow(const entrydetails::DetailValues& details, QWidget* parent)
    : CompanionWindow(QStringLiteral("Allrotinfo"), QStringLiteral("Allrot Informationen"), false, parent), details_(details) {
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(16);
  const auto& captions = entrydetails::AllRedCaptions();
  for (int i = 0; i < 16; ++i) {
    const auto n = static_cast<size_t>(i);
    CaptionLabels[n] = new QLabel(captions[n], this);
    ValueLabels[n] = new QLabel(this);
    ValueLabels[n]->setObjectName(QStringLiteral("ValueLabel%1").arg(i + 1));
    grid->addWidget(CaptionLabels[n], i, 0);
    grid->addWidget(ValueLabels[n], i, 1);
  }
  grid->setColumnMinimumWidth(1, 50);
  layout->addLayout(grid);
  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setDefault(true);
  layout->addWidget(Button1, 0, Qt::AlignHCenter);
  connect(Button1, &QPushButton::clicked, this, &AllRedInfoWindow::Button1Click);
}

void AllRedInfoWindow::FormActivate() {
  const auto values = entrydetails::AllRedValues(details_.AllRedFlags);
  for (size_t i = 0; i < values.size(); ++i) ValueLabels[i]->setText(values[i]);
}

void AllRedInfoWindow::Button1Click() { close(); }

void AllRedInfoWindow::showEvent(QShowEvent* e) {
  CompanionWindow::showEvent(e);
  if (!e->spontaneous()) FormActivate();
}
