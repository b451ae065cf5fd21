/*
 * Turns the culling marks of a folder into actions on it. selectByMark lists the folder's JPEGs
 * and reads each one's mark. moveRejects uses it with a rejects-only filter, moves each reject
 * with the files photoWithPartners finds beside it, and logs every rename that happened to a
 * journal. keepPhotosAndPartners builds a name test from a list of chosen photos. Failures are
 * gathered as "PATH: reason" texts and do not stop the run.
 */
#include "fileops/CullJobs.h"

#include "common/FileFunctions.h"
#include "common/FileLists.h"
#include "fileops/RenameFile.h"
#include "fileops/RenameJournal.h"

#include <cstring>
#include <memory>
#include <set>
#include <sys/stat.h>

namespace {

// A path counts only when stat succeeds and it is a regular file, so a folder or a missing path
// gives false.
bool isFile(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

CullSelection selectByMark(const std::string& folder, const CullFilter& filter)
{
    CullSelection s;
    std::vector<std::string> names;
    // A listing error ends the scan with paths and unreadable left empty; the errno is kept for
    // the caller.
    if ((s.listError = listJpegNames(folder, names)) != 0) return s;
    const std::string dir = addBackslash(folder);
    for (const std::string& name : names) {
        const CullRead r = readCullMark(dir + name);
        // A photo whose mark cannot be read is reported and never matched, so no mark-based job
        // picks it up.
        if (!r.ok())
            s.unreadable.push_back(dir + name + ": " + r.error);
        else if (filter.matches(r.mark))
            s.paths.push_back(dir + name);
    }
    return s;
}

std::vector<std::string> photoWithPartners(const std::string& jpegPath)
{
    std::vector<std::string> files{jpegPath};
    // The side file is only looked for beside a raw partner; a JPEG without one gives a one-entry
    // list.
    if (const std::string raw = rawPartner(jpegPath); !raw.empty()) {
        files.push_back(raw);
        if (const std::string side = sidecarPath(raw); isFile(side)) files.push_back(side);
    }
    return files;
}

MoveRejectsResult moveRejects(const std::string& folder, const std::string& target,
                              const std::string& journalPath)
{
    MoveRejectsResult r;
    r.target = removeTrailingBackslash(target);
    CullFilter rejects;
    rejects.rejectsOnly = true;
    const CullSelection s = selectByMark(folder, rejects);
    if (s.listError) {
        r.failed.push_back(folder + ": " + std::strerror(s.listError));
        return r;
    }
    const std::vector<std::string>& toMove = s.paths;
    // With no rejects the target folder is not created.
    if (toMove.empty()) return r;
    UserMessage made;
    if (!makeDirectoryPath(r.target, &made)) {
        r.failed.push_back(r.target + ": " + made.text);
        return r;
    }
    RenameJournalWriter journal(journalPath);
    const std::string to = addBackslash(r.target);
    for (const std::string& photo : toMove) {
        bool all = true;
        for (const std::string& file : photoWithPartners(photo)) {
            const std::string dest = to + fileNamePart(file);
            // A name already taken at the target fails this file only, and the loop goes on with
            // the photo's other files; such a photo is counted in files but not in photos.
            if (const int err = renameNoReplace(file, dest)) {
                r.failed.push_back(file + ": " + std::strerror(err));
                all = false;
                continue;
            }
            // Only renames that happened are journaled, so the journal job lists exactly the files
            // that moved.
            journal.add(file, dest);
            ++r.files;
        }
        if (all) ++r.photos;
    }
    return r;
}

std::function<bool(const std::string& folder, const std::string& name)>
keepPhotosAndPartners(const std::vector<std::string>& photos)
{
    // The set is shared by every copy of the returned function, so copies are cheap and the stems
    // live as long as any copy. Example: /a/IMG_1.JPG gives the stem /a/IMG_1, which matches
    // IMG_1.CR2 and IMG_1.xmp in /a.
    auto stems = std::make_shared<std::set<std::string>>();
    for (const std::string& p : photos) stems->insert(stripExtension(p));
    return [stems](const std::string& folder, const std::string& name) {
        return stems->count(stripExtension(addBackslash(folder) + name)) > 0;
    };
}
