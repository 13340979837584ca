/*
 * Keeps the lists of offered tiles in memory and carries out the download and unpacking of a tile
 * archive. initMapsAndHgt fills the shared state from the data folder; callers look a tile up in
 * the list text and then pass a TileDownload whose unpack function does the tile's own part,
 * usually through unzipTileFile. Downloads report failures to the user and return nothing, so
 * callers look for the files afterwards, as testBmp does.
 */
#include "geo/tile_lists.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "foundation/call_stack.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "foundation/whole_file.h"
#include "foundation/zip_archive.h"
#include "geo/tile_server.h"
#include "persistence/object_reader.h"
#include "persistence/object_writer.h"

namespace vs {

namespace {

constexpr int kTextCaption = 99618;  // the caption of the download reports
constexpr int kTextDownloadedOnce = 99787;  // "...is downloaded once"
constexpr int kTextUnpacked = 99788;        // "...is unpacked"
const QString kCrLf2 = QStringLiteral("\r\n\r\n");

struct ListState {
    QString hgtList;
    QString mapList;
    QVariantList sites;
    bool missingNoted = false;
};

ListState& state() {
    static ListState s;
    return s;
}

}  // namespace

void initMapsAndHgt() {
    VS_SCOPE("INITMAPSANDHGT");
    const QString sitesFile = dataDir() + QStringLiteral("HGTSITES.XML");
    if (QFile::exists(sitesFile)) {
        state().sites = arrayFromXmlSerializedFile(sitesFile, 20);
    } else {
        // The default takes its address from the tile server, so that must be set up before this
        // call; without one the address is just "/HGT.ZIP/". Once written, the file decides in
        // later runs.
        state().sites =
            QVariantList{QVariantList{(tileServer() ? tileServer()->downloadUrl() : QString()) +
                                          QStringLiteral("/HGT.ZIP/"),
                                      QStringLiteral(".HGT.ZIP")}};
        arrayToXmlSerializedFile(state().sites, sitesFile, true, false, false, 20, false, false);
    }

    const QString hgtList = dataDir() + QStringLiteral("HGTLIST");
    const QString mapList = dataDir() + QStringLiteral("MAPLIST");
    if (!QFile::exists(hgtList) || !QFile::exists(mapList)) {
        // Said where it helps: when a flight or map first lacks a tile.
        VS_TRACE(QStringLiteral("no tile lists: ") + hgtList + QLatin1Char(' ') + mapList);
        // Leaves the list texts untouched, empty on a fresh state, and an empty map list is what
        // makes testBmp show the notice instead of a question.
        return;
    }
    state().hgtList = file2Text(hgtList);
    state().mapList = file2Text(mapList);
}

QString hgtListText() {
    return state().hgtList;
}
void setHgtListText(const QString& text) {
    state().hgtList = text;
}
QString mapListText() {
    return state().mapList;
}
// Changes the text in memory only; the "MAPLIST" file is not written.
void setMapListText(const QString& text) {
    state().mapList = text;
}
QVariantList downloadSites() {
    return state().sites;
}

void noteMissingTerrainData() {
    if (state().missingNoted) return;
    // Set before the notice is shown, so a further call while it is open returns at once.
    state().missingNoted = true;
    noticeWithDontShowAgain(94961, 94960, QStringLiteral("TERRAIN_MISSING"));
}

void resetTileLists() {
    // Also clears missingNoted, so the notice can appear again.
    state() = ListState();
}

void downloadTileArchive(const TileDownload& download) {
    VS_SCOPE("DOWNLOADTILEARCHIVE");
    QString archive = tempFileName();
    if (!archive.isEmpty()) {
        QFile::remove(archive);
        // The archive gets a different name from the temporary file, so each of the two is
        // removed.
        archive = ohneExt(archive) + QStringLiteral(".zip");
        QFile::remove(archive);
    }

    ProgressSpec spec;
    spec.lines = {download.progressLine};
    spec.steps = 0;
    std::unique_ptr<Progress> progress = ui().startProgress(spec);
    if (progress) progress->update(pdbTxt(kTextDownloadedOnce));

    TileServer* server = tileServer();
    const TileFetch reply =
        server ? server->fetch(download.remoteName) : TileFetch{{}, QStringLiteral("No download server.")};
    const QString& error = reply.error;
    bool fetched = false;
    bool unpacked = false;
    // Three failures are told apart below. An error or an empty body counts as not fetched and
    // shows 99621 with the error text; a body that cannot be saved or unpacked counts as fetched
    // and shows 99620.
    if (error.isEmpty() && !reply.body.isEmpty()) {
        if (!archive.isEmpty() && string2File(reply.body, archive)) {
            if (progress) progress->update(pdbTxt(kTextUnpacked));
            unpacked = download.unpack && download.unpack(archive);
        }
        fetched = true;
    }
    // The progress dialog is closed before a message box can open.
    if (progress) progress->end();
    progress.reset();

    if (fetched && !unpacked) {
        zulMessageBox(pdbTxt1(99620, download.shownName), pdbTxt(kTextCaption));
    } else if (!fetched) {
        zulMessageBox(pdbTxt2(99621, download.shownName, download.description) + kCrLf2 + error, pdbTxt(kTextCaption));
    }
    if (!archive.isEmpty()) QFile::remove(archive);
}

QString existingSpelling(const QString& path) {
    const QFileInfo info(path);
    const QString folder = info.path() + QLatin1Char('/');
    const QString name = info.fileName();
    // The first match wins: for "srtm_39_03.jpg" the name itself is tried, then "SRTM_39_03.JPG".
    // Folders do not count.
    for (const QString& candidate : {name, name.toUpper(), name.toLower()}) {
        const QFileInfo found(folder + candidate);
        if (found.isFile()) return found.filePath();
    }
    return {};
}

bool unzipTileFile(const QString& archive, const QString& target) {
    VS_SCOPE("UNZIPTILEFILE");
    if (unzipSingleFile(archive, target)) return true;
    // An archive that cannot be read was reported once; other spellings would say it again.
    if (getFilesInZip(archive).isEmpty()) return false;
    const QFileInfo info(target);
    const QString folder = info.path() + QLatin1Char('/');
    const QString name = info.fileName();
    QStringList spellings;
    // For "srtm_39_03.jpg" the upper-case name is kept, the lower-case one is dropped as already
    // tried, and a first entry "Srtm_39_03.jpg" is added. A first entry with another name is
    // ignored.
    for (const QString& other : {name.toUpper(), name.toLower(), getFirstFileInZip(archive)})
        if (other != name && !spellings.contains(other) &&
            other.compare(name, Qt::CaseInsensitive) == 0)
            spellings << other;
    for (const QString& other : spellings) {
        // The entry lands under its own name in a private folder beside the target and is
        // then renamed, so no other file of the target folder is ever touched.
        const QString scratch = folder + QStringLiteral(".unzip-") + name;
        QDir(scratch).removeRecursively();
        if (!QDir().mkpath(scratch)) return false;
        bool done = false;
        if (unzipSingleFile(archive, scratch + QLatin1Char('/') + other)) {
            // The scratch folder lies inside the target folder, so the rename normally stays on
            // one file system. On POSIX systems std::rename replaces an existing target, which
            // QFile::rename refuses to do.
            done = std::rename(QFile::encodeName(scratch + QLatin1Char('/') + other).constData(),
                               QFile::encodeName(target).constData()) == 0;
        }
        QDir(scratch).removeRecursively();
        if (done) return true;
    }
    return false;
}

}  // namespace vs
