#pragma once
// The time-zone setting of a country: the amount of its UTC offset as "HH:MM", the sign
// of that offset, and whether it keeps summer time by the standard rule. Filled from the
// time-zone table that start-up builds from the country table.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace vs {

// One row of the time-zone table: a three-letter country code, its UTC offset in hours
// (fractional for half-hour zones, negative west of Greenwich) and its summer-time mode
// (0 none, 1 standard rule); either may be unknown.
struct TimeZoneRow {
    QString code;
    std::optional<double> offset;
    std::optional<int> sommerzeitMode;
};

// The process-wide time-zone table (empty until start-up sets it).
void setTimeZoneTable(const QList<TimeZoneRow>& rows);
const QList<TimeZoneRow>& timeZoneTable();

// The UTC offset in seconds (local minus UTC) of a country at an instant, from the
// system's time-zone data with its summer time; of a country with several zones, the zone
// whose main place lies nearest to the given position (degrees, east and north positive).
// A country the system does not know falls back to the time-zone table and the standard
// summer-time rule; none for an unknown or empty code.
std::optional<int> countryUtcOffsetSeconds(const QString& countryCode, const QDateTime& utc,
                                           double latitude, double longitude);

// The UTC offset in seconds at an instant of the system's zone whose main place lies
// nearest to the position (tzdata's zone1970.tab), with that zone's own summer time: the
// local time where the country is not known. None without the zone list or for the
// position 0, 0 (no position).
std::optional<int> nearestZoneUtcOffsetSeconds(const QDateTime& utc, double latitude,
                                               double longitude);

class TimeZone {
public:
    TimeZone();

    void clear();
    // Clears, then takes offset and summer-time mode of the first row whose code equals
    // the given one exactly; an empty or unknown code leaves the zone cleared.
    void fillFromCountryCode(const QString& code);

    // TRUE when an offset is known (the mode is not 0).
    bool active() const { return nUtcOffsetMode_ != 0; }
    bool standardSommerzeit() const { return nSommerzeitMode_ == 1; }

    QString utcOffset() const { return cUtcOffset_; }
    void setUtcOffset(const QString& offset) { cUtcOffset_ = offset; }
    // -1: local time = UTC - offset, 1: local time = UTC + offset, 0: no offset known.
    qint16 utcOffsetMode() const { return nUtcOffsetMode_; }
    void setUtcOffsetMode(qint16 mode) { nUtcOffsetMode_ = mode; }
    // An unknown mode reads as 0.
    int sommerzeitMode() const { return nSommerzeitMode_.value_or(0); }
    void setSommerzeitMode(int mode) { nSommerzeitMode_ = mode; }

    // "+01:00 <zone>: <summer time>" in the current language; the offset only when active.
    QString asString() const;

private:
    void setup();

    QString cUtcOffset_;
    qint16 nUtcOffsetMode_ = 0;
    std::optional<int> nSommerzeitMode_;
};

}  // namespace vs
