#include "ui/named_colours.h"

#include <QBrush>
#include <QVariant>

#include "foundation/named_globals.h"

namespace vs {

QColor namedColour(const QString& name, const QColor& fallback) {
    const QVariant v = getGlobal(name);
    if (v.canConvert<QBrush>() && v.metaType() == QMetaType::fromType<QBrush>())
        return v.value<QBrush>().color();
    if (v.metaType() == QMetaType::fromType<QColor>()) return v.value<QColor>();
    return fallback;
}

QColor brushRed() { return namedColour(QStringLiteral("BRUSHRED"), QColor(255, 200, 200)); }
QColor brushLightBlue() {
    return namedColour(QStringLiteral("BRUSHLIGHTBLUE"), QColor(192, 192, 255));
}
QColor brushSelect() { return namedColour(QStringLiteral("BRUSHSELECT"), QColor(180, 180, 180)); }
QColor brushDarkGreen() {
    return namedColour(QStringLiteral("BRUSHDARKGREEN"), QColor(160, 255, 160));
}
QColor brushYellow() { return namedColour(QStringLiteral("BRUSHYELLOW"), QColor(Qt::yellow)); }
QColor brushBlue() { return namedColour(QStringLiteral("BRUSHBLUE"), QColor(220, 220, 255)); }
QColor brushSpecial2() {
    return namedColour(QStringLiteral("BRUSHSPECIAL2COLOR"), QColor(61, 180, 167));
}
QColor brushSpecial3() {
    return namedColour(QStringLiteral("BRUSHSPECIAL3COLOR"), QColor(255, 200, 100));
}
QColor colorDarkGreenText() {
    return namedColour(QStringLiteral("COLORDARKGREENTEXT"), QColor(0, 160, 0));
}

}  // namespace vs
