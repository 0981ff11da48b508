/*
 * Builds an eight-row grid of TTL input captions B0 to B7 with empty state and meaning labels,
 * then fills those labels from the referenced detail values each time the program shows the
 * window. It keeps a reference to the DetailValues, so the caller's object must outlive the
 * window, and its current contents are read at each show.
 */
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
    bitCaptionLabels_[n] = new QLabel(QStringLiteral("B%1:").arg(i), this);
    bitStateLabels_[n] = new QLabel(this);
    bitStateLabels_[n]->setObjectName(QStringLiteral("StateLabel%1").arg(i));
    bitMeaningLabels_[n] = new QLabel(this);
    bitMeaningLabels_[n]->setObjectName(QStringLiteral("MeaningLabel%1").arg(i));
    grid->addWidget(bitCaptionLabels_[n], i, 0);
    grid->addWidget(bitStateLabels_[n], i, 1);
    grid->addWidget(bitMeaningLabels_[n], i, 2);
  }
  grid->setColumnMinimumWidth(2, 260);
  layout->addLayout(grid);
  okButton_ = new QPushButton(QStringLiteral("OK"), this);
  okButton_->setDefault(true);
  okButton_->setAutoDefault(true);
  layout->addWidget(okButton_, 0, Qt::AlignHCenter);
  connect(okButton_, &QPushButton::clicked, this, &QWidget::close);
}

void TtlInfoWindow::onActivate() {
  const entrydetails::DetailValues& d = details_;
  const auto rows = entrydetails::TtlRows(d.TtlInputBits, d.TtlModelFlag);
  // Relies on TtlRows returning at most eight rows, one per label row; fewer leave the remaining
  // labels unchanged.
  for (size_t i = 0; i < rows.size(); ++i) {
    bitStateLabels_[i]->setText(rows[i].state);
    bitMeaningLabels_[i]->setText(rows[i].meaning);
  }
}

void TtlInfoWindow::showEvent(QShowEvent* e) {
  CompanionWindow::showEvent(e);
  // Spontaneous shows from the window system, such as restoring, are skipped, so a refresh happens
  // only when the program shows the window.
  if (!e->spontaneous()) onActivate();
}
