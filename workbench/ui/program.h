#pragma once
// The program's start routine.

// Creates the application object, the windows in their fixed order, runs
// the message loop and returns the exit code.
int ProgramMain(int argc, char** argv);
