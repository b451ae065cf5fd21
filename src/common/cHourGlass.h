#pragma once

// The wait cursor is shown by the windows; they register how at start-up.
class WaitCursor {
public:
    virtual ~WaitCursor() = default;
    virtual void setBusy(bool busy) = 0;
};
// nullptr: no cursor (command line, tests). Only guards on the calling thread show it.
void setWaitCursor(WaitCursor* cursor);

// Shows the wait cursor for its lifetime, so every exit path of a slow operation (also an
// error) puts the normal pointer back. Guards may nest; the pointer returns when the last
// one ends.
class cHourGlass {
public:
    cHourGlass();
    ~cHourGlass();
    cHourGlass(const cHourGlass&) = delete;
    cHourGlass& operator=(const cHourGlass&) = delete;
    void restore();

private:
    bool active_ = true;
};
