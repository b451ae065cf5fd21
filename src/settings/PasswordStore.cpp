/*
 * Implements the in-memory store as a map keyed by (server, user) and holds the program-wide store
 * in a static slot. PasswordStore() creates the keyring store on first use unless setPasswordStore
 * filled the slot first. Replacing the store destroys the old one, so a reference obtained earlier
 * must not be kept across that call.
 */
#include "settings/PasswordStore.h"

std::optional<std::string> cMemoryPasswordStore::lookup(const std::string& server,
                                                        const std::string& user) {
    auto it = entries_.find({server, user});
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

bool cMemoryPasswordStore::store(const std::string& server, const std::string& user,
                                 const std::string& password) {
    // Overwrites any earlier password for the same pair and always reports success.
    entries_[{server, user}] = password;
    return true;
}

bool cMemoryPasswordStore::clear(const std::string& server, const std::string& user) {
    // Returns false when no entry existed for the pair.
    return entries_.erase({server, user}) > 0;
}

namespace {

std::unique_ptr<cPasswordStore>& storeSlot() {
    static std::unique_ptr<cPasswordStore> store;
    return store;
}

} // namespace

cPasswordStore& PasswordStore() {
    auto& slot = storeSlot();
    // An empty slot, including one emptied by setPasswordStore(nullptr), gets the keyring store.
    if (!slot) slot = makeKeyringPasswordStore();
    return *slot;
}

void setPasswordStore(std::unique_ptr<cPasswordStore> store) {
    storeSlot() = std::move(store);
}
