// Every value the reader and the analysis compute, for our own fixtures, a generated long
// flight and the shared IGC files, checked against digests of their full text: the reader and
// the analysis are tuned for speed, and no point, series entry, thermal or figure may change
// by one bit. On a mismatch the full text is written beside the temporary files so that two
// versions can be compared line by line. The digests only say that something changed; the
// figures a pilot reads (take-off, landing, duration, heights, climb, sink, distance) of a
// few fixtures were checked by hand against their fixes and are kept in plain text in
// data/analysis/reviewed, one file per fixture.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <cmath>
#include <numbers>

#include "foundation/texts.h"
#include "foundation/whole_file.h"
#include "geo/geo_point.h"
#include "test_support.h"
#include "tracks/flight_analysis.h"
#include "tracks/igc_reader.h"
#include "tracks/igc_records.h"
#include "tracks/thermal.h"

namespace vs {
namespace {

QString real(double v) {
    return QString::number(v, 'g', 17);
}

void add(QString& out, const char* name, const QString& value) {
    out += QLatin1String(name) + QLatin1Char('=') + value + QLatin1Char('\n');
}

void add(QString& out, const char* name, double value) {
    add(out, name, real(value));
}

QString pointText(const std::shared_ptr<GeoCoordinate3D>& p) {
    if (!p) return QStringLiteral("-");
    return QStringLiteral("%1 %2 %3").arg(p->breite).arg(p->laenge).arg(p->altitude);
}

void addSeries(QString& out, const char* name, const QList<ChartPoint>& series) {
    out +=
        QLatin1String(name) + QLatin1Char(' ') + QString::number(series.size()) + QLatin1Char('\n');
    for (const ChartPoint& c : series)
        out += real(c.x) + QLatin1Char(' ') + real(c.y) + QLatin1Char('\n');
}

// Everything the barogram holds after a read, one value a line.
QString valuesText(Barogram& baro) {
    QString out;
    if (auto* igc = dynamic_cast<BarogramFromIgc*>(&baro)) {
        add(out, "fixes", igc->acceptedFixes());
        add(out, "error", igc->lastError());
        add(out, "pilot", igc->pilot());
        add(out, "wing", igc->wing());
        add(out, "serial", igc->serial());
        add(out, "device", igc->device());
        add(out, "firmware", igc->firmware());
        add(out, "date", igc->flightDate().toString(Qt::ISODate));
    }
    add(out, "start", baro.rawTimeStart());
    add(out, "startUtc", baro.rawTimeStartUtc());
    add(out, "land", baro.rawTimeLand());
    add(out, "landUtc", baro.rawTimeLandUtc());
    add(out, "altStart", baro.altStart());
    add(out, "altLand", baro.altLand());
    add(out, "altMax", baro.altMax());
    add(out, "altMaxAgl", baro.altMaxAgl());
    add(out, "altMin", baro.altMin());
    add(out, "vMax", baro.vMax());
    add(out, "distance", baro.distance());
    add(out, "distanceMax", baro.distanceMax());
    add(out, "maxAscent", baro.maxAscent());
    add(out, "maxDescent", baro.maxDescent());
    add(out, "maxG", baro.maxG());
    add(out, "seconds", baro.seconds());
    add(out, "gain", baro.gewinn());
    add(out, "interval", baro.interval());
    add(out, "calcInterval", baro.calcInterval());
    add(out, "startPosition",
        QStringLiteral("%1 %2").arg(baro.breiteStart()).arg(baro.laengeStart()));
    add(out, "landPosition", QStringLiteral("%1 %2").arg(baro.breiteLand()).arg(baro.laengeLand()));
    add(out, "smoothing", baro.lastAnalyzeGlaettung());
    add(out, "pointText", baro.pointsAsString());
    out += QStringLiteral("points %1\n").arg(baro.pointList().size());
    for (const BaroPoint& p : baro.pointList())
        out += QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9\n")
                   .arg(p.seconds)
                   .arg(p.altitude)
                   .arg(p.speed)
                   .arg(int(p.marker))
                   .arg(int(p.valid))
                   .arg(p.gpsDiff)
                   .arg(real(p.breite), real(p.laenge), real(p.gLoad));
    const GraphValues& g = baro.graphValues();
    addSeries(out, "altitude", g.altitude);
    addSeries(out, "vario", g.vario);
    addSeries(out, "speed", g.speed);
    out += QStringLiteral("markers %1\n").arg(g.markers.size());
    for (double m : g.markers) out += real(m) + QLatin1Char('\n');
    out += QStringLiteral("track %1\n").arg(g.track.size());
    for (const TrackRow& r : g.track)
        out += QStringLiteral("%1 %2 %3 %4 %5 %6\n")
                   .arg(r.laenge)
                   .arg(r.breite)
                   .arg(r.seconds)
                   .arg(r.altitude)
                   .arg(real(r.climb), real(r.gLoad));
    addSeries(out, "distance", g.distance);
    addSeries(out, "terrain", g.terrain);
    addSeries(out, "glide", g.glide);
    addSeries(out, "gLoad", g.gLoad);
    out += QStringLiteral("thermals %1\n").arg(baro.thermals().size());
    for (const auto& object : baro.thermals()) {
        const auto* t = dynamic_cast<const Thermal*>(object.get());
        if (!t) {
            out += QStringLiteral("no thermal\n");
            continue;
        }
        const QString centre =
            t->center() ? QStringLiteral("%1 %2").arg(t->center()->breite).arg(t->center()->laenge)
                        : QStringLiteral("-");
        out += QStringLiteral("%1 %2 %3 %4 %5 | %6 | %7 | %8 | %9 | %10 %11\n")
                   .arg(real(t->climbRate))
                   .arg(t->start)
                   .arg(t->ende)
                   .arg(t->hoeheMin)
                   .arg(t->hoeheMax)
                   .arg(pointText(t->startPoint), pointText(t->endPoint), pointText(t->groundPoint),
                        centre)
                   .arg(t->radius())
                   .arg(t->radiusMax());
    }
    return out;
}

// A flight of one fix a second: on the ground, then circling climbs and straight glides,
// then on the ground again.
QString longFlight(int fixes) {
    QStringList lines{QStringLiteral("AXXXSYN synthetic"), QStringLiteral("HFDTE150723"),
                      QStringLiteral("HFPLTPILOTINCHARGE: Bench")};
    double lat = 46.5;
    double lon = 11.0;
    double alt = 1500;
    for (int i = 0; i < fixes; ++i) {
        const int t = (9 * 3600 + i) % 86400;
        if (i > 120 && i < fixes - 120) {
            if ((i / 300) % 2 == 0) {  // circling in a thermal: 20 s a turn, 2 m/s up
                const double a = i * 2 * std::numbers::pi / 20;
                lat += 0.00009 * std::cos(a);
                lon += 0.00013 * std::sin(a);
                alt += 2.0;
            } else {  // gliding east, 2 m/s down
                lon += 0.00016;
                alt -= 2.0;
            }
        }
        const QString time = QStringLiteral("%1:%2:%3")
                                 .arg(t / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(t / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(t % 60, 2, 10, QLatin1Char('0'));
        lines.append(
            makeBRecord(lat, lon, qint32(alt) + 40, time, QStringLiteral("A"), qint32(alt)));
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Terrain that rises and falls with the position, unknown in a band of longitudes, so
// that heights above ground and ground points below thermals are computed too.
qint32 madeUpTerrain(double laenge, double breite) {
    if (std::fmod(std::abs(laenge), 0.5) < 0.05) return 9999;
    return static_cast<qint32>(std::fmod(std::abs(laenge * 7000.0 + breite * 3000.0), 900.0));
}

class AnalysisValuesTest : public ::testing::Test {
protected:
    AnalysisValuesTest() : saved_(barogramSettings()) {
        loadLanguage(QStringLiteral("ENG"));  // the reasons of refused files are texts
        setTerrainFunction(madeUpTerrain);
        // Thermals by the least limits a pilot can set: 100 m, 30 s, 1 m/s.
        installThermalDetection([] {
            auto limits = std::make_shared<ThermalLimits>();
            limits->minGain = 100;
            limits->ensureMinValues();
            return limits;
        });
    }
    ~AnalysisValuesTest() override {
        setCurrentTexts(TextTable());
        barogramSettings() = saved_;
        installThermalDetection({});
        setTerrainFunction({});
    }

    // The values of the text read as a file and, for flights with points, of the point
    // text analysed again as a stored barogram is; with manual limits at a third and two
    // thirds of the flight when asked.
    static QString readAndAnalyse(const QString& text, bool manualLimits) {
        auto baro = BarogramFromIgc::create();
        baro->readBuffer(text, 0, QString(), true, false, false, {}, {}, std::nullopt);
        QString out = valuesText(*baro);
        if (baro->pointList().size() > 3) {
            auto stored = Barogram::create();
            stored->setOverrideRawFlight(true);  // the point text holds IGC positions
            stored->setTimeStart(baro->rawTimeStart());
            stored->setPointsAsString(baro->buildPointsText());
            stored->analyze({}, {}, true, -1);
            out += QStringLiteral("---- stored\n") + valuesText(*stored);
            if (manualLimits) {
                const qint32 end = baro->pointList().last().seconds;
                baro->analyze(Barogram::axisText(end / 3), Barogram::axisText(end * 2 / 3), false,
                              7);
                out += QStringLiteral("---- limits\n") + valuesText(*baro);
            }
        }
        return out;
    }

    // Compares the digest of each named text's values; writes the texts that differ.
    static void expectDigests(const QMap<QString, QString>& texts,
                              const QMap<QString, QString>& digests) {
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            const QString digest = QString::fromLatin1(
                QCryptographicHash::hash(it.value().toUtf8(), QCryptographicHash::Sha256)
                    .toHex()
                    .left(32));
            if (digest == digests.value(it.key())) continue;
            const QString dump = QDir::tempPath() + QStringLiteral("/analysis-") +
                                 QString(it.key()).replace(QLatin1Char('/'), QLatin1Char('_')) +
                                 QStringLiteral(".txt");
            string2File(it.value().toUtf8(), dump);
            ADD_FAILURE() << it.key().toStdString() << ": digest " << digest.toStdString()
                          << ", values in " << dump.toStdString();
        }
    }

    BarogramSettings saved_;
    test::ScriptedUi ui;  // a faulty file is kept: the question is answered No
};

TEST_F(AnalysisValuesTest, OwnFixturesAndALongFlight) {
    QMap<QString, QString> texts;
    const QDir dir(QStringLiteral(VS_TEST_DATA "/igc"));
    for (const QString& name : dir.entryList({QStringLiteral("*.igc")}, QDir::Files))
        texts.insert(name,
                     readAndAnalyse(QString::fromLatin1(file2String(dir.filePath(name))), true));
    texts.insert(QStringLiteral("long flight"), readAndAnalyse(longFlight(6000), true));
    // With manual limits "distance" is the straight line between them.
    expectDigests(
        texts,
        {
            {QStringLiteral("binary_junk.igc"), QStringLiteral("90a197b7b89d45e32cf3bb485fd36857")},
            {QStringLiteral("first_fix_at_midnight.igc"),
             QStringLiteral("bdedcb6783aeed03475f6b99c2a74861")},
            {QStringLiteral("fix_block_records.igc"),
             QStringLiteral("8493b23decad61abfbd3ca0c9d16b041")},
            {QStringLiteral("gnss_spike.igc"), QStringLiteral("bcb8d9613bd644d207973fa5a5f1bdeb")},
            {QStringLiteral("gps_dropout.igc"), QStringLiteral("9d2b409f2229e9e4b3879f144bf84ab0")},
            {QStringLiteral("h_among_fixes.igc"),
             QStringLiteral("458fa1da0ab17879a22b5f720cf0c244")},
            {QStringLiteral("hfdtedate.igc"), QStringLiteral("6088514be502bb747eaa781877eed5ea")},
            {QStringLiteral("long flight"), QStringLiteral("3082dd5ce5a6294ab2e024e95d1f3ccf")},
            {QStringLiteral("midnight.igc"), QStringLiteral("995ec8c3e85f51368cef7e63caebc16f")},
            {QStringLiteral("negative_altitude.igc"),
             QStringLiteral("758155786c43360324d571b2fa889376")},
            {QStringLiteral("no_pressure.igc"), QStringLiteral("681b31703e5809a950200c24dc36f2cd")},
            {QStringLiteral("sled_ride.igc"), QStringLiteral("a271f5fef33223b200004b165d7bda2a")},
            {QStringLiteral("truncated.igc"), QStringLiteral("f27e3bd16a59b3e1c45b6c0b229e5d69")},
        });
}

// The figures of the read (before any stored or manual-limit pass), by the names valuesText
// gives them; "thermals" is their count.
QMap<QString, QString> headFigures(const QString& values) {
    QMap<QString, QString> figures;
    for (const QString& line : values.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("points "))) break;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0) figures.insert(line.left(eq), line.mid(eq + 1));
    }
    const qsizetype at = values.indexOf(QLatin1String("\nthermals "));
    if (at >= 0)
        figures.insert(QStringLiteral("thermals"),
                       values.mid(at + 10, values.indexOf(QLatin1Char('\n'), at + 1) - at - 10));
    return figures;
}

// A reviewed number holds to the decimals it is written with; any other value is text.
bool sameFigure(const QString& reviewed, const QString& actual) {
    bool numberReviewed = false;
    bool numberActual = false;
    const double r = reviewed.toDouble(&numberReviewed);
    const double a = actual.toDouble(&numberActual);
    if (!numberReviewed || !numberActual) return reviewed == actual;
    const qsizetype dot = reviewed.indexOf(QLatin1Char('.'));
    const int decimals = dot < 0 ? 0 : int(reviewed.size() - dot - 1);
    return std::abs(r - a) <= 0.5 * std::pow(10.0, -decimals) + 1e-9;
}

TEST_F(AnalysisValuesTest, ReviewedFiguresOfOwnFixtures) {
    const QDir reviewed(QStringLiteral(VS_TEST_DATA "/analysis/reviewed"));
    const QStringList files = reviewed.entryList({QStringLiteral("*.txt")}, QDir::Files);
    ASSERT_GE(files.size(), 3);
    for (const QString& file : files) {
        const QString igc = QFileInfo(file).completeBaseName() + QStringLiteral(".igc");
        SCOPED_TRACE(igc.toStdString());
        const QString values = readAndAnalyse(
            QString::fromLatin1(file2String(QStringLiteral(VS_TEST_DATA "/igc/") + igc)), false);
        const QMap<QString, QString> actual = headFigures(values);
        int checked = 0;
        for (const QString& line :
             QString::fromUtf8(file2String(reviewed.filePath(file))).split(QLatin1Char('\n'))) {
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            ASSERT_GT(eq, 0) << "not a figure: " << line.toStdString();
            const QString name = line.left(eq).trimmed();
            const QString value = line.mid(eq + 1).trimmed();
            ASSERT_TRUE(actual.contains(name)) << "no figure " << name.toStdString();
            EXPECT_TRUE(sameFigure(value, actual.value(name)))
                << name.toStdString() << ": reviewed " << value.toStdString() << ", now "
                << actual.value(name).toStdString();
            ++checked;
        }
        EXPECT_GE(checked, 8) << "too few reviewed figures";
    }
}

TEST_F(AnalysisValuesTest, SharedFiles) {
    const QString root = QStringLiteral(VS_SHARED_DATA "/igc/");
    if (!QFileInfo::exists(root)) GTEST_SKIP() << "no shared data at " << root.toStdString();
    QMap<QString, QString> texts;
    for (const QString& sub : {QString(), QStringLiteral("scoring/")})
        for (const QString& name :
             QDir(root + sub)
                 .entryList({QStringLiteral("*.igc"), QStringLiteral("*.IGC")}, QDir::Files))
            texts.insert(
                sub + name,
                readAndAnalyse(QString::fromLatin1(file2String(root + sub + name)), false));
    expectDigests(
        texts,
        {
            {QStringLiteral("20180427.igc"), QStringLiteral("984fe8b6ead819b5c146837a1dc1c80d")},
            {QStringLiteral("20241007TZN.igc"), QStringLiteral("197071f84e266755d713d1918842ed68")},
            {QStringLiteral("bad-line.igc"), QStringLiteral("9b85f2c3100518670d4ef5d24b0ab077")},
            {QStringLiteral("example.igc"), QStringLiteral("9b7360dd7d5b27e935ccdb1078ec7fc1")},
            {QStringLiteral("lad_lod_extensions.igc"),
             QStringLiteral("3094e36159a47fbb108359f909e67fca")},
            {QStringLiteral("napret.igc"), QStringLiteral("d9775e4269dcde997cc899939a5bd8c4")},
            {QStringLiteral("new_date_format.igc"),
             QStringLiteral("a7c6ac3708b3c0114dd442f6e83d75d5")},
            {QStringLiteral("new_zealand.igc"), QStringLiteral("487472d3586e7b10c848946c5898aea6")},
            {QStringLiteral("no_time_increment.igc"),
             QStringLiteral("f422e9ee61d2203ab3ff43bbb110c83f")},
            {QStringLiteral("olsztyn.igc"), QStringLiteral("c8fd7436c2318930ccd1b93e08dbd4cd")},
            {QStringLiteral("scoring/d3p.igc"), QStringLiteral("c0e687ade30cd21bc8f80e717f36c778")},
            {QStringLiteral("scoring/flat-xcontest-8.01.igc"),
             QStringLiteral("05f430148550482680e0ef1fa6752364")},
            {QStringLiteral("scoring/freeflight-xcontest-66.46.igc"),
             QStringLiteral("5b5e4ad008d84e682f427d45e613793d")},
            {QStringLiteral("scoring/line.igc"),
             QStringLiteral("37b5e973c82afb6e8d8fa440a92da38d")},
            {QStringLiteral("scoring/tri.igc"), QStringLiteral("0c83dea3e12935a325efff1a9da95a3a")},
            {QStringLiteral("scoring/trifai-xcontest-189.65.igc"),
             QStringLiteral("f9dda61d2efa963adbb811e6f3652f86")},
            {QStringLiteral("skydrop-2019-04-15.igc"),
             QStringLiteral("12669e6021c829cae870842cd33b6ddc")},
            {QStringLiteral("skytraxx21-2023-04-15.igc"),
             QStringLiteral("ec8e808e51e628c598690fd7b0fa157f")},
            {QStringLiteral("xctrack-2020-09-04.igc"),
             QStringLiteral("324c43764a90ef4e95bc660ea97e9248")},
            {QStringLiteral("xctrack-2022-04-07.igc"),
             QStringLiteral("61a92ab13b1644d5ebee807316000db8")},
            {QStringLiteral("xctrack-2023-04-28.igc"),
             QStringLiteral("d27612ca4376a470a922a4a908351612")},
        });
}

}  // namespace
}  // namespace vs
