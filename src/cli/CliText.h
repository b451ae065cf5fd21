#pragma once
#include <string>
#include <string_view>

// Reports are composed with CR LF line ends, as the windows show them; the terminal and
// scripts get plain line feeds.
inline std::string terminalLines(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}
