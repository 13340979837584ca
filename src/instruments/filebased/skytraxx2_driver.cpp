#include "instruments/filebased/skytraxx2_driver.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>

#include "foundation/call_stack.h"
#include "foundation/file_copy.h"
#include "foundation/folders.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/ui_services.h"
#include "foundation/whole_file.h"
#include "instruments/filebased/card_paths.h"
#include "places/location_list.h"

namespace vs {

namespace {

constexpr int kTextSkytraxx2Info = 14479;
constexpr int kTextAirspaceTitle = 14080;
constexpr int kTextRouteLabel = 14327;
constexpr int kTextRouteCaption = 14328;
constexpr int kTextTilesMissing = 12622;
constexpr int kTextCopyTiles = 12623;
constexpr int kTextDoNotCopy = 13269;
constexpr int kTextTilesNotCopied = 14625;
constexpr int kRouteNameLength = 16;

QStringList headerWords(const QString& line) { return getToken(line, QStringLiteral(" "), false); }

// The first line of the file, at most 1024 characters; nothing when it does not open.
std::optional<QString> firstLine(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray line = file.readLine(1025);
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    return QString::fromLatin1(line);
}

}  // namespace

IgcDeviceInfo getSkytraxxDeviceInfoFromHeaderLine(const QString& line) {
    const QStringList words = headerWords(line);
    IgcDeviceInfo info;
    if (words.size() >= 3) {
        info.firmware = words[2].mid(1).trimmed();
        const QChar first = info.firmware.isEmpty() ? QChar() : info.firmware.at(0);
        const int generation = first.isDigit() ? first.digitValue() : 0;
        info.device = generation < 3 ? QStringLiteral("Skytraxx 2.0") : QStringLiteral("Skytraxx 3.0");
    }
    if (words.size() >= 4) info.serial = chrOnly(words[3], QStringLiteral("0123456789")).right(4).toInt();
    return info;
}

IgcDeviceInfo getXctDeviceInfoFromHeaderLine(const QString& line) {
    const QStringList words = headerWords(line);
    return {QStringLiteral("XCTrack"), words.size() >= 3 ? words[2].trimmed() : QString(), 0};
}

// ---- recognition -----------------------------------------------------------------------------

void Skytraxx2::detectGeneration(const QString& driveRoot) const {
    bGeneration_ = cardDirExists(driveRoot, QStringLiteral("FLIGHTSCREENS")) ? 3 : 2;
    lFanet_ = cardDirExists(driveRoot, QStringLiteral("FANET"));
}

QString Skytraxx2::getRoot(const QString& driveRoot) {
    const auto has = [&](const char* folder) { return cardDirExists(driveRoot, QLatin1String(folder)); };
    if (!has("FLIGHTS") || !has("WAYPOINTS") || !has("AIRSPACES") || !(has("FIRMWARE") || has("FLIGHTSCREENS")))
        return {};
    if (bGeneration_ == 0) detectGeneration(driveRoot);
    return driveRoot;
}

bool Skytraxx2::connected() const {
    const bool found = FilebasedFamily::connected();
    if (bGeneration_ == 0 && found) detectGeneration(checkPath(root()));
    return found;
}

QString Skytraxx2::modelCaption() const {
    QString caption = QStringLiteral("Skytraxx");
    caption += bGeneration_ == 2 ? QStringLiteral(" 2.0") : bGeneration_ == 3 ? QStringLiteral(" 3.0") : QStringLiteral(" 2/3");
    if (lFanet_) caption += QStringLiteral(" FANET+");
    return caption;
}

QString Skytraxx2::defaultInfoText() const { return infoTextWith(kTextSkytraxx2Info); }

QString Skytraxx2::routeSubDir() const { return bGeneration_ == 2 ? QStringLiteral("TASKS") : QString(); }

// ---- device data and flights -----------------------------------------------------------------

void Skytraxx2::getVarioData() {
    VS_SCOPE("SKYTRAXX2:GETVARIODATA");
    resetDeviceData();
    QVariantList files = filesBelowRoot(QStringLiteral("FLIGHTS"));
    if (!files.isEmpty()) {
        std::stable_sort(files.begin(), files.end(), [](const QVariant& a, const QVariant& b) {
            const QVariantList x = a.toList(), y = b.toList();
            return x.value(2).toDate() != y.value(2).toDate() ? x.value(2).toDate() < y.value(2).toDate()
                                                                : x.value(3).toString() < y.value(3).toString();
        });
        const QString newest = files.last().toList().value(0).toString();
        const std::optional<QString> line = firstLine(newest);
        VS_TRACE(newest, line.has_value());
        if (line) {
            const IgcDeviceInfo info = getSkytraxxDeviceInfoFromHeaderLine(*line);
            setModel(info.device);
            setFirmware(info.firmware);
            setSerial(info.serial);
            VS_TRACE(info.device, info.firmware, info.serial);
        }
    }
    if (firmware().isEmpty() && bGeneration_ == 2) {
        QStringList names;
        for (const QString& f : cardFiles(cardPath(root(), QStringLiteral("FIRMWARE")), QStringLiteral("*.skt")))
            names << stripDir(f, true);
        std::stable_sort(names.begin(), names.end(),
                         [](const QString& a, const QString& b) { return a.toUpper() < b.toUpper(); });
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (names[i].toUpper() == QLatin1String("VX.XX.SKT")) {
                names.removeAt(i);
                break;
            }
        }
        if (!names.isEmpty()) setFirmware(ohneExt(names.last()));
    }
}

void Skytraxx2::requestFlightMemory() { standardFlightListing(filesBelowRoot(QStringLiteral("FLIGHTS")), {}); }

// ---- writing places -----------------------------------------------------------------------

bool Skytraxx2::writeLocationListWaypoints(LocationList& list, const QString& name) {
    const QString file = targetFile(QStringLiteral("waypoints"), name, QStringLiteral("WPT"));
    bool ok = list.writeToWpt(file, 1, true);
    // Both files must be written for the step to count as done.
    if (ok && list.hasThermals() && bGeneration_ == 3) ok = list.writeToWpt(getThermalFileName(file), 1, false);
    return ok;
}

bool Skytraxx2::writeLocationListAirspaces(LocationList& list, const QString& name) {
    const QString file = targetFile(QStringLiteral("airspaces"), name, QStringLiteral("TXT"));
    if (list.countAirspaces() == 0) return true;
    if (bGeneration_ != 2) return list.writeToOpenAir(file, false, true, false);
    const QStringList texts{pdbTxt(14324), pdbTxt(14081), pdbTxt(14083)};
    const int choice = ui().choose(pdbTxt(kTextAirspaceTitle), texts, 1);
    if (choice < 1 || choice > 3) return true;
    const bool airspaces = choice != 2;
    const bool fai = choice != 1;
    return list.writeToOpenAir(file, false, airspaces, fai) || list.writeToOpenAir(file, false, airspaces, fai);
}

bool Skytraxx2::writeLocationListRoute(LocationList& list, const QString& name) {
    const QByteArray task = list.toSkytraxxTsk();
    if (task.isEmpty()) {
        zulErrorBox(pdbTxt(99633), QString());
        return false;
    }
    const std::optional<QString> answer = ui().askText(pdbTxt(kTextRouteCaption), pdbTxt(kTextRouteLabel), name);
    if (!answer || answer->trimmed().isEmpty()) return true;
    QString fileName = answer->trimmed();
    fileName.replace(QLatin1Char(' '), QLatin1Char('_'));
    fileName = fileName.left(kRouteNameLength);
    mkDirDeep(cardPath(root(), QStringLiteral("TASKS")));
    return string2File(task, targetFile(QStringLiteral("TASKS"), fileName, QStringLiteral("TSK")));
}

bool Skytraxx2::writeLocationListElevations(Progress* progress) {
    if (bGeneration_ != 2 || !cardDirExists(root(), QStringLiteral("ELEVATION"))) return true;
    const QString source = standardDataDir() + QStringLiteral("HGT/");
    const QString target = cardPath(root(), QStringLiteral("ELEVATION/"));
    QStringList tiles;
    for (const QString& f : cardFiles(source, QStringLiteral("*.HGT"))) tiles << stripDir(f, true);
    for (const QString& f : cardFiles(target, QStringLiteral("*.HGT"))) {
        const QString present = stripDir(f, true).toUpper();
        for (qsizetype i = 0; i < tiles.size(); ++i) {
            if (tiles[i].toUpper() == present) {
                tiles.removeAt(i);
                break;
            }
        }
    }
    if (tiles.isEmpty()) return true;
    if (ui().choose(pdbTxt1(kTextTilesMissing, QString::number(tiles.size())),
                    {pdbTxt(kTextCopyTiles), pdbTxt(kTextDoNotCopy)}, 2) != 1)
        return true;
    // Docked in the writing progress, which gives up its cancel button meanwhile.
    std::unique_ptr<Progress> copying =
        ui().startProgress({QString(), {QStringLiteral("HGT")}, static_cast<qint64>(tiles.size()), progress});
    QStringList failed;
    QVariantList failedPairs;
    for (const QString& tile : tiles) {
        if (copying) copying->update(tile);
        if (QFileInfo::exists(target + tile)) continue;
        if (!fCopySafe(source + tile, target + tile, failedPairs)) failed << tile;
    }
    if (copying) copying->end();
    if (failed.isEmpty()) return true;
    setStepProblem(pdbTxt2(kTextTilesNotCopied, QString::number(failed.size()), failed.join(QStringLiteral(", "))));
    return false;
}

}  // namespace vs
