#include "online/download_server.h"

namespace vs {

DownloadServer& downloadServer() {
    static DownloadServer server{
        {},
        [](const QString&) { return QString(); },
        [](const HttpReply& reply) { return reply.error; },
    };
    return server;
}

}  // namespace vs
