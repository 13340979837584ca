#include "instruments/filebased/oudie_driver.h"

#include "foundation/call_stack.h"
#include "foundation/strings.h"
#include "foundation/system_info.h"
#include "foundation/whole_file.h"
#include "instruments/filebased/card_paths.h"
#include "places/location_list.h"

namespace vs {

namespace {

// The first line that holds the tag, trimmed, without the opening and closing tags.
std::optional<QString> taggedValue(const QStringList& lines, const QString& tag) {
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    const QString close = QStringLiteral("</") + tag + QLatin1Char('>');
    for (const QString& line : lines) {
        if (!line.toLower().contains(open)) continue;
        return strTranExt(strTranExt(line.trimmed(), open, QString(), true), close, QString(), true);
    }
    return std::nullopt;
}

}  // namespace

QString Oudie3::getRoot(const QString& driveRoot) {
    if (!cardDirExists(driveRoot, QStringLiteral("FLIGHTS")) || !cardDirExists(driveRoot, QStringLiteral("2577")))
        return {};
    if (bGeneration_ == 0)
        bGeneration_ = cardDirExists(driveRoot, QStringLiteral("RADAR")) ||
                               cardFileExists(driveRoot, QStringLiteral("Oudie4.pdf"))
                           ? 4
                           : 3;
    return driveRoot;
}

QString Oudie3::modelCaption() const {
    return QStringLiteral("Oudie") + (bGeneration_ == 3   ? QStringLiteral(" 3")
                                      : bGeneration_ == 4 ? QStringLiteral(" 4")
                                                          : QStringLiteral(" 3/4"));
}

void Oudie3::getVarioData() {
    VS_SCOPE("OUDIE3:GETVARIODATA");
    resetDeviceData();
    const bool program = cardFileExists(root(), QStringLiteral("2577/mSeeYou.exe"));
    setFirmware(program ? getProductVersion(cardPath(root(), QStringLiteral("2577/mSeeYou.exe")))
                        : QStringLiteral("unknown"));
}

void Oudie3::requestFlightMemory() {
    standardFlightListing(filesBelowRoot(flightSubDir()), {.twoStepsPerFile = true, .firmwareOnFlights = true});
}

bool Oudie3::writeLocationListWaypoints(LocationList& list, const QString& name) {
    return list.writeToCup(targetFile(waypointSubDir(), name, waypointExtension()));
}

QString Hyper::getRoot(const QString& driveRoot) {
    if (!cardDirExists(driveRoot, QStringLiteral("FLIGHTS")) ||
        !cardFileExists(driveRoot, QStringLiteral("SYSTEM/hyper.ico")))
        return {};
    return driveRoot;
}

void Hyper::getVarioData() {
    VS_SCOPE("HYPER:GETVARIODATA");
    resetDeviceData();
    const QStringList files = cardFiles(root(), QStringLiteral("hyp*.xml"));
    if (files.isEmpty()) return;
    const QStringList lines = getToken(file2Text(files.first()), QStringLiteral("\r\n"), false);
    if (const std::optional<QString> serial = taggedValue(lines, QStringLiteral("serial")))
        setSerial(static_cast<qint32>(leadingInteger(*serial)));
    if (const std::optional<QString> version = taggedValue(lines, QStringLiteral("version"))) setFirmware(*version);
}

}  // namespace vs
