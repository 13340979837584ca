/*
 * Builds a raw flight's barogram from IGC text and lets the flight answer pilot, wing and date
 * from it. Both reread entry points, one for a file and one for text in memory, check their input
 * and hand over to reread(), which parses the text, settles the UTC offset, attaches the barogram
 * and, unless told to keep them, refreshes the flight's values. Pilot and wing have no fallback in
 * the flight itself, so a barogram must be attached before they can be set.
 */
#include "tracks/raw_flight_from_igc.h"

#include <QFileInfo>

#include "foundation/call_stack.h"
#include "foundation/local_time.h"
#include "foundation/trace.h"
#include "foundation/value_text.h"
#include "tracks/igc_reader.h"

namespace vs {

namespace {

// Texts longer than this are traced without their barogram.
constexpr qsizetype kLargeIgcText = 1048576;

// Trimmed so that any padding from the text conversion does not come between label and unit in the
// trace.
QString valueOf(const QVariant& v) {
    return usualAsString(v).trimmed();
}

}  // namespace

const ClassInfo& RawFlightFromIgc::staticClassInfo() {
    using R = RawFlightFromIgc;
    static const ClassInfo info =
        ClassBuilder<R>("RAWFLIGHTFROMIGC", RawFlight::staticClassInfo())
            .property(
                "WING", [](const R& r) { return QVariant(r.wing()); },
                [](R& r, const QVariant& v) {
                    // A value that is not text clears the wing instead of being converted.
                    r.setWing(kindOf(v) == Kind::Text ? v.toString() : QString());
                });
    return info;
}

std::shared_ptr<RawFlightFromIgc> RawFlightFromIgc::create() {
    // init() follows construction because it calls the virtual setup(), which a base constructor
    // could not dispatch to a subclass.
    auto flight = std::make_shared<RawFlightFromIgc>();
    flight->init();
    return flight;
}

// Null without a barogram and also for one of another class, so callers must test it. The pointer
// is borrowed from oBarogram_ and must not outlive it.
BarogramFromIgc* RawFlightFromIgc::igcBaro() const {
    return dynamic_cast<BarogramFromIgc*>(oBarogram_.get());
}

QString RawFlightFromIgc::pilot() const {
    const BarogramFromIgc* baro = igcBaro();
    return baro ? baro->pilot() : QString();
}

// Without an IGC barogram the text is dropped and the answer is empty, the same answer as for
// storing an empty text.
QString RawFlightFromIgc::setPilot(const QString& v) {
    BarogramFromIgc* baro = igcBaro();
    if (!baro) return {};
    baro->setPilot(v);
    return v;
}

QString RawFlightFromIgc::wing() const {
    const BarogramFromIgc* baro = igcBaro();
    return baro ? baro->wing() : QString();
}

QString RawFlightFromIgc::setWing(const QString& v) {
    BarogramFromIgc* baro = igcBaro();
    if (!baro) return {};
    baro->setWing(v);
    return v;
}

QDate RawFlightFromIgc::flightDate() const {
    const BarogramFromIgc* baro = igcBaro();
    return baro ? baro->localDate() : dDate_;
}

// The flight number is ignored: the text is always read as one flight. A missing file, a folder or
// an empty text answers false before the flight is touched.
bool RawFlightFromIgc::rereadFromIgcFile(const QString& path, qint32, bool winch, bool keepValues,
                                         const QString& utcStart, const QString& utcLand,
                                         bool force) {
    VS_SCOPE("RAWFLIGHTFROMIGC:REREADFROMIGC");
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile()) return false;
    const QString text = igcFileText(path);
    if (text.isEmpty()) return false;
    return reread(text, path, file.lastModified().date(), winch, keepValues, utcStart, utcLand,
                  force);
}

bool RawFlightFromIgc::rereadFromIgcText(const QString& igcText, qint32, bool winch,
                                         bool keepValues, const QString& utcStart,
                                         const QString& utcLand, bool force) {
    VS_SCOPE("RAWFLIGHTFROMIGC:REREADFROMIGC");
    if (igcText.isEmpty()) return false;
    // Text in memory has no file date, so today counts as the date read.
    return reread(igcText, QString(), QDate::currentDate(), winch, keepValues, utcStart, utcLand,
                  force);
}

bool RawFlightFromIgc::reread(const QString& text, const QString& fileName, const QDate& dateRead,
                              bool winch, bool keepValues, const QString& utcStart,
                              const QString& utcLand, bool force) {
    const bool large = text.size() > kLargeIgcText;
    // The flight's take-off and landing limits are seconds on the barogram's own time axis,
    // as the chart sets them: the reader hands them to its analysis unchanged.
    std::shared_ptr<BarogramFromIgc> baro = BarogramFromIgc::create();
    baro->readBuffer(text, 0, fileName, true, winch, true, utcStart, utcLand,
                     UtcOffsetRule{utcOffset(), utcOffsetMode()});
    // Leaving here keeps the previous barogram and values, since nothing has been assigned yet.
    if (baro->size() <= 0) return false;
    // Any mode other than 0 means the offset is already settled and is kept.
    if (utcOffsetMode() == 0) {
        // Read again, the pilot's flight takes the file's or its country's time zone.
        if (const std::optional<UtcOffsetRule> zone = igcTimeZoneRule(*baro, countryCode())) {
            setUtcOffset(zone->offset);
            setUtcOffsetMode(static_cast<qint16>(zone->mode));
            // The text is parsed a second time only if the zone's offset differs in seconds from
            // the one just applied. The first barogram stays if the second comes out empty.
            if (utcOffsetSeconds(zone->offset, zone->mode, QDate(), 0) != baro->appliedUtcOffset()) {
                auto again = BarogramFromIgc::create();
                again->readBuffer(text, 0, QString(), true, winch, true, utcStart, utcLand, *zone);
                if (again->size() > 0) baro = again;
            }
        }
    }

    if (large) {
        // The flag lets the barogram show its fields in this one trace.
        setTrackObjectsDumpMode(true);
        VS_TRACE(QStringLiteral("BARO suppressed"), baro->size(),
                 static_cast<int>(baro->graphValues().track.size()));
        // The switch is not tied to this barogram, so it must go off again before later traces.
        setTrackObjectsDumpMode(false);
    }
    baro->setDateRead(dateRead);
    // Must precede getBaroValues(), which reads the attached barogram. Even with keepValues,
    // pilot(), wing() and flightDate() answer from the new one from here on.
    oBarogram_ = baro;
    if (!keepValues) {
        VS_TRACE(QStringLiteral("overriding"));
        VS_TRACE(QStringLiteral("MaxAscent  : ") + valueOf(baro->maxAscent()) +
                 QStringLiteral("m/s"));
        VS_TRACE(QStringLiteral("MaxDescent : ") + valueOf(baro->maxDescent()) +
                 QStringLiteral("m/s"));
        VS_TRACE(QStringLiteral("MaxV       : ") + valueOf(baro->vMax()) + QStringLiteral("km/h"));
        getBaroValues(force);
    }
    return true;
}

}  // namespace vs
