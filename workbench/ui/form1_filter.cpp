// The list choices of the "Filter:" box.
#include "workbench/ui/form1.h"

#include <QComboBox>

void TForm1::ApplyFilter() {}
void TForm1::ComboBox1Change() {}

void TForm1::SelectListChoice(int index) {
  // A choice outside the list selects nothing.
  ComboBox1->setCurrentIndex(index >= 0 && index < ComboBox1->count() ? index : -1);
}
