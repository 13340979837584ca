#pragma once
// Small edits of dynamic arrays in place, bit flags in whole numbers, a range test and
// the linear mapping of a value from one range onto another.
//
// Positions are 1-based, as the callers count. "Equal" is exact equality: numbers by
// value, texts in full length, other kinds only with their own kind. "Empty" is
// isEmptyValue (NIL, a blank text, 0, ...).

#include <QVariant>
#include <QVariantList>
#include <QtGlobal>
#include <type_traits>

namespace vs {

// Exact equality of two dynamic values, as the find steps below use it.
bool exactlyEqual(const QVariant& a, const QVariant& b);

// Removes the element at position (1 to length); other positions change nothing.
void aDelResize(QVariantList& array, qsizetype position);
// Appends the value unless it is empty or an equal element exists.
void aAddIfMissing(QVariantList& array, const QVariant& value);
// Unless the value is empty: stores it over the first equal element, or appends it.
void aAddOrReplace(QVariantList& array, const QVariant& value);
// Unless the value is empty: removes the first equal element.
void aDelIfExists(QVariantList& array, const QVariant& value);
// Unless the value is empty: inserts it at position 1.
void aInsertFirst(QVariantList& array, const QVariant& value);
// Inserts the value so that it ends up at position (positions below 1 count as 1);
// appends when the position lies beyond the end.
void aInsertAt(QVariantList& array, qsizetype position, const QVariant& value);

// Moves act only on valid positions: up and top from 2 to length, down and bottom from 1
// to length - 1.
void aMoveUp(QVariantList& array, qsizetype position);
void aMoveTop(QVariantList& array, qsizetype position);
void aMoveDown(QVariantList& array, qsizetype position);
void aMoveBottom(QVariantList& array, qsizetype position);

// TRUE when every bit of the mask is set in the value (so an empty mask always is).
constexpr bool istGesetztFlag(qint64 value, qint64 mask) {
    return (value & mask) == mask;
}
constexpr qint64 setzeFlag(qint64 value, qint64 mask) {
    return value | mask;
}
constexpr qint64 entferneFlag(qint64 value, qint64 mask) {
    return (value | mask) ^ mask;
}

// lower <= value <= upper; the bounds take the value's type.
template <class T>
constexpr bool inRange(const T& value, const std::type_identity_t<T>& lower,
                       const std::type_identity_t<T>& upper) {
    return lower <= value && value <= upper;
}

// Maps value from [fromLow, fromHigh] onto [toLow, toHigh] after clamping it to the
// first range. An empty first range answers toLow.
double getRelativeValue(double value, double fromLow, double fromHigh, double toLow, double toHigh);

}  // namespace vs
