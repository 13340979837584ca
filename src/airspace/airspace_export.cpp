// What one airspace contributes to each export of places: OpenAir, KML (also as a document
// and a file of its own), GPX, MP, the overlay text, the coordinate list and the point list
// of instruments. The list writers (places/location_list_exports.cpp) frame these texts.

#include "airspace/airspace.h"
#include "foundation/call_stack.h"
#include "foundation/error.h"
#include "foundation/folders.h"
#include "foundation/message_boxes.h"
#include "foundation/paths.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "foundation/trace.h"
#include "foundation/whole_file.h"
#include "places/export_text.h"
#include "places/kml_builder.h"

namespace vs {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kBrokenBar(0xA6);
// A ceiling of 0 m is drawn at this height.
constexpr double kDefaultKmlHeight = 5000;

constexpr int kTextClassKml = 13123;
constexpr int kTextFloorKml = 14236;
constexpr int kTextCeilingKml = 13128;
constexpr int kTextNameKml = 14248;
constexpr int kTextTelephoneKml = 14246;
constexpr int kTextNoPoints = 14249;
constexpr int kTextNoPointsCaption = 14250;
constexpr int kTextKmlError = 14251;
constexpr int kTextKmlErrorCaption = 14252;

QString whole(double value) {
    return QString::number(static_cast<qint64>(value));
}

// A text of a line format: without line breaks, which would start lines of their own.
QString line(const QString& text) {
    return lineField(text);
}

// A KML coordinate "lon,lat,h " (a blank after each).
QString kmlCoordinate(const AirspacePoint& p, double height) {
    return fixedText(p.laenge, 6) + QLatin1Char(',') + fixedText(p.breite, 6) + QLatin1Char(',') +
           whole(height) + QLatin1Char(' ');
}

QString kmlPlacemark(const QString& header, bool extrude, const QString& rings) {
    return QStringLiteral("        <Placemark>") + kCrLf + header +
           QStringLiteral("          <Polygon>") + kCrLf + QStringLiteral("            <extrude>") +
           (extrude ? QStringLiteral("1") : QStringLiteral("0")) + QStringLiteral("</extrude>") +
           kCrLf + QStringLiteral("            <altitudeMode>absolute</altitudeMode>") + kCrLf +
           QStringLiteral("            <tessellate>1</tessellate>") + kCrLf + rings +
           QStringLiteral("          </Polygon>") + kCrLf + QStringLiteral("        </Placemark>");
}

}  // namespace

// ---- OpenAir -----------------------------------------------------------------------------------

QString Airspace::openAirFolderContent() const {
    QString text = QStringLiteral("AC ") + line(cClass_) + kCrLf + QStringLiteral("AN ") +
                   line(name) + kCrLf + QStringLiteral("AL ") + line(cBottom_) + kCrLf +
                   QStringLiteral("AH ") + line(cTop_) + kCrLf;
    for (const AirspacePointPtr& p : const_cast<Airspace*>(this)->polygonPoints())
        text += p->asOpenAirString() + kCrLf;
    return text;
}

// ---- KML ---------------------------------------------------------------------------------------

QString Airspace::getKmlPlacemarkHeader(const QString& suffix) const {
    // The description is HTML shown by the viewer: values escaped for HTML, the whole table
    // once more as the element's XML text.
    const auto row = [](const char* colour, int label, const QString& value) {
        return xmlText(QStringLiteral("<tr bgcolor=\"") + QString::fromLatin1(colour) +
                       QStringLiteral("\"><td>") + htmlText(pdbTxt(label)) +
                       QStringLiteral("</td><td>") + htmlText(value) +
                       QStringLiteral("</td></tr>")) +
               kCrLf;
    };
    const QString title = suffix.isEmpty() ? shortName : shortName + QLatin1Char(' ') + suffix;
    return QStringLiteral("<name>") + xmlText(title) + QStringLiteral("</name>") + kCrLf +
           QStringLiteral("<description>") + kCrLf +
           xmlText(QStringLiteral("<table cellpadding=0 cellspacing=0 width=300>")) + kCrLf +
           row("#D7E1EE", kTextClassKml, normStr(klasseAlsString(), false)) +
           row("#FFFFFF", kTextFloorKml,
               cBottom_ + QStringLiteral(" (") + QString::number(nBottom_) + QStringLiteral(" ft)")) +
           row("#D7E1EE", kTextCeilingKml,
               cTop_ + QStringLiteral(" (") + QString::number(nTop_) + QStringLiteral(" ft)")) +
           row("#FFFFFF", kTextNameKml, normStr(name, false)) +
           row("#D7E1EE", kTextTelephoneKml, normStr(cTelephone_, false)) +
           xmlText(QStringLiteral("</table>")) + kCrLf + QStringLiteral("</description>") + kCrLf +
           QStringLiteral("<styleUrl>#CTR</styleUrl>") + kCrLf;
}

QString Airspace::getKmlPolygon(KmlLimit limit, const QString& boundaryTag, bool quiet,
                                int side) const {
    double height = kDefaultKmlHeight;
    if (limit == KmlLimit::Floor) {
        height = untergrenzeMeter();
    } else if (obergrenzeMeter() != 0) {
        height = obergrenzeMeter();
    }
    const AirspacePointList elements = const_cast<Airspace*>(this)->points();
    QString coordinates;
    if (elements.isEmpty()) {
        if (!quiet) zulErrorBox(pdbTxt1(kTextNoPoints, shortName), pdbTxt(kTextNoPointsCaption));
    } else if (limit == KmlLimit::Side && side >= 1 && side < elements.size()) {
        const AirspacePoint& a = *elements[side - 1];
        const AirspacePoint& b = *elements[side];
        const double floorHeight = untergrenzeMeter();
        coordinates = kmlCoordinate(a, height) + kmlCoordinate(b, height) +
                      kmlCoordinate(b, floorHeight) + kmlCoordinate(a, floorHeight) +
                      kmlCoordinate(a, height);
    } else {
        for (const AirspacePointPtr& p : elements) coordinates += kmlCoordinate(*p, height);
        coordinates += kmlCoordinate(*elements.first(), height);
    }
    return QStringLiteral("            <") + boundaryTag + QLatin1Char('>') + kCrLf +
           QStringLiteral("              <LinearRing>") + kCrLf +
           QStringLiteral("                <coordinates>") + coordinates + kCrLf +
           QStringLiteral("                </coordinates>") + kCrLf +
           QStringLiteral("              </LinearRing>") + kCrLf + QStringLiteral("            </") +
           boundaryTag + QLatin1Char('>') + kCrLf;
}

QString Airspace::kmlFolderContent() const {
    const QStringList colours = klasseAlsFarbe();
    QString text = QStringLiteral("    <Style id=\"CTR\">") + kCrLf + QStringLiteral("      <LineStyle>") +
                   kCrLf + QStringLiteral("        <width>1.5</width>") + kCrLf +
                   QStringLiteral("        <color>") + colours.value(0) + QStringLiteral("</color>") +
                   kCrLf + QStringLiteral("      </LineStyle>") + kCrLf +
                   QStringLiteral("      <PolyStyle>") + kCrLf + QStringLiteral("        <color>") +
                   colours.value(1) + QStringLiteral("</color>") + kCrLf +
                   QStringLiteral("      </PolyStyle>") + kCrLf + QStringLiteral("    </Style>") + kCrLf;
    const QString outer = QStringLiteral("outerBoundaryIs");
    const qsizetype count = const_cast<Airspace*>(this)->points().size();
    if (!fromGround() && untergrenzeMeter() != 0 && count > 3) {
        text += kmlPlacemark(getKmlPlacemarkHeader(QStringLiteral("Ceiling")), false,
                             getKmlPolygon(KmlLimit::Ceiling, outer, true));
        text += kmlPlacemark(getKmlPlacemarkHeader(QStringLiteral("Floor")), false,
                             getKmlPolygon(KmlLimit::Floor, outer, true));
        for (int i = 1; i < count; ++i)
            text += kmlPlacemark(getKmlPlacemarkHeader(QStringLiteral("Side")), false,
                                 getKmlPolygon(KmlLimit::Side, outer, true, i));
    } else {
        QString rings = getKmlPolygon(KmlLimit::Ceiling, outer, true);
        if (untergrenzeMeter() != 0)
            rings += getKmlPolygon(KmlLimit::Floor, QStringLiteral("innerBoundaryIs"), true);
        text += kmlPlacemark(getKmlPlacemarkHeader(QString()), true, rings);
    }
    return text;
}

QString Airspace::toKml() const {
    VS_SCOPE("AIRSPACE:TOKML");
    return protect(
        [this] {
            KmlBuilder b;
            b.writeLine(QStringLiteral("<Document>"));
            b.writeLine(QStringLiteral("<visibility>1</visibility>"));
            b.writeLine(QStringLiteral("<open>1</open>"));
            b.indent(2);
            b.writeLine(QStringLiteral("<Folder>"));
            b.indent(2);
            b.writeLine(kmlFolderContent());
            b.undent(2);
            b.writeLine(QStringLiteral("</Folder>"));
            b.undent(2);
            b.writeLine(QStringLiteral("</Document>"));
            return b.asString();
        },
        [this](const Error& e) {
            VS_TRACE(QStringLiteral("error converting to KML:"), e.description());
            zulErrorBox(pdbTxt1(kTextKmlError, name), pdbTxt(kTextKmlErrorCaption));
            return QString();
        });
}

QString Airspace::kmlFileName() const {
    QString n = shortName + QLatin1Char(' ') + cClass_;
    for (const QChar c : QStringLiteral(" :\\/+-<>'\"")) n.remove(c);
    return n + QStringLiteral(".KML");
}

bool Airspace::exportKml(const QString& fileName) {
    VS_SCOPE("AIRSPACE:EXPORTKML");
    const QString folder = dataDir() + QStringLiteral("AIRSPACES/");
    mkDirDeep(folder);
    // A document that could not be made is not written: an old file stays as it was.
    const QString kml = toKml();
    if (kml.isEmpty()) return false;
    return string2File(kml.toUtf8(), folder + (fileName.isEmpty() ? kmlFileName() : fileName));
}

// ---- GPX, MP -----------------------------------------------------------------------------------

QString Airspace::gpxFolderContent() const {
    QString text = QStringLiteral("<trk>") + kCrLf + QStringLiteral("<name>") + xmlText(name) +
                   QStringLiteral("</name>") + kCrLf + QStringLiteral("<desc>") +
                   xmlText(waypointNameLongComplete()) + QStringLiteral("</desc>") + kCrLf +
                   QStringLiteral("<trkseg>") + kCrLf;
    AirspacePointList ring = const_cast<Airspace*>(this)->polygonPoints();
    if (!ring.isEmpty()) ring.append(ring.first());
    const QString ele = QStringLiteral("\"><ele>") + QString::number(nTop_) +
                        QStringLiteral("</ele></trkpt>") + kCrLf;
    for (const AirspacePointPtr& p : ring)
        text += QStringLiteral("<trkpt lat=\"") + fixedText(p->breite, 6) +
                QStringLiteral("\" lon=\"") + fixedText(p->laenge, 6) + ele;
    return text + QStringLiteral("</trkseg>") + kCrLf + QStringLiteral("</trk>") + kCrLf;
}

QString Airspace::mpFolderContent() const {
    AirspacePointList ring = const_cast<Airspace*>(this)->polygonPoints();
    if (!ring.isEmpty()) ring.append(ring.first());
    QStringList pairs;
    for (const AirspacePointPtr& p : ring)
        pairs.append(QLatin1Char('(') + fixedText(p->breite, 5) + QLatin1Char(',') +
                     fixedText(p->laenge, 5) + QLatin1Char(')'));
    return kCrLf + QStringLiteral("[POLYLINE]") + kCrLf + QStringLiteral("Type=0x27") + kCrLf +
           QStringLiteral("Label=") + line(waypointNameLongComplete()) + kCrLf +
           QStringLiteral("EndLevel=4") + kCrLf + QStringLiteral("Data0=") +
           pairs.join(QLatin1Char(',')) + kCrLf + QStringLiteral("[END]") + kCrLf;
}

// ---- overlay text, coordinate list, instruments ------------------------------------------------

QString Airspace::asOverlayHeader() const {
    return QStringLiteral("A") + kBrokenBar;
}

QString Airspace::asOverlayCsv() const {
    const QString bar(kBrokenBar);
    return QStringList{Location::asOverlayCsv(),
                       QString::number(nBottom_),
                       QString::number(nBottomAgl_),
                       QString::number(nBottomEff_),
                       QString::number(nTop_),
                       lineField(cBottom_, bar),
                       lineField(cClass_, bar),
                       lineField(cTelephone_, bar),
                       csv()}
        .join(kBrokenBar);
}

QString Airspace::polygonPointsAsString() {
    QString text;
    for (const AirspacePointPtr& p : polygonPoints())
        text += QStringLiteral("|(") + p->toCoordString() + QLatin1Char(')');
    return text;
}

AirspacePointList Airspace::polygonPointsForVario() {
    invalid = false;
    AirspacePointList list;
    for (const AirspacePointPtr& element : points()) {
        if (!element) continue;
        list += element->pointListForVario();
        if (!invalid) invalid = element->error;
    }
    return list;
}

}  // namespace vs
