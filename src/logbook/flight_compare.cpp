// Pasting attributes between flights, the one-line copy description and the flight digest.

#include <algorithm>

#include "foundation/call_stack.h"
#include "foundation/hashes.h"
#include "foundation/local_time.h"
#include "foundation/value.h"
#include "foundation/value_text.h"
#include "logbook/flight.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_text.h"

namespace vs {

namespace {

QString rawText(const std::optional<QVariant>& v) {
    return v ? flightvalues::toText(*v) : QString();
}

// A value with the decimals the logbook file keeps: a flight just computed and its copy read
// from a file must not differ by digits that no file holds.
QString digestText(const QVariant& value) {
    if (kindOf(value) != Kind::Float) return flightvalues::valueText(value);
    QString text = QString::number(value.toDouble(), 'f', std::max(0, decimalCount()));
    // A small negative value is stored as -0.00 and read back as 0.
    if (text.toDouble() == 0) text = QString::number(0.0, 'f', std::max(0, decimalCount()));
    return text;
}

}  // namespace

void Flight::replaceAttributesFromFlight(Flight* source, const QStringList& properties) {
    VS_SCOPE("FLIGHT:REPLACEATTRIBUTESFROMFLIGHT");
    if (!source) return;
    for (const QString& raw : properties) {
        const QString name = raw.toUpper();
        if (source->hasReadAccess(name) && hasWriteAccess(name)) {
            const QVariant value = source->property(name);
            if (!isEmptyValue(value)) setProperty(name, value);
        }
        if (name != QLatin1String("UTCOFFSETMODE") || !igcBased()) continue;
        // A new offset mode re-derives the local times from the track's UTC times.
        if (rawText(persistentProperty(*oRaw_, QStringLiteral("TIMESTARTUTC"))).isEmpty()) {
            updateBarogram(*this, false);
            const auto baro = oRaw_ ? persistentProperty(*oRaw_, QStringLiteral("BARO"))
                                    : std::optional<QVariant>();
            auto baroObject =
                baro ? std::dynamic_pointer_cast<SerializableBusinessObject>(toObject(*baro))
                     : nullptr;
            if (!baroObject) baroObject = oBarogram_;
            if (baroObject && oRaw_) {
                for (const char* key : {"TIMESTARTUTC", "TIMELANDUTC"}) {
                    const QString k = QString::fromLatin1(key);
                    if (const auto v = persistentProperty(*baroObject, k))
                        setPersistentProperty(*oRaw_, k, *v);
                }
            }
        }
        if (!oRaw_) continue;
        const QString startUtc =
            rawText(persistentProperty(*oRaw_, QStringLiteral("TIMESTARTUTC")));
        const QString landUtc = rawText(persistentProperty(*oRaw_, QStringLiteral("TIMELANDUTC")));
        const int longitude = laengeStart();
        setTimeStart(utcToLocalTime(startUtc, utcOffset(), iUtcOffsetMode_, dDate_, longitude));
        setTimeLand(utcToLocalTime(landUtc, utcOffset(), iUtcOffsetMode_, dDate_, longitude));
    }
}

QString Flight::copyInfo() const {
    QString s = areaAndStart(cArea_, cStart_, QStringLiteral("-"));
    if (!s.isEmpty()) s += QStringLiteral(", ");
    return s + standardText(QVariant(dDate_)) + QLatin1Char(' ') + timeStart();
}

QList<std::pair<QString, QVariant>> Flight::exportRows() {
    QList<std::pair<QString, QVariant>> rows;
    rows.append({QStringLiteral("ID"), cId_});
    for (const QString& p : getExportProperties(*this)) {
        if (p == QLatin1String("INDEX") || p == QLatin1String("ID")) continue;
        rows.append({p, exportValue(*this, p)});
    }
    return rows;
}

QString Flight::getHash() {
    QString text;
    for (const auto& [name, value] : exportRows()) text += name + digestText(value);
    return mcRawMd5(text);
}

}  // namespace vs
