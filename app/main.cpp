// Ablaufchronistik: evaluation of the operating log of mobile traffic-signal
// controllers. The program reads no command line.
#include "workbench/ui/program.h"

int main(int argc, char** argv) { return ProgramMain(argc, argv); }
