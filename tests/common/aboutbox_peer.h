#pragma once
// The about box's controls that have no object name, for the tests that
// read their texts or press "OK".

#include "workbench/ui/aboutbox.h"

struct AboutBoxTestPeer {
  explicit AboutBoxTestPeer(AboutBox& b)
      : ProductName(*b.productNameLabel_), Models(*b.modelsLabel_), OkButton(*b.okButton_) {}
  QLabel& ProductName;  // "Auswertung Ablaufchronistik"
  QLabel& Models;       // "QVL 48 / QVL 24 / QVL 12 und TW 2 "
  QPushButton& OkButton;
};
