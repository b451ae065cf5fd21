#pragma once
#include <memory>
#include <string>

// The colour profile of the screen: the X11 root window's _ICC_PROFILE property (set by the
// desktop's colour manager), or "" (sRGB) when there is none or the display is not X11.
// Read once; every picture converted for showing shares it.
std::shared_ptr<const std::string> DisplayColourProfile();
