#pragma once

class frmMain;

// Controls of the tabs that switch others on and off, or correct what was typed:
// "Include Image Information in Web Page" and the data boxes it governs; "Create resized
// versions of originals" and its options; pixels or percent for the copies (also kept as
// cPrefs::ImageMethod); the copies' percent box, reset to "50" outside 2 to 200.
void bindTabControls(frmMain* w);
