/*
 * Fills a reader options value from the user's preferences, with the custom names taken from the
 * control state's txtCustName.
 */
#include "metadata/InfoOptions.h"

#include "settings/ControlState.h"
#include "settings/cPrefs.h"

InfoOptions InfoOptionsFromPrefs()
{
    InfoOptions o;
    o.TimeZoneCorrection = Prefs().TimeZoneCorrection();
    o.TimeZoneDST = Prefs().TimeZoneDST();
    o.Time24Hour = Prefs().Time24Hour();
    o.APEXSmartDecode = Prefs().APEXSmartDecode();
    o.ConvertFocalLengths = Prefs().ConvertFocalLengths();
    o.customNames = Controls().txtCustName;
    return o;
}
