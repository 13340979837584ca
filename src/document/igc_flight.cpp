#include "document/igc_flight.h"

#include <QFileInfo>

#include "app/config.h"
#include "foundation/file_copy.h"
#include "foundation/local_time.h"
#include "foundation/paths.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/whole_file.h"
#include "geo/time_zone.h"
#include "logbook/flight_files.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_places.h"
#include "logbook/logbuch.h"
#include "logbook/place_list_lookup.h"
#include "places/kml_track.h"
#include "tracks/barogram.h"
#include "tracks/igc_reader.h"
#include "tracks/raw_flight_from_igc.h"
#include "document/import_options.h"

namespace vs {

namespace {

const QString kReportLineEnd = QStringLiteral("\r\n");

int minutesOf(const QString& hhmm) {
    const QStringList parts = hhmm.split(QLatin1Char(':'));
    if (parts.isEmpty()) return 0;
    const int hours = parts.value(0).trimmed().toInt();
    const int minutes = parts.value(1).trimmed().toInt();
    return hours * 60 + minutes;
}

QString offsetHhmm(int minutes) {
    return QStringLiteral("%1:%2")
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The time-zone carrier: offset, mode and country handed to the flight.
struct Carrier {
    QString utcOffset;
    int utcOffsetMode = 0;
    QString countryCode;
};

std::shared_ptr<BarogramFromIgc> readBarogram(const QString& text, const QString& fileName,
                                              bool winch, const Carrier& carrier) {
    auto baro = BarogramFromIgc::create();
    // Without an offset the reader takes the local time from the longitude.
    std::optional<UtcOffsetRule> rule;
    if (carrier.utcOffsetMode != 0) rule = UtcOffsetRule{carrier.utcOffset, carrier.utcOffsetMode};
    baro->readBuffer(text, 0, fileName, true, winch, false, QString(), QString(), rule);
    return baro;
}

void takeOption(Flight& flight, RawFlight& raw, const QString& property, const QVariant& value,
                bool always) {
    const bool given = !isUnsetFlightValue(property, value);
    if (!always && !(given && isUnsetFlightValue(property, flight.property(property)))) return;
    flight.setProperty(property, value);
    if (raw.classInfo().field(property)) setPersistentProperty(raw, property, value);
}

}  // namespace

CountryOffset countryOffset(const QString& countryCode, const QDate& date) {
    TimeZone zone;
    zone.fillFromCountryCode(countryCode);
    if (!zone.active()) return {};
    int signedMinutes = zone.utcOffsetMode() * minutesOf(zone.utcOffset());
    if (zone.standardSommerzeit() && isDaylightSavingTime(date)) signedMinutes += 60;
    return {offsetHhmm(std::abs(signedMinutes)), signedMinutes < 0 ? -1 : 1};
}

FlightPtr readFlightFromIgc(const QString& source, const IgcImportOptions* options,
                            const QVariantList& ignoredBaroValues, QString& report,
                            const std::shared_ptr<RawFlight>& instrumentFlight, bool displayOnly) {
    VS_SCOPE("SDILOGBUCH:_IMPORTFROMIGC");
    const bool isFile = source.right(4).toUpper() == QLatin1String(".IGC");
    const QString fileName = isFile ? stripDir(source, true) : QStringLiteral("IGC");
    const LogbuchPtr logbook = mainLogbuch();
    QString text = source;
    QDate dateRead = QDate::currentDate();
    if (isFile) {
        if (!displayOnly && logbook && logbook->getFlightIndexByIgc(fileName) > 0) {
            report += fileName + QLatin1Char(' ') + pdbTxt(12024) + kReportLineEnd;
            return nullptr;
        }
        text = igcFileText(source);
        if (text.isEmpty()) {
            report += fileName + QLatin1Char(' ') + pdbTxt(12023) + kReportLineEnd;
            return nullptr;
        }
        dateRead = fileDate(source);
    }

    Carrier carrier;
    if (options) {
        carrier = {options->utcOffset, options->utcOffsetMode, options->countryCode};
    } else if (instrumentFlight) {
        carrier = {instrumentFlight->utcOffset(), instrumentFlight->utcOffsetMode(),
                   instrumentFlight->countryCode()};
    }

    const bool winch = options && options->startArt == QLatin1String("W");
    const QString readName = isFile ? source : QString();
    std::shared_ptr<BarogramFromIgc> baro = readBarogram(text, readName, winch, carrier);
    if (baro->size() == 0) {
        // The summary says why, so that the pilot can mend or report the file.
        QString why = pdbTxt(10061);
        if (!baro->lastError().isEmpty()) why += QStringLiteral(": ") + baro->lastError();
        report += fileName + QStringLiteral(" (") + why + QStringLiteral(")") + kReportLineEnd;
        return nullptr;
    }
    baro->setDateRead(dateRead);

    auto raw = RawFlightFromIgc::create();
    auto attach = [&](const std::shared_ptr<BarogramFromIgc>& b) {
        raw->setBaro(b);
        raw->setIgnoreBaroValues(ignoredBaroValues);
        if (instrumentFlight) {
            if (b->device().isEmpty()) b->setDevice(instrumentFlight->device());
            if (b->firmware().isEmpty()) b->setFirmware(instrumentFlight->firmware());
        }
        raw->getBaroValues(true);
        // The values an instrument measured itself (its ignore list) stay the flight's,
        // now as at every later refresh from the track.
        if (!ignoredBaroValues.isEmpty()) raw->getBaroValues(false);
    };
    attach(baro);

    auto flight = Flight::create();
    flight->setRawFlight(raw);
    flight->setCountryCode(carrier.countryCode);
    refreshLocationData(*flight, false);

    if (options) {
        const IgcImportOptions& o = *options;
        takeOption(*flight, *raw, QStringLiteral("AREA"), o.area, false);
        takeOption(*flight, *raw, QStringLiteral("START"), o.start, false);
        takeOption(*flight, *raw, QStringLiteral("LAND"), o.land, false);
        takeOption(*flight, *raw, QStringLiteral("PILOT"), o.pilot, false);
        takeOption(*flight, *raw, QStringLiteral("WING"), o.wing, false);
        takeOption(*flight, *raw, QStringLiteral("WINDBEARING"), o.windBearing, true);
        takeOption(*flight, *raw, QStringLiteral("WINDSPEED"), o.windSpeed, true);
        takeOption(*flight, *raw, QStringLiteral("CLIMATE"), o.climate, false);
        takeOption(*flight, *raw, QStringLiteral("STARTART"), o.startArt, false);
        takeOption(*flight, *raw, QStringLiteral("HARNESS"), o.harness, false);
        takeOption(*flight, *raw, QStringLiteral("THERMIKFLUG"), o.thermikFlug, false);
        takeOption(*flight, *raw, QStringLiteral("TANDEM"), o.tandem, false);
        takeOption(*flight, *raw, QStringLiteral("WALKANDFLY"), o.walkAndFly, false);
    }
    if (flight->startArt().isEmpty()) flight->setStartArt(currentConfig()->igcStartArt);

    if (carrier.utcOffsetMode == 0) {
        // Nobody gave an offset: the file's own time zone, else the take-off country's, else
        // that of the zone nearest to the take-off.
        if (const std::optional<UtcOffsetRule> zone = igcTimeZoneRule(*baro, flight->countryCode())) {
            carrier.utcOffset = zone->offset;
            carrier.utcOffsetMode = zone->mode;
            // The local times of the track were taken from its longitude; when the zone gives
            // other ones, the track is read again with it, so that the flight's UTC times,
            // which it works out from its local times, and its local date stay true.
            if (utcOffsetSeconds(zone->offset, zone->mode, QDate(), 0) != baro->appliedUtcOffset()) {
                auto again = readBarogram(text, QString(), winch, carrier);
                if (again->size() > 0) {
                    again->setDateRead(dateRead);
                    const QString pilot = raw->pilot();
                    const QString wing = raw->wing();
                    baro = again;
                    attach(baro);
                    if (!pilot.isEmpty()) raw->setPilot(pilot);
                    if (!wing.isEmpty()) raw->setWing(wing);
                }
            }
        }
    }
    raw->setUtcOffset(carrier.utcOffset);
    flight->setUtcOffset(carrier.utcOffset);
    raw->setUtcOffsetMode(carrier.utcOffsetMode);
    flight->setUtcOffsetMode(carrier.utcOffsetMode);

    refreshLocationData(*flight, false);
    restoreRawData(*flight, false, false, 0, false, false, false);
    return flight;
}

FlightPtr importFromIgc(const QString& source, const IgcImportOptions* options,
                        const QVariantList& ignoredBaroValues, QString& report,
                        const std::shared_ptr<RawFlight>& instrumentFlight, bool displayOnly) {
    const FlightPtr flight =
        readFlightFromIgc(source, options, ignoredBaroValues, report, instrumentFlight, displayOnly);
    if (flight && !displayOnly) storeIgcFiles(*flight, source);
    return flight;
}

bool storeIgcFiles(Flight& flight, const QString& source) {
    const LogbuchPtr logbook = mainLogbuch();
    if (!logbook || source.right(4).toUpper() != QLatin1String(".IGC")) return false;
    const QString folder = logbook->extDataDir();
    if (folder.isEmpty()) return false;
    const QString fileName = stripDir(source, true);
    // A file of that name already there is the flight's; it is never replaced. (The import
    // has kept files that differ only in letter case out of the way.)
    const QString target = folder + fileName;
    if (!QFileInfo::exists(target)) fCopy(source, target, true);
    const bool stored = QFileInfo::exists(target);
    if (stored) {
        flight.setIgc(fileName);
        kmlFromIgc(flight, true);
    } else {
        VS_TRACE(QStringLiteral("IGC file not copied"), target);
    }
    removeBarogram(flight, false);
    return stored;
}

bool kmlFromIgc(Flight& flight, bool keepTrack) {
    VS_SCOPE("SDILOGBUCH:KMLFROMIGC");
    const LogbuchPtr logbook = mainLogbuch();
    if (!logbook || ohneExt(logbook->actualPath()).isEmpty()) return false;
    const QString igc = bareFileName(flight.igc());
    if (igc.isEmpty()) return false;
    const QString folder = logbook->extDataDir();
    const QString kmlName = ohneExt(igc) + QStringLiteral(".KML");
    updateBarogram(flight, keepTrack);
    if (const std::shared_ptr<Barogram> baro = flightBaro(flight)) {
        const QString kml = barogramToKml(*baro, kmlTrackFlightOf(flight));
        if (!kml.isEmpty()) string2File(kml.toUtf8(), folder + kmlName, QStringLiteral("KBK"));
    }
    if (!QFileInfo::exists(folder + kmlName)) return false;
    flight.setKml(kmlName);
    markLogbookChanged();
    return true;
}

}  // namespace vs
