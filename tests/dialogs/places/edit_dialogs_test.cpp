// The place add/edit dialog and the overlay dialog.

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <functional>

#include "app/language.h"
#include "ui/menus/command_registry.h"
#include "ui/menus/menu_object.h"
#include "windows/display/draw_objects.h"

#include "dialogs/places/dlg_add_location.h"
#include "dialogs/places/dlg_overlays.h"
#include "foundation/paths.h"
#include "app/startup_tables.h"
#include "local_http_server.h"
#include "places_fixture.h"
#include "../../ui/ui_test_helpers.h"
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QComboBox>

namespace vs::test {
namespace {

class EditDialogsTest : public PlacesTest {};

TEST_F(EditDialogsTest, PlaceDialogFillsListsAndReportsANewPlace) {
    auto a = place("Kössen", 47.66, 12.4, 930);
    a->area = QStringLiteral("Tirol");
    a->shortName = QStringLiteral("TWOST");  // a code as place files bring them
    auto b = place("Unterberg", 47.67, 12.43, 1200);
    b->area = QStringLiteral("TIROL");  // same area, other case
    auto c = place("Wank", 47.5, 11.1, 1780);
    c->area = QStringLiteral("Bayern");
    auto d = place("Lone hill", 46.0, 7.0, 900);  // no area
    global->locations = {a, b, c, d};
    // The dialog edits a list of its own: the areas offered are the program's list's, in its
    // spelling, the empty area among them; the names of an area come from both lists.
    auto file = LocationList::create();
    auto e = place("Fiesch", 46.4, 8.13, 2220);
    e->area = QStringLiteral("Wallis");
    auto f = place("Kössen Süd", 47.64, 12.41, 700);
    f->area = QStringLiteral("tirol");
    file->locations = {e, f};
    DlgAddLocation dialog(nullptr, file);
    dialog.fillFromLocation(a);
    QStringList areas;
    for (int i = 0; i < dialog.areaBox()->count(); ++i) areas << dialog.areaBox()->itemText(i);
    EXPECT_EQ(areas, (QStringList{"", "Bayern", "Tirol"})) << areas.join('|').toStdString();
    EXPECT_EQ(dialog.nameBox()->count(), 3);  // the names of Tirol in both lists, any case
    // The code as it stands, the position in degrees.
    EXPECT_EQ(dialog.waypointEdit()->text(), QStringLiteral("TWOST"));
    EXPECT_EQ(dialog.latitudeEdit()->text(), QStringLiteral("47°39'36.00\" N"));
    EXPECT_EQ(dialog.longitudeEdit()->text(), QStringLiteral("12°24'00.00\" E"));
    dialog.show();
    grabToPng(&dialog, folder.path(), "place_edit_dialog");
    dialog.altitudeEdit()->setText(QStringLiteral("950"));
    dialog.nameBox()->setCurrentText(QStringLiteral("Kössen Nord"));
    dialog.pshAdd();
    ASSERT_TRUE(dialog.changed());
    EXPECT_NE(dialog.location(), a);
    EXPECT_EQ(dialog.location()->name, QStringLiteral("Kössen Nord"));
    EXPECT_EQ(dialog.location()->hoehe, 950);
    EXPECT_EQ(dialog.location()->shortName, QStringLiteral("TWOST"));
    EXPECT_EQ(dialog.location()->breite, a->breite);
    EXPECT_EQ(dialog.location()->laenge, a->laenge);
    EXPECT_EQ(a->hoehe, 930);  // the place itself is left alone
    // What the pilot types is written in capitals; longer codes stay whole.
    dialog.waypointEdit()->clear();
    QTest::keyClicks(dialog.waypointEdit(), QStringLiteral("03aile"));
    EXPECT_EQ(dialog.waypointEdit()->text(), QStringLiteral("03AILE"));
    dialog.pshAdd();
    EXPECT_EQ(dialog.location()->shortName, QStringLiteral("03AILE"));
}

TEST_F(EditDialogsTest, PlaceDialogCancelledChangesNothing) {
    auto a = place("A", 47, 11, 100);
    DlgAddLocation dialog(nullptr, global);
    dialog.fillFromLocation(a);
    dialog.pshCancel();
    EXPECT_FALSE(dialog.changed());
    EXPECT_EQ(dialog.location(), nullptr);
}

class OverlayDialogTest : public PlacesTest {
protected:
    OverlayDialogTest() {
        dataDir = vs::dataDir();
        QDir().mkpath(dataDir + QStringLiteral("OVERLAYS/CACHE"));
        for (const char* name : {"ALPS.CUP", "NORTH.GPX"})
            QFile::copy(dataPath(name[0] == 'A' ? QStringLiteral("places/places.cup") : QStringLiteral("places/places.gpx")),
                        dataDir + QStringLiteral("OVERLAYS/") + QString::fromLatin1(name));
        manager = std::make_unique<OverlayManager>();
        QElapsedTimer t;
        t.start();
        manager->initialize(nullptr, t);
        manager->initializeAllOverlays();
    }
    QString dataDir;
    std::unique_ptr<OverlayManager> manager;
};

TEST_F(OverlayDialogTest, TicksAllThenNoneAndCancelLeavesTheCaller) {
    OverlayEntries entries = manager->overlays();
    ASSERT_EQ(entries.size(), 2);
    DlgOverlays dialog(nullptr, *manager, entries);
    dialog.captionClick(0);
    EXPECT_TRUE(dialog.entries().at(0)->enabled && dialog.entries().at(1)->enabled);
    EXPECT_FALSE(entries.at(0)->enabled);  // the caller's entries stay as they were
    dialog.captionClick(1);                // the name column: nothing
    EXPECT_TRUE(dialog.entries().at(0)->enabled);
    dialog.captionClick(0);
    EXPECT_FALSE(dialog.entries().at(0)->enabled || dialog.entries().at(1)->enabled);
}

TEST_F(OverlayDialogTest, ImportKeepsTheTicksAndDeleteGoesWithItsCache) {
    OverlayEntries entries = manager->overlays();
    DlgOverlays dialog(nullptr, *manager, entries);
    dialog.grid()->model()->setData(dialog.grid()->model()->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    ASSERT_TRUE(dialog.entries().at(0)->enabled);
    // A KMZ and a GPX dropped together: only the GPX comes in.
    const QString gpx = folder.path() + QStringLiteral("south.gpx");
    QFile::copy(dataPath(QStringLiteral("places/places.gpx")), gpx);
    dialog.dropFiles({folder.path() + QStringLiteral("x.kmz"), gpx});
    ASSERT_EQ(dialog.entries().size(), 3);
    EXPECT_TRUE(dialog.entries().at(0)->enabled);  // the tick given before the import
    // Delete the current overlay, answering yes.
    ui.answers.push_back(6);
    dialog.grid()->setCurrentIndex(dialog.grid()->model()->index(0, 1));
    dialog.pshDelete();
    EXPECT_EQ(dialog.entries().size(), 2);
    EXPECT_FALSE(QFile::exists(dataDir + QStringLiteral("OVERLAYS/ALPS.CUP")));
}

// Counts the pixels of the area whose colour passes the test.
int pixelsIn(const QImage& image, const QRect& area, const std::function<bool(const QColor&)>& test) {
    int count = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            if (test(image.pixelColor(x, y))) ++count;
    return count;
}

TEST_F(OverlayDialogTest, RowsShowKindPictureCutThermalsAndDateColour) {
    setLanguage(QStringLiteral("ENGLISH"));
    // An OpenAir overlay beside the two others, all read as the main window reads them.
    ASSERT_TRUE(QFile::copy(dataPath(QStringLiteral("places/thermal_openair.txt")),
                            dataDir + QStringLiteral("OVERLAYS/AIRSPACE.TXT")));
    manager = std::make_unique<OverlayManager>();
    QElapsedTimer started;
    started.start();
    manager->initialize(nullptr, started);
    manager->initializeAllOverlays();
    OverlayEntries entries = manager->overlays();
    ASSERT_EQ(entries.size(), 3);
    const auto rowOf = [](const OverlayEntries& list, const QString& file) {
        for (int i = 0; i < list.size(); ++i)
            if (OverlayManager::overlayOf(list.at(i))->file() == file) return i;
        return -1;
    };
    // The Alps overlay had more thermals than the limit.
    OverlayManager::overlayOf(entries.at(rowOf(entries, QStringLiteral("ALPS.CUP"))))->locationList()->setShortened(true);
    DlgOverlays dialog(nullptr, *manager, entries);
    dialog.resize(520, 300);
    dialog.show();
    const QImage shot = dialog.grid()->viewport()->grab().toImage();
    if (const QString dir = qEnvironmentVariable("VS_GRAB_DIR"); !dir.isEmpty())
        dialog.grab().save(dir + QStringLiteral("/overlay-dialog.png"));
    const auto cellOf = [&](const QString& file) {
        return dialog.grid()->visualRect(dialog.grid()->model()->index(rowOf(dialog.entries(), file), 1));
    };
    const QColor red = namedBrush(QStringLiteral("BRUSHRED")).color();
    const auto isRed = [&](const QColor& c) { return c.rgb() == red.rgb(); };
    const auto reddish = [](const QColor& c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; };
    const auto greenish = [](const QColor& c) { return c.green() > 110 && c.red() < 90 && c.blue() < 90; };
    const QRect alps = cellOf(QStringLiteral("ALPS.CUP"));
    const QRect north = cellOf(QStringLiteral("NORTH.GPX"));
    const QRect air = cellOf(QStringLiteral("AIRSPACE.TXT"));
    ASSERT_TRUE(alps.isValid() && north.isValid() && air.isValid());
    // Background: red only behind the cut overlay.
    EXPECT_TRUE(isRed(shot.pixelColor(alps.left() + 3, alps.center().y())));
    EXPECT_FALSE(isRed(shot.pixelColor(north.left() + 3, north.center().y())));
    // Kind picture at the right end: the airspace picture for OpenAir, the FAI one else.
    const auto picture = [](const QRect& cell) { return QRect(cell.right() - 44, cell.top(), 45, cell.height()); };
    EXPECT_GT(pixelsIn(shot, picture(air), reddish), 0);
    EXPECT_EQ(pixelsIn(shot, picture(air), greenish), 0);
    EXPECT_GT(pixelsIn(shot, picture(north), greenish), 0);
    // The date left of the picture: green for a current OpenAir file, grey text else.
    const auto date = [](const QRect& cell) {
        return QRect(cell.right() - 160, cell.center().y(), 115, cell.bottom() - cell.center().y());
    };
    EXPECT_GT(pixelsIn(shot, date(air), greenish), 0);
    EXPECT_EQ(pixelsIn(shot, date(north), greenish), 0);
}

TEST_F(OverlayDialogTest, ContextMenuAndToolbarLoadAndDelete) {
    setLanguage(QStringLiteral("ENGLISH"));
    OverlayEntries entries = manager->overlays();
    DlgOverlays dialog(nullptr, *manager, entries);
    ASSERT_TRUE(dialog.menu());
    QStringList captions;
    QAction* remove = nullptr;
    for (QAction* action : dialog.menu()->popupMenu()->actions()) {
        captions << action->text();
        if (action->text() == pdbTxt(40302)) remove = action;
    }
    EXPECT_EQ(captions, (QStringList{pdbTxt(40301), pdbTxt(40302)}));
    auto* toolbar = dialog.findChild<QToolBar*>(QStringLiteral("OVERLAYMENU"));
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(toolbar->actions().size(), 2);
    // The menu's delete reaches the dialog's command: answered no, nothing goes.
    ASSERT_TRUE(remove);
    dialog.grid()->setCurrentIndex(dialog.grid()->model()->index(0, 1));
    ui.answers.push_back(7);
    remove->trigger();
    EXPECT_EQ(dialog.entries().size(), 2);
    ui.answers.push_back(6);
    remove->trigger();
    EXPECT_EQ(dialog.entries().size(), 1);
    // Its load asks for a file; the chosen one comes in.
    const QString gpx = folder.path() + QStringLiteral("east.gpx");
    ASSERT_TRUE(QFile::copy(dataPath(QStringLiteral("places/places.gpx")), gpx));
    ui.fileNames = {gpx};
    EXPECT_TRUE(dialog.commands()->run(QStringLiteral("pshLoad")));
    EXPECT_EQ(dialog.entries().size(), 2);
}

}  // namespace
}  // namespace vs::test

#include <QComboBox>
#include <QListWidget>

#include "dialogs/places/dlg_add_airspace.h"
#include "foundation/formats.h"

namespace vs::test {
namespace {

TEST_F(EditDialogsTest, AirspaceDialogKeepsTheOutlineAndCopiesTheName) {
    // One being made (drawn on the map): it can be named.
    auto box = airspace("OLD", 47.0, 11.0, 47.1, 11.1);
    box->setTemp(true);
    DlgAddAirspace dialog(nullptr);
    dialog.fillFromLocation(box);
    ASSERT_EQ(dialog.pointList()->count(), 4);
    EXPECT_EQ(dialog.pointList()->item(1)->text(), dezimalGrad2String(47.1, true) + ", " + dezimalGrad2String(11.0, false));
    EXPECT_EQ(dialog.nameEdit()->maxLength(), 17);
    EXPECT_TRUE(dialog.nameEdit()->isEnabled());
    dialog.designationEdit()->clear();
    dialog.nameEdit()->setText(QStringLiteral("GLIDER AREA"));
    EXPECT_EQ(dialog.designationEdit()->text(), QStringLiteral("GLIDER AREA"));
    EXPECT_FALSE(dialog.fileNameEdit()->text().isEmpty());
    // Twelve classes by their long text, none typed in; the code is what is stored.
    EXPECT_FALSE(dialog.classBox()->isEditable());
    QStringList codes;
    for (int i = 0; i < dialog.classBox()->count(); ++i) {
        codes << dialog.classBox()->itemData(i).toString();
        EXPECT_EQ(dialog.classBox()->itemText(i), Airspace::klasseLang(codes.last()));
    }
    codes.sort();
    EXPECT_EQ(codes, (QStringList{"A", "B", "C", "CTR", "D", "E", "GP", "P", "Q", "R", "W", "X"}));
    EXPECT_EQ(dialog.klasse(), QStringLiteral("D"));
    const QString fileBefore = dialog.fileNameEdit()->text();
    dialog.classBox()->setCurrentIndex(dialog.classBox()->findData(QStringLiteral("W")));
    EXPECT_NE(dialog.fileNameEdit()->text(), fileBefore);  // follows the class
    dialog.pshAdd();
    ASSERT_TRUE(dialog.changed());
    EXPECT_NE(dialog.location(), box);
    EXPECT_EQ(dialog.location()->points().size(), 4);
    EXPECT_EQ(dialog.location()->klasse(), QStringLiteral("W"));
    EXPECT_EQ(dialog.location()->shortName, QStringLiteral("GLIDER AREA"));
    EXPECT_EQ(dialog.location()->breite, box->breite);
    EXPECT_EQ(box->shortName, QStringLiteral("OLD"));
}

TEST_F(EditDialogsTest, AirspaceDialogShowsTheDrawnOutlineAndKeepsTheNameOfAStoredOne) {
    // A circle: its drawn points are added ones; a faulty airspace says so first.
    auto circle = std::make_shared<Airspace>();
    circle->name = circle->shortName = QStringLiteral("RING");
    circle->setKlasse(QStringLiteral("F"));  // not one the dialog offers
    auto arc = std::make_shared<AirspaceArc>();
    arc->zentrum = std::make_shared<AirspacePoint>(47.0, 11.0);
    arc->radius = 5000;
    arc->breite = 47.045;
    arc->laenge = 11.0;
    arc->endpunkt = std::make_shared<AirspacePoint>(47.045, 11.0);
    circle->addPoint(arc);
    circle->recalc();
    circle->invalid = true;
    DlgAddAirspace dialog(nullptr);
    dialog.fillFromLocation(circle);
    const int drawn = int(circle->polygonPoints().size());
    ASSERT_GT(drawn, 10);
    ASSERT_EQ(dialog.pointList()->count(), drawn + 1);
    EXPECT_EQ(dialog.pointList()->item(0)->text(), pdbTxt(13134));
    int added = 0;
    for (int i = 1; i < dialog.pointList()->count(); ++i)
        if (dialog.pointList()->item(i)->text().endsWith(QLatin1String("  (i)"))) ++added;
    EXPECT_GE(added, drawn - 2);
    // Shown and kept, though the box does not offer it.
    EXPECT_EQ(dialog.klasse(), QStringLiteral("F"));
    EXPECT_EQ(dialog.classBox()->currentData().toString(), QStringLiteral("F"));
    // Stored (not being made): its name is its key in the list and stays.
    EXPECT_FALSE(dialog.nameEdit()->isEnabled());
    dialog.show();
    grabToPng(&dialog, folder.path(), "airspace_edit_dialog");
}

}  // namespace
}  // namespace vs::test

#include <QScopeGuard>

#include "dialogs/places/dlg_add_airspace.h"
#include "dialogs/places/dlg_add_thermal.h"
#include "dialogs/places/dlg_route_point_info.h"
#include "places/route_point.h"
#include "tracks/thermal.h"

namespace vs::test {
namespace {

TEST_F(EditDialogsTest, ThermalDialogNamesItselfUntilThePilotDid) {
    auto marker = place(QString(), 47.2, 11.3, 1200);
    marker->thermal = std::make_shared<Thermal>();
    marker->thermal->hoeheMin = 1200;
    marker->thermal->hoeheMax = 1900;
    marker->thermal->climbRate = 2.5;
    DlgAddThermal dialog(nullptr);
    dialog.fillFromLocation(marker);
    const QString automatic = dialog.nameEdit()->text();
    EXPECT_EQ(automatic, marker->thermal->makeCaption().left(17));  // the field holds 17
    dialog.exitEdit()->setText(QStringLiteral("2400"));
    EXPECT_NE(dialog.nameEdit()->text(), automatic);  // follows the heights
    dialog.pshAdd();
    ASSERT_TRUE(dialog.changed());
    EXPECT_EQ(dialog.location()->thermal->hoeheMax, 2400);
    EXPECT_EQ(dialog.location()->thermal->center()->breite, 4720000);
    EXPECT_EQ(marker->thermal->hoeheMax, 1900);  // the marker itself is left alone

    auto named = place(QStringLiteral("My house thermal"), 47.2, 11.3, 1200);
    named->thermal = std::make_shared<Thermal>(*marker->thermal);
    DlgAddThermal second(nullptr);
    second.fillFromLocation(named);
    second.entryEdit()->setText(QStringLiteral("1000"));
    EXPECT_EQ(second.nameEdit()->text(), QStringLiteral("My house thermal"));
}

// The numbers of the airspace, thermal and route point editors are read as the pilot's
// language writes them (French here: thousands apart by a blank, a decimal comma), whatever
// their length; what reads as no number is refused with a word naming the field, and the
// editor stays open with what was typed.
TEST_F(EditDialogsTest, NumberFieldsReadTheLanguagesNumbersOrSayWhyNot) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const auto restore = qScopeGuard([&before] { QLocale::setDefault(before); });
    const auto shown = [this] {
        QStringList texts;
        for (const ShownBox& b : ui.boxes) texts << b.text;
        return texts;
    };
    const auto typeInto = [](QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        EXPECT_EQ(edit->text(), text);  // nothing cut or dropped while typed
    };

    auto zone = airspace("ZONE", 47.0, 11.0, 47.1, 11.1);
    DlgAddAirspace airspaceEditor(nullptr);
    airspaceEditor.fillFromLocation(zone);
    typeInto(airspaceEditor.warnDistanceEdit(), QStringLiteral("1 50"));
    airspaceEditor.pshAdd();
    EXPECT_FALSE(airspaceEditor.changed());
    EXPECT_EQ(shown(), QStringList{pdbTxt3(97200, pdbTxt(13129), "0", QLocale().toString(9999)).replace("%4", "1 50")});
    typeInto(airspaceEditor.warnDistanceEdit(), QStringLiteral("1\u202F500"));
    airspaceEditor.pshAdd();
    ASSERT_TRUE(airspaceEditor.changed());
    EXPECT_EQ(airspaceEditor.location()->hoehe, 1500);

    auto marker = place(QString(), 47.2, 11.3, 1200);
    marker->thermal = std::make_shared<Thermal>();
    marker->thermal->hoeheMin = 1200;
    marker->thermal->hoeheMax = 1900;
    marker->thermal->climbRate = 2.5;
    DlgAddThermal thermalEditor(nullptr);
    thermalEditor.fillFromLocation(marker);
    EXPECT_EQ(thermalEditor.climbEdit()->text(), QStringLiteral("2,5"));  // as the language writes it
    ui.boxes.clear();
    typeInto(thermalEditor.exitEdit(), QStringLiteral("2 150"));
    typeInto(thermalEditor.climbEdit(), QStringLiteral("3.25.1"));
    thermalEditor.pshAdd();
    EXPECT_FALSE(thermalEditor.changed());
    EXPECT_EQ(shown(),
              QStringList{pdbTxt3(97201, pdbTxt(13163), "0", QLocale().toString(99.9)).replace("%4", "3.25.1")});
    typeInto(thermalEditor.climbEdit(), QStringLiteral("3,25"));
    thermalEditor.pshAdd();
    ASSERT_TRUE(thermalEditor.changed());
    EXPECT_EQ(thermalEditor.location()->thermal->hoeheMax, 2150);
    EXPECT_DOUBLE_EQ(thermalEditor.location()->thermal->climbRate, 3.25);

    auto info = std::make_shared<RoutePointInfo>();
    DlgRoutePointInfo routePointEditor(nullptr, info);
    typeInto(routePointEditor.cylinderEdit(), QStringLiteral("200 000"));  // seven characters
    typeInto(routePointEditor.gatesEdit(), QStringLiteral("1 0"));
    EXPECT_FALSE(routePointEditor.pshOk());
    EXPECT_FALSE(routePointEditor.errorText()->isHidden());
    EXPECT_FALSE(routePointEditor.gatesEdit()->toolTip().isEmpty());
    EXPECT_TRUE(routePointEditor.cylinderEdit()->toolTip().isEmpty());
    typeInto(routePointEditor.gatesEdit(), QStringLiteral("10"));
    EXPECT_TRUE(routePointEditor.pshOk());
    EXPECT_EQ(info->cylinder, 200000);
    EXPECT_EQ(info->numGates, 10);
}

// The place dialog looks a missing altitude and country up (terrain, then the web service
// of the pilot's account, here a local server) and shows the country's flag.
class PlaceLookupTest : public PlacesTest {
protected:
    PlaceLookupTest() {
        setupCountryCodes();
        placesSettings().geoNamesHost = server.url(QString());
        placesSettings().geoNamesUser = QStringLiteral("pilot");
        server.handler = [this](const QByteArray& target) {
            LocalHttpServer::Answer a;
            a.body = target.startsWith("/astergdem") ? elevation : country;
            return a;
        };
        QDir().mkpath(programFolder() + QStringLiteral("IMAGES"));
        QImage flag(16, 11, QImage::Format_RGB32);
        flag.fill(Qt::red);
        flag.save(programFolder() + QStringLiteral("IMAGES/AUT.bmp"), "BMP");
    }
    ~PlaceLookupTest() override {
        placesSettings().geoNamesHost.clear();
        placesSettings().geoNamesUser.clear();
    }
    LocalHttpServer server;
    QByteArray elevation = "930\r\n";
    QByteArray country = "AT\r\n";
};

TEST_F(PlaceLookupTest, MissingAltitudeAndCountryAreLookedUpWithTheFlag) {
    auto p = place("Koessen", 47.66, 12.4, 0);
    DlgAddLocation dialog(nullptr, global);
    dialog.fillFromLocation(p);
    EXPECT_EQ(dialog.altitudeEdit()->text(), QStringLiteral("930"));
    EXPECT_EQ(dialog.countryCode(), QStringLiteral("AUT"));
    ASSERT_FALSE(dialog.flagLabel()->pixmap().isNull());
    EXPECT_EQ(p->hoehe, 0);  // the place itself stays as it was
    EXPECT_TRUE(p->countryCode.isEmpty());
    EXPECT_EQ(server.targets.size(), 2);
    if (const QString dir = qEnvironmentVariable("VS_GRAB_DIR"); !dir.isEmpty()) {
        dialog.show();
        QCoreApplication::processEvents();
        dialog.grab().save(dir + QStringLiteral("/place_dialog_flag.png"));
    }
    dialog.pshAdd();
    EXPECT_EQ(dialog.location()->hoehe, 930);
    EXPECT_EQ(dialog.location()->countryCode, QStringLiteral("AUT"));
}

TEST_F(PlaceLookupTest, KnownValuesAreNotAskedForAndARefusalStopsTheSecondQuestion) {
    auto known = place("Wank", 47.5, 11.1, 1780);
    known->countryCode = QStringLiteral("AUT");
    DlgAddLocation dialog(nullptr, global);
    dialog.fillFromLocation(known);
    EXPECT_TRUE(server.targets.isEmpty());
    EXPECT_EQ(dialog.altitudeEdit()->text(), QStringLiteral("1780"));

    elevation = "the daily limit for a commercial service is reached";
    auto unknown = place("Neu", 47.5, 11.1, 0);
    DlgAddLocation second(nullptr, global);
    second.fillFromLocation(unknown);
    EXPECT_EQ(server.targets.size(), 1);
    EXPECT_TRUE(second.altitudeEdit()->text().isEmpty());
    EXPECT_TRUE(second.countryCode().isEmpty());
    EXPECT_TRUE(second.flagLabel()->pixmap().isNull());

    // Without the full filling neither position nor look-ups are touched.
    DlgAddLocation third(nullptr, global);
    third.fillFromLocation(unknown, false);
    EXPECT_EQ(server.targets.size(), 1);
}

}  // namespace
}  // namespace vs::test
