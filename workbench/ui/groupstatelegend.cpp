/*
 * Builds the modal group-state legend: twenty abbreviation/meaning pairs from
 * entrydetails::LegendEntries, two pairs per grid row, with an OK button that closes the window.
 */
#include "workbench/ui/groupstatelegend.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "workbench/core/entrydetails.h"

GroupStateLegendWindow::GroupStateLegendWindow(QWidget* parent)
    : CompanionWindow(QStringLiteral("Form9"), QStringLiteral("Info Gruppenstatus"), false, parent) {
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  const auto& entries = entrydetails::LegendEntries();
  // Indexes entries 0..19, so LegendEntries must hold at least twenty. Entry i goes to row i/2, in
  // columns 0–1 when i is even and 2–3 when odd; for example, entry 5 lands in row 2, columns 2
  // and 3.
  for (int i = 0; i < 20; ++i) {
    const auto n = static_cast<size_t>(i);
    abbreviationLabels_[n] = new QLabel(entries[n].first, this);
    meaningLabels_[n] = new QLabel(entries[n].second, this);
    const int row = i / 2;
    const int column = (i % 2) * 2;
    grid->addWidget(abbreviationLabels_[n], row, column);
    grid->addWidget(meaningLabels_[n], row, column + 1);
  }
  grid->setColumnMinimumWidth(2, 40);
  layout->addLayout(grid);
  okButton_ = new QPushButton(QStringLiteral("OK"), this);
  okButton_->setDefault(true);
  layout->addWidget(okButton_, 0, Qt::AlignHCenter);
  connect(okButton_, &QPushButton::clicked, this, &GroupStateLegendWindow::onOk);
}

void GroupStateLegendWindow::onOk() { close(); }
