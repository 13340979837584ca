#pragma once
// The completion of a flight's local and UTC times in the standard editor: a flight read
// from an IGC file keeps the track's UTC times and derives its local times; any other
// flight derives its UTC times from the local ones. The offset applies by its mode (1 east,
// -1 west, 0 automatic from the take-off longitude with summer time). Pure functions.
//
//   UtcFields f{.timeStart = "12:00:00", .offset = "02:00:00", .mode = 1};
//   completeUtc(f).timeStartUtc;   // "10:00:00"

#include <QDate>
#include <QString>
#include <optional>

namespace vs {

struct UtcFields {
    QString timeStart;  // local, hh:mm:ss
    QString timeLand;
    QString timeStartUtc;
    QString timeLandUtc;
    QString offset = QStringLiteral("00:00:00");
    int mode = 0;
    QDate date;
    int longitude = 0;  // take-off, 1/100000 degree
    // The track's UTC times (a flight read from an IGC file): the local times follow them.
    bool trackBased = false;
    QString trackStartUtc;
    QString trackLandUtc;
};

UtcFields completeUtc(const UtcFields& fields);

// The offset a country brings on that date: its standard offset, one hour more in summer
// where the country keeps summer time; nothing for a code without row or offset.
std::optional<double> countryUtcOffset(const QString& code, const QDate& date);
// "hh:mm" of an offset's size (the sign goes to the offset mode).
QString offsetText(double hours);

}  // namespace vs
