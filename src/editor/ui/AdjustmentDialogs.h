#pragma once

// Registers the tone, colour, resample, filter, channel and JPEG quality dialogs with the editor and
// the main window (and the quality dialog with the options window's "Change...").
void registerAdjustmentDialogs();
