#pragma once
// "Info Gruppenstatus": the legend of the group-state abbreviations, in two
// columns of ten rows. Static; modal; "OK" closes it.

#include <array>

#include "platform/ui/companionwindow.h"

class QLabel;
class QPushButton;

class GroupStateLegendWindow : public CompanionWindow {
  Q_OBJECT

 public:
  explicit GroupStateLegendWindow(QWidget* parent = nullptr);

 private:
  friend struct GroupStateLegendWindowTestPeer;

  void onOk();

  // Read row by row, left then right.
  std::array<QLabel*, 20> abbreviationLabels_{};
  std::array<QLabel*, 20> meaningLabels_{};
  QPushButton* okButton_ = nullptr;  // "OK"
};
