// Writing and reading an object file of flight-sized objects (40 fields of mixed kinds), as
// the logbook does at every save and start.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>

#include "persistence/object_reader.h"
#include "persistence/object_writer.h"
#include "persistence/persistent.h"

namespace vs {
namespace {

class BenchGlider : public SerializableBusinessObject {
public:
    VS_PERSISTENT(BenchGlider)
    QString name;
    int weight = 0;
};

const ClassInfo& BenchGlider::staticClassInfo() {
    static const ClassInfo info = ClassBuilder<BenchGlider>("BENCHGLIDER")
                                      .field("NAME", &BenchGlider::name)
                                      .field("WEIGHT", &BenchGlider::weight);
    return info;
}

class BenchFlight : public SerializableBusinessObject {
public:
    VS_PERSISTENT(BenchFlight)
    QString pilot, takeoff, landing, country, comment, igcFile, region, club;
    int number = 0, duration = 0, maxAlt = 0, minAlt = 0, takeoffAlt = 0, landingAlt = 0,
        points = 0, flags = 0;
    double distance = 0, maxClimb = 0, maxSink = 0, speed = 0, lat = 0, lon = 0, landLat = 0,
           landLon = 0;
    QDate date, importDate, changed, checked;
    bool tandem = false, competition = false, towed = false, xc = false, published = false,
         hidden = false;
    Symbol kind, source;
    QVariantList turnpoints, tags;
    QVariant extra;
    std::shared_ptr<BenchGlider> glider;
    int chunks() const override { return 5; }
};

const ClassInfo& BenchFlight::staticClassInfo() {
    using F = BenchFlight;
    static const ClassInfo info = ClassBuilder<F>("BENCHFLIGHT")
                                      .field("PILOT", &F::pilot)
                                      .field("TAKEOFF", &F::takeoff)
                                      .field("LANDING", &F::landing)
                                      .field("COUNTRY", &F::country)
                                      .field("COMMENT", &F::comment)
                                      .field("IGCFILE", &F::igcFile)
                                      .field("REGION", &F::region)
                                      .field("CLUB", &F::club)
                                      .field("NUMBER", &F::number)
                                      .field("DURATION", &F::duration)
                                      .field("MAXALT", &F::maxAlt)
                                      .field("MINALT", &F::minAlt)
                                      .field("TAKEOFFALT", &F::takeoffAlt)
                                      .field("LANDINGALT", &F::landingAlt)
                                      .field("POINTS", &F::points)
                                      .field("FLAGS", &F::flags)
                                      .field("DISTANCE", &F::distance)
                                      .field("MAXCLIMB", &F::maxClimb)
                                      .field("MAXSINK", &F::maxSink)
                                      .field("SPEED", &F::speed)
                                      .field("LAT", &F::lat)
                                      .field("LON", &F::lon)
                                      .field("LANDLAT", &F::landLat)
                                      .field("LANDLON", &F::landLon)
                                      .field("DATE", &F::date)
                                      .field("IMPORTDATE", &F::importDate)
                                      .field("CHANGED", &F::changed)
                                      .field("CHECKED", &F::checked)
                                      .field("TANDEM", &F::tandem)
                                      .field("COMPETITION", &F::competition)
                                      .field("TOWED", &F::towed)
                                      .field("XC", &F::xc)
                                      .field("PUBLISHED", &F::published)
                                      .field("HIDDEN", &F::hidden)
                                      .field("KIND", &F::kind)
                                      .field("SOURCE", &F::source)
                                      .field("TURNPOINTS", &F::turnpoints)
                                      .field("TAGS", &F::tags)
                                      .field("EXTRA", &F::extra)
                                      .field("GLIDER", &F::glider);
    return info;
}

class BenchLogbook : public SerializableBusinessObject {
public:
    VS_PERSISTENT(BenchLogbook)
    QList<std::shared_ptr<BenchFlight>> flights;
    int chunks() const override { return 100; }
};

const ClassInfo& BenchLogbook::staticClassInfo() {
    static const ClassInfo info =
        ClassBuilder<BenchLogbook>("BENCHLOGBOOK").field("FLIGHTS", &BenchLogbook::flights);
    return info;
}

std::shared_ptr<BenchLogbook> makeLogbook(int count) {
    registerClass<BenchGlider>();
    registerClass<BenchFlight>();
    registerClass<BenchLogbook>();
    auto book = std::make_shared<BenchLogbook>();
    QList<std::shared_ptr<BenchGlider>> gliders;
    for (int g = 0; g < 5; ++g) {
        auto glider = std::make_shared<BenchGlider>();
        glider->name = QStringLiteral("Glider %1").arg(g);
        glider->weight = 90 + g;
        gliders.append(glider);
    }
    for (int i = 0; i < count; ++i) {
        auto f = std::make_shared<BenchFlight>();
        f->pilot = QStringLiteral("Pilot Müller");
        f->takeoff = QStringLiteral("Takeoff %1").arg(i % 300);
        f->landing = QStringLiteral("Landing field %1").arg(i % 200);
        f->country = QStringLiteral("CH");
        f->comment = QStringLiteral(
                         "Strong thermals in the afternoon, base at 3200 m, & a long "
                         "glide <home> along the ridge; flight %1 of the season.")
                         .arg(i);
        f->igcFile = QStringLiteral("/home/pilot/flights/2024-%1.igc").arg(i);
        f->region = QStringLiteral("Alps");
        f->club = QStringLiteral("Flying Club");
        f->number = i + 1;
        f->duration = 3600 + i % 7200;
        f->maxAlt = 3200 + i % 500;
        f->minAlt = 600;
        f->takeoffAlt = 1800;
        f->landingAlt = 620;
        f->points = 4000 + i;
        f->flags = i % 16;
        f->distance = 42.125 + i;
        f->maxClimb = 4.2;
        f->maxSink = -3.7;
        f->speed = 28.5;
        f->lat = 46.12345;
        f->lon = 7.54321;
        f->landLat = 46.2;
        f->landLon = 7.6;
        f->date = QDate(2024, 1, 1).addDays(i % 366);
        f->importDate = QDate(2024, 12, 1);
        f->changed = QDate(2024, 12, 2);
        f->checked = QDate(2024, 12, 3);
        f->tandem = i % 3 == 0;
        f->competition = i % 5 == 0;
        f->towed = false;
        f->xc = true;
        f->published = i % 2 == 0;
        f->hidden = false;
        f->kind = Symbol(QStringLiteral("PARAGLIDER"));
        f->source = Symbol(QStringLiteral("IGC"));
        f->turnpoints = {46.1, 7.5, 46.3, 7.7, 46.2, 7.6};
        f->tags = {QStringLiteral("xc"), QStringLiteral("alps"), 2024};
        f->extra = QStringLiteral("extra");
        f->glider = gliders[i % gliders.size()];
        book->flights.append(f);
    }
    return book;
}

void BM_WriteObjectFile(benchmark::State& state) {
    const auto book = makeLogbook(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Logbuch.xml"));
    for (auto _ : state) {
        if (!book->writeToFile(path, false)) state.SkipWithError("not written");
    }
    state.SetComplexityN(state.range(0));
}

void BM_ReadObjectFile(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Logbuch.xml"));
    if (!makeLogbook(count)->writeToFile(path, false)) state.SkipWithError("not written");
    for (auto _ : state) {
        auto book = std::dynamic_pointer_cast<BenchLogbook>(objectFromXmlSerializedFile(path, 100));
        if (!book || book->flights.size() != count) state.SkipWithError("not read");
        benchmark::DoNotOptimize(book);
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_WriteObjectFile)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ReadObjectFile)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace vs

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
