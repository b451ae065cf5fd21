// glimmet-cli ftp: upload JPEG files to an FTP server.
#include "cli/CliArgs.h"
#include "cli/CliCommand.h"
#include "cli/CliContext.h"
#include "common/FileFunctions.h"
#include "common/ProgramDir.h"
#include "ftp/cFTP.h"
#include "settings/PasswordStore.h"
#include "settings/cPrefs.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <termios.h>
#include <unistd.h>

namespace {

// The password never comes from the command line, where other users can see it.
bool readPassword(bool fromStdin, const std::string& server, const std::string& user, std::string& out)
{
    // Reads the first stdin line and strips a trailing CR so that CRLF input works; an empty line
    // is accepted as an empty password.
    if (fromStdin) {
        if (!std::getline(std::cin, out)) return false;
        if (!out.empty() && out.back() == '\r') out.pop_back();
        return true;
    }
    // Without --password-stdin, a password stored for this server and user is used before any
    // prompt.
    if (auto stored = PasswordStore().lookup(server, user)) {
        out = *stored;
        return true;
    }
    // With no terminal to prompt on, this fails, and the caller turns that into a usage error.
    if (!::isatty(STDIN_FILENO)) return false;
    std::fprintf(stderr, "Password for %s on %s: ", user.c_str(), server.c_str());
    // Echo is turned off only while the line is read, and the old settings are restored even if
    // getline fails.
    termios old{};
    ::tcgetattr(STDIN_FILENO, &old);
    termios quiet = old;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    const bool ok = static_cast<bool>(std::getline(std::cin, out));
    ::tcsetattr(STDIN_FILENO, TCSANOW, &old);
    // The user's Enter was not echoed, so the line break is written here to end the prompt line.
    std::fprintf(stderr, "\n");
    return ok;
}

// Parses the options, checks the port, gets the password, groups the JPEG files by local folder
// and runs one upload per folder. Exit status: 2 when a stop came before anything started, 1 for
// any failure, and 0 otherwise.
int runFtp(const std::vector<std::string>& args)
{
    CliArgs a(args);
    const auto server = a.value("--server");
    const auto user = a.value("--user");
    const auto dir = a.value("--dir");
    const auto port = a.value("--port");
    const bool requireTls = a.flag("--tls");
    const bool passwordStdin = a.flag("--password-stdin");
    std::vector<std::string> files;
    // At least one path is needed.
    if (!a.paths(files, 1)) return a.usageError();
    // Only the server and the user are required; the folder and the port fall back to the saved
    // settings.
    if (!server || server->empty() || !user) return cli().usageError("--server and --user are needed");

    cFTP ftp;
    ftp.serverName = *server;
    ftp.username = *user;
    ftp.ftpDir = dir ? *dir : cli().prefs().ftpDir();
    ftp.requireTls = requireTls;
    ftp.port = cli().prefs().ftpPort();
    if (port) {
        // The round trip through to_string rejects anything that is not the plain digits of the
        // number: "21x", "+21" and "080" all fail, because 80 prints as "80".
        const int n = std::atoi(port->c_str());
        if (n < 1 || n > 65535 || std::to_string(n) != *port)
            return cli().usageError("--port takes a number from 1 to 65535");
        ftp.port = n;
    }
    if (!readPassword(passwordStdin, ftp.serverName, ftp.username, ftp.password))
        return cli().usageError("no password: use --password-stdin, or a terminal to type it");

    // Only JPEG files are sent; one upload per local folder, in the order given.
    std::vector<std::string> order;
    // The map is sorted by key, so the order vector keeps the folders in the order they first
    // appear.
    std::map<std::string, std::vector<std::string>> byFolder;
    for (const std::string& f : files) {
        if (!isJpegName(f)) {
            std::fprintf(stderr, "%s: not a JPEG file, not sent\n", f.c_str());
            continue;
        }
        const std::string folder = directoryPart(f);
        if (!byFolder.count(folder)) order.push_back(folder);
        // Only the file name is stored; the folder goes first in the list built below.
        byFolder[folder].push_back(fileNamePart(f));
    }
    if (order.empty()) return cli().usageError("no JPEG files to send");

    // An empty log path is passed when FTP logging is off.
    const std::string log =
        cli().prefs().logftp() ? ftpLogPath(cli().prefs().logftpFilename(), ProgramDir()) : "";
    int status = 0;
    for (const std::string& folder : order) {
        // The list given to setFileList is the folder followed by its file names.
        std::vector<std::string> list{folder};
        list.insert(list.end(), byFolder[folder].begin(), byFolder[folder].end());
        ftp.setFileList(list);
        // Each folder's upload gets a new transport.
        auto transport = makeCurlFtpTransport();
        const FtpUploadResult r = runFtpUpload(ftp, *transport, cli().host(), {}, log);
        // A stop message ends the whole command, and later folders are not tried: the status is 1
        // if the upload had started and 2 if not, replacing any earlier status.
        if (!r.stopMessage.empty()) {
            std::fprintf(stderr, "%s: %s\n", r.stopMessage.title.c_str(), r.stopMessage.text.c_str());
            return r.started ? 1 : 2;
        }
        // Only files sent successfully are printed, as their folder joined to their name by
        // addBackslash.
        for (const FtpFileResult& f : r.files)
            if (f.ok) std::printf("%s\n", (addBackslash(folder) + f.name).c_str());
        if (r.failed() || r.stopped) {
            std::fprintf(stderr, "%s\n", r.summary().c_str());
            status = 1;
        }
        // A stopped upload also skips the remaining folders, after its summary has been printed.
        if (r.stopped) break;
    }
    return status;
}

CliRegistrar reg{{"ftp",
                  "ftp FILE...             upload JPEG files to an FTP server",
                  runFtp,
                  "  --server HOST[:PORT]  the FTP server (needed)\n"
                  "  --port N              its port when --server names none (default: the saved\n"
                  "                        setting, 21)\n"
                  "  --user USER           the login name (needed)\n"
                  "  --dir REMOTE          remote folder below the login folder, e.g. /photos/2001\n"
                  "                        (default: the saved setting; one without \"/\" is refused)\n"
                  "  --tls                 refuse a server without TLS (TLS is always tried)\n"
                  "  --password-stdin      read the password from the first line of stdin; else\n"
                  "                        the desktop keyring, else it is asked on the terminal\n"
                  "Each file sent is printed on stdout; failures are named on stderr.\n"
                  "example:\n"
                  "  glimmet-cli ftp --server ftp.example.org --user anna --dir /photos/2024 \\\n"
                  "      ~/Pictures/web\n"}};

} // namespace
