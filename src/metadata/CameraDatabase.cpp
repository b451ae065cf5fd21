/*
 * Loads cameras.txt into a map keyed by lower-cased section and key names, and looks values up
 * with fallbacks. Lookup tries the model's own section, then the section for the model text before
 * its "(", then "unknown". CurrentCameraDatabase keeps one parsed copy behind a mutex and parses
 * the file again only when its path, size or modification time changes. It hands out shared
 * pointers, so a caller's copy stays valid after the cache is replaced. FocalReferenceFor and
 * WriteCameraReference read and write the focal-length reference pair through the same section
 * naming.
 */
#include "metadata/CameraDatabase.h"

#include "common/ProfileFile.h"
#include "common/ProgramDir.h"
#include "common/TextFunctions.h"
#include "metadata/PhotoCalc.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/stat.h>

namespace {

// Only ASCII A-Z are changed and every other byte is left alone, so the result does not depend on
// the locale.
std::string lowered(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string trimmed(const std::string& s)
{
    return trimChars(s, " \t\r\n");
}

} // namespace

CameraDatabase CameraDatabase::FromText(const std::string& text)
{
    // The settings' profile reader decides what the text says; the map only makes the
    // lookups GGInfo does for every file quick.
    CameraDatabase db;
    for (ProfileFile::Entry& e : ProfileFile::FromText(text).entries())
        db.sections_[lowered(e.section)].emplace(lowered(e.key), std::move(e.value));
    return db;
}

std::string CameraDatabase::Get(const std::string& section, const std::string& key) const
{
    // Stored names were lower-cased but not trimmed, so only the lookup side is trimmed here.
    auto s = sections_.find(lowered(trimmed(section)));
    if (s == sections_.end()) return "";
    auto k = s->second.find(lowered(trimmed(key)));
    return k == s->second.end() ? "" : k->second;
}

std::string CameraSectionName(const std::string& model)
{
    size_t paren = model.find('(');
    return paren == std::string::npos ? trimmed(model) : trimmed(model.substr(0, paren));
}

std::string CameraDatabase::Lookup(const std::string& model, const std::string& key,
                                   bool withUnknown) const
{
    std::string v = Get(model, key);
    // The second lookup runs only for models with a parenthesis. For example, "Foo X (v2)" falls
    // back to the section "Foo X".
    if (v.empty() && model.find('(') != std::string::npos) v = Get(CameraSectionName(model), key);
    if (v.empty() && withUnknown) v = Get("unknown", key);
    return v;
}

std::string CameraDatabasePath()
{
    // The file name is appended with no separator, so the path depends on ProgramDir() ending in
    // one.
    std::string path = ProgramDir() + "cameras.txt";
    std::error_code ec;
    // Errors go into ec and are not reported. If the shipped copy cannot be copied, the path is
    // still returned and readers then find no file.
    if (!std::filesystem::exists(path, ec)) {
        std::string shipped = DataDir() + "cameras.txt";
        if (std::filesystem::is_regular_file(shipped, ec))
            std::filesystem::copy_file(shipped, path, ec);
    }
    return path;
}

std::shared_ptr<const CameraDatabase> CurrentCameraDatabase()
{
    // GGInfo asks for each file; the text is parsed again only when the file has changed.
    static std::mutex lock;
    static std::shared_ptr<const CameraDatabase> cached = std::make_shared<CameraDatabase>();
    static std::string cachedPath;
    static struct timespec cachedTime{};
    static off_t cachedSize = -1;

    // The path, its first-use copy and the stat are all done before the lock is taken. Only the
    // shared cache state is guarded.
    std::string path = CameraDatabasePath();
    struct stat st{};
    bool exists = ::stat(path.c_str(), &st) == 0;
    std::lock_guard<std::mutex> guard(lock);
    // A missing file gives an empty database. cachedSize is reset to -1 so that a file appearing
    // later is always parsed.
    if (!exists) {
        cached = std::make_shared<CameraDatabase>();
        cachedSize = -1;
        return cached;
    }
    // Any difference in path, size or nanosecond modification time triggers a new parse. An edit
    // that keeps the size but changes the time is therefore still seen.
    if (path != cachedPath || st.st_size != cachedSize || st.st_mtim.tv_sec != cachedTime.tv_sec ||
        st.st_mtim.tv_nsec != cachedTime.tv_nsec) {
        std::ifstream f(path, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        // Assigning a new object leaves the pointers that earlier callers hold pointing at the
        // old, still-live database.
        cached = std::make_shared<CameraDatabase>(CameraDatabase::FromText(ss.str()));
        cachedPath = path;
        cachedSize = st.st_size;
        cachedTime = st.st_mtim;
    }
    return cached;
}

std::string CameraLookup(const std::string& model, const std::string& key)
{
    return CurrentCameraDatabase()->Lookup(model, key);
}

FocalReference FocalReferenceFor(const CameraDatabase& db, const std::string& model)
{
    FocalReference r;
    // withUnknown is false, so only the model's own sections count here. Both values must be above
    // zero for the model to count as known.
    double as = NumericValue(db.Lookup(model, "Actual Focal Length", false));
    double at = NumericValue(db.Lookup(model, "Equivalent Focal Length", false));
    if (as > 0.0 && at > 0.0) {
        r.actual = as;
        r.equivalent = at;
        r.estimated = false;
        return r;
    }
    as = NumericValue(db.Get("unknown", "Actual Focal Length"));
    at = NumericValue(db.Get("unknown", "Equivalent Focal Length"));
    // Values below 0.1 from the "unknown" section fall back to 6 mm and 36 mm. estimated keeps its
    // default of true on this path.
    r.actual = as < 0.1 ? 6.0 : as;
    r.equivalent = at < 0.1 ? 36.0 : at;
    return r;
}

bool WriteCameraReference(const std::string& model, const std::string& actual,
                          const std::string& equivalent)
{
    ProfileFile profile(CameraDatabasePath());
    // The pair is written under the name without its "(...)" suffix, which Lookup's second step
    // finds for every variant of the model.
    std::string section = CameraSectionName(model);
    profile.set(section, "Actual Focal Length", actual);
    profile.set(section, "Equivalent Focal Length", equivalent);
    // A save result of 0 is taken as success.
    return profile.save() == 0;
}
