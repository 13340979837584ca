#pragma once
// The placemarks of a KML file, read through the program's XML document: every placemark
// in documents and folders, at any depth, with its name and position, in document order.
// The place list's KML import turns them into places.
//
//   XmlParserKml kml;
//   kml.setup(1000);
//   if (kml.loadKmlFile(path)) {
//       kml.recalc();
//       for (const Placemark& p : kml.placemarks()) ...
//   }

#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

#include "persistence/xml_document.h"

namespace vs {

struct Placemark {
    QString name;
    double longitude = 0.0;  // decimal degrees, east positive
    double latitude = 0.0;   // decimal degrees, north positive
    qint32 altitude = 0;     // whole metres (rounded)

    // "P (8.5,47.3); 1200m".
    QString asString() const;
};

// The KML text cleaned for the reader: "kml:" prefixes of element names removed, and
// comments, description, Style and StyleMap elements, and then placemarks that hold a
// LineString, a LinearRing or a CDATA section left out; CDATA sections outside placemarks
// are dropped. nullopt when a comment or CDATA section is not closed.
std::optional<QString> cleanKmlText(const QString& text);

class XmlParserKml : public XmlParser2 {
public:
    // Reads the file, cleans its text (cleanKmlText) and loads it; FALSE when the file
    // cannot be read, a comment or CDATA section is not closed, or the document is broken.
    bool loadKmlFile(const QString& fileName);

    // One entry per recognised child of the element (the root for nullptr): nested arrays
    // for DOCUMENT, FOLDER and POINT, texts for NAME, DESCRIPTION and COORDINATES, numbers
    // for LONGITUDE and LATITUDE, nil for NIL. A LOOKAT sets the view position and each
    // PLACEMARK adds a placemark instead; other elements are skipped with their content.
    QVariantList getElements(const XmlElement* element) override;
    // Reads the placemarks of the loaded document afresh.
    virtual void recalc();

    // A placemark's name is its first recognised child, which must be text; its position
    // is that of its own LookAt when it has one (altitude 0), else the first coordinate
    // tuple among its values. Placemarks without a name or a position are left out.
    const QList<Placemark>& placemarks() const { return placemarks_; }

private:
    void lookAt(const XmlElement* element);
    void addPlacemark(const XmlElement* element);

    QList<Placemark> placemarks_;
    double viewLongitude_ = 0.0;
    double viewLatitude_ = 0.0;
};

}  // namespace vs
