#pragma once

class frmMain;

// The thumbnail run from the window: "Process Images From One Directory..." (Ctrl+E) and the
// web page tab's "Select Images and Create..." over chosen files, "Process Images From
// Multiple Directories..." (Ctrl+B) over every sub-folder of a folder; and the thumbnail
// frame's controls enabling each other.
void bindThumbnailMenu(frmMain* w);
