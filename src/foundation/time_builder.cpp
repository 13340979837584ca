/*
 * Parses a time text into signed 16-bit parts, does clock arithmetic on them and keeps the
 * matching text in step. The setters, add() and the parser change the parts and then call
 * recalc(), which carries seconds into minutes and minutes into hours and rewrites cTime_. Hours
 * may run outside a day until dayTime() or sub() brings them back. A part that does not fit 16
 * bits throws an Error.
 */
#include "foundation/time_builder.h"

#include <limits>

#include "foundation/error.h"
#include "foundation/strings.h"

namespace vs {

namespace {

// The parts are 16-bit; a result outside that range is the run time's overflow error.
qint16 checked16(qint64 v) {
    if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
        throw Error(QStringLiteral("Numeric overflow in time arithmetic"));
    return static_cast<qint16>(v);
}

qint16 partOf(QStringView s) {
    return checked16(leadingInteger(s));
}

qint64 floorDiv(qint64 a, qint64 b) {
    // Rounds down rather than toward zero, for a positive b: -1 by 60 gives -1, and -61 gives -2.
    return a >= 0 ? a / b : -((b - 1 - a) / b);
}

QString pad2(int v) {
    QString s = QString::number(v);
    return s.size() < 2 ? QString(2 - s.size(), QLatin1Char('0')) + s : s;
}

// Seconds of a time text, its parts read as the time builder reads them.
qint64 secondsOf(const QString& time) {
    // The constructor normalises, so any text form setup() accepts is counted correctly.
    const TimeBuilder t(time);
    return qint64(t.hours()) * 3600 + t.minutes() * 60 + t.seconds();
}

}  // namespace

TimeBuilder::TimeBuilder(const QString& time) : cTime_(time) {
    setup();
}

QString TimeBuilder::textOf(int hours, int minutes, int seconds) {
    return pad2(hours) + QLatin1Char(':') + pad2(minutes) + QLatin1Char(':') + pad2(seconds);
}

QString TimeBuilder::setTime(const QString& time) {
    cTime_ = time;
    setup();
    return cTime_;
}

int TimeBuilder::setHours(int hours) {
    nHours_ = checked16(hours);
    recalc();
    return nHours_;
}

int TimeBuilder::setMinutes(int minutes) {
    nMinutes_ = checked16(minutes);
    // May change the hours too: 75 minutes answer 15 and add an hour, -1 answers 59 and takes one
    // away.
    recalc();
    return nMinutes_;
}

int TimeBuilder::setSeconds(int seconds) {
    nSeconds_ = checked16(seconds);
    recalc();
    return nSeconds_;
}

void TimeBuilder::setup() {
    // A view into cTime_, so cTime_ must not change until the parts are read; recalc() rewrites it
    // only at the end.
    const QStringView t(cTime_);
    const qsizetype first = t.indexOf(QLatin1Char(':'));
    if (first >= 0) {
        nHours_ = partOf(t.left(first));
        // A single colon means hours and minutes only.
        if (first == t.lastIndexOf(QLatin1Char(':'))) {
            nMinutes_ = partOf(t.mid(first + 1));
            nSeconds_ = 0;
        } else {
            const QStringView rest = t.mid(first + 1);
            const qsizetype second = rest.indexOf(QLatin1Char(':'));
            nMinutes_ = partOf(rest.left(second));
            nSeconds_ = partOf(rest.mid(second + 1));
        }
    } else if (t.isEmpty()) {
        nHours_ = nMinutes_ = nSeconds_ = 0;
    } else {
        // hhmmss or hhmm; missing characters give 0
        nHours_ = partOf(t.mid(0, 2));
        nMinutes_ = t.size() > 2 ? partOf(t.mid(2, 2)) : 0;
        nSeconds_ = t.size() > 4 ? partOf(t.mid(4, 2)) : 0;
    }
    recalc();
}

void TimeBuilder::recalc() {
    // Minutes and seconds end in 0..59 whatever they were, so only the hours can overflow.
    qint64 s = nSeconds_;
    // One second below midnight shows the borrowing: 0, 0, -1 becomes -1, 59, 59, which dayTime()
    // reads as 23:59:59.
    qint64 m = nMinutes_ + floorDiv(s, 60);
    s -= floorDiv(s, 60) * 60;
    const qint64 h = nHours_ + floorDiv(m, 60);
    m -= floorDiv(m, 60) * 60;
    nHours_ = checked16(h);
    nMinutes_ = static_cast<qint16>(m);
    nSeconds_ = static_cast<qint16>(s);
    cTime_ = textOf(nHours_, nMinutes_, nSeconds_);
}

void TimeBuilder::add(const QString& time) {
    const TimeBuilder other(time);
    // The parts are added singly and carried afterwards: 23:30:00 plus 01:45:00 is 24, 75, 0 and
    // ends as 25:15:00.
    nHours_ = checked16(qint64(nHours_) + other.nHours_);
    nMinutes_ = checked16(qint64(nMinutes_) + other.nMinutes_);
    nSeconds_ = checked16(qint64(nSeconds_) + other.nSeconds_);
    recalc();
}

void TimeBuilder::sub(const QString& time) {
    qint64 n = secondsOf(dayTime());
    if (!time.isEmpty()) n -= secondsOf(time);
    // into 0..86400; a full day itself stays and reads 24:00:00
    if (n < 0) n += 86400 * ((-n + 86399) / 86400);
    // Reached only when the subtracted time is itself negative.
    if (n > 86400) n -= 86400 * ((n - 1) / 86400);
    const int h = static_cast<int>(n / 3600);
    const int m = static_cast<int>(n % 3600 / 60);
    setTime(textOf(h, m, static_cast<int>(n % 60)));
}

void TimeBuilder::fromSeconds(qint32 seconds) {
    qint64 n = seconds;
    n -= 86400 * (n / 86400);  // C++ division truncates toward zero
    const qint64 h = n / 3600;
    n -= h * 3600;
    const qint64 m = n / 60;
    nHours_ = checked16(h);
    nMinutes_ = checked16(m);
    // Hours and minutes are stored directly, so this call normalises all three at once. A count of
    // -1 ends as -1, 59, 59.
    setSeconds(static_cast<int>(n - m * 60));
}

QString TimeBuilder::dayTime() const {
    int h = nHours_;
    if (h >= 0 && h <= 23) return cTime_;
    // The remainder keeps the sign of the hours, so -1 stays -1 and needs the 24 added to become
    // 23.
    h %= 24;
    if (h < 0) h += 24;
    return textOf(h, nMinutes_, nSeconds_);
}

}  // namespace vs
