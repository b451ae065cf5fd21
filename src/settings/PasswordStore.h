#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

// Where the FTP password is kept between runs. The settings file never holds it: the
// desktop's keyring does, when there is one. Without a keyring nothing is stored and the
// upload dialog asks again in the next run. One entry per server and user name.
class cPasswordStore {
public:
    virtual ~cPasswordStore() = default;
    // False when no keyring can be reached; the other calls then do nothing. Never blocks
    // for long and never starts a message bus of its own.
    virtual bool available() = 0;
    virtual std::optional<std::string> lookup(const std::string& server,
                                              const std::string& user) = 0;
    virtual bool store(const std::string& server, const std::string& user,
                       const std::string& password) = 0;
    virtual bool clear(const std::string& server, const std::string& user) = 0;
};

// Keeps the passwords in memory only (tests; a desktop without keyring behaves like an
// unavailable one instead).
class cMemoryPasswordStore : public cPasswordStore {
public:
    bool available() override { return true; }
    std::optional<std::string> lookup(const std::string& server, const std::string& user) override;
    bool store(const std::string& server, const std::string& user,
               const std::string& password) override;
    bool clear(const std::string& server, const std::string& user) override;

private:
    std::map<std::pair<std::string, std::string>, std::string> entries_;
};

// The desktop keyring (Secret Service over the session bus), or a store that is never
// available when the program was built without it or no session bus is running.
std::unique_ptr<cPasswordStore> makeKeyringPasswordStore();

// The program-wide store: the keyring unless replaced.
cPasswordStore& PasswordStore();
void setPasswordStore(std::unique_ptr<cPasswordStore> store);
