#pragma once
// The about box "Info": program name, models, version and the maker, with
// the maker's logo that opens the web site.

#include "platform/ui/companionwindow.h"

class QLabel;
class QPushButton;

class AboutBox : public CompanionWindow {
  Q_OBJECT

 public:
  AboutBox();

  // Fills the version line and the maker line.
  void onActivate();
  // Opens the maker's web site in the browser.
  void onLogoClicked();

  QLabel* productNameLabel = nullptr;  // "Auswertung Ablaufchronistik"
  QLabel* modelsLabel = nullptr;       // "QVL 48 / QVL 24 / QVL 12 und TW 2 "
  QLabel* versionLabel = nullptr;
  QLabel* makerLabel = nullptr;
  QLabel* logoImage = nullptr;  // hint "Zur Homepage", hand cursor
  QPushButton* okButton = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};
