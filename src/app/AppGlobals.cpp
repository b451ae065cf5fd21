/*
 * Hands out the single program-wide AppGlobals, created on first call and kept until exit.
 */
#include "app/AppGlobals.h"

AppGlobals& App()
{
    static AppGlobals g;
    return g;
}
