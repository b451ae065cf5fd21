#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>

#include <unistd.h>

namespace {
// A file name, not a document: anything longer is not a request from a Glimmet start.
constexpr qint64 kMaxRequest = 64 * 1024;
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent), server_(new QLocalServer(this))
{
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::onConnection);
}

QString SingleInstance::serverName()
{
    const QString forced = qEnvironmentVariable("GLIMMET_INSTANCE_NAME");
    if (!forced.isEmpty()) return forced;
    // A start on another display must open a window there, not hand its file to a window the
    // user cannot see.
    const QString name = QStringLiteral("glimmet-%1-%2").arg(::getuid()).arg(displayName());
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists()) return runtime + "/" + name + ".sock";
    return name;
}

QString SingleInstance::displayName()
{
    QString d = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (d.isEmpty()) {
        d = qEnvironmentVariable("DISPLAY");
        // ":0" and ":0.1" are screens of one X server.
        static const QRegularExpression screen(QStringLiteral("(:\\d+)\\.\\d+$"));
        d.replace(screen, QStringLiteral("\\1"));
    }
    if (d.isEmpty()) return QStringLiteral("none");
    for (QChar& c : d)
        if (!c.isLetterOrNumber() && c != u'.' && c != u'-') c = u'_';
    return d;
}

bool SingleInstance::passToPrevInstance(const QString& name, const QString& path, int timeoutMs)
{
    QLocalSocket sock;
    sock.connectToServer(name);
    if (!sock.waitForConnected(timeoutMs)) return false;
    if (!path.isEmpty()) {
        sock.write(path.toUtf8() + '\n');
        sock.waitForBytesWritten(timeoutMs);
        // Wait for the running instance to take the name before this one ends.
        while (!sock.canReadLine() && sock.waitForReadyRead(timeoutMs)) {
        }
    }
    sock.disconnectFromServer();
    return true;
}

bool SingleInstance::listen(const QString& name)
{
    if (server_->listen(name)) return true;
    QLocalServer::removeServer(name);
    return server_->listen(name);
}

void SingleInstance::onConnection()
{
    while (QLocalSocket* sock = server_->nextPendingConnection()) {
        connect(sock, &QLocalSocket::disconnected, sock, &QObject::deleteLater);
        connect(sock, &QLocalSocket::readyRead, this, [this, sock] {
            if (sock->bytesAvailable() > kMaxRequest && !sock->canReadLine()) {
                sock->abort();
                return;
            }
            if (!sock->canReadLine()) return;
            QByteArray line = sock->readLine(kMaxRequest);
            line.chop(1);
            sock->write("OK\n");
            sock->flush();
            if (!line.isEmpty()) emit fileReceived(QString::fromUtf8(line));
        });
    }
}
