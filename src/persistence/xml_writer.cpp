#include "persistence/xml_writer.h"

#include <QSaveFile>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/error.h"
#include "foundation/trace.h"
#include "persistence/xml_document.h"

namespace vs {

namespace {

struct Entity {
    QLatin1String text;
    QChar character;
};
// The order in which the decoder tries them.
const Entity kEntities[] = {{QLatin1String("&lt;"), QLatin1Char('<')},
                            {QLatin1String("&gt;"), QLatin1Char('>')},
                            {QLatin1String("&apos;"), QLatin1Char('\'')},
                            {QLatin1String("&quot;"), QLatin1Char('"')},
                            {QLatin1String("&amp;"), QLatin1Char('&')}};

constexpr char32_t kNoCharacter = 0x110000;

// XML 1.0 takes no control character below 0x20 but TAB, LF and CR, not even as a
// reference: the others are written as references to the first 32 private-use characters,
// which read back as the control characters.
constexpr char32_t kControlBase = 0xE000;

// What is written as its own byte: printable ASCII, TAB, LF, CR and the printable half of
// ISO-8859-1 that the files declare. Everything else (0x80-0x9F, which Windows-1252 would
// write as other characters, anything beyond Latin-1, control characters) is a reference.
bool standsAsByte(char16_t u) {
    return (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF) || u == u'\t' || u == u'\n' ||
           u == u'\r';
}

// "&#NNN;" or "&#xHH;" at position i: the character and the reference's length, or 0.
qsizetype numericReference(const QString& text, qsizetype i, char32_t& character) {
    const qsizetype n = text.size();
    qsizetype j = i + 2;  // after "&#"
    const bool hex = j < n && (text[j] == QLatin1Char('x') || text[j] == QLatin1Char('X'));
    if (hex) ++j;
    char32_t value = 0;
    qsizetype digits = 0;
    for (; j < n; ++j, ++digits) {
        const char16_t c = text[j].unicode();
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        if (d < 0) break;
        value = qMin<char32_t>(value * (hex ? 16 : 10) + d, kNoCharacter);
    }
    if (digits == 0 || j >= n || text[j] != QLatin1Char(';')) return 0;
    if (value == 0 || value >= kNoCharacter || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    if (value >= kControlBase && value < kControlBase + 0x20) value -= kControlBase;
    character = value;
    return j + 1 - i;
}

QByteArrayView trimBlanks(QByteArrayView v) {
    qsizetype b = 0;
    qsizetype e = v.size();
    while (b < e && v[b] == ' ') ++b;
    while (e > b && v[e - 1] == ' ') --e;
    return v.sliced(b, e - b);
}

}  // namespace

bool needsXmlEscape(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'&' || u == u'<' || u == u'>' || u == u'\'' || u == u'"' || !standsAsByte(u))
            return true;
    }
    return false;
}

namespace {

// The escaping of convertCharToXmlString, piece by piece: keep(c) for a character written as
// it is, put(text) for an entity or a reference (ASCII).
template <class Keep, class Put>
void escapeXml(QStringView text, Keep&& keep, Put&& put) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (!standsAsByte(c.unicode())) {
            char32_t code = c.unicode();
            if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate())
                code = QChar::surrogateToUcs4(c, text[++i]);
            else if (c.isSurrogate())
                code = QChar::ReplacementCharacter;  // half a pair is no character
            else if (code < 0x20)
                code += kControlBase;
            char reference[16];
            const int length = std::snprintf(reference, sizeof reference, "&#%u;",
                                             static_cast<unsigned>(code));
            put(std::string_view(reference, static_cast<size_t>(length)));
            continue;
        }
        switch (c.unicode()) {
            case u'&':
                put(std::string_view("&amp;"));
                break;
            case u'<':
                put(std::string_view("&lt;"));
                break;
            case u'>':
                put(std::string_view("&gt;"));
                break;
            case u'\'':
                put(std::string_view("&apos;"));
                break;
            case u'"':
                put(std::string_view("&quot;"));
                break;
            default:
                keep(c.unicode());
        }
    }
}

}  // namespace

void convertCharToXmlString(QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 8 + 8);
    escapeXml(
        text, [&](char16_t c) { out += QChar(c); },
        [&](std::string_view piece) {
            out += QLatin1String(piece.data(), static_cast<qsizetype>(piece.size()));
        });
    text = out;
}

void appendXmlEscaped(QStringView text, std::string& out) {
    // What is kept is ASCII or the printable half of Latin-1, the same bytes in Windows-1252.
    escapeXml(
        text, [&](char16_t c) { out += static_cast<char>(c); },
        [&](std::string_view piece) { out.append(piece); });
}

void convertXmlStringToChar(QString& text) {
    if (!text.contains(QLatin1Char('&'))) return;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        if (text[i] != QLatin1Char('&')) {
            out += text[i++];
            continue;
        }
        const QStringView rest = QStringView(text).mid(i);
        qsizetype used = 0;
        for (const Entity& e : kEntities) {
            if (rest.startsWith(e.text)) {
                out += e.character;
                used = e.text.size();
                break;
            }
        }
        if (used == 0 && i + 1 < n && text[i + 1] == QLatin1Char('#')) {
            char32_t c = 0;
            used = numericReference(text, i, c);
            if (used > 0) out += QString::fromUcs4(&c, 1);
        }
        if (used == 0) {
            out += text[i];
            used = 1;
        }
        i += used;
    }
    text = out;
}

// ---- XmlParser2 output ----------------------------------------------------------------------

void XmlParser2::writeString(QByteArrayView text) {
    if (text.isEmpty()) return;
    if (const void* nul = std::memchr(text.data(), 0, text.size()))
        text = text.first(static_cast<const char*>(nul) - text.data());
    if (text.isEmpty()) return;
    const qsizetype needed = writeBuffer_.size() + text.size();
    if (needed > writeBuffer_.capacity())
        writeBuffer_.reserve(writeBuffer_.size() + qMax<qsizetype>(text.size(), def64K_));
    writeBuffer_.append(text);
}

void XmlParser2::writeString(const QString& text) {
    writeString(QByteArrayView(toWin1252(text)));
}

void XmlParser2::writeAttributeValue(QByteArrayView raw) {
    qsizetype from = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c != '"' && c != '<') continue;
        writeString(raw.sliced(from, i - from));
        writeString(c == '"' ? QByteArrayView("&quot;") : QByteArrayView("&lt;"));
        from = i + 1;
    }
    writeString(raw.sliced(from));
}

void XmlParser2::writeElement2String(const XmlElement* element) {
    if (!element) return;
    const bool readable = layout_ == XmlLayout::Readable;
    const QByteArray& tag = nameBytes_[element->nameId_];
    if (readable) {
        writeString(QByteArrayView("\r\n"));
        writeString(QByteArray(writeDepth_, '\t'));
    }
    writeString(QByteArrayView("<"));
    writeString(tag);
    for (const XmlAttribute* a = element->firstAttribute_; a; a = a->next_) {
        writeString(QByteArrayView(" "));
        writeString(nameBytes_[a->nameId_]);
        writeString(QByteArrayView("=\""));
        writeAttributeValue(rawValue(a));
        writeString(QByteArrayView("\""));
    }
    writeString(QByteArrayView(">"));
    writeString(trimBlanks(rawValue(element)));
    ++writeDepth_;
    for (const XmlElement* c = element->firstChild_; c; c = c->next_) writeElement2String(c);
    --writeDepth_;
    if (readable && element->firstChild_) {
        writeString(QByteArrayView("\r\n"));
        writeString(QByteArray(writeDepth_, '\t'));
    }
    writeString(QByteArrayView("</"));
    writeString(tag);
    writeString(QByteArrayView(">"));
}

QByteArray XmlParser2::save2Bytes(XmlLayout layout) {
    if (!root_) return {};
    layout_ = layout;
    writeDepth_ = 0;
    writeBuffer_ = QByteArray();
    writeElement2String(root_);
    QByteArray text = toWin1252(strEncoding_);
    text += writeBuffer_;
    writeBuffer_ = QByteArray();
    return text;
}

QString XmlParser2::save2String(XmlLayout layout) {
    return fromWin1252(save2Bytes(layout));
}

bool saveXmlText(QByteArrayView text, const QString& fileName) {
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly)) return false;
    if (out.write(text.data(), text.size()) != text.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

bool XmlParser2::saveFile(const QString& fileName, XmlLayout layout) {
    VS_SCOPE("XMLPARSER2:SAVEFILE");
    if (!root_) return false;
    return protect(
        [&] { return saveXmlText(save2Bytes(layout), fileName); },
        [&](const Error&) {
            VS_TRACE(QStringLiteral("XML file not saved"), fileName);
            return false;
        });
}

}  // namespace vs
