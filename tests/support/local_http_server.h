#pragma once
// A small HTTP server on 127.0.0.1 for tests: answers each request from a handler and
// records the request targets.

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
    };
    // Without a handler every request answers 404.
    std::function<Answer(const QByteArray& target)> handler;
    QList<QByteArray> targets;

    LocalHttpServer();
    QString url(const QString& path) const;

private:
    void serve(QTcpSocket* socket);

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

}  // namespace vs::test
