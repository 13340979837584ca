#pragma once
// The main window with the places window's commands installed, as the program installs them
// once started; the places windows a test opened are closed again before the window goes.

#include <QCoreApplication>
#include <QEvent>

#include "app/application.h"
#include "dialogs/places/dlg_locations.h"
#include "foundation/named_globals.h"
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

    // The places window of that name, none when it is not open.
    static DlgLocations* dialogNamed(const QString& name) {
        return qobject_cast<DlgLocations*>(getGlobal(name).value<QObject*>());
    }

    App app;
};

}  // namespace vs::test
