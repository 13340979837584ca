// IGC text from what an instrument sent: header merge and character filter, "I" lines last,
// relative altitudes put on the terrain, B records from track points, free short names.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "dialogs/instrument/igc_from_b_records.h"
#include "foundation/texts.h"
#include "test_support.h"

namespace vs {
namespace {

RawFlightPtr flightOn(const QDate& date) {
    auto f = RawFlight::create();
    f->setFlightDate(date);
    f->setTimeStart(QStringLiteral("10:00"));
    return f;
}

QStringList linesOf(const QString& text) { return text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts); }

const QString kB1 = QStringLiteral("B1000004730000N01130000EA0150001500\r\n");
const QString kB2 = QStringLiteral("B1000104730100N01130100EA0152001520\r\n");

// Whatever the pilot's language: a file holds no word of it, and an unknown site, like every
// empty value, is left out.
TEST(IgcFromBRecords, BRecordsOnlyGetTheProgramsHeaderAndItsRecords) {
    for (const char* language : {"GER", "FRA", "ENG"}) {
        SCOPED_TRACE(language);
        loadLanguage(language);
        QString buffer = kB1 + kB2;
        auto f = flightOn(QDate(2024, 6, 15));
        IgcHeaderValues h{QStringLiteral("Anna Huber"), QStringLiteral("Mentor 7"), QString(), QString(), QString(), QString()};
        const IgcBuildResult r = buildIgcFromBRecords(buffer, *f, QStringLiteral("Competino"), h, QDate(2024, 6, 16),
                                                      [](double, double) { return 9999; });
        const QStringList lines = linesOf(r.text);
        ASSERT_GE(lines.size(), 11);
        EXPECT_TRUE(lines[0].startsWith("AXQM "));
        EXPECT_EQ(lines[1], "HFDTE150624");
        EXPECT_EQ(lines[2], "HOFTYFRTYPE: Competino");
        EXPECT_TRUE(lines.contains("HOPLTPILOT: Anna Huber"));
        EXPECT_TRUE(lines.contains("HOGTYGLIDERTYPE: Mentor 7"));
        EXPECT_FALSE(r.text.contains("HOGIDGLIDERID"));  // empty: left out
        EXPECT_FALSE(r.text.contains("SITSITE")) << r.text.toStdString();
        EXPECT_FALSE(r.text.contains(pdbTxt(10025)));
        EXPECT_TRUE(r.text.contains(kB1 + kB2));
        EXPECT_TRUE(lines.contains("LXQM"));
        EXPECT_TRUE(lines.contains("L Created 16.06.2024"));
        EXPECT_EQ(lines.filter(QRegularExpression("^G[0-9A-F]{32}$")).size(), 4);
        EXPECT_FALSE(r.corrected);
    }
}

TEST(IgcFromBRecords, InstrumentHeaderWinsAsItCameAndILinesLast) {
    QString buffer = QStringLiteral("AFLY06125\r\nHFPLTPILOT:Hans Müller\x01\r\nI013638FXA\r\nHFGTYGLIDERTYPE:Zeno~2\r\n") + kB1;
    auto f = flightOn(QDate(2024, 6, 15));
    f->setDevice(QStringLiteral("Competino+"));
    IgcHeaderValues h{QStringLiteral("Anna"), QStringLiteral("Mentor"), {}, {}, QStringLiteral("Brau~neck"), {}};
    const IgcBuildResult r = buildIgcFromBRecords(buffer, *f, QStringLiteral("other"), h, QDate(2024, 6, 16),
                                                  [](double, double) { return 9999; });
    const QStringList lines = linesOf(r.text);
    EXPECT_TRUE(lines.contains("AFLY06125"));
    EXPECT_TRUE(lines.contains(QString::fromUtf8("HFPLTPILOT:Hans Müller")));  // control character removed
    EXPECT_FALSE(r.text.contains("HOPLTPILOT"));
    EXPECT_TRUE(lines.contains("HFGTYGLIDERTYPE:Zeno~2"));                       // the instrument's text
    EXPECT_TRUE(lines.contains("HOFTYFRTYPE: Competino+"));
    EXPECT_TRUE(lines.contains("HOSITSITE: Brauneck"));  // the program's own lines keep their characters
    const int iLine = lines.indexOf("I013638FXA");
    ASSERT_GT(iLine, 0);
    for (int i = 0; i < iLine; ++i) EXPECT_FALSE(lines[i].startsWith('B'));
    EXPECT_TRUE(lines[iLine + 1].startsWith('B'));
    EXPECT_EQ(lines.mid(0, iLine).filter(QRegularExpression("^H")).size(), 6);
    EXPECT_EQ(buffer, kB1);  // the buffer keeps its records
}

TEST(IgcFromBRecords, EmptyOrFailedBufferAndHeaderWithoutRecordsGiveError) {
    auto f = flightOn(QDate(2024, 6, 15));
    for (const QString& start : {QString(), QStringLiteral("ERROR"), QStringLiteral("AXXX\r\nHFDTE150624\r\n")}) {
        QString buffer = start;
        EXPECT_EQ(buildIgcFromBRecords(buffer, *f, {}, {}).text, "ERROR") << start.toStdString();
        EXPECT_EQ(buffer, "ERROR");
    }
}

TEST(IgcFromBRecords, RelativeAltitudesArePutOnTheTerrain) {
    test::ScriptedUi ui;
    // -6 m relative (65530) at the end; the fixes before at +94 m and 0 m; a G line after the
    // records holds the letter B but is not the last record.
    const QString text = QStringLiteral("B1000004730000N01130000EA0000000094\r\n"
                                        "B1000104730000N01130000EA0000000000\r\n"
                                        "B1000204730000N01130000EA0000065530\r\n"
                                        "GB1234567890ABCDEF1234567890ABCDEF\r\n");
    bool corrected = false;
    double askedLat = 0, askedLon = 0;
    const QString out = verifyBRecords(text, corrected, [&](double lon, double lat) {
        askedLon = lon;
        askedLat = lat;
        return 850;
    });
    EXPECT_TRUE(corrected);
    EXPECT_NEAR(askedLat, 47.5, 1e-9);
    EXPECT_NEAR(askedLon, 11.5, 1e-9);
    EXPECT_EQ(linesOf(out), (QStringList{"B1000004730000N01130000EA0000000950", "B1000104730000N01130000EA0000000856",
                                         "B1000204730000N01130000EA0000000850"}));

    bool unchanged = false;
    const QString limit = QStringLiteral("B1000004730000N01130000EA0000020000\r\n");
    EXPECT_EQ(verifyBRecords(limit, unchanged, [](double, double) { return 850; }), limit);
    EXPECT_FALSE(unchanged);

    // Without terrain data the last fix lies at 0 m; the whole file then has no G record and
    // the pilot is told once.
    QString buffer = QStringLiteral("B1000004730000N01130000EA0000065530\r\n");
    auto f = flightOn(QDate(2024, 6, 15));
    const IgcBuildResult r = buildIgcFromBRecords(buffer, *f, {}, {}, QDate(2024, 6, 16), [](double, double) { return -9999; });
    EXPECT_TRUE(r.corrected);
    EXPECT_TRUE(r.text.contains("B1000004730000N01130000EA0000000000\r\n"));
    EXPECT_TRUE(r.text.contains("L Invalid altitudes (corrected)!\r\n"));
    EXPECT_FALSE(r.text.contains(QRegularExpression("\nG[0-9A-F]{32}")));
    EXPECT_EQ(ui.boxes.size(), 1);
}

TEST(IgcFromBRecords, BRecordsFromTrackPoints) {
    struct Case {
        double lat, lon;
        int alt;
        bool valid;
        QString expected;
    } cases[] = {
        {5.5, 11.25, 1234, true, "B1203000530000N01115000EA0000001234\r\n"},
        {-47.5, -8.0, 15, true, "B1203004730000S00800000WA0000000015\r\n"},
        // 59.99999' rounds up to the next whole degree, never to 60 minutes
        {47.9999999, 11.9999999, 0, true, "B1203004800000N01200000EA0000000000\r\n"},
        {47.0, 11.0, -12, true, "B1203004700000N01100000EA00000-0012\r\n"},
        {47.0, 11.0, 100, false, ""},
    };
    for (const Case& c : cases) {
        GarminTrackPoint p;
        p.trackTime = QStringLiteral("12:03:00");
        p.breite = c.lat;
        p.laenge = c.lon;
        p.hoehe = c.alt;
        p.valid = c.valid;
        EXPECT_EQ(bRecordFromTrackPoint(p), c.expected) << c.lat << " " << c.lon;
    }
}

TEST(IgcFromBRecords, FreeNamesNeverReuseATakenOne) {
    const QDate day(2023, 6, 15);  // "N5F"
    QStringList taken;
    QStringList names;
    for (int i = 0; i < 36; ++i) {
        const QString name = freeIgcName(day, QStringLiteral("ANNA"), taken);
        ASSERT_FALSE(taken.contains(name));
        taken += name;
        names += name;
    }
    EXPECT_EQ(names[0], "N5FANNA1");
    EXPECT_EQ(names[8], "N5FANNA9");
    EXPECT_EQ(names[9], "N5FANNAA");
    EXPECT_EQ(names[34], "N5FANNAZ");
    EXPECT_EQ(names[35], "N5FANNA11");  // a second character instead of a taken name

    QTemporaryDir dir;
    QFile file(QDir(dir.path()).filePath("N5FANNA1.IGC"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(freeIgcName(day, QStringLiteral("ANNA"), {}, dir.path()), "N5FANNA2");
    EXPECT_EQ(freeIgcName(day, QStringLiteral("ANNA"), {}), "N5FANNA1");
    EXPECT_TRUE(freeIgcName(QDate(), QStringLiteral("ANNA"), {}).isEmpty());
}

}  // namespace
}  // namespace vs
