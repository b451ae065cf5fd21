/*
 * Keeps pairs in two parallel vectors whose slot 0 is a placeholder, so indexes 1..count address
 * pairs and an indexOf result of 0 means "not found". Lookups scan linearly and move position_ to
 * the hit, and nextKeyValue advances from there. Removal fills the gap with the last pair, so
 * after a removal the order is no longer insertion order.
 */
#include "common/cDictionary.h"

long cDictionary::indexOf(const std::vector<std::string>& in, const std::string& what) const
{
    // The scan starts at 1 to skip slot 0, so the placeholder's empty text is never matched.
    for (size_t i = 1; i < in.size(); ++i)
        if (in[i] == what)
            return long(i);
    return 0;
}

void cDictionary::addValueWithKey(const std::string& aKey, const std::string& aValue)
{
    // This lookup also moves position_ when the key exists. A key whose stored value is empty is
    // not seen as present, so adding it again appends a second pair.
    if (!valueForKey(aKey).empty())
        return;
    keys_.push_back(aKey);
    values_.push_back(aValue);
}

std::string cDictionary::valueForKey(const std::string& aKey)
{
    long i = indexOf(keys_, aKey);
    if (i == 0)
        return {};
    position_ = i;
    return values_[size_t(i)];
}

std::string cDictionary::keyForValue(const std::string& aValue)
{
    long i = indexOf(values_, aValue);
    if (i == 0)
        return {};
    position_ = i;
    return keys_[size_t(i)];
}

bool cDictionary::keyAndValueForIndex(long anIndex, std::string& aKey, std::string& aValue)
{
    if (anIndex < 1 || anIndex > count()) {
        aKey.clear();
        aValue.clear();
        return false;
    }
    aKey = keys_[size_t(anIndex)];
    aValue = values_[size_t(anIndex)];
    position_ = anIndex;
    return true;
}

bool cDictionary::nextKeyValue(std::string& aKey, std::string& aValue)
{
    if (position_ < 0 || position_ >= count()) {
        aKey.clear();
        aValue.clear();
        return false;
    }
    return keyAndValueForIndex(position_ + 1, aKey, aValue);
}

bool cDictionary::resetPointerToStart()
{
    position_ = 0;
    return true;
}

void cDictionary::removeKeyValuePair(const std::string& aKey)
{
    long i = indexOf(keys_, aKey);
    if (i == 0)
        return;
    keys_[size_t(i)] = std::move(keys_.back());
    values_[size_t(i)] = std::move(values_.back());
    keys_.pop_back();
    values_.pop_back();
    // Removal shrinks count by one, so a cursor on the old last slot is pulled back and
    // nextKeyValue still stops at the end.
    if (position_ > count())
        position_ = count();
}

void cDictionary::resetAll()
{
    keys_.assign(1, std::string());
    values_.assign(1, std::string());
    position_ = 0;
}
