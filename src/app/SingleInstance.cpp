#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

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
    const QString name = QStringLiteral("glimmet-%1").arg(::getuid());
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists()) return runtime + "/" + name + ".sock";
    return name;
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
