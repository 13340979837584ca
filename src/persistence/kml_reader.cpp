/*
 * Turns KML text into a list of named places. Loading decodes the bytes, lets cleanKmlText() strip
 * comments, CDATA, descriptions, styles and placemarks with lines or rings, and passes the rest to
 * the XML document. recalc() then walks the element tree through getElements(), which returns
 * plain values as a list and hands LookAt and Placemark elements to their own methods. Those two
 * share viewLongitude_ and viewLatitude_: lookAt() fills them while addPlacemark() is collecting
 * its content, so they must be cleared before that walk and read after it.
 */
#include "persistence/kml_reader.h"

#include <QRegularExpression>
#include <cmath>
#include <vector>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/error.h"
#include "foundation/trace.h"
#include "foundation/value.h"
#include "foundation/whole_file.h"

namespace vs {

namespace {

bool isKmlSpace(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n');
}

// The leading number of a text, blanks before it skipped; 0 without one.
double leadingKmlNumber(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?))"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

// The bounds come before rounding so that the result fits 32 bits, whatever number the file holds.
// Halves round away from zero: 12.5 gives 13.
qint32 wholeMetres(double metres) {
    return static_cast<qint32>(std::lround(qBound(-1e9, metres, 1e9)));
}

// The fields of the first coordinate tuple: tuples are separated by white space, blanks
// next to a comma belong to the tuple.
QStringList firstTupleFields(const QString& text) {
    static const QRegularExpression aroundComma(QStringLiteral(R"(\s*,\s*)"));
    static const QRegularExpression space(QStringLiteral(R"(\s)"));
    QString tuple = text.trimmed();
    // Must precede the cut at white space: "8.5 , 47.3 , 400 8.6,47.4" becomes "8.5,47.3,400
    // 8.6,47.4" and is then cut to its first three fields. Cutting first would leave just "8.5".
    tuple.replace(aroundComma, QStringLiteral(","));
    const qsizetype end = tuple.indexOf(space);
    if (end >= 0) tuple.truncate(end);
    // Empty fields are kept so that the altitude stays the third one. Empty text gives a single
    // empty field.
    return tuple.split(QLatin1Char(','), Qt::KeepEmptyParts);
}

// Plain number text: up to six decimals, no trailing zeros.
QString numberText(double value) {
    // Six decimals guarantee a point in finite numbers, which stops the loop before it eats zeros
    // of the whole part: "100.000000" becomes "100." and then "100". A tiny negative value ends as
    // "-0" and is shown as "0".
    QString s = QString::number(value, 'f', 6);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// UTF-8 (byte-order mark skipped) unless the XML declaration names a Latin code page.
QString xmlFileText(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.sliced(3));
    if (bytes.startsWith("<?xml")) {
        static const QRegularExpression encoding(
            QStringLiteral(R"(encoding\s*=\s*["']([^"']*)["'])"),
            QRegularExpression::CaseInsensitiveOption);
        // Without "?>" the declaration is taken as empty, no encoding name matches and the bytes
        // are read as UTF-8.
        const qsizetype end = bytes.indexOf("?>");
        const QString declaration = QString::fromLatin1(bytes.left(end < 0 ? 0 : end));
        const QString name = encoding.match(declaration).captured(1).toUpper();
        if (name == QLatin1String("ISO-8859-1") || name == QLatin1String("LATIN1") ||
            name == QLatin1String("WINDOWS-1252") || name == QLatin1String("CP1252"))
            return fromWin1252(bytes);
    }
    return QString::fromUtf8(bytes);
}

}  // namespace

// Longitude stands before latitude, as in KML coordinates: "Hut (8.5,47.25); 400m".
QString Placemark::asString() const {
    return name + QStringLiteral(" (") + numberText(longitude) + QLatin1Char(',') +
           numberText(latitude) + QStringLiteral("); ") + QString::number(altitude) +
           QLatin1Char('m');
}

// Copies the text to the output tag by tag, keeping a stack of open elements. Tag names are
// compared in upper case and without a "kml:" prefix. No value is returned when a comment or CDATA
// section is not closed.
std::optional<QString> cleanKmlText(const QString& text) {
    // Elements whose start tag has been copied (or left out), innermost last. Closing tags
    // close the innermost one whatever their name, as the XML document reads them.
    struct Open {
        QString name;
        qsizetype outStart;  // length of the output before its start tag
        bool dropped;        // left out with everything inside
        bool unwanted;       // a placemark that holds a line, a ring or CDATA
        // Index of the innermost placemark open at this depth (itself included), or -1:
        // marking it then takes no walk down the stack, which deep nesting made quadratic.
        qsizetype placemark;
    };
    std::vector<Open> open;
    // Looking at the top is enough, because elements inside a dropped one are pushed as dropped
    // too.
    const auto dropping = [&] { return !open.empty() && open.back().dropped; };
    const auto push = [&](const QString& name, qsizetype outStart, bool dropped) {
        qsizetype placemark = open.empty() ? -1 : open.back().placemark;
        if (name == QLatin1String("PLACEMARK")) placemark = qsizetype(open.size());
        open.push_back({name, outStart, dropped, false, placemark});
    };
    // Only sets a mark: the placemark's remaining content is still copied, and its closing tag
    // then cuts the whole of it from the output.
    const auto markPlacemark = [&] {
        if (!open.empty() && open.back().placemark >= 0)
            open[open.back().placemark].unwanted = true;
    };

    const QStringView all(text);
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < all.size()) {
        const qsizetype lt = text.indexOf(QLatin1Char('<'), i);
        const qsizetype stop = lt < 0 ? all.size() : lt;
        if (!dropping()) out += all.sliced(i, stop - i);
        if (lt < 0) break;
        const QStringView rest = all.sliced(lt);
        if (rest.startsWith(u"<!--")) {
            // Searching behind the opening mark keeps its own dashes from counting as the end.
            // Comments and CDATA are handled before ordinary tags, since they may contain "<" and
            // ">" that must not touch the stack.
            const qsizetype close = text.indexOf(QStringLiteral("-->"), lt + 4);
            if (close < 0) return std::nullopt;
            i = close + 3;
            continue;
        }
        if (rest.startsWith(u"<![CDATA[")) {
            const qsizetype close = text.indexOf(QStringLiteral("]]>"), lt + 9);
            if (close < 0) return std::nullopt;
            if (!dropping()) markPlacemark();
            i = close + 3;
            continue;
        }
        const qsizetype gt = text.indexOf(QLatin1Char('>'), lt + 1);
        if (gt < 0) {
            // The text breaks off inside a tag; loading reports the broken document.
            if (!dropping()) out += rest;
            break;
        }
        i = gt + 1;
        const QStringView tag = all.sliced(lt, gt + 1 - lt);
        // Declarations and processing instructions have no closing tag, so they are copied without
        // being pushed.
        if (tag.startsWith(u"<?") || tag.startsWith(u"<!")) {
            if (!dropping()) out += tag;
            continue;
        }
        const bool closing = tag.startsWith(u"</");
        const bool selfClosing = !closing && tag.endsWith(u"/>");
        const qsizetype nameStart = closing ? 2 : 1;
        qsizetype nameEnd = nameStart;
        while (nameEnd < tag.size() && !isKmlSpace(tag[nameEnd]) && tag[nameEnd] != u'/' &&
               tag[nameEnd] != u'>')
            ++nameEnd;
        QString written = tag.toString();
        QStringView rawName = tag.sliced(nameStart, nameEnd - nameStart);
        if (rawName.startsWith(u"kml:", Qt::CaseInsensitive)) {
            // Only the copy for the output changes; rawName still views the original text and
            // loses the prefix separately. "</kml:Point>" is written as "</Point>".
            written.remove(nameStart, 4);
            rawName = rawName.sliced(4);
        }
        const QString name = rawName.toString().toUpper();

        if (closing) {
            if (open.empty()) {
                out += written;
                continue;
            }
            const Open o = open.back();
            open.pop_back();
            if (o.dropped) continue;
            if (o.unwanted)
                out.truncate(o.outStart);
            else
                out += written;
            continue;
        }
        if (dropping()) {
            // Nested elements are pushed even though nothing is copied. Otherwise the closing tag
            // of an Icon inside a Style would end the Style, and the Style's own closing tag would
            // end its parent.
            if (!selfClosing) push(name, out.size(), true);
            continue;
        }
        if (name == QLatin1String("DESCRIPTION") || name == QLatin1String("STYLE") ||
            name == QLatin1String("STYLEMAP")) {
            if (!selfClosing) push(name, out.size(), true);
            continue;
        }
        if (name == QLatin1String("LINESTRING") || name == QLatin1String("LINEARRING"))
            markPlacemark();
        // Pushed before the tag is copied, so that outStart lies in front of it and a later cut
        // removes the tag as well.
        if (!selfClosing) push(name, out.size(), false);
        out += written;
    }
    return out;
}

bool XmlParserKml::loadKmlFile(const QString& fileName) {
    VS_SCOPE("XMLPARSERKML:LOADKMLFILE");
    const QByteArray bytes = file2String(fileName);
    if (bytes.isEmpty()) return false;
    const std::optional<QString> text = cleanKmlText(xmlFileText(bytes));
    if (!text) {
        VS_TRACE(QStringLiteral("KML comment or CDATA not closed: ") + fileName);
        return false;
    }
    return loadFileFromString(*text);
}

// Values come back in document order, with containers as nested lists. LookAt and Placemark act
// through the members and add no entry, and unknown elements are skipped, so neither shifts the
// positions that addPlacemark() and lookAt() rely on. A null element means the root.
QVariantList XmlParserKml::getElements(const XmlElement* element) {
    QVariantList result;
    if (!element) element = rootElement();
    if (!element) return result;
    for (const XmlElement* c = getFirstSibling(element); c; c = getNextSibling(c)) {
        const QString n = name(c);
        if (n == QLatin1String(kXmlNilName))
            result.append(QVariant());
        else if (n == QLatin1String("DOCUMENT") || n == QLatin1String("FOLDER") ||
                 n == QLatin1String("POINT"))
            result.append(QVariant(getElements(c)));
        else if (n == QLatin1String("NAME") || n == QLatin1String("DESCRIPTION") ||
                 n == QLatin1String("COORDINATES"))
            result.append(stringValue(c));
        else if (n == QLatin1String("LONGITUDE") || n == QLatin1String("LATITUDE"))
            result.append(real8Value(c));
        else if (n == QLatin1String("LOOKAT"))
            lookAt(c);
        else if (n == QLatin1String("PLACEMARK"))
            addPlacemark(c);
    }
    return result;
}

// Starts from an empty list, so repeated calls do not double the places. The returned values are
// not needed here, as the walk fills placemarks_ itself.
void XmlParserKml::recalc() {
    VS_SCOPE("XMLPARSERKML:RECALC");
    placemarks_.clear();
    viewLongitude_ = viewLatitude_ = 0.0;
    getElements(nullptr);
}

void XmlParserKml::lookAt(const XmlElement* element) {
    const QVariantList v = getElements(element);
    // Longitude first, then latitude; a missing one ends it.
    if (v.size() < 1 || kindOf(v[0]) != Kind::Float) return;
    viewLongitude_ = v[0].toDouble();
    if (v.size() < 2 || kindOf(v[1]) != Kind::Float) return;
    viewLatitude_ = v[1].toDouble();
}

void XmlParserKml::addPlacemark(const XmlElement* element) {
    // Only the placemark's own LookAt places it: one outside (the document's camera, say)
    // is no placemark's position.
    viewLongitude_ = viewLatitude_ = 0.0;
    // This walk also runs lookAt() for a LookAt inside the placemark, which sets the view members
    // tested below.
    const QVariantList v = getElements(element);
    VS_TRACE(QVariant(v));
    protect([&] {
        // The name has to be the first value, or the placemark is left out. This return leaves
        // only the lambda, so the view is still cleared at the end.
        if (v.isEmpty() || kindOf(v[0]) != Kind::Text) return;
        Placemark p;
        p.name = v[0].toString();
        bool placed = false;
        // Both values at zero count as no LookAt. A LookAt takes precedence over coordinates, and
        // the altitude is not set in that case.
        if (viewLongitude_ != 0.0 || viewLatitude_ != 0.0) {
            p.longitude = viewLongitude_;
            p.latitude = viewLatitude_;
            placed = true;
        } else {
            for (qsizetype k = 1; k < v.size() && !placed; ++k) {
                QVariant t = v[k];
                // A Point arrives as a list whose first value is its coordinate text; coordinates
                // standing directly in the placemark are already text.
                if (kindOf(t) == Kind::Array) {
                    const QVariantList inner = t.toList();
                    t = inner.isEmpty() ? QVariant() : inner.first();
                }
                const QStringList fields = firstTupleFields(t.toString());
                if (fields.size() < 2) continue;
                p.longitude = leadingKmlNumber(fields[0]);
                p.latitude = leadingKmlNumber(fields[1]);
                if (fields.size() >= 3) {
                    p.altitude = wholeMetres(leadingKmlNumber(fields[2]));
                    const QString second = v[1].toString();
                    // A zero altitude may be replaced from the text right after the name: "Alt:
                    // 1200 m" gives 1200. The index is valid because the loop runs only when v has
                    // at least two values.
                    if (p.altitude == 0 && kindOf(v[1]) == Kind::Text &&
                        second.startsWith(QLatin1String("Alt:")))
                        p.altitude = wholeMetres(leadingKmlNumber(second.mid(4).trimmed()));
                }
                placed = true;
            }
        }
        // A placemark without a position would become a place at 0/0.
        if (placed) placemarks_.append(p);
    });
    viewLongitude_ = viewLatitude_ = 0.0;
}

}  // namespace vs
