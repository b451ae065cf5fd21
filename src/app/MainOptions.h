#pragma once

class frmMain;

// The status bar after the first "OK" in Options of a run.
inline constexpr const char* kOptionsForThisRun =
    "Options apply to this session; Settings > Save Current Settings keeps them";

// The three places of the main window that open the Options window, each on its own tab:
// "More Options..." (General), "More Web Settings..." (Web Page) and "Batch Processing
// Settings..." (Batch).
void bindOptionsWindow(frmMain* w);
