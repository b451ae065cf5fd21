#pragma once
#include "common/UserMessage.h"

class cJPG;

// Whether the picture of the shared image object may be edited from the main window. Each
// returns the message to show when it may not, or an empty message when it may.

// Before an editing dialog: an image at all, a picture, and a picture at full size.
UserMessage checkEditable(cJPG& jpg);

// A preview or a picture decoded at a reduced scale cannot be processed (or saved over its
// file) in the main window; the message tells the two ways to get a full-size picture.
UserMessage checkFullSized(const cJPG& jpg);

// Saving a reduced picture over its own file would replace the photo by its preview.
UserMessage checkSaveOverOriginal(const cJPG& jpg);
