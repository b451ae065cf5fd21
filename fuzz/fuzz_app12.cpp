/*
 * Fuzz target that hands each input to fuzzreaders::app12.
 */
#include "FuzzReaders.h"

GLIMMET_FUZZ_TARGET(fuzzreaders::app12)
