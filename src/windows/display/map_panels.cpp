// The panels next to the cursor on the map: the place or the airspace under it, and while
// the places dialog edits an airspace or the route, the editing aid and the route list.

#include <cmath>

#include "foundation/colours.h"
#include "airspace/airspace.h"
#include "foundation/formats.h"
#include "foundation/texts.h"
#include "places/route_point.h"
#include "windows/display/baro_controller.h"

namespace vs {

// The texts are collected first and added to the map afterwards, because the widest line must be
// known before the panel can be moved away from the right edge.
void BaroGraphicsController::addDrawObjectsLocation(const LocationPtr& place, int x, int y, bool raise) {
    if (!place || !oGraphics_ || !oSurface_) return;
    const QFont small = namedFont(QStringLiteral("FONTSMALL"));
    const QFont bold = namedFont(QStringLiteral("FONTSMALLBOLD"));
    const int xEnd = oGraphics_->getPhysCoordX(xWorldEnd());
    int w = 0;
    // Device y grows upwards, so each further line lowers the offset by 12. Three lines lie at 7,
    // -5 and -17, and afterwards o still holds the offset of the last line, on which the raising
    // and the background rely.
    int o = 7;
    QList<std::pair<QString, std::shared_ptr<TextObject>>> lines;
    auto line = [&](const QString& name, const QString& text, const QFont& font, const QColor& colour) {
        if (!lines.isEmpty()) o -= 12;
        lines.append({name, std::make_shared<TextObject>(QPoint(x + 5, y + o), text, font, colour)});
        w = std::max(w, oSurface_->sizeText(text, small).width());
    };
    line(QStringLiteral("TEXTLOCATION0"), place->name, bold, Qt::black);
    line(QStringLiteral("TEXTLOCATION1"), place->waypointNameLongComplete(), small,
         namedColour(place->mapColorName()));
    line(QStringLiteral("TEXTLOCATION2"),
         QStringLiteral("(") + QString::number(place->hoehe) + QStringLiteral(" MSL)"), small, Qt::black);
    // The cast gives null for a place that is not an IndexedLocation, and such a place keeps its
    // three basic lines. Route points with info get a separator, their type and, when it is not
    // empty, the start info.
    if (const auto indexed = std::dynamic_pointer_cast<IndexedLocation>(place)) {
        if (const RoutePointInfoPtr info = indexed->routePointInfo()) {
            const QColor route = namedColour(QStringLiteral("COLORMAPROUTE"));
            line(QStringLiteral("TEXTLOCATION3"), QStringLiteral("----------"), bold, route);
            line(QStringLiteral("TEXTLOCATION4"), info->typeAsString(), small, route);
            if (!info->startInfoAsString().isEmpty())
                line(QStringLiteral("TEXTLOCATION5"), info->startInfoAsString(), small, route);
        }
    }
    const int count = static_cast<int>(lines.size());
    int raisedBy = 0;
    // When the text width plus 20 pixels would not fit before the right end of the map, the whole
    // panel goes to the left by its width plus 30.
    if (x >= xEnd - (w + 20)) {
        // Raising lifts the last line to where the first one stood: with three lines, 7 - (-17) =
        // 24 pixels, which takes the last line from y - 17 to y + 7. It takes effect just together
        // with the move to the left.
        if (raise) raisedBy = 7 - o;
        for (auto& [name, text] : lines) text->moveBy(-(w + 30), raisedBy);
        // The texts have already been moved one by one, and x has to follow so that the background
        // is placed under them.
        x -= w + 30;
    }
    for (const auto& [name, text] : lines) addDrawObject(name, text, true, false, 1);
    // One more step puts the lower edge below the last line. With three lines o becomes -29, so
    // the box runs from y - 20 with height 42 up to y + 22. The upper edge is y + 22 for any
    // number of lines, because o cancels out.
    o -= 12;
    // A raised panel keeps its background under the raised texts.
    addDrawObject(QStringLiteral("XBOX"),
                  std::make_shared<RectangleObject>(QPoint(x, y + 9 + o + raisedBy), QSize(w + 10, 13 - o),
                                                    QPen(Qt::NoPen), namedBrush(QStringLiteral("BRUSHWHITE"))),
                  true, false, count + 1);
}

void BaroGraphicsController::addDrawObjectsAirspace(const AirspacePtr& airspace, int x, int y) {
    if (!airspace || !oGraphics_ || !oSurface_) return;
    const QFont small = namedFont(QStringLiteral("FONTSMALL"));
    const QFont bold = namedFont(QStringLiteral("FONTSMALLBOLD"));
    // The texts are added while they are being measured, so the width is not yet known here and a
    // fixed shift is used. At 100 pixels from the right end, x moves to 255 pixels from it.
    if (x >= oGraphics_->getPhysCoordX(xWorldEnd()) - 145) x -= 155;
    int w = 0;
    auto text = [&](const QString& name, int tx, int ty, const QString& t, const QFont& font, const QColor& c) {
        addDrawObject(name, std::make_shared<TextObject>(QPoint(tx, ty), t, font, c), true, false, 1);
        // The width grows with each text, so the background box must be added after the last of
        // them.
        w = std::max(w, oSurface_->sizeText(t, small).width());
    };
    text(QStringLiteral("TEXTAIRSPACE0"), x + 15, y + 7, airspace->name, bold, Qt::black);
    // A thermal shows its name alone on a low yellow box. Other airspaces get class, limits and
    // telephone below the name on a white one.
    if (!airspace->thermal) {
        text(QStringLiteral("TEXTAIRSPACE1"), x + 15, y - 5, airspace->klasseAlsString(), small,
             airspaceClassColour(*airspace));
        QString limits = airspace->floor();
        const double metres = airspace->untergrenzeMeter();
        // The metres are added when the lower limit was not already given in metres. A limit of
        // 3000 that equals 914.4 metres gets "(914m)", while a limit of 0 is the same number in
        // both and is not repeated.
        if (double(airspace->untergrenze()) != metres)
            limits += QStringLiteral(" (") + QString::number(std::lround(metres)) + QStringLiteral("m)");
        limits += QStringLiteral(" - ") + airspace->ceiling();
        text(QStringLiteral("TEXTAIRSPACE2"), x + 15, y - 15, limits, bold, Qt::black);
        text(QStringLiteral("TEXTAIRSPACE3"), x + 15, y - 25, airspace->telefon(), small, Qt::black);
        // The box begins 5 pixels left of the texts and is 10 wider than the widest, which leaves
        // 5 pixels on either side.
        addDrawObject(QStringLiteral("TEXTBOX"),
                      std::make_shared<RectangleObject>(QPoint(x + 10, y - 23), QSize(w + 10, 45), QPen(Qt::NoPen),
                                                        namedBrush(QStringLiteral("BRUSHWHITE"))),
                      true, false, 5);
    } else {
        addDrawObject(QStringLiteral("TEXTBOX"),
                      std::make_shared<RectangleObject>(QPoint(x + 10, y + 5), QSize(w + 10, 16), QPen(Qt::NoPen),
                                                        namedBrush(QStringLiteral("BRUSHYELLOW"))),
                      true, false, 5);
    }
}

void BaroGraphicsController::addDrawObjectsEditHelper(int x, int y,
                                                      const std::shared_ptr<AirspacePoint>& editedPoint,
                                                      const LocationPtr& place, int /*section*/,
                                                      const QColor& colour, double latitude,
                                                      double longitude, int circle, double radiusKm) {
    if (!oGraphics_) return;
    const AirspacePtr edited = editedAirspace();
    // A route has its own display: the list of its points and, if a place is under the cursor,
    // that place's panel with raising allowed. The caption for coordinates below is then not
    // drawn.
    if (edited && edited->shortName == QLatin1String("ROUTE")) {
        addDrawObjectsRouteList(editedPoint, latitude, longitude, x + 10, y);
        if (place) addDrawObjectsLocation(place, x + 10, y, true);
        return;
    }
    if (x >= oGraphics_->getPhysCoordX(xWorldEnd()) - 145) x -= 155;
    QString text;
    // In SELECT mode a fixed text takes the place of the coordinates.
    if (wantedEditMode() == QLatin1String("SELECT")) {
        text = pdbTxt(98049);
    } else {
        // Latitude and longitude arrive in 1/100000 degree and are turned into degrees for the
        // text.
        text = dezimalGrad2String(latitude / 100000, true) + QStringLiteral("  ") +
               dezimalGrad2String(longitude / 100000, false);
        // The pixel radius serves here just as a sign that mapWork previewed a circle. The figure
        // shown is the diameter, so a radius of 2.5 km reads as 5 km.
        if (circle != 0) text += QStringLiteral(" (ø ") + numberText(2 * radiusKm) + QStringLiteral("km)");
    }
    // The colour is the one mapWork chose for the arrows around the nearest edit point, so caption
    // and arrows match.
    addDrawObject(QStringLiteral("TEXTLOC_AIR"),
                  std::make_shared<TextObject>(QPoint(x + 15, y + 7), text,
                                               namedFont(QStringLiteral("FONTSMALLBOLD")), colour),
                  true, false, 1);
}

void BaroGraphicsController::addDrawObjectsRouteList(const std::shared_ptr<AirspacePoint>& editedPoint,
                                                     double latitude, double longitude, int x, int y) {
    const AirspacePtr edited = editedAirspace();
    if (!edited || !oGraphics_ || !oSurface_) return;
    const AirspacePointList points = edited->points();
    const qsizetype found = editedPoint ? points.indexOf(editedPoint) : -1;
    // n is the 1-based number of the dragged point, or the number a new point would get at the
    // end. With four points and none dragged it is 5.
    const qsizetype n = found >= 0 ? found + 1 : points.size() + 1;
    const QFont small = namedFont(QStringLiteral("FONTSMALL"));
    const QFont bold = namedFont(QStringLiteral("FONTSMALLBOLD"));
    const DisplayHost* h = host();
    const bool optimize = h && h->optimize().value_or(false);
    // The last argument tells the route whether the cursor stands for one of its existing points
    // or for an additional one.
    QStringList lines = edited->asRouteInfo(latitude / 100000, longitude / 100000, optimize, found >= 0);
    lines.prepend(dezimalGrad2String(latitude / 100000, true) + QStringLiteral("  ") +
                  dezimalGrad2String(longitude / 100000, false));
    int w = 0;
    int o = 7;
    QList<std::shared_ptr<TextObject>> texts;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString bare = lines[i].trimmed();
        // The leg's two ends are highlighted: for n = 5 these are the lines beginning with "4:"
        // and "5:". The colon keeps number 1 from also matching 11 or 12, and trimming makes the
        // test independent of indentation.
        const bool near = bare.startsWith(QString::number(n - 1) + QLatin1Char(':')) ||
                          bare.startsWith(QString::number(n) + QLatin1Char(':'));
        const QColor colour = near ? getColor(0, 255, 255) : getColor(255, 255, 255);
        texts.append(std::make_shared<TextObject>(QPoint(x + 5, y + o), lines[i], i == 0 ? bold : small, colour));
        w = std::max(w, oSurface_->sizeText(lines[i], small).width());
        o -= 14;
    }
    // The shift waits until all lines are measured, so that the whole list moves by the same
    // amount.
    if (x >= oGraphics_->getPhysCoordX(xWorldEnd()) - (w + 20))
        for (const auto& t : texts) t->moveBy(-(w + 30), 0);
    // The number in the name is the line's position, which gives each line of the list its own
    // object name.
    for (qsizetype i = 0; i < texts.size(); ++i)
        addDrawObject(QStringLiteral("TEXTLOC_RT") + QString::number(i), texts[i], true, false, 1);
}

}  // namespace vs
