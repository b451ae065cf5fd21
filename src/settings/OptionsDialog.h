#pragma once
#include <string>

#include "settings/ControlState.h"

class JobHost;
class cPrefs;

// What "OK" of the Options window does with its controls, apart from the widgets: the
// checks, their messages and the order in which values reach cPrefs.

// The date format check: "" when the format is accepted, else the message (each part
// starts with a line break).
std::string checkDateFormat(const std::string& format);

// The numeric boxes must hold whole numbers (the log code box may be left blank). The
// message names the first box that does not; "" when all do.
std::string checkOptionNumbers(const OptionsDialogState& d);

struct OptionsOkResult {
    // 0: refused, nothing stored; 6: stored up to the web page values, the batch check
    // failed; 9: everything stored, the window closes.
    int storedThrough = 0;
    bool close() const { return storedThrough == 9; }
};

// "OK": checks the numbers and the date format (stop, nothing stored), stores the general,
// image, hot-pixel and web page values, checks the batch settings (stop, the window stays
// open, what was stored stays stored), then stores the batch, folder and image data values.
// Messages go to `host`. The caller applies "always on top" and refreshes the transfer
// caption when storedThrough >= 6.
OptionsOkResult applyOptionsDialog(const OptionsDialogState& d, cPrefs& prefs, JobHost& host);
