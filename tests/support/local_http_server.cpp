#include "local_http_server.h"

#include <QTcpSocket>
#include <QTimer>

namespace vs::test {

LocalHttpServer::LocalHttpServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [this, socket] { serve(socket); });
        }
    });
}

QString LocalHttpServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
}

void LocalHttpServer::serve(QTcpSocket* socket) {
    QByteArray& received = pending_[socket];
    received += socket->readAll();
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0) return;
    Request request;
    request.head = received.left(end);
    qsizetype length = 0;
    for (const QByteArray& line : request.head.split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.toLower().startsWith("content-length:")) length = l.mid(15).trimmed().toLongLong();
    }
    if (received.size() - end - 4 < length) return;  // the body is still coming
    request.body = received.mid(end + 4, length);
    const QList<QByteArray> words = request.head.split(' ');
    request.method = words.value(0);
    request.target = words.value(1);
    pending_.remove(socket);
    targets << request.target;
    requests << request;
    const Answer a = handler ? handler(request.target) : Answer{404, {}, false};
    if (a.silent) return;
    if (!a.raw.isEmpty()) {
        socket->write(a.raw);
        socket->disconnectFromHost();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) +
                      " Canned\r\nContent-Length: " + QByteArray::number(a.body.size()) +
                      "\r\nConnection: close\r\n";
    for (const QByteArray& h : a.headers) head += h + "\r\n";
    const QByteArray body = a.cutAfter >= 0 ? a.body.left(a.cutAfter) : a.body;
    socket->write(head + "\r\n");
    if (a.pieceSize <= 0) {
        socket->write(body);
        socket->disconnectFromHost();
        return;
    }
    auto* pace = new QTimer(socket);
    QObject::connect(pace, &QTimer::timeout, socket, [socket, pace, body, size = a.pieceSize,
                                                      sent = qsizetype(0)]() mutable {
        if (socket->state() != QAbstractSocket::ConnectedState) return pace->stop();
        socket->write(body.mid(sent, size));
        sent += size;
        if (sent >= body.size()) {
            pace->stop();
            socket->disconnectFromHost();
        }
    });
    pace->start(1);
}

}  // namespace vs::test
