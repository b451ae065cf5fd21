#pragma once
#include <map>
#include <memory>
#include <string>

// cameras.txt: one profile section per camera model with the reference pair "Actual Focal
// Length" / "Equivalent Focal Length" (the lens's widest setting and its 35 mm equivalent),
// and optionally "ISO" and "ISO<n>" keys; the section "unknown" serves every other model.
class CameraDatabase {
public:
    // Reads a profile text exactly as ProfileFile reads Glimmet.ini (letter case, blanks,
    // comments, quotes, a byte-order mark; the first section or key of a name wins).
    static CameraDatabase FromText(const std::string& text);

    // The value of key in section, or "" when either is missing.
    std::string Get(const std::string& section, const std::string& key) const;

    // CameraLookup's steps: the model's section, then the section named by the model text
    // before its first "(" (trimmed), then "unknown" when withUnknown is set.
    std::string Lookup(const std::string& model, const std::string& key, bool withUnknown = true) const;

private:
    std::map<std::string, std::map<std::string, std::string>> sections_;   // lower-cased names
};

// The per-user cameras.txt (ProgramDir()); the copy shipped beside the executable is put
// there on first use.
std::string CameraDatabasePath();

// The database as it is on disk now (re-read only when the file has changed).
std::shared_ptr<const CameraDatabase> CurrentCameraDatabase();

// CameraLookup(model, key) over the per-user cameras.txt; "" when nothing is found.
std::string CameraLookup(const std::string& model, const std::string& key);

// The section name a model is written under: the text before its first "(", trimmed.
std::string CameraSectionName(const std::string& model);

// Writes the reference pair for a model into the per-user cameras.txt ("Update camera
// database..."); other lines are kept. False when the file could not be written.
bool WriteCameraReference(const std::string& model, const std::string& actual,
                          const std::string& equivalent);

// The reference pair a camera's focal lengths are converted with. A model counts as known
// only through its own section (or the one without its parenthesised suffix); otherwise the
// "unknown" section gives the pair (6 mm and 36 mm when it has none) and estimated is set.
struct FocalReference {
    double actual = 6.0;
    double equivalent = 36.0;
    bool estimated = true;
};
FocalReference FocalReferenceFor(const CameraDatabase& db, const std::string& model);
