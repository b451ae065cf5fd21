/*
 * Backs cConsole with a ConsoleDevice chosen at construction. That is a window device from the
 * factory installed by setConsoleWindowFactory, or else a TerminalDevice on stdin/stdout when
 * stdout is a terminal. The factory lives in a function-local static, so it exists before any
 * console is built. cConsole forwards writes to the device and trims what it reads into a plain
 * line.
 */
#include "common/cConsole.h"

#include <cerrno>
#include <unistd.h>

namespace {

std::function<std::unique_ptr<ConsoleDevice>()>& windowFactory()
{
    static std::function<std::unique_ptr<ConsoleDevice>()> f;
    return f;
}

class TerminalDevice : public ConsoleDevice {
public:
    void write(std::string_view text) override
    {
        while (!text.empty()) {
            // write may take only part of the text, so the loop resends the rest and retries after
            // a signal interruption. It gives up silently on an error or a zero-byte write.
            ssize_t n = ::write(STDOUT_FILENO, text.data(), text.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            text.remove_prefix(static_cast<size_t>(n));
        }
    }
    std::string readLine(size_t max) override
    {
        // Byte by byte, so nothing after the line end is taken from the next reader.
        std::string line;
        char c;
        while (line.size() < max) {
            ssize_t n = ::read(STDIN_FILENO, &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            line += c;
            if (c == '\n') break;
        }
        return line;
    }
};

} // namespace

void setConsoleWindowFactory(std::function<std::unique_ptr<ConsoleDevice>()> factory)
{
    windowFactory() = std::move(factory);
}

cConsole::cConsole()
{
    // An installed factory wins even when a terminal is attached. If the factory returns null,
    // device_ stays empty and the creation message is set.
    if (windowFactory())
        device_ = windowFactory()();
    else if (::isatty(STDOUT_FILENO))
        device_ = std::make_unique<TerminalDevice>();
    if (!device_) message_ = {"", "Couldn't allocate console"};
}

cConsole::cConsole(std::unique_ptr<ConsoleDevice> device) : device_(std::move(device))
{
    if (!device_) message_ = {"", "Couldn't allocate console"};
}

cConsole::~cConsole() = default;

int32_t cConsole::writeToConsoleOut(std::string_view text)
{
    if (device_) device_->write(text);
    return 0;
}

std::string cConsole::readFromConsoleOut()
{
    if (!device_) return {};
    // With the terminal device, readLine stops at 256 bytes, so a longer line comes back in pieces
    // on later calls.
    std::string line = device_->readLine(256);
    auto nul = line.find('\0');
    // Everything from an embedded NUL onwards is dropped, including any line end after it.
    if (nul != std::string::npos) line.resize(nul);
    // A terminal ends a line with LF, a console window with CR LF; take off either.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}
