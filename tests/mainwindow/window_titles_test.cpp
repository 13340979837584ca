// What the titles of a flight's windows say, in every language: the pictures window names
// the flight in words and says when there are no pictures (its pane says so too instead of
// staying black), and the chart window's title has no stray space before its distance.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QWidget>

#include "foundation/texts.h"
#include "window_fixture.h"
#include "windows/editors/baro_window.h"
#include "windows/editors/images_pane.h"
#include "windows/editors/images_window.h"
#include "wiring/flight_editor_wiring.h"

namespace vs {
namespace {

class WindowTitles : public test::WindowFixture {
protected:
    void TearDown() override {
        delete ImagesWindow::instance();
        delete BaroWindow::instance(false);
        window->switchToLanguage("ENGLISH");
        WindowFixture::TearDown();
    }
    // The flight the pilot clicks in the list.
    FlightPtr flightOf13August() {
        const FlightPtr f = addFlight(QDate(2022, 8, 13));
        f->setTimeStart("12:27");
        f->setTimeLand("15:56");
        f->setArea("Bassano");
        f->setProperty("DISTANCE", 84.53);
        window->refreshBrowser();
        listPane()->gotoFlight(f);
        return f;
    }
    static void shot(QWidget* w, const QString& name) {
        const QString folder = qEnvironmentVariable("VS_SHOTS");
        if (folder.isEmpty()) return;
        QDir().mkpath(folder);
        w->grab().save(folder + "/" + name + "_" + currentLanguage().toLower() + ".png");
    }
    // Pixels of the pane that are not black: the text it shows.
    static int lightPixels(QWidget* w) {
        const QImage image = w->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) > 128) ++n;
        return n;
    }
};

TEST_F(WindowTitles, ThePicturesWindowNamesTheFlightInWordsAndSaysWhenItHasNone) {
    const FlightPtr f = flightOf13August();
    installImagesWindow(*window);
    window->resize(1000, 700);
    window->runCommand("SHOWDLGIMAGES");
    ImagesWindow* pictures = ImagesWindow::instance();
    ASSERT_TRUE(pictures);
    ASSERT_EQ(pictures->flight(), f);
    // The language switched while the window is open: its title follows at once.
    const struct {
        const char* language;
        const char* none;
        const char* one;
    } cases[] = {
        {"ENGLISH", "No pictures of the flight of 13.08.2022, 12:27 - 15:56 (Bassano)",
         "1 picture of the flight of 13.08.2022, 12:27 - 15:56 (Bassano) ("},
        {"FRENCH", "Aucune image du vol du 13.08.2022, 12:27 - 15:56 (Bassano)",
         "1 image du vol du 13.08.2022, 12:27 - 15:56 (Bassano) ("},
        {"GERMAN", "Keine Bilder zum Flug vom 13.08.2022, 12:27 - 15:56 (Bassano)",
         "1 Bild zum Flug vom 13.08.2022, 12:27 - 15:56 (Bassano) ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        window->switchToLanguage(c.language);
        QCoreApplication::processEvents();
        EXPECT_EQ(pictures->windowTitle().toStdString(), c.none);
        EXPECT_GT(lightPixels(pictures->pane()), 50) << "a black pane";
        shot(pictures, "pictures_none");
    }

    // One picture: counted, with its size.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString path = program.path() + "incoming/summit.png";
    QDir().mkpath(program.path() + "incoming");
    ASSERT_TRUE(picture.save(path));
    pictures->pane()->dropFiles({path}, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        window->switchToLanguage(c.language);
        QCoreApplication::processEvents();
        EXPECT_TRUE(pictures->windowTitle().startsWith(QString::fromUtf8(c.one))) << pictures->windowTitle().toStdString();
        EXPECT_TRUE(pictures->windowTitle().endsWith(")")) << pictures->windowTitle().toStdString();
        shot(pictures, "pictures_one");
    }
}

TEST_F(WindowTitles, TheChartTitleHasNoSpaceBeforeItsDistance) {
    const FlightPtr f = flightOf13August();
    BaroWindow* chart = BaroWindow::show(f, false, window);
    ASSERT_TRUE(chart);
    for (const char* language : {"ENGLISH", "FRENCH", "GERMAN"}) {
        SCOPED_TRACE(language);
        window->switchToLanguage(language);
        chart->updateCaption();
        const QString title = chart->windowTitle();
        // Named as the chart window ("Diagram"), the map window's title being another.
        EXPECT_TRUE(title.startsWith(pdbTxt(103) + ": 13.08.2022 (Bassano) 12:27 - 15:56, 84.53 km")) << title.toStdString();
        EXPECT_FALSE(title.contains(" ,") || title.endsWith(' ')) << title.toStdString();
    }
}

}  // namespace
}  // namespace vs
