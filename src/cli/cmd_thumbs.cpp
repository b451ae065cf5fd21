/*
 * Makes thumbnails for JPEGs of one folder and, unless --no-page is given, the thumbnail page,
 * then prints the page written. Options are checked and applied in turn, either to copies of the
 * saved preferences and controls or to the ThumbnailOptions built from them. The ThumbnailOptions
 * are built before --style and --resized change the copies, so those changes reach the run only
 * through makePageSettings. The file list is reshaped into the folder entry followed by the names,
 * and then either ThumbnailExtractLoop alone or makeThumbnailsAndPage with a cThumbnailPageMaker
 * runs over it. The exit status comes afterwards from listing failures, thumbnail failures beyond
 * the skipped names, and missing resized copies.
 */
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliContext.h"

#include "common/FileFunctions.h"
#include "settings/ControlState.h"
#include "settings/cPrefs.h"
#include "web/PageSettings.h"
#include "web/ThumbnailRun.h"
#include "web/cThumbnailPageMaker.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

// glimmet-cli thumbs: the thumbnail run of the window over files of one folder (or all the
// JPEGs of a folder), with the saved settings, then the thumbnail page. It never opens a
// browser.
namespace {

// A whole number in lo..hi, or nullopt.
std::optional<int> wholeNumber(const std::string& text, int lo, int hi)
{
    // Only 1 to 9 decimal digits are accepted, which keeps stoi within int range and rules out
    // signs, spaces and empty text. For example, "160" gives 160, "007" gives 7, and "-5" or
    // "16px" give nullopt.
    if (text.empty() || text.size() > 9 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int v = std::stoi(text);
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

int runThumbs(const std::vector<std::string>& args)
{
    CliArgs a(args);
    const auto method = a.value("--method");
    const auto width = a.value("--width");
    const auto height = a.value("--height");
    const auto percent = a.value("--percent");
    const auto quality = a.value("--quality");
    const bool noPage = a.flag("--no-page");
    const auto style = a.value("--style");
    const auto resized = a.value("--resized");
    const bool script = a.flag("--script");
    std::vector<std::string> files;
    if (!a.files(files)) return a.usageError();

    cPrefs prefs = cli().prefs();
    ControlState controls = cli().controls();
    // A relative web page folder is made absolute here, at the edge, as an argument is.
    if (!prefs.useImageDirectory() && !prefs.WebPageOutputDir().empty())
        prefs.setWebPageOutputDir(cli().absolute(prefs.WebPageOutputDir()));
    // A --jobs value above 0 is capped at 4; otherwise defaultThumbnailJobs picks the count. For
    // example, --jobs 8 runs on 4 threads.
    const int jobs = cli().globals.jobs > 0 ? std::min(cli().globals.jobs, 4) : defaultThumbnailJobs();
    // Built here, after the web page folder fix and before the style and resize changes below.
    ThumbnailOptions o = ThumbnailOptionsFromSettings(prefs, controls, jobs);

    if (style) {
        // As the window presets it: one column of thumbnails down the left.
        if (*style == "vertical") {
            prefs.setPageType(1);
            controls.cmbPicsPerRow = 0;
        }
        else if (*style == "horizontal") prefs.setPageType(2);
        else return cli().usageError("--style needs vertical or horizontal");
        prefs.setuseJavascript(false);   // the script version only when asked for
    }
    if (script) {
        // The page type is checked after --style, so a frame page type saved in the settings also
        // allows --script without --style.
        if (prefs.PageType() != 1 && prefs.PageType() != 2)
            return cli().usageError("--script needs --style vertical or horizontal");
        prefs.setuseJavascript(true);
    }

    if (resized && noPage) return cli().usageError("--resized copies are made for the page: not with --no-page");
    if (resized) {
        // WxH (one side may be left out: it follows the picture's shape) or a percent.
        const size_t x = resized->find('x');
        // Resized copies are turned on before the value is checked. A bad value returns a usage
        // error before these controls are used.
        controls.chkResizeOriginal = 1;
        if (x == std::string::npos) {
            // Without an x the value is a percent from 1 to 600, and resize method 1 is chosen.
            if (!wholeNumber(*resized, 1, 600))
                return cli().usageError("--resized needs WxH in pixels or a percent from 1 to 600");
            controls.optImageResizeMethod = 1;
            controls.txtResizePercent = *resized;
        } else {
            const std::string w = resized->substr(0, x), h = resized->substr(x + 1);
            // Either side may be empty but not both, and each given side must be 1 to 15000. For
            // example, "1024x" sets width 1024 with an empty height, and "x" is refused.
            if ((w.empty() && h.empty()) || (!w.empty() && !wholeNumber(w, 1, 15000)) ||
                (!h.empty() && !wholeNumber(h, 1, 15000)))
                return cli().usageError("--resized needs WxH in pixels or a percent from 1 to 600");
            // Method 0 is the pixel size; an empty side is passed on as empty text.
            controls.optImageResizeMethod = 0;
            controls.txtResizeWidth = w;
            controls.txtResizeHeight = h;
        }
    }
    if (method) {
        if (*method == "extract") o.method = ThumbMethod::Extract;
        else if (*method == "extract-or-create") o.method = ThumbMethod::ExtractOrCreate;
        else if (*method == "create") o.method = ThumbMethod::Create;
        else return cli().usageError("unknown method '" + *method + "'");
    }
    // --percent and a pixel size exclude each other, and this is checked before either value is
    // parsed.
    if (percent && (width || height))
        return cli().usageError("--percent cannot go with --width or --height");
    // Each given pixel size must be 1 to 15000. The name in each pair only feeds the message.
    for (const auto& [name, value] : {std::pair{"--width", width}, {"--height", height}})
        if (value && !wholeNumber(*value, 1, 15000))
            return cli().usageError(std::string(name) + " needs a number of pixels from 1 to 15000");
    // Giving either side switches to pixel mode, with the missing side as empty text.
    if (width || height) {
        // The side not given follows the picture's shape.
        o.percentMode = false;
        o.widthText = width.value_or("");
        o.heightText = height.value_or("");
    }
    if (percent) {
        // The thumbnail percent allows only 1 to 99, unlike the 1 to 600 of --resized.
        if (!wholeNumber(*percent, 1, 99)) return cli().usageError("--percent needs a number from 1 to 99");
        o.percentMode = true;
        o.percentText = *percent;
    }
    if (quality) {
        const auto q = wholeNumber(*quality, 1, 100);
        if (!q) return cli().usageError("--quality needs a number from 1 to 100");
        o.quality = *q;
    }

    // With no files the command exits 2. The message is printed only when no folder listing
    // failed.
    if (files.empty()) {
        if (!a.listingFailed()) cli().error("no JPEG files to make thumbnails of");
        return 2;
    }
    // One folder per run, as the window's file chooser gives.
    const std::string dir = addBackslash(directoryPart(files.front()));
    // selected holds the folder, ending in a separator, then each file name. Every file must share
    // that folder, which is checked by comparing folder parts.
    std::vector<std::string> selected{dir};
    for (const std::string& f : files) {
        if (addBackslash(directoryPart(f)) != dir)
            return cli().usageError("the files of one run must lie in one folder");
        selected.push_back(fileNamePart(f));
    }

    JobHost& host = cli().host();
    ThumbnailCounts counts;
    bool done;
    std::string page;
    std::vector<bool> pageResized;
    if (noPage) {
        std::vector<bool> exists;
        // The exists flags filled by the loop are discarded here. The summary is shown with 0 and
        // an empty list only when the loop finished.
        done = ThumbnailExtractLoop(host, selected, o, exists, counts);
        if (done) showThumbnailSummary(host, counts, 0, {});
    } else {
        cThumbnailPageMaker maker;
        // The font list is the desktop's; without one the page uses the browser's font.
        done = makeThumbnailsAndPage(host, selected, o, maker,
                                     makePageSettings(prefs, controls, {"Default"}, localNow()),
                                     removeTrailingBackslash(dir), &counts);
        if (done) page = maker.lastWrittenWebPageName();
        // ResizedArray is copied even when the run did not finish, but it is read only after a
        // finished run.
        pageResized = maker.ResizedArray;
    }
    // An unfinished run exits 2 before any page is printed.
    if (!done) return 2;
    if (!page.empty()) std::printf("%s\n", page.c_str());
    int32_t skipped = 0;
    bool copyMissing = false;
    // Index 0 is the folder entry, so counting starts at 1. Names that are themselves thumbnails
    // count as skipped. With --resized and a page, every other photo needs a true flag at the same
    // index in pageResized.
    for (size_t i = 1; i < selected.size(); ++i) {
        const bool thumb = isThumbnailName(selected[i]);
        skipped += thumb ? 1 : 0;
        if (resized && !noPage && !thumb) copyMissing |= !(i < pageResized.size() && pageResized[i]);
    }
    // Failures up to the number of thumbnail-named inputs are allowed. For example, with 2 such
    // names, 2 failures give 0 if nothing else went wrong and 3 failures give 1.
    return a.listingFailed() || counts.failed() > skipped || copyMissing ? 1 : 0;
}

CliRegistrar reg{
    {"thumbs",
     "thumbs [--method extract|extract-or-create|create] [--width N] [--height N] [--percent P] "
     "[--quality Q] [--resized WxH|PERCENT] [--style vertical|horizontal [--script]] [--jobs N] [--no-page] FILE...|DIR  make thumbnails and their page",
     runThumbs,
     "Makes a thumbnail of every JPEG given (all in one folder; a folder stands for its JPEGs)\n"
     "in the thumbnail folder (thumbdir/ beside them by default), then writes the thumbnail\n"
     "page there as the window's web page tab says. Defaults come from the settings file.\n"
     "  --method extract             copy the preview the camera embedded; skip files without\n"
     "           extract-or-create    copy the preview, or make a thumbnail when there is none\n"
     "           create               always make a new thumbnail\n"
     "  --width N, --height N        size in pixels; give one and the other follows the\n"
     "                               picture's shape, give both and the picture is fitted to\n"
     "                               exactly that size\n"
     "  --percent P                  size in percent (1-99) of the original instead\n"
     "  --quality Q                  JPEG quality (1-100) of made thumbnails\n"
     "  --resized WxH|PERCENT        also a resized copy of each picture (resized/ beside them),\n"
     "                               linked from the page; Wx or xH keeps the picture's shape\n"
     "  --style vertical|horizontal  a frame page: the thumbnails in a frame on the left or\n"
     "                               along the top, the clicked image beside them\n"
     "  --script                     with a frame style: a click shows the image with its\n"
     "                               information block on a page of the thumbnail page's look\n"
     "  --jobs N                     prepare files on N threads (default: processors, at most 4);\n"
     "                               the result is the same with any number\n"
     "  --no-page                    thumbnails only\n"
     "The summary (counts) goes to stderr, the page written to stdout. Exit 1 when a file got\n"
     "no thumbnail, 2 when nothing was done (stopped, no size, or the folder could not be\n"
     "made).\n"
     "example:\n"
     "  glimmet-cli thumbs --method extract-or-create --width 160 --resized 1024x \\\n"
     "      ~/Pictures/holiday\n"}};

} // namespace
