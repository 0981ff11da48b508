#include "workbench/ui/monitorstatus.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "workbench/core/entrydetails.h"

MonitorStatusWindow::MonitorStatusWindow(const entrydetails::DetailValues& details, QWidget* parent)
    : CompanionWindow(QStringLiteral("Form17"), QStringLiteral("Überwachungs - Status"), false, parent), details_(details) {
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(16);
  const auto& captions = entrydetails::MonitorCaptions();
  for (int i = 0; i < 8; ++i) {
    const auto n = static_cast<size_t>(i);
    CaptionLabels[n] = new QLabel(captions[n], this);
    ValueLabels[n] = new QLabel(QStringLiteral("0000000"), this);
    ValueLabels[n]->setObjectName(QStringLiteral("ValueLabel%1").arg(i + 1));
  }
  int row = 0;
  for (const int position : entrydetails::MonitorDisplayOrder()) {
    const auto n = static_cast<size_t>(position - 1);
    grid->addWidget(CaptionLabels[n], row, 0);
    grid->addWidget(ValueLabels[n], row, 1);
    ++row;
  }
  grid->setColumnMinimumWidth(1, 120);
  layout->addLayout(grid);
  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setDefault(true);
  layout->addWidget(Button1, 0, Qt::AlignHCenter);
  connect(Button1, &QPushButton::clicked, this, &MonitorStatusWindow::Button1Click);
}

void MonitorStatusWindow::FormActivate() {
  const std::array<QString, 8> texts = entrydetails::DecodeMonitorStatus(details_.MonitorStatusDigits);
  for (size_t i = 0; i < texts.size(); ++i) ValueLabels[i]->setText(texts[i]);
}

void MonitorStatusWindow::Button1Click() { close(); }

void MonitorStatusWindow::showEvent(QShowEvent* e) {
  CompanionWindow::showEvent(e);
  if (!e->spontaneous()) FormActivate();
}
