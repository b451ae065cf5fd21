/*
 * Builds a fuzz target around fuzzwriters::pageBlocks through the shared target macro.
 */
#include "FuzzWriters.h"

GLIMMET_FUZZ_TARGET(fuzzwriters::pageBlocks)
