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
  for (int i = 0; i < 20; ++i) {
    const auto n = static_cast<size_t>(i);
    AbbreviationLabels[n] = new QLabel(entries[n].first, this);
    TextLabels[n] = new QLabel(entries[n].second, this);
    const int row = i / 2;
    const int column = (i % 2) * 2;
    grid->addWidget(AbbreviationLabels[n], row, column);
    grid->addWidget(TextLabels[n], row, column + 1);
  }
  grid->setColumnMinimumWidth(2, 40);
  layout->addLayout(grid);
  Button1 = new QPushButton(QStringLiteral("OK"), this);
  Button1->setDefault(true);
  layout->addWidget(Button1, 0, Qt::AlignHCenter);
  connect(Button1, &QPushButton::clicked, this, &GroupStateLegendWindow::Button1Click);
}

void GroupStateLegendWindow::Button1Click() { close(); }
