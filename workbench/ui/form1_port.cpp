// The command port and the device commands.
#include "workbench/ui/form1.h"

void TForm1::OpenConfiguredPort() {}
