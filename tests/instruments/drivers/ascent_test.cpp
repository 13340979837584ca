// The Ascent drivers. The Minivario against an emulator that serves its memory page by page:
// the directory, barograms from the samples, implausible barograms dropped. The H1 as a
// scripted binary instrument on a pseudo-terminal at 128000 baud with RTS/CTS, in its old
// and new track formats: the device block, the list, every flight's track to its last fix.

#include <gtest/gtest.h>

#include <QTime>

#include "foundation/texts.h"
#include "instrument_kit.h"
#include "instruments/drivers/ascent_driver.h"
#include "instruments/drivers/ascent_h1_driver.h"
#include "instruments/drivers/driver_registry.h"
#include "instruments/transport/serial_parameters.h"
#include "instruments/transport/serial_port.h"
#include "tracks/barogram.h"

namespace vs {
namespace {

// Appends the low bytes of v, least significant first, as the Minivario's memory holds its
// numbers. A negative value comes out in two's complement: a sink of -1.5 m/s is stored as -1500
// in two bytes, 24 FA. Higher bytes are dropped silently, so the caller picks a width that holds
// the value.
void putLe(QByteArray& b, qint64 v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}
// The same for the H1, which puts the most significant byte first: 4730 in two bytes is 12 7A.
void putBe(QByteArray& b, quint32 v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// ---- the Minivario ---------------------------------------------------------------------------

struct MiniFlight {
    QDate date;
    QTime takeOff;
    // Seconds between two samples. Zero stands for a flight without a usable barogram, which two
    // of the tests rely on.
    int interval = 10;
    // Byte address of the first sample in the emulator's memory. From 0x10000 upwards it lies on
    // the upper page and is reached only after a page command.
    quint32 start = 0;
    QList<int> altitudes;  // metres, one per sample
    double climb = 2.0, sink = -1.5;  // the directory's extremes, m/s
};

// Builds the 40 bytes of one directory entry, low byte first. The field widths must keep adding up
// to 40, because add() replaces exactly that many bytes and places entry n at a multiple of 40.
// Altitudes are written in millimetres and climb rates in thousandths of a metre per second. The
// altitude list must not be empty, since its first, last and highest values are read.
QByteArray directoryRecord(const MiniFlight& f) {
    QByteArray r;
    putLe(r, f.altitudes.size(), 4);
    putLe(r, f.interval, 2);
    putLe(r, f.start, 4);
    r.append(static_cast<char>(f.date.year() - 2000));
    r.append(static_cast<char>(f.date.month()));
    r.append(static_cast<char>(f.date.day()));
    r.append(static_cast<char>(f.takeOff.hour()));
    r.append(static_cast<char>(f.takeOff.minute()));
    r.append(static_cast<char>(f.takeOff.second()));
    // Flight time in whole minutes, rounded down: the 112 samples of profile(1000, 20, 1400, 10,
    // 600) at 10 seconds make 1120 seconds, so 18. An interval of 0 gives 0.
    putLe(r, f.altitudes.size() * f.interval / 60, 2);
    putLe(r, f.altitudes.first() * 1000LL, 4);
    putLe(r, f.altitudes.last() * 1000LL, 4);
    putLe(r, *std::max_element(f.altitudes.begin(), f.altitudes.end()) * 1000LL, 4);
    putLe(r, 0, 2);
    putLe(r, static_cast<qint64>(f.climb * 1000), 2);
    putLe(r, static_cast<qint64>(f.sink * 1000), 2);
    // Four zero bytes bring the entry to its 40 bytes. ALastRecordWhoseTailIsZeroIsRead depends on
    // them being zero.
    putLe(r, 0, 4);
    return r;
}

// A flight: a minute on the ground, a climb, a glide down, a minute on the ground.
QList<int> profile(int ground, int climbPer10s, int top, int sinkPer10s, int landing) {
    // Both steps must be above zero, or the loops never end. With (1000, 20, 1400, 10, 600) this
    // gives 6 samples on the ground, 20 from 1000 to 1380, 80 from 1400 down to 610 and 6 at 600.
    // The top is always the first sample of the glide, even when the climb steps do not land on
    // it.
    QList<int> a(6, ground);
    for (int h = ground; h < top; h += climbPer10s) a << h;
    for (int h = top; h > landing; h -= sinkPer10s) a << h;
    for (int i = 0; i < 6; ++i) a << landing;
    return a;
}

class MinivarioEmulator {
public:
    // Zero bytes stand for empty memory: a directory entry nobody added reads as zeros, which is
    // how the driver finds the end of the list.
    QByteArray memory = QByteArray(Ascent::kMemoryEnd, '\0');
    QByteArray identity = "Minivario 2.14\r\n";
    QStringList commands;

    // Writes the entry and its samples in place. Flights are numbered from 1, so number 2 goes 40
    // bytes (0x28) after the directory's start. Samples are two bytes each, in metres, unlike the
    // millimetres of the directory. The caller must choose start addresses whose samples do not
    // overlap one another or the directory.
    void add(int n, const MiniFlight& f) {
        const QByteArray record = directoryRecord(f);
        memory.replace(static_cast<int>(Ascent::kDirectory) + 40 * (n - 1), 40, record);
        QByteArray samples;
        for (int a : f.altitudes) putLe(samples, a, 2);
        memory.replace(static_cast<int>(f.start), static_cast<int>(samples.size()), samples);
    }
    // Answers the commands that are complete in the bytes received so far. An unfinished one stays
    // in pending_ until its line end arrives, so a command may be split over several writes. Page
    // commands change the state but send nothing back, and an unknown command is recorded without
    // an answer.
    QByteArray respond(const QByteArray& bytes) {
        pending_ += bytes;
        QByteArray out;
        for (qsizetype end = pending_.indexOf("\r\n"); end >= 0; end = pending_.indexOf("\r\n")) {
            const QByteArray command = pending_.left(end);
            pending_.remove(0, end + 2);
            commands << QString::fromLatin1(command);
            if (command == "V?") {
                out += identity;
            } else if (command == "ee.up:00" || command == "ee.up:01") {
                // The page stays selected until the next page command. This branch has to come
                // before the general "ee." one, which would otherwise take "up:01" for an address.
                high_ = command.endsWith('1');
            } else if (command.startsWith("ee.")) {
                // Commands carry four hex digits, so the page supplies the seventeenth address
                // bit: "ee.0100" on the upper page reads from 0x10100.
                const int address = command.mid(3).toInt(nullptr, 16) + (high_ ? 0x10000 : 0);
                // One answer is 12 bytes as 24 hex digits and a carriage return. A 40-byte
                // directory entry therefore needs four reads, and the fourth also brings the first
                // 8 bytes of the entry after it.
                out += memory.mid(address, 12).toHex().toUpper() + "\r";
            }
        }
        return out;
    }

private:
    QByteArray pending_;
    bool high_ = false;
};

// Joins the driver, a fake port and the emulator on one test clock. The clock is declared before
// the dialog because the dialog's initializer takes its address. Tests fill the emulator and set
// the date limits first, then call run().
struct Minivario : ::testing::Test {
    kit::TestClock clock;
    kit::RecordingCommDialog dialog{&clock};
    MinivarioEmulator emulator;
    std::shared_ptr<kit::FakePort> port;
    std::shared_ptr<Ascent> driver = std::make_shared<Ascent>(true);

    void SetUp() override { loadLanguage("ENG"); }
    void run() {
        port = std::make_shared<kit::FakePort>(kit::InstrumentScript{}, &clock);
        port->instrument().respond = [this](const QByteArray& b) { return emulator.respond(b); };
        ASSERT_TRUE(dialog.connectDriver(driver, port, "/dev/ttyUSB0"));
        // The driver closes the port when it has finished, which ends the loop. The limit of 2000
        // passes keeps a driver that hangs from hanging the test as well.
        for (int i = 0; i < 2000 && port->isOpen(); ++i) clock.processEvents();
    }
    RawFlightPtr flight(int number) {
        for (const RawFlightPtr& f : dialog.flights())
            if (f->number() == number) return f;
        return nullptr;
    }
};

TEST_F(Minivario, FlightsWithBarogramsImplausibleOnesDropped) {
    emulator.add(1, {QDate(2023, 6, 10), QTime(10, 0, 0), 10, 0x3000, profile(1000, 20, 1400, 10, 600)});
    emulator.add(2, {QDate(2023, 6, 11), QTime(11, 30, 5), 10, 0x10100, profile(900, 15, 1300, 8, 500)});  // upper page
    // The samples climb 100 m in 10 seconds, 10 m/s, while the directory entry below is given 0.5
    // m/s as the greatest climb. Flight 1 climbs 20 m in 10 seconds, just the 2.0 m/s of its
    // entry, and keeps its barogram.
    MiniFlight wild{QDate(2023, 6, 12), QTime(12, 0, 0), 10, 0x5000, profile(1000, 100, 2500, 10, 600)};
    wild.climb = 0.5;
    wild.sink = -0.5;
    emulator.add(3, wild);
    emulator.add(4, {QDate(2023, 6, 13), QTime(9, 0, 0), 0, 0x6000, profile(1000, 20, 1200, 10, 900)});  // no interval
    emulator.add(5, {QDate(2020, 1, 2), QTime(9, 0, 0), 10, 0x7000, profile(1000, 20, 1200, 10, 900)});
    dialog.vonValue = QDate(2021, 1, 1);
    dialog.bisValue = QDate(2023, 12, 31);
    run();

    EXPECT_EQ(driver->model(), "Ascent Minivario");
    EXPECT_EQ(driver->firmware(), "2.14");
    ASSERT_EQ(dialog.flights().size(), 4);  // the one of 2020 is outside the dates
    const RawFlightPtr one = flight(1), two = flight(2), three = flight(3), four = flight(4);
    ASSERT_TRUE(one && two && three && four);
    EXPECT_EQ(one->flightDate(), QDate(2023, 6, 10));
    EXPECT_EQ(one->timeStart(), "10:00");
    EXPECT_EQ(one->altStart(), 1000);
    EXPECT_EQ(one->maxA1(), 1400);
    // Height above take-off: the top of 1400 less the start of 1000.
    EXPECT_EQ(one->maxA2(), 400);
    EXPECT_DOUBLE_EQ(one->maxAscent(), 2.0);
    EXPECT_DOUBLE_EQ(one->maxDescent(), -1.5);
    EXPECT_EQ(one->varioType().name, "ASCENT");
    ASSERT_TRUE(one->baro());
    ASSERT_TRUE(two->baro());
    EXPECT_TRUE(one->baro()->overrideRawFlight());
    // Texts are compared here, not times. That works because hours, minutes and seconds have
    // leading zeros.
    EXPECT_GE(one->baro()->dauer(), QString("00:03:00"));
    EXPECT_EQ(one->baro()->interval(), 10);
    EXPECT_FALSE(three->baro());  // climbs far beyond what the instrument reported
    // Dropping the barogram also clears its length and interval, although the directory gave 10
    // seconds. The flight itself stays in the list.
    EXPECT_EQ(three->recLen(), 0);
    EXPECT_EQ(three->interval(), 0);
    EXPECT_FALSE(four->baro());
    EXPECT_TRUE(one->igcBuffer().isEmpty());

    const QStringList& c = emulator.commands;
    ASSERT_GE(c.size(), 4);
    EXPECT_EQ(c.mid(0, 3), (QStringList{"V?", "ee.up:00", "ee.2000"}));
    EXPECT_TRUE(c.contains("ee.2028"));  // the second record at its own address
    const qsizetype upper = c.indexOf("ee.up:01");
    ASSERT_GE(upper, 0);
    EXPECT_EQ(c.at(upper + 1), "ee.0100");  // flight 2's samples, upper page
    EXPECT_FALSE(c.contains("ee.7000"));     // the flight outside the dates is never read
    // Flight 4 is listed, but with an interval of 0 its samples are not asked for.
    EXPECT_FALSE(c.contains("ee.6000"));
    EXPECT_FALSE(port->isOpen());
    EXPECT_TRUE(dialog.called("enableExit(1)"));
    EXPECT_TRUE(dialog.log.textValue().startsWith(pdbTxt1(14433, "4")));
}

// The interval of 0 keeps sample reads out of this test, so just the end of the directory matters.
// Zeros alone must not be taken for the end of the list while an entry is still being completed.
TEST_F(Minivario, ALastRecordWhoseTailIsZeroIsRead) {
    // The record's unused last bytes and the empty record after it make 24 zero digits in the
    // answer that ends the record.
    emulator.add(1, {QDate(2023, 6, 10), QTime(10, 0, 0), 0, 0x3000, profile(1000, 20, 1400, 10, 600)});
    run();
    ASSERT_EQ(dialog.flights().size(), 1);
    EXPECT_TRUE(dialog.log.textValue().startsWith("1 " + pdbTxt(10044)));
}

TEST_F(Minivario, EmptyMemoryAndSettings) {
    run();
    EXPECT_TRUE(dialog.flights().isEmpty());
    EXPECT_TRUE(dialog.log.textValue().startsWith(properPdbTxt(10057)));
    const SerialParameters& p = *driver->serialParameters();
    EXPECT_EQ(p.baudRate, 115200);
    EXPECT_EQ(p.dcbFlags, 0x2000);
    // The two limits are three quarters and one half of the receive buffer of 65536 bytes below.
    EXPECT_EQ(p.xonLim, 49152);
    EXPECT_EQ(p.xoffLim, 32768);
    EXPECT_EQ(p.receiveBufferSize, 65536);
    EXPECT_EQ(p.readIntervalTimeout, 0xFFFFFFFFLL);
    const kit::WriteRecord& first = port->writes.first();
    EXPECT_EQ(first.bytes, "V?\r\n");
    EXPECT_EQ(first.line.baud, 115200u);
    EXPECT_FALSE(first.line.flow.crtscts);  // RTS on, no handshake
    EXPECT_FALSE(driver->wptEnabled());
    EXPECT_TRUE(driver->canFilterDate());
    EXPECT_EQ(driver->eventMask(), 0x85u);
}

// Calls readAtOffset directly on a port opened by hand, so no identity request or directory read
// mixes with the commands that are checked.
TEST(AscentMemory, PagesAndAddresses) {
    kit::TestClock clock;
    kit::RecordingCommDialog dialog(&clock);
    auto port = std::make_shared<kit::FakePort>(kit::InstrumentScript{}, &clock);
    auto driver = std::make_shared<Ascent>(true);
    dialog.setDriver(driver);
    port->open("/dev/ttyUSB0", nullptr, nullptr, std::nullopt, true);
    driver->setSerialDevice(port);
    driver->readAtOffset(0x2000);
    driver->readAtOffset(0x10028);
    driver->readAtOffset(0x1002C);
    driver->readAtOffset(0x2000);
    // Offset 0 sends the page command alone, even though the lower page is already selected. A
    // whole session begins the same way: "ee.up:00" comes before the first "ee.2000".
    driver->readAtOffset(0);
    QStringList sent;
    for (const auto& w : port->writes) sent << QString::fromLatin1(w.bytes.trimmed());
    // A page command goes out when the page changes: none before the first 0x2000, one before
    // 0x10028, none for 0x1002C on the same page, and one on the way back to 0x2000.
    EXPECT_EQ(sent, (QStringList{"ee.2000", "ee.up:01", "ee.0028", "ee.002C", "ee.up:00", "ee.2000", "ee.up:00"}));
    // One pause of 50 ms for each of the three page commands.
    EXPECT_EQ(clock.sleeps().count(50), 3);
}

// ---- the H1 --------------------------------------------------------------------------------

QByteArray h1Answer(char type, quint16 more, const QByteArray& data) {
    QByteArray a(1, type);
    putBe(a, more, 2);
    a.append(static_cast<char>(data.size() & 0xFF));
    return a + data;
}

QByteArray deviceAnswer(quint16 firmware) {
    // The length is given because the literal contains zero bytes and would otherwise end at the
    // first. The bytes DE AD BE EF are what the device block later shows as DEADBEEF.
    QByteArray a("\x02\xDE\xAD\xBE\xEF\x00\x00", 7);
    putBe(a, firmware, 2);
    a.append(QByteArray(3, '\0'));
    a.append("\x0E\x05\x09\x07\x0A\x18", 6);  // 14:05:09 on 7.10.24
    return a;
}

// Builds the 44 bytes of a list entry. In these scripts the size field equals the number of pieces
// the track is sent in: 3 for flight 7 and 2 for flight 9.
QByteArray listRecord(quint16 number, int hour, int minute, QDate date, quint16 size) {
    QByteArray r(2, '\0');
    putBe(r, number, 2);
    r.append(static_cast<char>(hour));
    r.append(static_cast<char>(minute));
    r.append(static_cast<char>(date.day()));
    r.append(static_cast<char>(date.month()));
    r.append(static_cast<char>(date.year() - 2000));
    putBe(r, size, 2);
    return r + QByteArray(33, '\0');
}

// A position record at 47 degrees 30.1234 minutes plus step hundredths of a minute, and 11
// degrees 15.5 minutes.
QByteArray position(bool newFormat, quint8 kind, int step) {
    // A record is 15 bytes in the new format and 13 in the old. Coordinates are split in two
    // numbers, degrees with whole minutes and then ten-thousandths of a minute: 4730 and 1234 for
    // 47 degrees 30.1234 minutes. The sign is not in the numbers but in the kind.
    QByteArray r(1, static_cast<char>(kind));
    if (newFormat) r.append(QByteArray(2, '\0'));
    putBe(r, 4730, 2);
    putBe(r, static_cast<quint32>(1234 + step * 100), 2);
    putBe(r, 1115, 2);
    putBe(r, 5000, 2);
    putBe(r, static_cast<quint32>(900 + step), 2);  // pressure altitude
    if (newFormat)
        putBe(r, static_cast<quint32>(950 + step), 2);  // GPS altitude
    else
        r.append(QByteArray(2, '\0'));
    return r;
}

// Seven bytes, which set the clock for the positions that follow. Each further position counts one
// second more.
QByteArray timeRecord(int h, int m, int s) { return QByteArray("\xFE", 1) + char(h) + char(m) + char(s) + QByteArray(3, '\0'); }

struct H1Track {
    QByteArray stream;
    int fixes = 0;
};

// Header, a time record, positions, a time record that repeats a fix's time and position
// (its fix is dropped as the same B record), positions to the very end.
H1Track h1Track(bool newFormat, quint16 number, quint8 kind, int hour) {
    // Both headers are 9 bytes. The new one starts with FE like a time record and then carries the
    // flight number, so the first byte alone does not tell the two apart.
    H1Track t;
    t.stream = newFormat ? QByteArray("\xFE", 1) + char(number >> 8) + char(number & 0xFF) + QByteArray(6, '\x11')
                         : QByteArray(9, '\x22');
    t.stream += timeRecord(hour, 0, 0);
    for (int i = 0; i < 5; ++i) t.stream += position(newFormat, kind, i);
    // The fifth position already stands at second 4, so this pair gives an identical fix. Thirteen
    // positions are sent and 12 fixes remain, at seconds 0 to 11.
    t.stream += timeRecord(hour, 0, 4) + position(newFormat, kind, 4);  // the same fix again
    for (int i = 5; i < 12; ++i) t.stream += position(newFormat, kind, i);
    t.fixes = 12;
    return t;
}

// The scripted H1: device data, the list, each flight's stream in chunks of the sizes given.
kit::InstrumentScript h1Script(quint16 firmware, bool newFormat) {
    kit::InstrumentScript s;
    s.on(QByteArray(1, '\x01'), deviceAnswer(firmware));
    const QByteArray listRequest("\x03\x05\x00\x00", 4);
    // Each of these rules answers once. The driver sends the same four bytes again for the next
    // entry and then gets the next rule's answer, so the order of the rules is the order of the
    // flights.
    s.on(listRequest, h1Answer(5, 1, listRecord(7, 8, 30, QDate(2024, 10, 5), 3)), 0, 1);
    s.on(listRequest, h1Answer(5, 0, listRecord(9, 12, 5, QDate(2024, 10, 6), 2)), 0, 1);
    const struct {
        quint16 number;
        quint8 kind;
        int hour;
        QList<int> cuts;
    } flights[] = {{7, 250, 8, {40, 100}}, {9, 249, 12, {57}}};
    // The cuts fall inside position records in both formats. At 40, for example, the second
    // position is open: it covers bytes 29 to 41 in the old format and 31 to 45 in the new. The
    // driver has to keep the beginning and join it to the next piece.
    for (const auto& f : flights) {
        const QByteArray stream = h1Track(newFormat, f.number, f.kind, f.hour).stream;
        QByteArray request("\x03\x03", 2);
        putBe(request, f.number, 2);
        int at = 0;
        QList<int> ends = f.cuts;
        ends << static_cast<int>(stream.size());
        for (int k = 0; k < ends.size(); ++k) {
            const bool last = k == ends.size() - 1;
            s.on(request, h1Answer(4, last ? 0 : 1, stream.mid(at, ends[k] - at)), 0, 1);
            at = ends[k];
        }
    }
    return s;
}

struct AscentH1Case {
    quint16 firmware;
    bool newFormat;
};

class AscentH1Download : public ::testing::TestWithParam<AscentH1Case> {};

TEST_P(AscentH1Download, DeviceListAndEveryTrackToItsLastFix) {
    loadLanguage("ENG");
    const AscentH1Case c = GetParam();
    kit::TestClock clock;
    kit::PtyInstrument vario(h1Script(c.firmware, c.newFormat), &clock);
    ASSERT_TRUE(vario.isOpen());
    kit::RecordingCommDialog dialog(&clock);
    dialog.utcOffsetValue = "01:00";
    dialog.utcOffsetModeValue = 1;
    auto driver = std::make_shared<AscentH1>(true);
    auto port = std::make_shared<Serial>(&dialog.log);
    ASSERT_TRUE(dialog.connectDriver(driver, port, vario.slaveName()));
    ASSERT_TRUE(vario.waitFor([&] { return dialog.called("enableExit(1)"); }, 10000));

    EXPECT_EQ(driver->model(), "Ascent H1 GPS");
    EXPECT_EQ(driver->firmware(), QString::number(c.firmware / 1000.0, 'f', 3));
    EXPECT_EQ(driver->newFormat(), c.newFormat);
    ASSERT_EQ(dialog.flights().size(), 2);
    const RawFlightPtr a = dialog.flights()[0], b = dialog.flights()[1];
    EXPECT_EQ(a->number(), 7);
    EXPECT_EQ(b->number(), 9);
    EXPECT_EQ(a->flightDate(), QDate(2024, 10, 5));
    // Take-off from the first fix in local time (UTC + 1).
    EXPECT_EQ(a->timeStart(), "09:00");
    ASSERT_EQ(a->trackPoints().size(), 12);  // the repeated fix once, the last fix too
    ASSERT_EQ(b->trackPoints().size(), 12);
    const GarminTrackPointPtr& firstFix = a->trackPoints().first();
    EXPECT_EQ(firstFix->trackTime, "08:00:00");
    // 47 degrees 30.1234 minutes, as the B record keeps it: 30.123 minutes.
    EXPECT_NEAR(firstFix->breite, 47.50205, 0.000005);
    EXPECT_NEAR(firstFix->laenge, 11.25833, 0.000005);
    EXPECT_EQ(firstFix->hoehe, c.newFormat ? 950 : 900);
    EXPECT_EQ(a->trackPoints().last()->trackTime, "08:00:11");  // one second a fix
    EXPECT_NEAR(b->trackPoints().first()->breite, -47.50205, 0.000005);  // kind 249: south and west
    EXPECT_LT(b->trackPoints().first()->laenge, 0);
    EXPECT_EQ(b->trackPoints().last()->trackTime, "12:00:11");

    const QString text = dialog.log.textValue();
    EXPECT_TRUE(text.startsWith(pdbTxt2(14447, "2", driver->filterDateText())));
    vario.poll();
    const kit::WriteRecord& first = vario.writes().first();
    EXPECT_EQ(first.bytes, QByteArray(1, '\x01'));
    EXPECT_EQ(first.line.baud, 128000u);
    EXPECT_TRUE(first.line.flow.crtscts);
    // The requests in full: the device block, the list twice for two entries, then flight 7 three
    // times and flight 9 twice, one request for each piece.
    QByteArray expected = QByteArray(1, '\x01') + QByteArray("\x03\x05\x00\x00\x03\x05\x00\x00", 8);
    expected += QByteArray("\x03\x03\x00\x07", 4).repeated(3) + QByteArray("\x03\x03\x00\x09", 4).repeated(2);
    EXPECT_EQ(vario.received(), expected);
    driver->closeDevice();
}

// The test name comes from newFormat alone. A further case with the same format needs a different
// naming rule, because the names must be unique.
INSTANTIATE_TEST_SUITE_P(Formats, AscentH1Download,
                         ::testing::Values(AscentH1Case{1229, false}, AscentH1Case{1300, true}),
                         [](const auto& info) { return info.param.newFormat ? "New" : "Old"; });

TEST(AscentH1Chunks, RecordsWaitForTheirBytesAndDeviceBlockIsShown) {
    loadLanguage("ENG");
    kit::TestClock clock;
    kit::InstrumentScript script;
    script.on(QByteArray(1, '\x01'), deviceAnswer(1300));
    kit::RecordingCommDialog dialog(&clock);
    auto port = std::make_shared<kit::FakePort>(script, &clock);
    auto driver = std::make_shared<AscentH1>(true);
    ASSERT_TRUE(dialog.connectDriver(driver, port, "/dev/ttyUSB0"));
    for (int i = 0; i < 4; ++i) clock.processEvents();
    EXPECT_EQ(driver->messageStatus(), 2);
    const QString text = dialog.log.textValue();
    EXPECT_TRUE(text.contains(pdbTxt(14413).leftJustified(10, ' ', true) + "= DEADBEEF"));
    EXPECT_TRUE(text.contains("System    = 7.10.24, 14:05:09"));
    EXPECT_EQ(driver->serialParameters()->dcbFlags, 0x601C);
    EXPECT_EQ(driver->serialParameters()->readTimeoutConstant, 500);

    // A list answer in two parts is one record, not a skipped one.
    const QByteArray list = h1Answer(5, 0, listRecord(3, 8, 0, QDate(2024, 1, 2), 1));
    // Ten bytes are the 4 of the frame and the first 6 of the 44-byte entry. No flight may appear
    // before the rest has come.
    port->deliver(list.left(10));
    clock.processEvents();
    EXPECT_TRUE(dialog.flights().isEmpty());
    port->deliver(list.mid(10));
    for (int i = 0; i < 4; ++i) clock.processEvents();
    ASSERT_EQ(dialog.flights().size(), 1);

    // A record that ends exactly at the data end waits for more unless the chunk is the last.
    QByteArray rest = "INIT";
    const QByteArray two = timeRecord(8, 0, 0) + position(true, 250, 0) + position(true, 250, 1);
    driver->setIgcJobs(dialog.flights());
    driver->setIgcJob(1);
    const QByteArray header = QByteArray("\xFE\x00\x03", 3) + QByteArray(6, '\0');
    // Of the 46 bytes given, 9 are header, 7 the time and 15 the first position, which is the one
    // fix returned. The second position's 15 bytes stay in rest until the call that names the
    // chunk as the last.
    EXPECT_EQ(driver->extractIgcRecords(rest, header + two, false), 1);
    EXPECT_EQ(rest.size(), 15);
    EXPECT_EQ(driver->extractIgcRecords(rest, {}, true), 1);
    EXPECT_TRUE(rest.isEmpty());
    EXPECT_EQ(dialog.flights()[0]->trackPoints().size(), 2);
    EXPECT_EQ(AscentH1::displayBinaryString(QByteArray("Ab 1\x01", 5)), "Ab 1[01] (5)");
}

TEST(AscentRegistry, BothClassesRegistered) {
    DriverRegistry& r = DriverRegistry::instance();
    // The registry is shared by the whole test program. The names present beforehand are noted so
    // that the loop at the end removes just those this test added.
    const QStringList before = r.classNames();
    registerAscentDrivers();
    EXPECT_EQ(r.create("ASCENT")->modelCaption(), "Ascent Minivario");
    EXPECT_EQ(r.create("ASCENTH1")->modelCaption(), "Ascent H1 GPS Vario");
    EXPECT_TRUE(r.derivesFrom("ASCENTH1", "VARIOMITGPS"));
    EXPECT_TRUE(r.derivesFrom("ASCENT", "COMPETINO_FAMILY"));
    for (const QString& c : r.classNames())
        if (!before.contains(c)) r.remove(c);
}

}  // namespace
}  // namespace vs
