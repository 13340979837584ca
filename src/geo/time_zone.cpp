#include "geo/time_zone.h"

#include <cmath>

#include "foundation/texts.h"
#include "foundation/time_builder.h"

namespace vs {

namespace {

QList<TimeZoneRow>& tableStore() {
    static QList<TimeZoneRow> rows;
    return rows;
}

}  // namespace

void setTimeZoneTable(const QList<TimeZoneRow>& rows) {
    tableStore() = rows;
}

const QList<TimeZoneRow>& timeZoneTable() {
    return tableStore();
}

TimeZone::TimeZone() {
    setup();
}

void TimeZone::setup() {
    clear();
}

void TimeZone::clear() {
    cUtcOffset_.clear();
    nUtcOffsetMode_ = 0;
    nSommerzeitMode_.reset();
}

void TimeZone::fillFromCountryCode(const QString& code) {
    clear();
    if (code.isEmpty()) return;
    for (const TimeZoneRow& row : timeZoneTable()) {
        if (row.code != code) continue;
        if (row.offset) {
            const double offset = *row.offset;
            const double whole = std::trunc(offset);
            const int hours = static_cast<int>(std::fabs(whole));
            // Rounded, so that an offset such as 5.75 cannot come out a minute short.
            const int minutes = static_cast<int>(std::lround(std::fabs(offset - whole) * 60.0));
            TimeBuilder time(TimeBuilder::textOf(hours, minutes, 0));
            cUtcOffset_ = time.time().left(5);
            nUtcOffsetMode_ = offset < 0 ? -1 : 1;
        }
        nSommerzeitMode_ = row.sommerzeitMode;
        return;
    }
}

QString TimeZone::asString() const {
    QString text;
    if (active())
        text = (nUtcOffsetMode_ < 0 ? QStringLiteral("-") : QStringLiteral("+")) + cUtcOffset_ +
               QLatin1Char(' ');
    text += pdbTxt(14390) + QStringLiteral(": ");
    if (standardSommerzeit()) {
        text += pdbTxt(14391);
    } else {
        text += QLatin1Char(' ');
        if (nSommerzeitMode_ == 0)
            text += pdbTxt(10025);
        else if (!nSommerzeitMode_)
            text += pdbTxt(14392);
    }
    return text;
}

}  // namespace vs
