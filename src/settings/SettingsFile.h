#pragma once
#include "common/UserMessage.h"

#include <optional>
#include <string>
#include <vector>

class ProfileFile;

// The user's settings between runs: Glimmet.ini in ProgramDir(), holding Prefs() and the
// settings kept in Controls(). Nothing is written unless the user asks ("Save &Current
// Settings"); the file is read at start-up after setDefaults() and by "&Restore Last Saved
// Settings". The FTP password never goes into the file (see PasswordStore.h).

// The version this program writes; files older than 3.1 are not read at all.
inline constexpr const char* kSettingsVersion = "3.35";

std::string settingsFilePath(); // ProgramDir() + "Glimmet.ini"

// Writes every setting (keys absent from the file are added, others replaced, keys this
// program does not write are left alone) in one atomic replace of the file, and the FTP
// password to the keyring. `browsedFolder` is the folder the window browses (kept under
// CurrentDirectory). Returns 0 or the errno of a failed write (the file is then as it was).
int saveSettings(const std::string& browsedFolder);

struct RestoreResult {
    bool fileFound = false;
    float version = 0;
    // Set when the file is too old (or has no version) and nothing was read; the caller
    // hides the splash window and shows it with the information icon.
    std::optional<UserMessage> resetNotice;
    int failedKeys = 0; // values that could not be used (logged under code 4)
    // The saved browsed folder when it still exists, else empty. The caller decides what to
    // browse; the process's working directory is never changed.
    std::string currentDirectory;
};

// Reads the file into Prefs() and Controls(). A missing file changes nothing. A value that
// is empty keeps the setting as it was (except the thumbnail and resize widths and heights,
// where empty means "derive from the other side"); a value that cannot be used (not a
// number, out of range) is logged and skipped, and the rest is still read. The windows
// refresh their widgets from Prefs()/Controls() afterwards, without running their change
// handlers (the auto-transfer box must not ask its question then).
RestoreResult restoreSettings();

// The same two over a settings file's contents in memory: what restoreSettings reads from
// the file (fileFound is set), and what saveSettings writes into it before the file is
// replaced.
RestoreResult restoreSettingsFrom(const ProfileFile& profile);
void writeSettingsTo(ProfileFile& profile, const std::string& browsedFolder);

// The version number of a text such as "3.35" or "3,35", whichever decimal separator the
// text uses; 0 when it is not a number.
float parseDecimal(const std::string& text);

// The keys in the order saveSettings writes them, for tests and diagnostics.
struct SettingsKeyName {
    std::string section, key;
};
std::vector<SettingsKeyName> settingsKeys();
