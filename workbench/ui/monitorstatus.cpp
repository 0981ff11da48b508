/*
 * Builds the "Überwachungs - Status" window: eight caption and value label pairs, placed in the
 * order entrydetails::MonitorDisplayOrder gives. Each program-driven show re-reads
 * details_.MonitorStatusDigits and decodes it into the eight value texts, and "OK" closes the
 * window.
 */
#include "workbench/ui/monitorstatus.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "workbench/core/entrydetails.h"

MonitorStatusWindow::MonitorStatusWindow(const entrydetails::DetailValues& details, QWidget* parent)
    : CompanionWindow(QStringLiteral("Form17"), QStringLiteral("Überwachungs - Status"), false, parent),
      details_(details) {
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(16);
  const auto& captions = entrydetails::MonitorCaptions();
  // All labels are created first, indexed by digit position minus one, so the layout loop can
  // place them in any order.
  for (int i = 0; i < 8; ++i) {
    const auto n = static_cast<size_t>(i);
    positionCaptionLabels_[n] = new QLabel(captions[n], this);
    statusLabels_[n] = new QLabel(QStringLiteral("0000000"), this);
    statusLabels_[n]->setObjectName(QStringLiteral("ValueLabel%1").arg(i + 1));
  }
  int row = 0;
  for (const int position : entrydetails::MonitorDisplayOrder()) {
    // Positions are 1-based, so position 5 goes to index 4, and each position takes the next grid
    // row.
    const auto n = static_cast<size_t>(position - 1);
    grid->addWidget(positionCaptionLabels_[n], row, 0);
    grid->addWidget(statusLabels_[n], row, 1);
    ++row;
  }
  grid->setColumnMinimumWidth(1, 120);
  layout->addLayout(grid);
  okButton_ = new QPushButton(QStringLiteral("OK"), this);
  okButton_->setDefault(true);
  layout->addWidget(okButton_, 0, Qt::AlignHCenter);
  connect(okButton_, &QPushButton::clicked, this, &MonitorStatusWindow::onOk);
}

void MonitorStatusWindow::onActivate() {
  // details_ is a reference, so this shows whatever the referenced values hold at the moment of
  // the show.
  const std::array<QString, 8> texts = entrydetails::DecodeMonitorStatus(details_.MonitorStatusDigits);
  for (size_t i = 0; i < texts.size(); ++i) statusLabels_[i]->setText(texts[i]);
}

void MonitorStatusWindow::onOk() { close(); }

void MonitorStatusWindow::showEvent(QShowEvent* e) {
  CompanionWindow::showEvent(e);
  // Only shows that the program triggers refresh the labels.
  if (!e->spontaneous()) onActivate();
}
