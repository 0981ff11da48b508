#pragma once
// "Allrot Informationen": the sixteen all-red and permanent-green flags of an
// all-red information entry, as the main window's pop-up command left them.
// Modal; "OK" closes it.

#include <array>

#include "platform/ui/companionwindow.h"
#include "workbench/core/entrydetails.h"

class QLabel;
class QPushButton;

class AllRedInfoWindow : public CompanionWindow {
  Q_OBJECT

 public:
  AllRedInfoWindow(const entrydetails::DetailValues& details, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  friend struct AllRedInfoWindowTestPeer;

  // Fills the value labels from the main window's all-red flags.
  void onActivate();
  void onOk();

  // Top to bottom, one row per flag.
  std::array<QLabel*, 16> flagCaptionLabels_{};
  std::array<QLabel*, 16> flagValueLabels_{};
  QPushButton* okButton_ = nullptr;  // "OK"
  const entrydetails::DetailValues& details_;
};
