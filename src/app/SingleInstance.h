#pragma once
#include <QObject>
#include <QString>

class QLocalServer;

// One running Glimmet per user: a later start hands its file to the running one and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);

    // The per-user, per-display address: $GLIMMET_INSTANCE_NAME if set (tests), else a socket
    // named after the user id and the display in $XDG_RUNTIME_DIR (or the temporary folder).
    static QString serverName();
    // The display this start shows its window on, as a file-name-safe word: the Wayland
    // display, else the X display without its screen number ("0" for ":0.0"), else "none".
    static QString displayName();

    // Client side. True when a running instance answered; a non-empty `path` was delivered.
    static bool passToPrevInstance(const QString& name, const QString& path, int timeoutMs = 3000);

    // Server side. A socket left behind by a crashed instance is removed first.
    bool listen(const QString& name);

signals:
    void fileReceived(const QString& path);

private:
    void onConnection();
    QLocalServer* server_;
};
