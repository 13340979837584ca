// The IQ one driver: its records, settings and commands, a read-out whose images come in one
// burst or in pieces, directories without tracks, damaged records, and answers that never end.

#include <gtest/gtest.h>

#include "foundation/texts.h"
#include "instrument_kit.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/drivers/iq_one_driver.h"
#include "instruments/transport/serial_port.h"
#include "tracks/barogram.h"

namespace vs {
namespace {

const QByteArray kIdentify = "A0000BD\r\n", kDirectory = "A000085\r\n", kTracks = "A000086\r\n";

void putWord(QByteArray& bytes, int at, int value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}

char bcd(int value) { return static_cast<char>((value / 10) << 4 | (value % 10)); }

struct Record {
    int maxA1 = 1500, maxA2 = 800, climb = 384, sink = -512;
    int hours = 0, minutes = 15, seconds = 0;
    QDate date{2012, 6, 15};
    int startHour = 10, startMinute = 45;
    int flags = 1;  // 1 s, no third channel
    int first = 0x500, last = 0x500;

    QByteArray bytes() const {
        QByteArray r(21, '\0');
        putWord(r, 0, maxA1);
        putWord(r, 2, maxA2);
        putWord(r, 4, climb);
        putWord(r, 6, sink);
        r[8] = bcd(seconds);
        r[9] = bcd(minutes);
        r[10] = bcd(hours);
        r[11] = bcd(date.day());
        r[12] = bcd(date.month());
        r[13] = bcd(date.year() - 2000);
        r[14] = bcd(startMinute);
        r[15] = bcd(startHour);
        r[16] = static_cast<char>(flags);
        putWord(r, 17, first);
        putWord(r, 19, last);
        return r;
    }
};

QByteArray directory(const QList<Record>& records, int count = -1) {
    QByteArray image(256, '\0');
    putWord(image, 129, 300);
    image.replace(208, 21, QByteArray("Hans Muster").leftJustified(21, ' '));
    image[241] = static_cast<char>(count < 0 ? records.size() : count);
    for (const Record& r : records) image += r.bytes();
    return image + QByteArray(35, '\xFF') + "\x12\x34";
}

// Altitudes climbing from 1000 m, as 2 or 3 bytes per sample.
QByteArray samples(int count, bool third) {
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        const int altitude = 1000 + i * 2;
        out += static_cast<char>(altitude & 0xFF);
        out += static_cast<char>(altitude >> 8);
        if (third) out += static_cast<char>(30);
    }
    return out;
}

struct IqOneTest : ::testing::Test {
    kit::TestClock clock;
    kit::InstrumentScript script;
    kit::RecordingCommDialog dialog{&clock};
    std::shared_ptr<kit::FakePort> port;
    std::shared_ptr<IqOne> driver = std::make_shared<IqOne>(true);

    void SetUp() override { loadLanguage("ENG"); }
    void connect() {
        port = std::make_shared<kit::FakePort>(script, &clock);
        ASSERT_TRUE(dialog.connectDriver(driver, port, "/dev/ttyUSB0"));
        settle();
    }
    void settle() {
        for (int i = 0; i < 8; ++i) clock.processEvents();
    }
    QList<QByteArray> written() const {
        QList<QByteArray> out;
        for (const auto& w : port->writes) out << w.bytes;
        return out;
    }
};

TEST(IqOneRecords, FieldsOfTheDirectory) {
    Record r;
    r.startHour = 23;
    r.startMinute = 30;
    r.hours = 1;
    r.minutes = 0;
    r.flags = 0x07;  // 15 s, speed
    r.first = 0x600;
    r.last = 0x6FF;
    const std::optional<IqOneRecord> d = decodeIqOneRecord(r.bytes());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->landing(), "00:30:00");  // over midnight the hours wrap
    EXPECT_DOUBLE_EQ(d->maxAscent, 1.5);
    EXPECT_DOUBLE_EQ(d->maxDescent, -2.0);
    EXPECT_EQ(d->interval, 15);
    EXPECT_TRUE(d->speed);
    EXPECT_FALSE(d->temperature);
    EXPECT_EQ(d->date, QDate(2012, 6, 15));
    Record plain;
    EXPECT_EQ(decodeIqOneRecord(plain.bytes())->landing(), "11:00:00");
    plain.flags = 0x0A;  // 5 s, temperature
    EXPECT_TRUE(decodeIqOneRecord(plain.bytes())->temperature);
    QByteArray bad = plain.bytes();
    bad[12] = '\x1A';  // a BCD digit beyond 9
    EXPECT_FALSE(decodeIqOneRecord(bad));
    plain.first = 0x700;
    plain.last = 0x6FF;
    EXPECT_FALSE(decodeIqOneRecord(plain.bytes()));
    EXPECT_FALSE(decodeIqOneRecord(QByteArray(20, '\0')));
}

// The line, delays and offers are in line_and_offers_test.cpp.
TEST_F(IqOneTest, FieldsStateAndRegistration) {
    connect();
    EXPECT_FALSE(driver->wptEnabled());
    EXPECT_EQ(driver->validProps().size(), 7);
    EXPECT_EQ(driver->editAllowedProps().size(), 3);
    EXPECT_EQ(driver->symRequest(), "");  // the read-out keeps its own state
    EXPECT_EQ(driver->status(), 1);
    IqOne6010 twin;
    EXPECT_EQ(twin.modelCaption(), "FlyTec 6010");
    EXPECT_TRUE(twin.defaultInfoText().startsWith("Instrument: FlyTec 6010\r\n---"));
    registerIqOneDrivers();
    EXPECT_TRUE(DriverRegistry::instance().derivesFrom("IQONE6010", "COMPETINO_FAMILY"));
    for (const char* c : {"IQONE6010", "IQONE", "COMPETINO_BRAEUNIGER", "COMPETINO_FLYTEC", "COMPETINO_FAMILY"})
        DriverRegistry::instance().remove(c);
}

TEST_F(IqOneTest, ImagesInOneBurstGiveEveryFlightItsBarogram) {
    Record plain, speed, night;
    plain.date = QDate(2012, 6, 14);
    plain.last = 0x500 + 120 - 1;  // 60 samples of 2 bytes
    speed.flags = 0x05;            // 1 s with speed
    speed.first = 0x500 + 120;
    speed.last = speed.first + 90 - 1;  // 30 samples of 3 bytes
    night.flags = 0;                     // no track
    night.date = QDate(2012, 6, 16);
    night.startHour = 23;
    night.startMinute = 30;
    night.hours = 1;
    night.minutes = 0;
    script.on(kIdentify, "IQONE 4711 extra\r\n");
    script.on(kDirectory, directory({speed, plain, night}));
    script.on(kTracks, "\xFF\xFF\xFF" + samples(60, false) + samples(30, true) + QByteArray(36, '\xFF'));
    connect();
    EXPECT_EQ(written(), (QList<QByteArray>{kIdentify, kDirectory, kTracks}));
    EXPECT_EQ(driver->model(), "IQONE");
    EXPECT_EQ(driver->serial(), 4711);
    EXPECT_EQ(driver->owner(), "Hans Muster");
    EXPECT_EQ(driver->firmware(), "300");
    ASSERT_EQ(dialog.flights().size(), 3);
    const RawFlightPtr first = dialog.flights()[0], second = dialog.flights()[1], third = dialog.flights()[2];
    EXPECT_EQ(first->number(), 2);  // sorted by date
    EXPECT_EQ(first->recLen(), 120);
    EXPECT_EQ(first->varioType().name, "IQONE");
    EXPECT_EQ(first->pilot(), "Hans Muster");
    ASSERT_TRUE(first->baro());
    EXPECT_EQ(first->baro()->pointList().size(), 60);
    EXPECT_EQ(first->zusatz().value(2).toBool(), true);
    EXPECT_TRUE(second->speedMeasure());
    ASSERT_TRUE(second->baro());
    EXPECT_EQ(second->baro()->pointList().size(), 30);
    EXPECT_DOUBLE_EQ(second->maxDescent(), -2.0);  // kept from the record
    EXPECT_FALSE(third->baro());
    EXPECT_EQ(third->interval(), 0);
    EXPECT_EQ(third->timeStart(), "23:30");
    EXPECT_EQ(third->timeLand(), "00:30");  // over midnight the hours wrap
    EXPECT_EQ(driver->status(), 0);
    EXPECT_FALSE(port->isOpen());
    EXPECT_TRUE(dialog.log.textValue().startsWith("3 flights read, barograms of 70 samples"))
        << dialog.log.textValue().toStdString();
    EXPECT_TRUE(dialog.called("enableExit(1)"));
}

TEST_F(IqOneTest, ImagesInPiecesAndAFlightOutsideTheDates) {
    Record a, b, c;
    a.last = 0x500 + 39;
    b.date = QDate(2012, 6, 16);
    b.first = 0x500 + 40;
    b.last = 0x500 + 79;
    c.date = QDate(2012, 7, 20);
    dialog.vonValue = QDate(2012, 6, 1);
    dialog.bisValue = QDate(2012, 6, 30);
    script.on(kIdentify, "IQONE 4711\r\n");
    const QByteArray image = directory({a, b, c});
    script.on(kDirectory, image.left(100));
    connect();
    EXPECT_EQ(driver->status(), 2);
    port->deliver(image.mid(100));
    settle();
    EXPECT_EQ(dialog.flights().size(), 2);
    EXPECT_TRUE(dialog.log.textValue().contains("3 flights")) << dialog.log.textValue().toStdString();  // all walked
    EXPECT_EQ(written().last(), kTracks);
    port->deliver(samples(20, false) + samples(5, false));
    settle();
    EXPECT_TRUE(dialog.flights()[0]->baro());
    EXPECT_FALSE(dialog.flights()[1]->baro());
    EXPECT_EQ(driver->status(), 3);
    port->deliver(samples(15, false));
    settle();
    EXPECT_TRUE(dialog.flights()[1]->baro());
    EXPECT_EQ(driver->status(), 0);  // nothing awaited any more: over without the end mark
}

TEST_F(IqOneTest, ADirectoryWithoutTracksEndsTheReadOut) {
    Record a;
    a.flags = 0;
    script.on(kIdentify, "IQONE\r\n");  // one word only: no identity, the read-out goes on
    script.on(kDirectory, directory({a}));
    connect();
    EXPECT_EQ(driver->model(), "");
    EXPECT_EQ(dialog.flights().size(), 1);
    EXPECT_EQ(written().last(), kDirectory);
    EXPECT_TRUE(dialog.called("closeDevice"));
    EXPECT_TRUE(dialog.called("enableExit(1)"));
    EXPECT_TRUE(dialog.log.textValue().contains(pdbTxt(99638).remove(QStringLiteral("%1"))))
        << dialog.log.textValue().toStdString();
    EXPECT_EQ(driver->status(), 0);
}

TEST_F(IqOneTest, AnEmptyInstrument) {
    script.on(kIdentify, "IQONE 4711\r\n");
    script.on(kDirectory, directory({}, 0));
    connect();
    EXPECT_TRUE(dialog.flights().isEmpty());
    EXPECT_TRUE(dialog.log.textValue().endsWith("No flights found\r\n")) << dialog.log.textValue().toStdString();
    EXPECT_TRUE(dialog.called("enableExit(1)"));
}

TEST_F(IqOneTest, DamagedRecordsAreToldOnceAndLeftOut) {
    kit::ScriptedChooser ui;
    Record good, broken, backwards;
    broken.startHour = 25;
    backwards.first = 0x600;
    backwards.last = 0x5FF;
    good.flags = 0;
    script.on(kIdentify, "IQONE 4711\r\n");
    // Four records announced, the list ends after three.
    script.on(kDirectory, directory({broken, good, backwards}, 4));
    connect();
    EXPECT_EQ(dialog.flights().size(), 1);
    EXPECT_EQ(dialog.flights().first()->number(), 2);
    ASSERT_EQ(ui.boxes.size(), 1);
    EXPECT_TRUE(ui.boxes.first().text.contains("1, 3")) << ui.boxes.first().text.toStdString();
}

TEST_F(IqOneTest, AnAnswerThatNeverEndsStopsTheReadOut) {
    script.on(kIdentify, "IQONE 4711\r\n");
    script.on(kDirectory, QByteArray(IqOne::kMaxImage + 10, '\x01'));
    connect();
    EXPECT_EQ(driver->status(), 0);
    EXPECT_FALSE(port->isOpen());
    EXPECT_TRUE(driver->buffer().isEmpty());
    EXPECT_TRUE(dialog.log.textValue().contains("does not end"));
}

TEST(IqOnePty, AReadOutOverARealPort) {
    loadLanguage("ENG");
    kit::TestClock clock;
    kit::InstrumentScript script;
    Record a;
    a.last = 0x500 + 59;
    script.on(kIdentify, "IQONE 4711\r\n");
    script.on(kDirectory, directory({a}));
    script.on(kTracks, samples(30, false) + QByteArray(36, '\xFF'));
    kit::PtyInstrument instrument(script, &clock);
    ASSERT_TRUE(instrument.isOpen());
    kit::RecordingCommDialog dialog(&clock);
    auto driver = std::make_shared<IqOne6010>(true);
    auto port = std::make_shared<Serial>(&dialog.log);
    ASSERT_TRUE(dialog.connectDriver(driver, port, instrument.slaveName()));
    ASSERT_TRUE(instrument.waitFor([&] { return driver->status() == 0 && dialog.called("enableExit(1)"); }));
    ASSERT_EQ(dialog.flights().size(), 1);
    EXPECT_TRUE(dialog.flights().first()->baro());
    EXPECT_EQ(instrument.received(), kIdentify + kDirectory + kTracks);
}

}  // namespace
}  // namespace vs
