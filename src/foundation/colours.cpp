#include "foundation/colours.h"

#include <QRandomGenerator>

#include "foundation/named_globals.h"

namespace vs {

namespace {

int component(int value) {
    return qBound(0, value, 255);
}

QString threeDigits(int value) {
    return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
}

QString twoHex(int value) {
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

Qt::BrushStyle brushStyle(int hatch) {
    switch (hatch) {
        case 1:
            return Qt::BDiagPattern;
        case 2:
            return Qt::VerPattern;
        case 3:
            return Qt::FDiagPattern;
        case 4:
            return Qt::HorPattern;
        case 5:
            return Qt::CrossPattern;
        case 6:
            return Qt::DiagCrossPattern;
        default:
            return Qt::SolidPattern;
    }
}

}  // namespace

QString colorKey(int red, int green, int blue) {
    return QStringLiteral("COLOR") + threeDigits(component(red)) + threeDigits(component(green)) +
           threeDigits(component(blue));
}

QString brushKey(const QColor& color, int hatch) {
    QString key = QStringLiteral("BRUSH") + threeDigits(color.red()) + threeDigits(color.green()) +
                  threeDigits(color.blue());
    if (hatch != 0) key += QString::number(hatch);
    return key;
}

QColor getColor(int red, int green, int blue) {
    const QString key = colorKey(red, green, blue);
    const QVariant held = getGlobal(key);
    if (held.metaType() == QMetaType::fromType<QColor>()) return held.value<QColor>();
    const QColor color(component(red), component(green), component(blue));
    addGlobal(key, QVariant::fromValue(color));
    return color;
}

QBrush getBrush(const QColor& color, int hatch) {
    const QString key = brushKey(color, hatch);
    const QVariant held = getGlobal(key);
    if (held.metaType() == QMetaType::fromType<QBrush>()) return held.value<QBrush>();
    const QBrush brush(QColor(color.red(), color.green(), color.blue()), brushStyle(hatch));
    addGlobal(key, QVariant::fromValue(brush));
    return brush;
}

QString asHexString(const QColor& color) {
    return twoHex(color.red()) + twoHex(color.green()) + twoHex(color.blue());
}

bool isWhite(const QColor& color) {
    return color.red() >= 255 && color.green() >= 255 && color.blue() >= 255;
}

QString randomColor() {
    const QVariant track = getGlobal(QStringLiteral("COLORMAPTRACK"));
    const QColor trackColor =
        track.metaType() == QMetaType::fromType<QColor>() ? track.value<QColor>() : QColor(0, 0, 0);
    const QString standard = QStringLiteral("00") + asHexString(trackColor);
    const auto draw = [] {
        const int k = qMin(int(QRandomGenerator::global()->generateDouble() * 4) + 1, 4);
        return 64 + 32 * k;
    };
    const int first = draw();
    const int second = draw();
    return standard.left(4) + twoHex(first) + twoHex(second);
}

}  // namespace vs
