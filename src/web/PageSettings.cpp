/*
 * Fills in a page's settings value so that neither its options window state nor its font list is
 * ever unloaded or empty, and builds the page look from prefs and that window state.
 */
#include "web/PageSettings.h"

namespace {

std::string fontAt(const std::vector<std::string>& names, int position)
{
    // A negative or too-large position gives an empty name instead of an out-of-range read. For
    // example, position 3 in a two-name list gives "", which look() then turns into "Default" for
    // the base font.
    return position >= 0 && static_cast<size_t>(position) < names.size()
               ? names[static_cast<size_t>(position)]
               : std::string();
}

} // namespace

PageLook PageSettings::look() const
{
    PageLook l;
    l.BGColorLabel = prefs.BGColorLabel();
    l.FontColorLabel = prefs.FontColorLabel();
    l.LinkColorLabel = prefs.LinkColorLabel();
    l.VLinkColorLabel = prefs.VLinkColorLabel();
    l.CommentColorLabel = prefs.CommentColorLabel();
    l.baseFontName = fontAt(fontNames, options().cmbFontFace);
    if (l.baseFontName.empty()) l.baseFontName = "Default";
    // FontFace 0 means no face at all: an empty name, not the list's first entry.
    l.fontFaceName = prefs.FontFace() == 0 ? "" : fontAt(fontNames, prefs.FontFace());
    l.FontSize = prefs.FontSize();
    return l;
}

PageSettings makePageSettings(const cPrefs& prefs, const ControlState& controls,
                              std::vector<std::string> fontNames, const VBDateTime& now)
{
    PageSettings s{prefs, controls, std::move(fontNames), now, CurrentCameraDatabase()};
    // The loaded controls are what loading the window would produce, so the page looks the same
    // whether or not the window was ever opened.
    if (!s.controls.optionsDialog.loaded) loadOptionsDialog(s.controls.optionsDialog, prefs);
    if (s.fontNames.empty()) s.fontNames.push_back("Default");
    return s;
}
