// The imports of other logbook programs' text exports: every readable row becomes a flight,
// an unreadable row is named in the closing message and skipped, a second run adds nothing.

#include <QFile>

#include "foundation/message_boxes.h"
#include "foundation/texts.h"
#include "tracks/raw_flight.h"
#include "window_fixture.h"
#include "document/flychart_import.h"
#include "document/rolx_import.h"
#include "document/text_import_rows.h"

namespace vs {
namespace {

class TextImports : public test::WindowFixture {
protected:
    static QString fixture(const QString& name) { return QStringLiteral(VS_TEST_DATA) + "/imports/" + name; }
    FlightPtr flightOn(const QDate& date, const QString& start) const {
        for (const FlightPtr& f : logbook->flights())
            if (f->flightDate() == date && f->timeStart() == start) return f;
        return nullptr;
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = program.path() + name;
        EXPECT_TRUE(test::writeFile(path, bytes));
        return path;
    }
};

TEST_F(TextImports, RowHelpersReadTimesNumbersAndDates) {
    EXPECT_EQ(readImportTime("9:05").value(), "09:05:00");
    EXPECT_EQ(readImportTime("09:05:30").value(), "09:05:30");
    EXPECT_EQ(readImportTime("0930").value(), "09:30:00");
    EXPECT_EQ(readImportTime("").value(), "00:00:00");
    for (const char* bad : {"25:00", "9:75", "ten", "9.30", "1:2:3:4"})
        EXPECT_FALSE(readImportTime(bad).has_value()) << bad;
    EXPECT_DOUBLE_EQ(readImportNumber("1,5", true).value(), 1.5);
    EXPECT_FALSE(readImportNumber("1,5", false).has_value());
    EXPECT_DOUBLE_EQ(readImportNumber(" ", false).value(), 0.0);
    EXPECT_FALSE(readImportNumber("12m", true).has_value());
    EXPECT_EQ(readImportDate("3.8.2014"), QDate(2014, 8, 3));
    EXPECT_FALSE(readImportDate("31.02.2014").isValid());
    const ImportTimes overMidnight = importTimes("23:00:00", "01:30:00", 1);
    EXPECT_EQ(overMidnight.land, "00:30");
    EXPECT_EQ(overMidnight.minutes, 90);
    EXPECT_EQ(importTimes("00:00:00", "00:20:00", 3).start, "00:03");
    EXPECT_EQ(importTimes("10:00:00", "", 1).land, "10:00");
    EXPECT_EQ(getStringFromArray({" a ", "b"}, 1), "a");
    EXPECT_EQ(getStringFromArray({"a"}, 0), "");
    EXPECT_EQ(getStringFromArray({"a"}, 2), "");
}

TEST_F(TextImports, RolXRowsBecomeFlightsBadRowsAreNamedAndSkipped) {
    ui.fileNames = {fixture("rolx.csv")};
    ui.answers = {mb::kIdYes};  // take the PROPERTIES flags
    // A filter and the favourites hide every flight until the import shows them all.
    ASSERT_NO_FATAL_FAILURE(filterList("NOWHERE"));
    listPane()->setFavoritesOnly(true);
    window->runCommand("ImportRolXTxt");
    ASSERT_EQ(logbook->count(), 5);
    EXPECT_TRUE(listPane()->filter().isEmpty());
    EXPECT_EQ(listPane()->visibleFlights().size(), 5);
    EXPECT_EQ(window->statusText("FILTER"), pdbTxt(12619));

    const FlightPtr first = flightOn(QDate(2014, 6, 14), "10:00");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id(), "2014061410001130");
    EXPECT_EQ(first->pilot(), QString::fromUtf8("Anna Müller"));  // Windows-1252 in the file
    EXPECT_EQ(first->timeLand(), "11:30");
    EXPECT_EQ(first->minutes(), 90);
    EXPECT_DOUBLE_EQ(first->distance(), 12.5);
    EXPECT_EQ(first->maxA1(), 1800);
    EXPECT_EQ(first->maxA2(), 600);
    EXPECT_DOUBLE_EQ(first->maxDescent(), -3.2);
    EXPECT_EQ(first->area(), "Brauneck");
    EXPECT_EQ(first->wing(), "Mentor 3");
    EXPECT_TRUE(first->gleitflug());
    EXPECT_TRUE(first->thermikflug());
    EXPECT_FALSE(first->acroflug());
    EXPECT_TRUE(first->walkAndFly());
    EXPECT_EQ(first->remarks(), QString::fromUtf8("Thermik; schön\r\n- ") + pdbTxt(139) + "\r\n- B-Stall");
    EXPECT_FALSE(first->tandem());

    const FlightPtr late = flightOn(QDate(2014, 6, 15), "23:00");
    ASSERT_TRUE(late);
    EXPECT_EQ(late->timeLand(), "00:30");
    EXPECT_EQ(late->minutes(), 90);
    EXPECT_DOUBLE_EQ(late->maxDescent(), -3.2);

    const FlightPtr night1 = flightOn(QDate(2014, 6, 16), "00:01");
    const FlightPtr night2 = flightOn(QDate(2014, 6, 16), "00:02");
    ASSERT_TRUE(night1 && night2);
    EXPECT_EQ(night2->timeLand(), "00:22");
    EXPECT_EQ(night1->maxA1(), 1800);
    EXPECT_EQ(night1->maxA2(), 0);  // no take-off height
    EXPECT_TRUE(night2->tandem());
    EXPECT_EQ(night2->passenger(), "Bob");

    // After the blank row and the bad ones the file is read on to its end.
    const FlightPtr last = flightOn(QDate(2014, 6, 19), "11:00");
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->acroflug());
    EXPECT_TRUE(last->motorflug());
    EXPECT_FALSE(last->walkAndFly());  // nineteen flags: position 20 is not set

    const QString closing = ui.boxTexts().last();
    EXPECT_TRUE(closing.startsWith("5" + fluegeVerarbeitet())) << closing.toStdString();
    EXPECT_TRUE(closing.contains(pdbTxt1(93800, "3")));
    EXPECT_TRUE(closing.contains(pdbTxt2(93803, "6", "TIME \"25:99\"")));
    EXPECT_TRUE(closing.contains(pdbTxt2(93803, "7", "DATE \"01.01.1980\"")));
    EXPECT_TRUE(closing.contains(pdbTxt2(93803, "8", "DISTANCE \"abc\"")));

    // A second run adds nothing and says so.
    ui.boxes.clear();
    ui.answers = {mb::kIdNo};
    window->drop({fixture("rolx.csv")}, false);
    EXPECT_EQ(logbook->count(), 5);
    ASSERT_FALSE(ui.boxTexts().isEmpty());
    EXPECT_TRUE(ui.boxTexts().last().startsWith("0" + fluegeVerarbeitet()));
    EXPECT_TRUE(ui.boxTexts().last().contains(pdbTxt1(93801, "5")));
}

TEST_F(TextImports, RolXEmptyFieldsKeepTheirColumns) {
    // A first column that is empty and an empty quoted value: the later values stay in their
    // columns instead of moving one to the left.
    const QByteArray file =
        "Nr;Date;Time;Duration;Distance;Pilot;LaunchMSL;LandingMSL;MaxMSL;SumLift;Max-;Max+;"
        "Passenger;Comment;Glider;Site;Properties\r\n"
        ";21.06.2014;10:00;1:00;7,5;Anna;1100;600;1900;800;2,5;3,5;\"\";Ridge;Mentor 3;Brauneck;\r\n";
    ui.fileNames = {write("blank_first.csv", file)};
    ui.answers = {mb::kIdNo};
    window->runCommand("ImportRolXTxt");
    ASSERT_EQ(logbook->count(), 1) << ui.boxTexts().join('|').toStdString();
    const FlightPtr f = flightOn(QDate(2014, 6, 21), "10:00");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->timeLand(), "11:00");
    EXPECT_DOUBLE_EQ(f->distance(), 7.5);
    EXPECT_EQ(f->pilot(), "Anna");
    EXPECT_EQ(f->maxA1(), 1900);
    EXPECT_DOUBLE_EQ(f->maxDescent(), -2.5);
    EXPECT_TRUE(f->passenger().isEmpty());
    EXPECT_FALSE(f->tandem());
    EXPECT_EQ(f->remarks(), "Ridge");
    EXPECT_EQ(f->wing(), "Mentor 3");
    EXPECT_EQ(f->area(), "Brauneck");
}

TEST_F(TextImports, RolXWithoutPropertiesAndRefusedHeaders) {
    ui.fileNames = {fixture("rolx.csv")};
    ui.answers = {mb::kIdNo};
    window->runCommand("ImportRolXTxt");
    const FlightPtr first = flightOn(QDate(2014, 6, 14), "10:00");
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->gleitflug());
    EXPECT_FALSE(first->walkAndFly());
    EXPECT_EQ(first->remarks(), QString::fromUtf8("Thermik; schön"));

    const QByteArray row = "20.06.2014;10:00;1:00;1;P;1000;500;1500;100;1;1;;;G;S;\r\n";
    struct Case {
        const char* header;
        int added;
    } cases[] = {
        {"date;time;duration;distance;pilot;launchmsl;landingmsl;maxmsl;sumlift;max-;max+;passenger;comment;glider;site;properties", 1},
        {"DATE;TIME;DURATION;DISTANCE;PILOT;LAUNCHMSL;LANDINGMSL;MAXMSL;SUMLIFT;MAX-;MAX+;PASSENGER;COMMENT;GLIDER;SITE", -1},
        {"DATE;TIME;DURATION;DISTANCE;PILOT;LAUNCH;LANDINGMSL;MAXMSL;SUMLIFT;MAX-;MAX+;PASSENGER;COMMENT;GLIDER;SITE;PROPERTIES", -1},
        // Passes the text test, but " DATE" names no column: the row has no date.
        {" DATE;TIME;DURATION;DISTANCE;PILOT;LAUNCHMSL;LANDINGMSL;MAXMSL;SUMLIFT;MAX-;MAX+;PASSENGER;COMMENT;GLIDER;SITE;PROPERTIES", 0},
    };
    for (const Case& c : cases) {
        auto fresh = Logbuch::create();
        const QString path = write("case.csv", QByteArray(c.header) + "\r\n" + row);
        const auto outcome = importRolXFile(*fresh, path, false, nullptr);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->headerValid, c.added >= 0) << c.header;
        EXPECT_EQ(fresh->count(), std::max(c.added, 0)) << c.header;
    }
    // The window's message for a refused header names line 1.
    ui.boxes.clear();
    ui.answers = {mb::kIdNo};
    window->drop({write("bad.csv", QByteArray(cases[1].header) + "\r\n" + row)}, false);
    EXPECT_TRUE(ui.boxTexts().contains(pdbTxt2(12119, "1", program.path() + "bad.csv")));
}

TEST_F(TextImports, FlyChartRowsWithPlacesBadRowsNamed) {
    const QString file = fixture("flychart.txt");
    window->drop({file}, false);  // recognised by its header
    ASSERT_EQ(logbook->count(), 3);
    const FlightPtr first = flightOn(QDate(2014, 6, 14), "10:00");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->start(), "Brauneck");
    EXPECT_EQ(first->land(), "");
    EXPECT_EQ(first->altStart(), 1500);
    EXPECT_EQ(first->maxA1(), 2100);
    EXPECT_EQ(first->maxA2(), 600);
    EXPECT_EQ(first->gewinn(), 800);
    EXPECT_EQ(first->remarks(), QString::fromUtf8("schöner Flug"));
    const auto raw = first->rawFlightAs<RawFlight>();
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->breiteStart(), 4766000);
    EXPECT_EQ(raw->laengeStart(), 1152500);
    EXPECT_DOUBLE_EQ(raw->maxDescent(), 3.5);  // taken as written
    EXPECT_EQ(raw->altLand(), 700);  // "Lenggries, 700": a number last is the height

    const FlightPtr short11 = flightOn(QDate(2014, 6, 15), "00:01");
    ASSERT_TRUE(short11);
    EXPECT_EQ(short11->remarks(), pdbTxt(10059) + " FlyChart");
    EXPECT_EQ(short11->start(), "Tegelberg");

    const FlightPtr south = flightOn(QDate(2014, 6, 18), "12:00");
    ASSERT_TRUE(south);
    EXPECT_EQ(south->remarks(), "");
    const auto southRaw = south->rawFlightAs<RawFlight>();
    EXPECT_EQ(southRaw->breiteStart(), -2290000);
    EXPECT_EQ(southRaw->laengeStart(), -4317500);
    EXPECT_EQ(south->land(), "Praia");

    EXPECT_FALSE(flightOn(QDate(2014, 1, 1), "10:00"));  // line 2 is never a flight
    const QString closing = ui.boxTexts().last();
    EXPECT_TRUE(closing.startsWith("3" + fluegeVerarbeitet()));
    EXPECT_TRUE(closing.contains(pdbTxt2(93803, "5", pdbTxt1(93805, "4"))));
    EXPECT_TRUE(closing.contains(pdbTxt2(93803, "6", "9 \"x12\"")));

    ui.fileNames = {file};
    window->runCommand("ImportFlyChartTxt");
    EXPECT_EQ(logbook->count(), 3);
    EXPECT_TRUE(ui.boxTexts().last().startsWith("0" + fluegeVerarbeitet()));
}

TEST_F(TextImports, FlyChartHeaderRules) {
    const QByteArray rows = "skip\r\n1\tx\t14.06.2014\t10:00\tA\tB\t1:00\t\t1\tP\tW\r\n";
    struct Case {
        QByteArray header;
        bool valid;
    } cases[] = {
        {"FLNUM\tFLDATA\tFLSTIME\ta\tb\tc\td\te\tf\tg\th\ti", true},
        {"FLNUM\tFLDATA\tFLSTIME\ta\t\tc\td\te\tf\tg\th\ti", true},  // an empty name still counts
        {"flnum\tfldata\tflstime\ta\tb\tc\td\te\tf\tg\th\ti", false},
        {"FLNUM\tFLDATA\tFLSTIME\ta\tb\tc\td\te\tf\tg\th", false},
    };
    for (const Case& c : cases) {
        auto fresh = Logbuch::create();
        const QString path = write("case.txt", c.header + "\r\n" + rows);
        const auto outcome = importFlyChartFile(*fresh, path, nullptr);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->headerValid, c.valid) << c.header.constData();
        EXPECT_EQ(fresh->count(), c.valid ? 1 : 0);
    }
    EXPECT_FALSE(importFlyChartFile(*logbook, program.path() + "missing.txt", nullptr));
}

}  // namespace
}  // namespace vs
