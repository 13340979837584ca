// What a flight's charts tell the pilot, checked against the IGC file itself: the time of
// day of a point under the pointer, the take-off and landing values the markers give, the
// markers in every chart that shows the flight, the chart window's title, and the tip that
// says how the markers are set.

#include <QApplication>
#include <QDir>
#include <QCursor>
#include <QFile>
#include <QHelpEvent>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <iostream>
#include <limits>

#include "foundation/texts.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_optimization.h"
#include "tracks/barogram.h"
#include "tracks/igc_reader.h"
#include "igc_samples.h"
#include "real_desktop.h"
#include "window_fixture.h"
#include "windows/display/baro_controller.h"
#include "windows/display/display_interfaces.h"
#include "windows/editors/baro_window.h"
#include "windows/editors/info_panes.h"

namespace vs {
namespace {

// The fix of the file at a point of the track: the one nearest to its position.
test::IgcFix chartFixAt(const QList<test::IgcFix>& fixes, qint32 breite, qint32 laenge) {
    test::IgcFix best;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const test::IgcFix& f : fixes) {
        const qint64 d = qint64(f.breite - breite) * (f.breite - breite) +
                         qint64(f.laenge - laenge) * (f.laenge - laenge);
        if (d < bestDistance) {
            bestDistance = d;
            best = f;
        }
    }
    EXPECT_LE(bestDistance, 8) << "no fix of the file at " << breite << " " << laenge;
    return best;
}

// The fix of the file at that UTC time of day.
test::IgcFix chartFixAtUtc(const QList<test::IgcFix>& fixes, const QString& utc) {
    const QTime wanted = QTime::fromString(utc, "hh:mm:ss");
    for (const test::IgcFix& f : fixes)
        if (f.utc == wanted) return f;
    ADD_FAILURE() << "no fix at " << utc.toStdString();
    return {};
}

int chartMinutesOfDay(const QTime& t) {
    return t.hour() * 60 + t.minute();
}

// The text of that number in the source's table of a language ("GER", "ENG", "FRA").
QString chartTableText(const QString& language, int number) {
    QFile table(QStringLiteral(VS_SOURCE_DIR "/../resources/lang/LB.") + language);
    if (!table.open(QIODevice::ReadOnly)) return {};
    const QByteArray key = QByteArray::number(number) + '\t';
    for (const QByteArray& line : table.readAll().split('\n'))
        if (line.startsWith(key)) return QString::fromUtf8(line.mid(key.size())).trimmed();
    return {};
}

FlightPtr flightOfId(const LogbuchPtr& logbook, const QString& id) {
    for (const FlightPtr& f : logbook->flights())
        if (f->id() == id) return f;
    return nullptr;
}

// Our own flight and a real one of the shared data.
QList<test::IgcSample> chartSamples() {
    return test::igcSamples(test::straightFlight("HFGTYGLIDERTYPE:Test Wing 3\r\n"), {"20180427.igc"});
}

class ChartValues : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        currentConfig()->igcAutoImport = true;
    }
    void TearDown() override {
        setModifierQuery({});
        delete BaroWindow::instance(false);
        WindowFixture::TearDown();
    }
    FlightPtr importFlight(const test::IgcSample& sample) {
        const QString path = program.path() + "incoming/" + sample.name;
        EXPECT_TRUE(test::writeFile(path, sample.igc));
        IgcImportArguments args;
        args.files = {path};
        args.autoCommit = true;
        const IgcImportResult result = window->importIgcs(args);
        return result.added.isEmpty() ? nullptr : result.added.first();
    }
    FlightEditor* editor() const { return editorPane()->editor(); }
    // The flight current in the list and its charts in the editor, as the pilot sees them.
    void showChart(const FlightPtr& f) {
        window->resize(1280, 800);
        window->show();
        listPane()->gotoFlight(f);
        listPane()->listWindow()->browser().editorTimerFired();
        editor()->setStatMode(2);
        editor()->drawData(true);
        ASSERT_TRUE(editor()->baroWindow() && editor()->baroWindow()->isVisible());
        editor()->baroWindow()->render();
    }
    // The chart window of the flight, as a double click in the editor's chart opens it.
    BaroPane* chartWindow(const FlightPtr& f) {
        BaroWindow* chart = BaroWindow::show(f, false, window);
        chart->resize(1100, 650);
        chart->pane()->render();
        return chart->pane();
    }
    // The x of those flight seconds in a pane's charts.
    static int xOf(BaroPane* pane, double seconds) {
        BaroGraphicsController& c = *pane->controller();
        return c.graphics()->getPhysCoordX(c.chartWorldXOfTime(seconds));
    }
    // A click in a pane's charts with Shift (sets a marker) or Ctrl (removes one).
    static void click(BaroPane* pane, double seconds, bool landing, ModifierState keys) {
        setModifierQuery([keys] { return keys; });
        pane->controller()->onMouseAction(landing ? kRightButtonUp : kLeftButtonUp,
                                          xOf(pane, seconds), pane->height() / 2);
        setModifierQuery({});
    }
    static void setMarker(BaroPane* pane, double seconds, bool landing) {
        click(pane, seconds, landing, {true, false});
    }
    static void removeMarker(BaroPane* pane, bool landing) {
        click(pane, 60, landing, {false, true});
    }
    // The first line of the information box with the pointer at those seconds:
    // "flight time (time of day)".
    static QString infoAt(BaroPane* pane, double seconds) {
        setModifierQuery([] { return ModifierState{}; });
        pane->controller()->onMouseAction(kMouseMove, xOf(pane, seconds), pane->height() / 2);
        setModifierQuery({});
        const DrawObjectPtr text = pane->controller()->getDrawObject("TEXT1");
        return text && text->text() ? *text->text() : QString();
    }
    // The file's fix at the chart's sample of that flight time.
    static test::IgcFix fixAtSample(BaroPane* pane, const QList<test::IgcFix>& fixes, qint32 seconds) {
        for (const TrackRow& row : pane->controller()->graphValues().track)
            if (qint32(row.seconds) == seconds) return chartFixAt(fixes, row.breite, row.laenge);
        ADD_FAILURE() << "no sample at " << seconds;
        return {};
    }
    // A fix's time of day as the flight's times read: its UTC time moved by the flight's offset.
    static QTime localOf(Flight& f, const test::IgcFix& fix) {
        const auto baro = std::dynamic_pointer_cast<BarogramFromIgc>(flightBaro(f));
        EXPECT_TRUE(baro);
        return fix.utc.addSecs(baro ? baro->appliedUtcOffset() : 0);
    }
};

// Hovering the chart shows the time of day of the fix under the pointer, to the second, with
// a take-off marker set before it or not, and after a restart.
TEST_F(ChartValues, TheClockOfAPointIsTheTimeOfItsFix) {
    for (const test::IgcSample& sample : chartSamples()) {
        SCOPED_TRACE(sample.name.toStdString());
        const QList<test::IgcFix> fixes = test::fixesOfIgc(sample.igc);
        FlightPtr f = importFlight(sample);
        ASSERT_TRUE(f) << ui.boxTexts().join("\n").toStdString();
        showChart(f);
        BaroPane* pane = chartWindow(f);
        const qint32 hovered = 45 * 60 + 17;
        // The box's "flight time (time of day)" and the fix's own time of day.
        const auto expectInfo = [&](const char* when) {
            const QString info = infoAt(pane, hovered);
            EXPECT_EQ(info.size(), 19) << when << ": " << info.toStdString();
            const QString clock =
                localOf(*f, fixAtSample(pane, fixes, Barogram::secondsOfTime(info.left(8))))
                    .toString("hh:mm:ss");
            EXPECT_EQ(info.mid(10, 8).toStdString(), clock.toStdString())
                << when << ": " << info.toStdString();
            return std::make_pair(info.left(8), clock);
        };
        expectInfo("detected take-off");
        setMarker(pane, 15 * 60, false);
        ASSERT_FALSE(f->startUtc().isEmpty());
        const auto [sampleTime, sampleClock] = expectInfo("take-off marker");
        // The window's CSV export gives the row the same time of day.
        QTemporaryDir dir;
        ui.fileNames = {dir.path() + "/chart.csv"};
        ASSERT_TRUE(BaroWindow::instance(false)->pshExport());
        // The name carries the window's smoothing: the one file the export wrote.
        const QStringList written = QDir(dir.path()).entryList(QDir::Files);
        ASSERT_EQ(written.size(), 1) << written.join(' ').toStdString();
        QFile csv(dir.path() + '/' + written.first());
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        const QByteArray rows = csv.readAll();
        EXPECT_TRUE(
            rows.contains("\n" + sampleTime.toLatin1() + ';' + sampleClock.toLatin1() + ';'))
            << sampleTime.toStdString() << " " << sampleClock.toStdString();
        setMarker(pane, 80 * 60, true);
        expectInfo("both markers");

        // Saved and opened again, as after a restart.
        window->runCommand("SaveForced");
        window->activateLogbuch(Logbuch::readFile(data("Flugbuch.XML")));
        f = flightOfId(mainLogbuch(), f->id());
        ASSERT_TRUE(f && !f->startUtc().isEmpty());
        showChart(f);
        pane = chartWindow(f);
        expectInfo("after a restart");
        delete BaroWindow::instance(false);
    }
}

// The take-off and landing markers give the flight its take-off and landing altitude and
// position, its gain and its duration from the fixes at the markers, in the saved logbook and
// in the editor at once.
TEST_F(ChartValues, TakeOffAndLandingValuesAreThoseOfTheFixesAtTheMarkers) {
    for (const test::IgcSample& sample : chartSamples()) {
        SCOPED_TRACE(sample.name.toStdString());
        const QList<test::IgcFix> fixes = test::fixesOfIgc(sample.igc);
        const FlightPtr f = importFlight(sample);
        ASSERT_TRUE(f) << ui.boxTexts().join("\n").toStdString();
        showChart(f);
        BaroPane* pane = editor()->baroWindow();
        const auto baro = flightBaro(*f);
        ASSERT_TRUE(baro);
        // The pressure altitudes are lifted to the GPS level by one amount for the whole track.
        const int lift = f->altStart() - chartFixAtUtc(fixes, baro->rawTimeStartUtc()).pressure;
        const int gainBefore = f->gewinn();

        setMarker(pane, 15 * 60, false);
        setMarker(pane, 80 * 60, true);
        ASSERT_FALSE(f->startUtc().isEmpty());
        ASSERT_FALSE(f->landUtc().isEmpty());
        const test::IgcFix takeOff = fixAtSample(pane, fixes, Barogram::secondsOfTime(f->startUtc()));
        const test::IgcFix landing = fixAtSample(pane, fixes, Barogram::secondsOfTime(f->landUtc()));
        int highest = std::numeric_limits<int>::min();
        for (const test::IgcFix& fix : fixes)
            if (fix.utc >= takeOff.utc && fix.utc <= landing.utc)
                highest = std::max(highest, fix.pressure + lift);
        const int minutes =
            chartMinutesOfDay(localOf(*f, landing)) - chartMinutesOfDay(localOf(*f, takeOff));

        // The saved logbook holds the values, its stored minutes too.
        window->runCommand("SaveForced");
        const LogbuchPtr saved = Logbuch::readFile(data("Flugbuch.XML"));
        const FlightPtr stored = saved ? flightOfId(saved, f->id()) : nullptr;
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->classInfo().field("_NMINUTES")->get(*stored).toInt(), minutes);
        EXPECT_EQ(stored->altStart(), takeOff.pressure + lift);
        EXPECT_NEAR(stored->property("BREITESTART").toInt(), takeOff.breite, 1);
        EXPECT_EQ(stored->ueberhoehung(), highest - (takeOff.pressure + lift));

        EXPECT_EQ(f->altStart(), takeOff.pressure + lift);
        EXPECT_EQ(f->altLand(), landing.pressure + lift);
        EXPECT_NEAR(f->property("BREITESTART").toInt(), takeOff.breite, 1);
        EXPECT_NEAR(f->property("LAENGESTART").toInt(), takeOff.laenge, 1);
        EXPECT_NEAR(f->property("BREITELAND").toInt(), landing.breite, 1);
        EXPECT_NEAR(f->property("LAENGELAND").toInt(), landing.laenge, 1);
        // The highest point between the markers, and the height above take-off.
        EXPECT_EQ(f->maxA1(), highest);
        EXPECT_EQ(f->maxA2(), highest - (takeOff.pressure + lift));
        EXPECT_EQ(f->ueberhoehung(), highest - (takeOff.pressure + lift));
        EXPECT_LT(f->gewinn(), gainBefore) << "the climbs before the take-off marker do not count";
        EXPECT_EQ(f->minutes(), minutes);

        // The editor shows them at once.
        EXPECT_EQ(editor()->fieldGet("ALTSTART").toInt(), takeOff.pressure + lift);
        EXPECT_EQ(editor()->fieldGet("ALTLAND").toInt(), landing.pressure + lift);
        EXPECT_EQ(editor()->fieldGet("MAXA2").toInt(), highest - (takeOff.pressure + lift));
        EXPECT_EQ(editor()->fieldGet("UEBERHOEHUNG").toInt(), highest - (takeOff.pressure + lift));
    }
}

// Markers set or removed in one chart of the flight show in the other at once: the editor's
// chart follows the chart window, and the chart window the editor's chart.
TEST_F(ChartValues, EveryChartOfTheFlightShowsItsMarkersAsTheyAre) {
    for (const test::IgcSample& sample : chartSamples()) {
        SCOPED_TRACE(sample.name.toStdString());
        const FlightPtr f = importFlight(sample);
        ASSERT_TRUE(f);
        showChart(f);
        BaroPane* small = editor()->baroWindow();
        BaroPane* large = chartWindow(f);
        const auto markers = [](BaroPane* pane) {
            return std::string(pane->controller()->drawEntry("LINEMANSTART") ? "T" : "-") +
                   (pane->controller()->drawEntry("LINEMANLAND") ? "L" : "-");
        };
        // The climb the chart shows before the take-off marker: none while it is set.
        const auto climbBefore = [](BaroPane* pane, double seconds) {
            double sum = 0;
            for (const ChartPoint& p : pane->controller()->graphValues().vario)
                if (p.x < seconds) sum += std::abs(p.y);
            return sum;
        };
        setMarker(large, 15 * 60, false);
        setMarker(large, 80 * 60, true);
        EXPECT_EQ(markers(large), "TL");
        EXPECT_TRUE(large->controller()->getDrawObject("TEXT1")) << "the box at the pointer stays";
        EXPECT_EQ(markers(small), "TL");
        EXPECT_EQ(climbBefore(small, 15 * 60 - 60), 0);
        // The editor shows the flight anew (the row chosen again): the markers removed in the
        // chart window leave its chart too.
        showChart(f);
        ASSERT_EQ(markers(small), "TL");
        removeMarker(large, false);
        removeMarker(large, true);
        EXPECT_EQ(markers(small), "--");
        EXPECT_GT(climbBefore(small, 15 * 60 - 60), 0);

        setMarker(small, 20 * 60, false);
        EXPECT_EQ(markers(large), "T-");
        removeMarker(small, false);
        EXPECT_EQ(markers(large), "--");
        EXPECT_TRUE(f->startUtc().isEmpty() && f->landUtc().isEmpty());
        delete BaroWindow::instance(false);
    }
}

// The chart window's title names the flight as it now is: after the optimisation its score
// kind, not "no score".
TEST_F(ChartValues, TheChartWindowsTitleFollowsTheOptimisation) {
    for (const test::IgcSample& sample : chartSamples()) {
        SCOPED_TRACE(sample.name.toStdString());
        const FlightPtr f = importFlight(sample);
        ASSERT_TRUE(f);
        showChart(f);
        chartWindow(f);
        BaroWindow* chart = BaroWindow::instance(false);
        ASSERT_TRUE(chart->windowTitle().endsWith(pdbTxt(10034)))
            << chart->windowTitle().toStdString();
        listPane()->runCommand("PSHOPTIMIZE");
        ASSERT_GT(f->xcKm(), 0);
        EXPECT_NE(f->xcMode(), pdbTxt(10034));
        EXPECT_EQ(chart->windowTitle().toStdString(), (pdbTxt(103) + ": " + BaroWindow::captionOf(*f)).toStdString());
        EXPECT_TRUE(chart->windowTitle().endsWith(f->xcMode()))
            << chart->windowTitle().toStdString();
        delete BaroWindow::instance(false);
    }
}

// The charts say how the markers are set, in the pilot's language, and so does the help.
TEST_F(ChartValues, TheChartsTipAndTheHelpSayHowMarkersAreSet) {
    const test::IgcSample sample = chartSamples().first();
    const FlightPtr f = importFlight(sample);
    ASSERT_TRUE(f);
    showChart(f);
    BaroPane* large = chartWindow(f);
    QFile page(QStringLiteral(VS_SOURCE_DIR "/../resources/help/LB.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    // The tip is there as the charts open, before any switch of the language.
    for (const int number : {99100, 99101, 99102}) {
        EXPECT_TRUE(editor()->baroWindow()->toolTip().contains(pdbTxt(number))) << number;
        EXPECT_TRUE(large->toolTip().contains(pdbTxt(number))) << number;
    }
    const struct {
        const char* language;
        const char* table;
        const char* from;
        const char* to;
    } languages[] = {{"GERMAN", "GER", "id=\"de\"", "id=\"en\""},
                     {"ENGLISH", "ENG", "id=\"en\"", "id=\"fr\""},
                     {"FRENCH", "FRA", "id=\"fr\"", "</body>"}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.language);
        window->switchToLanguage(language.language);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        const QString help =
            html.mid(html.indexOf(language.from)).section(language.to, 0, 0).simplified();
        for (const int number : {99100, 99101, 99102}) {
            const QString text = chartTableText(language.table, number);
            ASSERT_FALSE(text.isEmpty()) << number;
            EXPECT_EQ(pdbTxt(number), text);
            EXPECT_TRUE(editor()->baroWindow()->toolTip().contains(text))
                << editor()->baroWindow()->toolTip().toStdString();
            EXPECT_TRUE(large->toolTip().contains(text)) << large->toolTip().toStdString();
            EXPECT_TRUE(help.contains(text)) << text.toStdString();
        }
    }
}

// The tip that tells how the markers are set leaves the value box under the pointer readable
// and goes along when its window moves.
TEST_F(ChartValues, TheMarkersTipLeavesTheValueBoxReadableAndMovesWithItsWindow) {
    VS_ON_REAL_DESKTOP(QSize(1600, 1000));
    const test::IgcSample sample = chartSamples().first();
    const FlightPtr f = importFlight(sample);
    ASSERT_TRUE(f);
    showChart(f);
    BaroPane* large = chartWindow(f);
    QTest::qWait(200);
    const auto shownTip = []() -> QWidget* {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible()) return w;
        return nullptr;
    };
    {
        BaroPane* pane = large;
        const qint32 hovered = 45 * 60 + 17;
        ASSERT_FALSE(infoAt(pane, hovered).isEmpty());
        const QPoint pointer(xOf(pane, hovered), pane->height() / 2);
        // The pointer rests there, as the pilot's does.
        QCursor::setPos(pane->mapToGlobal(pointer));
        QTest::qWait(200);
        QHelpEvent help(QEvent::ToolTip, pointer, pane->mapToGlobal(pointer));
        QApplication::sendEvent(pane, &help);
        QWidget* tip = shownTip();
        ASSERT_TRUE(tip);
        const QPoint at = pane->mapToGlobal(pointer);
        // The value box: right of the pointer (left of it near the charts' end), from the
        // pointer's height down through its six lines.
        const QRect box(at.x() - 200, at.y(), 400, 80);
        EXPECT_FALSE(tip->geometry().intersects(box))
            << tip->geometry().x() << "," << tip->geometry().y() << " " << tip->width() << "x" << tip->height()
            << " pointer " << at.x() << "," << at.y();
        const QString folder = qEnvironmentVariable("VS_SHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            QTest::qWait(300);
            QApplication::primaryScreen()->grabWindow(0).save(folder + "/chart_tip_and_box.png");
        }

        // The window moves: the tip keeps its place beside the pointer.
        QWidget* frame = pane->window();
        const QPoint windowBefore = frame->pos();
        const QPoint tipBefore = tip->pos();
        frame->move(windowBefore + QPoint(60, 40));
        QTRY_VERIFY_WITH_TIMEOUT(frame->pos() != windowBefore, 3000);
        QTest::qWait(100);
        const QPoint moved = frame->pos() - windowBefore;
        QWidget* still = shownTip();
        ASSERT_TRUE(still);
        EXPECT_EQ(still->pos(), tipBefore + moved);
        QToolTip::hideText();
        frame->move(windowBefore);
        QTest::qWait(100);
    }
}

// Pictures of the charts with both markers, the pointer on a point and the tip, in each
// language: only with VS_SHOTS naming the folder they go to.
TEST_F(ChartValues, PicturesOfTheChartsWithTheirMarkers) {
    const QString folder = qEnvironmentVariable("VS_SHOTS");
    if (folder.isEmpty()) GTEST_SKIP() << "VS_SHOTS names no folder";
    const test::IgcSample sample = chartSamples().last();
    const FlightPtr f = importFlight(sample);
    ASSERT_TRUE(f);
    for (const char* language : {"GERMAN", "ENGLISH", "FRENCH"}) {
        window->switchToLanguage(language);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        showChart(f);
        BaroPane* large = chartWindow(f);
        if (f->startUtc().isEmpty()) {
            setMarker(large, 15 * 60, false);
            setMarker(large, 80 * 60, true);
        }
        infoAt(large, 45 * 60 + 17);
        infoAt(editor()->baroWindow(), 45 * 60 + 17);
        QTest::qWait(100);
        large->window()->grab().save(folder + "/chart_window_" + QLatin1String(language) + ".png");
        window->grab().save(folder + "/main_editor_" + QLatin1String(language) + ".png");
        QToolTip::showText(large->mapToGlobal(QPoint(200, 150)), large->toolTip(), large);
        QTest::qWait(100);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
                w->grab().save(folder + "/chart_tip_" + QLatin1String(language) + ".png");
        QToolTip::hideText();
    }
}

}  // namespace
}  // namespace vs
