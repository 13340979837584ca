#pragma once
// Terrain tiles from the system's download server: hands geo the server (tile_server.h) and
// the tile lists that the online update puts in place. The program calls this at start.

namespace vs {

void installTileServer();

}  // namespace vs
