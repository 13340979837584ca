// Pictures attached to the current flight by reference or as copies, nothing while two
// flights are ticked, and properties of the copied flight pasted into chosen flights.

#include <QImage>

#include "foundation/texts.h"
#include "logbook/flight_images.h"
#include "persistence/file_list.h"
#include "window_fixture.h"

namespace vs {
namespace {

class FlightPictures : public test::WindowFixture {
protected:
    QString picture(const QString& name) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = program.path() + name;
        EXPECT_TRUE(image.save(path));
        return path;
    }
};

TEST_F(FlightPictures, ReferencesByDropCopiesAfterTheFileDialog) {
    const FlightPtr flight = addFlight(QDate(2023, 5, 1));
    window->refreshBrowser();
    listPane()->gotoFlight(flight);
    const QString a = picture("summit.png");
    EXPECT_EQ(window->importImages({a, program.path() + "missing.png"}), 1);
    ASSERT_FALSE(ui.boxes.isEmpty());
    EXPECT_EQ(ui.boxes.last().text, "1 picture added as a link.");
    // Again: the list holds it already.
    EXPECT_EQ(window->importImages({a}), 0);
    EXPECT_EQ(ui.boxes.last().text, pdbTxt(12151));

    // The file dialog, and No: a copy in the flight-file folder.
    const QString b = picture("valley.png");
    QString filter;
    SdiLogbuch::setFilesDialog([b, &filter](const QString&, const QString& asked) {
        filter = asked;
        return QStringList{b};
    });
    ui.answers = {mb::kIdNo};
    ui.choices = {4};  // unscaled
    EXPECT_EQ(window->importImages({}), 1);
    EXPECT_EQ(ui.boxes.last().text, "1 picture added as a copy.");
    // One file type, its words once.
    EXPECT_EQ(filter, "Pictures (*.JPG *.BMP *.PNG *.GIF *.WMF *.jpg *.bmp *.png *.gif *.wmf)");
}

TEST_F(FlightPictures, NothingWhileTwoFlightsAreTicked) {
    const FlightPtr first = addFlight(QDate(2023, 5, 1));
    const FlightPtr second = addFlight(QDate(2023, 5, 2));
    window->refreshBrowser();
    listPane()->gotoFlight(second);
    ctrlClick({first});
    ASSERT_EQ(window->visibleAndCheckedFlights().size(), 2);
    EXPECT_EQ(window->importImages({picture("x.png")}), 0);
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST_F(FlightPictures, PastedPropertiesSkipEmptyValues) {
    const FlightPtr source = addFlight(QDate(2023, 5, 1));
    source->setWing("Mentor 7");
    source->setArea("");
    const FlightPtr target = addFlight(QDate(2023, 5, 2));
    target->setArea("Brauneck");
    window->refreshBrowser();
    // The pilot copies the source flight in the list.
    listPane()->gotoFlight(source);
    window->runCommand("pshFlugKopieren");
    ASSERT_EQ(listPane()->flightInBuffer(), source);
    ui.choices = {1};  // all flights
    window->replaceAttributesFromClipboard({"WING", "AREA"});
    EXPECT_EQ(target->wing(), "Mentor 7");
    EXPECT_EQ(target->area(), "Brauneck");
    EXPECT_TRUE(window->changed());
}

}  // namespace
}  // namespace vs
