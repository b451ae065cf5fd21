#include "common/cHourGlass.h"

namespace {
WaitCursor* gCursor = nullptr;
int gDepth = 0;
} // namespace

void setWaitCursor(WaitCursor* cursor)
{
    gCursor = cursor;
}

cHourGlass::cHourGlass()
{
    if (gDepth++ == 0 && gCursor)
        gCursor->setBusy(true);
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
    if (--gDepth == 0 && gCursor)
        gCursor->setBusy(false);
}
