// The info panes: the map preview's choice between a stored picture, the notice pages and
// the web map page (through a fake browser engine), and the barogram pane's mouse rule.

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QWheelEvent>

#include "app/startup_tables.h"
#include "../../ui/ui_test_helpers.h"
#include "editor_fixture.h"
#include "logbook/flight_images.h"
#include "ui/browser_control.h"
#include "windows/display/baro_controller.h"
#include "windows/editors/info_panes.h"

namespace vs::test {
namespace {

// Checks what the preview pane shows and when the barogram pane takes the mouse, without a real
// browser. The engine here loads nothing: it writes the addresses it is sent to, and the page
// data, into strings the fixture owns. A preview test sets a flight, paints the pane and then
// reads those strings together with the pane's page state. That state is static and shared by all
// panes, so the fixture resets it before it builds its pane and again after each test.
class FakeEngine : public BrowserEngine {
public:
    // The log, the busy flag and the page data are references to the fixture's members, so the
    // fixture must outlive the engine. The widget belongs to its Qt parent, which deletes it.
    FakeEngine(QWidget* parent, QStringList& log, bool& busy, QString& data)
        : widget_(new QWidget(parent)), log_(log), busy_(busy), data_(data) {}
    QWidget* widget() override { return widget_; }
    // A local file is logged as a plain path, so a test can compare its end, such as offline.html;
    // any other address is logged as a full URL.
    void navigate(const QUrl& url) override {
        log_.append(url.isLocalFile() ? url.toLocalFile() : url.toString());
        current_ = url;
    }
    QUrl currentUrl() const override { return current_; }
    bool busy() const override { return busy_; }
    void stop() override {}
    void setZoom(int) override {}
    void printPreview() override {}
    std::optional<QString> attribute(const QString&, const QString&) override { return {}; }
    std::optional<QString> setAttribute(const QString&, const QString&, const QString&) override { return {}; }
    void setPageData(const QString& text) override { data_ = text; }

private:
    QWidget* widget_;
    QStringList& log_;
    bool& busy_;
    QString& data_;
    QUrl current_;
};

class PreviewHost : public MapPreviewHost {
public:
    bool online() override { return isOnline; }
    bool closing() override { return isClosing; }
    QList<FlightPtr> visibleAndCheckedFlights() override { return checked; }
    bool isOnline = true;
    bool isClosing = false;
    QList<FlightPtr> checked;
};

class MapPreview : public FlightListFixture {
protected:
    void SetUp() override {
        FlightListFixture::SetUp();
        MapPreviewPane::resetShared();
        // The lambda holds this fixture, so TearDown has to put an empty factory in its place
        // before the fixture goes.
        setBrowserEngineFactory([this](QWidget* parent) { return std::make_unique<FakeEngine>(parent, pages, busy, pageData); });
        pane = new MapPreviewPane(previewHost);
        pane->resize(359, 246);
    }
    void TearDown() override {
        // The pane goes first, while the host and the strings its engine refers to still exist.
        delete pane;
        setBrowserEngineFactory({});
        MapPreviewPane::resetShared();
        FlightListFixture::TearDown();
    }
    // One of our own small IGC files, read as the import reads it.
    FlightPtr ownIgcFlight(const QString& name) {
        const QString target = folder + name.toUpper();
        // QFile::copy does not overwrite, so a copy left from an earlier call would make the next
        // line fail.
        QFile::remove(target);
        if (!QFile::copy(QStringLiteral(VS_TEST_DATA "/igc/") + name, target)) return nullptr;
        const auto raw = RawFlightFromIgc::create();
        if (!raw->rereadFromIgcFile(target, 0, false, false, {}, {}, true)) return nullptr;
        auto f = Flight::create();
        f->setIgc(name.toUpper());
        readFromRawFlight(*f, raw);
        // The serial number keeps the ids apart: the first flight gets 202403011-igc, the second
        // 202403012-igc.
        f->setId(QStringLiteral("20240301%1-igc").arg(++serial));
        logbook->addFlight(f, false, 0, true, false);
        return f;
    }
    // The content is no real picture; the tests need just its size. Opening for writing empties an
    // existing file, so a second call replaces the picture instead of adding to it.
    void storePicture(const Flight& f, qint64 bytes) {
        QFile file(smallMapFileName(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }

    QStringList pages;
    QString pageData;  // the map data the page was handed
    bool busy = false;
    PreviewHost previewHost;
    MapPreviewPane* pane = nullptr;
    int serial = 0;
};

TEST_F(MapPreview, NoticePagesWhenOfflineOrWithoutPositions) {
    const FlightPtr hand = addFlight({2023, 5, 1}, "12:30", "Anna");
    pane->setFlight(hand);
    // The flight has no positions either, so both notices would fit; the offline one takes
    // precedence.
    previewHost.isOnline = false;
    pane->paintPane();
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_TRUE(pages.last().endsWith("offline.html")) << pages.last().toStdString();
    EXPECT_EQ(MapPreviewPane::pageState(), MapPreviewPane::kNoPage);
    previewHost.isOnline = true;
    pane->paintPane();
    EXPECT_TRUE(pages.last().endsWith("nogps.html"));
    pane->setFlight(nullptr);
    pane->paintPane();
    EXPECT_TRUE(pages.last().endsWith("nogps.html"));
    // Closing: nothing is drawn any more.
    previewHost.isClosing = true;
    const qsizetype before = pages.size();
    pane->paintPane();
    EXPECT_EQ(pages.size(), before);
    // A hard copy without a name gives up at once.
    EXPECT_FALSE(pane->hardCopyToFile({}));
}

TEST_F(MapPreview, TheMapPageIsBuiltOncePerFlightAndAfterAnotherPage) {
    const FlightPtr a = ownIgcFlight("no_pressure.igc");
    ASSERT_TRUE(a);
    const FlightPtr hand = addFlight({2023, 5, 1}, "12:30", "Anna");
    pane->setFlight(a);
    pane->paintPane();
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_TRUE(pages.last().endsWith("maps.html")) << pages.last().toStdString();
    EXPECT_EQ(MapPreviewPane::pageState(), MapPreviewPane::kMapPage);
    const QString tracks = pageData;
    EXPECT_TRUE(tracks.startsWith('t')) << tracks.left(40).toStdString();
    // Character 12 separates the flights in the data, so one flight alone has none.
    EXPECT_FALSE(tracks.contains(QChar(12)));
    // The same flight again: the browser is left alone; the clipboard is the pilot's.
    QGuiApplication::clipboard()->setText("other");
    pageData.clear();
    const qsizetype built = pages.size();
    pane->paintPane();
    EXPECT_EQ(pages.size(), built);
    EXPECT_TRUE(pageData.isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "other");
    // Another flight without positions, then the first again: rebuilt.
    pane->setFlight(hand);
    pane->paintPane();
    EXPECT_TRUE(pages.last().endsWith("nogps.html"));
    pane->setFlight(a);
    pane->paintPane();
    EXPECT_TRUE(pages.last().endsWith("maps.html")) << pages.last().toStdString();
    // Two pages since the count was taken: the notice for the flight without positions, then the
    // map page again.
    EXPECT_EQ(pages.size(), built + 2);
}

TEST_F(MapPreview, CheckedFlightsWithoutPositionsAreSkipped) {
    const FlightPtr a = ownIgcFlight("no_pressure.igc");
    const FlightPtr c = ownIgcFlight("gnss_spike.igc");
    ASSERT_TRUE(a && c);
    const FlightPtr hand = addFlight({2023, 5, 1}, "12:30", "Anna");
    // With several flights switched on, the pane draws the host's checked flights and not just its
    // own.
    config->multipleFlights = true;
    previewHost.checked = {a, hand, c};
    pane->setFlight(a);
    pane->paintPane();
    const QStringList sets = pageData.split(QChar(12));
    // Three flights are checked and one is skipped without leaving a gap: an empty set for it
    // would make three parts.
    ASSERT_EQ(sets.size(), 2);
    for (const QString& set : sets) EXPECT_TRUE(set.startsWith('t'));
}

TEST_F(MapPreview, AStoredPictureOfTenThousandBytesComesFirst) {
    const FlightPtr a = ownIgcFlight("no_pressure.igc");
    ASSERT_TRUE(a);
    pane->show();
    // One byte below the limit still gives the map page; exactly the limit, further down, gives
    // the picture.
    storePicture(*a, MapPreviewPane::kMinPictureBytes - 1);
    pane->setFlight(a);
    pane->paintPane();
    EXPECT_EQ(MapPreviewPane::pageState(), MapPreviewPane::kMapPage);
    EXPECT_TRUE(pane->browser()->isVisible());
    storePicture(*a, MapPreviewPane::kMinPictureBytes);
    const qsizetype before = pages.size();
    // The flight has not changed, yet the picture is found: the file is looked for again at this
    // paint, ahead of the rule that leaves a built page alone.
    pane->paintPane();
    EXPECT_EQ(MapPreviewPane::pageState(), MapPreviewPane::kStoredPicture);
    EXPECT_FALSE(pane->browser()->isVisible());
    EXPECT_EQ(pages.size(), before);
    // Even offline the stored picture is what the pilot sees.
    previewHost.isOnline = false;
    pane->paintPane();
    EXPECT_EQ(MapPreviewPane::pageState(), MapPreviewPane::kStoredPicture);
}

TEST_F(MapPreview, AHardCopyIsWrittenOnceTheBrowserIsIdle) {
    const FlightPtr a = ownIgcFlight("no_pressure.igc");
    ASSERT_TRUE(a);
    pane->show();
    pane->setFlight(a);
    pane->paintPane();
    const QString file = smallMapFileName(*a);
    // An empty name makes the hard copy return false, so it is ruled out first.
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(pane->hardCopyToFile(file));
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(MapPreview, WithThePlainBrowserTheDisplayEngineDrawsTheTrack) {
    const FlightPtr a = ownIgcFlight("no_pressure.igc");
    ASSERT_TRUE(a);
    // The fixture's own pane already has the fake engine, so an empty factory and a second pane
    // are needed to get the plain browser.
    setBrowserEngineFactory({});
    MapPreviewPane plain(previewHost);
    plain.resize(359, 246);
    plain.show();
    plain.setFlight(a);
    plain.paintPane();
    EXPECT_EQ(MapPreviewPane::pageState(), MapPreviewPane::kMapPage);
    EXPECT_FALSE(plain.browser()->isVisible());
    ASSERT_TRUE(plain.mapStandIn()->isVisible());
    EXPECT_EQ(plain.mapStandIn()->flight(), a);
    grabToPng(&plain, qEnvironmentVariable("VS_SCREENSHOT_DIR"), "map_preview");
}

// A host that plays the editor around its barogram pane.
class PaneOwner : public InfoPaneOwner {
public:
    std::optional<int> editorStatMode() const override { return mode; }
    // Empty means that no editor surrounds the pane; a number is the editor's display mode.
    std::optional<int> mode;
};

TEST_F(MapPreview, TheEditorsBarogramPaneTakesTheMouseOnlyOverChartsWithValues) {
    PaneOwner owner;
    BaroPane pane(&owner, BaroPane::Kind::Charts);
    pane.resize(400, 200);
    // A pane in a window of its own always takes it.
    EXPECT_TRUE(pane.mouseControlAllowed());
    // Mode 2 is the barogram mode. From here the conditions are met one by one: first the mode,
    // then a flight, then a flight with a barogram.
    owner.mode = 2;
    EXPECT_FALSE(pane.mouseControlAllowed());  // no flight
    const FlightPtr hand = addFlight({2023, 5, 1}, "12:30", "Anna");
    pane.setFlight(hand);
    EXPECT_FALSE(pane.mouseControlAllowed());  // no barogram
    const FlightPtr a = ownIgcFlight("no_pressure.igc");
    ASSERT_TRUE(a);
    pane.setFlight(a);
    EXPECT_TRUE(pane.mouseControlAllowed());
    owner.mode = 1;
    EXPECT_FALSE(pane.mouseControlAllowed());
    // Moves wait until the mouse rests, and only while the mouse is taken.
    QMouseEvent move(QEvent::MouseMove, QPointF(50, 50), QPointF(50, 50), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so the timer can be checked on the next line. The mode is still
    // 1, so this move starts nothing.
    QCoreApplication::sendEvent(&pane, &move);
    EXPECT_FALSE(pane.moveTimer().isActive());
    owner.mode = 2;
    QCoreApplication::sendEvent(&pane, &move);
    EXPECT_TRUE(pane.moveTimer().isActive());
    EXPECT_EQ(pane.moveTimer().interval(), BaroPane::kMoveRestMs);
}

TEST_F(MapPreview, TheWheelZoomsTheMapOutAlsoAtDistanceZero) {
    const FlightPtr a = ownIgcFlight("no_pressure.igc");
    ASSERT_TRUE(a);
    BaroPane pane(nullptr, BaroPane::Kind::MapOnly);
    pane.resize(300, 300);
    pane.setFlight(a);
    ASSERT_TRUE(pane.controller());
    const double start = pane.controller()->factorPercent();
    // The vertical angle is 0 here, and that counts as zooming out; the later events carry 120,
    // one notch of a usual wheel.
    QWheelEvent out(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 0), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&pane, &out);
    // The map's scale grows as it zooms in.
    EXPECT_LT(pane.controller()->factorPercent(), start);
    QWheelEvent in(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&pane, &in);
    // The first step in may only bring the scale back to where it began, so a second is needed to
    // pass it.
    QCoreApplication::sendEvent(&pane, &in);
    EXPECT_GT(pane.controller()->factorPercent(), start);
}

TEST_F(MapPreview, CtrlAndARightClickCopyTheEditorToTheClipboard) {
    FakeEditorHost editorHost;
    std::unique_ptr<FlightEditor> editor(createStandardEditor(editorHost));
    editor->resize(800, 200);
    QGuiApplication::clipboard()->clear();
    const QPointF at(5, 5);
    // The same click without Ctrl comes first, to show that the right button alone copies nothing.
    QMouseEvent plain(QEvent::MouseButtonRelease, at, at, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(editor.get(), &plain);
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
    QMouseEvent ctrl(QEvent::MouseButtonRelease, at, at, Qt::RightButton, Qt::NoButton, Qt::ControlModifier);
    QCoreApplication::sendEvent(editor.get(), &ctrl);
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
}

}  // namespace
}  // namespace vs::test
