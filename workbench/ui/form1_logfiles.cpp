// New, open, save, marked rows and the terminal-data import.
#include "workbench/ui/form1.h"

void TForm1::QuerySaveChanges() { st.ProceedAllowed = 1; }
void TForm1::SpeedButton1Click() {}
void TForm1::SpeedButton2Click() {}
void TForm1::SpeedButton3Click() {}
void TForm1::SaveMarkedRows() {}
void TForm1::erminaldatenImport1Click() {}
