#include "metadata/InfoOptions.h"

#include "settings/cPrefs.h"

InfoOptions InfoOptionsFromPrefs()
{
    InfoOptions o;
    return o;
}
