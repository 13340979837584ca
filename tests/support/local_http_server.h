#pragma once
// A small HTTP server on 127.0.0.1 for tests: answers each request from a handler and
// records the requests (target, and the whole request for checks of headers and bodies).

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <functional>

namespace vs::test {

class LocalHttpServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        bool silent = false;  // accept the connection but never answer
        // Further header lines without line end, such as "Location: http://...".
        QList<QByteArray> headers = {};
        // When not negative: announce the whole body but send only this many bytes of it,
        // then drop the connection.
        qsizetype cutAfter = -1;
        // When not empty: these bytes instead of an HTTP answer, then the connection closes.
        QByteArray raw = {};
        // When positive: the body goes out in pieces of this size, one per millisecond, as
        // over a slow line, so a receiver sees it arrive across many turns of its event loop.
        qsizetype pieceSize = 0;
    };
    struct Request {
        QByteArray method;
        QByteArray target;
        QByteArray head;  // request line and header lines
        QByteArray body;
    };
    // Without a handler every request answers 404. The request is in requests already
    // when the handler runs.
    std::function<Answer(const QByteArray& target)> handler;
    QList<QByteArray> targets;
    QList<Request> requests;

    LocalHttpServer();
    QString url(const QString& path) const;
    quint16 port() const { return server_.serverPort(); }

private:
    void serve(QTcpSocket* socket);

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

}  // namespace vs::test
