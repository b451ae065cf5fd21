#pragma once
#include "common/UserMessage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Where a cConsole's text goes and comes from: the terminal the program was started from,
// or a text window that the GUI installs with setConsoleWindowFactory().
class ConsoleDevice {
public:
    virtual ~ConsoleDevice() = default;
    virtual void write(std::string_view text) = 0;
    // One line as typed, with its line end; at most `max` bytes; "" at end of input.
    virtual std::string readLine(size_t max) = 0;
};

// A text console for the tools menu. Created, written to and released within one handler.
// When neither a window factory is installed nor a terminal is attached, creation fails
// with the message "Couldn't allocate console" (no title) and the object stays usable,
// its writes going nowhere.
class cConsole {
public:
    cConsole();
    explicit cConsole(std::unique_ptr<ConsoleDevice> device);   // tests, or a given window
    ~cConsole();
    cConsole(const cConsole&) = delete;
    cConsole& operator=(const cConsole&) = delete;

    // Writes the text as it is (no line end added). Always returns 0.
    int32_t writeToConsoleOut(std::string_view text);
    // Reads one line of at most 256 bytes and returns it without its line end.
    std::string readFromConsoleOut();

    // The message box creation asked for; empty when the console came up.
    const UserMessage& creationMessage() const { return message_; }

private:
    std::unique_ptr<ConsoleDevice> device_;
    UserMessage message_;
};

// Installed by the GUI so that consoles open as a text window; an empty function restores
// the terminal.
void setConsoleWindowFactory(std::function<std::unique_ptr<ConsoleDevice>()> factory);
