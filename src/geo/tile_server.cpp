#include "geo/tile_server.h"

namespace vs {

namespace {
TileServer*& installed() {
    static TileServer* server = nullptr;
    return server;
}
}  // namespace

TileServer* tileServer() {
    return installed();
}

void setTileServer(TileServer* server) {
    installed() = server;
}

}  // namespace vs
