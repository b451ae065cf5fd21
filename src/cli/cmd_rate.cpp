/*
 * Implements two commands over the XMP rating of photos: rate writes one change into every file
 * given, and select prints the files whose stored mark passes a filter. Both take their options
 * from CliArgs before the file operands and share the 0 to 5 check in smallNumber. Both also start
 * their status at 1 when a folder could not be listed. rate writes the files one after another and
 * goes on after a failure. select reads the marks through ForEachOrdered on the context's job
 * count and prints from the second callback, which gets each result with its file index.
 */
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliContext.h"

#include "common/OrderedParallel.h"
#include "fileops/Culling.h"
#include "settings/ControlState.h"

#include <charconv>
#include <cstdio>

namespace {

// A whole number in min..max, or nothing.
std::optional<int> smallNumber(const std::optional<std::string>& text, int min, int max)
{
    // No text means the option was absent, which is not an error for this helper.
    if (!text) return std::nullopt;
    int v = 0;
    const char* end = text->data() + text->size();
    // from_chars must consume the whole text, and the result must lie in range. For example, "4"
    // gives 4, "4x" stops at the x, "+4" is not parsed, and "7" parses but is above 5.
    if (text->empty() || std::from_chars(text->data(), end, v).ptr != end || v < min || v > max)
        return std::nullopt;
    return v;
}

int runRate(const std::vector<std::string>& args)
{
    CliArgs a(args);
    const std::optional<std::string> starsText = a.value("--stars");
    const bool pick = a.flag("--pick"), reject = a.flag("--reject"), clear = a.flag("--clear");
    std::vector<std::string> files;
    if (!a.files(files)) return a.usageError();
    // Exactly one of the four actions must be given. Each is counted as 0 or 1, so --pick together
    // with --clear sums to 2 and is refused.
    if (int(starsText.has_value()) + int(pick) + int(reject) + int(clear) != 1)
        return cli().usageError("give one of --stars N, --pick, --reject or --clear");
    const std::optional<int> stars = smallNumber(starsText, 0, 5);
    // A --stars text that failed the range check is a usage error. When --stars is absent, both
    // values are empty and this check passes.
    if (starsText && !stars) return cli().usageError("--stars takes a number from 0 to 5");
    // An empty file list exits 2 without writing anything.
    if (files.empty()) {
        cli().error("no JPEG file to rate");
        return 2;
    }
    CullChange change;
    // Stars win when given. Otherwise the one flag that was set picks the kind, and Clear is the
    // only case left.
    change.kind = stars ? CullChange::Stars : pick ? CullChange::Pick : reject ? CullChange::Reject : CullChange::Clear;
    // The star count is 0 for every kind other than Stars.
    change.stars = stars.value_or(0);
    CullOptions options;
    // The settings' keep-file-date choice decides whether the file times are kept.
    options.keepFileDate = cli().controls().mnuKeepFileDate;

    // A failed folder listing already sets the status to 1, but the listed files are still
    // written.
    int status = a.listingFailed() ? 1 : 0;
    for (const std::string& path : files) {
        const CullWriteResult r = writeCullChange(path, change, options);
        // Each failure is reported with its error text, and the loop goes on with the remaining
        // files.
        if (!r.ok()) {
            cli().error(r.error);
            status = 1;
        }
    }
    return status;
}

int runSelect(const std::vector<std::string>& args)
{
    CliArgs a(args);
    const std::optional<std::string> minText = a.value("--min-stars");
    CullFilter filter;
    filter.picksOnly = a.flag("--picks");
    filter.notRejected = a.flag("--not-rejected");
    filter.rejectsOnly = a.flag("--rejects");
    const bool recursive = a.flag("--recursive");
    std::vector<std::string> files;
    if (!a.files(files, recursive)) return a.usageError();
    const std::optional<int> minStars = smallNumber(minText, 0, 5);
    // A --min-stars text outside 0 to 5, or one that is not a number, is a usage error.
    if (minText && !minStars) return cli().usageError("--min-stars takes a number from 0 to 5");
    filter.minStars = minStars.value_or(0);

    int status = a.listingFailed() ? 1 : 0;
    // Reads go through ForEachOrdered on cli().jobs() workers. The second callback gets each read
    // with the index of its file.
    ForEachOrdered<CullRead>(files.size(), cli().jobs(), [&](size_t i) { return readCullMark(files[i]); },
                             [&](size_t i, const CullRead& r) {
                                 // An unreadable mark is reported with the file's path, sets the
                                 // status to 1, and prints nothing to stdout.
                                 if (!r.ok()) {
                                     cli().error(files[i] + ": " + r.error);
                                     status = 1;
                                 } else if (filter.matches(r.mark)) {
                                     std::fputs(files[i].c_str(), stdout);
                                     std::fputc('\n', stdout);
                                 }
                             });
    return status;
}

// rate and select are registered by two registrars in this one file.
CliRegistrar rate{{"rate", "rate --stars N | --pick | --reject | --clear FILE...   rate, pick or reject photos",
                   runRate,
                   "Writes the rating into each photo's XMP packet: xmp:Rating (0 to 5 stars, -1 for\n"
                   "a reject) and digiKam:PickLabel (3 pick, 1 reject). The rest of the packet and\n"
                   "every other byte of the file stay; the file times stay when \"Keep file\n"
                   "time/date\" is on. A raw file with the photo's name beside it (IMG_1.CR2 next\n"
                   "to IMG_1.JPG) gets the same rating in its side file IMG_1.xmp. A file that could\n"
                   "not be changed is named on stderr with the reason (exit status 1).\n"
                   "  --stars N   0 to 5 stars (takes a reject back)\n"
                   "  --pick      mark as a pick (takes a reject back, keeps the stars)\n"
                   "  --reject    mark as a reject (the stars go)\n"
                   "  --clear     take a pick or a reject away, keep the stars\n"
                   "example:\n"
                   "  glimmet-cli rate --stars 4 ~/Pictures/shoot/IMG_0042.JPG\n"}};

CliRegistrar select{{"select", "select [--min-stars N] [--picks] [--not-rejected] [--rejects] DIR...   list photos by rating",
                     runSelect,
                     "Prints the full name of each photo (folders: their JPEG files in the window's\n"
                     "order) whose rating matches every option given, one per line, for scripts.\n"
                     "Without options every readable photo is printed. A file whose rating cannot\n"
                     "be read is named on stderr (exit status 1).\n"
                     "  --min-stars N    at least N stars (1 to 5; rejects have none)\n"
                     "  --picks          picks only\n"
                     "  --not-rejected   leave rejects out\n"
                     "  --rejects        rejects only\n"
                     "  --recursive      a folder argument includes its sub-folders\n"
                     "example:\n"
                     "  glimmet-cli select --picks ~/Pictures/shoot | xargs -d '\\n' cp -t ~/best\n"}};

} // namespace
