#pragma once
// RecordingCommDialog: a communication dialog without a window. It owns a log box
// (SerialMle), records every call a driver makes as a text in calls() ("addFlight(3,more)",
// "exitButton", "enableExit(1)", "registerTimer(2,1)", "setValue(1800)" ...), keeps the
// flights, the IGC buffer, the progress bar's value and range and the list box's current
// item, and runs the request timer on the TestClock.
//
//   kit::TestClock clock;
//   kit::RecordingCommDialog dialog(&clock);
//   auto port = std::make_shared<kit::FakePort>(script, &clock);
//   dialog.connectDriver(driver, port, "/dev/ttyUSB0");   // the "Verbinden" sequence
//   clock.advance(2000);                                   // a request time-out fires
//   EXPECT_TRUE(dialog.called("exitButton"));
//
// FakePlace, FakePlaceList and FakeListAdapter stand for the place list in place mode:
//   dialog.listAdapter.places = {a, b, c}; dialog.listAdapter.selected = {1, 3};
//
// ScriptedChooser: the scripted user interface (tests/support) that also records each
// choice offered (title and entries); installed while it lives.

#include <QDate>
#include <QList>
#include <QStringList>
#include <memory>

#include "instruments/drivers/comm_dialog.h"
#include "instruments/drivers/vario.h"
#include "test_clock.h"
#include "test_support.h"

namespace vs::kit {

class FakePlace : public UploadPlace {
public:
    FakePlace(QString name, QString area = {}, bool airspace = false, double warn = 0)
        : name_(std::move(name)), area_(std::move(area)), airspace_(airspace), warn_(warn) {}
    QString name() const override { return name_; }
    QString area() const override { return area_; }
    bool isAirspace() const override { return airspace_; }
    double warnDistanz() const override { return warn_; }
    QString asString() const override { return QStringLiteral("place ") + name_; }
    QString waypointNameLongComplete() const override { return area_.isEmpty() ? name_ : area_ + '-' + name_; }
    UploadRoutePointPtr routePointInfo() const override { return routeInfo; }
    UploadRoutePointPtr routeInfo;  // set for a route point

private:
    QString name_, area_;
    bool airspace_;
    double warn_;
};

class FakePlaceList : public UploadPlaceList {
public:
    QString name() const override { return listName; }
    bool route() const override { return !routePoints_.isEmpty(); }
    QList<UploadPlacePtr> routePoints() const override { return routePoints_; }
    QString listName = QStringLiteral("Alps");
    QList<UploadPlacePtr> routePoints_;
};

class FakeListAdapter : public UploadListAdapter {
public:
    int itemCount() const override { return static_cast<int>(places.size()); }
    UploadPlacePtr itemValue(int position) const override { return places.value(position - 1); }
    int firstSelected() const override;
    int nextSelected() const override;
    UploadPlaceList* locationList() const override { return list; }
    void fillUsing(const QList<LabelledPlace>& entries) override;
    void setCurrentItemNo(int position) override { currentItem = position; }

    QList<UploadPlacePtr> places;
    QList<int> selected;  // positions from 1, ascending
    UploadPlaceList* list = nullptr;
    int currentItem = 0;
    QList<LabelledPlace> filled;  // the last fillUsing()
    int fillCalls = 0;

private:
    mutable int cursor_ = 0;
};

class RecordingCommDialog : public CommDialog, public CommProgressBar, public CommMainListBox {
public:
    explicit RecordingCommDialog(TestClock* clock = nullptr);
    ~RecordingCommDialog() override;

    // The "Verbinden" sequence: port to the log box and the driver, wiring, open with the
    // driver's settings (apply flag = MANUELL), setProtocol unless MANUELL, events, then the
    // driver's requestInfo(), which asks for the flight list when readFlights is set and for
    // the device otherwise. FALSE (with the port's error in log) when opening fails.
    bool connectDriver(const VarioPtr& driver, const SerialPortPtr& port, const QString& portName,
                       bool readFlights = false);

    // ---- CommDialog ----
    Vario* vario() override { return driver_.get(); }
    SerialMle* logControl() override { return &log; }
    void beginButton() { record(QStringLiteral("beginButton")); }
    void configButton() { record(QStringLiteral("configButton")); }
    void closeDevice() override;
    void removeSerialDevice();
    void setConnected(bool c) override {
        record(QStringLiteral("setConnected(%1)").arg(c));
        connectedValue = c;
    }
    bool connected() const override { return connectedValue; }
    QList<QObject*> ownIgcControls() const override { return {}; }
    void setAutoCommit(bool on) override { autoCommitValue = on; }
    bool autoImport() const override { return autoImportValue; }
    bool reading() const override { return readingValue; }
    void removeFlight(const RawFlightPtr& flight) override;
    bool waypointMode() const override { return waypointModeValue; }
    void setWaypointMode(bool on) override { waypointModeValue = on; }
    void setUtcOffsetMode(int mode) override { utcOffsetModeValue = mode; }
    QString countryCode() const override { return countryCodeValue; }
    void setCountryCode(const QString& code) override { countryCodeValue = code; }
    void setValidIgcName(const RawFlightPtr& flight, bool checkFolder) override {
        record(QStringLiteral("setValidIgcName(%1,%2)").arg(flight ? flight->number() : 0).arg(checkFolder));
    }
    void updateVarioComboBoxContent(const QString& symbol) override {
        record(QStringLiteral("updateVarioComboBoxContent(%1)").arg(symbol));
    }
    QList<RawFlightPtr>& flights() override { return flights_; }
    void addFlight(const RawFlightPtr& flight, bool moreFollow) override;
    void updateFlightList(const RawFlightPtr& flight) override;
    QString makeIgcFromBRecords(const RawFlightPtr& flight) override;
    QString igcBuffer() const override { return igcBuffer_; }
    void setIgcBuffer(const QString& text) override { igcBuffer_ = text; }
    bool fullRead() const override { return fullReadValue; }
    bool autoCommit() const override { return autoCommitValue; }
    void exitButton() override { record(QStringLiteral("exitButton")); }
    void enableExit(bool e) override { record(QStringLiteral("enableExit(%1)").arg(e)); }
    CommMainListBox* mainListBox() override { return this; }
    CommProgressBar* progressBar() override { return this; }
    void showTrackPoints(const RawFlightPtr& flight) override;
    void enableMap(bool e) override { record(QStringLiteral("enableMap(%1)").arg(e)); }
    UploadPlaceList* locationList() override { return listAdapter.list; }
    QString utcOffset() const override { return utcOffsetValue; }
    int utcOffsetMode() const override { return utcOffsetModeValue; }
    QDate von() const override { return vonValue; }
    QDate bis() const override { return bisValue; }
    bool isDateValid(const QDate& date) const override;
    void registerTimer(int seconds, bool oneShot) override;
    void unregisterTimer() override;
    void timer();
    void repaintNow() override {}

    // ---- PortWindow ----
    QString portWindowText() const override { return QStringLiteral("RecordingCommDialog"); }
    void showBusyPointer() override { record(QStringLiteral("busyPointer")); }
    void restorePointer() override { record(QStringLiteral("restorePointer")); }

    // ---- CommProgressBar ----
    void setValue(int v) override;
    void setPosition(int p) override { progressPosition = p; }
    void setRange(int minimum, int maximum) override;

    // ---- CommMainListBox ----
    void setCurrentItemNo(int position) override;
    UploadListAdapter* adapter() override { return &listAdapter; }

    // ---- the test's side ----
    SerialMle log;
    FakeListAdapter listAdapter;
    bool fullReadValue = true;
    bool autoCommitValue = false;
    bool connectedValue = false, autoImportValue = false, readingValue = false, waypointModeValue = false;
    QString countryCodeValue;
    QString utcOffsetValue = QStringLiteral("00:00");
    int utcOffsetModeValue = 0;
    QDate vonValue, bisValue;
    int progressValue = 0, progressPosition = 0, rangeMin = 0, rangeMax = 0;
    int currentItemNo = 0;
    bool timerRunning() const { return timerId_ != 0; }
    QStringList calls() const { return calls_; }
    bool called(const QString& call) const { return calls_.contains(call); }
    int count(const QString& call) const { return static_cast<int>(calls_.count(call)); }
    void clearCalls() { calls_.clear(); }
    void setDriver(const VarioPtr& driver) { driver_ = driver; }

private:
    void record(const QString& call) { calls_.append(call); }

    TestClock* clock_;
    VarioPtr driver_;
    QList<RawFlightPtr> flights_;
    QString igcBuffer_;
    QStringList calls_;
    int timerId_ = 0;
    bool oneShot_ = false;
    int timerSeconds_ = 0;
};

class ScriptedChooser : public test::ScriptedUi {
public:
    ScriptedChooser();
    ~ScriptedChooser() override;
    int choose(const QString& prompt, const QStringList& choices, int preselected) override;
    struct Offer {
        QString prompt;
        QStringList choices;
        int preselected;
    };
    QList<Offer> offers;
};

}  // namespace vs::kit
