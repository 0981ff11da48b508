#pragma once
// The program's start routine.

// Creates the application object and the windows in their fixed order, runs
// the message loop until the main window closes and frees the windows.
int ProgramMain(int argc, char** argv);

// The windows alone (tests create them under their own application object).
void CreateWindows();
void DestroyWindows();
