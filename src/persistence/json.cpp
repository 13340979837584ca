#include "persistence/json.h"

#include <QDate>
#include <QVariantList>

namespace vs {

namespace {

// Deeper nesting is not read: it would only serve to exhaust the stack.
constexpr int kMaxDepth = 64;

bool isWs(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
           c == QLatin1Char('\r');
}

QStringView trimWs(QStringView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isWs(s[b])) ++b;
    while (e > b && isWs(s[e - 1])) --e;
    return s.mid(b, e - b);
}

// Index of the quote that closes the string opening at s[open], or -1.
qsizetype closingQuote(QStringView s, qsizetype open) {
    for (qsizetype i = open + 1; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\\'))
            ++i;
        else if (s[i] == QLatin1Char('"'))
            return i;
    }
    return -1;
}

// Cuts the balanced part that opens at s[0] ("{", "[" or a quote) off the front of s and
// answers it; a null view, with s unchanged, when the text ends before the part closes.
QStringView cutBalanced(QStringView& s) {
    const QChar opener = s[0];
    qsizetype end = -1;
    if (opener == QLatin1Char('"')) {
        end = closingQuote(s, 0);
    } else {
        const QChar closer = opener == QLatin1Char('{') ? QLatin1Char('}') : QLatin1Char(']');
        int depth = 0;
        bool inString = false;
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s[i];
            if (inString) {
                if (c == QLatin1Char('\\'))
                    ++i;
                else if (c == QLatin1Char('"'))
                    inString = false;
            } else if (c == QLatin1Char('"')) {
                inString = true;
            } else if (c == opener) {
                ++depth;
            } else if (c == closer && --depth <= 0) {
                end = i;
                break;
            }
        }
    }
    if (end < 0) return {};
    const QStringView part = s.mid(0, end + 1);
    s = s.mid(end + 1);
    return part;
}

// Position of the first c outside strings and outside nested objects and arrays, or -1.
qsizetype atTopLevel(QChar c, QStringView s) {
    int braces = 0;
    int brackets = 0;
    bool inString = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar x = s[i];
        if (inString) {
            if (x == QLatin1Char('\\'))
                ++i;
            else if (x == QLatin1Char('"'))
                inString = false;
            continue;
        }
        if (x == QLatin1Char('"'))
            inString = true;
        else if (x == QLatin1Char('{'))
            ++braces;
        else if (x == QLatin1Char('}'))
            --braces;
        else if (x == QLatin1Char('['))
            ++brackets;
        else if (x == QLatin1Char(']'))
            --brackets;
        if (x == c && braces <= 0 && brackets <= 0) return i;
    }
    return -1;
}

int hexValue(QStringView s) {
    if (s.size() != 4) return -1;
    int v = 0;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        int d = -1;
        if (u >= '0' && u <= '9')
            d = u - '0';
        else if (u >= 'a' && u <= 'f')
            d = u - 'a' + 10;
        else if (u >= 'A' && u <= 'F')
            d = u - 'A' + 10;
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

// The text of a string's content with its escapes decoded. An invalid escape is kept as
// written and clears ok; a lone surrogate becomes U+FFFD.
QString unescape(QStringView raw, bool& ok) {
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        if (i + 1 >= raw.size()) {
            out += c;
            ok = false;
            break;
        }
        const QChar e = raw[++i];
        switch (e.unicode()) {
            case '"':
                out += QLatin1Char('"');
                break;
            case '\\':
                out += QLatin1Char('\\');
                break;
            case '/':
                out += QLatin1Char('/');
                break;
            case 'b':
                out += QLatin1Char('\b');
                break;
            case 'f':
                out += QLatin1Char('\f');
                break;
            case 'n':
                out += QLatin1Char('\n');
                break;
            case 'r':
                out += QLatin1Char('\r');
                break;
            case 't':
                out += QLatin1Char('\t');
                break;
            case 'u': {
                const int u = hexValue(raw.mid(i + 1, 4));
                if (u < 0) {
                    out += QLatin1Char('\\');
                    out += e;
                    ok = false;
                    break;
                }
                i += 4;
                if (QChar::isHighSurrogate(u) && raw.mid(i + 1, 2) == QLatin1String("\\u")) {
                    const int low = hexValue(raw.mid(i + 3, 4));
                    if (low >= 0 && QChar::isLowSurrogate(low)) {
                        out += QChar(u);
                        out += QChar(low);
                        i += 6;
                        break;
                    }
                }
                if (QChar::isSurrogate(u)) {
                    out += QChar(QChar::ReplacementCharacter);
                    ok = false;
                } else {
                    out += QChar(u);
                }
                break;
            }
            default:
                out += QLatin1Char('\\');
                out += e;
                ok = false;
        }
    }
    return out;
}

// The leading number of a text: a 64-bit integer, or a double when it has a fraction, an
// exponent or more digits than 64 bits hold; 0 when the text has none.
QVariant leadingJsonNumber(QStringView s) {
    qsizetype i = 0;
    while (i < s.size() && s[i] == QLatin1Char(' ')) ++i;
    const qsizetype start = i;
    auto digit = [&](qsizetype k) {
        return k < s.size() && s[k] >= QLatin1Char('0') && s[k] <= QLatin1Char('9');
    };
    if (i < s.size() && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('+'))) ++i;
    qsizetype digits = 0;
    while (digit(i)) ++i, ++digits;
    bool real = false;
    if (i < s.size() && s[i] == QLatin1Char('.') && digit(i + 1)) {
        real = true;
        ++i;
        while (digit(i)) ++i, ++digits;
    }
    if (digits == 0) return QVariant(qlonglong(0));
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        qsizetype k = i + 1;
        if (k < s.size() && (s[k] == QLatin1Char('-') || s[k] == QLatin1Char('+'))) ++k;
        if (digit(k)) {
            real = true;
            i = k;
            while (digit(i)) ++i;
        }
    }
    const QStringView number = s.mid(start, i - start);
    if (!real) {
        bool ok = false;
        const qlonglong v = number.toLongLong(&ok);
        if (ok) return QVariant(v);
    }
    return QVariant(number.toDouble());
}

// A bare value: true, false, null in any letter case, else its leading number.
QVariant bareValue(QStringView v) {
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    if (v.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) return {};
    return leadingJsonNumber(v);
}

// The run's date form of a string: dd.mm.yyyy giving a valid date.
QDate dateOf(const QString& s) {
    if (s.size() != 10 || s[2] != QLatin1Char('.') || s[5] != QLatin1Char('.')) return {};
    bool okDay = false;
    bool okMonth = false;
    bool okYear = false;
    const int d = QStringView(s).mid(0, 2).toInt(&okDay);
    const int m = QStringView(s).mid(3, 2).toInt(&okMonth);
    const int y = QStringView(s).mid(6, 4).toInt(&okYear);
    if (!okDay || !okMonth || !okYear) return {};
    return QDate(y, m, d);
}

// A bare member value: the text before the first ",", else before the first "}".
QStringView bareToken(QStringView s) {
    qsizetype end = s.indexOf(QLatin1Char(','));
    if (end < 0) end = s.indexOf(QLatin1Char('}'));
    return trimWs(end < 0 ? s : s.mid(0, end));
}

// A bare array item: the text before its first "," or "}", whichever comes first.
QStringView bareItem(QStringView s) {
    for (qsizetype i = 0; i < s.size(); ++i)
        if (s[i] == QLatin1Char(',') || s[i] == QLatin1Char('}')) return trimWs(s.mid(0, i));
    return trimWs(s);
}

}  // namespace

// The reading state shared by one read(): nesting depth and whether the text was sound.
struct JsonReader {
    int depth = 0;
    bool ok = true;

    // An object too deep to read is null, like a too-deep array: an empty object in its
    // place would be written back deeper than this reader takes.
    QVariant object(QStringView part) {
        if (depth >= kMaxDepth) {
            ok = false;
            return {};
        }
        auto json = std::make_shared<Json>();
        if (part.isNull()) {
            ok = false;
        } else {
            ++depth;
            members(*json, part.mid(1, part.size() - 2));
            --depth;
            json->lRead_ = true;
        }
        return makeNamedArray(json);
    }

    void members(Json& target, QStringView s) {
        s = trimWs(s);
        while (s.contains(QLatin1Char(':'))) {
            QString name;
            bool named = false;
            if (s.startsWith(QLatin1Char('"'))) {
                const qsizetype q = closingQuote(s, 0);
                if (q > 0) {
                    const QStringView rest = trimWs(s.mid(q + 1));
                    if (rest.startsWith(QLatin1Char(':'))) {
                        name = unescape(s.mid(1, q - 1), ok);
                        s = trimWs(rest.mid(1));
                        named = true;
                    }
                }
            }
            if (!named) {
                // a bare or broken name ends at its first colon
                const qsizetype colon = s.indexOf(QLatin1Char(':'));
                name = s.mid(0, colon).toString().remove(QLatin1Char('"'));
                name = trimWs(name).toString();
                s = trimWs(s.mid(colon + 1));
            }
            // An unclosed object or array runs to the end of the text: it ends the object,
            // as an unclosed string does. Reading on behind it would scan the same rest of
            // the text again for every colon in it.
            if (s.startsWith(QLatin1Char('{'))) {
                const QStringView part = cutBalanced(s);
                target.set(name, object(part));
                if (part.isNull()) break;
            } else if (s.startsWith(QLatin1Char('['))) {
                const QStringView part = cutBalanced(s);
                target.set(name, array(part));
                if (part.isNull()) {
                    ok = false;
                    break;
                }
            } else if (s.startsWith(QLatin1Char('"'))) {
                const QStringView part = cutBalanced(s);
                if (part.isNull()) {
                    ok = false;  // an unclosed string ends the object
                    break;
                }
                const QString text = unescape(part.mid(1, part.size() - 2), ok);
                const QDate date = dateOf(text);
                target.set(name, date.isValid() ? QVariant(date) : QVariant(text));
            } else {
                const qsizetype comma = s.indexOf(QLatin1Char(','));
                const QStringView value = bareToken(s);
                s = comma >= 0 ? s.mid(comma + 1) : QStringView();
                if (!value.isEmpty()) target.set(name, bareValue(value));
            }
            s = trimWs(s);
            if (s.startsWith(QLatin1Char(','))) s = trimWs(s.mid(1));
        }
    }

    QVariant array(QStringView part) {
        if (!part.startsWith(QLatin1Char('[')) || !part.endsWith(QLatin1Char(']'))) return {};
        if (depth >= kMaxDepth) {
            ok = false;
            return {};
        }
        ++depth;
        QVariantList result;
        QStringView s = trimWs(part.mid(1, part.size() - 2));
        while (!s.isEmpty()) {
            const qsizetype p = atTopLevel(QLatin1Char(','), s);
            QStringView item = trimWs(p >= 0 ? s.mid(0, p) : s);
            s = p >= 0 ? trimWs(s.mid(p + 1)) : QStringView();
            if (item.startsWith(QLatin1Char('{'))) {
                result.append(object(cutBalanced(item)));
            } else if (item.startsWith(QLatin1Char('['))) {
                const QStringView inner = cutBalanced(item);
                if (inner.isNull()) ok = false;
                result.append(array(inner));
            } else if (item.startsWith(QLatin1Char('"'))) {
                const QStringView text = cutBalanced(item);
                if (text.isNull()) {
                    ok = false;
                    break;
                }
                result.append(unescape(text.mid(1, text.size() - 2), ok));
            } else {
                const QStringView value = bareItem(item);
                if (!value.isEmpty()) result.append(bareValue(value));
            }
        }
        --depth;
        return result;
    }
};

Json::Json() = default;

Json::Json(const QString& text) {
    read(text);
}

void Json::clear() {
    NamedArray::clear();
    lRead_ = false;
}

bool Json::read(const QString& text) {
    clear();
    QString t = text;
    const qsizetype brace = t.indexOf(QLatin1Char('{'));
    if (brace > 0) t.remove(0, brace);
    t.remove(QStringLiteral("\r\n"));
    t.remove(QLatin1Char('\t'));
    const QStringView body = trimWs(t);
    if (!body.startsWith(QLatin1Char('{')) || !body.endsWith(QLatin1Char('}'))) return false;
    JsonReader reader;
    reader.members(*this, body.mid(1, body.size() - 2));
    lRead_ = true;
    return reader.ok;
}

QString Json::getString(const QString& separator) const {
    if (empty()) return {};
    QString out = QLatin1Char('{') + separator;
    bool first = true;
    for (const Entry& e : entries()) {
        if (!first) out += QLatin1Char(',') + separator;
        first = false;
        out += jsonQuoted(e.name) + QLatin1Char(':') + usualAsToken(e.value);
    }
    return out + separator + QLatin1Char('}');
}

}  // namespace vs
