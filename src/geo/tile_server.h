#pragma once
// The download server as terrain tiles need it. The geo library holds no network code: the
// online library answers this with the system's download server, and the program installs
// that at start. User-interface thread only.

#include <QByteArray>
#include <QString>

namespace vs {

// A fetched tile archive: error is empty when body is the file.
struct TileFetch {
    QByteArray body;
    QString error;
};

class TileServer {
public:
    virtual ~TileServer() = default;
    // The server's download folder address, ending in "/downloads"; empty while unknown.
    virtual QString downloadUrl() const = 0;
    // Fetches the archive at the path on the server.
    virtual TileFetch fetch(const QString& remoteName) = 0;
};

// The installed server; null while none is (no tile can then be fetched).
TileServer* tileServer();
void setTileServer(TileServer* server);

}  // namespace vs
