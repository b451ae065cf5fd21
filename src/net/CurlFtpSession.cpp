// FTP through libcurl: explicit TLS tried (or required) with certificate checks, the
// password only through the login options, every path component URL-encoded.
#include "net/NetParts.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

void splitHostPort(const std::string& server, std::string& host, std::string& port)
{
    host = server;
    port.clear();
    const auto colon = server.rfind(':');
    if (colon != std::string::npos && server.find(':') == colon) {   // not an IPv6 address
        host = server.substr(0, colon);
        port = server.substr(colon + 1);
    }
}

// ftp://HOST[:PORT]/a/b/NAME with every component percent-encoded, so a name can't add
// path steps, a query or a second command; the folders are relative to the login folder.
std::string buildUrl(const net::FtpLogin& ftp, const std::vector<std::string>& folders,
                     const std::string& name, std::string& error)
{
    std::string host, port;
    splitHostPort(ftp.server, host, port);
    if (port.empty() && ftp.port != 21) port = std::to_string(ftp.port);
    std::string path = "/";
    for (const std::string& c : folders) {
        char* e = curl_easy_escape(nullptr, c.c_str(), static_cast<int>(c.size()));
        path += std::string(e ? e : "") + "/";
        curl_free(e);
    }
    if (!name.empty()) {
        char* e = curl_easy_escape(nullptr, name.c_str(), static_cast<int>(name.size()));
        path += e ? e : "";
        curl_free(e);
    }
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
    CURLUcode rc = curl_url_set(u.get(), CURLUPART_SCHEME, "ftp", 0);
    if (!rc) rc = curl_url_set(u.get(), CURLUPART_HOST, host.c_str(), 0);
    if (!rc && !port.empty()) rc = curl_url_set(u.get(), CURLUPART_PORT, port.c_str(), 0);
    if (!rc) rc = curl_url_set(u.get(), CURLUPART_PATH, path.c_str(), 0);
    char* url = nullptr;
    if (!rc) rc = curl_url_get(u.get(), CURLUPART_URL, &url, 0);
    if (rc) {
        error = std::string("not a usable server name: ") + curl_url_strerror(rc);
        return {};
    }
    std::string out = url;
    curl_free(url);
    return out;
}

using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

// TLS: ALL when required; otherwise TRY, which asks AUTH TLS on the control connection and,
// when the server refuses it, goes on in plain FTP on that same connection. A server that
// takes AUTH TLS but fails the handshake or the certificate check is an error, never plain.
Easy session(const net::FtpLogin& ftp)
{
    static CurlGlobal global;
    Easy e(curl_easy_init(), curl_easy_cleanup);
    if (!e) return e;
    CURL* c = e.get();
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // The login goes only through these options: never into a URL or a log line.
    curl_easy_setopt(c, CURLOPT_USERNAME, ftp.user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, ftp.password.c_str());
    curl_easy_setopt(c, CURLOPT_USE_SSL,
                     ftp.requireTls ? CURLUSESSL_ALL : ftp.useTls ? CURLUSESSL_TRY : CURLUSESSL_NONE);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_RETRY));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // A server that stops answering ends the file, not the program.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    return e;
}

std::string describe(CURLcode rc, const char* detail)
{
    std::string text;
    switch (rc) {
    case CURLE_LOGIN_DENIED: text = "The server refused the login (user name or password)."; break;
    case CURLE_USE_SSL_FAILED: text = "The server does not offer TLS, and TLS is required."; break;
    case CURLE_REMOTE_ACCESS_DENIED: text = "The server refused access to the remote folder or file."; break;
    default: text = curl_easy_strerror(rc);
    }
    if (detail && *detail) text += std::string(" (") + detail + ")";
    return text;
}

int onProgress(void* p, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow)
{
    auto* f = static_cast<const std::function<bool(uint64_t, uint64_t)>*>(p);
    return (*f)(static_cast<uint64_t>(ulnow), static_cast<uint64_t>(ultotal)) ? 0 : 1;
}

// One session for the whole upload, so every file after the first reuses the login and
// the control connection: one connection per upload.
class CurlFtpSession : public net::FtpSession {
    const net::FtpLogin ftp_;
    Easy easy_{nullptr, curl_easy_cleanup};

    CURL* handle()
    {
        if (!easy_) easy_ = session(ftp_);
        return easy_.get();
    }

    std::string enterFolder(const std::string& url)
    {
        CURL* c = handle();
        if (!c) return "cannot start a network session";
        char detail[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        const CURLcode rc = curl_easy_perform(c);
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
        return rc == CURLE_OK ? std::string() : describe(rc, detail);
    }

public:
    explicit CurlFtpSession(const net::FtpLogin& login) : ftp_(login) {}

    std::string enter(const std::vector<std::string>& folders) override
    {
        std::string error;
        const std::string url = buildUrl(ftp_, folders, "", error);
        if (url.empty()) return error;
        return enterFolder(url);
    }

    std::string put(const std::vector<std::string>& folders, const std::string& localPath,
                    const std::string& name,
                    const std::function<bool(uint64_t, uint64_t)>& progress) override
    {
        std::string error;
        const std::string url = buildUrl(ftp_, folders, name, error);
        if (url.empty()) return error;
        std::unique_ptr<FILE, decltype(&std::fclose)> in(std::fopen(localPath.c_str(), "rb"), std::fclose);
        if (!in) return "cannot open " + localPath;
        std::fseek(in.get(), 0, SEEK_END);
        const long size = std::ftell(in.get());
        std::rewind(in.get());
        CURL* c = handle();
        if (!c) return "cannot start a network session";
        char detail[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READDATA, in.get());
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size < 0 ? 0 : size));
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &progress);
        curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
        const CURLcode rc = curl_easy_perform(c);
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
        curl_easy_setopt(c, CURLOPT_READDATA, nullptr);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, nullptr);
        if (rc == CURLE_ABORTED_BY_CALLBACK) return "stopped";
        return rc == CURLE_OK ? std::string() : describe(rc, detail);
    }
};

} // namespace

net::FtpSession* newCurlFtpSession(const net::FtpLogin& login)
{
    return new CurlFtpSession(login);
}
