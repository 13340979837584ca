#pragma once
// The main window with the places window's commands installed, as the program installs them
// once started; the places windows a test opened are closed again before the window goes.

#include <memory>

#include <QCoreApplication>
#include <QEvent>

#include "airspace/airspace.h"
#include "app/application.h"
#include "dialogs/places/dlg_locations.h"
#include "foundation/message_boxes.h"
#include "foundation/named_globals.h"
#include "foundation/texts.h"
#include "online/download_watcher.h"
#include "window_fixture.h"
#include "windows/placeviews/place_views_services.h"
#include "wiring/place_wiring.h"

namespace vs::test {

class PlacesWindowFixture : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The places windows watch no download folder: the user's real one, on a thread of its own.
        DlgLocations::downloadWatchFactory() = nullptr;
        installPlaceCommands(*window, app);
    }
    void TearDown() override {
        // The program's list and up to two files' lists; a name with no window answers nothing.
        for (const QString& name : {QStringLiteral("DLGLOCATIONS"), QStringLiteral("DLGLOCATIONS1"),
                                    QStringLiteral("DLGLOCATIONS2")})
            delete getGlobal(name).value<QObject*>();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        placeViewsServices() = PlaceViewsServices{};
        DlgLocations::downloadWatchFactory() = [](QObject* owner) {
            return startDownloadWatch(owner);
        };
        afterPlacesClosed();
        WindowFixture::TearDown();
    }
    // What a test file restores once the places windows are gone and while the main window
    // still stands (the language, say).
    virtual void afterPlacesClosed() {}

    // A control zone over (lat, lon) in the program's list, so that the airspace check has
    // something to check.
    std::shared_ptr<Airspace> airspaceAround(double lat, double lon) {
        auto ctr = std::make_shared<Airspace>();
        ctr->name = "Somewhere";
        ctr->setKlasse("CTR");
        ctr->setFloor("GND");
        ctr->setCeiling("FL100");
        for (const auto& [dLat, dLon] : {std::pair{-0.2, -0.2}, {-0.2, 0.3}, {0.2, 0.3}, {0.2, -0.2}})
            ctr->addPoint(std::make_shared<AirspacePoint>(lat + dLat, lon + dLon));
        places->locations.append(ctr);
        return ctr;
    }

    // A take-off in the program's list.
    LocationPtr takeOff(const QString& area, const QString& name, double lat, double lon, int alt) {
        auto p = std::make_shared<Location>();
        p->area = area;
        p->name = name;
        p->breite = qRound(lat * 100000);
        p->laenge = qRound(lon * 100000);
        p->hoehe = alt;
        p->start = true;
        p->countryCode = QStringLiteral("GER");
        places->locations.append(p);
        return p;
    }

    // The places window of that name, none when it is not open.
    static DlgLocations* dialogNamed(const QString& name) {
        return qobject_cast<DlgLocations*>(getGlobal(name).value<QObject*>());
    }
    // A place file opened as the pilot does: in a places window of its own (as a file the
    // main window opens), or loaded into the program's list in its places window.
    DlgLocations* openPlaceFile(const QString& path, bool intoProgramsList) {
        if (!intoProgramsList) {
            window->importFiles({path});
            return dialogNamed(QStringLiteral("DLGLOCATIONS1"));
        }
        window->runCommand("EditLocations");
        DlgLocations* d = dialogNamed(QStringLiteral("DLGLOCATIONS"));
        if (!d) return nullptr;
        ui.answers = {mb::kIdYes};
        ui.fileNames = {path};
        d->runCommand(QStringLiteral("LoadWayPointList"));
        return d;
    }
    // The question whether a list that is not saved may go.
    bool askedAsUnsaved() const {
        for (const ShownBox& b : ui.boxes)
            if (b.text.startsWith(pdbTxt(13488)) || b.text.startsWith(pdbTxt(13487))) return true;
        return false;
    }
    // A list only looked at: the window counts it as saved, takes another file in its place
    // and closes without the question; the window goes afterwards.
    void expectLeftWithoutQuestion(DlgLocations* d, const QString& otherFile) {
        EXPECT_FALSE(d->listUnsaved());
        ui.boxes.clear();
        ui.answers = {mb::kIdNo};
        ui.fileNames = {otherFile};
        d->runCommand(QStringLiteral("LoadWayPointList"));
        EXPECT_FALSE(askedAsUnsaved()) << ui.boxTexts().join(" | ").toStdString();
        ui.boxes.clear();
        ui.answers = {mb::kIdNo};
        d->close();
        EXPECT_FALSE(askedAsUnsaved()) << ui.boxTexts().join(" | ").toStdString();
        ui.answers = {mb::kIdYes};
        delete d;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    App app;
};

}  // namespace vs::test
