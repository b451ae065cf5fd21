#pragma once
#include <cstdint>

// The one settings object of the program. Every property keeps the name the program has
// always used: read it with Name(), write it with setName(v) (which applies the validation).
// (Only the properties the log needs so far; the rest follow.)
class cPrefs {
public:
    bool KeepLogFile() const { return KeepLogFile_; }
    void setKeepLogFile(bool v) { KeepLogFile_ = v; }

    int16_t LogCode() const { return LogCode_; }
    void setLogCode(int16_t v) { LogCode_ = v; }

private:
    bool KeepLogFile_ = false;
    int16_t LogCode_ = 0;
};

// The program-wide instance.
cPrefs& Prefs();
