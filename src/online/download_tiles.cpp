#include "online/download_tiles.h"

#include "foundation/secrets.h"
#include "foundation/trace.h"
#include "geo/tile_lists.h"
#include "geo/tile_server.h"
#include "online/download.h"
#include "online/download_server.h"
#include "online/http.h"

namespace vs {

namespace {

class DownloadTileServer : public TileServer {
public:
    QString downloadUrl() const override { return downloadServer().downloadUrl; }

    TileFetch fetch(const QString& remoteName) override {
        const DownloadServer& server = downloadServer();
        const QString params = server.downloadParams ? server.downloadParams(remoteName) : QString();
        const QString address = server.downloadUrl + QStringLiteral("/getfile.php?file=") + remoteName +
                                QLatin1Char('&') + params;
        VS_TRACE(maskSecrets(address));
        HttpReply reply = HttpClient().get(address);
        QString error = server.downloadError ? server.downloadError(reply) : reply.error;
        return {std::move(reply.body), std::move(error)};
    }
};

}  // namespace

void installTileServer() {
    static DownloadTileServer server;
    setTileServer(&server);
    // The online update hands over lists it has just put in place.
    setHgtListReceiver(setHgtListText);
    setMapListReceiver(setMapListText);
}

}  // namespace vs
