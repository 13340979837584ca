#pragma once
// One time of day as signed hours, minutes and seconds with its "hh:mm:ss" text, and the
// little clock arithmetic the program needs. Minutes and seconds always end in 0..59;
// hours may leave 0..23 after additions and are only wrapped by dayTime() and sub().

#include <QString>

namespace vs {

class TimeBuilder {
public:
    explicit TimeBuilder(const QString& time = QStringLiteral("00:00:00"));
    virtual ~TimeBuilder() = default;

    // The class name, not the time: callers that want the time read time() or dayTime().
    virtual QString asString() const { return QStringLiteral("TIMEBUILDER"); }

    QString time() const { return cTime_; }
    QString setTime(const QString& time);

    int hours() const { return nHours_; }
    int minutes() const { return nMinutes_; }
    int seconds() const { return nSeconds_; }
    // Each setter normalises and answers the part afterwards (75 seconds answer 15).
    int setHours(int hours);
    int setMinutes(int minutes);
    int setSeconds(int seconds);

    // Adds the parts of a time text, without wrapping at 24 hours.
    void add(const QString& time);
    // Subtracts a time text from the time of day, wrapping at midnight; an empty text only
    // reduces the value to its time of day.
    void sub(const QString& time);
    // Sets the value from a count of seconds; whole days are dropped.
    void fromSeconds(qint32 seconds);
    // The value with hours reduced into 0..23; the object is not changed.
    QString dayTime() const;

    // The parts as hh:mm:ss, each padded with "0" to two characters (longer parts stay whole).
    static QString textOf(int hours, int minutes, int seconds);

private:
    void setup();
    void recalc();

    QString cTime_;
    qint16 nHours_ = 0;
    qint16 nMinutes_ = 0;
    qint16 nSeconds_ = 0;
};

}  // namespace vs
