// What the pilot reads beside a flight, checked against the IGC file and the stored result:
// the contest route on the map as flown, the "max" column and its tip, the words that
// describe a flight without an area, the kind named in the XC details, the same numbers
// after the logbook is read again and in the file written again, and editor fields that show
// their whole value.

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <cmath>
#include <iostream>

#include "airspace/airspace.h"
#include "app/config.h"
#include "dialogs/import/tracks_dialog.h"
#include "foundation/texts.h"
#include "foundation/zip_archive.h"
#include "logbook/flight_from_raw.h"
#include "logbook/flight_text.h"
#include "tracks/optimized_igc.h"
#include "igc_samples.h"
#include "window_fixture.h"
#include "windows/display/baro_controller.h"
#include "windows/display/draw_objects.h"
#include "windows/editors/flight_editor.h"
#include "windows/flightlist/flight_grid_model.h"
#include "windows/flightlist/flight_grid_view.h"
#include "windows/flightlist/flight_list_window.h"
#include "../ui/ui_test_helpers.h"

namespace vs {
namespace {


// Great-circle distance in km between two points in 1/100000 degree.
double haversineKm(qint32 lat1, qint32 lon1, qint32 lat2, qint32 lon2) {
    const double rad = M_PI / 180.0 / 100000.0;
    const double dLat = (lat2 - lat1) * rad;
    const double dLon = (lon2 - lon1) * rad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 6371.0 * 2 * std::atan2(std::sqrt(a), std::sqrt(1 - a));
}

// A point in 1/100000 degree.
struct Fix {
    qint32 breite = 0;
    qint32 laenge = 0;
};

QList<Fix> fixesOf(const QByteArray& igc) {
    QList<Fix> fixes;
    for (const test::IgcFix& f : test::fixesOfIgc(igc)) fixes.append({f.breite, f.laenge});
    return fixes;
}

// A route point of the stored result ("12:03:45 N 47:12.345 E 8:30.150  12.345") read as
// degrees and minutes, in 1/100000 degree.
Fix routePoint(const QString& line) {
    const QStringList t = line.simplified().split(' ');
    const auto value = [](const QString& hemisphere, const QString& text, const QString& positive) {
        const double v = text.section(':', 0, 0).toDouble() + text.section(':', 1).toDouble() / 60.0;
        return qint32(std::lround(v * 100000 * (hemisphere == positive ? 1 : -1)));
    };
    return {value(t.value(1), t.value(2), "N"), value(t.value(3), t.value(4), "E")};
}

// The points of an encoded polyline (latitude first), in 1/100000 degree.
QList<Fix> decodedPolyline(const QString& code) {
    QList<qint32> values;
    for (qsizetype i = 0; i < code.size();) {
        qint32 result = 0;
        int shift = 0;
        int b = 0;
        do {
            b = code.at(i++).unicode() - 63;
            result |= (b & 0x1f) << shift;
            shift += 5;
        } while (b >= 0x20 && i < code.size());
        values.append((result & 1) ? ~(result >> 1) : (result >> 1));
    }
    QList<Fix> points;
    Fix p;
    for (qsizetype i = 0; i + 1 < values.size(); i += 2) {
        p.breite += values[i];
        p.laenge += values[i + 1];
        points.append(p);
    }
    return points;
}

// Our own free flight and real flights of the shared data.
QList<test::IgcSample> samples(const QStringList& shared) { return test::igcSamples(test::straightFlight(), shared); }

class ShownValues : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        currentConfig()->igcAutoImport = true;
    }
    void TearDown() override {
        delete DlgTracks::instance();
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
    // The flight current in the list and optimised from the list, as the pilot does it.
    void optimise(const FlightPtr& f) {
        window->refreshBrowser();
        listPane()->gotoFlight(f);
        listPane()->runCommand("PSHOPTIMIZE");
    }
    FlightListWindow* rows() const { return listPane()->listWindow(); }
    int column(const char* symbol) const { return rows()->browser().columnOf({QString::fromLatin1(symbol)}); }
    QModelIndex cell(const FlightPtr& f, const char* symbol) const {
        const int row = static_cast<int>(rows()->browser().visibleFlights().indexOf(f));
        return rows()->model()->index(row, column(symbol));
    }
    FlightEditor* editor() const { return editorPane()->editor(); }
    // A picture for the pilot's eye where VS_SHOTS names a folder.
    void shot(QWidget* w, const QString& name) {
        const QString shots = qEnvironmentVariable("VS_SHOTS");
        if (shots.isEmpty()) return;
        QDir().mkpath(shots);
        w->grab().save(shots + "/" + name + ".png");
    }
};

// The route of the stored result as the maps draw it: a free distance from its start over
// its three turn points to its finish, a triangle closed on its first turn point.
TEST_F(ShownValues, TheContestRouteIsDrawnAsFlownOnlyATriangleCloses) {
    bool free = false;
    for (const test::IgcSample& sample : samples({"20180427.igc", "scoring/freeflight-xcontest-66.46.igc"})) {
        SCOPED_TRACE(sample.name.toStdString());
        delete DlgTracks::instance();
        const FlightPtr f = importFlight(sample);
        ASSERT_TRUE(f);
        optimise(f);
        const auto result = f->optimizedIgcAs<OptimizedIgc>();
        ASSERT_TRUE(result && f->xcKm() > 0);
        const QString mode = result->xcMode().name;
        const QStringList lines = mode == kXcModeFreeDistance   ? result->fstWp
                                  : mode == kXcModeFlatTriangle ? result->fldWp
                                                                : result->faiWp;
        ASSERT_EQ(lines.size(), 5);
        QList<Fix> expected;
        if (mode == kXcModeFreeDistance) {
            free = true;
            for (const QString& line : lines) expected.append(routePoint(line));
            // Start and finish are fixes of the file.
            const QList<Fix> fixes = fixesOf(sample.igc);
            for (const Fix& end : {expected.first(), expected.last()})
                EXPECT_TRUE(std::any_of(fixes.begin(), fixes.end(), [&end](const Fix& x) {
                    return std::abs(x.breite - end.breite) <= 1 && std::abs(x.laenge - end.laenge) <= 1;
                }));
        } else {
            for (int i = 1; i <= 3; ++i) expected.append(routePoint(lines[i]));
            expected.append(expected.first());
        }

        // A click on its row ticks it alone, as the pilot chooses the flight for the map.
        window->refreshBrowser();
        listPane()->gotoFlight(f);
        ASSERT_EQ(window->visibleAndCheckedFlights(), QList<FlightPtr>{f});
        currentConfig()->autoThermik = true;
        ui.answers = {mb::kIdYes};
        window->runCommand("pshShowMap");
        DlgTracks* map = DlgTracks::instance();
        ASSERT_TRUE(map);
        // The own map: one line through the route's points in the kind's colour.
        BaroGraphicsController* c = map->mapPane()->controller();
        ASSERT_TRUE(c);
        const QString name = mode == kXcModeFreeDistance ? "ST1" : mode == kXcModeFlatTriangle ? "LD1" : "AI1";
        const auto line = std::dynamic_pointer_cast<LineObjectExtended>(c->getDrawObject(name));
        ASSERT_TRUE(line) << name.toStdString();
        const QList<QPoint> vertices = line->vertices();
        ASSERT_EQ(vertices.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(vertices[i].x(), c->laengeToPhysX(expected[i].laenge), 1) << i;
            EXPECT_NEAR(vertices[i].y(), c->breiteToPhysY(expected[i].breite), 1) << i;
        }
        // The web map's route record: the same points.
        QString route;
        for (const QString& record : map->map().webText().split('\f'))
            if (record.startsWith("TX\n")) route = record;
        const QStringList parts = route.split('\n');
        ASSERT_EQ(parts.size(), 5) << route.toStdString();
        const QList<Fix> web = decodedPolyline(parts[3]);
        ASSERT_EQ(web.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(web[i].breite, expected[i].breite, 1) << i;
            EXPECT_NEAR(web[i].laenge, expected[i].laenge, 1) << i;
        }
        if (mode == kXcModeFreeDistance) shot(map, "free_route_map_" + sample.name.section('.', 0, 0));
    }
    EXPECT_TRUE(free) << "no flight scored as a free distance";
}

// The "max" column shows the distance from take-off to landing, after the optimisation the
// longest route, and its tip says so in the pilot's language.
TEST_F(ShownValues, TheMaxColumnAndItsTipSayTheSame) {
    for (const test::IgcSample& sample : samples({"20180427.igc"})) {
        SCOPED_TRACE(sample.name.toStdString());
        const FlightPtr f = importFlight(sample);
        ASSERT_TRUE(f);
        window->refreshBrowser();
        const double straight =
            haversineKm(f->property("BREITESTART").toInt(), f->property("LAENGESTART").toInt(),
                        f->property("BREITELAND").toInt(), f->property("LAENGELAND").toInt());
        EXPECT_NEAR(cell(f, "DISTANCE").data(FlightGridModel::kValueRole).toDouble(), straight, 0.05);
        optimise(f);
        const auto result = f->optimizedIgcAs<OptimizedIgc>();
        ASSERT_TRUE(result);
        const double longest = std::max({result->fstKm, result->fldKm, result->faiKm});
        EXPECT_NEAR(cell(f, "DISTANCE").data(FlightGridModel::kValueRole).toDouble(), longest, 0.005);
    }
    const struct {
        const char* language;
        QStringList words;
    } languages[] = {{"GERMAN", {"Start", "Landung", "Optimierung"}},
                     {"ENGLISH", {"take-off", "landing", "optimised"}},
                     {"FRENCH", {"décollage", "atterrissage", "optimisation"}}};
    for (const auto& language : languages) {
        window->switchToLanguage(language.language);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        const QString tip = rows()->model()->headerData(column("DISTANCE"), Qt::Horizontal, Qt::ToolTipRole).toString();
        for (const QString& word : language.words)
            EXPECT_TRUE(tip.contains(word)) << language.language << ": " << tip.toStdString();
    }
}

// A flight without an area is described by its take-off, or by its date without a place: no
// separator stands in front.
TEST_F(ShownValues, AFlightWithoutAnAreaIsDescribedWithoutALeadingSeparator) {
    window->switchToLanguage("GERMAN");
    // A control zone, so that the airspace test has something to check.
    auto ctr = std::make_shared<Airspace>();
    ctr->name = "Somewhere";
    ctr->setKlasse("CTR");
    ctr->setFloor("GND");
    ctr->setCeiling("FL100");
    for (const auto& [lat, lon] : {std::pair{45.0, 7.0}, {45.0, 7.1}, {45.1, 7.1}})
        ctr->addPoint(std::make_shared<AirspacePoint>(lat, lon));
    places->locations.append(ctr);
    const FlightPtr named = addFlight(QDate(2023, 5, 1), true);
    named->setStart("Tegelberg");
    const FlightPtr bare = addFlight(QDate(2023, 5, 2), true);
    window->refreshBrowser();
    listPane()->gotoFlight(named);
    ctrlClick({bare});
    ui.progressSteps.clear();
    window->runCommand("TestAirspaces");
    ASSERT_EQ(ui.progressSteps.size(), 2);
    for (const QString& line : ui.progressSteps) {
        EXPECT_FALSE(line.startsWith(',') || line.startsWith('-') || line.startsWith(' ')) << line.toStdString();
        EXPECT_TRUE(line.startsWith("Tegelberg, 01.05.2023 10:00: ") || line.startsWith("02.05.2023 10:00: "))
            << line.toStdString();
    }
}

// The XC details name the kind of the route in words, in the pilot's language.
TEST_F(ShownValues, TheXcDetailsNameTheKindInWords) {
    const FlightPtr f = importFlight(samples({}).first());
    ASSERT_TRUE(f);
    optimise(f);
    ASSERT_EQ(f->xcModeAsSymbol(), kXcModeFreeDistance);
    for (const char* language : {"GERMAN", "ENGLISH", "FRENCH"}) {
        window->switchToLanguage(language);
        ui.boxes.clear();
        listPane()->runCommand("PSHSHOWOPTIMIZE");
        ASSERT_EQ(ui.boxes.size(), 1);
        const QString text = ui.boxes.first().text;
        EXPECT_TRUE(text.startsWith(pdbTxt(12154) + ": " + pdbTxt(10033) + "\r\n")) << text.toStdString();
        EXPECT_FALSE(text.contains("BMP")) << text.toStdString();
    }
}

// The numbers the list shows are those the logbook keeps: the same after it is saved and read
// again, and the same in memory as in the file.
TEST_F(ShownValues, TheListShowsTheSameNumbersAfterARestart) {
    const QList<test::IgcSample> flights = samples({"20180427.igc", "napret.igc", "scoring/tri.igc", "skytraxx21-2023-04-15.igc"});
    for (const test::IgcSample& sample : flights) {
        const FlightPtr f = importFlight(sample);
        ASSERT_TRUE(f) << sample.name.toStdString();
        optimise(f);
    }
    // A value typed with more decimals than the file keeps.
    const FlightPtr typed = logbook->flights().first();
    window->refreshBrowser();
    listPane()->gotoFlight(typed);
    ASSERT_TRUE(rows()->cellEditEnd(column("ASCENT"), "3.449"));
    window->refreshBrowser();
    const char* columns[] = {"XCPOINTS", "XCKM", "DISTANCE", "ASCENT", "DESCENT", "MAXG"};
    const auto shown = [&] {
        QMap<QString, QString> texts;
        for (const FlightPtr& f : mainLogbuch()->flights())
            for (const char* symbol : columns)
                texts.insert(f->id() + " " + symbol, cell(f, symbol).data(Qt::DisplayRole).toString());
        return texts;
    };
    const QMap<QString, QString> before = shown();
    // The contest columns in sight for the pictures.
    rows()->view()->scrollTo(cell(typed, "MAXG"));
    rows()->view()->scrollTo(cell(typed, "XCPOINTS"));
    QMap<QString, QList<double>> kept;
    for (const FlightPtr& f : mainLogbuch()->flights())
        kept.insert(f->id(), {f->xcPunkte(), f->xcKm(), f->distance(), f->maxAscent(), f->maxDescent(), f->maxG()});
    shot(window, "list_before_restart");

    window->runCommand("SaveForced");
    window->activateLogbuch(Logbuch::readFile(data("Flugbuch.XML")));
    window->refreshBrowser();
    ASSERT_EQ(mainLogbuch()->count(), flights.size());
    for (const FlightPtr& f : mainLogbuch()->flights()) {
        SCOPED_TRACE(f->id().toStdString());
        const QList<double> values{f->xcPunkte(), f->xcKm(), f->distance(), f->maxAscent(), f->maxDescent(), f->maxG()};
        EXPECT_EQ(values, kept.value(f->id()));
    }
    const QMap<QString, QString> after = shown();
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_EQ(after.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
    rows()->view()->scrollTo(cell(mainLogbuch()->flights().first(), "MAXG"));
    rows()->view()->scrollTo(cell(mainLogbuch()->flights().first(), "XCPOINTS"));
    shot(window, "list_after_restart");
}

// The editor's number fields show their whole value, the largest a flight brings included.
TEST_F(ShownValues, TheEditorsNumberFieldsShowTheirWholeValue) {
    const FlightPtr f = addFlight(QDate(2023, 5, 1));
    f->setXcPunkte(1530.8);
    f->setXcKm(765.4);
    f->setProperty("DISTANCE", 998.7);
    f->setProperty("MAXA1", 8848);
    f->setProperty("MAXA2", 7640);
    f->setProperty("UEBERHOEHUNG", 7642);
    f->setProperty("GEWINN", 23456);
    f->setProperty("ALTSTART", 1208);
    f->setProperty("ALTLAND", -415);
    f->setMaxAscent(12.7);
    f->setMaxDescent(-15.3);
    f->setProperty("SPEED", 118);
    window->resize(1280, 800);
    window->show();
    window->refreshBrowser();
    listPane()->gotoFlight(f);
    listPane()->listWindow()->browser().editorTimerFired();
    QTRY_COMPARE(editor()->flight(), f);
    QApplication::processEvents();
    const struct {
        const char* field;
        const char* text;
    } fields[] = {{"XCPUNKTE", "1530.8"}, {"XCKM", "765.4"},   {"DISTANCE", "998.7"}, {"MAXA1", "8848"},
                  {"MAXA2", "7640"},      {"UEBERHOEHUNG", "7642"}, {"GEWINN", "23456"}, {"ALTSTART", "1208"},
                  {"ALTLAND", "-415"},    {"MAXASCENT", "12.7"}, {"MAXDESCENT", "-15.3"}, {"SPEED", "118"}};
    for (const auto& field : fields) {
        SCOPED_TRACE(field.field);
        auto* edit = editor()->control<QLineEdit>(QString::fromLatin1(field.field));
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->text(), QString::fromLatin1(field.text));
        // The room the line edit gives its text: its contents less the margins it keeps.
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
        const QMargins margins = edit->textMargins();
        const int room = contents.width() - margins.left() - margins.right() - 2 * 2;
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), room)
            << edit->text().toStdString() << " in " << edit->width() << " px";
    }
    shot(editor(), "editor_numbers");
}

// The decimal numbers of each flight as a logbook file holds them, by the flight's identity:
// name and text of every floating-point field, the nested objects' included, in file order.
QMap<QString, QStringList> storedNumbers(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QMap<QString, QStringList> numbers;
    QString id;
    const QRegularExpression field(R"re(<IVAR NAME="([^"]+)" TYPE="(ST|R8)">([^<]*)</IVAR>)re");
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QRegularExpressionMatch m = field.match(QString::fromLatin1(line));
        if (!m.hasMatch()) continue;
        if (m.captured(1) == "_CID") id = m.captured(3);
        else if (m.captured(2) == "R8") numbers[id].append(m.captured(1) + "=" + m.captured(3));
    }
    return numbers;
}

// A value read and written again is the same value: after a restart, the logbook saved again
// and its copy in the ZIP export hold every number as the first save wrote it, the contest
// points beside their kilometres included; a changed factor still gives new points.
TEST_F(ShownValues, AValueReadAndWrittenAgainStaysTheSame) {
    // Flights of our own whose kilometres, cut to two decimals and multiplied again, would
    // move their points by 0.01; and the real flights where they are there.
    QList<test::IgcSample> flights = samples({"20180427.igc", "napret.igc", "scoring/tri.igc", "scoring/d3p.igc"});
    for (int minutes : {20, 25, 31, 37, 39})
        flights.append({QString("own%1.igc").arg(minutes),
                        test::igcFlight(QDate(2023, 5, 1).addDays(minutes), QTime(11, 0), 47.5, 11.2, minutes)});
    for (const test::IgcSample& sample : flights) ASSERT_TRUE(importFlight(sample)) << sample.name.toStdString();
    window->refreshBrowser();
    ui.choices = {1};  // OLC › Optimise all flights › all flights
    window->runCommand("OptimizeAll");
    for (const FlightPtr& f : mainLogbuch()->flights()) ASSERT_TRUE(f->optimizedIgc()) << f->id().toStdString();
    window->runCommand("SaveForced");
    const QMap<QString, QStringList> first = storedNumbers(data("Flugbuch.XML"));
    ASSERT_EQ(first.size(), flights.size());
    // Our own free distances: points and kilometres as the first save wrote them.
    int cut = 0;
    for (const QStringList& numbers : first) {
        const auto value = [&numbers](const QString& name) {
            for (const QString& n : numbers)
                if (n.startsWith(name + "=")) return n.section('=', 1).toDouble();
            return 0.0;
        };
        if (std::abs(value("FSTXC") - std::round(value("FSTKM") * 150) / 100) > 0.001) ++cut;
    }
    EXPECT_GT(cut, 0) << "no flight whose stored points differ from its stored km × 1.5";

    // A restart, then the ZIP export of all flights.
    window->activateLogbuch(Logbuch::readFile(data("Flugbuch.XML")));
    window->refreshBrowser();
    ui.fileNames = {program.path() + "Archiv.zip"};
    ui.choices = {1};
    window->runCommand("ExportAsZIP");
    QTemporaryDir out;
    ASSERT_TRUE(unzipSingleFile(program.path() + "Archiv.zip", out.path() + "/Flugbuch.XML"));
    const QMap<QString, QStringList> exported = storedNumbers(out.path() + "/Flugbuch.XML");
    for (auto it = first.begin(); it != first.end(); ++it)
        EXPECT_EQ(exported.value(it.key()).join(' ').toStdString(), it.value().join(' ').toStdString())
            << it.key().toStdString();

    // Another restart, the points recalculated with the same factors and a new flight imported:
    // the logbook written again keeps the numbers of the others.
    window->activateLogbuch(Logbuch::readFile(data("Flugbuch.XML")));
    window->refreshBrowser();
    ui.choices = {1};
    window->runCommand("RecalcPointsAll");
    ASSERT_TRUE(importFlight({"next.igc", test::igcFlight(QDate(2023, 7, 1), QTime(12, 0), 47.6, 11.3, 33)}));
    window->runCommand("SaveForced");
    const QMap<QString, QStringList> second = storedNumbers(data("Flugbuch.XML"));
    ASSERT_EQ(second.size(), flights.size() + 1);
    for (auto it = first.begin(); it != first.end(); ++it)
        EXPECT_EQ(second.value(it.key()).join(' ').toStdString(), it.value().join(' ').toStdString())
            << it.key().toStdString();

    // A changed factor takes effect at the next start, and on recalculation.
    currentConfig()->xcFaktorNormal = 1.2f;
    settingsChanged();
    window->activateLogbuch(Logbuch::readFile(data("Flugbuch.XML")));
    window->refreshBrowser();
    ui.choices = {1};
    window->runCommand("RecalcPointsAll");
    for (const FlightPtr& f : mainLogbuch()->flights()) {
        if (!first.contains(f->id())) continue;  // the new flight is not optimised
        const auto result = f->optimizedIgcAs<OptimizedIgc>();
        ASSERT_TRUE(result);
        EXPECT_NEAR(result->fstXc, result->fstKm * 1.2, 1e-4) << f->id().toStdString();
        if (f->xcModeAsSymbol() == kXcModeFreeDistance) {
            EXPECT_NEAR(f->xcPunkte(), f->xcKm() * 1.2, 0.006) << f->id().toStdString();
        }
    }
    currentConfig()->xcFaktorNormal = 1.5f;
    settingsChanged();
}

}  // namespace
}  // namespace vs
