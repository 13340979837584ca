#pragma once
// What no glider can have recorded. Every reader of a track's B records (the barogram's IGC
// reader, the contest optimisation's) screens them alike, so that the values a pilot sees
// come only from fixes that can be real:
//
//   - a record whose time, position or altitude cannot be is left out before its time
//     counts (bRecordFault);
//   - of the fixes that carry a position, those that the rest of the track reaches only at a
//     speed no glider flies are left out, and a file most of whose records are left out so is
//     no track of a flight (screenFixes).
//
// The findings are told to the pilot (fixFindingTexts).
//
//   FixFindings findings;
//   if (const FixFault fault = bRecordFault(line); fault != FixFault::None) findings.count(fault);

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>
#include <cstddef>
#include <vector>

namespace vs {

// Altitudes beyond these (m) are no measurement: twice the highest a paraglider or hang glider
// has been carried, above every glider without a pressure cabin, and below the lowest shore.
inline constexpr int kHighestPossibleAltitude = 20000;
inline constexpr int kLowestPossibleAltitude = -1000;
// A fix the track reaches only faster than this (km/h), beyond the slack of a GNSS position
// (m), is a jump of the position: no glider flies it, whatever the wind.
inline constexpr double kFastestPossibleSpeed = 500.0;
inline constexpr double kPositionSlack = 1000.0;

enum class FixFault { None, TimeOrPosition, Altitude };

// A B record of 35 characters at least: its time is a time of day, its latitude and
// longitude are digits of degrees and minutes within range with their hemisphere letter,
// and both altitudes lie within the possible ones.
FixFault bRecordFault(QStringView line);
FixFault bRecordFault(QByteArrayView line);

// The numbers of a B record that bRecordFault finds possible, read in the same pass.
struct BRecordNumbers {
    int secondsOfDay = 0;
    int latitude = 0;   // DDMMmmm, as written
    int longitude = 0;  // DDDMMmmm
    bool south = false;
    bool west = false;
    int pressureAltitude = 0;  // 0 for an empty field
    int gpsAltitude = 0;
};
// As above; numbers holds those of a possible record.
FixFault bRecordFault(QStringView line, BRecordNumbers& numbers);
FixFault bRecordFault(QByteArrayView line, BRecordNumbers& numbers);

// Whether a B record has the form of a fix, whatever its numbers: 35 characters at least,
// digits of its time, of its latitude with N or S and of its longitude with E or W, the
// logger's mark A or V, and two altitude fields as bRecordFault reads them (blanks before a
// sign or the digits, "+" or "-" as the sign, a field of blanks for no altitude). What it
// declares beyond character 35 is the I record's. A record in this form is one the readers
// read; bRecordFault then says whether its numbers can be (they take a mark other than A as
// void).
bool bRecordInForm(QStringView line);

struct FixFindings {
    int records = 0;        // B records of the file
    int timeOrPosition = 0; // left out: a time or position that cannot be
    int altitude = 0;       // left out: an altitude no glider reaches
    int jumps = 0;          // left out: a jump no glider flies
    int shortRecords = 0;   // B records too short to hold a fix (the last one included)
    int lastCutLine = 0;    // the file's line of its last record when it is a cut B record
    QString lastCutText;    // that record
    int fixes = 0;          // fixes kept
    int validFixes = 0;     // of them marked valid by the logger
    bool refused = false;   // no track of a flight: most records cannot be real

    void count(FixFault fault);
    int leftOut() const { return timeOrPosition + altitude + jumps; }
};

// One fix a reader took from a possible B record: seconds on the track's time line, degrees
// (0/0 where the logger had no position), and the logger's mark.
struct ScreenFix {
    qint64 seconds = 0;
    double latitude = 0;
    double longitude = 0;
    bool valid = true;
};

// Whether the later fix can follow the earlier one in flight: their great-circle distance is
// within the slack and what the fastest glider flies in the time between them.
bool fixWithinReach(const ScreenFix& from, const ScreenFix& to);

// The verdict over a file's count fixes, in time order, once its records are counted into the
// findings (records, the faults of bRecordFault); fixAt(k) gives the k-th fix as a ScreenFix,
// read from the reader's own rows, so that no copy of a long track is made for the screen.
// With jumps, the fixes the analysis takes (the valid ones; all where the logger marks none
// valid) that carry a position are screened: the longest run of them each within reach of the
// one before stays, with the runs before and after it that are within reach of its ends; a
// single fix far off (a position that jumped, a stale first fix) is left out, the track on both
// sides of it stays. Route points are no flight: without jumps their speeds are not looked at.
// Sets the findings' jumps, fixes, validFixes and refused (most of the file's fix records
// cannot be real: whatever is left is chance, not a flight). Answers the places of the fixes
// left out, ascending (none in most flights); of a refused file the reader takes none.
template <class FixAt>
std::vector<std::size_t> screenFixes(std::size_t count, const FixAt& fixAt, FixFindings& findings,
                                     bool jumps = true) {
    std::vector<std::size_t> leftOut;
    std::size_t valid = 0;
    std::size_t validLeftOut = 0;
    if (jumps) {
        bool anyValid = false;
        for (std::size_t k = 0; k < count && !anyValid; ++k) anyValid = fixAt(k).valid;
        const auto takesPart = [anyValid](const ScreenFix& f) {
            return (f.valid || !anyValid) && !(f.latitude == 0.0 && f.longitude == 0.0);
        };
        // The runs of fixes each within reach of the one before: the places of their first and
        // last fix, and how many take part. Fixes that take none are passed over as they come.
        struct Run {
            std::size_t first;
            std::size_t last;
            std::size_t length;
        };
        std::vector<Run> runs;
        ScreenFix previous;
        for (std::size_t k = 0; k < count; ++k) {
            const ScreenFix f = fixAt(k);
            if (f.valid) ++valid;
            if (!takesPart(f)) continue;
            if (!runs.empty() && fixWithinReach(previous, f)) {
                runs.back().last = k;
                ++runs.back().length;
            } else {
                runs.push_back({k, k, 1});
            }
            previous = f;
        }
        if (runs.size() > 1) {
            std::size_t core = 0;
            for (std::size_t r = 1; r < runs.size(); ++r)
                if (runs[r].length > runs[core].length) core = r;
            std::vector<char> stays(runs.size(), 0);
            stays[core] = 1;
            std::size_t last = runs[core].last;
            for (std::size_t r = core + 1; r < runs.size(); ++r) {
                if (!fixWithinReach(fixAt(last), fixAt(runs[r].first))) continue;
                stays[r] = 1;
                last = runs[r].last;
            }
            std::size_t first = runs[core].first;
            for (std::size_t r = core; r-- > 0;) {
                if (!fixWithinReach(fixAt(runs[r].last), fixAt(first))) continue;
                stays[r] = 1;
                first = runs[r].first;
            }
            for (std::size_t r = 0; r < runs.size(); ++r) {
                if (stays[r]) continue;
                for (std::size_t k = runs[r].first; k <= runs[r].last; ++k) {
                    const ScreenFix f = fixAt(k);
                    if (!takesPart(f)) continue;
                    leftOut.push_back(k);
                    if (f.valid) ++validLeftOut;
                }
            }
        }
    } else {
        for (std::size_t k = 0; k < count; ++k)
            if (fixAt(k).valid) ++valid;
    }
    findings.jumps = static_cast<int>(leftOut.size());
    findings.validFixes = static_cast<int>(valid - validLeftOut);
    findings.fixes = static_cast<int>(count) - findings.jumps;
    findings.refused = findings.fixes > 0 && findings.leftOut() > findings.fixes;
    return leftOut;
}

// The findings in the pilot's words, one text each; empty when nothing was found.
QStringList fixFindingTexts(const FixFindings& findings);

}  // namespace vs
