#pragma once
// The about box "Info": program name, models, version and the maker, with
// the maker's logo that opens the web site.

#include "platform/ui/companionwindow.h"
#include "workbench/core/mainstate.h"

class QLabel;
class QPushButton;

class AboutBox : public CompanionWindow {
  Q_OBJECT

 public:
  AboutBox(const MainState& state);

  // Fills the version line and the maker line.
  void FormActivate();
  // Opens the maker's web site in the browser.
  void Image2Click();

  QLabel* ProductName = nullptr;  // "Auswertung Ablaufchronistik"
  QLabel* Models = nullptr;       // "QVL 48 / QVL 24 / QVL 12 und TW 2 "
  QLabel* Version = nullptr;
  QLabel* Maker = nullptr;
  QLabel* Image2 = nullptr;  // hint "Zur Homepage", hand cursor
  QPushButton* OKButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
 private:
  const MainState& state_;
};
