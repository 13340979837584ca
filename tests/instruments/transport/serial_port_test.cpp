// The serial port on a pseudo-terminal: open, settings as the device sees them, reads and
// writes, purge, close, the error texts of a missing, busy and vanished port, and the
// dummy port's harmless answers.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>

#include "instrument_kit.h"
#include "instruments/transport/line_settings.h"
#include "instruments/transport/serial_mle.h"
#include "instruments/transport/serial_parameters.h"
#include "instruments/transport/serial_port.h"

namespace vs {
namespace {

// A driver stand-in that reads everything pending on each notification.
class Reader : public PortEventReceiver, public SerialMleOwner {
public:
    explicit Reader(SerialMle& mle) : mle_(mle) { mle_.setOwner(this); }
    ~Reader() override { mle_.setOwner(nullptr); }
    bool receiveMode() const override { return on; }
    void readDataSet(quint16 code) override {
        codes.append(code);
        SerialAbstract& port = *mle_.device();
        while (port.receiverPending() > 0) got += port.read(1);
    }
    PortEventReceiver* currentReceiver() override { return this; }
    bool on = true;
    QList<quint16> codes;
    QByteArray got;

private:
    SerialMle& mle_;
};

struct PtyPort : ::testing::Test {
    kit::TestClock clock;
    kit::InstrumentScript script;
    std::unique_ptr<kit::PtyInstrument> pty;
    SerialMle mle;
    std::shared_ptr<Serial> port;

    void start(const SerialParameters* p = nullptr, std::optional<quint32> flags = std::nullopt) {
        pty = std::make_unique<kit::PtyInstrument>(script, &clock);
        ASSERT_TRUE(pty->isOpen());
        port = std::make_shared<Serial>(&mle);
        mle.setDevice(port);
        ASSERT_TRUE(port->open(pty->slaveName(), p, nullptr, flags, true)) << port->errorDesc().toStdString();
    }
};

TEST_F(PtyPort, RequestGoesOutAndTheAnswerReachesTheDriver) {
    script.on("PING\r\n", "PONG 47\r\n");
    start();
    Reader reader(mle);
    ASSERT_TRUE(port->enableEvents(1));
    EXPECT_FALSE(port->enableEvents(1));  // a second start is refused
    EXPECT_EQ(port->write("PING\r\n"), 6);
    ASSERT_TRUE(pty->waitFor([&] { return reader.got == "PONG 47\r\n"; }));
    EXPECT_EQ(pty->received(), "PING\r\n");
    EXPECT_EQ(reader.codes.value(0), 1);
    EXPECT_EQ(clock.sleeps().value(0), 100);  // the purge before the write
}

TEST_F(PtyPort, NotificationsWaitWhileReceiveModeIsOff) {
    start();
    Reader reader(mle);
    reader.on = false;
    port->enableEvents(1);
    pty->sendNow("abc");
    pty->waitFor([] { return false; }, 100);
    EXPECT_TRUE(reader.codes.isEmpty());
    EXPECT_EQ(port->receiverPending(), 3u);  // the bytes stay in the port
    EXPECT_TRUE(port->disableEvents());
    EXPECT_TRUE(port->disableEvents());
}

TEST_F(PtyPort, LineSettingsReachTheDevice) {
    const struct {
        quint32 baud;
        int parity;
        quint32 flags;
        int xon, xoff;
    // A pseudo-terminal keeps no parity, so every case here has none.
    } cases[] = {{57600, 0, 0x220, 11, 13}, {128000, 0, 0x601C, 17, 19}, {14400, 0, 0x300, 17, 19},
                 {56000, 0, 0, 17, 19},     {256000, 0, 0x20, 17, 19},   {115200, 0, 0x2000, 17, 19}};
    for (const auto& c : cases) {
        auto p = SerialParameters::create();
        p->baudRate = c.baud;
        p->parity = c.parity;
        p->xonChar = c.xon;
        p->xoffChar = c.xoff;
        start(p.get(), c.flags);
        const LineSettings s = pty->lineSettings();
        EXPECT_EQ(s.baud, c.baud);
        EXPECT_EQ(s.parity, 'N');
        EXPECT_EQ(s.flow.crtscts, (c.flags & 0x4) != 0) << c.baud;
        EXPECT_EQ(s.flow.ixon, (c.flags & 0x100) != 0) << c.baud;
        EXPECT_EQ(s.flow.ixoff, (c.flags & 0x200) != 0) << c.baud;
        EXPECT_EQ(s.flow.vstart, c.xon);
        EXPECT_EQ(s.flow.vstop, c.xoff);
        EXPECT_EQ(port->flags(), c.flags);
        port->close();
        pty.reset();
    }
}

TEST_F(PtyPort, SpeedChangeOnAnOpenPortNeedsSetProtocol) {
    start();
    EXPECT_EQ(port->setBaud(38400), 38400u);
    EXPECT_EQ(pty->lineSettings().baud, 9600u);
    ASSERT_TRUE(port->setProtocol());
    EXPECT_EQ(pty->lineSettings().baud, 38400u);
    ASSERT_TRUE(setSpeedTermios2(port->nativeHandle(), 128000));
    EXPECT_EQ(pty->lineSettings().baud, 128000u);
}

TEST(SerialPort, PropertiesRefuseValuesOffTheirLists) {
    Serial port;
    EXPECT_EQ(port.setBaud(57600), 57600u);
    EXPECT_EQ(port.setBaud(1000), 57600u);
    EXPECT_EQ(port.setBaud(115200), 115200u);
    EXPECT_EQ(port.setByteSize(4), 8);
    EXPECT_EQ(port.setByteSize(9), 8);
    EXPECT_EQ(port.setByteSize(6), 6);  // 5 to 8 data bits, as the port settings offer
    EXPECT_EQ(port.setByteSize(5), 5);
    EXPECT_EQ(port.setByteSize(8), 8);
    EXPECT_EQ(port.setParity(5), 0);
    EXPECT_EQ(port.setParity(4), 4);
    EXPECT_EQ(port.setStopBits(3), 0);
    EXPECT_TRUE(port.setFOutX(true));
    EXPECT_EQ(port.flags(), 0x100u);
    EXPECT_FALSE(port.setFOutX(false));
    port.setXonChar(11);
    port.resetXonXoff();
    EXPECT_EQ(port.xonChar(), 17);
    EXPECT_EQ(port.xonLim(), 8192);
    EXPECT_TRUE(port.asString().contains("IOCTL_SERIAL_SET_TIMEOUTS      RI:-1 RM:500"));
    EXPECT_FALSE(port.setProtocol());  // not open: no description
    EXPECT_FALSE(port.setTimeout());
    EXPECT_TRUE(port.errorDesc().isEmpty());
    EXPECT_EQ(port.write(""), 0);
    EXPECT_EQ(port.receiverPending(), 0u);
}

TEST_F(PtyPort, ConfigInfoAndWriteOfNothing) {
    start();
    EXPECT_EQ(port->configInfo(), "9600,8,N,0 on " + pty->slaveName());
    clock.clearSleeps();
    EXPECT_EQ(port->write(QByteArray()), 0);
    EXPECT_TRUE(clock.sleeps().isEmpty());  // no purge either
    EXPECT_TRUE(port->dcbInfo().contains("Xon/Xoff out   OFF\r\n"));
}

TEST(SerialPort, MissingPortGivesTheOpenErrorAndCloseKeepsIt) {
    Serial port;
    EXPECT_FALSE(port.open("/dev/ttyUSB_h21_missing", nullptr, nullptr, std::nullopt, true));
    EXPECT_EQ(port.errorDesc(), "CreateFile /dev/ttyUSB_h21_missing failed in Open.");
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(port.closePort());
    EXPECT_EQ(port.errorDesc(), "CreateFile /dev/ttyUSB_h21_missing failed in Open.");
    Serial fresh;
    EXPECT_FALSE(fresh.closePort());
    EXPECT_EQ(fresh.errorDesc(), "invalid handle");
}

TEST_F(PtyPort, BusyPortIsRefused) {
    start();
    Serial second;
    EXPECT_FALSE(second.open(pty->slaveName(), nullptr, nullptr, std::nullopt, true));
    EXPECT_EQ(second.errorDesc(), "CreateFile " + pty->slaveName() + " failed in Open.");
    // Closed, the port can be opened again.
    port->close();
    EXPECT_TRUE(second.open(pty->slaveName(), nullptr, nullptr, std::nullopt, true));
}

TEST_F(PtyPort, VanishedPortFailsWritesAndTellsTheDriverOnce) {
    start();
    Reader reader(mle);
    port->enableEvents(1);
    pty->closeMaster();
    EXPECT_EQ(port->write("PING\r\n"), 0);
    EXPECT_EQ(port->errorDesc(), "WriteFile failed in Serial:Write.");
    kit::PtyInstrument idle;  // only for its event loop helper
    idle.waitFor([&] { return reader.codes.contains(128); }, 1000);
    EXPECT_EQ(reader.codes.count(128), 1);
    EXPECT_TRUE(port->read(1).isEmpty());
    EXPECT_TRUE(port->close());  // CLOSE always answers TRUE
}

// A notification whose bytes a read of the driver or a purge had already taken finds nothing
// to read. Qt reports the empty read with whatever error the last system call left behind;
// none of them makes a device that is still there a lost one, and reading goes on.
TEST_F(PtyPort, NotificationWithItsBytesAlreadyTakenLosesNoDevice) {
    start();
    Reader reader(mle);
    port->enableEvents(1);
    QSocketNotifier* notifier = nullptr;
    for (QSocketNotifier* n : port->findChildren<QSocketNotifier*>())
        if (n->type() == QSocketNotifier::Read) notifier = n;
    ASSERT_NE(notifier, nullptr);
    for (int leftOver : {EAGAIN, ENOENT, EIO, 0}) {
        errno = leftOver;
        QEvent activation(QEvent::SockAct);
        QCoreApplication::sendEvent(notifier, &activation);
    }
    pty->sendNow("PONG 47\r\n");
    ASSERT_TRUE(pty->waitFor([&] { return reader.got == "PONG 47\r\n"; }));
    EXPECT_FALSE(reader.codes.contains(commnotify::kWaitFailed));
    EXPECT_EQ(port->write("PING\r\n"), 6);
}

TEST_F(PtyPort, CloseWithAWindowRestoresItsPointer) {
    start();
    kit::RecordingCommDialog dialog;
    EXPECT_TRUE(port->close(&dialog));
    EXPECT_EQ(dialog.calls(), (QStringList{"busyPointer", "restorePointer"}));
    EXPECT_FALSE(port->isOpen());
    EXPECT_TRUE(port->close(&dialog));  // closing a closed port: TRUE, pointer restored again
    EXPECT_EQ(dialog.count("restorePointer"), 2);
}

TEST(SerialDummy, AnswersHarmlessly) {
    SerialDummy dummy;
    EXPECT_EQ(dummy.version(), "Serial Stub 1.00.1");
    EXPECT_FALSE(dummy.open("FILE", nullptr, nullptr, std::nullopt, false));
    EXPECT_TRUE(dummy.getTimeout());
    EXPECT_TRUE(dummy.setTimeout());
    EXPECT_TRUE(dummy.flush());
    EXPECT_TRUE(dummy.setProtocol());
    EXPECT_TRUE(dummy.enableEvents(1));
    EXPECT_TRUE(dummy.close());
    EXPECT_EQ(dummy.receiverPending(), 0u);
    EXPECT_EQ(dummy.write("x"), 0);
    EXPECT_EQ(dummy.setReceiveBufferSize(100), 0u);
    EXPECT_EQ(dummy.receiveBufferSize(), 0u);
    EXPECT_TRUE(dummy.read(1).isEmpty());
    EXPECT_TRUE(dummy.errorDesc().isEmpty());
    SerialAbstract base;
    EXPECT_EQ(base.version(), "Serial Intf 1.00.1");
    EXPECT_FALSE(base.setTimeout());
    EXPECT_TRUE(base.errorDesc().isEmpty());
}

TEST(TimeoutValueSet, ApplyCopiesTheFiveValuesInOrder) {
    TimeoutValueSet set;
    set.readIntervalTimeout = 1;
    set.readTimeoutMultiplier = 2;
    set.readTimeoutConstant = 3;
    set.writeTimeoutMultiplier = 4;
    set.writeTimeoutConstant = 5;
    SerialDummy dummy;
    EXPECT_TRUE(set.apply(dummy));
    EXPECT_EQ(dummy.readIntervalTimeout(), 1u);
    EXPECT_EQ(dummy.writeTimeoutConstant(), 5u);
}

}  // namespace
}  // namespace vs
