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

// The verdict over a file's fixes, in time order, once its records are counted into the
// findings (records, the faults of bRecordFault). With jumps, the fixes the analysis takes (the
// valid ones; all where the logger marks none valid) that carry a position are screened: the
// longest run of them each within reach of the one before stays, with the runs before and
// after it that are within reach of its ends; a single fix far off (a position that jumped, a
// stale first fix) is left out, the track on both sides of it stays. Route points are no
// flight: without jumps their speeds are not looked at. Sets the findings' jumps, fixes,
// validFixes and refused (most of the file's fix records cannot be real: whatever is left is
// chance, not a flight). Answers which of the fixes pass the screen; of a refused file the
// reader takes none.
std::vector<char> screenFixes(const std::vector<ScreenFix>& fixes, FixFindings& findings, bool jumps = true);

// The findings in the pilot's words, one text each; empty when nothing was found.
QStringList fixFindingTexts(const FixFindings& findings);

}  // namespace vs
