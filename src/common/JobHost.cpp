/*
 * Supplies message-box shorthands that fall back to the program title when none is given, and the
 * JobProgress guard that drives the host's status window through one job: reset the stop request,
 * show and paint, report status, check for a stop between items, and hide once.
 */
#include "common/JobHost.h"

const char* const kProgramTitle = "Glimmet";
const char* const kAbortQuestion = "Are you sure you want to abort?";

void JobHost::showMessage(const UserMessage& m, MsgIcon icon)
{
    messageBox(m.title.empty() ? kProgramTitle : m.title, m.text, MsgButtons::OK, icon);
}

bool JobHost::askYesNo(const std::string& title, const std::string& text, MsgIcon icon)
{
    return messageBox(title.empty() ? kProgramTitle : title, text, MsgButtons::YesNo, icon) ==
           MsgAnswer::Yes;
}

JobProgress::JobProgress(JobHost& host, JobStyle style, const std::string& firstStatus)
    : host_(host), style_(std::move(style))
{
    // A stop left over from an earlier job must not stop this one.
    host_.setStopRequested(false);
    host_.setProcessCaption(style_.caption);
    host_.setStatus(firstStatus);
    host_.showProcess();
    host_.doEvents();
}

JobProgress::~JobProgress()
{
    finish();
}

void JobProgress::status(const std::string& text)
{
    host_.setStatus(text);
    host_.doEvents();
}

void JobProgress::yield()
{
    host_.doEvents();
}

void JobProgress::clearStop()
{
    host_.setStopRequested(false);
}

bool JobProgress::shouldStop()
{
    // Once a stop is confirmed it is latched, so later calls return true without asking again.
    if (aborted_)
        return true;
    if (!stopRequested())
        return false;
    if (style_.askBeforeAbort &&
        !host_.askYesNo(kProgramTitle, kAbortQuestion, MsgIcon::Question)) {
        clearStop();
        return false;
    }
    aborted_ = true;
    return true;
}

void JobProgress::finish()
{
    // The guard makes an explicit finish() followed by the destructor hide the window only once.
    if (finished_)
        return;
    finished_ = true;
    host_.hideProcess();
}
