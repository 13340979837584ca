// The driver contract and its request/answer cycle.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "foundation/texts.h"
#include "instrument_kit.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/vario.h"
#include "instruments/transport/serial_port.h"
#include "ping_driver.h"
#include "test_support.h"

namespace vs {
namespace {

using test::PingDriver;

class Recorder : public Vario {
public:
    QString className() const override { return QStringLiteral("RECORDER"); }
    void requestSingleFlight(const RawFlightPtr&) override { calls << "single"; }
    void requestFlightMemory() override { calls << "memory"; }
    void requestDeviceInfo() override { calls << "device"; }
    bool canFilterDate() const override { return filter; }
    void requestTimeoutAction() override { calls << "timeout"; }
    QStringList calls;
    bool filter = false;
};

TEST(Vario, PortlessDriverDefaults) {
    Recorder d;
    EXPECT_TRUE(d.port().isEmpty());
    EXPECT_FALSE(d.readMode());
    EXPECT_FALSE(d.receiveMode());
    EXPECT_EQ(d.serialParameters(), nullptr);
    EXPECT_EQ(d.timeoutValueSet(), nullptr);
    EXPECT_EQ(d.modelCaption(), "RECORDER");
    EXPECT_EQ(d.interfaceVersion(), "1.1.0 2009-11-01");
    EXPECT_EQ(d.sentenceDelay(), 50);
    EXPECT_EQ(d.airspaceSentenceDelay(), 50);
    EXPECT_TRUE(d.buffer().isEmpty());
    d.addToBuffer("x");
    EXPECT_TRUE(d.buffer().isEmpty());  // no log box: nothing kept
    EXPECT_FALSE(d.sendString("x"));
}

TEST(Vario, FirmwareAsNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"", 0}, {"3.1", 3.1}, {"2,05b", 2.05}, {"1.2.3", 1.23}, {"V1.23", 0}, {"1.1.07", 1.107}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(firmwareTextAsNum(c.text), c.value) << c.text;
}

TEST(Vario, PortMaskTakesTheExtraNames) {
    Recorder d;
    driverSettings().additionalPortNamesProlific.clear();
    EXPECT_EQ(d.comNameMask(), "PROLIFIC");
    driverSettings().additionalPortNamesProlific = "USBSER;CH341";
    EXPECT_EQ(d.comNameMask(), "PROLIFIC;USBSER;CH341");
    driverSettings().additionalPortNamesProlific.clear();
}

struct SettingsFile : ::testing::Test {
    test::TempProgramFolder folder;
    kit::TestClock clock;
    QString file() { return PingDriver().configFileName(); }
    void write(const QByteArray& text) {
        QDir().mkpath(QFileInfo(file()).path());
        QFile f(file());
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
};

TEST_F(SettingsFile, MissingFileGivesTheDriversDefaults) {
    EXPECT_TRUE(file().endsWith("DATA/ConfigPINGVARIO.XML"));
    PingDriver d;
    d.setSerialDevice(std::make_shared<kit::FakePort>());
    EXPECT_FALSE(d.savedConfig());
    EXPECT_EQ(d.serialParameters()->baudRate, 57600);
    EXPECT_EQ(d.timeoutValueSet()->readIntervalTimeout, 0xFFFFFFFFu);
}

TEST_F(SettingsFile, SavedFileOverridesTheDefaultsUnlessDefaultsAreAsked) {
    auto saved = SerialParameters::create();
    saved->baudRate = 19200;
    saved->readTimeoutConstant = 777;
    QDir().mkpath(QFileInfo(file()).path());
    ASSERT_TRUE(saved->saveToFile(file()));
    PingDriver d;
    d.setReadMode(true);
    d.setSerialDevice(std::make_shared<kit::FakePort>());
    EXPECT_TRUE(d.savedConfig());
    EXPECT_EQ(d.serialParameters()->baudRate, 19200);
    EXPECT_EQ(d.timeoutValueSet()->readTimeoutConstant, 777u);
    EXPECT_FALSE(d.readMode());
    PingDriver defaults(true);
    defaults.setSerialDevice(std::make_shared<kit::FakePort>());
    EXPECT_FALSE(defaults.savedConfig());
    EXPECT_EQ(defaults.serialParameters()->baudRate, 57600);
}

TEST_F(SettingsFile, ForeignOrDamagedFilesGiveTheDefaultsSilently) {
    test::ScriptedUi ui;
    for (const QByteArray& text :
         {QByteArray("<SERIALIZEDOBJECT><OBJECT CLASSNAME=\"LOGBUCH\" ID=\"R1\"/></SERIALIZEDOBJECT>"),
          QByteArray("garbage"), QByteArray()}) {
        write(text);
        PingDriver d;
        d.setSerialDevice(std::make_shared<kit::FakePort>());
        EXPECT_FALSE(d.savedConfig());
        EXPECT_EQ(d.serialParameters()->baudRate, 57600);
    }
    EXPECT_TRUE(ui.boxes.isEmpty());
}

TEST(Vario, RequestInfoChoosesTheRequest) {
    Recorder d;
    d.requestInfo(RawFlight::create());
    d.setReadMode(true);
    d.requestInfo();
    d.setReadMode(false);
    d.requestInfo();
    EXPECT_EQ(d.calls, (QStringList{"single", "memory", "device"}));
    EXPECT_TRUE(d.receiveMode());
}

TEST(Vario, BufferSendingAndResetOnAPort) {
    kit::TestClock clock;
    kit::RecordingCommDialog dialog(&clock);
    auto port = std::make_shared<kit::FakePort>(kit::InstrumentScript{}, &clock);
    auto d = std::make_shared<Recorder>();
    ASSERT_TRUE(dialog.connectDriver(d, port, "/dev/ttyUSB0"));
    d->addToBuffer("ab");
    d->addToBuffer("cd");
    EXPECT_EQ(d->buffer(), "abcd");
    d->clearBuffer();
    EXPECT_TRUE(d->buffer().isEmpty());
    port->deliver("stale");
    EXPECT_TRUE(d->sendString("REQ\r\n"));
    EXPECT_TRUE(port->writes.last().purgeFirst);
    EXPECT_TRUE(port->input().isEmpty());  // unread bytes went with the purge
    port->deliver("more");
    d->addToBuffer("x");
    d->resetBufferComplete();
    EXPECT_TRUE(d->buffer().isEmpty());
    EXPECT_EQ(port->receiverPending(), 0u);
    EXPECT_TRUE(d->closeDevice());
    EXPECT_FALSE(port->isOpen());
}

TEST(Vario, DrainIsBoundedAgainstAChattyInstrument) {
    kit::TestClock clock;
    kit::RecordingCommDialog dialog(&clock);
    auto port = std::make_shared<kit::FakePort>(kit::InstrumentScript{}, &clock);
    auto d = std::make_shared<Recorder>();
    ASSERT_TRUE(dialog.connectDriver(d, port, "/dev/ttyUSB0"));
    port->deliver(QByteArray(Vario::kMaxDrainBytes + 10, 'x'));
    d->completePendingReads();
    EXPECT_EQ(d->buffer().size(), Vario::kMaxDrainBytes);
    EXPECT_EQ(port->receiverPending(), 10u);
}

TEST(Vario, DateFilterAndIdentityTexts) {
    kit::RecordingCommDialog dialog;
    Recorder d;
    d.setCommDialog(&dialog);
    const QDate day(2021, 5, 1);
    dialog.vonValue = day;
    dialog.bisValue = day.addDays(2);
    EXPECT_TRUE(d.dateValid(day.addYears(-3)));  // the driver cannot filter
    EXPECT_TRUE(d.filterDateText().isEmpty());
    d.filter = true;
    EXPECT_TRUE(d.dateValid(day));
    EXPECT_TRUE(d.dateValid(day.addDays(2)));
    EXPECT_FALSE(d.dateValid(day.addDays(3)));
    EXPECT_TRUE(d.filterDateText().endsWith(" 01.05.2021-03.05.2021 "));
    dialog.bisValue = QDate();
    EXPECT_TRUE(d.dateValid(day.addDays(300)));
    d.setModel("Competino");
    d.setFirmware("2,05b");
    EXPECT_EQ(d.guiInfoString().count("\r\n"), 1);
    d.setOwner("Pilot");
    d.setSerial(6125);
    const QStringList lines = d.guiInfoString().split("\r\n");
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[2].endsWith("= 6125"));
    EXPECT_EQ(lines[2].indexOf("= "), 10);
    EXPECT_TRUE(lines[3].endsWith("= 2,05b (2.05)"));
}

TEST(Vario, InfoStringNamesThePortWhenThereIsOne) {
    loadLanguage("ENG");
    PingDriver d;
    d.setModel("B1");
    EXPECT_FALSE(d.infoString().contains("COM-Port"));
    auto port = std::make_shared<kit::FakePort>();
    port->open("/dev/ttyUSB3", nullptr, nullptr, std::nullopt, true);
    d.setSerialDevice(port);
    const QStringList lines = d.infoString().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[1], "Interface  = 1.1.0 2009-11-01");
    EXPECT_EQ(lines[4], "COM-Port   = /dev/ttyUSB3");
    EXPECT_EQ(lines[5], "COM-Interf.= Serial Intf 1.00.1");
}

TEST(Vario, RequestTimerFiresOnTheTestClockUntilStopped) {
    kit::TestClock clock;
    kit::RecordingCommDialog dialog(&clock);
    auto d = std::make_shared<Recorder>();
    dialog.setDriver(d);
    d->setCommDialog(&dialog);
    d->startRequestTimer(&dialog, 2);
    EXPECT_TRUE(dialog.called("registerTimer(2,1)"));
    clock.advance(1999);
    EXPECT_TRUE(d->calls.isEmpty());
    clock.advance(1);
    EXPECT_EQ(d->calls, QStringList{"timeout"});
    clock.advance(10000);  // one-shot
    EXPECT_EQ(d->calls.size(), 1);
    EXPECT_TRUE(d->timerActive());  // until the driver stops it
    d->startRequestTimer(&dialog, 2);
    d->stopRequestTimer(&dialog);
    clock.advance(5000);
    EXPECT_EQ(d->calls.size(), 1);
    EXPECT_FALSE(d->timerActive());
}

// The whole road of a request on a real tty: the instrument on a pseudo-terminal answers.
TEST(Vario, ScriptedInstrumentOnAPseudoTerminalAnswersARequest) {
    kit::TestClock clock;
    kit::InstrumentScript script;
    script.on("$PING\r\n", "$PONG,Ping 3000\r\n", 300);
    kit::PtyInstrument instrument(script, &clock);
    ASSERT_TRUE(instrument.isOpen());
    kit::RecordingCommDialog dialog(&clock);
    auto driver = std::make_shared<PingDriver>();
    auto port = std::make_shared<Serial>(&dialog.log);
    ASSERT_TRUE(dialog.connectDriver(driver, port, instrument.slaveName()));
    ASSERT_TRUE(instrument.waitFor([&] { return instrument.received() == "$PING\r\n"; }));
    EXPECT_EQ(instrument.writes().first().line.baud, 57600u);
    EXPECT_TRUE(instrument.writes().first().line.flow.ixoff);
    EXPECT_EQ(instrument.writes().first().line.flow.vstop, 13);
    EXPECT_EQ(driver->symRequest(), "SERIALNO");
    clock.advance(300);
    ASSERT_TRUE(instrument.waitFor([&] { return driver->model() == "Ping 3000"; }));
    EXPECT_TRUE(driver->symRequest().isEmpty());
    clock.advance(5000);
    EXPECT_EQ(driver->timeouts, 0);  // answered in time: the timer was stopped
    driver->closeDevice();
}

TEST(Vario, UnansweredRequestEndsByTheTimeOut) {
    kit::TestClock clock;
    kit::RecordingCommDialog dialog(&clock);
    auto port = std::make_shared<kit::FakePort>(kit::InstrumentScript{}, &clock);
    auto driver = std::make_shared<PingDriver>();
    ASSERT_TRUE(dialog.connectDriver(driver, port, "/dev/ttyUSB0"));
    clock.advance(2000);
    EXPECT_EQ(driver->timeouts, 1);
    EXPECT_EQ(driver->symRequest(), "ENDWAIT");
}

}  // namespace
}  // namespace vs
