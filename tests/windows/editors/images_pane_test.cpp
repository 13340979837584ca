// The pictures pane and window of a flight: listing own and referenced pictures, stepping,
// the scale and the line of facts, EXIF orientation, deleting, dropping, and the one window
// that follows the flight.

#include <QCheckBox>
#include <QFileInfo>
#include <QImageWriter>
#include <QKeyEvent>
#include <QTest>
#include <QToolButton>

#include "../flightlist/flightlist_fixture.h"
#include "foundation/process.h"
#include "logbook/flight_images.h"
#include "persistence/file_list.h"
#include "ui/window_snapping.h"
#include "windows/editors/images_pane.h"
#include "windows/editors/images_window.h"

namespace vs::test {
namespace {

class ImagesPaneTest : public FlightListFixture {
protected:
    void SetUp() override {
        FlightListFixture::SetUp();
        // The window's size and place are kept for the run: each test starts without.
        killGlobal(QStringLiteral("DLGIMAGESSIZE"));
        killGlobal(QStringLiteral("DLGIMAGESORIGIN"));
        setCtrlKeyQuery([this] { return keys.ctrl; });
        shift.setCheckable(true);
        // The check box plays the Shift key: ticked means held down.
        setShiftToggleButton(&shift);
        // The three actions only note their name and the path, so no other program is started and
        // the order of calls can be compared.
        setImageActions({[this](const QString& p) { actions << "view " + p; },
                         [this](const QString& p) { actions << "edit " + p; },
                         [this](const QString& p, QWidget*) { actions << "print " + p; }});
        flight = addFlight(QDate(2024, 5, 1), QStringLiteral("10:00"), QStringLiteral("Anna"));
        flight->setId(QStringLiteral("F1"));
        QDir().mkpath(folder);
        elsewhere = program.path() + QStringLiteral("/elsewhere/");
        QDir().mkpath(elsewhere);
    }
    void TearDown() override {
        delete pane;
        if (ImagesWindow* w = ImagesWindow::instance()) delete w;
        setImageActions({});
        setShiftToggleButton(nullptr);
        setCtrlKeyQuery({});
        FlightListFixture::TearDown();
    }
    // Writes a plain one-coloured picture. The transformation is stored as a note beside the
    // pixels, which stay unturned, so a reader has to apply it. The format is given explicitly and
    // does not depend on the file name.
    static QString picture(const QString& path, int w, int h, const char* format = "PNG",
                           QImageIOHandler::Transformations t = QImageIOHandler::TransformationNone) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        QImageWriter writer(path, format);
        writer.setTransformation(t);
        EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
        return path;
    }
    // The content is no image whatever the name says, so this serves both for text files and for a
    // broken JPG.
    static void write(const QString& path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture");
    }
    // The flush puts the entry on disk, where a list opened separately for the same flight can
    // find it.
    void reference(const QString& path) {
        auto refs = imageRefs(*flight);
        ASSERT_TRUE(refs);
        refs->addFile(path);
        ASSERT_TRUE(refs->flush());
    }
    ImagesPane* makePane(int w = 400, int h = 400) {
        pane = new ImagesPane;
        // The button row and one more pixel are added to the height, which leaves exactly w by h
        // for the picture.
        const int buttons = pane->button(QStringLiteral("PSHNEXT"))->height();
        pane->resize(w, h + buttons + 1);
        pane->setRowRefresh([this] { ++rowRefreshes; });
        pane->show();
        return pane;
    }
    QStringList shownNames() const {
        QStringList names;
        // A star marks a picture that is only referenced, as in "summit.png*".
        for (const auto& e : pane->files()) names << QFileInfo(e.path).fileName() + (e.byRef ? "*" : "");
        return names;
    }

    FlightPtr flight;
    QString elsewhere;
    ImagesPane* pane = nullptr;
    QCheckBox shift;
    QStringList actions;
    int rowRefreshes = 0;
};

TEST_F(ImagesPaneTest, AFlightWithoutPicturesShowsNothingAndSaysSo) {
    makePane();
    pane->setFlight(flight);
    // count() is the position of the shown picture, starting at 1, and not the number of pictures;
    // it is 0 when there are none.
    EXPECT_EQ(pane->count(), 0);
    const QString caption = pane->updateCaptions();
    EXPECT_TRUE(caption.startsWith(QStringLiteral("No pictures of the flight of "))) << caption.toStdString();
    EXPECT_FALSE(caption.contains(QStringLiteral("MB"))) << caption.toStdString();
    for (const char* b : {"PSHSTART", "PSHDEL", "PSHPRINT"})
        EXPECT_TRUE(pane->button(QString::fromLatin1(b))->toolTip().isEmpty()) << b;
    // Stepping through an empty list must stay at 0 and not wrap to a first picture.
    pane->pshNext();
    pane->pshPrev();
    EXPECT_EQ(pane->count(), 0);
    pane->pshView();
    pane->pshDel();
    EXPECT_TRUE(actions.isEmpty());
    // With nothing to delete, no question may appear either.
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_TRUE(pane->infoLine().isEmpty());
}

TEST_F(ImagesPaneTest, OwnAndReferencedPicturesAreListedAndSteppedRound) {
    picture(folder + "F1.A.PNG", 20, 10);
    picture(folder + "F1.B.PNG", 20, 10);
    picture(folder + "F10.C.PNG", 20, 10);  // another flight's
    write(folder + "F1.mapsmall.txt");      // not a picture
    picture(elsewhere + "summit.png", 20, 10);
    reference(elsewhere + "summit.png");
    reference(elsewhere + "gone.png");  // missing: left out, kept in the list
    makePane();
    pane->setFlight(flight);
    // Own files come first, then the referenced ones. F10.C.PNG stays out because the id must be
    // followed by the dot, not just begin the name.
    EXPECT_EQ(shownNames(), (QStringList{"F1.A.PNG", "F1.B.PNG", "summit.png*"}));
    EXPECT_EQ(pane->count(), 1);
    // The missing file is hidden from the pane, but its entry still counts here.
    EXPECT_EQ(imageRefs(*flight)->count(), 2);
    const QString caption = pane->updateCaptions();
    EXPECT_TRUE(caption.startsWith(QStringLiteral("3 pictures of the flight of "))) << caption.toStdString();
    // The tool tip names the file the button would delete, with one text for own files and another
    // for referenced ones.
    EXPECT_EQ(pane->button("PSHDEL")->toolTip(), pdbTxt1(14050, folder + "F1.A.PNG"));
    pane->pshPrev();  // from the first to the last
    EXPECT_EQ(pane->count(), 3);
    EXPECT_TRUE(pane->byRef());
    EXPECT_EQ(pane->button("PSHDEL")->toolTip(), pdbTxt1(14049, elsewhere + "summit.png"));
    pane->pshNext();  // and round again
    EXPECT_EQ(pane->count(), 1);
    // Moves to the second picture so that the return to the first can be told from no change.
    pane->pshNext();
    pane->setFlight(flight);  // the same flight again starts at the first picture
    EXPECT_EQ(pane->count(), 1);
    pane->pshView();
    pane->pshStart();
    pane->pshPrint();
    EXPECT_EQ(actions, (QStringList{"view " + folder + "F1.A.PNG", "edit " + folder + "F1.A.PNG",
                                    "print " + folder + "F1.A.PNG"}));
}

TEST_F(ImagesPaneTest, PicturesFillNinetyPercentOfTheLimitingSideWithTheirFactsAbove) {
    // The picture area is 400 by 400, so the longer side becomes 360. For 800 by 600 the scale is
    // 360 / 800 = 0.45 and the height 600 * 0.45 = 270. Its 480000 pixels read as 0.5 megapixels,
    // the 800 of the small one as 0.0, and 1048576 as 1 without a decimal.
    struct Case {
        int w, h;
        QSize drawn;
        QString mega;
    } cases[] = {
        {800, 600, QSize(360, 270), QStringLiteral("0.5")},
        {40, 20, QSize(360, 180), QStringLiteral("0.0")},  // small ones are enlarged
        {1024, 1024, QSize(360, 360), QStringLiteral("1")},
    };
    makePane(400, 400);
    for (const Case& c : cases) {
        const QString path = picture(folder + QStringLiteral("F1.P%1.PNG").arg(c.w), c.w, c.h);
        pane->setFlight(flight);
        while (pane->shownFile() != path) pane->pshNext();
        EXPECT_EQ(pane->pictureRect().size(), c.drawn) << c.w;
        // The size is in whole kB of 1024 bytes, rounded down by the integer division.
        EXPECT_EQ(pane->infoLine(), QStringLiteral("%1 x %2 pixels, %3 megapixels, %4 kB")
                                        .arg(c.w)
                                        .arg(c.h)
                                        .arg(c.mega)
                                        .arg(QFileInfo(path).size() / 1024));
        // Centred across the width: 360 wide in 400 puts the left edge at 20, and 20 + 180 = 200.
        EXPECT_EQ(pane->pictureRect().x() + pane->pictureRect().width() / 2, 200) << c.w;
        // Removed so that the next round lists its own picture alone.
        QFile::remove(path);
    }
}

TEST_F(ImagesPaneTest, CameraOrientationIsApplied) {
    picture(folder + "F1.TURNED.JPG", 80, 40, "JPEG", QImageIOHandler::TransformationRotate90);
    makePane(400, 400);
    pane->setFlight(flight);
    EXPECT_TRUE(pane->infoLine().startsWith(QStringLiteral("40 x 80 pixels"))) << pane->infoLine().toStdString();
    // The stored 80 by 40 is turned to 40 by 80, so the height now limits: 360 / 80 = 4.5, and 40
    // * 4.5 = 180.
    EXPECT_EQ(pane->pictureRect().size(), QSize(180, 360));
}

TEST_F(ImagesPaneTest, UnreadablePictureLeavesTheAreaEmptyButStaysListed) {
    write(folder + "F1.BROKEN.JPG");
    makePane();
    pane->setFlight(flight);
    // Listing goes by the file's name, so a picture that cannot be decoded is still counted and
    // can still be deleted.
    EXPECT_EQ(pane->files().size(), 1);
    EXPECT_TRUE(pane->infoLine().isEmpty());
    EXPECT_FALSE(pane->button("PSHDEL")->toolTip().isEmpty());
}

TEST_F(ImagesPaneTest, DeletingOneAsksUnlessShiftAndReferencedFilesAreNeverErased) {
    picture(folder + "F1.A.PNG", 20, 10);
    picture(folder + "F1.B.PNG", 20, 10);
    picture(elsewhere + "summit.png", 20, 10);
    reference(elsewhere + "summit.png");
    makePane();
    pane->setFlight(flight);
    pane->pshDel();  // No
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_EQ(ui.boxes[0].text, pdbTxt2(14046, pdbTxt(14045), folder + "F1.A.PNG"));
    EXPECT_TRUE(QFile::exists(folder + "F1.A.PNG"));
    // The first call had no prepared answer and counted as No; this one is given a Yes.
    ui.answers = {mb::kIdYes};
    pane->pshDel();
    EXPECT_FALSE(QFile::exists(folder + "F1.A.PNG"));
    EXPECT_EQ(shownNames(), (QStringList{"F1.B.PNG", "summit.png*"}));
    EXPECT_EQ(pane->count(), 1);
    // One refresh for the one real deletion; the declined one caused none.
    EXPECT_EQ(rowRefreshes, 1);
    pane->pshNext();
    shift.setChecked(true);  // no question
    pane->pshDel();
    // Still the two questions asked before Shift was held.
    EXPECT_EQ(ui.boxes.size(), 2);
    EXPECT_TRUE(QFile::exists(elsewhere + "summit.png"));
    // For a referenced picture only the entry goes; the file itself was checked just above.
    EXPECT_EQ(imageRefs(*flight)->count(), 0);
    EXPECT_EQ(shownNames(), QStringList{"F1.B.PNG"});
    // The deleted picture was second of two, so the position falls back from 2 to 1.
    EXPECT_EQ(pane->count(), 1);  // the new last one
}

TEST_F(ImagesPaneTest, CtrlShiftDeletesAllOwnFilesAndEmptiesTheReferenceList) {
    picture(folder + "F1.A.PNG", 20, 10);
    picture(folder + "F10.A.PNG", 20, 10);
    picture(elsewhere + "summit.png", 20, 10);
    reference(elsewhere + "summit.png");
    makePane();
    pane->setFlight(flight);
    // Ctrl widens the deletion to all pictures and Shift leaves out the question.
    keys.ctrl = true;
    shift.setChecked(true);
    pane->pshDel();
    EXPECT_TRUE(ui.boxes.isEmpty());
    EXPECT_FALSE(QFile::exists(folder + "F1.A.PNG"));
    // Another flight's file survives although its id begins with the same characters.
    EXPECT_TRUE(QFile::exists(folder + "F10.A.PNG"));
    EXPECT_TRUE(QFile::exists(elsewhere + "summit.png"));
    // The list's own file goes too once it is emptied; the pictures it named stay where they are.
    EXPECT_FALSE(QFile::exists(folder + "F1.extimages"));
    EXPECT_TRUE(pane->files().isEmpty());
    EXPECT_EQ(pane->count(), 0);
}

TEST_F(ImagesPaneTest, DroppedPicturesAreReferencedOrWithShiftCopiedAndShown) {
    picture(elsewhere + "summit.png", 30, 20);
    picture(elsewhere + "valley.jpg", 300, 200, "JPEG");
    write(elsewhere + "notes.txt");
    makePane();
    pane->setFlight(flight);
    pane->dropFiles({elsewhere + "notes.txt"}, false);  // nothing to take
    EXPECT_TRUE(pane->files().isEmpty());
    // From a mixed drop only the picture is taken; the text file is passed over without spoiling
    // the rest.
    pane->dropFiles({elsewhere + "summit.png", elsewhere + "notes.txt"}, false);
    EXPECT_EQ(shownNames(), QStringList{"summit.png*"});
    EXPECT_EQ(pane->shownFile(), elsewhere + "summit.png");
    ui.choices = {4};  // no resizing
    pane->dropFiles({elsewhere + "summit.png"}, true);
    ui.choices = {1};  // 640 wide
    pane->dropFiles({elsewhere + "valley.jpg"}, true);
    // A copy is named after the flight's id and the source in capitals, so summit.png becomes
    // F1.SUMMIT.PNG.
    EXPECT_TRUE(QFile::exists(folder + "F1.SUMMIT.PNG"));
    ASSERT_TRUE(QFile::exists(folder + "F1.VALLEY.640X480.JPG"));
    // The name carries the chosen 640X480, but the proportions are kept: 200 * 640 / 300 = 426.67,
    // cut to 426.
    EXPECT_EQ(QImage(folder + "F1.VALLEY.640X480.JPG").size(), QSize(640, 426));
    EXPECT_EQ(pane->shownFile(), folder + "F1.VALLEY.640X480.JPG");
    ui.choices = {4};
    const qsizetype before = pane->files().size();
    pane->dropFiles({elsewhere + "summit.png"}, true);  // the copy exists: not overwritten
    EXPECT_EQ(pane->files().size(), before);
    // Three drops brought in a picture: one reference and two copies. The bound leaves open
    // whether the refused copy refreshes the row as well.
    EXPECT_GE(rowRefreshes, 3);
}

TEST_F(ImagesPaneTest, OneWindowFollowsTheFlightAndKeepsItsPlaceForTheRun) {
    picture(folder + "F1.A.PNG", 640, 480);
    // The main window's width and half its height, in its lower half, where the screen has
    // room for that.
    QWidget owner;
    owner.resize(600, 400);
    ImagesWindow* w = ImagesWindow::show(flight, &owner);
    ASSERT_TRUE(w);
    EXPECT_EQ(ImagesWindow::instance(), w);
    // Its frame, once the window system has framed it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->frameGeometry().size() == QSize(600, 300); }, 5000))
        << w->frameGeometry().width() << "x" << w->frameGeometry().height();
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("1 picture of the flight of "))) << w->windowTitle().toStdString();
    const FlightPtr other = addFlight(QDate(2024, 5, 2), QStringLiteral("12:00"));
    other->setId(QStringLiteral("F2"));
    EXPECT_EQ(ImagesWindow::show(other, &owner), w);  // no second window
    EXPECT_EQ(w->flight(), other);
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("No pictures of the flight of "))) << w->windowTitle().toStdString();
    // The window now holds the other flight, so the return to the first one must come from asking
    // this source on refresh.
    w->setFlightSource([this] { return flight; });
    w->refreshContents();
    EXPECT_EQ(w->flight(), flight);
    w->resize(500, 300);
    w->move(40, 50);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &escape);  // Escape closes it
    // The closed window is deleted later through an event. No event loop runs here, so that event
    // is delivered by hand; otherwise instance() could still return the old window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(ImagesWindow::instance());
    ImagesWindow* again = ImagesWindow::show(flight, &owner);
    ASSERT_TRUE(again);
    // The new window takes the size and place its predecessor had when closed, not those derived
    // from the owner.
    EXPECT_EQ(again->size(), QSize(500, 300));
    EXPECT_EQ(again->pos(), QPoint(40, 50));
    again->resize(900, 450);
    again->pane()->setText(again->pane()->shownFile());
    QCoreApplication::processEvents();
    // This picture goes into the temporary program folder; setting the variable below to a folder
    // keeps a second one there.
    const QString shot = program.path() + QStringLiteral("/images_window.png");
    again->grab().save(shot);
    if (qEnvironmentVariableIsSet("VS_KEEP_SHOTS")) again->grab().save(qEnvironmentVariable("VS_KEEP_SHOTS") + "/images_window.png");
}

}  // namespace
}  // namespace vs::test
