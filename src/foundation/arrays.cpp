#include "foundation/arrays.h"

#include <algorithm>

#include "foundation/value.h"

namespace vs {

namespace {

bool isNumber(Kind k) {
    return k == Kind::Integer || k == Kind::Float;
}

qsizetype indexOfEqual(const QVariantList& array, const QVariant& value) {
    for (qsizetype i = 0; i < array.size(); ++i)
        if (exactlyEqual(array[i], value)) return i;
    return -1;
}

}  // namespace

bool exactlyEqual(const QVariant& a, const QVariant& b) {
    const Kind ka = kindOf(a);
    const Kind kb = kindOf(b);
    // QVariant alone would take the text "1" for the number 1 and TRUE for 1.
    if (isNumber(ka) && isNumber(kb)) return a == b;
    if (ka != kb) return false;
    if (ka == Kind::Text) return a.toString() == b.toString();
    return a == b;
}

void aDelResize(QVariantList& array, qsizetype position) {
    if (position >= 1 && position <= array.size()) array.removeAt(position - 1);
}

void aAddIfMissing(QVariantList& array, const QVariant& value) {
    if (isEmptyValue(value) || indexOfEqual(array, value) >= 0) return;
    array.append(value);
}

void aAddOrReplace(QVariantList& array, const QVariant& value) {
    if (isEmptyValue(value)) return;
    const qsizetype i = indexOfEqual(array, value);
    if (i >= 0)
        array[i] = value;
    else
        array.append(value);
}

void aDelIfExists(QVariantList& array, const QVariant& value) {
    if (isEmptyValue(value)) return;
    const qsizetype i = indexOfEqual(array, value);
    if (i >= 0) aDelResize(array, i + 1);
}

void aInsertFirst(QVariantList& array, const QVariant& value) {
    if (!isEmptyValue(value)) aInsertAt(array, 1, value);
}

void aInsertAt(QVariantList& array, qsizetype position, const QVariant& value) {
    if (position > array.size())
        array.append(value);
    else
        array.insert(std::max<qsizetype>(position, 1) - 1, value);
}

void aMoveUp(QVariantList& array, qsizetype position) {
    if (position >= 2 && position <= array.size()) array.swapItemsAt(position - 1, position - 2);
}

void aMoveTop(QVariantList& array, qsizetype position) {
    if (position >= 2 && position <= array.size()) array.move(position - 1, 0);
}

void aMoveDown(QVariantList& array, qsizetype position) {
    if (position >= 1 && position < array.size()) array.swapItemsAt(position - 1, position);
}

void aMoveBottom(QVariantList& array, qsizetype position) {
    if (position >= 1 && position < array.size()) array.move(position - 1, array.size() - 1);
}

double getRelativeValue(double value, double fromLow, double fromHigh, double toLow,
                        double toHigh) {
    if (fromHigh == fromLow) return toLow;
    const double x = std::min(std::max(value, fromLow), fromHigh);
    return toLow + (x - fromLow) * (toHigh - toLow) / (fromHigh - fromLow);
}

}  // namespace vs
