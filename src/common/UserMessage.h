#pragma once
#include <string>

// A message box a job or reader would show. Core code never shows anything itself:
// it hands the title and text back, and the window (or the command-line tool) shows them.
struct UserMessage {
    std::string title;
    std::string text;

    bool empty() const { return title.empty() && text.empty(); }
    bool operator==(const UserMessage&) const = default;
};
