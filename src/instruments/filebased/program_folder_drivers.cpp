#include "instruments/filebased/program_folder_drivers.h"

#include <QFile>
#include <QRegularExpression>
#include <optional>

#include "foundation/call_stack.h"
#include "foundation/file_kinds.h"
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/whole_file.h"
#include "instruments/filebased/card_paths.h"
#include "persistence/ini_file.h"
#include "places/location_list.h"

namespace vs {

namespace {

constexpr int kTextDataFolderInfo = 14492;
constexpr int kTextDataFolderHint = 14493;
constexpr int kTextVoliriumHint = 14494;

QStringList linesOf(const QString& text) { return getToken(text, QStringLiteral("\r\n"), false); }

// The program's folder on the drive, in the spelling found there.
QString programRoot(const QString& driveRoot, const QString& folder) {
    return cardPath(driveRoot, folder + QLatin1Char('/'));
}

}  // namespace

std::optional<QString> versionFromStartLine(const QString& line, const QString& startWords) {
    const qsizetype bracket = line.indexOf(QLatin1Char(']'));
    if (bracket < 0) return std::nullopt;
    QString rest = line.mid(bracket + 1).toLower().trimmed();
    rest = strTranExt(rest, startWords, QString(), true).trimmed();
    if (!rest.startsWith(QLatin1Char('v'))) return std::nullopt;
    const QStringList parts = getToken(rest.mid(1), QStringLiteral("."), false);
    return parts.mid(0, 3).join(QLatin1Char('.'));
}

QString startLineOfLog(const QString& file) {
    for (const QString& line : linesOf(file2Text(file)))
        if (line.toUpper().contains(QLatin1String("STARTING"))) return line;
    return {};
}

QString stampFromFileName(const QString& path) {
    return stripDir(path, true).left(10).remove(QLatin1Char('-'));
}

// ---- LK8000 -----------------------------------------------------------------------------------

QString Lk8000::getRoot(const QString& driveRoot) {
    if (!cardDirExists(driveRoot, QStringLiteral("LK8000")) ||
        !cardDirExists(driveRoot, QStringLiteral("LK8000/_Configuration")))
        return {};
    return programRoot(driveRoot, QStringLiteral("LK8000"));
}

QString Lk8000::defaultInfoText() const { return infoTextWith(kTextDataFolderInfo); }
QString Lk8000::defaultProblemHintText() const { return pdbTxt(kTextDataFolderHint); }

void Lk8000::getVarioData() {
    VS_SCOPE("LK8000:GETVARIODATA");
    resetDeviceData();
    QString version = file2Text(cardPath(root(), QStringLiteral("_SYSTEM/Version.txt")));
    // The first line; a file written with bare line feeds is read the same way.
    const qsizetype end = version.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (end >= 0) version.truncate(end);
    version = version.trimmed();
    if (version.isEmpty()) {
        const QStringList lines = linesOf(file2Text(cardPath(root(), QStringLiteral("RUNTIME.log"))));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const qsizetype at = lines[i].indexOf(QLatin1String("LK8000"));
            if (at < 0) continue;
            VS_TRACE(i + 1);
            version = lines[i].mid(at + 6).trimmed();
            break;
        }
    }
    setFirmware(version);
}

QString Lk8000::flightStamp(const QString& path) const {
    QString stamp = getIgcTimeStamp(path);
    if (stamp.isEmpty()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return {};
        for (int i = 0; i < 3 && !file.atEnd(); ++i) {
            const QString line = QString::fromLatin1(file.readLine(129)).trimmed();
            if (!line.startsWith(QLatin1String("HFDTE"))) continue;
            const QString d = line.mid(5).trimmed();
            stamp = (d.right(2).toInt() > 70 ? QStringLiteral("19") : QStringLiteral("20")) + d.mid(4, 2) +
                    d.mid(2, 2) + d.mid(0, 2);
            break;
        }
    }
    return stamp;
}

void Lk8000::requestFlightMemory() {
    standardFlightListing(filesBelowRoot(QStringLiteral("_LOGGER")), {.firmwareOnFlights = true});
}

bool Lk8000::writeLocationListWaypoints(LocationList& list, const QString& name) {
    return list.writeToCup(targetFile(waypointSubDir(), name, waypointExtension()));
}

// ---- FlyTec 7000 -----------------------------------------------------------------------------

QString Flytec7000::getRoot(const QString& driveRoot) {
    for (const char* folder : {"FLIGHTS", "RT_WP", "AIRSPACES", "TOPO"})
        if (!cardDirExists(driveRoot, QLatin1String(folder))) return {};
    return driveRoot;
}

void Flytec7000::getVarioData() {
    VS_SCOPE("FLYTEC7000:GETVARIODATA");
    setOwner(QString());
    setModel(modelCaption());
    const IniFile settings(cardPath(root(), QStringLiteral("settings.ini")), true);
    setSerial(static_cast<qint32>(leadingInteger(settings.getString(QStringLiteral("Device"), QStringLiteral("serial-no")))));
    setFirmware(settings.getString(QStringLiteral("Device"), QStringLiteral("sw-version")).trimmed());
}

void Flytec7000::requestFlightMemory() {
    standardFlightListing(filesBelowRoot(QStringLiteral("FLIGHTS")), {.firmwareOnFlights = true});
}

bool Flytec7000::writeLocationListWaypoints(LocationList& list, const QString& name) {
    return list.writeToCup(targetFile(waypointSubDir(), name, waypointExtension()));
}

// ---- XCSoar ------------------------------------------------------------------------------------

QString Xcsoar::getRoot(const QString& driveRoot) {
    const bool folder = cardDirExists(driveRoot, QStringLiteral("XCSoarData"));
    VS_TRACE(driveRoot + QStringLiteral("XCSoarData"), folder);
    if (!folder || !cardFileExists(driveRoot, QStringLiteral("XCSoarData/repository"))) return {};
    return programRoot(driveRoot, QStringLiteral("XCSoarData"));
}

QString Xcsoar::defaultInfoText() const { return infoTextWith(kTextDataFolderInfo); }
QString Xcsoar::defaultProblemHintText() const { return pdbTxt(kTextDataFolderHint); }

void Xcsoar::getVarioData() {
    VS_SCOPE("XCSOAR:GETVARIODATA");
    resetDeviceData();
    const QString line = startLineOfLog(cardPath(root(), QStringLiteral("xcsoar.log")));
    if (const std::optional<QString> version = versionFromStartLine(line, QStringLiteral("starting xcsoar xcsoar ")))
        setFirmware(*version);
}

QString Xcsoar::flightStamp(const QString& path) const {
    QString stamp = getIgcTimeStamp(path);
    if (stamp.isEmpty()) stamp = stampFromFileName(path);
    return stamp;
}

void Xcsoar::requestFlightMemory() {
    standardFlightListing(filesBelowRoot(QStringLiteral("logs")), {.firmwareOnFlights = true});
}

bool Xcsoar::writeLocationListWaypoints(LocationList& list, const QString& name) {
    return list.writeToWpt(targetFile(waypointSubDir(), name, waypointExtension()), 1, true);
}

// ---- XCTrack -----------------------------------------------------------------------------------

QString Xctrack::getRoot(const QString& driveRoot) {
    if (!cardDirExists(driveRoot, QStringLiteral("XCTrack")) || !cardDirExists(driveRoot, QStringLiteral("XCTrack/Log")))
        return {};
    return programRoot(driveRoot, QStringLiteral("XCTrack"));
}

QString Xctrack::defaultInfoText() const { return infoTextWith(kTextDataFolderInfo); }
QString Xctrack::defaultProblemHintText() const { return pdbTxt(kTextDataFolderHint); }

void Xctrack::getVarioData() {
    VS_SCOPE("XCTRACK:GETVARIODATA");
    resetDeviceData();
    const QString line = startLineOfLog(cardPath(root(), QStringLiteral("XCTrack.log")));
    if (const std::optional<QString> version = versionFromStartLine(line, QStringLiteral("starting XCTrack XCTrack ")))
        setFirmware(*version);
}

QString Xctrack::flightStamp(const QString& path) const {
    QString stamp = getIgcTimeStamp(path);
    if (stamp.isEmpty()) stamp = stampFromFileName(path);
    return stamp;
}

void Xctrack::requestFlightMemory() {
    standardFlightListing(filesBelowRoot(QStringLiteral("Tracklogs")), {.firmwareOnFlights = true});
}

bool Xctrack::writeLocationListWaypoints(LocationList& list, const QString& name) {
    return list.writeToWpt(targetFile(waypointSubDir(), name, waypointExtension()), 1, true);
}

// ---- Volirium ----------------------------------------------------------------------------------

QString Volirium::getRoot(const QString& driveRoot) {
    if (!cardDirExists(driveRoot, QStringLiteral("log")) ||
        !cardFileExists(driveRoot, QStringLiteral("config/galapagos.fcf")))
        return {};
    return driveRoot;
}

QString Volirium::defaultInfoText() const { return infoTextWith(kTextDataFolderInfo); }
QString Volirium::defaultProblemHintText() const { return pdbTxt(kTextVoliriumHint); }

void Volirium::getVarioData() {
    VS_SCOPE("VOLIRIUM:GETVARIODATA");
    resetDeviceData();
    QString versionLine;
    QString serialLine;
    QFile file(cardPath(root(), QStringLiteral("log/galapagos.log")));
    if (file.open(QIODevice::ReadOnly)) {
        constexpr int kPart = 512;
        while (!file.atEnd()) {
            QString line = QString::fromLatin1(file.readLine());
            while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
            for (qsizetype at = 0; at < qMax<qsizetype>(line.size(), 1); at += kPart) {
                const QString part = line.mid(at, kPart);
                if (part.contains(QLatin1String("Galapagos Version")))
                    versionLine = part;
                else if (part.contains(QLatin1String("ReadSerialNumber()")))
                    serialLine = part;
            }
        }
    }
    const auto afterLastColon = [](const QString& line) {
        return line.mid(line.lastIndexOf(QLatin1Char(':')) + 1);
    };
    if (serialLine.contains(QLatin1Char(':')))
        setSerial(static_cast<qint32>(leadingInteger(afterLastColon(serialLine).trimmed())));
    if (versionLine.contains(QLatin1Char(':')))
        setFirmware(afterLastColon(versionLine).remove(QLatin1Char('"')).trimmed());
}

void Volirium::requestFlightMemory() {
    standardFlightListing(filesBelowRoot(QStringLiteral("FLIGHTS")), {.firmwareOnFlights = true});
}

bool Volirium::writeLocationListWaypoints(LocationList& list, const QString& name) {
    return list.writeToWpt(targetFile(waypointSubDir(), name, waypointExtension()), 0, false);
}

}  // namespace vs
