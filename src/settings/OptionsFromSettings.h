#pragma once
#include "image/SaveOptions.h"
#include "metadata/InfoOptions.h"
#include "settings/ControlState.h"
#include "settings/cPrefs.h"

// The option values the readers and writers below this layer take, filled from the user's
// settings. The windows pass Prefs()/Controls(), glimmet-cli cli().prefs()/cli().controls().
InfoOptions InfoOptionsFromPrefs(const cPrefs& prefs, const ControlState& controls);
SaveOptions SaveOptionsFromPrefs(const cPrefs& prefs, const ControlState& controls);
