#pragma once
#include <string>

class frmMain;

// "Create Master Index Web Page..." of the Thumbnails/Web menu: a folder chooser, then the
// master index over its sub-folders.
void bindMasterIndexMenu(frmMain* w);

// The question at the end of the multi-folder thumbnail run, and the page on Yes; the page
// opens in the browser when the options say so.
void offerMasterIndex(frmMain* w, const std::string& path);
