#pragma once
// "Überwachungs - Status": the eight monitoring states of a monitoring-status
// entry ("Ein", "Aus", "Permanent Aus", "Unbekannt"), as the main window's
// pop-up command left them. Modal; "OK" closes it.

#include <array>

#include "platform/ui/companionwindow.h"
#include "workbench/core/entrydetails.h"

class QLabel;
class QPushButton;

class MonitorStatusWindow : public CompanionWindow {
  Q_OBJECT

 public:
  MonitorStatusWindow(const entrydetails::DetailValues& details, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  friend struct MonitorStatusWindowTestPeer;

  // Sets all eight value labels from the selected entry; a position without
  // a decimal digit reads "Unbekannt".
  void onActivate();
  void onOk();

  // By digit position 1 to 8 (index 0 to 7); the window lists them in the
  // order 1, 5, 2, 6, 3, 7, 4, 8.
  std::array<QLabel*, 8> positionCaptionLabels_{};
  std::array<QLabel*, 8> statusLabels_{};  // "0000000" until the first activation
  QPushButton* okButton_ = nullptr;        // "OK"
  const entrydetails::DetailValues& details_;
};
