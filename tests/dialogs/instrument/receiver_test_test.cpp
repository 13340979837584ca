// The developer's receiver test over a pseudo-terminal: the first "USBSER000" port of the
// list is opened and every byte the receiver sends becomes a trace line of its own.

#include <gtest/gtest.h>

#include "dialogs/instrument/receiver_test.h"
#include "foundation/trace.h"
#include "instruments/transport/port_list.h"
#include "instrument_kit.h"

namespace vs {
namespace {

class TraceLines {
public:
    TraceLines() : was_(traceSwitch()) {
        setTraceSwitch(true);
        setTraceSink([this](const QString& line) { lines << line; });
    }
    ~TraceLines() {
        setTraceSink({});
        setTraceSwitch(was_);
    }
    bool has(const QString& text) const {
        for (const QString& l : lines)
            if (l.endsWith(text) || l.endsWith(text + "'")) return true;
        return false;
    }
    QStringList lines;

private:
    bool was_;
};

TEST(ReceiverTest, TheFirstUsbSerialPortOpensAndEveryByteIsTraced) {
    kit::PtyInstrument beacon;
    ASSERT_TRUE(beacon.isOpen());
    ReceiverTest receiver;
    receiver.ports = [&] {
        return QList<ComPortPair>{{QStringLiteral("/dev/h36-not-this"), QStringLiteral("USBSER001")},
                                  {beacon.slaveName(), QStringLiteral("USB SERIAL DEVICE USBSER000")},
                                  {QStringLiteral("/dev/h36-nor-this"), QStringLiteral("USBSER000")}};
    };
    TraceLines trace;
    receiver.openReceiver();
    ASSERT_TRUE(receiver.isOpen());
    EXPECT_EQ(receiver.port()->port(), beacon.slaveName());
    EXPECT_TRUE(trace.has("Beacon found at " + beacon.slaveName() + ", opened, events enabled"));
    EXPECT_EQ(beacon.lineSettings().baud, 115200u);
    beacon.sendNow("FX");
    ASSERT_TRUE(beacon.waitFor([&] { return trace.has("'X"); })) << trace.lines.join('|').toStdString();
    const qsizetype f = trace.lines.indexOf(trace.lines.filter(QRegularExpression("'F'$")).value(0));
    const qsizetype x = trace.lines.indexOf(trace.lines.filter(QRegularExpression("'X'$")).value(0));
    EXPECT_LT(f, x);
    // A failed wait of the watch reads nothing.
    beacon.sendNow("Q");
    receiver.readDataSet(128);
    EXPECT_TRUE(trace.has("serial thread threw error"));
    // A second click closes the port and searches again; no such port leaves it closed.
    receiver.ports = [] { return QList<ComPortPair>{}; };
    receiver.openReceiver();
    EXPECT_FALSE(receiver.isOpen());
}

// The receiver's port by its device name: the first USB modem port, whether counted in
// three digits or as this system's port list counts them.
TEST(ReceiverTest, TheFirstUsbModemPortIsTheReceiversAlsoAsThePortListNamesIt) {
    const struct {
        QString token;
        bool receiver;
    } cases[] = {{"USBSER000", true},
                 {"USB SERIAL DEVICE USBSER000", true},
                 {deviceToken("cdc_acm", "ttyACM0"), true},
                 {deviceToken("cdc_acm", "ttyACM1"), false},
                 {deviceToken("cdc_acm", "ttyACM10"), false},
                 {"USBSER001", false},
                 {deviceToken("pl2303", "ttyUSB0"), false}};
    for (const auto& c : cases) EXPECT_EQ(isReceiverToken(c.token), c.receiver) << c.token.toStdString();

    kit::PtyInstrument beacon;
    ASSERT_TRUE(beacon.isOpen());
    ReceiverTest receiver;
    receiver.ports = [&] {
        return QList<ComPortPair>{{QStringLiteral("/dev/h36-not-this"), deviceToken("cdc_acm", "ttyACM1")},
                                  {beacon.slaveName(), deviceToken("cdc_acm", "ttyACM0")}};
    };
    receiver.openReceiver();
    ASSERT_TRUE(receiver.isOpen());
    EXPECT_EQ(receiver.port()->port(), beacon.slaveName());
}

}  // namespace
}  // namespace vs
