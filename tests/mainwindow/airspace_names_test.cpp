// Airspace names as an OpenAir file writes them ("R131E", "MELBOURNE_CTA_C7N", runs of blanks,
// a comma) come through the places window unchanged: shown in its list, found by the names
// typed into it, and written back the same into an OpenAir file and into a place file, each
// read again.

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTest>

#include "airspace/airspace.h"
#include "airspace/openair_import.h"
#include "app/config.h"
#include "places/places_classes.h"
#include "places_window_fixture.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/location_list_view.h"
#include "windows/placeviews/place_row_model.h"

namespace vs {
namespace {

const QStringList kWritten{"R131E", "R119E: NOTAM", "MELBOURNE_CTA_C7N", "TMZ  EDDH  Hamburg", "CTR Bremen, Sektor 2"};

class AirspaceNames : public test::PlacesWindowFixture {
protected:
    void SetUp() override {
        PlacesWindowFixture::SetUp();
        currentConfig()->directInputDelay = 1000;
        QGuiApplication::clipboard()->clear();
    }
    // The file in a places window of its own, every airspace shown.
    DlgLocations* open(const QString& path) {
        window->importFiles({path});
        DlgLocations* d = dialogNamed(QStringLiteral("DLGLOCATIONS1"));
        if (!d) return nullptr;
        d->runCommand(QStringLiteral("AirspaceFilter_All"));
        d->show();
        QTest::qWait(200);
        return d;
    }
    static QStringList shownNames(DlgLocations& d) {
        QStringList names;
        QAbstractItemModel* rows = d.mainListBox()->model();
        for (int row = 0; row < rows->rowCount(); ++row)
            names << rows->data(rows->index(row, PlaceRowModel::kBezeichnung)).toString().trimmed();
        names.sort();
        return names;
    }
    static QStringList namesOf(const LocationListPtr& list) {
        QStringList names;
        if (list)
            for (const LocationPtr& p : list->locations) names << p->name;
        names.sort();
        return names;
    }
    static QString current(DlgLocations& d) {
        const LocationPtr p = d.mainListAdapter()->currentLocation();
        return p ? p->name : QString();
    }
    // The whole list written by the window's "save all airspaces as", to that target.
    void saveAll(DlgLocations& d, int target, const QString& file) {
        ui.choices = {target};
        ui.fileNames = {file};
        d.runCommand(QStringLiteral("SaveAllAsAirspaces"));
    }
};

TEST_F(AirspaceNames, ANameIsShownFoundAndWrittenAsTheFileWroteIt) {
    QStringList sorted = kWritten;
    sorted.sort();
    const QString path = program.path() + "incoming/australia.txt";
    QFile fixture(QStringLiteral(VS_TEST_DATA "/airspace/names_as_written.txt"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    ASSERT_TRUE(test::writeFile(path, fixture.readAll()));
    DlgLocations* d = open(path);
    ASSERT_TRUE(d);
    EXPECT_EQ(namesOf(d->locationList()).join(" | ").toStdString(), sorted.join(" | ").toStdString());
    EXPECT_EQ(shownNames(*d).join(" | ").toStdString(), sorted.join(" | ").toStdString());
    const AirspacePtr r131e = d->locationList()->getAirspaceByName("R131E");
    ASSERT_TRUE(r131e);
    EXPECT_EQ(r131e->shortName, "R131E");

    // Typed as the pilot reads them, each name finds its airspace.
    LocationListView* grid = d->mainListBox();
    for (const char* typed : {"r131e", "melbourne_cta_c7n", "tmz  eddh", "ctr bremen, s"}) {
        SCOPED_TRACE(typed);
        d->mainListAdapter()->moveToLocation(d->locationList()->getAirspaceByName("R119E: NOTAM"), false);
        ASSERT_EQ(current(*d), "R119E: NOTAM");
        QTest::keyClicks(grid, typed);
        EXPECT_TRUE(QTest::qWaitFor([&] { return d->mainListAdapter()->seek().isEmpty(); }, 5000));
        EXPECT_TRUE(current(*d).startsWith(QString::fromLatin1(typed), Qt::CaseInsensitive)) << current(*d).toStdString();
    }

    // Written as an OpenAir file, the names stand there as they were read, and come back so.
    const QString openAir = dataDir() + "AIRSPACES/written.txt";
    saveAll(*d, 2, openAir);
    QFile file(openAir);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    file.close();
    for (const QString& name : kWritten)
        EXPECT_TRUE(text.contains("AN " + name.toLatin1() + "\r\n")) << name.toStdString() << "\n" << text.constData();
    auto again = LocationList::create();
    importOpenAirspaceFile(*again, openAir, true);
    EXPECT_EQ(namesOf(again).join(" | ").toStdString(), sorted.join(" | ").toStdString());

    // And as a place file of the program's own.
    const QString placeFile = dataDir() + "WAYPOINTS/australia.XML";
    saveAll(*d, 1, placeFile);
    EXPECT_EQ(namesOf(readLocationListFile(placeFile)).join(" | ").toStdString(), sorted.join(" | ").toStdString());
}

}  // namespace
}  // namespace vs
