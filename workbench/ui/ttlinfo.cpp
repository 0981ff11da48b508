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
    bitCaptionLabels[n] = new QLabel(QStringLiteral("B%1:").arg(i), this);
    bitStateLabels[n] = new QLabel(this);
    bitStateLabels[n]->setObjectName(QStringLiteral("StateLabel%1").arg(i));
    bitMeaningLabels[n] = new QLabel(this);
    bitMeaningLabels[n]->setObjectName(QStringLiteral("MeaningLabel%1").arg(i));
    grid->addWidget(bitCaptionLabels[n], i, 0);
    grid->addWidget(bitStateLabels[n], i, 1);
    grid->addWidget(bitMeaningLabels[n], i, 2);
  }
  grid->setColumnMinimumWidth(2, 260);
  layout->addLayout(grid);
  okButton = new QPushButton(QStringLiteral("OK"), this);
  okButton->setDefault(true);
  okButton->setAutoDefault(true);
  layout->addWidget(okButton, 0, Qt::AlignHCenter);
  connect(okButton, &QPushButton::clicked, this, &QWidget::close);
}

void TtlInfoWindow::onActivate() {
  const entrydetails::DetailValues& d = details_;
  const auto rows = entrydetails::TtlRows(d.TtlInputBits, d.TtlModelFlag);
  for (size_t i = 0; i < rows.size(); ++i) {
    bitStateLabels[i]->setText(rows[i].state);
    bitMeaningLabels[i]->setText(rows[i].meaning);
  }
}

void TtlInfoWindow::showEvent(QShowEvent* e) {
  CompanionWindow::showEvent(e);
  if (!e->spontaneous()) onActivate();
}
