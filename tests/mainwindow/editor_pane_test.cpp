// The flight editor below the list as the program builds it: the barogram window opened
// from it starts with the editor's chart preset and comes to the front on a double click
// on the editor's charts; the editor's tool tips, its width on a tablet and its launch
// kind at start; the UTC times of a track read without them.

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <memory>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/config.h"
#include "app/debug_flags.h"
#include "logbook/flight_from_raw.h"
#include "tracks/barogram.h"
#include "tracks/raw_flight_from_igc.h"
#include "windows/display/baro_controller.h"
#include "windows/editors/baro_window.h"
#include "window_fixture.h"

namespace vs {
namespace {

class EditorBaroWindow : public test::WindowFixture {
protected:
    void TearDown() override {
        delete BaroWindow::instance(false);
        delete BaroWindow::instance(true);
        WindowFixture::TearDown();
    }
    // A flight of our own small IGC file in the logbook's flight-file folder.
    FlightPtr igcFlight() {
        const QString target = data("Flugbuch/NO_PRESSURE.IGC");
        if (!QFile::copy(QStringLiteral(VS_TEST_DATA "/igc/no_pressure.igc"), target)) return nullptr;
        const auto raw = RawFlightFromIgc::create();
        if (!raw->rereadFromIgcFile(target, 0, false, false, {}, {}, true)) return nullptr;
        auto f = Flight::create();
        f->setIgc(QStringLiteral("NO_PRESSURE.IGC"));
        readFromRawFlight(*f, raw);
        f->setId(QStringLiteral("20230715-1-igc"));
        logbook->addFlight(f, false, 0, true, false);
        return f;
    }
    FlightEditor* editor() const { return editorPane()->editor(); }
    // The editor in its diagram mode, as the pilot picks it, with the flight shown.
    void showDiagram(const FlightPtr& f) {
        window->show();
        window->refreshBrowser();
        listPane()->gotoFlight(f);
        QTRY_COMPARE(editor()->flight(), f);
        auto* diagram = editor()->control<QRadioButton>(QStringLiteral("BARO"));
        ASSERT_TRUE(diagram);
        diagram->click();
        ASSERT_EQ(editor()->statMode(), 2);
    }
    static QComboBox* presetOf(QWidget* w) { return w->findChild<QComboBox*>(QStringLiteral("CMBPRESET")); }
};

TEST_F(EditorBaroWindow, TheEditorsButtonOpensTheChartsWithTheEditorsPreset) {
    const FlightPtr f = igcFlight();
    ASSERT_TRUE(f);
    showDiagram(f);
    auto* preset = editor()->control<QComboBox>(QStringLiteral("CMBPRESET"));
    ASSERT_TRUE(preset);
    ASSERT_GT(preset->count(), 3);
    preset->setCurrentIndex(2);
    const QString chosen = preset->currentText();

    editor()->control<QPushButton>(QStringLiteral("PSHBARO"))->click();
    BaroWindow* charts = BaroWindow::instance(false);
    ASSERT_TRUE(charts);
    EXPECT_EQ(charts->flight(), f);
    EXPECT_EQ(presetOf(charts)->currentText(), chosen);
    EXPECT_EQ(charts->baroPreset(), preset->currentData().toStringList());

    // An open window keeps its own choice; a new one takes the editor's again.
    preset->setCurrentIndex(1);
    editor()->control<QPushButton>(QStringLiteral("PSHBARO"))->click();
    EXPECT_EQ(presetOf(charts)->currentText(), chosen);
    if (qEnvironmentVariableIsSet("VS_SHOT_DIR")) {
        QDir().mkpath(qEnvironmentVariable("VS_SHOT_DIR"));
        charts->resize(1000, 480);
        QTest::qWait(50);
        charts->grab().save(qEnvironmentVariable("VS_SHOT_DIR") + "/baro_window_from_editor.png");
        window->grab().save(qEnvironmentVariable("VS_SHOT_DIR") + "/editor_diagram_preset.png");
    }
    charts->close();
    delete charts;
    preset->setCurrentIndex(3);
    window->runCommand("SHOWDLGBAROMODAL");
    ASSERT_TRUE(BaroWindow::instance(false));
    EXPECT_EQ(presetOf(BaroWindow::instance(false))->currentText(), preset->currentText());
}

TEST_F(EditorBaroWindow, ADoubleClickOnTheEditorsChartsOpensTheWindowInFront) {
    const FlightPtr f = igcFlight();
    ASSERT_TRUE(f);
    showDiagram(f);
    auto* preset = editor()->control<QComboBox>(QStringLiteral("CMBPRESET"));
    preset->setCurrentIndex(2);
    BaroPane* pane = editor()->baroWindow();
    ASSERT_TRUE(pane && pane->isVisible() && pane->controller());
    QCoreApplication::processEvents();
    // A point on the charts (the controller counts y from the bottom edge).
    QPoint onCharts(-1, -1);
    for (int x = 5; x < pane->width() && onCharts.x() < 0; x += 10)
        for (int y = 5; y < pane->height() && onCharts.x() < 0; y += 10)
            if (pane->controller()->inChartWorld(x, pane->height() - y)) onCharts = QPoint(x, y);
    ASSERT_GE(onCharts.x(), 0) << "the pane shows charts";

    QTest::mouseDClick(pane, Qt::LeftButton, {}, onCharts);
    QPointer<BaroWindow> charts = BaroWindow::instance(false);
    ASSERT_TRUE(charts);
    EXPECT_FALSE(BaroWindow::instance(true));
    EXPECT_EQ(charts->flight(), f);
    EXPECT_EQ(presetOf(charts)->currentText(), preset->currentText());
    QTRY_VERIFY(charts->isActiveWindow());

    // Open, it comes to the front again once the pilot went back to the list.
    window->activateWindow();
    QTRY_VERIFY(window->isActiveWindow());
    QTest::mouseDClick(pane, Qt::LeftButton, {}, onCharts);
    EXPECT_EQ(BaroWindow::instance(false), charts.data());
    QTRY_VERIFY(charts->isActiveWindow());
}

TEST_F(EditorBaroWindow, TheEditorsToolTipsWaitASecondAndStayTwentySeconds) {
    FlightEditor* e = editor();
    int checked = 0;
    for (QWidget* w : e->findChildren<QWidget*>()) {
        if (w->toolTip().isEmpty() || w->style() != e->style()) continue;
        ++checked;
        EXPECT_EQ(w->toolTipDuration(), 20000) << w->objectName().toStdString();
        EXPECT_EQ(w->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, w), 1000);
        // No quick re-show: moving on to the next tool waits the second again.
        EXPECT_EQ(w->style()->styleHint(QStyle::SH_ToolTip_FallAsleepDelay, nullptr, w), 0);
    }
    EXPECT_GE(checked, 5);
    // Other windows keep the desktop's delays.
    EXPECT_NE(window->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, window), 1000);
}

TEST_F(EditorBaroWindow, ATabletEditorIsTwentyPixelsNarrowerAndStartsWithTheDefaultLaunchKind) {
    const FlightPtr f = addFlight(QDate(2024, 5, 1));
    currentConfig()->igcStartArt = QStringLiteral("W");
    for (const bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "tablet" : "normal screen");
        delete window;
        runFlags().largeDisplay = tablet;
        window = new SdiLogbuch(panes);
        window->resize(1100, 700);
        FlightEditor* e = editor();
        // Built, before any flight is read, it shows the launch kind of the settings.
        {
            std::unique_ptr<FlightEditorPane> built(panes.flightEditor(*window, QString()));
            auto* pane = dynamic_cast<MainFlightEditorPane*>(built.get());
            ASSERT_TRUE(pane);
            EXPECT_EQ(pane->editor()->fieldGet(QStringLiteral("STARTART")).toString(), "W");
        }
        EXPECT_EQ(e->minWidth(), e->initialWidth() - (tablet ? 20 : 0));
        window->show();
        window->refreshBrowser();
        listPane()->gotoFlight(f);
        QTRY_COMPARE(e->flight(), f);
        e->control<QRadioButton>(QStringLiteral("BARO"))->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(e->baroWindow()->x(), e->initialWidth() - (tablet ? 20 : 0));
    }
}

TEST_F(EditorBaroWindow, ATrackReadWithoutUtcTimesTakesThemFromItsBarogram) {
    const FlightPtr f = igcFlight();
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->igcBased());
    const auto raw = f->rawFlightAs<RawFlight>();
    ASSERT_TRUE(raw && raw->baro());
    const QString startUtc = raw->baro()->timeStartUtc();
    const QString landUtc = raw->baro()->timeLandUtc();
    ASSERT_FALSE(startUtc.isEmpty());
    raw->setTimeStartUtc(QString());
    raw->setTimeLandUtc(QString());
    // Local times that do not fit the track, two hours east of UTC.
    f->setTimeStart(QStringLiteral("05:00"));
    f->setTimeLand(QStringLiteral("06:00"));
    f->setUtcOffset(QStringLiteral("02:00"));
    f->setUtcOffsetMode(1);
    window->show();
    window->refreshBrowser();
    listPane()->gotoFlight(f);
    QTRY_COMPARE(editor()->flight(), f);

    EXPECT_EQ(raw->timeStartUtc(), startUtc);
    EXPECT_EQ(raw->timeLandUtc(), landUtc);
    const auto local = [](const QString& utc) {
        return QTime::fromString(utc.left(5), QStringLiteral("HH:mm")).addSecs(2 * 3600).toString(QStringLiteral("HH:mm:00"));
    };
    EXPECT_EQ(editor()->fieldGet(QStringLiteral("TIMESTART")).toString(), local(startUtc));
    EXPECT_EQ(editor()->fieldGet(QStringLiteral("TIMELAND")).toString(), local(landUtc));
}

// The left edge of the charts and of their axis labels in the pane's picture, as the pilot
// sees it: per row through a chart, the first pixel of the chart's own background, and the
// first pixel left of it that is not the pane's background (a label), the leftmost of each.
struct ChartEdges {
    int plotLeft = -1;
    int labelLeft = -1;
};
ChartEdges chartEdges(const QImage& picture) {
    const QRgb pane = qRgb(217, 224, 225);
    const QRgb charts[] = {qRgb(255, 255, 218), qRgb(200, 200, 255)};
    ChartEdges edges;
    for (int y = 0; y < picture.height(); ++y) {
        int plot = -1;
        for (int x = 0; x < picture.width() && plot < 0; ++x)
            if (std::find(std::begin(charts), std::end(charts), picture.pixel(x, y) | 0xff000000u) != std::end(charts))
                plot = x;
        if (plot < 0) continue;
        if (edges.plotLeft < 0 || plot < edges.plotLeft) edges.plotLeft = plot;
        for (int x = 0; x < plot - 1; ++x)
            if ((picture.pixel(x, y) | 0xff000000u) != pane) {
                if (edges.labelLeft < 0 || x < edges.labelLeft) edges.labelLeft = x;
                break;
            }
    }
    return edges;
}

TEST_F(EditorBaroWindow, TheChartsAxisLabelsStayWholeAtTheMainWindowsLeastWidth) {
    const FlightPtr f = igcFlight();
    ASSERT_TRUE(f);
    showDiagram(f);
    auto* preset = editor()->control<QComboBox>(QStringLiteral("CMBPRESET"));
    ASSERT_TRUE(preset);
    // A preset with the climb chart, whose labels ("-2.0 m/s") are the widest.
    int climb = -1;
    for (int i = 0; i < preset->count() && climb < 0; ++i)
        if (preset->itemData(i).toStringList().contains(QStringLiteral("VARIO"))) climb = i;
    ASSERT_GE(climb, 0);
    preset->setCurrentIndex(climb);
    BaroPane* pane = editor()->baroWindow();
    ASSERT_TRUE(pane);
    const int height = window->height();
    const auto picture = [&](int width) {
        window->resize(width, height);
        QCoreApplication::processEvents();
        pane->render();
        return pane->grab().toImage();
    };
    // Wide, the labels have room; at the least width they need the same room, whole.
    const ChartEdges wide = chartEdges(picture(1900));
    const QImage narrowPicture = picture(window->minimumWidth());
    const ChartEdges narrow = chartEdges(narrowPicture);
    const QString shots = qEnvironmentVariable("VS_SHOTS");
    if (!shots.isEmpty()) narrowPicture.save(shots + "/editor_chart_least_width.png");
    ASSERT_GE(wide.plotLeft, 0);
    ASSERT_GT(wide.labelLeft, 0) << "the wide pane shows its labels whole";
    ASSERT_GE(narrow.plotLeft, 0);
    EXPECT_GT(narrow.labelLeft, 0) << "a label starts at the pane's edge, cut";
    EXPECT_GE(narrow.plotLeft - narrow.labelLeft, wide.plotLeft - wide.labelLeft - 1);
}

}  // namespace
}  // namespace vs
