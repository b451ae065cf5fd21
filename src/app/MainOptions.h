#pragma once

class frmMain;

// The three places of the main window that open the Options window, each on its own tab:
// "More Options..." (General), "More Web Settings..." (Web Page) and "Batch Processing
// Settings..." (Batch).
void bindOptionsWindow(frmMain* w);
