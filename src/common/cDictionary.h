#pragma once
#include <string>
#include <vector>

// A small ordered key/value list. Pairs live at 1..count (slot 0 exists and stays empty,
// so allKeys()/allValues() look as they always did); Position is a cursor, 0 = before
// the first pair. Keys and values compare exactly (case-sensitive).
class cDictionary {
public:
    cDictionary() { resetAll(); }

    // Appends the pair unless the key already has a non-empty value (no update, no duplicate).
    void addValueWithKey(const std::string& aKey, const std::string& aValue);
    // Value / key of the first matching pair, moving Position to it; empty if none.
    std::string valueForKey(const std::string& aKey);
    std::string keyForValue(const std::string& aValue);
    // 1 <= anIndex <= count: the pair, Position = anIndex, true; else empty texts and false.
    bool keyAndValueForIndex(long anIndex, std::string& aKey, std::string& aValue);
    // Advances Position and returns that pair; false (and empty texts) past the end.
    bool nextKeyValue(std::string& aKey, std::string& aValue);
    bool resetPointerToStart();
    // Removes the pair with that key; the last pair moves into its slot.
    void removeKeyValuePair(const std::string& aKey);
    void resetAll();

    long count() const { return long(keys_.size()) - 1; }
    std::vector<std::string> allKeys() const { return keys_; }
    std::vector<std::string> allValues() const { return values_; }
    long Position() const { return position_; }
    void setPosition(long v) { position_ = v; }

private:
    long indexOf(const std::vector<std::string>& in, const std::string& what) const;

    std::vector<std::string> keys_, values_;
    long position_ = 0;
};
