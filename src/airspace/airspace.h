#pragma once
// An airspace: a place of the place list (a Location) with the class code, floor and
// ceiling both as read ("GND", "FL95", "1500ft AMSL") and as whole feet with a flag for
// limits above ground, a contact telephone text and the ordered list of its shape elements:
// points, arcs and circles (airspace_point.h). From the elements it derives its polygon,
// its centre (the place's position), its bounding box and the whole-number pairs for
// drawing.
//
//   auto a = std::make_shared<Airspace>();
//   a->setKlasse("CTR"); a->setFloor("GND"); a->setCeiling("FL95");
//   a->addPoint(std::make_shared<AirspacePoint>(47.1, 11.2)); ...
//   a->recalc();               // centre, limits in feet, bounding box
//   a->polygonPoints();        // arcs and circles expanded into points
//
// Stored inside the place list, an airspace keeps its elements as one compact text (csv())
// and builds the element objects from it at their first use. User-interface thread only.

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "places/airspace_point.h"
#include "places/location.h"

namespace vs {

class GeoRectangle;

class Airspace : public Location {
public:
    VS_PERSISTENT(Airspace)

    Airspace() = default;
    ~Airspace() override;

    bool isAirspace() const override { return true; }

    // ---- stored properties -------------------------------------------------------------------
    QString klasse() const override { return cClass_; }
    void setKlasse(const QString& code) { cClass_ = code; }
    QString ceiling() const { return cTop_; }
    void setCeiling(const QString& text) { cTop_ = text; }
    QString floor() const { return cBottom_; }
    void setFloor(const QString& text) { cBottom_ = text; }
    QString telefon() const { return cTelephone_; }
    void setTelefon(const QString& text) { cTelephone_ = text; }
    qint32 obergrenze() const { return nTop_; }  // feet
    void setObergrenze(double feet);
    qint32 untergrenze() const { return nBottom_; }  // feet
    void setUntergrenze(double feet);
    bool isObergrenzeAgl() const { return lIsObergrenzeAgl_; }
    void setIsObergrenzeAgl(bool on) { lIsObergrenzeAgl_ = on; }
    bool isUntergrenzeAgl() const { return lIsUntergrenzeAgl_; }
    void setIsUntergrenzeAgl(bool on) { lIsUntergrenzeAgl_ = on; }
    bool temp() const { return lTemp_; }
    void setTemp(bool on) { lTemp_ = on; }
    bool openPolygon() const { return lOpenPolygon_; }
    void setOpenPolygon(bool on) { lOpenPolygon_ = on; }
    qint32 bottomAgl() const { return nBottomAgl_; }
    qint32 bottomEff() const { return nBottomEff_; }

    // ---- derived limits ----------------------------------------------------------------------
    double untergrenzeFeet() const;
    double obergrenzeFeet() const;
    double untergrenzeMeter() const;
    double obergrenzeMeter() const;
    double untergrenzeFl() const;
    double obergrenzeFl() const;
    // The floor in feet, or the effective floor when one is set and lower.
    qint32 bottom() const;
    // The floor text names the ground ("GND", "SFC").
    bool fromGround() const;
    // One element that is an arc (elements still held as text are not built for this).
    bool isCircle() const;

    // ---- elements ----------------------------------------------------------------------------
    // The element list itself (built from the stored text first when it is empty).
    AirspacePointList points() override;
    void setPoints(const AirspacePointList& elements) override {
        aPoints_ = elements;
        dropVertices();
    }
    // Appends the element unless it repeats the last one (same class and position).
    void addPoint(const AirspacePointPtr& element) override;
    // Removes that very element object.
    void removePoint(const AirspacePoint* element);
    // Removes the last element while more than one is there.
    Airspace& removeLastPoint();
    // Every element's polygon points in order.
    AirspacePointList simplePointList();
    // The same, and the place's invalid mark from the elements' error marks.
    AirspacePointList polygonPoints() override;
    // Latitude/longitude pairs of the polygon, the ring closed unless the polygon is open.
    QList<DegreePair> polygonPointsAsPairs() override;
    // Drawing pairs {longitude, latitude} in whole 1/100000 degree (built when empty).
    const QList<QPair<qint32, qint32>>& polygonPointsAsIntegerPairs();

    // ---- derived data ------------------------------------------------------------------------
    // Centre, limits in feet with their above-ground flags, bounding box.
    void recalc() override;
    // Rebuilds the drawing pairs from the polygon and answers them.
    const QList<QPair<qint32, qint32>>& recalcIntegerPairs();
    // The bounding box (computed on first use).
    std::shared_ptr<GeoRectangle> rectangle() override;

    // ---- compact text of the elements ---------------------------------------------------------
    // The elements joined by ";", each element's fields by "|".
    QString csv() const;
    // Kept until the element list is next built from text (only while it is empty).
    void setCsv(const QString& text) { cCsv_ = text; }

    // Takes every stored field of the other airspace whose value differs (objects by
    // identity), then renews the derived data; TRUE when a field differed. The object keeps
    // its identity and its map identifier. Throws vs::Error when a field cannot be taken.
    bool takeFieldsFrom(const Airspace& other);
    // Whether takeFieldsFrom() would change anything.
    bool differsFrom(const Airspace& other) const;

    // ---- point-inside and violation tests (airspace_inside.cpp) -------------------------------
    // Whether the position (1/100000 degree) at the altitude (metres) lies in the airspace:
    // inside its box and polygon (a point on an edge is inside) and between floor and
    // ceiling, both included; a limit above ground is raised by the terrain at the position
    // (unknown terrain counts as 0). Computes the box when there is none.
    bool isAirspacePointInside(qint32 laenge, qint32 breite, qint32 altitude);
    // The number of polygon edges that the ray from the point toward the east crosses, each
    // edge counted half-open (its upper end belongs to it, its lower end does not): odd when
    // the point lies inside.
    int getCollisionCount(const AirspacePoint& point);
    // The class counts on maps (R, GP, CTR, P, Q, TMZ, RMZ, A to D) and the altitude (feet;
    // 0 for none) reaches its floor.
    bool isVerbotsKlasse(qint32 altitudeFeet = 0) const;
    // The class counts as a violation (R, GP, CTR, TMZ, A to D) and the altitude (metres; 0
    // for none) reaches its floor. Neither test looks at the terrain.
    bool isVerletzungsKlasse(qint32 altitudeMetres = 0) const;
    // The mean terrain height (whole metres) of 6 x 6 positions over the bounding box, of
    // the heights known; 0 when none is known.
    qint32 getElevation();
    // An airspace asks no web service for a height: nothing changes, 0.
    qint32 retrieveAltitude(bool testOnly, bool& serviceBlocked) override;

    // ---- presentation (airspace_presentation.cpp) --------------------------------------------
    // The long text of a class code of the class table; the code itself when the table has no
    // such class (letter case counts).
    static QString klasseLang(const QString& code);
    QString klasseAlsString() const override { return klasseLang(cClass_); }
    // The colours {line, fill} of the class as eight hexadecimal digits each: alpha, red,
    // green, blue. A thermal takes the thermal colour; an unknown class (or a colour that is
    // not set) {"7d000099", "40000099"}.
    QStringList klasseAlsFarbe() const;
    // The drawing colour: the line colour without its alpha; grey while open or temporary.
    QColor klasseAlsColor() const;
    BitmapSpec dynamicNationBitmap() const override;
    BitmapSpec markerTypeBitmap() const override;
    // The picture named after the class ("IMAGES/AirspaceCTR.bmp"); none without a class.
    BitmapSpec dynamicClassBitmap() const;
    bool displayGrey() const override { return cClass_ == QLatin1String("W"); }
    bool displayRed() const override;
    bool displaySpecial2Color() const override { return true; }
    // Name, class, floor and ceiling in feet, then every element (with its support points
    // when asked).
    QString infoString(bool withSupportPoints = false);
    // Every field and element, one per line.
    std::optional<QString> asString() const override;
    // "EDDM (CTR, GND-FL100)".
    QString waypointNameLongComplete() const override;
    QString waypointNameListId() const override { return shortName.toUpper(); }
    // The web map's five lines: "A", "#" + line colour, the tooltip HTML, "true" ("false"
    // for a thermal), the opacity.
    QString googleMapsTooltip() const override;
    // The outline as an encoded polyline, a line feed and one "B" per point.
    QString googleMapsCoords() const override;
    // The legs between the elements (and on to the given point unless noClosingLeg), the
    // total and, when asked, the best contest result of the corners: one text per line.
    QStringList asRouteInfo(double breite, double laenge, bool optimize, bool noClosingLeg);

    // ---- export texts (airspace_export.cpp) ----------------------------------------------------
    // Each answers the airspace's part of a place list's file; texts from outside are made
    // safe for the format (export_text.h).
    // "AC", "AN", "AL", "AH" and one "DP" line per polygon point (arcs as their points).
    QString openAirFolderContent() const override;
    // The style "CTR" and the placemarks: ceiling, floor and sides when the floor lies above
    // the ground and there are more than three elements, else one extruded polygon.
    QString kmlFolderContent() const override;
    // The name and the description table of a placemark, with the suffix after the name.
    QString getKmlPlacemarkHeader(const QString& suffix) const;
    enum class KmlLimit { Ceiling, Floor, Side };
    // One ring of the elements at the limit's height (a ceiling of 0 m at 5000 m); a side is
    // the quad between elements side and side + 1. Without elements the ring is empty, and
    // unless quiet the user is told.
    QString getKmlPolygon(KmlLimit limit, const QString& boundaryTag, bool quiet, int side = 0) const;
    // The airspace alone as a KML document; empty (the user told) when it cannot be made.
    QString toKml() const;
    // Short name and class without blanks and the characters :\/+-<>'" + ".KML".
    QString kmlFileName() const override;
    // Writes toKml() to DATA/AIRSPACES/ under the name (empty: kmlFileName()); FALSE when
    // nothing was written.
    bool exportKml(const QString& fileName = QString()) override;
    QString gpxFolderContent() const override;
    QString mpFolderContent() const override;
    QString asOverlayHeader() const override;
    QString asOverlayCsv() const override;
    // "|(  47.10000,  11.20000)" for every polygon point.
    QString polygonPointsAsString();
    // The polygon with the coarser support points instruments take (every 5 degrees on an
    // arc, every 10 on a circle); renews the invalid mark.
    AirspacePointList polygonPointsForVario() override;

    // ---- stored form -------------------------------------------------------------------------
    std::optional<QVariantList> serialize() const override;
    void deserialize() override;

protected:
    qint32 nBottom_ = 0;
    qint32 nBottomAgl_ = 0;
    qint32 nBottomEff_ = 0;
    qint32 nTop_ = 0;
    QString cTop_;
    QString cBottom_;
    QString cClass_;
    AirspacePointList aPoints_;
    QString cTelephone_;
    QList<QPair<qint32, qint32>> aPolygonPointsAsIntegers_;
    bool lIsUntergrenzeAgl_ = false;
    bool lIsObergrenzeAgl_ = false;
    QString cCsv_;
    bool lTemp_ = false;
    std::shared_ptr<GeoRectangle> oRectangle_;
    bool lOpenPolygon_ = false;

private:
    // The polygon's corners in degrees for the inside test, built on first use and dropped
    // whenever the elements or the derived data are renewed.
    const std::vector<DegreePair>& vertices();
    void dropVertices() { vertices_.clear(); }
    std::vector<DegreePair> vertices_;
};

// Whether the segments s1-s2 and e1-e2 meet, end points included; parallel, overlapping or
// zero-length segments never meet.
bool lineSegmentCollision(const AirspacePoint& s1, const AirspacePoint& s2, const AirspacePoint& e1,
                          const AirspacePoint& e2);

using AirspacePtr = std::shared_ptr<Airspace>;

}  // namespace vs
