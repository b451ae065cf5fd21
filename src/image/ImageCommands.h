#pragma once
#include "image/SaveOptions.h"

#include <string>

class cJPG;
class JobHost;

// The Save, Save As and Undo commands of the main window and the editor, on the shared
// image object, with the quality of `options`; with options.keepImageData the original's
// EXIF/APP12 block and first comment are carried into the saved file.
// The photo is replaced only once the new file is complete: a failed save leaves it as it was.

// Saves over jpg.FileName() after asking whether to overwrite it. True when saved.
bool saveImage(cJPG& jpg, const SaveOptions& options, JobHost& host);

// Saves under `chosenFile` (the file chooser's answer, "" when cancelled; ".jpg" is added
// unless it ends in a JPEG extension). Returns the new file name, or "" when nothing was
// saved. FileName keeps the new name even then.
std::string saveImageAs(cJPG& jpg, const std::string& chosenFile, const SaveOptions& options,
                        JobHost& host);

// Undo (a second one redoes), then repaint.
void undoImage(cJPG& jpg);
