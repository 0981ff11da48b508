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

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend struct AboutBoxTestPeer;

  // Fills the version line and the maker line.
  void onActivate();
  // Opens the maker's web site in the browser.
  void onLogoClicked();

  QLabel* productNameLabel_ = nullptr;  // "Auswertung Ablaufchronistik"
  QLabel* modelsLabel_ = nullptr;       // "QVL 48 / QVL 24 / QVL 12 und TW 2 "
  QLabel* versionLabel_ = nullptr;
  QLabel* makerLabel_ = nullptr;
  QLabel* logoImage_ = nullptr;  // hint "Zur Homepage", hand cursor
  QPushButton* okButton_ = nullptr;
};
