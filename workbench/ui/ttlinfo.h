#pragma once
// "TTL - Information": the eight TTL inputs of a TTL-status entry, each with
// its state ("Close" or "Open") and its meaning, as the main window's
// pop-up command left them. Modal; "OK" closes it.

#include <array>

#include "platform/ui/companionwindow.h"
#include "workbench/core/entrydetails.h"

class QLabel;
class QPushButton;

class TtlInfoWindow : public CompanionWindow {
  Q_OBJECT

 public:
  TtlInfoWindow(const entrydetails::DetailValues& details, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  friend struct TtlInfoWindowTestPeer;

  // Fills the labels from the main window's TTL values.
  void onActivate();

  std::array<QLabel*, 8> bitCaptionLabels_{};  // "B0:" .. "B7:"
  std::array<QLabel*, 8> bitStateLabels_{};
  std::array<QLabel*, 8> bitMeaningLabels_{};
  QPushButton* okButton_ = nullptr;  // "OK", the default button
  const entrydetails::DetailValues& details_;
};
