// The search box.
#include "workbench/ui/form1.h"

void TForm1::SpeedButton12Click() {}
