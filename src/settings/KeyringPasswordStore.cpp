// The desktop keyring through the network module, which is opened on the first question
// only (a settings file without an FTP user never asks).
#include "settings/PasswordStore.h"

#include "common/NetModule.h"
#include "common/cTraceLog.h"

namespace {

// The trace category passed to Trace_Debug; keyring messages are printed only while it is enabled.
constexpr int kLogSettings = 4;

// Given to the keyring as its log callback, and also used to report why the network module failed
// to load.
void logToTrace(const std::string& line)
{
    if (TraceLog().Trace_Debug(kLogSettings)) TraceLog().LogPrint(line);
}

class ModuleKeyring : public cPasswordStore {
public:
    // The first call of any method opens the module through keyring(). If no keyring exists, every
    // other method returns false or nullopt.
    bool available() override { return keyring() && keyring()->available(); }

    std::optional<std::string> lookup(const std::string& server, const std::string& user) override
    {
        return available() ? keyring()->lookup(server, user) : std::nullopt;
    }

    bool store(const std::string& server, const std::string& user,
               const std::string& password) override
    {
        return available() && keyring()->store(server, user, password);
    }

    bool clear(const std::string& server, const std::string& user) override
    {
        return available() && keyring()->clear(server, user);
    }

private:
    // opened_ is set before the attempt, so a failed open is never retried and keyring_ stays null
    // for the object's life.
    net::Keyring* keyring()
    {
        if (!opened_) {
            opened_ = true;
            const NetModule& module = NetModule::get();
            // A module that loads but has no newKeyring entry leaves the pointer null without
            // logging anything.
            if (module.ok() && module.entry()->newKeyring)
                keyring_.reset(module.entry()->newKeyring(logToTrace));
            else if (!module.ok())
                logToTrace("Keyring: " + module.error());
        }
        return keyring_.get();
    }

    bool opened_ = false;
    std::unique_ptr<net::Keyring> keyring_;
};

} // namespace

std::unique_ptr<cPasswordStore> makeKeyringPasswordStore()
{
    return std::make_unique<ModuleKeyring>();
}
