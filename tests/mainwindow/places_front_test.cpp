// The places window among the program's windows: one command per key in its menus, and the
// window staying in front, with the keyboard, after its boxes and file dialogs.

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "dialogs/places/dlg_locations.h"
#include "foundation/named_globals.h"
#include "ui/menus/menu_object.h"
#include "ui/qt_ui_services.h"
#include "places_window_fixture.h"
#include "windows/placeviews/location_list_adapter.h"
#include "windows/placeviews/location_list_view.h"

namespace vs {
namespace {

class PlacesFront : public test::PlacesWindowFixture {
protected:
    // A place file opened through the main window, as a dropped file is.
    DlgLocations* openFile() {
        const QString path = program.path() + "incoming/alps.cup";
        EXPECT_TRUE(test::writeFile(path, "name,code,country,lat,lon,elev,style,rwdir,rwlen,freq,desc\r\n"
                                          "\"WP001\",\"WP001\",A,4739.600N,01224.000E,930.0m,1,,,,\r\n"
                                          "\"WP002\",\"WP002\",A,4740.800N,01227.000E,1200.0m,1,,,,\r\n"));
        window->importFiles({path});
        return dialogNamed(QStringLiteral("DLGLOCATIONS1"));
    }
};

TEST_F(PlacesFront, CtrlSBelongsToTheAreaExportAlone) {
    // The program's places, without a route.
    for (const auto& [name, lat] : {std::pair<const char*, qint32>{"Wank", 4750000}, {"Laber", 4757000}}) {
        auto p = std::make_shared<Location>();
        p->name = QLatin1String(name);
        p->breite = lat;
        p->laenge = 1114000;
        p->start = true;
        LocationList::globalList()->addLocation(p, false, false);
    }
    window->runCommand("EditLocations");
    auto* places = qobject_cast<DlgLocations*>(getGlobal(QStringLiteral("DLGLOCATIONS")).value<QObject*>());
    ASSERT_TRUE(places);
    QStringList withCtrlS;
    for (QAction* a : places->gridMenu()->itemActions())
        if (a->text().endsWith(QStringLiteral("\tCtrl+S"))) withCtrlS << a->objectName().toUpper();
    EXPECT_EQ(withCtrlS, QStringList({"SAVEASAREA"}));
    // The key exports what that entry exports: the selected places (the target is asked).
    places->show();
    places->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(places));
    LocationListView* grid = places->mainListBox();
    grid->adapter()->selectAll();
    ui.boxes.clear();
    ui.offers.clear();
    QTest::keyClick(grid, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(ui.boxes.isEmpty()) << ui.boxTexts().join(" | ").toStdString();
    ASSERT_EQ(ui.offers.size(), 1);
    // Places and airspaces alike: the target choice names no single kind.
    EXPECT_FALSE(ui.offers[0].prompt.contains(QLatin1Char('('))) << ui.offers[0].prompt.toStdString();
}

TEST_F(PlacesFront, ThePlacesWindowStaysInFrontAfterItsBoxesAndFileDialogs) {
    QtUiServices services;
    UiServices* scripted = &vs::ui();
    setUiServices(&services);
    services.setOwner(window);
    window->show();
    DlgLocations* places = openFile();
    ASSERT_TRUE(places);
    places->show();
    places->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(places));

    struct Fronts : QObject {
        QList<QWidget*> raised;
        bool eventFilter(QObject* watched, QEvent* e) override {
            if (e->type() == QEvent::ZOrderChange && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
                raised.append(static_cast<QWidget*>(watched));
            return false;
        }
    } fronts;
    qApp->installEventFilter(&fronts);
    // Answers whatever modal window comes up next, noting whose it is.
    QList<QWidget*> owners;
    const auto answerNext = [&owners] {
        QTimer::singleShot(50, qApp, [&owners] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            owners.append(modal->parentWidget() ? modal->parentWidget()->window() : nullptr);
            if (auto* box = qobject_cast<QMessageBox*>(modal)) box->button(QMessageBox::Ok)->click();
            else modal->close();
        });
    };
    // A box, then a file dialog followed at once by a box, as a failed import asks.
    answerNext();
    vs::ui().messageBox(QStringLiteral("first"), QStringLiteral("places"), mb::kOk);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == places; }, 2000));
    EXPECT_EQ(fronts.raised.value(fronts.raised.size() - 1), places);
    answerNext();
    vs::ui().openFileName(QStringLiteral("open"), program.path(), QStringLiteral("*.cup"));
    fronts.raised.clear();
    answerNext();
    vs::ui().messageBox(QStringLiteral("second"), QStringLiteral("places"), mb::kOk);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == places; }, 2000));
    EXPECT_EQ(fronts.raised.value(fronts.raised.size() - 1), places);
    qApp->removeEventFilter(&fronts);
    // Each box and dialog belonged to the places window.
    EXPECT_EQ(owners, QList<QWidget*>({places, places, places}));
    setUiServices(scripted);
    services.setOwner(nullptr);
}

}  // namespace
}  // namespace vs
