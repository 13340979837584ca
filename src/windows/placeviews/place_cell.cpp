#include "windows/placeviews/place_cell.h"

#include "airspace/airspace.h"
#include "foundation/colours.h"
#include "foundation/texts.h"
#include "ui/named_colours.h"
#include "windows/placeviews/display_row.h"
#include "windows/placeviews/place_pictures.h"

namespace vs {

namespace {

constexpr int kTextInvalid = 10061;
constexpr int kLeftCentred = Qt::AlignLeft | Qt::AlignVCenter;

CellPart textPart(const QString& text, const QRect& rect, int alignment, std::optional<QColor> colour,
                  const char* font, bool oneLine) {
    CellPart p;
    p.text = text;
    p.rect = rect;
    p.alignment = alignment;
    p.colour = colour;
    p.font = QString::fromLatin1(font);
    p.oneLine = oneLine;
    return p;
}

CellPart picturePart(const BitmapSpec& spec, const QRect& rect, int alignment) {
    CellPart p;
    p.kind = CellPart::Kind::Picture;
    p.picture = spec;
    p.rect = rect;
    p.alignment = alignment;
    return p;
}

}  // namespace

QList<CellPart> bezeichnungCell(const Location& place, double distance, const CellMeasures& m) {
    const int W = m.width;
    const int H = m.height;
    const int B = kCellBitmapWidth;
    const int M = kCellMarkerWidth;
    QList<CellPart> parts;
    if (place.isAirspace()) {
        const auto& a = static_cast<const Airspace&>(place);
        parts.append(textPart(a.name, QRect(M, -2, W - B - M, H / 2), kLeftCentred, std::nullopt, "FONTSMALLBOLD", true));
        parts.append(textPart(a.klasse() + QStringLiteral(", ") + a.floor() + QLatin1Char('-') + a.ceiling(),
                              QRect(M, H / 2 - 2, W - B - M, H / 2), kLeftCentred, a.klasseAlsColor(), "FONTSMALL",
                              true));
        parts.append(picturePart(a.dynamicNationBitmap(), QRect(W - B, 0, B, H), 0));
        parts.append(picturePart(a.markerTypeBitmap(), QRect(0, 0, M, H), kLeftCentred));
        return parts;
    }
    const int D = m.distanceWidth;
    parts.append(picturePart(place.dynamicNationBitmap(), QRect(W - B, 0, B, H), 0));
    parts.append(picturePart(place.markerTypeBitmap(), QRect(0, 0, M, H), kLeftCentred));
    if (place.area.isEmpty()) {
        parts.append(textPart(place.waypointNameLong(), QRect(M, 0, W - B - M - D, H), 0, std::nullopt, "FONTMEDIUM", true));
    } else {
        parts.append(textPart(place.area, QRect(M, -2, W - B - M - D, H / 2), kLeftCentred, QColor(Qt::black),
                              "FONTSMALLBOLD", true));
        const QString second = place.invalid
                                   ? place.name + QStringLiteral(" - ") + pdbTxt(kTextInvalid) + QLatin1Char('!')
                                   : place.name + QStringLiteral(" [") + place.waypointName() + QLatin1Char(']');
        parts.append(textPart(second, QRect(M, H / 2 - 2, W - B - M - D, H / 2), kLeftCentred, QColor(64, 64, 64),
                              "FONTSMALL", true));
    }
    if (D == kCellDistanceWidth)
        parts.append(textPart(distanceText(distance), QRect(W - B - D - 2, H / 2 - 2, D, H / 2),
                              Qt::AlignRight | Qt::AlignVCenter,
                              distance >= kOutsideSector ? QColor(Qt::red) : QColor(Qt::black), "FONTSMALL", false));
    return parts;
}

QList<CellPart> routeFlagCell(const Location& place, const CellMeasures& m) {
    const QRect rect(0, 0, kCellMarkerWidth, m.height);
    if (place.overlayed()) return {picturePart(overlayMarkerBitmap(), rect, kLeftCentred)};
    return {textPart(QString(), rect, kLeftCentred, std::nullopt, "FONTSMALL", true)};
}

CellColours colourCondition(const Location& place) {
    if (place.displayRed())
        return {namedColour(QStringLiteral("BRUSHRED"), QColor(255, 200, 200)), std::nullopt, getColor(128, 0, 0), 1};
    if (place.displayGrey())
        return {namedColour(QStringLiteral("BRUSHVERYLIGHT"), QColor(245, 245, 245)), getColor(196, 196, 196),
                getColor(96, 96, 96), 2};
    if (place.displayYellow())
        return {namedColour(QStringLiteral("BRUSHYELLOW"), QColor(255, 255, 0)), std::nullopt, getColor(96, 96, 0), 3};
    if (place.displayGreen())
        return {namedColour(QStringLiteral("BRUSHDARKGREEN"), QColor(160, 255, 160)), std::nullopt, getColor(0, 128, 0), 4};
    if (place.displaySpecial())
        return {namedColour(QStringLiteral("BRUSHBLUE"), QColor(220, 220, 255)), std::nullopt, std::nullopt, 5};
    return {};
}

QColor selectedRowBackground() {
    return getColor(88, 205, 250);
}

}  // namespace vs
