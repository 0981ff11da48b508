// The entry list and the grid.
#include "workbench/ui/form1.h"

#include <QLabel>

// Resets only the count, the status text, the file title and the caption; the line lists stay, so
// callers release RawLines and EntryLines themselves.
void TForm1::ResetEntryGrid() {
  st.EntryCount = 0;
  StatusPanels[2]->setText(QStringLiteral("0 Einträge"));
  st.CurrentFileTitle.clear();
  setWindowTitle(QStringLiteral("Auswertung Ablaufchronistik "));
}
void TForm1::InitGridColumns() {}
void TForm1::BuildEntryList() {}
void TForm1::ReverseEntryList() {}
void TForm1::FillEntryGrid() {}
void TForm1::ShowEntryCount() {}
void TForm1::SpeedButton9Click() {}
