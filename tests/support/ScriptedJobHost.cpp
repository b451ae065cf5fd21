/*
 * Each call updates the matching public field and appends one entry to `log` in call order, so a
 * test can compare the whole exchange with a job. Replies to questions come off the front of
 * `answers` or `confirmAnswers`. `doEvents` counts its calls and sets stop itself when the count
 * is in `stopAtEvents`, which stands in for a click on Stop during a long job.
 */
#include "support/ScriptedJobHost.h"

#include <gtest/gtest.h>

void ScriptedJobHost::setProcessCaption(const std::string& c)
{
    caption = c;
    log.push_back("caption " + c);
}

void ScriptedJobHost::setStatus(const std::string& text)
{
    status = text;
    log.push_back("status " + text);
}

void ScriptedJobHost::showProcess()
{
    visible = true;
    log.push_back("show");
}

void ScriptedJobHost::hideProcess()
{
    visible = false;
    log.push_back("hide");
}

void ScriptedJobHost::doEvents()
{
    ++events;
    log.push_back("events");
    // `events` is raised before the lookup, so `stopAtEvents = {2}` stops on the second call. The
    // log then reads "events" followed by "stop on".
    if (stopAtEvents.count(events))
        setStopRequested(true);   // what a click on cmdStop does
}

void ScriptedJobHost::setStopRequested(bool on)
{
    stop = on;
    log.push_back(on ? "stop on" : "stop off");
}

MsgAnswer ScriptedJobHost::messageBox(const std::string& title, const std::string& text,
                                      MsgButtons buttons, MsgIcon)
{
    boxes.push_back({title, text});
    log.push_back("box " + title + "|" + text);
    // An OK-only box is still logged and recorded in `boxes`, but it takes nothing from `answers`.
    if (buttons == MsgButtons::OK)
        return MsgAnswer::OK;
    if (answers.empty()) {
        // ADD_FAILURE marks the test failed but lets the job go on, here with No as its reply.
        ADD_FAILURE() << "unscripted question: " << text;
        return MsgAnswer::No;
    }
    MsgAnswer a = answers.front();
    answers.pop_front();
    return a;
}

MsgAnswer ScriptedJobHost::confirm(const std::string& question)
{
    log.push_back("confirm " + question);
    // Kept apart from `answers`, so message-box replies and Yes/No confirmations each run in their
    // own order.
    if (confirmAnswers.empty()) {
        ADD_FAILURE() << "unscripted confirmation: " << question;
        return MsgAnswer::No;
    }
    MsgAnswer a = confirmAnswers.front();
    confirmAnswers.pop_front();
    return a;
}
