// The web look-ups of a place (altitude and country from the geographic web service) and
// the small texts of the map pages.

#include <QRegularExpression>
#include <QUrl>
#include <atomic>
#include <utility>

#include "foundation/call_stack.h"
#include "foundation/formats.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "geo/elevation.h"
#include "geo/geo_point.h"
#include "online/http.h"
#include "places/airspace_kind.h"
#include "places/location.h"
#include "places/places_settings.h"
#include "tracks/thermal.h"

namespace vs {

namespace {

// These numbers choose the status words that googleMapsTooltip puts in brackets after the place's
// text, looked up with pdbTxt.
constexpr int kTextTooltipInvalid = 10061;
constexpr int kTextTooltipThermal = 14240;
constexpr int kTextTooltipStart = 14295;
constexpr int kTextTooltipLand = 14296;
constexpr int kTextTooltipSpecial = 14297;
constexpr int kTextTooltipWaypoint = 14305;
// The service's answer for a position it has no elevation for (the sea).
constexpr qint64 kServiceNoData = -32768;
// Searched for as a case-sensitive part of the answer. A match sets serviceBlocked, and while that
// flag stays set no further query goes out.
const QString kRefusal = QStringLiteral("commercial service");

// A coordinate in degrees with a fixed number of decimals and a decimal point.
QString degreesText(qint32 units, int decimals) {
    // Coordinates are whole 1/100000 degrees, so 4712345 with five decimals gives "47.12345".
    // QString::number writes a point whatever the locale, which keeps the comma free to separate
    // latitude from longitude.
    return QString::number(units / 100000.0, 'f', decimals);
}

// The query's answer; empty when there is no account, no answer or an error status.
QString askService(const QString& path, const Location& place) {
    const PlacesSettings& s = placesSettings();
    // An empty answer does not count as a refusal: the callers find no refusal text in it, leave
    // serviceBlocked false and take the place as not found.
    if (s.geoNamesUser.isEmpty() || s.geoNamesHost.isEmpty()) return {};
    // The user name is percent-encoded because a character such as "&" in it would otherwise end
    // the parameter early.
    const QString query = path + QStringLiteral("?lat=") + degreesText(place.breite, 5) +
                          QStringLiteral("&lng=") + degreesText(place.laenge, 5) +
                          QStringLiteral("&username=") +
                          QString::fromLatin1(QUrl::toPercentEncoding(s.geoNamesUser));
    VS_TRACE(QStringLiteral("use ") + query);
    // The path brings its own leading slash, so slashes at the end of the configured host are cut
    // to avoid a double one.
    QString host = s.geoNamesHost;
    while (host.endsWith(QLatin1Char('/'))) host.chop(1);
    const HttpReply reply = HttpClient().get(host + query);
    // A refusal may come with an error status: its text still tells.
    return QString::fromUtf8(reply.body);
}

// The whole number at the start of an answer; nothing when the answer does not start with
// one.
std::optional<qint64> leadingWholeNumber(const QString& text) {
    // Leading white space is allowed and whatever follows the digits is ignored: " 512\r\n" gives
    // 512, while a text that starts with a letter gives nothing.
    static const QRegularExpression number(QStringLiteral("^\\s*(-?\\d+)"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).toLongLong();
}

// The first number handed out is 100001. The counter is atomic, so two callers at once still get
// different numbers, and it starts again with each run of the program.
QString nextGmId() {
    static std::atomic<qint64> counter{100000};
    return QString::number(++counter);
}

}  // namespace

// The result has two meanings. With testOnly it is the altitude found and the place stays
// unchanged; otherwise it is 1 when hoehe changed and 0 when it did not. Nothing found also gives
// 0, so a test cannot tell it from an altitude of 0.
qint32 Location::retrieveAltitude(bool testOnly, bool& serviceBlocked) {
    VS_SCOPE("LOCATION:RETRIEVEALTITUDE");
    const qint32 old = hoehe;
    int error = 0;
    qint32 found = getHoehe(laenge / 100000.0, breite / 100000.0, error, 1, false);
    // The magnitude is compared, so the marker for missing data counts with either sign. From here
    // on -9999 stands for "not found", and the web service is asked only when the terrain data
    // have no value.
    if (std::abs(found) == kNoElevation) {
        found = -9999;
        if (!serviceBlocked) {
            const QString reply = askService(QStringLiteral("/astergdem"), *this);
            serviceBlocked = reply.contains(kRefusal);
            if (!serviceBlocked) {
                const std::optional<qint64> n = leadingWholeNumber(reply);
                // The range check comes before the narrowing to 32 bits. A service answer of -9999
                // passes it but still ends as "not found" below.
                if (n && *n != kServiceNoData && std::abs(*n) < 100000)
                    found = static_cast<qint32>(*n);
            }
        }
    }
    if (found == -9999) return 0;
    if (testOnly) return found;
    VS_TRACE(QString::number(old) + QStringLiteral(" := ") + QString::number(found));
    hoehe = found;
    return found != old ? 1 : 0;
}

// An empty result covers a refusal, a missing answer and an answer without a matching code. The
// caller can tell only the refusal apart, by serviceBlocked.
QString Location::retrieveCountryCode(bool& serviceBlocked) {
    VS_SCOPE("LOCATION:RETRIEVECOUNTRY");
    if (serviceBlocked) return {};
    const QString reply = askService(QStringLiteral("/countryCode"), *this);
    // This line is reached only while the flag is false, so the assignment can never clear an
    // earlier refusal.
    serviceBlocked = reply.contains(kRefusal);
    if (serviceBlocked) return {};
    const QString iso = QString(reply).remove(QStringLiteral("\r\n")).trimmed();
    const QString code = iso.isEmpty() ? QString() : iso2CountryCode(iso);
    if (code.isEmpty())
        VS_TRACE(name + QStringLiteral(": no country code for ") + degreesText(breite, 5) +
                 QLatin1Char(',') + degreesText(laenge, 5) + QStringLiteral(" => ") + reply);
    return code;
}

// A failed look-up keeps the country the place already has. The result is 1 only when the new code
// differs from the old one.
qint32 Location::retrieveCountry(bool& serviceBlocked) {
    const QString code = retrieveCountryCode(serviceBlocked);
    if (code.isEmpty()) return 0;
    VS_TRACE(countryCode + QStringLiteral(" := ") + code);
    const bool changed = code != countryCode;
    countryCode = code;
    return changed ? 1 : 0;
}

// Latitude comes first. The stored units have five decimals, so the sixth is always 0: 4712345 and
// 1150000 give "47.123450,11.500000".
QString Location::urlCoordinates() const {
    return degreesText(breite, 6) + QLatin1Char(',') + degreesText(laenge, 6);
}

QString Location::asRozuriziParam() const {
    return QStringLiteral("?c=") + urlCoordinates();
}

QString Location::googleMapsCoords() const {
    return QLatin1Char('(') + degreesText(breite, 7) + QLatin1Char(',') + degreesText(laenge, 7) +
           QLatin1Char(')');
}

// Builds two lines: one letter, then the text with its status and the ID. getGoogleMapsId reads
// the number back, so the "ID " mark must stay last. Although const, the call gives the place a
// map ID when it has none.
QString Location::googleMapsTooltip() const {
    QString letter;
    QString body;
    int status = kTextTooltipWaypoint;
    if (isThermal()) {
        letter = QStringLiteral("E");
        // One pass turns four blanks into two, so the replacement repeats until no pair is left.
        body = thermal->asGoogleString();
        while (body.contains(QStringLiteral("  "))) body.replace(QStringLiteral("  "), QStringLiteral(" "));
        status = kTextTooltipThermal;
    } else {
        // The order decides when several flags are set: invalid wins over start, and start over
        // land. The status text below follows the same order, but a special place has its own text
        // there while its letter stays "W".
        letter = invalid ? QStringLiteral("E")
                 : start ? QStringLiteral("S")
                 : land  ? QStringLiteral("L")
                         : QStringLiteral("W");
        body = waypointNameLongComplete();
        if (hoehe != 0) body += QStringLiteral(", ") + QString::number(hoehe) + QStringLiteral(" MSL");
        status = invalid           ? kTextTooltipInvalid
                 : start           ? kTextTooltipStart
                 : land            ? kTextTooltipLand
                 : displaySpecial() ? kTextTooltipSpecial
                                    : kTextTooltipWaypoint;
    }
    // The ID is given once and then kept, so repeated tooltips of the same place carry the same
    // number.
    if (cGmId_.isEmpty()) cGmId_ = nextGmId();
    return letter + QLatin1Char('\n') + body + QStringLiteral(" (") + pdbTxt(status) +
           QStringLiteral("), ID ") + cGmId_;
}

// For an ordinary place this is three lines: letter, text with ID, and coordinates in brackets. A
// thermal gets an empty text when no airspace kind is available.
QString Location::googleMapsDataset() const {
    if (!isThermal()) return googleMapsTooltip() + QLatin1Char('\n') + googleMapsCoords();
    // The thermal is drawn as its circle, an airspace.
    if (AirspaceKind* airspaces = airspaceKind()) return airspaces->thermalMapDataset(*this);
    VS_TRACE(QStringLiteral("no map circle for the thermal"), name);
    return {};
}

// The map ID is taken out while writeTo runs and put back afterwards, so the stored text does not
// depend on whether the place has been shown on a map.
QString Location::storedFormWithoutMapId() const {
    const QString id = std::exchange(cGmId_, QString());
    const QString stored = writeTo();
    cGmId_ = id;
    return stored;
}

// The last "ID " counts, because the place's own text may contain one too. "S\nHill (start), ID
// 100001" gives "100001". All digits after the mark are joined, so the text must end with the ID.
// Without a mark, the letter and line break at the front are skipped.
QString getGoogleMapsId(const QString& text) {
    const qsizetype at = text.lastIndexOf(QStringLiteral("ID "));
    const QString rest = at >= 0 ? text.mid(at + 3) : text.mid(2);
    return chrOnly(rest, QStringLiteral("0123456789"));
}

}  // namespace vs
