#pragma once
// Any dynamic value as readable text, for traces, error reports and object dumps.

#include <QString>
#include <QVariant>

namespace vs {

// The run time's count of decimals for number-to-text conversion (2 from start-up).
int decimalCount();
void setDecimalCount(int decimals);
// The number as a written file keeps it and reads it back: rounded to the count of decimals.
double asWrittenNumber(double value);

// The standard text of a value (numbers with the count of decimals, dates as dd.mm.yyyy,
// logic as .T./.F., NIL, symbols as #NAME, sizes as "640x480", points as "12,-3", window
// events and windows as window_event.h writes them), not trimmed.
QString standardText(const QVariant& v);

QString usualAsString(const QVariant& v);
// A missing array is passed as an invalid QVariant.
QString arrayAsString(const QVariant& array, int indent = 0, bool compact = true);
QString usualType2String(const QVariant& v, bool byReference = false);
bool usual2Logic(const QVariant& v);

}  // namespace vs
