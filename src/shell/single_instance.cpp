#include "shell/single_instance.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>
#include <sys/socket.h>
#include <unistd.h>

namespace zelvo {
namespace {

constexpr int kConnectMs = 2000;
// The running copy reads the socket whenever it handles events: between two chunks of a
// running split, inside a message box; it answers at once.
constexpr int kAnswerMs = 10000;

// The file beside the lock, named by kind ("lock", "socket").
QString runtimeFile(const char* kind) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        return QDir(runtime).filePath(QStringLiteral("zelvo.%1").arg(kind));
    }
    // The temporary folder is shared by every user: the name carries ours.
    return QDir(QDir::tempPath()).filePath(QStringLiteral("zelvo-%1.%2").arg(getuid()).arg(kind));
}

// Whether the other end of a connected local socket runs as this user. In a shared temporary
// folder another user could have taken the socket's name; neither side talks to such a peer.
bool peerIsThisUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t length = sizeof peer;
    return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           peer.uid == getuid();
}

char answerByte(Handed answer) {
    switch (answer) {
        case Handed::opened: return 'o';
        case Handed::busy: return 'b';
        case Handed::closing: return 'c';
        case Handed::noAnswer: break;
    }
    return '?';
}

Handed answerOf(char byte) {
    switch (byte) {
        case 'o': return Handed::opened;
        case 'b': return Handed::busy;
        case 'c': return Handed::closing;
    }
    return Handed::noAnswer;
}

}  // namespace

SingleInstance::SingleInstance() : lock_(lockFilePath()) {
    // A copy may run for hours; without this, its lock would count as stale after 30 s and a
    // second copy would take it over. A dead owner is still detected by its process id.
    lock_.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::tryAcquire() {
    return lock_.isLocked() || lock_.tryLock(0);
}

bool SingleInstance::acquireWithin(int timeoutMs) {
    return lock_.isLocked() || lock_.tryLock(timeoutMs);
}

void SingleInstance::release() {
    server_.reset();
    lock_.unlock();
}

bool SingleInstance::listen(std::function<Handed(const std::string&)> take) {
    if (!lock_.isLocked()) return false;
    take_ = std::move(take);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Whoever held the lock before us is gone; a socket it left is stale.
    QLocalServer::removeServer(socketPath());
    if (!server_->listen(socketPath())) {
        server_.reset();
        return false;
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) serve(peer);
    });
    return true;
}

// One message per connection: the path as a byte array; one byte back.
void SingleInstance::serve(QLocalSocket* peer) {
    QObject::connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    if (!peerIsThisUser(*peer)) {
        peer->abort();
        return;
    }
    QObject::connect(peer, &QLocalSocket::readyRead, peer, [this, peer] {
        QDataStream in(peer);
        in.startTransaction();
        QByteArray path;
        in >> path;
        if (!in.commitTransaction()) return;
        const Handed answer = take_ ? take_(path.toStdString()) : Handed::busy;
        const char byte = answerByte(answer);
        peer->write(&byte, 1);
        peer->flush();
    });
}

Handed SingleInstance::handOver(const std::string& path) {
    QLocalSocket socket;
    // A copy that has just taken the lock opens its socket a moment later.
    QElapsedTimer connecting;
    connecting.start();
    for (;;) {
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(kConnectMs)) break;
        if (connecting.elapsed() >= kConnectMs) return Handed::noAnswer;
        QThread::msleep(50);
    }
    if (!peerIsThisUser(socket)) return Handed::noAnswer;
    {
        QDataStream out(&socket);
        out << QByteArray::fromStdString(path);
    }
    if (!socket.waitForBytesWritten(kConnectMs)) return Handed::noAnswer;
    QElapsedTimer clock;
    clock.start();
    while (socket.bytesAvailable() < 1 && clock.elapsed() < kAnswerMs) {
        if (!socket.waitForReadyRead(static_cast<int>(kAnswerMs - clock.elapsed()))) break;
    }
    char byte = 0;
    if (socket.read(&byte, 1) != 1) return Handed::noAnswer;
    return answerOf(byte);
}

QString SingleInstance::lockFilePath() { return runtimeFile("lock"); }

QString SingleInstance::socketPath() { return runtimeFile("socket"); }

}  // namespace zelvo
