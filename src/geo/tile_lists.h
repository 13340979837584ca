#pragma once
// What the system's download server offers, and the one way terrain tiles are fetched from
// it. The online update keeps two plain-text lists in the data folder: "HGTLIST" names the
// elevation tiles and "MAPLIST" the relief archives that the server has; a tile counts as
// offered when its name occurs anywhere in the list. "HGTSITES.XML" lists the download
// sites of elevation tiles. User-interface thread only.

#include <QString>
#include <QVariantList>
#include <functional>


namespace vs {

// Loads "HGTSITES.XML" (writing its default when missing) and both lists; when either list
// is missing, loads neither (the first tile that is then missing says how to get them).
void initMapsAndHgt();

// Tells the pilot, once a run and without stopping the work, that terrain heights or relief
// pictures are missing and how to get them.
void noteMissingTerrainData();

// The loaded lists; empty while not loaded.
QString hgtListText();
void setHgtListText(const QString& text);
QString mapListText();
void setMapListText(const QString& text);
// The elevation-tile download sites: {base address of a folder of zipped tiles, suffix}.
QVariantList downloadSites();

// Fetches a tile archive from the download server (tile_server.h) and unpacks it, behind a
// progress dialog; tells the user when it could not be fetched or unpacked.
struct TileDownload {
    QString remoteName;    // path of the archive on the server
    QString progressLine;  // the dialog's line naming the tile
    QString shownName;     // the file named in the failure messages
    QString description;   // the tile, in parentheses after the name
    // Unpacks the fetched archive; TRUE when the tile's files are in place.
    std::function<bool(const QString& archive)> unpack;
};
void downloadTileArchive(const TileDownload& download);

// The existing file whose name is the path's file name in its own spelling, in upper case or
// in lower case (tiles made on Windows come in either); empty when there is none.
QString existingSpelling(const QString& path);
// Unpacks the archive entry named like the target's file name to the target. Archives made
// on Windows spell names in any case: the name in upper or lower case, or a first entry
// that differs only in case, counts too. Nothing but that entry leaves the archive.
bool unzipTileFile(const QString& archive, const QString& target);

// Forgets the lists and the sites (a new run starts clean).
void resetTileLists();

}  // namespace vs
