// The FTP transport of the network module: the module is opened on the first upload only.
#include "ftp/cFTP.h"

#include "common/NetModule.h"

namespace {

// Holds one session, opened by the first prepare or put and reused for every later call.
class ModuleFtpTransport : public FtpTransport {
    std::unique_ptr<net::FtpSession> session_;

    std::string open(const cFTP& ftp)
    {
        // Once a session exists, no new one is made, so server settings passed in later calls are
        // not applied.
        if (session_) return {};
        const NetModule& module = NetModule::get();
        // A network module that failed to load gives its own error text.
        if (!module.ok()) return module.error();
        session_.reset(module.entry()->newFtpSession(
            {ftp.serverName, ftp.username, ftp.password, ftp.useTls, ftp.requireTls, ftp.port}));
        // A null session from the module becomes an error message.
        return session_ ? std::string() : "cannot start a network session";
    }

public:
    std::string prepare(const cFTP& ftp) override
    {
        if (std::string error = open(ftp); !error.empty()) return error;
        // Enters the remote folders that remoteFolders derives from ftpDir.
        return session_->enter(ftp.remoteFolders());
    }

    std::string put(const cFTP& ftp, const std::string& localPath, const std::string& name,
                    const std::function<bool(uint64_t, uint64_t)>& progress) override
    {
        if (std::string error = open(ftp); !error.empty()) return error;
        return session_->put(ftp.remoteFolders(), localPath, name, progress);
    }
};

} // namespace

std::unique_ptr<FtpTransport> makeCurlFtpTransport()
{
    return std::make_unique<ModuleFtpTransport>();
}
