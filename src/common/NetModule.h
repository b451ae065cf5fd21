#pragma once
// The network and keyring module, libglimmet-net.so. libcurl (with its TLS, Kerberos and
// LDAP libraries) and libsecret (with GIO) live there so that starting a program loads none
// of them: the module is opened on the first upload or keyring question, the way the pixel
// library is.
//
//   const NetModule& net = NetModule::get();
//   if (!net.ok()) { show net.error(); return; }
//   std::unique_ptr<net::FtpSession> s(net.entry()->newFtpSession(login));
//
// Program and module are built together from this header; `kAbi` changes whenever a type
// below does, and a module of another build is refused rather than called.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace net {

constexpr int kAbi = 2;

struct FtpLogin {
    std::string server;       // HOST or HOST:PORT
    std::string user;
    std::string password;
    bool useTls = true;       // ask for AUTH TLS (certificates verified)
    bool requireTls = false;  // refuse a server without TLS
    int port = 21;            // when `server` names none
};

// One FTP session, reused for every file of an upload. Each call returns "" on success,
// else why not. `folders` are entered (and made when missing) below the login folder.
class FtpSession {
public:
    virtual ~FtpSession() = default;
    virtual std::string enter(const std::vector<std::string>& folders) = 0;
    // `progress(done, total)` returns false to abort the file ("stopped").
    virtual std::string put(const std::vector<std::string>& folders, const std::string& localPath,
                            const std::string& name,
                            const std::function<bool(uint64_t, uint64_t)>& progress) = 0;
};

// The desktop keyring (Secret Service), one entry per server and user name.
class Keyring {
public:
    virtual ~Keyring() = default;
    virtual bool available() = 0;
    virtual std::optional<std::string> lookup(const std::string& server, const std::string& user) = 0;
    virtual bool store(const std::string& server, const std::string& user,
                       const std::string& password) = 0;
    virtual bool clear(const std::string& server, const std::string& user) = 0;
};

// Receives the module's diagnostics (the program decides whether they reach its log).
using LogSink = void (*)(const std::string&);

struct Entry {
    int abi;
    FtpSession* (*newFtpSession)(const FtpLogin& login);
    // Null when the module was built without a keyring library.
    Keyring* (*newKeyring)(LogSink log);
};

} // namespace net

extern "C" const net::Entry* glimmet_net_entry();

class NetModule {
public:
    // The shared binding, opened on the first call from NetModulePath(). Never crashes on a
    // missing or foreign module: ok() is false and error() says why.
    static const NetModule& get();

    explicit NetModule(const std::string& path);   // a separate binding (tests)
    ~NetModule();
    NetModule(const NetModule&) = delete;
    NetModule& operator=(const NetModule&) = delete;

    bool ok() const { return entry_ != nullptr; }
    const std::string& error() const { return error_; }
    const net::Entry* entry() const { return entry_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    void* handle_ = nullptr;
    const net::Entry* entry_ = nullptr;
    std::string error_;
};
