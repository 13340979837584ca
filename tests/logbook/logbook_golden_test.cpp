// The logbook file byte for byte: a logbook with the values pilots really store (texts with
// markup characters, umlauts and characters beyond Latin-1, negative numbers, shared raw
// flights, contest results, value lists) is written exactly as the stored golden files, in the
// compact form of the logbook file and in the long form of a deep copy, and reads back into
// the same bytes. Only the save time in the head line may differ.
//
// After a deliberate change of the format, VS_WRITE_GOLDEN=1 writes the golden files anew.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "logbook_fixture.h"
#include "persistence/object_reader.h"
#include "persistence/object_writer.h"
#include "persistence/xml_parser3.h"
#include "sample_logbook.h"
#include "tracks/optimized_igc.h"

namespace vs {
namespace {

const QString kGoldenDir = QStringLiteral(VS_TEST_DATA "/xml/");
const QDate kDay(2024, 7, 1);

QByteArray readLogbookFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The head line's save time is the one thing that changes from run to run.
QByteArray withoutSaveTime(QByteArray bytes) {
    static const QRegularExpression time(QStringLiteral("\"TIMESTAMP\":\"[^\"]*\""));
    const qsizetype lineEnd = bytes.indexOf("\r\n");
    QString head = QString::fromLatin1(bytes.left(lineEnd));
    head.replace(time, QStringLiteral("\"TIMESTAMP\":\"-\""));
    return head.toLatin1() + bytes.mid(lineEnd);
}

// The golden file's bytes; writes them first while VS_WRITE_GOLDEN is set.
QByteArray golden(const QString& name, const QByteArray& written) {
    const QString path = kGoldenDir + name;
    if (qEnvironmentVariableIsSet("VS_WRITE_GOLDEN")) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(written);
    }
    return readLogbookFile(path);
}

class LogbookGoldenTest : public test::LogbookFixture {
protected:
    void SetUp() override {
        LogbookFixture::SetUp();
        savedSettings_ = logbuchSettings();
        logbuchSettings().versionText = QStringLiteral("golden 1.0");
        logbuchSettings().startupDate = kDay;
        fill();
    }
    void TearDown() override {
        logbuchSettings() = savedSettings_;
        LogbookFixture::TearDown();
    }

    void fill() {
        for (int i = 0; i < 9; ++i)
            logbook->flights().append(
                sample::flight(i, QDate(2024, 6, 30).addDays(-((i * 7919) % 10) / 3)));

        // What pilots type: markup characters, line breaks, blanks at both ends, umlauts,
        // characters the Latin-1 file cannot hold, a control character.
        auto odd = sample::flight(20, QDate(2019, 2, 28));
        odd->setRemarks(QStringLiteral("  Tom & Jerry <\"top\"> 'landing'\r\n\tÜber Kühboden "
                                       "ß é – € 😀 \x01 end  "));
        odd->setTask(QStringLiteral("&lt; stays text"));
        odd->setPassenger(QStringLiteral("Zoë Ørsted"));
        odd->setAltLand(-12);
        odd->setMaxDescent(-7.25);
        odd->setWindBearing(-1);
        odd->setIdDhv(4294967295LL);
        odd->setFavorite(true);
        odd->setAirspaces({QStringLiteral("CTR Innsbruck"), QStringLiteral("TMA <1>")});
        auto result = std::make_shared<OptimizedIgc>();
        result->fstKm = 123.45;
        result->fstWp = QStringList{QStringLiteral("47.1 11.2"), QStringLiteral("47.3 11.9")};
        result->fldKm = 0.5;
        result->faiKm = 0.25;
        result->deserialize();  // as a loaded result is
        odd->setOptimizedIgc(result);
        logbook->flights().append(odd);

        // Two flights of one track share its raw flight: the second refers to the first.
        auto twin = sample::flight(21, QDate(2019, 2, 28));
        twin->setId(twin->id() + QStringLiteral("B"));
        twin->setRawFlight(odd->rawFlight());
        logbook->flights().append(twin);

        // Nothing that depends on the folder or the day of the run.
        logbook->setActualPath(QString());
        logbook->checkTandem(kDay);
    }

    LogbuchSettings savedSettings_;
};

TEST_F(LogbookGoldenTest, LogbookFileIsWrittenAsTheGoldenFileAndReadsBackToIt) {
    const QString path = dir.path() + QStringLiteral("/Golden.XML");
    ASSERT_TRUE(logbook->writeToFile(path, false));
    const QByteArray written = withoutSaveTime(readLogbookFile(path));
    const QByteArray expected = golden(QStringLiteral("logbook_golden.xml"), written);
    ASSERT_FALSE(expected.isEmpty()) << "golden file missing";
    EXPECT_EQ(written, withoutSaveTime(expected));

    ReadLosses losses;
    const auto loaded =
        std::dynamic_pointer_cast<Logbuch>(objectFromXmlSerializedFile(path, 100, &losses));
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(losses.any()) << losses.total();
    ASSERT_EQ(loaded->count(), logbook->count());
    loaded->checkTandem(kDay);
    // Shared on reading as on writing.
    int shared = 0;
    for (qsizetype i = 1; i < loaded->flights().size(); ++i)
        shared += loaded->flights()[i]->rawFlight() == loaded->flights()[i - 1]->rawFlight();
    EXPECT_EQ(shared, 1);

    const QString again = dir.path() + QStringLiteral("/Again.XML");
    ASSERT_TRUE(loaded->writeToFile(again, false));
    EXPECT_EQ(withoutSaveTime(readLogbookFile(again)), written);
}

TEST_F(LogbookGoldenTest, LongFormIsWrittenAsTheGoldenFileAndReadsBackToIt) {
    ASSERT_TRUE(logbook->writeToFile(dir.path() + QStringLiteral("/Sorted.XML"), false));
    const QString text =
        objectToXmlSerializedString(logbook, true, false, 100, false, false, false);
    const QByteArray written = text.toLatin1();
    ASSERT_EQ(QString::fromLatin1(written), text);  // the file's bytes are all Latin-1
    EXPECT_EQ(written, golden(QStringLiteral("logbook_golden_long.xml"), written));

    ReadLosses losses;
    const ObjectPtr copy = objectFromXmlSerializedString(text, false, 100, &losses);
    ASSERT_TRUE(copy);
    std::dynamic_pointer_cast<Logbuch>(copy)->checkTandem(kDay);
    EXPECT_FALSE(losses.any()) << losses.total();
    EXPECT_EQ(objectToXmlSerializedString(copy, true, false, 100, false, false, false), text);
}

}  // namespace
}  // namespace vs
