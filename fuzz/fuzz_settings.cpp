/*
 * Builds a fuzz target from fuzzwriters::settingsRoundTrip, with fuzzwriters::setUpSettings passed
 * alongside.
 */
#include "FuzzWriters.h"

GLIMMET_FUZZ_TARGET_WITH(fuzzwriters::setUpSettings, fuzzwriters::settingsRoundTrip)
