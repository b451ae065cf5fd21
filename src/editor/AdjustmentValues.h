#pragma once
// The rules behind the adjustment dialogs' controls that are more than a widget: the active
// channel caption and the resample dialog's size boxes.
#include <optional>
#include <string>

// "Active Color Channel(s): All" ... "Red" for cPrefs.ActiveChannel 0 ... 3; empty for any
// other value (the caller then leaves its label as it is).
std::string activeChannelCaption(int activeChannel);

// A size box holds a number whose whole value (halves to even) is 1 ... 9999.
constexpr int kMaxResampleSide = 9999;
std::optional<int> resampleSide(const std::string& text);

// With "Maintain Aspect Ratio": the other side from the file's own width and height, so a
// 1600 x 1200 photo typed to 800 wide becomes 600 high. Both round halves to even; a side
// that would come out below 1 is 1. fileWidth/fileHeight must be positive.
int heightForWidth(int width, int fileWidth, int fileHeight);
int widthForHeight(int height, int fileWidth, int fileHeight);
