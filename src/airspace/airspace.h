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

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

#include "airspace/airspace_point.h"
#include "places/location.h"

namespace vs {

class GeoRectangle;

// The storage form of airspaces while a place list is written: -1 stores the compact text
// only, 1 also the element objects (the older form).
int airspaceStorageFormat();
void setAirspaceStorageFormat(int format);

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
    void setPoints(const AirspacePointList& elements) override { aPoints_ = elements; }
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

    // The class as display text; the class table of the presentation refines it.
    virtual QString klasseAlsString() const { return cClass_; }
    // The class colours {line, fill} as alpha-red-green-blue hexadecimal texts; the class
    // table of the presentation refines them.
    virtual QStringList klasseAlsFarbe() const;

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
};

using AirspacePtr = std::shared_ptr<Airspace>;

}  // namespace vs
