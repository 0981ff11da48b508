// The search box.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>

#include "platform/core/dialogs.h"
#include "workbench/ui/form1.h"
#include "workbench/ui/form8.h"

void SetSearchLockedCommandsEnabled(TForm1& f, bool on) {
  for (int n : {1, 2, 3, 4, 5, 7, 11, 8, 12})
    if (QToolButton* b = f.SpeedButton(n)) b->setEnabled(on);
  // Button 9 is not in the list above, so locking leaves it as it stands and only unlocking
  // touches it.
  if (on && f.SpeedButton(9)) f.SpeedButton(9)->setEnabled(true);
  f.ComboBox1->setEnabled(on);
  f.MenuDatei->menuAction()->setEnabled(on);
  f.MenuTagebuch->menuAction()->setEnabled(on);
  f.MenuEinstellungen->setEnabled(on);
}

void TForm1::SpeedButton12Click() {
  if (st.EntryCount <= 0) {
    ShowMessage(MsgKind::Error, QStringLiteral("Suchen in leerer Liste nicht möglich!"), MsgButtons::Ok, this);
    return;
  }
  auto* box = qobject_cast<TForm8*>(Form8);
  if (!box) return;
  // The commands are locked before the search window shows, and SearchActive marks that state;
  // without a TForm8, nothing is locked or shown.
  SetSearchLockedCommandsEnabled(*this, false);
  st.SearchActive = 1;
  box->ShowForSearch();
}
