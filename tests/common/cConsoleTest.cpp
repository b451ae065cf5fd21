/*
 * Tests cConsole against a ConsoleDevice that is fed from a string and records what is written,
 * and against a factory that yields no device. Writes reach the device unchanged. Reads return one
 * line at a time without its CR/LF, at most 256 bytes, and an empty string once input runs out or
 * no device exists.
 */
#include "common/cConsole.h"

#include <gtest/gtest.h>

namespace {

class ScriptedDevice : public ConsoleDevice {
public:
    // out_ points at the caller's string, which must outlive the device.
    ScriptedDevice(std::string input, std::string* output) : input_(std::move(input)), out_(output) {}
    void write(std::string_view text) override { *out_ += text; }
    std::string readLine(size_t max) override
    {
        // A line runs up to and including the first '\n', or to the end of input, capped at max.
        // For example, "dir\r\nls" yields "dir\r\n" and leaves "ls".
        size_t end = std::min(input_.find('\n') == std::string::npos ? input_.size()
                                                                    : input_.find('\n') + 1,
                              max);
        std::string line = input_.substr(0, end);
        input_.erase(0, end);
        return line;
    }

private:
    std::string input_;
    std::string* out_;
};

} // namespace

TEST(cConsole, WritesAsGivenAndReadsLinesWithoutTheirEnd)
{
    std::string out;
    cConsole c(std::make_unique<ScriptedDevice>("dir\r\nls -l\nlast", &out));
    EXPECT_TRUE(c.creationMessage().empty());
    EXPECT_EQ(c.writeToConsoleOut("dir"), 0);
    EXPECT_EQ(c.writeToConsoleOut(" more"), 0);
    EXPECT_EQ(out, "dir more");
    EXPECT_EQ(c.readFromConsoleOut(), "dir");
    EXPECT_EQ(c.readFromConsoleOut(), "ls -l");
    EXPECT_EQ(c.readFromConsoleOut(), "last");
    EXPECT_EQ(c.readFromConsoleOut(), "");
}

TEST(cConsole, LongLinesAreCutAt256Bytes)
{
    std::string out;
    cConsole c(std::make_unique<ScriptedDevice>(std::string(300, 'a') + "\n", &out));
    // Of the 300 bytes only the first 256 come back.
    EXPECT_EQ(c.readFromConsoleOut(), std::string(256, 'a'));
}

TEST(cConsole, WithoutAConsoleWritesGoNowhere)
{
    // A factory returning an empty pointer makes construction fail. It is reset right after, so
    // later tests get the normal device.
    setConsoleWindowFactory([] { return std::unique_ptr<ConsoleDevice>(); });
    cConsole c;
    setConsoleWindowFactory({});
    EXPECT_EQ(c.creationMessage(), (UserMessage{"", "Couldn't allocate console"}));
    EXPECT_EQ(c.writeToConsoleOut("dir"), 0);
    EXPECT_EQ(c.readFromConsoleOut(), "");
}
