/*
 * Copies metadata and save options out of cPrefs. The custom field names and the keep-file-date
 * menu flag come from the control state rather than the preferences.
 */
#include "settings/OptionsFromSettings.h"

InfoOptions InfoOptionsFromPrefs(const cPrefs& prefs, const ControlState& controls)
{
    InfoOptions o;
    o.TimeZoneCorrection = prefs.TimeZoneCorrection();
    o.TimeZoneDST = prefs.TimeZoneDST();
    o.Time24Hour = prefs.Time24Hour();
    o.APEXSmartDecode = prefs.APEXSmartDecode();
    o.ConvertFocalLengths = prefs.ConvertFocalLengths();
    o.AutoOrientation = prefs.AutoOrientation();
    o.customNames = controls.txtCustName;
    return o;
}

SaveOptions SaveOptionsFromPrefs(const cPrefs& prefs, const ControlState& controls)
{
    // The values fill SaveOptions' members in their declaration order.
    return {prefs.JPEGQuality(), prefs.KeepImageData(), controls.mnuKeepFileDate};
}
