// The FTP password in the desktop's Secret Service keyring (libsecret).
#include "net/NetParts.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#ifdef GLIMMET_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace {

#ifdef GLIMMET_HAVE_LIBSECRET

// Set by newSecretKeyring and read by logGError; it is shared by the whole module, and while it is
// null errors are freed without being logged.
net::LogSink logSink = nullptr;

// One schema for every stored password, keyed by the "server" and "user" string attributes. The
// attribute list ends at the entry with a null name. The schema is built once as a function-local
// static.
const SecretSchema* ftpSchema() {
    static const SecretSchema schema = {"org.glimmet.Glimmet.FtpPassword",
                                        SECRET_SCHEMA_NONE,
                                        {{"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};
    return &schema;
}

// Consumes the error that a libsecret or GIO call filled in: it logs it if a sink is set, then
// frees it. A null error, meaning success, does nothing, so callers may pass it without checking.
// Afterwards the caller must reset its pointer before reusing it.
void logGError(const char* what, GError* error) {
    if (!error) return;
    if (logSink) logSink(std::string("Keyring ") + what + ": " + error->message);
    g_error_free(error);
}

// A session bus that is already running, so that nothing tries to launch one (which could
// hang or pop up on a machine without a desktop).
bool sessionBusRunning() {
    // A set bus address counts as running without being tried. Otherwise the per-user socket
    // XDG_RUNTIME_DIR/bus must exist and must really be a socket.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    struct stat st {};
    return ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Whether a Secret Service owns, or can be started for, its bus name. Each question to the
// bus waits at most a second.
bool secretServiceReachable() {
    // First asks whether the name has an owner now, and only if not, whether the bus can activate
    // it. A failed first call is logged, and the second call is still tried.
    if (!sessionBusRunning()) return false;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        logGError("session bus", error);
        return false;
    }
    bool reachable = false;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, &error);
    if (reply) {
        gboolean owned = FALSE;
        g_variant_get(reply, "(b)", &owned);
        reachable = owned;
        g_variant_unref(reply);
    } else {
        logGError("name owner", error);
        // logGError freed the error, so the slot must be null again before the next call can fill
        // it.
        error = nullptr;
    }
    if (!reachable) {
        reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                            "org.freedesktop.DBus", "ListActivatableNames", nullptr,
                                            G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 1000,
                                            nullptr, &error);
        if (reply) {
            GVariantIter* names = nullptr;
            const char* name = nullptr;
            g_variant_get(reply, "(as)", &names);
            // "&s" borrows each string from the reply, so name is only valid until the reply is
            // unreferenced. The loop keeps scanning after a match.
            while (g_variant_iter_next(names, "&s", &name))
                if (std::string(name) == "org.freedesktop.secrets") reachable = true;
            g_variant_iter_free(names);
            g_variant_unref(reply);
        } else {
            logGError("activatable names", error);
        }
    }
    g_object_unref(bus);
    return reachable;
}

// Every operation first goes through available(), so an unreachable service yields nullopt or
// false instead of a blocking keyring call.
class SecretKeyring : public net::Keyring {
public:
    bool available() override {
        // Reachability is tested only once per keyring object, so a service that starts later is
        // not noticed.
        if (!checked_) {
            checked_ = true;
            available_ = secretServiceReachable();
        }
        return available_;
    }

    std::optional<std::string> lookup(const std::string& server, const std::string& user) override {
        if (!available()) return std::nullopt;
        GError* error = nullptr;
        // A null result means either that no password matched or that an error occurred. In both
        // cases nullopt is returned, and only the error case is logged.
        gchar* secret = secret_password_lookup_sync(ftpSchema(), nullptr, &error, "server",
                                                    server.c_str(), "user", user.c_str(), nullptr);
        logGError("lookup", error);
        if (!secret) return std::nullopt;
        // The password is copied out before libsecret's buffer is freed.
        std::string password(secret);
        secret_password_free(secret);
        return password;
    }

    bool store(const std::string& server, const std::string& user,
               const std::string& password) override {
        if (!available()) return false;
        GError* error = nullptr;
        std::string label = "Glimmet FTP password for " + user + "@" + server;
        gboolean ok = secret_password_store_sync(
            ftpSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(), nullptr,
            &error, "server", server.c_str(), "user", user.c_str(), nullptr);
        logGError("store", error);
        return ok;
    }

    bool clear(const std::string& server, const std::string& user) override {
        if (!available()) return false;
        GError* error = nullptr;
        // ok is FALSE both on an error and when no item matched.
        gboolean ok = secret_password_clear_sync(ftpSchema(), nullptr, &error, "server",
                                                 server.c_str(), "user", user.c_str(), nullptr);
        logGError("clear", error);
        return ok;
    }

private:
    bool checked_ = false;
    bool available_ = false;
};

#endif

} // namespace

// Without libsecret support built in, there is no keyring and callers get null. Each call replaces
// the module-wide log sink, and that sink is used by keyrings made earlier too.
net::Keyring* newSecretKeyring(net::LogSink log) {
#ifdef GLIMMET_HAVE_LIBSECRET
    logSink = log;
    return new SecretKeyring;
#else
    (void)log;
    return nullptr;
#endif
}
