/*
 * Collects track points by walking a loaded XML document. loadGpxText() cleans and loads the text;
 * recalc() then empties the point list and starts getElements() at the root. getElements() calls
 * itself for the container elements and hands each TRKPT to addTrackPoint(), which calls
 * getElements() once more for that point's elevation and time. Loading alone does not change
 * trackPoints_, so recalc() must follow each load.
 */
#include "persistence/gpx_reader.h"

#include <QRegularExpression>
#include <QTime>
#include <cmath>

#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/value.h"

namespace vs {

std::optional<QByteArray> stripCommentsAndCdata(const QByteArray& text) {
    static constexpr QByteArrayView kComment("<!--");
    static constexpr QByteArrayView kCdata("<![CDATA[");
    QByteArray out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (;;) {
        // A section runs to its own closing mark, so an opening mark of the other kind inside it
        // does not count. Ordinary tags are passed over and copied with the text around them.
        qsizetype lt = text.indexOf('<', from);
        while (lt >= 0 && !QByteArrayView(text).sliced(lt).startsWith(kComment) &&
               !QByteArrayView(text).sliced(lt).startsWith(kCdata))
            lt = text.indexOf('<', lt + 1);
        if (lt < 0) break;
        out.append(QByteArrayView(text).sliced(from, lt - from));
        const bool comment = QByteArrayView(text).sliced(lt).startsWith(kComment);
        // The search starts behind the opening mark, so a comment's opening dashes cannot serve as
        // its close. Both closing marks are 3 bytes long, which is the step below.
        const qsizetype close = comment ? text.indexOf("-->", lt + kComment.size())
                                        : text.indexOf("]]>", lt + kCdata.size());
        if (close < 0) return std::nullopt;
        from = close + 3;
    }
    out.append(QByteArrayView(text).sliced(from));
    return out;
}

QDateTime gpxTimeToUtc(const QString& text) {
    static const QRegularExpression form(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.\d+)?(Z|([+-])(\d{2}):(\d{2}))?$)"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch()) return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern checks digits only; a date such as 2009-02-30 matches it and is turned away
    // here.
    if (!date.isValid() || !time.isValid()) return {};
    int offset = 0;  // seconds east of UTC
    // Group 8, the sign, is filled for a numeric zone only. 12:11:12+02:00 gives 7200 seconds,
    // taken off to reach 10:11:12 UTC.
    if (m.capturedLength(8) > 0) {
        const int hours = m.captured(9).toInt();
        const int minutes = m.captured(10).toInt();
        if (hours > 14 || minutes > 59) return {};
        offset = (hours * 60 + minutes) * 60;
        if (m.captured(8) == QLatin1String("-")) offset = -offset;
    }
    return QDateTime(date, time, Qt::UTC).addSecs(-offset);
}

bool XmlParserGpx::loadGpxText(const QByteArray& text) {
    VS_SCOPE("XMLPARSERGPX:LOADGPXTEXT");
    const std::optional<QByteArray> clean = stripCommentsAndCdata(text);
    return clean && loadFileFromString(*clean);
}

QVariantList XmlParserGpx::getElements(const XmlElement* element) {
    QVariantList result;
    if (!element) element = rootElement();
    if (!element) return result;
    for (const XmlElement* c = getFirstSibling(element); c; c = getNextSibling(c)) {
        const QString n = name(c);
        // A name not listed here is skipped with everything below it, which keeps the elevations
        // and times of waypoints out.
        if (n == QLatin1String(kXmlNilName))
            result.append(QVariant());
        else if (n == QLatin1String("DOCUMENT") || n == QLatin1String("GPX") ||
                 n == QLatin1String("TRK") || n == QLatin1String("TRKSEG"))
            result.append(QVariant(getElements(c)));
        else if (n == QLatin1String("TRKPT"))
            addTrackPoint(c);
        else if (n == QLatin1String("ELE"))
            result.append(static_cast<double>(real4Value(c)));
        else if (n == QLatin1String("TIME"))
            result.append(stringValue(c));
    }
    return result;
}

void XmlParserGpx::recalc() {
    VS_SCOPE("XMLPARSERGPX:RECALC");
    trackPoints_.clear();
    getElements(nullptr);
}

void XmlParserGpx::addTrackPoint(const XmlElement* point) {
    // The values come back without names and are told apart by kind: text is the time, a floating
    // number the elevation.
    const QVariantList v = getElements(point);
    protect([&] {
        // A point needs both coordinates: a missing one would put it on the equator or the
        // prime meridian.
        const XmlAttribute* lat = getAttributeOnName(point, QStringLiteral("LAT"));
        const XmlAttribute* lon = getAttributeOnName(point, QStringLiteral("LON"));
        if (!lat || !lon) return;
        GpxTrackPoint p;
        p.latitude = real8Value(lat);
        p.longitude = real8Value(lon);
        // With several values of a kind the last one wins. The bound keeps the rounded altitude
        // within 32 bits; 431.6 becomes 432.
        for (const QVariant& value : v) {
            if (kindOf(value) == Kind::Text)
                p.time = gpxTimeToUtc(value.toString());
            else if (kindOf(value) == Kind::Float)
                p.altitude = static_cast<qint32>(std::lround(qBound(-1e9, value.toDouble(), 1e9)));
        }
        trackPoints_.append(p);
    });
}

}  // namespace vs
