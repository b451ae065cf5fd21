#include "app/MainControls.h"

#include "app/frmMain.h"

void bindControlState(frmMain*) {}

void refreshControlsFromState(frmMain*) {}
