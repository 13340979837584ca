#include "tracks/fix_screen.h"

#include <QByteArrayView>
#include <algorithm>
#include <cmath>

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

template <class View>
bool fixDigits(View line, qsizetype from, qsizetype length) {
    for (qsizetype i = from; i < from + length; ++i)
        if (fixCode(line[i]) < '0' || fixCode(line[i]) > '9') return false;
    return true;
}

template <class View>
int fixNumber(View line, qsizetype from, qsizetype length) {
    int v = 0;
    for (qsizetype i = from; i < from + length; ++i) v = v * 10 + fixCode(line[i]) - '0';
    return v;
}

// DDMMmmm or DDDMMmmm: whole degrees up to the limit, minutes below 60, nothing past the pole
// or the date line.
template <class View>
bool coordinatePossible(View line, qsizetype from, int degreeDigits, int limit, char positive, char negative) {
    const qsizetype length = degreeDigits + 5;
    if (!fixDigits(line, from, length)) return false;
    const int hemisphere = fixCode(line[from + length]);
    if (hemisphere != positive && hemisphere != negative) return false;
    const int degrees = fixNumber(line, from, degreeDigits);
    const int thousandths = fixNumber(line, from + degreeDigits, 5);
    return thousandths < 60000 && (degrees < limit || (degrees == limit && thousandths == 0));
}

// An altitude field: a sign or digits, as loggers write them ("-0053", "01234"); blanks
// before the number are taken as the reader takes them.
template <class View>
bool altitudePossible(View line, qsizetype from) {
    qsizetype i = from;
    const qsizetype end = from + 5;
    while (i < end && fixCode(line[i]) == ' ') ++i;
    bool negative = false;
    if (i < end && (fixCode(line[i]) == '-' || fixCode(line[i]) == '+')) negative = fixCode(line[i++]) == '-';
    if (i == end) return true;  // an empty field holds no altitude, nor an impossible one
    if (!fixDigits(line, i, end - i)) return false;
    const int v = fixNumber(line, i, end - i) * (negative ? -1 : 1);
    return v >= kLowestPossibleAltitude && v <= kHighestPossibleAltitude;
}

template <class View>
FixFault faultOf(View line) {
    if (line.size() < 35 || !fixDigits(line, 1, 6)) return FixFault::TimeOrPosition;
    if (fixNumber(line, 1, 2) > 23 || fixNumber(line, 3, 2) > 59 || fixNumber(line, 5, 2) > 59)
        return FixFault::TimeOrPosition;
    if (!coordinatePossible(line, 7, 2, 90, 'N', 'S') || !coordinatePossible(line, 15, 3, 180, 'E', 'W'))
        return FixFault::TimeOrPosition;
    if (!altitudePossible(line, 25) || !altitudePossible(line, 30)) return FixFault::Altitude;
    return FixFault::None;
}

double metresBetween(const ScreenFix& a, const ScreenFix& b) {
    constexpr double kRadians = 3.14159265358979323846 / 180.0;
    constexpr double kEarthRadius = 6371000.0;
    const double dLat = (b.latitude - a.latitude) * kRadians;
    const double dLon = (b.longitude - a.longitude) * kRadians;
    const double s = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.latitude * kRadians) * std::cos(b.latitude * kRadians) *
                         std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(s)));
}

// The later fix can follow the earlier one in flight.
bool withinReach(const ScreenFix& from, const ScreenFix& to) {
    const double seconds = std::abs(double(to.seconds - from.seconds));
    return metresBetween(from, to) <= kPositionSlack + kFastestPossibleSpeed / 3.6 * seconds;
}

}  // namespace

FixFault bRecordFault(QStringView line) {
    return faultOf(line);
}

FixFault bRecordFault(QByteArrayView line) {
    return faultOf(line);
}

void FixFindings::count(FixFault fault) {
    if (fault == FixFault::TimeOrPosition) ++timeOrPosition;
    if (fault == FixFault::Altitude) ++altitude;
}

bool mostlyImpossible(const FixFindings& findings) {
    return findings.leftOut() > findings.fixes;
}

std::vector<bool> fixesWithinReach(const std::vector<ScreenFix>& fixes) {
    const std::size_t n = fixes.size();
    std::vector<bool> kept(n, false);
    if (n == 0) return kept;
    // The runs: [start, end) of fixes each within reach of the one before.
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    std::size_t start = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        if (i < n && withinReach(fixes[i - 1], fixes[i])) continue;
        runs.push_back({start, i});
        start = i;
    }
    std::size_t core = 0;
    for (std::size_t r = 1; r < runs.size(); ++r)
        if (runs[r].second - runs[r].first > runs[core].second - runs[core].first) core = r;
    const auto keep = [&](std::size_t r) {
        for (std::size_t i = runs[r].first; i < runs[r].second; ++i) kept[i] = true;
    };
    keep(core);
    std::size_t last = runs[core].second - 1;
    for (std::size_t r = core + 1; r < runs.size(); ++r) {
        if (!withinReach(fixes[last], fixes[runs[r].first])) continue;
        keep(r);
        last = runs[r].second - 1;
    }
    std::size_t first = runs[core].first;
    for (std::size_t r = core; r-- > 0;) {
        if (!withinReach(fixes[runs[r].second - 1], fixes[first])) continue;
        keep(r);
        first = runs[r].first;
    }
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
