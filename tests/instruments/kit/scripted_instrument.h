#pragma once
// A scripted instrument (InstrumentScript) and the two ways a driver reaches it:
//
// PtyInstrument: the instrument on the master side of a pseudo-terminal (openpty). The
//   driver opens slaveName() with the real transport (Serial on QSerialPort), so requests
//   and answers cross a real tty. Each chunk the host wrote is recorded with the line
//   settings in force at that moment, read from the master (speed, parity, data and stop
//   bits, RTS/CTS and XON/XOFF flow control). I/O is real: waitFor() lets events run until a
//   condition holds (bounded), and closeMaster() pulls the plug.
//
//     kit::TestClock clock;
//     kit::InstrumentScript script;
//     script.on("$PFMSNP,*3A\r\n", "$PFMSNP,B1 NAV,,1.23,4711*00\r\n");
//     kit::PtyInstrument vario(script, &clock);
//     ... connect a driver to vario.slaveName() ...
//     ASSERT_TRUE(vario.waitFor([&] { return driver.model() == "B1 NAV"; }));
//     EXPECT_EQ(vario.writes().first().line.baud, 57600u);
//
// FakePort: the same script behind an in-memory port (a SerialAbstract), for fast unit
//   tests. Every write is recorded whole, with its purge-first flag and the line settings in
//   force (those of the last setProtocol()/open with apply); answers land in its input
//   queue and notify the log box like a real port. failWriteAt makes one write fail.
//
// Answers with a delay wait for the TestClock; without a clock they go out at once.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

#include "instrument_script.h"
#include "instruments/transport/line_settings.h"
#include "instruments/transport/serial_abstract.h"
#include "test_clock.h"

namespace vs::kit {

// One write of the host as the instrument saw it.
struct WriteRecord {
    QByteArray bytes;
    bool purgeFirst = false;  // FakePort only: the write's purge-first flag
    LineSettings line;        // the settings in force
    quint32 tick = 0;         // the test clock's tick count (0 without a clock)
};

// The instrument's side of the dialogue, independent of the carrier.
class ScriptedInstrument {
public:
    explicit ScriptedInstrument(InstrumentScript script = {}, TestClock* clock = nullptr);
    ~ScriptedInstrument();

    // Schedules the free streams (FakePort and PtyInstrument call it when they start).
    void start();
    // Bytes from the host: matched against the rules, answers scheduled.
    void receive(const QByteArray& bytes);
    // Where answers go (set by the carrier).
    std::function<void(const QByteArray&)> send;
    // An instrument with a state of its own (an emulator): called with the bytes of every
    // write after the rules; what it answers is sent at once.
    std::function<QByteArray(const QByteArray& bytes)> respond;

    InstrumentScript& script() { return script_; }
    QByteArray received() const { return received_; }  // everything the host wrote
    QByteArray sent() const { return sent_; }          // everything answered
    // The dialogue so far, for a transcript.
    const QList<TranscriptLine>& dialogue() const { return dialogue_; }

private:
    void emitBytes(const QByteArray& bytes);
    double seconds() const;

    InstrumentScript script_;
    TestClock* clock_;
    QByteArray pending_;
    QByteArray received_;
    QByteArray sent_;
    QList<TranscriptLine> dialogue_;
    QList<int> scheduled_;
    std::shared_ptr<bool> alive_;
};

class PtyInstrument : public QObject {
    Q_OBJECT
public:
    explicit PtyInstrument(InstrumentScript script = {}, TestClock* clock = nullptr);
    ~PtyInstrument() override;

    bool isOpen() const { return master_ >= 0; }
    QString slaveName() const { return slaveName_; }
    int masterFd() const { return master_; }
    ScriptedInstrument& instrument() { return instrument_; }
    const QList<WriteRecord>& writes() const { return writes_; }
    QByteArray received() const { return instrument_.received(); }

    // Sends bytes to the host now.
    void sendNow(const QByteArray& bytes);
    // The unplugged instrument: closes the master side.
    void closeMaster();
    // Reads what the host wrote so far.
    void poll();
    // Lets events run until the condition holds or maxMs of real time passed.
    bool waitFor(const std::function<bool()>& condition, int maxMs = 3000);
    // The settings in force now.
    LineSettings lineSettings() const;

private:
    ScriptedInstrument instrument_;
    TestClock* clock_;
    int master_ = -1;
    int slave_ = -1;
    QString slaveName_;
    QSocketNotifier* notifier_ = nullptr;
    QList<WriteRecord> writes_;
};

class FakePort : public SerialAbstract {
    Q_OBJECT
public:
    explicit FakePort(InstrumentScript script = {}, TestClock* clock = nullptr);

    QString portClassName() const override { return QStringLiteral("FAKEPORT"); }
    bool open(const QString& portName, const SerialParameters* parameters, const TimeoutValueSet* timeouts,
              std::optional<quint32> dcbFlags, bool applySettings) override;
    bool enableEvents(quint32 eventMask) override;
    bool disableEvents() override;
    bool closePort() override;
    QByteArray read(int count = 1, bool quiet = false) override;
    int write(const QByteArray& data, bool flushFirst = true, bool leaveEventsAlone = false) override;
    bool flush() override;
    quint32 receiverPending() override { return static_cast<quint32>(input_.size() - readPos_); }
    bool setProtocol() override;
    quint32 setBaud(quint32 rate) override;
    quint32 receiveBufferSize() const override { return dwRxBufferSize_; }
    quint32 setReceiveBufferSize(quint32 size) override { return dwRxBufferSize_ = size; }
    quint32 transmitBufferSize() const override { return dwTxBufferSize_; }
    quint32 setTransmitBufferSize(quint32 size) override { return dwTxBufferSize_ = size; }

    // ---- the test's side ----
    ScriptedInstrument& instrument() { return instrument_; }
    // Bytes arrive from the instrument (notifies the log box while events are enabled).
    void deliver(const QByteArray& bytes);
    QList<WriteRecord> writes;
    int flushes = 0;
    int failWriteAt = -1;   // the index of the write that fails (0 = first); -1 none
    bool failOpen = false;
    LineSettings line() const { return line_; }
    QByteArray input() const { return input_.mid(readPos_); }

protected:
    bool handleValid() const override { return lIsOpen_; }

private:
    ScriptedInstrument instrument_;
    TestClock* clock_;
    QByteArray input_;
    qsizetype readPos_ = 0;
    LineSettings pending_;
    LineSettings line_;
};

// Line settings as a port would apply a DCB flag word and parameters.
LineSettings lineSettingsOf(quint32 baud, int dataBits, int parity, int stopBits, quint32 dcbFlags, int xon,
                            int xoff);

}  // namespace vs::kit
