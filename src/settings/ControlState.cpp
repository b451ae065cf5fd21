/*
 * Keeps one program-wide ControlState and fills the options dialog's state from a cPrefs object.
 * options() loads the dialog state only when asked, so readers see what Prefs() holds until the
 * dialog is unloaded again. setDefaults resets Prefs() first, then rebuilds the control state from
 * it, keeping only the comment being typed. Finally it unloads the dialog, so the next options()
 * call reloads it from the reset Prefs().
 */
#include "settings/ControlState.h"

#include "settings/cPrefs.h"

#include <string>

// A function-local static: it is built on the first call and the same instance is returned
// afterwards.
ControlState& Controls() {
    static ControlState state;
    return state;
}

OptionsDialogState& ControlState::options() {
    // loadOptionsDialog sets loaded. unloadOptions clears it by resetting the whole struct, so the
    // next call here reloads from Prefs().
    if (!optionsDialog.loaded) loadOptionsDialog(optionsDialog);
    return optionsDialog;
}

void loadOptionsDialog(OptionsDialogState& d) { loadOptionsDialog(d, Prefs()); }

void loadOptionsDialog(OptionsDialogState& d, const cPrefs& p) {
    // Turns a preference flag into a check value: true gives 1 (checked) and false gives 0, so the
    // grayed value 2 never comes from here.
    auto check = [](bool b) { return b ? 1 : 0; };
    // Starts from a fresh struct so that nothing from an earlier load survives.
    d = OptionsDialogState{};
    d.loaded = true;
    d.chkKeepLogFile = check(p.KeepLogFile());
    // Numbers go into the text boxes as decimal text; applyOptionsDialog parses them back when
    // "OK" is pressed.
    d.txtLogCode = std::to_string(p.LogCode());
    d.chkDblClickAction = check(p.DoubleClickOpensInViewer());
    d.chkColourManagement = check(p.ColourManagement());
    d.chkDisplay24HourTime = check(p.Time24Hour());
    d.chkAlwaysOnTop = check(p.alwaysOnTop());
    d.chkBeginnerWarnings = check(p.beginnerWarnings());
    d.txtDateFormat = p.dateFormat();
    d.txtBadPixelMappingFile = p.PixelMappingFile();
    d.txtHotPixelThreshold = std::to_string(p.hotPixelThreshold());
    d.txtHotPixelToFindCount = std::to_string(p.hotPixelCount());
    d.optLoadStyle = p.LoadMethod();
    d.optResampleMethod = p.ResampleMethod();
    d.chkAutoOrientation = check(p.AutoOrientation());
    d.cmbFontSize = p.FontSize();
    d.cmbFontFace = p.FontFace();
    d.lblFontColor = p.FontColorLabel();
    d.lblBGColor = p.BGColorLabel();
    d.lblLinkColor = p.LinkColorLabel();
    d.lblVlinkColor = p.VLinkColorLabel();
    d.lblCommentColor = p.CommentColorLabel();
    d.txtBorder = std::to_string(p.Border());
    d.txtCellPadding = std::to_string(p.CellPadding());
    d.txtCellSpacing = std::to_string(p.CellSpacing());
    d.chkLaunchInBrowser = p.LaunchInBrowser();
    d.optLeftFrame = p.LeftFrameMode();
    d.txtLeftFrameWidth = std::to_string(p.LeftFrameWidth());
    d.chkLaunchInNewWindow = p.LaunchInNewWindow();
    d.txtOutputDirectory = p.BatchOutputDirectory();
    d.txtOutputFilenameMask = p.BatchOutputFilemask();
    d.txtBatchScriptFile = p.BatchScriptFile();
    d.chkWebPageOutputSameAsImages = check(p.useImageDirectory());
    // Element order is web page, thumbnails, resized images, matching the indices the header
    // documents.
    d.txtWebOutputDirectory = {p.WebPageOutputDir(), p.ThumbnailOutputDir(), p.resizedOutputDir()};
    d.chkKeepImageData = check(p.KeepImageData());
    d.chkConvertFocalLengthValues = check(p.ConvertFocalLengths());
    d.chkSmartAPEX = check(p.APEXSmartDecode());
    d.cmbTimeZonecorr = p.TimeZoneCorrection();
    d.chkDSTcorr = check(p.TimeZoneDST());
}

void setDefaults() {
    // Prefs() is reset first because the control values set below are read from it.
    Prefs().init();
    ControlState& c = Controls();
    // The text is moved out before the reset and back in after it, so restoring defaults does not
    // wipe what the user is typing.
    std::string comment = std::move(c.txtComments); // the comment being typed is no setting
    c = ControlState{};
    c.txtComments = std::move(comment);
    // Index 2 is "merge text files", taken from the Prefs() that init() has just reset.
    c.chkTransferOption[2] = Prefs().mergeTextFiles() ? 1 : 0;
    c.optPageType = Prefs().PageType();
    // Drops the dialog state so that options() reloads it from the reset Prefs() instead of
    // showing stale values.
    c.unloadOptions();
}
