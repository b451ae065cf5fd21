#pragma once
#include <memory>
#include <string>
#include <vector>

#include "common/Formats.h"
#include "metadata/CameraDatabase.h"
#include "settings/ControlState.h"
#include "settings/cPrefs.h"
#include "web/PageHtml.h"

// Everything the page writers read from the settings and the windows while writing, as
// one value the caller (window, command line, test) builds and passes in. The writers
// never look at the program-wide settings themselves.
struct PageSettings {
    cPrefs prefs;
    ControlState controls;           // its optionsDialog is loaded from `prefs`
    std::vector<std::string> fontNames{"Default"};   // the options window's font list
    VBDateTime now;                  // the moment named in the table comment
    // Read once for the whole page, not per picture (each look-up of the current database
    // checks the settings folder); null means the current one.
    std::shared_ptr<const CameraDatabase> cameras;

    const OptionsDialogState& options() const { return controls.optionsDialog; }
    PageLook look() const;
};

// The settings of a page from the caller's settings and window state. When the options
// window is not loaded its controls mirror `prefs`, as loading it would make them.
PageSettings makePageSettings(const cPrefs& prefs, const ControlState& controls,
                              std::vector<std::string> fontNames, const VBDateTime& now);
