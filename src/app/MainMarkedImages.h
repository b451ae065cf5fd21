#pragma once

class QString;

class frmMain;

// Marking pictures while browsing: "Mark" and F3 (the displayed picture), F4 (all of the
// folder), F5 (clear), the check mark under the picture, "Process Marked Images" and the
// web page tab's "Create Using Marked Images", and the marked image browser (Ctrl+L and the
// web page tab's button). The marks follow files renamed by this program.
void bindMarkedImages(frmMain* w);

// The display's question for the check mark under the picture.
bool isShownImageMarked(const QString& path);
