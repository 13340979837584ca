#pragma once
// Numbers, units, angles and dates as the flying formats write them: OpenAir heights,
// barometric altitude, degree texts, compass names, FlyChart place lines, country codes,
// month and weekday names.

#include <QList>
#include <QString>

namespace vs {

// The height of an OpenAir "UNL" (unlimited) ceiling, in feet: far above any airspace,
// yet small enough that converting it to metres or adding to it cannot overflow.
inline constexpr int kUnlimitedHeight = 999999;

// An OpenAir floor or ceiling text in whole feet; a negative result is a height above
// ground. "GND"/"SFC" give 0, "UNL" gives kUnlimitedHeight, "FL" counts hundreds of feet,
// a metre unit ("1500m", "1500 M") is converted. Decimals are kept ("FL 95.5" = 9550), and
// thousands written apart are one number ("1 500 ft", "1,500 ft" = 1500).
int heightString2Value(const QString& text);
// TRUE when digits follow the first number of a height text after nothing but blanks: the
// blank splits digits other than as thousands ("1 50 ft", "1 5000 ft"), and the text is
// read as its first group alone. Such a height says two things; whoever takes it from a
// pilot asks again.
bool heightDigitsSplit(const QString& text);

// Altitude in whole metres (cut toward zero) of a pressure in tenths of a hectopascal,
// by the international barometric formula.
int pressure2Altitude(double pressureTenthsHpa);

double kilometer2Grad(double km);
double meter2Grad(double m);

// 47.5 as latitude gives 47°30'00.00" N. Seconds that round to 60 carry into the minutes.
QString dezimalGrad2String(double angle, bool latitude);

// The compass table: 16 rows in ascending order of bound, row n standing for
// (n - 1) * 22.5 degrees.
struct CompassRow {
    QString name;
    double bound = 0;
};
// Builds the table from the numbered direction names; bounds 9.75 + 22.5 * k.
void setupCompassDirections();
void setCompassTable(const QList<CompassRow>& rows);
// The current table; built from the numbered texts on first use when start-up did not.
const QList<CompassRow>& compassTable();

QString bearing2String(double bearing);
// The bearing of a direction name (trimmed of blanks, upper-cased); 0 for no match.
double string2Bearing(const QString& name);

// A FlyChart coordinate text ("47 30 00 N", "8°15'00\" W") in 1/100000 degree; 0 when it
// holds fewer than three numbers.
int flyChartKoordinate2Value(const QString& text);

// The fields of a place read from a FlyChart place line; the place classes turn it into
// a place. Coordinates in 1/100000 degree (north and east positive), height in metres.
struct FlyChartLocation {
    QString name;
    int breite = 0;
    int laenge = 0;
    int hoehe = 0;
};
// A line "name, height, longitude, latitude" (parts may be missing from the front).
FlyChartLocation flyChartString2Location(const QString& line);

// The country-code table: {ISO code text, country code}, in the program's table order.
struct CountryCodeRow {
    QString iso;
    QString code;
};
void setCountryCodeTable(const QList<CountryCodeRow>& rows);
const QList<CountryCodeRow>& countryCodeTable();

// The country code of the first row whose ISO text contains the code (padded with
// blanks to two characters); empty when none does.
QString iso2CountryCode(const QString& iso);

QString month2String(int month);
// Weekday name of a weekday number counted from Sunday = 1.
QString dow2String(int weekday);

// "12:34:56" gives "12:34", "9:05" gives "09:05", an empty text "00:00".
QString formatTime(const QString& time);

}  // namespace vs
