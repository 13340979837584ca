#include "tracks/fix_screen.h"

#include <QByteArrayView>
#include <algorithm>
#include <cmath>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/texts.h"

namespace vs {

namespace {

constexpr int kTextAltitude = 99450;
constexpr int kTextTimeOrPosition = 99451;
constexpr int kTextJumps = 99452;
constexpr int kTextNoValidFix = 99454;
constexpr int kTextLastCut = 99455;
constexpr int kTextShort = 99456;

int fixCode(QChar c) {
    return c.unicode();
}
int fixCode(char c) {
    return static_cast<unsigned char>(c);
}

// The number the digits from `from` on write, or -1 where one of them is no digit. One pass
// over the characters: every fix record of a file comes by here.
template <class View>
int fixDigits(View line, qsizetype from, qsizetype length) {
    int v = 0;
    for (qsizetype i = from; i < from + length; ++i) {
        const unsigned digit = static_cast<unsigned>(fixCode(line[i]) - '0');
        if (digit > 9) return -1;
        v = v * 10 + static_cast<int>(digit);
    }
    return v;
}

// The number the digits from `from` on write, each of them known to be one.
template <class View>
int knownDigits(View line, qsizetype from, qsizetype length) {
    int v = 0;
    for (qsizetype i = from; i < from + length; ++i) v = v * 10 + (fixCode(line[i]) - '0');
    return v;
}

#if defined(__SSE2__)
// Which of the 8 characters from p on are digits, two bits each.
int digitBits(const char16_t* p) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi16(c, _mm_set1_epi16('0' - 1)),
                                           _mm_cmplt_epi16(c, _mm_set1_epi16('9' + 1))));
}
// Which of the 16 bytes from p on are digits, a bit each.
int digitBits(const char* p) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(c, _mm_set1_epi8('0' - 1)),
                                           _mm_cmplt_epi8(c, _mm_set1_epi8('9' + 1))));
}
#endif

// A record of 35 characters at least as loggers write it: digits throughout its time,
// coordinates and both altitudes (no blank, no sign). Its numbers need no check of each
// character: where the processor allows it, a few comparisons of 8 or 16 at a time.
bool plainDigits(QStringView line) {
#if defined(__SSE2__)
    const char16_t* p = line.utf16();
    // Characters 1-8, 9-16 but the latitude's letter at 14, 17-22, 25-32 and 27-34.
    return digitBits(p + 1) == 0xFFFF && (digitBits(p + 9) & 0xF3FF) == 0xF3FF &&
           (digitBits(p + 17) & 0x0FFF) == 0x0FFF && digitBits(p + 25) == 0xFFFF && digitBits(p + 27) == 0xFFFF;
#else
    for (qsizetype i = 1; i < 35; ++i)
        if (i != 14 && i != 23 && i != 24 && (line[i] < u'0' || line[i] > u'9')) return false;
    return true;
#endif
}

bool plainDigits(QByteArrayView line) {
#if defined(__SSE2__)
    const char* p = line.data();
    // Bytes 1-16 but the latitude's letter at 14, 17-22 and 25-32, then 33-34.
    return (digitBits(p + 1) & 0xDFFF) == 0xDFFF && (digitBits(p + 17) & 0xFF3F) == 0xFF3F &&
           (digitBits(p + 19) & 0xC000) == 0xC000;
#else
    for (qsizetype i = 1; i < 35; ++i)
        if (i != 14 && i != 23 && i != 24 && (line[i] < '0' || line[i] > '9')) return false;
    return true;
#endif
}

// The hemisphere letter after a coordinate's digits.
bool hemisphereLetter(int letter, char positive, char negative) { return letter == positive || letter == negative; }

// DDMMmmm or DDDMMmmm digits within range: whole degrees up to the limit, minutes below 60,
// nothing past the pole or the date line.
bool coordinatePossible(int digits, int limit) {
    const int degrees = digits / 100000;
    const int thousandths = digits % 100000;
    return thousandths < 60000 && (degrees < limit || (degrees == limit && thousandths == 0));
}

// An altitude field: a sign or digits, as loggers write them ("-0053", "01234"); blanks
// before the number are taken as the reader takes them. An empty field holds no altitude,
// nor an impossible one: 0. Nothing for a field that is no number.
template <class View>
std::optional<int> altitudeField(View line, qsizetype from) {
    qsizetype i = from;
    const qsizetype end = from + 5;
    while (i < end && fixCode(line[i]) == ' ') ++i;
    bool negative = false;
    if (i < end && (fixCode(line[i]) == '-' || fixCode(line[i]) == '+')) negative = fixCode(line[i++]) == '-';
    if (i == end) return 0;
    const int digits = fixDigits(line, i, end - i);
    if (digits < 0) return std::nullopt;
    return negative ? -digits : digits;
}

bool altitudePossible(std::optional<int> v) {
    return v && *v >= kLowestPossibleAltitude && *v <= kHighestPossibleAltitude;
}

// The fields of a record of 35 characters at least; Plain: as plainDigits finds them. Their
// form first: digits where the time and the coordinates stand, the hemisphere letters, and
// altitude fields that hold a number. Values: then whether the numbers can be.
template <bool Plain, bool Values, class View>
FixFault fieldsFault(View line, BRecordNumbers& numbers) {
    const auto digits = [&](qsizetype from, qsizetype length) {
        if constexpr (Plain)
            return knownDigits(line, from, length);
        else
            return fixDigits(line, from, length);
    };
    const auto altitude = [&](qsizetype from) -> std::optional<int> {
        if constexpr (Plain)
            return knownDigits(line, from, 5);
        else
            return altitudeField(line, from);
    };
    const int time = digits(1, 6);  // hhmmss
    const int latitude = digits(7, 7);
    const int longitude = digits(15, 8);
    if (time < 0 || latitude < 0 || longitude < 0 || !hemisphereLetter(fixCode(line[14]), 'N', 'S') ||
        !hemisphereLetter(fixCode(line[23]), 'E', 'W'))
        return FixFault::TimeOrPosition;
    const int hours = time / 10000;
    const int minutes = time / 100 % 100;
    const int seconds = time % 100;
    if constexpr (Values) {
        if (hours > 23 || minutes > 59 || seconds > 59 || !coordinatePossible(latitude, 90) ||
            !coordinatePossible(longitude, 180))
            return FixFault::TimeOrPosition;
    }
    const std::optional<int> pressure = altitude(25);
    const std::optional<int> gps = altitude(30);
    if constexpr (Values) {
        if (!altitudePossible(pressure) || !altitudePossible(gps)) return FixFault::Altitude;
    } else {
        if (!pressure || !gps) return FixFault::Altitude;
    }
    numbers.secondsOfDay = hours * 3600 + minutes * 60 + seconds;
    numbers.latitude = latitude;
    numbers.longitude = longitude;
    numbers.south = fixCode(line[14]) == 'S';
    numbers.west = fixCode(line[23]) == 'W';
    numbers.pressureAltitude = *pressure;
    numbers.gpsAltitude = *gps;
    return FixFault::None;
}

template <bool Values = true, class View>
FixFault faultOf(View line, BRecordNumbers& numbers) {
    if (line.size() < 35) return FixFault::TimeOrPosition;
    return plainDigits(line) ? fieldsFault<true, Values>(line, numbers) : fieldsFault<false, Values>(line, numbers);
}

}  // namespace

FixFault bRecordFault(QStringView line) {
    BRecordNumbers numbers;
    return faultOf(line, numbers);
}

FixFault bRecordFault(QByteArrayView line) {
    BRecordNumbers numbers;
    return faultOf(line, numbers);
}

FixFault bRecordFault(QStringView line, BRecordNumbers& numbers) {
    return faultOf(line, numbers);
}

FixFault bRecordFault(QByteArrayView line, BRecordNumbers& numbers) {
    return faultOf(line, numbers);
}

bool bRecordInForm(QStringView line) {
    BRecordNumbers numbers;
    return faultOf<false>(line, numbers) == FixFault::None &&
           (line[24] == QLatin1Char('A') || line[24] == QLatin1Char('V'));
}

bool fixWithinReach(const ScreenFix& from, const ScreenFix& to) {
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    constexpr double kEarthRadius = 6371000.0;
    const double seconds = std::abs(double(to.seconds - from.seconds));
    const double reach = kPositionSlack + kFastestPossibleSpeed / 3.6 * seconds;
    const double dLat = (to.latitude - from.latitude) * kRadians;
    const double dLon = (to.longitude - from.longitude) * kRadians;
    // Along the meridian and then the parallel is never shorter than the great circle, so a
    // fix this near is within reach without the sines of the exact distance, which a long
    // flight would work out for every fix. The metre to spare is far more than the rounding
    // of the exact form, which decides whatever is nearer the limit.
    if (kEarthRadius * (std::abs(dLat) + std::abs(dLon)) + 1.0 <= reach) return true;
    const double s = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(from.latitude * kRadians) * std::cos(to.latitude * kRadians) *
                         std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(s))) <= reach;
}

void FixFindings::count(FixFault fault) {
    if (fault == FixFault::TimeOrPosition) ++timeOrPosition;
    if (fault == FixFault::Altitude) ++altitude;
}

QStringList fixFindingTexts(const FixFindings& f) {
    QStringList texts;
    if (f.altitude > 0)
        texts << pdbTxt3(kTextAltitude, QString::number(f.altitude), QString::number(kHighestPossibleAltitude),
                         QString::number(kLowestPossibleAltitude));
    if (f.timeOrPosition > 0) texts << pdbTxt1(kTextTimeOrPosition, QString::number(f.timeOrPosition));
    if (f.jumps > 0)
        texts << pdbTxt2(kTextJumps, QString::number(f.jumps), QString::number(kFastestPossibleSpeed, 'f', 0));
    if (f.fixes > 0 && f.validFixes == 0) texts << pdbTxt1(kTextNoValidFix, QString::number(f.fixes));
    if (f.lastCutLine > 0) texts << pdbTxt2(kTextLastCut, QString::number(f.lastCutLine), f.lastCutText.left(80));
    const int otherShort = f.shortRecords - (f.lastCutLine > 0 ? 1 : 0);
    if (otherShort > 0) texts << pdbTxt1(kTextShort, QString::number(otherShort));
    return texts;
}

}  // namespace vs
