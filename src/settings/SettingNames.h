#pragma once
#include "settings/ControlState.h"
#include "settings/cPrefs.h"

#include <string>
#include <string_view>
#include <vector>

// Every cPrefs property and ControlState field by the name it has in code ("LoadMethod",
// "optMonthFormat", "txtCustName(2)"), for settings given on a command line. Names match
// without regard to case. Numbers are decimal integers, flags True/False (or 1/0), texts
// are taken as they are; a cPrefs value goes through its setter, so it is validated as a
// window's would be. The options dialog's own copies and the list-valued properties (the
// user tools) are not among them.

// Sets one value. Returns "" or why the value was refused (unknown name, not a number, ...).
std::string setSettingByName(cPrefs& prefs, ControlState& controls, std::string_view name,
                             const std::string& value);

// Every name setSettingByName knows, in declaration order.
std::vector<std::string> settingNames();
