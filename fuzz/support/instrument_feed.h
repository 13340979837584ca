#pragma once
// For the fuzz targets of instrument drivers' receive paths (header only, so that only targets
// that link lb_instruments_drivers pull it in): a port that holds the fuzzer's bytes as the
// instrument's answers, a communication dialog that keeps what a driver hands it, and a clock
// whose pauses take no time. feed() connects a driver, then delivers the input in pieces of
// the size its first byte names, calls the driver after each piece, and lets the request
// timer fire where the piece's first byte is odd, so list ends and time-outs are reached.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "instruments/drivers/comm_dialog.h"
#include "instruments/drivers/vario.h"
#include "instruments/transport/instrument_clock.h"
#include "instruments/transport/serial_abstract.h"
#include "instruments/transport/serial_mle.h"
#include "instruments/transport/serial_parameters.h"

namespace vs::fuzz {

class FeedClock : public InstrumentClock {
public:
    FeedClock() { setInstrumentClock(this); }
    ~FeedClock() override { setInstrumentClock(nullptr); }
    quint32 tickCount() override { return ticks_; }
    void sleep(int milliseconds) override { ticks_ += static_cast<quint32>(qMax(0, milliseconds)); }
    void processEvents() override {}

private:
    quint32 ticks_ = 1000;
};

class FeedPort : public SerialAbstract {
public:
    bool open(const QString& name, const SerialParameters*, const TimeoutValueSet*, std::optional<quint32>,
              bool) override {
        cPort_ = name;
        lIsOpen_ = true;
        return true;
    }
    bool closePort() override {
        lIsOpen_ = false;
        return true;
    }
    QByteArray read(int count = 1, bool = false) override {
        const QByteArray out = input_.mid(at_, qMax(0, count));
        at_ += out.size();
        return out;
    }
    int write(const QByteArray& data, bool flushFirst = true, bool = false) override {
        if (flushFirst) flush();
        written += data;
        return lIsOpen_ ? static_cast<int>(data.size()) : 0;
    }
    bool flush() override {
        input_.clear();
        at_ = 0;
        return true;
    }
    quint32 receiverPending() override { return static_cast<quint32>(input_.size() - at_); }
    void deliver(const QByteArray& bytes) {
        input_ = input_.mid(at_) + bytes;
        at_ = 0;
    }
    QByteArray written;

protected:
    bool handleValid() const override { return lIsOpen_; }

private:
    QByteArray input_;
    qsizetype at_ = 0;
};

class FeedDialog : public CommDialog, public CommProgressBar, public CommMainListBox {
public:
    FeedDialog() { log.setOwner(this); }
    ~FeedDialog() override { log.setOwner(nullptr); }

    Vario* vario() override { return driver.get(); }
    SerialMle* logControl() override { return &log; }
    void closeDevice() override {
        if (log.device()) log.device()->close(this);
    }
    void setConnected(bool) override {}
    bool connected() const override { return true; }
    QList<QObject*> ownIgcControls() const override { return {}; }
    void setAutoCommit(bool) override {}
    bool autoImport() const override { return false; }
    bool reading() const override { return false; }
    void removeFlight(const RawFlightPtr& flight) override { flights_.removeAll(flight); }
    bool waypointMode() const override { return false; }
    void setWaypointMode(bool) override {}
    void setUtcOffsetMode(int) override {}
    QString countryCode() const override { return {}; }
    void setCountryCode(const QString&) override {}
    void setValidIgcName(const RawFlightPtr&, bool) override {}
    void updateVarioComboBoxContent(const QString&) override {}
    QList<RawFlightPtr>& flights() override { return flights_; }
    void addFlight(const RawFlightPtr& flight, bool) override {
        for (RawFlightPtr& f : flights_)
            if (f->number() == flight->number()) {
                f = flight;
                return;
            }
        flights_.append(flight);
    }
    void updateFlightList(const RawFlightPtr&) override {}
    QString makeIgcFromBRecords(const RawFlightPtr&) override {
        if (igc_.isEmpty()) igc_ = QStringLiteral("ERROR");
        return igc_;
    }
    QString igcBuffer() const override { return igc_; }
    void setIgcBuffer(const QString& text) override { igc_ = text; }
    bool fullRead() const override { return true; }
    bool autoCommit() const override { return false; }
    void exitButton() override {}
    void enableExit(bool) override {}
    CommMainListBox* mainListBox() override { return this; }
    CommProgressBar* progressBar() override { return this; }
    void showTrackPoints(const RawFlightPtr&) override {}
    void enableMap(bool) override {}
    UploadPlaceList* locationList() override { return nullptr; }
    QString utcOffset() const override { return QStringLiteral("01:00"); }
    int utcOffsetMode() const override { return 1; }
    QDate von() const override { return {}; }
    QDate bis() const override { return {}; }
    bool isDateValid(const QDate&) const override { return true; }
    void registerTimer(int, bool) override { timerRunning = true; }
    void unregisterTimer() override { timerRunning = false; }
    // The request timer firing.
    void timer() {
        if (driver && driver->timerActive()) driver->requestTimeoutAction();
        timerRunning = false;
    }
    QString portWindowText() const override { return QStringLiteral("FeedDialog"); }
    void showBusyPointer() override {}
    void restorePointer() override {}
    void setValue(int) override {}
    void setPosition(int) override {}
    void setRange(int, int) override {}
    void setCurrentItemNo(int) override {}
    UploadListAdapter* adapter() override { return nullptr; }

    SerialMle log;
    VarioPtr driver;
    bool timerRunning = false;

private:
    QList<RawFlightPtr> flights_;
    QString igc_;
};

struct Feed {
    FeedClock clock;
    FeedDialog dialog;
    std::shared_ptr<FeedPort> port = std::make_shared<FeedPort>();

    // Wires and opens as the dialog does, with the driver's default settings, and starts it.
    void connect(const VarioPtr& driver, bool readFlights) {
        dialog.driver = driver;
        port->setWindowToNotify(&dialog.log);
        dialog.log.setDevice(port);
        driver->setSerialDevice(port);
        driver->setCommControl(&dialog.log);
        driver->setCommDialog(&dialog);
        port->open(QStringLiteral("fuzz"), driver->serialParameters(), driver->timeoutValueSet(), std::nullopt, true);
        driver->setReadMode(readFlights);
        driver->requestInfo();
    }
    // A driver of the class, prepared, connected and fed the input; with the feed it lives on.
    template <class Driver>
    std::shared_ptr<Driver> run(const QByteArray& input, bool readFlights,
                                const std::function<void(Driver&)>& prepare = {}) {
        auto driver = std::make_shared<Driver>(true);
        if (prepare) prepare(*driver);
        connect(driver, readFlights);
        deliver(input);
        return driver;
    }
    // The input in pieces; after each the driver reads, and maybe its timer fires.
    void deliver(const QByteArray& input) {
        if (input.isEmpty()) return;
        const int piece = 1 + static_cast<quint8>(input.at(0)) % 97;
        for (qsizetype at = 1; at < input.size(); at += piece) {
            const QByteArray chunk = input.mid(at, piece);
            port->deliver(chunk);
            if (dialog.driver->receiveMode()) dialog.driver->readDataSet(1);
            if (dialog.timerRunning && (static_cast<quint8>(chunk.at(0)) & 1)) dialog.timer();
        }
        dialog.driver->readDataSet(static_cast<quint8>(input.at(0)) & 0x80 ? 0x80 : 1);
    }
};

}  // namespace vs::fuzz
