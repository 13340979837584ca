#include "tracks/fix_screen.h"

#include <QByteArrayView>
#include <algorithm>
#include <cmath>
#include <optional>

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

// DDMMmmm or DDDMMmmm: whole degrees up to the limit, minutes below 60, nothing past the pole
// or the date line. Answers the digits, or -1.
template <class View>
int possibleCoordinate(View line, qsizetype from, int degreeDigits, int limit, char positive, char negative) {
    const qsizetype length = degreeDigits + 5;
    const int v = fixDigits(line, from, length);
    if (v < 0) return -1;
    const int hemisphere = fixCode(line[from + length]);
    if (hemisphere != positive && hemisphere != negative) return -1;
    const int degrees = v / 100000;
    const int thousandths = v % 100000;
    return thousandths < 60000 && (degrees < limit || (degrees == limit && thousandths == 0)) ? v : -1;
}

// An altitude field: a sign or digits, as loggers write them ("-0053", "01234"); blanks
// before the number are taken as the reader takes them. An empty field holds no altitude,
// nor an impossible one: 0.
template <class View>
std::optional<int> possibleAltitude(View line, qsizetype from) {
    qsizetype i = from;
    const qsizetype end = from + 5;
    while (i < end && fixCode(line[i]) == ' ') ++i;
    bool negative = false;
    if (i < end && (fixCode(line[i]) == '-' || fixCode(line[i]) == '+')) negative = fixCode(line[i++]) == '-';
    if (i == end) return 0;
    const int digits = fixDigits(line, i, end - i);
    if (digits < 0) return std::nullopt;
    const int v = negative ? -digits : digits;
    if (v < kLowestPossibleAltitude || v > kHighestPossibleAltitude) return std::nullopt;
    return v;
}

template <class View>
FixFault faultOf(View line, BRecordNumbers& numbers) {
    if (line.size() < 35) return FixFault::TimeOrPosition;
    const int time = fixDigits(line, 1, 6);  // hhmmss
    const int hours = time / 10000;
    const int minutes = time / 100 % 100;
    const int seconds = time % 100;
    if (time < 0 || hours > 23 || minutes > 59 || seconds > 59) return FixFault::TimeOrPosition;
    const int latitude = possibleCoordinate(line, 7, 2, 90, 'N', 'S');
    if (latitude < 0) return FixFault::TimeOrPosition;
    const int longitude = possibleCoordinate(line, 15, 3, 180, 'E', 'W');
    if (longitude < 0) return FixFault::TimeOrPosition;
    const std::optional<int> pressure = possibleAltitude(line, 25);
    if (!pressure) return FixFault::Altitude;
    const std::optional<int> gps = possibleAltitude(line, 30);
    if (!gps) return FixFault::Altitude;
    numbers.secondsOfDay = hours * 3600 + minutes * 60 + seconds;
    numbers.latitude = latitude;
    numbers.longitude = longitude;
    numbers.south = fixCode(line[14]) == 'S';
    numbers.west = fixCode(line[23]) == 'W';
    numbers.pressureAltitude = *pressure;
    numbers.gpsAltitude = *gps;
    return FixFault::None;
}

// The later fix can follow the earlier one in flight: their great-circle distance is within
// the slack and what the fastest glider flies in the time between them.
bool withinReach(const ScreenFix& from, const ScreenFix& to) {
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

// Of the screened fixes (their places among the fixes, in time order), marks those that stay
// in kept and the others not.
void keepWithinReach(const std::vector<ScreenFix>& fixes, const std::vector<std::size_t>& screened,
                     std::vector<char>& kept) {
    const std::size_t n = screened.size();
    if (n == 0) return;
    for (const std::size_t at : screened) kept[at] = 0;
    const auto fix = [&](std::size_t i) -> const ScreenFix& { return fixes[screened[i]]; };
    // The runs: [start, end) of fixes each within reach of the one before.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        if (i < n && withinReach(fix(i - 1), fix(i))) continue;
        runs.push_back({start, i});
        start = i;
    }
    std::size_t core = 0;
    for (std::size_t r = 1; r < runs.size(); ++r)
        if (runs[r].second - runs[r].first > runs[core].second - runs[core].first) core = r;
    const auto keep = [&](std::size_t r) {
        for (std::size_t i = runs[r].first; i < runs[r].second; ++i) kept[screened[i]] = 1;
    };
    keep(core);
    std::size_t last = runs[core].second - 1;
    for (std::size_t r = core + 1; r < runs.size(); ++r) {
        if (!withinReach(fix(last), fix(runs[r].first))) continue;
        keep(r);
        last = runs[r].second - 1;
    }
    std::size_t first = runs[core].first;
    for (std::size_t r = core; r-- > 0;) {
        if (!withinReach(fix(runs[r].second - 1), fix(first))) continue;
        keep(r);
        first = runs[r].first;
    }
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

void FixFindings::count(FixFault fault) {
    if (fault == FixFault::TimeOrPosition) ++timeOrPosition;
    if (fault == FixFault::Altitude) ++altitude;
}

std::vector<char> screenFixes(const std::vector<ScreenFix>& fixes, FixFindings& findings, bool jumps) {
    std::vector<char> kept(fixes.size(), 1);
    if (jumps) {
        const bool anyValid =
            std::any_of(fixes.begin(), fixes.end(), [](const ScreenFix& f) { return f.valid; });
        std::vector<std::size_t> screened;
        screened.reserve(fixes.size());
        for (std::size_t k = 0; k < fixes.size(); ++k) {
            const ScreenFix& f = fixes[k];
            if ((anyValid && !f.valid) || (f.latitude == 0.0 && f.longitude == 0.0)) continue;
            screened.push_back(k);
        }
        keepWithinReach(fixes, screened, kept);
    }
    findings.jumps = 0;
    findings.validFixes = 0;
    for (std::size_t k = 0; k < fixes.size(); ++k) {
        if (!kept[k])
            ++findings.jumps;
        else if (fixes[k].valid)
            ++findings.validFixes;
    }
    findings.fixes = static_cast<int>(fixes.size()) - findings.jumps;
    findings.refused = findings.fixes > 0 && findings.leftOut() > findings.fixes;
    return kept;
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
