/*
 * Applies one lossless jpegtran transformation to the given files. takeTransformation reads
 * jpegtran-style options out of the arguments and counts every one it sees, so runTransform can
 * insist on exactly one. The edge, orientation and keep-file-date choices, the tool folder and the
 * wait time fill TransformOptions. transformFiles works through the job host and fills a report.
 * Its failed and skipped lists go to stderr and its finished files go to stdout. The exit status
 * is 1 on any failure, including a failed folder listing, 2 when nothing was done, and otherwise
 * 0.
 */
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliContext.h"

#include "common/ProgramDir.h"
#include "fileops/ProcessRunner.h"
#include "fileops/Transform.h"
#include "settings/ControlState.h"

#include <cstdio>

namespace {

// jpegtran's own spellings, as the command takes them, and the menu keywords they stand for.
std::optional<TransformKind> takeTransformation(CliArgs& a, int& given)
{
    // kind keeps the last accepted transformation, while given counts every option seen, valid or
    // not. For example, "-rotate 90 -flip vertical" leaves kind as FlipVertical and given as 2,
    // which the caller rejects.
    std::optional<TransformKind> kind;
    auto take = [&](std::optional<TransformKind> k) {
        if (k) {
            kind = k;
            ++given;
        }
    };
    for (const std::string& v : a.values("-rotate")) {
        ++given;
        // Any other angle returns no kind at once. With given at 1, the caller then reports that a
        // transformation is needed.
        if (v == "90" || v == "180" || v == "270") kind = transformFromKeyword(v);
        else return std::nullopt;
    }
    for (const std::string& v : a.values("-flip")) {
        ++given;
        if (v == "horizontal") kind = TransformKind::FlipHorizontal;
        else if (v == "vertical") kind = TransformKind::FlipVertical;
        else return std::nullopt;
    }
    // The plain flags count only when present, through take. Each name is looked up once.
    for (auto [name, k] : {std::pair{"-transpose", TransformKind::Transpose},
                           {"-transverse", TransformKind::Transverse}, {"-trim", TransformKind::Trim},
                           {"-grayscale", TransformKind::Grayscale}})
        if (a.flag(name)) take(k);
    return kind;
}

int runTransform(const std::vector<std::string>& args)
{
    CliArgs a(args);
    TransformOptions options;
    const bool trim = a.flag("--trim-edges"), skip = a.flag("--skip-imperfect");
    // Trimming wins when both flags are set, but that combination is rejected below before any
    // file is touched.
    options.imperfect = trim ? ImperfectEdges::Trim : skip ? ImperfectEdges::Skip : ImperfectEdges::Ask;
    options.resetOrientation = !a.flag("--keep-orientation");
    int given = 0;
    const std::optional<TransformKind> kind = takeTransformation(a, given);
    std::vector<std::string> files;
    if (!a.files(files)) return a.usageError();
    // given also counts misspelt values, so "-rotate 45 -trim" reports "one transformation at a
    // time".
    if (given != 1 || !kind)
        return cli().usageError(given > 1 ? "one transformation at a time"
                                          : "a transformation is needed: -rotate 90|180|270, "
                                            "-flip horizontal|vertical, -transpose, -transverse, "
                                            "-trim or -grayscale");
    if (trim && skip) return cli().usageError("--trim-edges or --skip-imperfect, not both");

    cli().prefs();
    options.toolDirs = {ExecutableDir()};
    // The WAIT_TIME environment value limits each jpegtran run.
    options.waitMs = waitTimeFromEnvironment();
    options.keepFileDate = cli().controls().mnuKeepFileDate;
    options.programDir = ProgramDir();
    options.tempDir = TempDir();

    TransformReport report;
    transformFiles(cli().host(), files, *kind, options, report);
    // Failed files are named before skipped ones, and both go to stderr. The transformed files
    // alone go to stdout.
    for (const std::string& f : report.failed) cli().error(f + ": not transformed");
    for (const std::string& f : report.skipped) cli().error(f + ": skipped (partial edge blocks)");
    for (const std::string& f : report.done) std::printf("%s\n", f.c_str());
    // A folder that could not be listed also gives 1, even when every file that was found was
    // transformed.
    if (!report.failed.empty() || a.listingFailed()) return 1;
    // Nothing done, for example when every file was skipped, gives 2.
    return report.done.empty() ? 2 : 0;
}

CliRegistrar reg{{"transform", "transform OPTION FILE...|DIR  lossless jpegtran transformation",
                  runTransform,
                  "OPTION is one of jpegtran's: -rotate 90|180|270, -flip horizontal|vertical,\n"
                  "-transpose, -transverse, -trim, -grayscale. Each file is replaced by its\n"
                  "transformed version only when jpegtran succeeded and the result is a whole JPEG\n"
                  "of the expected size; its mode, and with \"keep file date\" its times, stay. The\n"
                  "transformed files are printed on stdout.\n"
                  "  --trim-edges       a rotation or flip that cannot move the partial blocks at\n"
                  "                     the right or bottom edge trims them off\n"
                  "  --skip-imperfect   ... leaves such a file unchanged (default: ask)\n"
                  "  --keep-orientation leave the EXIF orientation and thumbnail as they were\n"
                  "WAIT_TIME (milliseconds, default 100000) limits each run of jpegtran.\n"
                  "example:\n"
                  "  glimmet-cli --yes transform -rotate 90 --trim-edges ~/Pictures/portrait*.jpg\n"}};

} // namespace
