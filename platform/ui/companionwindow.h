#pragma once
// Base of the companion windows: top-level windows, created once at start
// and shown and hidden for the rest of the run. Closing one raises `closed`;
// the program passes it to the main window, which then runs its activation
// again.

#include <QWidget>

class CompanionWindow : public QWidget {
  Q_OBJECT

 public:
  // `reenablesMain`: the main window disables itself before it shows this
  // window, and closing it enables the main window again.
  CompanionWindow(const QString& objectName, const QString& caption, bool reenablesMain = false,
                  QWidget* parent = nullptr);

  bool reenablesMain() const { return reenablesMain_; }
  // Shows the window modal and returns when it closed.
  void ShowModal();

 signals:
  // The window was closed (hidden, not minimised).
  void closed(CompanionWindow* window, bool reenablesMain);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  bool reenablesMain_;
  bool wasShown_ = false;
};
