#include "settings/cPrefs.h"

cPrefs& Prefs()
{
    static cPrefs prefs;
    return prefs;
}
