#include "common/JobHost.h"

#include <algorithm>

const char* const kProgramTitle = "Glimmet";
const char* const kAbortQuestion = "Are you sure you want to abort?";

void JobHost::showMessage(const UserMessage& m, MsgIcon icon)
{
    if (collectDepth_ > 0) {
        fileProblem(currentFile_, problemReason(m));
        return;
    }
    messageBox(m.title.empty() ? kProgramTitle : m.title, m.text, MsgButtons::OK, icon);
}

std::string problemReason(const UserMessage& m)
{
    std::string text;
    if (!m.title.empty() && m.title != kProgramTitle) text = m.title + ": ";
    bool space = false;
    for (char c : m.text) {
        if (c == '\r' || c == '\n') {
            space = true;
            continue;
        }
        if (space && !text.empty() && text.back() != ' ') text += ' ';
        space = false;
        text += c;
    }
    return text;
}

std::string problemListText(const std::vector<FileProblem>& list)
{
    std::string out;
    for (const FileProblem& p : list) out += (p.file.empty() ? "" : p.file + ": ") + p.reason + "\n";
    return out;
}

void JobHost::beginRun(bool collect)
{
    if (collect) ++collectDepth_;
    if (runDepth_++ == 0) {
        problems_.clear();
        currentFile_.clear();
    }
}

void JobHost::endRun(bool collect, const std::string& title)
{
    if (collect && collectDepth_ > 0) --collectDepth_;
    if (runDepth_ == 0 || --runDepth_ > 0) return;
    currentFile_.clear();
    if (problems_.empty()) return;
    std::vector<FileProblem> list = std::move(problems_);
    problems_.clear();
    showProblems(title, list);
}

void JobHost::fileProblem(const std::string& file, const std::string& reason)
{
    FileProblem p{file, reason};
    // A message that already names the file need not say it twice.
    if (!p.file.empty()) {
        const size_t at = p.reason.find(p.file);
        if (at != std::string::npos) {
            auto punctuation = [](char c) { return c == ' ' || c == ':'; };
            std::string left = p.reason.substr(0, at), right = p.reason.substr(at + p.file.size());
            while (!left.empty() && punctuation(left.back())) left.pop_back();
            size_t from = 0;
            while (from < right.size() && punctuation(right[from])) ++from;
            right.erase(0, from);
            p.reason = left.empty() || right.empty() ? left + right : left + " " + right;
        }
    }
    if (!inRun()) {
        showProblems("", {p});
        return;
    }
    problemRecorded(p);
    // One line per file: a second reason for the same file joins the first.
    if (!p.file.empty() && !problems_.empty() && problems_.back().file == p.file) {
        if (problems_.back().reason != p.reason) problems_.back().reason += "; " + p.reason;
        return;
    }
    problems_.push_back(std::move(p));
}

void JobHost::showProblems(const std::string& title, const std::vector<FileProblem>& list)
{
    messageBox(title.empty() ? kProgramTitle : title, problemListText(list), MsgButtons::OK,
               MsgIcon::Exclamation);
}

JobRun::JobRun(JobHost& host, std::string title) : host_(host), title_(std::move(title))
{
    host_.beginRun(false);
}

JobRun::~JobRun()
{
    host_.endRun(false, title_);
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
    host_.beginRun();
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

void JobProgress::setTotal(size_t total)
{
    total_ = total;
    current_ = 0;
    host_.setProgress(0, total_);
}

void JobProgress::item(const std::string& path)
{
    ++current_;
    host_.setCurrentFile(path);
    if (total_ > 0) host_.setProgress(std::min(current_, total_), total_);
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
    if (finished_)
        return;
    finished_ = true;
    host_.hideProcess();
    host_.endRun();
}
