#include "workbench/ui/ttlinfo.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "workbench/core/entrydetails.h"

TtlInfoWindow::TtlInfoWindow(const entrydetails::DetailValues& details, QWidget* parent)
    : CompanionWindow(QStringLiteral("Form11"), QStringLiteral("TTL - Information"), false, parent), details_(details) {
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(16);
  for (int i = 0; i < 8; ++i) {
    const auto n = static_cast<size_t>(i);
    CaptionLabels[n] = new QLabel(QStringLiteral("B%1:").arg(i), this);
    StateLabels[n] = new QLabel(this);
    StateLabels[n]->setObjectName(QStringLiteral("StateLabel%1").arg(i));
    MeaningLabels[n] = new QLabel(this);
    MeaningLabels[n]->setObjectName(QStringLiteral("MeaningLabel%1").arg(i));
    grid->addWidget(CaptionLabels[n], i, 0);
    grid->addWidget(StateLabels[n], i, 1);
    grid->addWidget(MeaningLabels[n], i, 2);
  }
  grid->setColumnMinimumWidth(2, 260);
  layout->addLayout(grid);
  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setDefault(true);
  Button1->setAutoDefault(true);
  layout->addWidget(Button1, 0, Qt::AlignHCenter);
  connect(Button1, &QPushButton::clicked, this, &QWidget::close);
}

void TtlInfoWindow::FormActivate() {
  const entrydetails::DetailValues& d = details_;
  const auto rows = entrydetails::TtlRows(d.TtlInputBits, d.TtlModelFlag);
  for (size_t i = 0; i < rows.size(); ++i) {
    StateLabels[i]->setText(rows[i].state);
    MeaningLabels[i]->setText(rows[i].meaning);
  }
}

void TtlInfoWindow::showEvent(QShowEvent* e) {
  CompanionWindow::showEvent(e);
  if (!e->spontaneous()) FormActivate();
}
