#pragma once
// The track points of a GPX file, read through the program's XML document. All tracks and
// segments become one sequence in document order; waypoints, routes, metadata and
// extensions are ignored. The IGC conversion (tracks/gpx_to_igc.h) turns them into fixes.
//
//   XmlParserGpx gpx;
//   gpx.setup(100);
//   if (gpx.loadGpxText(file2String(path))) {
//       gpx.recalc();
//       for (const GpxTrackPoint& p : gpx.trackPoints()) ...
//   }

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

#include "persistence/xml_document.h"

namespace vs {

struct GpxTrackPoint {
    double latitude = 0.0;   // decimal degrees, north positive
    double longitude = 0.0;  // decimal degrees, east positive
    qint32 altitude = 0;     // GPS altitude in whole metres (rounded); 0 without an elevation
    QDateTime time;          // UTC, whole seconds; invalid when the point has no usable time
};

// The text without its comments and CDATA sections, which the XML document cannot hold
// inside the root element; nullopt when one of them is not closed.
std::optional<QByteArray> stripCommentsAndCdata(const QByteArray& text);

// An xsd:dateTime ("2009-05-20T12:11:12.5+02:00") as UTC with its fraction of a second
// dropped; a time without a zone counts as UTC, as GPX times are. Invalid for any other text.
QDateTime gpxTimeToUtc(const QString& text);

class XmlParserGpx : public XmlParser2 {
public:
    // Loads the text once its comments and CDATA sections are stripped; FALSE when one of
    // them is not closed or the document is broken.
    bool loadGpxText(const QByteArray& text);

    // One entry per recognised child of the element (the root for nullptr): nested arrays
    // for GPX, TRK, TRKSEG and DOCUMENT, numbers for ELE, texts for TIME, nil for NIL. Each
    // TRKPT adds a track point instead.
    QVariantList getElements(const XmlElement* element) override;
    // Reads the track points of the loaded document afresh.
    virtual void recalc();

    const QList<GpxTrackPoint>& trackPoints() const { return trackPoints_; }

private:
    void addTrackPoint(const XmlElement* point);

    QList<GpxTrackPoint> trackPoints_;
};

}  // namespace vs
