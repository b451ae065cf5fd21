#include "common/cHourGlass.h"

#include <atomic>
#include <thread>

namespace {
// The cursor belongs to the thread that registered it (the window thread); guards on other
// threads (a background loader) neither count nor touch it.
std::atomic<WaitCursor*> gCursor = nullptr;
std::atomic<std::thread::id> gOwner;
thread_local int tDepth = 0;

bool onOwnerThread()
{
    return gOwner.load() == std::this_thread::get_id();
}
} // namespace

void setWaitCursor(WaitCursor* cursor)
{
    gOwner.store(std::this_thread::get_id());
    gCursor.store(cursor);
}

cHourGlass::cHourGlass()
{
    if (!onOwnerThread()) {
        active_ = false;
        return;
    }
    WaitCursor* cursor = gCursor.load();
    if (tDepth++ == 0 && cursor)
        cursor->setBusy(true);
}

cHourGlass::~cHourGlass()
{
    restore();
}

void cHourGlass::restore()
{
    if (!active_)
        return;
    active_ = false;
    WaitCursor* cursor = gCursor.load();
    if (--tDepth == 0 && cursor)
        cursor->setBusy(false);
}
