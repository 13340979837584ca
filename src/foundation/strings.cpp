#include "foundation/strings.h"

#include <QByteArray>
#include <algorithm>
#include <bitset>
#include <utility>

#include "foundation/call_stack.h"
#include "foundation/codec.h"
#include "foundation/error.h"
#include "foundation/trace.h"

namespace vs {

namespace {

const QChar kBlank(u' ');

// A set of characters with a fast test for the Latin-1 range, where nearly all lie.
class CharSet {
  public:
    explicit CharSet(const QString& chars) : chars_(chars) {
        for (const QChar c : chars)
            if (c.unicode() < 256) latin1_.set(c.unicode());
    }
    bool contains(QChar c) const {
        return c.unicode() < 256 ? latin1_.test(c.unicode()) : chars_.contains(c);
    }

  private:
    QString chars_;
    std::bitset<256> latin1_;
};

QStringList scanTokens(QStringView text, const QString& delimiters, bool returnDelimiters,
                       const QString& quotes, bool keepEmpty, bool blankBetweenPairs,
                       qsizetype capacity) {
    const CharSet delimiterSet(delimiters);
    const CharSet quoteSet(quotes);
    const bool haveQuotes = !quotes.isEmpty();

    QStringList result;
    result.reserve(capacity);
    // The current token is `pending` followed by text[start, i): quote characters that
    // open or close a quote are left out by moving `start` past them.
    QString pending;
    qsizetype start = 0;
    bool quoteOpen = false;
    QChar openQuote;
    bool afterDelimiter = false;  // the previous character was a delimiter outside quotes

    auto tokenEmpty = [&](qsizetype i) { return pending.isEmpty() && start == i; };
    auto takeToken = [&](qsizetype i) {
        QString token = std::exchange(pending, QString());
        token += text.sliced(start, i - start);
        start = i + 1;
        return token;
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        bool isDelimiter = false;
        if (haveQuotes && !quoteOpen && tokenEmpty(i) && quoteSet.contains(c)) {
            quoteOpen = true;
            openQuote = c;
            start = i + 1;
        } else if (quoteOpen && c == openQuote) {
            quoteOpen = false;
            pending += text.sliced(start, i - start);
            start = i + 1;
        } else if (!quoteOpen && delimiterSet.contains(c)) {
            isDelimiter = true;
            QString token = takeToken(i);
            // Only unquoted pairs get the blank: a quoted value keeps its characters.
            if (token.isEmpty() && blankBetweenPairs && afterDelimiter) token = QString(kBlank);
            if (!token.isEmpty() || keepEmpty) result.append(token);
            if (returnDelimiters) result.append(QString(c));
        }
        afterDelimiter = isDelimiter;
    }
    result.append(takeToken(text.size()));
    return result;
}

}  // namespace

QStringList getToken(const QString& text, const QString& delimiters, bool returnDelimiters,
                     const QString& quotes, bool keepEmpty) {
    const bool blankBetweenPairs =
        !returnDelimiters && delimiters.size() == 1 && delimiters[0] != kBlank;
    return scanTokens(text, delimiters, returnDelimiters, quotes, keepEmpty, blankBetweenPairs, 0);
}

QStringList getTokenFast(const QString& text, const QString& delimiters, bool returnDelimiters,
                         const QString& quotes, bool keepEmpty) {
    VS_SCOPE("GETTOKENFAST");
    return protect(
        [&] {
            // Size the result once from a count of the delimiters; it still grows where
            // the count is short (returned delimiters, a lone CR among CR LF lines).
            qsizetype capacity = delimiters.size();
            if (delimiters == QStringLiteral("\r\n") && !returnDelimiters) {
                capacity += text.count(QLatin1Char('\n'));
            } else {
                const CharSet delimiterSet(delimiters);
                for (const QChar c : text)
                    if (delimiterSet.contains(c)) ++capacity;
                if (returnDelimiters) capacity *= 2;
            }
            return scanTokens(text, delimiters, returnDelimiters, quotes, keepEmpty, false,
                              capacity);
        },
        [](const Error&) { return QStringList(); });
}

QStringList string2Array(const QString& text, const QString& delimiter) {
    if (text.isEmpty()) return {};
    QStringList fields;
    if (delimiter.isEmpty()) {
        fields.append(text);
    } else {
        fields = text.split(delimiter, Qt::KeepEmptyParts, Qt::CaseSensitive);
    }
    const QString blank(kBlank);
    for (QString& field : fields) field = allTrimT(field, blank);
    if (text.contains(QLatin1Char('\t'))) {
        const QString tabAndBlank = QStringLiteral("\t ");
        for (QString& field : fields)
            if (field.contains(QLatin1Char('\t'))) field = allTrimT(field, tabAndBlank);
    }
    return fields;
}

QString lTrimT(const QString& text, const QString& set) {
    const CharSet chars(set);
    qsizetype first = 0;
    while (first < text.size() && chars.contains(text[first])) ++first;
    return text.mid(first);
}

QString trimT(const QString& text, const QString& set) {
    const CharSet chars(set);
    qsizetype end = text.size();
    while (end > 0 && chars.contains(text[end - 1])) --end;
    return text.left(end);
}

QString allTrimT(const QString& text, const QString& set) {
    return trimT(lTrimT(text, set), set);
}

QString normStr(const QString& text, bool shortForm) {
    struct Fold {
        char16_t letter;
        const char* normal;
        const char* shortForm;
    };
    static const Fold folds[] = {
        {u'Ä', "AE", "A"}, {u'Ü', "UE", "U"}, {u'Ö', "OE", "O"}, {u'ä', "ae", "a"},
        {u'ü', "ue", "u"}, {u'ö', "oe", "o"}, {u'ß', "ss", "s"},
    };
    QString result = text;
    for (const Fold& f : folds)
        result.replace(QChar(f.letter), QLatin1String(shortForm ? f.shortForm : f.normal));
    return result;
}

QString chrOnly(const QString& text, const QString& allowed) {
    const CharSet chars(allowed);
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
        if (chars.contains(c)) result.append(c);
    return result;
}

QString strTranExt(const QString& text, const QString& search, const QString& replacement,
                   bool ignoreCase) {
    if (search.isEmpty()) return text;
    // Case-insensitive matching maps character by character, so positions stay those of
    // the text and "ß" never grows to "SS".
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    for (qsizetype found; (found = text.indexOf(search, from, cs)) >= 0;) {
        result += QStringView(text).sliced(from, found - from);
        result += replacement;
        from = found + search.size();
    }
    result += QStringView(text).sliced(from);
    return result;
}

QString teilString(const QString& text, const QString& startMarker, const QString& endMarker) {
    if (startMarker.isEmpty() || endMarker.isEmpty()) return {};
    const qsizetype startAt = text.indexOf(startMarker);
    if (startAt < 0) return {};
    const qsizetype from = startAt + startMarker.size();
    const qsizetype endAt = text.indexOf(endMarker, from);
    if (endAt < 0) return {};
    return text.mid(from, endAt - from);
}

QString mirror(const QString& text) {
    QString result = text;
    std::reverse(result.begin(), result.end());
    return result;
}

QString zeroTrim(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return trimT(nul < 0 ? text : text.left(nul), QString(kBlank));
}

QString properNegative(const QString& text) {
    if (text.isEmpty()) return text;
    QString result = text;
    for (qsizetype i = 0; i + 1 < result.size(); ++i) result[i] = result[i].toLower();
    result.back() = result.back().toUpper();
    return result;
}

QString asciiUnderlined(const QString& text) {
    return text + QStringLiteral("\r\n") + QString(text.size(), QLatin1Char('-'));
}

QString toUrlString(const QString& text, bool htmlMode) {
    if (htmlMode) {
        QString result = text;
        result.replace(QStringLiteral("ü"), QStringLiteral("&uuml;"));
        result.replace(QStringLiteral("ä"), QStringLiteral("&auml;"));
        result.replace(QStringLiteral("ö"), QStringLiteral("&ouml;"));
        result.replace(QStringLiteral("Ü"), QStringLiteral("&Uuml;"));
        result.replace(QStringLiteral("Ä"), QStringLiteral("&Auml;"));
        result.replace(QStringLiteral("Ö"), QStringLiteral("&Ouml;"));
        result.replace(QStringLiteral("ß"), QStringLiteral("ss"));
        result.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
        return result;
    }
    static const char hex[] = "0123456789ABCDEF";
    QString result;
    result.reserve(text.size() * 3);
    for (const QChar c : text) {
        const QByteArray encoded = toWin1252(QString(c));
        // A character Windows-1252 lacks would come back as a bare "?", which a URL
        // takes for the start of its query: it goes out encoded instead.
        const auto b = static_cast<unsigned char>(encoded[0]);
        const bool unmapped = b == '?' && c != QLatin1Char('?');
        if (b < '0' || b > '{' || unmapped) {
            result += QLatin1Char('%');
            result += QLatin1Char(hex[b >> 4]);
            result += QLatin1Char(hex[b & 0xF]);
        } else {
            result += QLatin1Char(static_cast<char>(b));
        }
    }
    return result;
}

QString utf8ToAnsi(const QString& text) {
    return convertCodePage(text, cpUtf8, cpAcp);
}

QString convertCodePage(const QString& text, int sourceCodePage, int targetCodePage) {
    VS_SCOPE("CONVERTCODEPAGE");
    auto known = [](int cp) {
        return cp == cpAcp || cp == cpOemCp || cp == cp850 || cp == cp1252 || cp == cpUtf8;
    };
    if (!known(sourceCodePage) || !known(targetCodePage)) {
        VS_TRACE(QStringLiteral("Unknown code page"), sourceCodePage, targetCodePage);
        return text;
    }
    const QByteArray bytes = toWin1252(text);
    QString unicode;
    if (sourceCodePage == cpUtf8)
        unicode = QString::fromUtf8(bytes);
    else if (sourceCodePage == cpOemCp || sourceCodePage == cp850)
        unicode = fromCp850(bytes);
    else
        unicode = fromWin1252(bytes);

    QByteArray out;
    if (targetCodePage == cpUtf8)
        out = unicode.toUtf8();
    else if (targetCodePage == cpOemCp || targetCodePage == cp850)
        out = toCp850(unicode);
    else
        out = toWin1252(unicode);
    return fromWin1252(out);
}

namespace {
// Skips leading blanks and a sign; answers whether the number is negative.
bool skipToDigits(QStringView text, qsizetype& i) {
    while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        return text[i++] == QLatin1Char('-');
    return false;
}

bool asciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
}  // namespace

qint64 leadingInteger(QStringView text) {
    constexpr qint64 kLimit = 2147483647;
    qsizetype i = 0;
    const bool negative = skipToDigits(text, i);
    qint64 v = 0;
    for (; i < text.size() && asciiDigit(text[i]); ++i) {
        v = v * 10 + (text[i].unicode() - '0');
        if (v > kLimit) {
            v = kLimit;
            break;
        }
    }
    return negative ? -v : v;
}

double leadingNumber(QStringView text) {
    qsizetype i = 0;
    const bool negative = skipToDigits(text, i);
    double v = 0;
    for (; i < text.size() && asciiDigit(text[i]); ++i) v = v * 10 + (text[i].unicode() - '0');
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        double scale = 0.1;
        for (++i; i < text.size() && asciiDigit(text[i]); ++i) {
            v += (text[i].unicode() - '0') * scale;
            scale /= 10;
        }
    }
    return negative ? -v : v;
}

}  // namespace vs
