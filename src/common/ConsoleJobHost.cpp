/*
 * Implements the console host: status text waits until showProcess and is then printed one line
 * per text, messages are printed with their title, and every question goes through ask(), which
 * either answers from the fixed flag, refuses, or reads y/n/c lines from the input stream. Ctrl-C
 * only sets a flag in the signal handler, and doEvents turns that flag into the stop request, so a
 * job notices the interrupt at its next doEvents call.
 */
#include "common/ConsoleJobHost.h"

#include <csignal>
#include <istream>
#include <ostream>

namespace {

// A volatile sig_atomic_t is the only kind of object the standard lets a signal handler write; it
// is read and cleared only in doEvents.
volatile std::sig_atomic_t gInterrupted = 0;

extern "C" void onInterrupt(int)
{
    gInterrupted = 1;
}

// Status texts and messages have CR LF line breaks meant for a window.
std::string oneLine(const std::string& text)
{
    // Drops CR and turns LF into a space, so "a\r\nb" becomes "a b".
    std::string out;
    for (char c : text) {
        if (c == '\r')
            continue;
        out += c == '\n' ? ' ' : c;
    }
    return out;
}

// Keeps the line breaks but drops CR: "a\r\nb" becomes "a\nb".
std::string plain(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

} // namespace

ConsoleJobHost::ConsoleJobHost(std::istream& in, std::ostream& out, Answers answers)
    : in_(in), out_(out), answers_(answers)
{
}

ConsoleJobHost::Answers ConsoleJobHost::takeAnswerFlags(std::vector<std::string>& args)
{
    // Each match overwrites `answers`, so in "-y -n" the later flag wins.
    Answers answers = Answers::Ask;
    std::vector<std::string> rest;
    for (std::string& a : args) {
        if (a == "--yes" || a == "-y")
            answers = Answers::AlwaysYes;
        else if (a == "--no" || a == "-n")
            answers = Answers::AlwaysNo;
        else
            rest.push_back(std::move(a));
    }
    // Only the unrecognised arguments are kept, in their original order.
    args = std::move(rest);
    return answers;
}

void ConsoleJobHost::watchInterrupt()
{
    std::signal(SIGINT, onInterrupt);
}

void ConsoleJobHost::setProcessCaption(const std::string& caption)
{
    caption_ = caption;
}

void ConsoleJobHost::setStatus(const std::string& text)
{
    // Before showProcess only the latest text is kept, so earlier texts are replaced.
    if (shown_) {
        if (statusLines_)
            out_ << oneLine(text) << '\n';
    }
    else
        pending_ = text;   // printed when the window would appear
}

void ConsoleJobHost::showProcess()
{
    // The held text is printed at most once; it is cleared even when it is not printed, so an old
    // status never appears after a later show.
    if (!shown_ && !pending_.empty() && statusLines_)
        out_ << oneLine(pending_) << '\n';
    pending_.clear();
    shown_ = true;
}

void ConsoleJobHost::hideProcess()
{
    // After this, setStatus holds its text again until the next showProcess.
    shown_ = false;
    out_.flush();
}

void ConsoleJobHost::doEvents()
{
    out_.flush();
    // Clearing the flag makes one Ctrl-C one stop request, which setStopRequested(false) can undo.
    if (gInterrupted) {
        gInterrupted = 0;
        stop_ = true;
    }
}

MsgAnswer ConsoleJobHost::messageBox(const std::string& title, const std::string& text,
                                     MsgButtons buttons, MsgIcon)
{
    out_ << (title.empty() ? kProgramTitle : title) << ": " << plain(text) << '\n';
    if (buttons == MsgButtons::OK)
        return MsgAnswer::OK;
    // YesNo offers no cancel, while YesNoCancel and OKCancel do; for OKCancel both "n" and "c" end
    // as Cancel.
    bool cancelled = false;
    bool yes = ask("", buttons == MsgButtons::YesNoCancel || buttons == MsgButtons::OKCancel,
                   cancelled);
    if (buttons == MsgButtons::OKCancel)
        return yes ? MsgAnswer::OK : MsgAnswer::Cancel;
    if (cancelled)
        return MsgAnswer::Cancel;
    return yes ? MsgAnswer::Yes : MsgAnswer::No;
}

MsgAnswer ConsoleJobHost::confirm(const std::string& question)
{
    bool cancelled = false;
    return ask(plain(question), false, cancelled) ? MsgAnswer::Yes : MsgAnswer::No;
}

bool ConsoleJobHost::ask(const std::string& question, bool withCancel, bool& cancelled)
{
    cancelled = false;
    if (!question.empty())
        out_ << question << '\n';
    // Refuse gives the careful answer, stops the job and marks it unanswered for the caller.
    if (answers_ == Answers::Refuse) {
        out_ << "(no answer without a terminal: give --yes or --no)" << '\n';
        unanswered_ = true;
        stop_ = true;
        cancelled = withCancel;
        return false;
    }
    if (answers_ != Answers::Ask) {
        bool yes = answers_ == Answers::AlwaysYes;
        out_ << (yes ? "[answered yes]" : "[answered no]") << '\n';
        return yes;
    }
    for (;;) {
        out_ << (withCancel ? "[y/n/c] " : "[y/n] ") << std::flush;
        std::string line;
        // End of input counts as no, or as cancel where cancel is offered.
        if (!std::getline(in_, line)) {   // no terminal: the careful answer
            out_ << '\n';
            cancelled = withCancel;
            return false;
        }
        // OR-ing 0x20 folds ASCII capitals: 'Y' (0x59) becomes 'y' (0x79). An empty line or any
        // other letter makes the loop prompt again.
        char c = line.empty() ? 0 : char(line[0] | 0x20);
        if (c == 'y')
            return true;
        if (c == 'n')
            return false;
        if (c == 'c' && withCancel) {
            cancelled = true;
            return false;
        }
    }
}
