// The list choices of the "Filter:" box.
#include <QComboBox>
#include <QCoreApplication>
#include <QTableView>

#include "platform/core/dialogs.h"
#include "workbench/core/categories.h"
#include "workbench/ui/form1.h"

namespace {

// Rebuilds EntryLines from RawLines by the selected choice (none selected:
// nothing listed); EntryCount becomes the number listed.
void FilterByChoice(TForm1& f) {
  f.st.EntryCount =
      FilterEntries(f.st.Lines.RawLines, f.ComboBox1->currentIndex(), f.st.Settings, f.st.Lines.EntryLines);
}

}  // namespace

void TForm1::ApplyFilter() {
  const QString caption = ComboBox1->currentText();
  if (ComboBox1->currentIndex() < 0) SelectListChoice(0);

  if (st.EntryCount < 1) {
    ShowMessage(MsgKind::Error, QStringLiteral("Leere Liste kann nicht sortiert werden!"), MsgButtons::Ok, this);
    SelectListChoice(st.Settings.DefaultFilterIndex);
    StringGrid1->setFocus();
    return;
  }

  QCoreApplication::processEvents();
  FilterByChoice(*this);
  if (!st.Lines.EntryLines.empty()) {
    InitGridColumns();
    StringGrid1->setFocus();
    ReverseEntryList();  // newest first, whatever "DSort" says
    InitGridColumns();
    FillEntryGrid();
  } else {
    ShowMessage(MsgKind::Information,
                QStringLiteral("Kein Eintrag gefunden für:\r\r\"") + caption +
                    QStringLiteral("\"\r\rAlle Ereignisse werden angezeigt !"),
                MsgButtons::Ok, this);
    SelectListChoice(0);
    FilterByChoice(*this);
    QCoreApplication::processEvents();
    ReverseEntryList();
    InitGridColumns();
    FillEntryGrid();
  }
  ShowEntryCount();
}

// Only a choice the user makes runs the filter; the program selects with
// SelectListChoice.
void TForm1::ComboBox1Change() { ApplyFilter(); }

void TForm1::SelectListChoice(int index) {
  // A choice outside the list selects nothing.
  ComboBox1->setCurrentIndex(index >= 0 && index < ComboBox1->count() ? index : -1);
}
