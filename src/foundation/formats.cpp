#include "foundation/formats.h"

#include <QChar>
#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/texts.h"

namespace vs {

namespace {

constexpr double kFeetPerMetre = 3.280839895013123;
constexpr int kFirstCompassText = 40450;
constexpr int kCompassRows = 16;

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Whole number of a floating value, cut toward zero and kept inside the int range.
int truncToInt(double v) {
    if (!std::isfinite(v)) return 0;
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(v, lo, hi));
}

// The run time's text-to-number reading: the leading number after blanks, sign included;
// 0 when the text does not start with a number.
double leadingValue(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i])) ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) ++i;
    while (i < n && isAsciiDigit(text[i])) ++i;
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isAsciiDigit(text[i])) ++i;
    }
    bool ok = false;
    const double v = text.mid(start, i - start).toDouble(&ok);
    return ok ? v : 0.0;
}

// The first unsigned number of a height text, as written, and where it ends. Its thousands
// may stand apart, by a blank (also a no-break one), a comma or a dot, one separator
// throughout ("1 500", "12,500", "1.500"): groups of three digits after a first group of one
// to three. A "." or "," before other than three digits keeps its decimals ("FL 95.5",
// "FL 95,5").
struct FoundNumber {
    double value = 0;
    qsizetype end = -1;  // -1: the text holds no number
};

// The digits from i on; i moves past them.
qsizetype skipDigits(const QString& text, qsizetype& i) {
    const qsizetype start = i;
    while (i < text.size() && isAsciiDigit(text[i])) ++i;
    return i - start;
}

FoundNumber firstNumber(const QString& text) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && !isAsciiDigit(text[i])) ++i;
    if (i == n) return {};
    QString digits;
    qsizetype from = i;
    const qsizetype first = skipDigits(text, i);
    digits += QStringView(text).mid(from, first);
    // Thousands apart: a separator and three digits, as long as they go on so.
    QChar separator;
    if (first <= 3 && text[from] != QLatin1Char('0')) {
        while (i + 3 < n) {
            const QChar c = text[i];
            const bool apart = c == QLatin1Char(' ') || c == QChar(0x00A0) || c == QChar(0x202F) ||
                               c == QLatin1Char(',') || c == QLatin1Char('.');
            if (!apart || (!separator.isNull() && c != separator)) break;
            qsizetype j = i + 1;
            if (skipDigits(text, j) != 3) break;
            separator = c;
            digits += QStringView(text).mid(i + 1, 3);
            i = j;
        }
    }
    // Decimals, by the mark that separates no thousands here.
    if (i + 1 < n && (text[i] == QLatin1Char('.') || text[i] == QLatin1Char(',')) && text[i] != separator &&
        isAsciiDigit(text[i + 1])) {
        from = ++i;
        digits += QLatin1Char('.');
        digits += QStringView(text).mid(from, skipDigits(text, i));
    }
    return {digits.toDouble(), i};
}

// A metre unit follows the number ("1500m", "1500 M AGL"), or stands alone as " M ".
bool inMetres(const QString& upper, const FoundNumber& number) {
    if (upper.contains(QLatin1String(" M "))) return true;
    if (number.end < 0) return false;
    qsizetype i = number.end;
    while (i < upper.size() && isBlank(upper[i])) ++i;
    if (i >= upper.size() || upper[i] != QLatin1Char('M')) return false;
    return i + 1 >= upper.size() || !upper[i + 1].isLetter();
}

int clampHeight(double feet) {
    return truncToInt(
        std::clamp(std::round(feet), -double(kUnlimitedHeight), double(kUnlimitedHeight)));
}

QList<CompassRow>& compassRows() {
    static QList<CompassRow> rows;
    return rows;
}

QList<CountryCodeRow>& countryRows() {
    static QList<CountryCodeRow> rows;
    return rows;
}

QString trimBlanks(const QString& text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from] == QLatin1Char(' ')) ++from;
    while (to > from && text[to - 1] == QLatin1Char(' ')) --to;
    return text.mid(from, to - from);
}

// The part after the last comma (the whole text without one), and the text before
// that comma (empty without one).
struct LastPart {
    QString part;
    QString rest;
};

LastPart splitLast(const QString& text) {
    const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
    if (comma < 0) return {text, QString()};
    return {text.mid(comma + 1), text.left(comma)};
}

}  // namespace

int heightString2Value(const QString& text) {
    const FoundNumber number = firstNumber(text);
    const double n = number.value;
    const QString upper = text.toUpper();
    if (upper.contains(QLatin1String("UNL"))) return kUnlimitedHeight;
    const double feet = inMetres(upper, number) ? n * kFeetPerMetre : n;
    // "GND" and "SFC" alone are the ground; with a height ("100m GND", "50 SFC") they name
    // that height above it, as "AGL" does.
    if (upper.contains(QLatin1String("GND")) || upper.contains(QLatin1String("SFC")))
        return feet > 0 ? -clampHeight(feet) : 0;
    if (upper.contains(QLatin1String("AGL"))) return -clampHeight(feet);
    if (upper.contains(QLatin1String("MSL"))) return clampHeight(feet);
    if (upper.contains(QLatin1String("FL"))) return clampHeight(n * 100);
    return clampHeight(feet);
}

bool heightDigitsSplit(const QString& text) {
    const FoundNumber number = firstNumber(text);
    if (number.end < 0) return false;
    qsizetype i = number.end;
    const auto apart = [](QChar c) { return isBlank(c) || c == QChar(0x00A0) || c == QChar(0x202F); };
    if (i >= text.size() || !apart(text[i])) return false;
    while (i < text.size() && apart(text[i])) ++i;
    return i < text.size() && isAsciiDigit(text[i]);
}

int pressure2Altitude(double pressureTenthsHpa) {
    const double ratio = std::fabs(pressureTenthsHpa / 10.0 / 1013.25);
    return truncToInt(44307.69 * (1.0 - std::pow(ratio, 0.190284)));
}

double kilometer2Grad(double km) {
    return km / 111.0;
}
double meter2Grad(double m) {
    return m / 111000.0;
}

QString dezimalGrad2String(double angle, bool latitude) {
    const double a = std::isfinite(angle) ? std::fabs(angle) : 0.0;
    // Rounding once, in hundredths of a second, lets 59.999" carry into the minutes.
    const long long total = std::llround(a * 360000.0);
    const long long degrees = total / 360000;
    const long long minutes = (total % 360000) / 6000;
    const long long hundredths = total % 6000;
    const QChar zero = QLatin1Char('0');
    QString text = QString::number(degrees) + QChar(0x00B0) +
                   QStringLiteral("%1").arg(minutes, 2, 10, zero) + QLatin1Char('\'') +
                   QStringLiteral("%1.%2")
                       .arg(hundredths / 100, 2, 10, zero)
                       .arg(hundredths % 100, 2, 10, zero) +
                   QLatin1Char('"');
    const bool negative = angle < 0;
    if (latitude)
        text += negative ? QLatin1String(" S") : QLatin1String(" N");
    else
        text += negative ? QLatin1String(" W") : QLatin1String(" E");
    return text;
}

void setupCompassDirections() {
    QList<CompassRow> rows;
    for (int k = 0; k < kCompassRows; ++k)
        rows.append({pdbTxt(kFirstCompassText + k), 9.75 + 22.5 * k});
    compassRows() = rows;
}

void setCompassTable(const QList<CompassRow>& rows) {
    compassRows() = rows;
}

const QList<CompassRow>& compassTable() {
    if (compassRows().isEmpty()) setupCompassDirections();
    return compassRows();
}

QString bearing2String(double bearing) {
    const QList<CompassRow>& rows = compassTable();
    if (rows.isEmpty()) return {};
    double b = std::fmod(bearing, 360.0);
    if (b < 0) b += 360.0;
    for (const CompassRow& row : rows)
        if (row.bound >= b) return row.name;
    return rows.first().name;
}

double string2Bearing(const QString& name) {
    const QString wanted = trimBlanks(name).toUpper();
    const QList<CompassRow>& rows = compassTable();
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (rows[i].name == wanted) return static_cast<double>(i) * 22.5;
    return 0;
}

int flyChartKoordinate2Value(const QString& text) {
    static const QString delimiters = QStringLiteral("\u00B0' WESNO\"\t");
    const int sign = (text.contains(QLatin1Char('S')) || text.contains(QLatin1Char('W'))) ? -1 : 1;
    QStringList tokens;
    QString current;
    for (const QChar c : text) {
        if (delimiters.contains(c)) {
            if (!current.isEmpty()) tokens.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    tokens.append(current);  // the part after the last delimiter counts, even empty
    if (tokens.size() < 3) return 0;
    const double seconds =
        leadingValue(tokens[0]) * 3600 + leadingValue(tokens[1]) * 60 + leadingValue(tokens[2]);
    // Dividing last keeps whole seconds exact, so truncation does not lose a unit.
    return truncToInt(seconds * 100000.0 / 3600.0 * sign);
}

FlyChartLocation flyChartString2Location(const QString& line) {
    FlyChartLocation place;
    const QString degree(QChar(0x00B0));
    QString latitude;
    QString longitude;
    QString height;

    // A part that is not a coordinate is the name when it reads as 0, else the height.
    auto nameOrHeight = [&](const QString& part) {
        if (leadingValue(part) == 0)
            place.name = trimBlanks(part);
        else
            height = trimBlanks(part);
    };

    const LastPart last = splitLast(line);
    if (!last.part.contains(degree)) {
        nameOrHeight(last.part);
    } else {
        latitude = trimBlanks(last.part);
        const LastPart second = splitLast(last.rest);
        if (!second.part.contains(degree)) {
            nameOrHeight(second.part);
        } else {
            longitude = trimBlanks(second.part);
            const LastPart third = splitLast(second.rest);
            if (leadingValue(third.part) == 0) {
                place.name = trimBlanks(third.part);
            } else {
                height = trimBlanks(third.part);
                place.name = splitLast(third.rest).part;
            }
        }
    }

    if (!latitude.isEmpty() && !longitude.isEmpty()) {
        place.breite = flyChartKoordinate2Value(latitude);
        place.laenge = flyChartKoordinate2Value(longitude);
        if (place.breite == 0 || place.laenge == 0) place.breite = place.laenge = 0;
    }
    place.hoehe = truncToInt(leadingValue(height));
    return place;
}

void setCountryCodeTable(const QList<CountryCodeRow>& rows) {
    countryRows() = rows;
}
const QList<CountryCodeRow>& countryCodeTable() {
    return countryRows();
}

QString iso2CountryCode(const QString& iso) {
    if (iso.isEmpty()) return {};
    const QString padded = iso.leftJustified(2, QLatin1Char(' '));
    for (const CountryCodeRow& row : countryRows())
        if (row.iso.contains(padded)) return row.code;
    return {};
}

QString month2String(int month) {
    if (month < 1 || month > 12) return {};
    return pdbTxt(10000 + month);
}

QString dow2String(int weekday) {
    if (weekday < 1 || weekday > 7) return {};
    const int mondayFirst = weekday == 1 ? 7 : weekday - 1;
    return pdbTxt(149 + mondayFirst);
}

QString formatTime(const QString& time) {
    QString digits;
    if (time.contains(QLatin1Char(':'))) {
        // "9:05" is nine o'clock: each part is two digits before the colons go.
        const QStringList parts = time.split(QLatin1Char(':'));
        for (const QString& part : parts) digits += part.rightJustified(2, QLatin1Char('0'));
    } else {
        digits = time;
    }
    digits = digits.left(4).leftJustified(6, QLatin1Char('0'));
    return digits.left(2) + QLatin1Char(':') + digits.mid(2, 2);
}

}  // namespace vs
