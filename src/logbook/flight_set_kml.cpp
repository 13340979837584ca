// The KML document of a flight set: one folder per flight with its trip and its track, and
// a folder of the airspaces near the tracks.

#include <QFileInfo>
#include <memory>

#include "airspace/airspace.h"
#include "foundation/call_stack.h"
#include "foundation/formats.h"
#include "foundation/texts.h"
#include "foundation/ui_services.h"
#include "logbook/flight_files.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_set.h"
#include "logbook/flight_text.h"
#include "logbook/place_list_lookup.h"
#include "places/export_text.h"
#include "places/kml_builder.h"
#include "places/kml_track.h"
#include "places/location_list.h"
#include "tracks/barogram.h"

namespace vs {

namespace {

constexpr int kProgressText = 14273;
// "Exporting 1 flight to KML"
constexpr int kProgressTextOne = 97402;
constexpr int kAirspaceFolder = 14274;

bool kmlFileExists(const Flight& flight) {
    const QString name = bareFileName(flight.kml());
    const QString folder = flightFileFolder();
    return !name.isEmpty() && !folder.isEmpty() && QFileInfo(folder + name).isFile();
}

}  // namespace

QString FlightSet::toKml(bool airspaces, int* airspacesWritten) {
    VS_SCOPE("FLIGHTSET:TOKML");
    const auto tolerance = static_cast<qint32>(100000 * meter2Grad(15000));
    GeoRectangle collected;
    int n = 0;
    for (const FlightPtr& f : aFlights_)
        if (f && kmlFileExists(*f)) ++n;
    KmlBuilder b;
    int folders = 0;
    int written = 0;
    if (n != 0) {
        ProgressSpec spec;
        spec.lines = {n == 1 ? pdbTxt(kProgressTextOne) : pdbTxt1(kProgressText, QString::number(n))};
        spec.steps = n;
        const std::unique_ptr<Progress> progress = ui().startProgress(spec);
        // KML wants its root element around the document.
        b.writeLine(QStringLiteral("<kml xmlns=\"http://www.opengis.net/kml/2.2\">"));
        b.writeLine(QStringLiteral("<Document>"));
        b.writeLine(QStringLiteral("<open>1</open>"));
        for (const FlightPtr& f : aFlights_) {
            if (!f) continue;
            const bool loadedHere = !hasBaroFromIgc(*f);
            updateBarogram(*f, false);
            if (hasBaroFromIgc(*f)) {
                const std::shared_ptr<Barogram> baro = flightBaro(*f);
                const KmlTrackFlight k = kmlTrackFlightOf(*f);
                if (progress) progress->update(shortInfoText(*f));
                b.indent(2);
                b.writeLine(QStringLiteral("<Folder>"));
                b.indent(2);
                buildTrip(b, k, baro.get(), static_cast<quint32>(++folders));
                const auto box = buildTrack(b, k, baro.get(), false);
                if (box && box->valid()) collected.updateFromGeoRectangle(*box);
                b.undent(2);
                b.writeLine(QStringLiteral("</Folder>"));
                b.undent(2);
            }
            if (loadedHere) removeBarogram(*f, false);
        }
        if (airspaces) {
            b.writeLine(QStringLiteral("<Folder>"));
            b.writeLine(QStringLiteral("<name>") + xmlText(pdbTxt(kAirspaceFolder)) +
                        QStringLiteral("</name>"));
            const LocationListPtr places = LocationList::globalList();
            if (places && collected.valid()) {
                for (const LocationPtr& p : places->locations) {
                    if (!p || !p->isAirspace()) continue;
                    const auto box = p->rectangle();
                    if (!box || !collected.matchRectangle(*box, tolerance)) continue;
                    const auto* airspace = dynamic_cast<const Airspace*>(p.get());
                    const QString kind = airspace ? airspace->klasseAlsString() : p->klasse();
                    b.writeLine(QStringLiteral("<Folder>"));
                    // Names come from airspace files as they were written.
                    b.writeLine(QStringLiteral("<name>") +
                                xmlText(kind + QStringLiteral(": ") + p->name) +
                                QStringLiteral("</name>"));
                    QString content = p->kmlFolderContent();
                    if (!content.isEmpty() && !content.endsWith(QStringLiteral("\r\n")))
                        content += QStringLiteral("\r\n");
                    b.writeBlock(content);
                    b.writeLine(QStringLiteral("</Folder>"));
                    ++written;
                }
            }
            b.writeLine(QStringLiteral("</Folder>"));
        }
        b.undent(2);
        b.writeLine(QStringLiteral("</Document>"));
        b.writeLine(QStringLiteral("</kml>"));
        if (progress) progress->end();
    }
    if (folders == 0) {
        b.clear();
        written = 0;
    }
    if (airspacesWritten) *airspacesWritten = written;
    return b.asString();
}

}  // namespace vs
