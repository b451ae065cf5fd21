/*
 * Runs the card-transfer job from the command line, copying or moving the files of a source folder
 * into a destination. Its options come partly from flags and partly from the saved preferences and
 * control states that cli() holds, and they are gathered into TransferOptions. The destination may
 * get a sub-folder named after today, and it is created before the job runs. transferImages does
 * the work through the command's job host. Its report's lines go to stdout, its problems and
 * status go to stderr, and its counts decide the exit status.
 */
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliContext.h"

#include "common/FileFunctions.h"
#include "common/Formats.h"
#include "fileops/Transfer.h"
#include "settings/ControlState.h"
#include "settings/cPrefs.h"

#include <cstdio>

// glimmet-cli transfer: the Transfer tab's job, copying or moving the files of a card's
// folder into a destination.
namespace {

// Removes every carriage return by finding and erasing from the start, e.g. "3 copied\r\n" becomes
// "3 copied\n", so the status printed on the terminal has plain line ends.
std::string withoutCR(std::string text)
{
    for (size_t p; (p = text.find('\r')) != std::string::npos;) text.erase(p, 1);
    return text;
}

int runTransfer(const std::vector<std::string>& args)
{
    CliArgs a(args);
    const bool move = a.flag("--move");
    const std::optional<std::string> dated = a.value("--dated");
    const std::optional<std::string> types = a.value("--types");
    const bool dryRun = a.flag("--dry-run");
    const bool verify = a.flag("--verify");
    const bool skip = a.flag("--skip-transferred");
    std::vector<std::string> paths;
    // Exactly two operands are taken: the source as paths[0] and the destination as paths[1].
    if (!a.paths(paths, 2, 2)) return a.usageError();

    const cPrefs& prefs = cli().prefs();
    const ControlState& controls = cli().controls();
    TransferOptions options;
    options.move = move;
    options.verify = verify;
    options.dryRun = dryRun;
    // The flag can only add to the setting: the saved checkbox turns skipping on even without
    // --skip-transferred.
    options.skipAlreadyTransferred = skip || controls.chkSkipTransferred == 1;
    // Overwriting without a question comes only from the saved checkbox. Otherwise the answer to
    // the job's question decides.
    options.overwriteWithoutPrompting = controls.chkTransferOption[0] == 1;
    options.mergeTextFiles = prefs.mergeTextFiles();
    if (types) {
        std::string list = *types;
        // Commas become the bar separator, so "JPG,MOV" is parsed like "JPG|MOV".
        for (char& c : list)
            if (c == ',') c = '|';
        options.extensions = transferExtensions(list);
        // Every parsed entry is checked. A single empty entry, or one containing a slash, turns
        // the whole option into a usage error before anything is copied.
        for (const std::string& e : options.extensions)
            if (e.empty() || e.find('/') != std::string::npos)
                return cli().usageError("--types takes extensions like JPG|TIF or ALL FILES");
    } else {
        options.extensions = transferExtensions(transferTypeEntry(controls.cmbTypesToTransfer));
    }
    // Without --types, the saved combo-box choice is turned into its list entry and parsed the
    // same way.
    std::string destination = addBackslash(paths[1]);
    if (dated) {
        // The format is expanded against the current local time. An empty result is a usage error
        // rather than a silent transfer into DST itself.
        const std::string folder = transferDateFolder(*dated, localNow());
        if (folder.empty()) return cli().usageError("--dated '" + *dated + "' gives no folder name");
        destination += folder + "/";
    }
    // The command names its destination, so a missing one is simply made.
    UserMessage m;
    // A dry run creates nothing, so a missing destination stays missing and only the listing is
    // produced.
    if (!dryRun && !makeDirectoryPath(destination, &m)) {
        cli().error(destination + ": " + m.text);
        return 2;
    }

    const TransferReport r = transferImages(cli().host(), paths[0], destination, options);
    // stdout is flushed before the problem lines, so the file list comes first when both streams
    // go to one terminal.
    for (const std::string& line : r.lines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    for (const std::string& p : r.problems) cli().error(p);
    // The summary is left out on a dry run.
    if (!dryRun && !r.status.empty()) std::fprintf(stderr, "%s\n", withoutCR(r.status).c_str());
    // An unanswered question gives 2, whatever the counts say.
    if (cli().questionUnanswered()) return 2;
    // When the report has ended set, the status is 1 if any file was transferred or merged, and 2
    // if none was.
    if (r.ended) return r.transferred + r.merged > 0 ? 1 : 2;
    if (!r.problems.empty()) return 1;
    // No problems but zero files, for example an empty source, gives 2.
    return r.files > 0 ? 0 : 2;
}

CliRegistrar reg{
    {"transfer",
     "transfer [--move] [--dated FORMAT] [--types LIST] [--skip-transferred] [--dry-run] "
     "[--verify] SRC DST  copy a card's pictures",
     runTransfer,
     "Copies (or with --move moves) the files of folder SRC into DST, which is made when it\n"
     "is missing. A card's DCIM folder (or a folder of camera folders like 100NIKON) is read\n"
     "through its camera folders in name order. A file that exists in DST is replaced only on \"yes\" (--yes, --no, or the\n"
     "saved \"Overwrite without prompting\"); same-named .txt files are merged when the saved\n"
     "setting says so (--set mergeTextFiles=True). A move deletes a source file only after\n"
     "its copy is on the disk with the same size. Prints \"SRC -> DST\" per file, the\n"
     "summary on stderr.\n"
     "  --dated FORMAT  into a sub-folder named after today, e.g. --dated yyyy-mm-dd\n"
     "  --types LIST    extensions, e.g. JPG|TIF or JPG,MOV, or \"ALL FILES\" (default: the\n"
     "                  saved File Types to Transfer); \"JPG|RAW|VIDEO\" is JPEG, raw, HEIF,\n"
     "                  video and their XMP/THM side files\n"
     "  --skip-transferred  leave files whose copy in DST has the same name, size and time\n"
     "  --verify        compare each copy with its source before a move deletes it\n"
     "  --dry-run       list what would be copied, change nothing\n"
     "example:\n"
     "  glimmet-cli transfer --move --dated yyyy-mm-dd /media/$USER/CARD/DCIM ~/Pictures\n"}};

} // namespace
