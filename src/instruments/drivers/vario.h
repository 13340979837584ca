#pragma once
// VARIO: the abstract base of every instrument driver. It holds the identity of the
// connected instrument and the wiring of one connection (port, serial settings, time-outs,
// log box, dialog), the request/answer cycle's plumbing (receive buffer, sending, closing,
// the one-shot request timer, date filter, identity texts, trace), the upload of places,
// airspaces and a route, the choice of places for it and the clearing of an instrument,
// and a neutral answer for every capability, which drivers override.
//
// A driver made by the instrument list has no port; the dialog gives it one with
// setSerialDevice(), which loads the class's settings file (through the typed reader; a
// missing, damaged or foreign file gives the driver's defaults, silently), copies the
// time-outs and runs initVario().
//
// Writing a driver:
//   class MyVario : public VarioMitGps {
//   public:
//       QString className() const override { return QStringLiteral("MYVARIO"); }
//       QString modelCaption() const override { return QStringLiteral("My vario"); }
//       void setupSerialParameters() override { Vario::setupSerialParameters();
//                                                serialParameters()->baudRate = 57600; }
//       void requestDeviceInfo() override { sendString("$PMYID*00\r\n");
//                                            setSymRequest("SERIALNO"); }
//       void readDataSet(quint16 code) override { completePendingReads(); ... }
//   };
//   and one registration: registerDriverClass<MyVario>("MYVARIO", "VARIOMITGPS").
//
// User-interface thread only.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

#include "instruments/drivers/comm_dialog.h"
#include "instruments/transport/serial_abstract.h"
#include "instruments/transport/serial_mle.h"
#include "instruments/transport/serial_parameters.h"
#include "tracks/raw_flight.h"

namespace vs {

// Between two paragraphs of the log box: a line end and an empty line.
inline const QString kParagraphBreak = QStringLiteral("\r\n\r\n");

// One entry of an upload's selection: a label, the place, and for a route point its task
// data.
struct SelectionEntry {
    QString label;
    UploadPlacePtr place;
    UploadRoutePointPtr routePoint;  // null for a plain entry
    bool forRoute = false;           // a plain entry only because the route names the place
};

// One element of a route's sentences: a text to write, or a pause.
struct RouteStep {
    QByteArray text;
    int pauseMs = 0;
    bool isText() const { return !text.isNull(); }
    static RouteStep sentence(const QByteArray& t) { return {t.isNull() ? QByteArray("") : t, 0}; }
    static RouteStep pause(int ms) { return {QByteArray(), ms}; }
};

class Vario : public PortEventReceiver, public std::enable_shared_from_this<Vario> {
public:
    // INIT: a driver with the port (null: port-less) and the default-settings flag.
    explicit Vario(bool useDefaultSettings = false);
    ~Vario() override;
    Vario(const Vario&) = delete;
    Vario& operator=(const Vario&) = delete;

    // The class symbol, as stored in raw flights and settings file names.
    virtual QString className() const { return QStringLiteral("VARIO"); }

    // ---- wiring ------------------------------------------------------------------------
    const SerialPortPtr& serialDevice() const { return oSerialDevice_; }
    // SERIALDEVICE (write): see the header comment. Null leaves a port-less driver.
    SerialPortPtr setSerialDevice(SerialPortPtr port);
    TimeoutValueSet* timeoutValueSet() const { return oTimeoutValueSet_.get(); }
    SerialParameters* serialParameters() const { return oSerialParameters_.get(); }
    SerialParametersPtr serialParametersPtr() const { return oSerialParameters_; }
    bool savedConfig() const { return lSavedConfig_; }
    SerialMle* commControl() const { return oCommControl_.data(); }
    void setCommControl(SerialMle* control) { oCommControl_ = control; }
    CommDialog* commDialog() const { return oCommDialog_; }
    void setCommDialog(CommDialog* dialog) { oCommDialog_ = dialog; }
    // CONFIGFILENAME: "Config" + class name + ".XML" in the data folder.
    virtual QString configFileName() const;
    // DESTROY: drops the references (time-outs, port, settings, log box, dialog); an open
    // port stays open.
    virtual void destroy();

    // ---- identity ------------------------------------------------------------------------
    QString port() const { return cPort_; }
    QString setPort(const QString& port) { return cPort_ = port; }
    virtual bool readMode() const { return lReadMode_; }
    virtual bool setReadMode(bool on) { return lReadMode_ = on; }
    bool receiveMode() const override { return lReceiveMode_; }
    bool setReceiveMode(bool on);
    virtual qint32 serial() const { return nSerial_; }
    virtual qint32 setSerial(qint32 v) { return nSerial_ = v; }
    virtual QString owner() const { return cOwner_; }
    virtual QString setOwner(const QString& v) { return cOwner_ = v; }
    virtual QString model() const { return cModel_; }
    virtual QString setModel(const QString& v) { return cModel_ = v; }
    virtual QString firmware() const { return cFirmware_; }
    virtual QString setFirmware(const QString& v) { return cFirmware_ = v; }
    virtual double firmwareAsNum() const;
    QString symRequest() const { return symRequest_; }
    QString setSymRequest(const QString& symbol);
    qint32 utcOffsetMinutes() const { return nUtcOffsetMinutes_; }
    qint32 setUtcOffsetMinutes(qint32 v) { return nUtcOffsetMinutes_ = v; }
    QString routeName() const { return cRouteName_; }
    QString setRouteName(const QString& v) { return cRouteName_ = v; }
    quint16 routeNumber() const { return nRouteNumber_; }
    quint16 setRouteNumber(quint32 v) { return nRouteNumber_ = static_cast<quint16>(v); }
    // LOCATIONLISTNAME: the dialog's place list name when it has one.
    QString locationListName();
    QString setLocationListName(const QString& v) { return cLocationListName_ = v; }
    bool timerActive() const { return lTimerActive_; }

    // ---- capabilities (drivers override what differs) -------------------------------------
    virtual quint32 eventMask() const { return commnotify::kCharacters; }
    virtual int sentenceDelay() const { return 50; }
    virtual int airspaceSentenceDelay() const { return sentenceDelay(); }
    virtual bool wptEnabled() const { return false; }
    virtual bool airspaceSupport() const { return false; }
    virtual int maxWaypointsAtOnce() const { return 0; }
    virtual bool blockTransfer() const { return false; }
    virtual bool fileBasedWpts() const { return false; }
    virtual bool canDeleteWaypoints() const { return false; }
    virtual bool canDeleteAirspaces() const { return false; }
    virtual bool canDeleteRoutes() const { return false; }
    virtual quint32 locationCount() const { return 0; }
    virtual quint32 airspaceCount() const { return 0; }
    // FALSE where airspaceCount() only stands for "holds airspaces", the instrument not
    // telling how many.
    virtual bool airspaceCountKnown() const { return true; }
    virtual bool canFilterDate() const { return false; }
    virtual bool generateIgc() const { return false; }
    virtual bool softwareIgc() const { return false; }
    virtual bool needsValidFile() const { return false; }
    virtual bool readIgcMode() const { return false; }
    virtual bool setReadIgcMode(bool) { return false; }
    virtual bool connected() const { return false; }
    virtual QVariantList validProps() const { return {}; }
    virtual QVariantList editAllowedProps() const { return {}; }
    virtual QString interfaceVersion() const { return QStringLiteral("1.1.0 2009-11-01"); }
    virtual QString modelCaption() const { return className(); }
    virtual QString defaultInfoText() const;
    virtual QString defaultContinueText() const { return defaultInfoText(); }
    virtual QString defaultProblemHintText() const { return {}; }
    virtual QString defaultWptText() const { return {}; }
    virtual QString comNameMask() const;
    // Presence-only properties: MANUELL (the driver sets its own line protocol), NODIRECT
    // (no automatic commit), EDITTRACKPOINTS (downloaded tracks may be edited).
    virtual bool hasManuell() const { return false; }
    virtual bool hasNoDirect() const { return false; }
    virtual bool hasEditTrackPoints() const { return false; }
    virtual void editTrackPoints(const RawFlightPtr&) {}

    // ---- hooks -----------------------------------------------------------------------------
    virtual void initVario() {}
    // _SETUPSERIALPARAMETERS: the transport defaults; drivers add their own.
    virtual void setupSerialParameters();
    // _SETTIMEOUTVALUES: the settings' five time-outs into the time-out set.
    virtual void setTimeoutValues();

    // ---- request/answer cycle --------------------------------------------------------------
    virtual void readDataSet(quint16 code) override;
    // REQUESTINFO: receive mode on, then the single flight, the flight list or the device.
    virtual void requestInfo(const RawFlightPtr& flight = nullptr);
    virtual void requestSingleFlight(const RawFlightPtr&) {}
    virtual void requestFlightMemory() {}
    virtual void requestDeviceInfo() {}
    virtual void requestWptInfo() {}
    virtual void requestCtrInfo() {}
    virtual void requestDirect() {}
    virtual void requestTimeoutAction() {}
    // A transfer of flights given up before its end: by the pilot, or because the
    // instrument sent nothing for silentSeconds. What was read before it stays. A driver
    // that reads no flights has nothing to give up.
    virtual void stopReading(bool /*byPilot*/, int /*silentSeconds*/) {}

    QByteArray buffer() const;
    void addToBuffer(const QByteArray& bytes);
    void clearBuffer();
    // Reads what the port reports waiting into the buffer. At most kMaxDrainBytes per call
    // and never longer than kMaxDrainMs, so a chatty instrument cannot hold the interface;
    // the rest is read on the next call.
    void completePendingReads();
    // Empties the buffer, purges the port and drops what it still reports (bounded alike).
    void resetBufferComplete();
    // Writes with the port's purge first; FALSE when the port took less than all bytes.
    bool sendString(const QByteArray& text);
    bool closeDevice();
    void setCommControlText(const QString& text, int colour = -1);
    // The pilot deleted a flight from the dialog's list: the closing text of a read, while it
    // is the last thing the driver told, is told again with the count of the list as it is.
    void flightDeleted();

    void startRequestTimer(CommDialog* window, int seconds);
    void stopRequestTimer(CommDialog* window);

    bool dateValid(const QDate& date) const;
    QString filterDateText() const;
    QString guiInfoString() const;
    // The identity lines, and that waypoints can be sent when the instrument takes them.
    QString guiInfoStringWithWaypoints() const;
    virtual QString infoString() const;

    // DEBOUT: one trace line per value while the drivers' trace is on.
    Vario& debOut(const QVariantList& values);

    virtual void setValidIgcName(const RawFlightPtr&, quint32 /*index*/, bool /*checkFiles*/) {}

    // ---- places ----------------------------------------------------------------------------
    // WRITEWAYPOINTS: the upload of the selection (10.203). TRUE when every write went out.
    virtual bool writeWaypoints(CommDialog* dialog);
    virtual QList<SelectionEntry> getWaypoints(CommDialog* dialog, bool allPlaces);
    virtual void clearInstrument(CommDialog* dialog);
    // The deletions: TRUE when the command went out to the instrument. The base deletes
    // nothing.
    virtual bool clearWaypoints() { return false; }
    virtual bool clearAirspaces() { return false; }
    virtual bool clearRoutes() { return false; }
    // A file-based instrument's upload: TRUE when the places were written; FALSE when the
    // pilot cancelled or the write failed (the driver has told the pilot why).
    virtual bool writeWptDirect(const QList<SelectionEntry>&, const QString& /*listName*/) { return false; }
    virtual QByteArray location2WaypointSequence(const UploadPlace&) { return {}; }
    virtual QByteArray location2PrxWaypointSequence(const UploadPlace&) { return {}; }
    virtual QList<QByteArray> airspace2WaypointSequence(const UploadPlace&) { return {}; }
    virtual QList<RouteStep> getRouteSequence(const QList<SelectionEntry>& /*route*/, const QString&) { return {}; }
    // The name the route goes out under, for the report: the place list's name unless the
    // driver, asking the pilot, gives another in getRouteSequence().
    void setRouteNameSent(const QString& name) { routeNameSent_ = name; }
    virtual qint32 getAirspaceSentences(const UploadPlace&) { return 0; }
    virtual QByteArray openWaypointSequence(quint32) { return {}; }
    virtual QByteArray closeWaypointSequence() { return {}; }
    virtual QByteArray openPrxWaypointSequence(quint32) { return {}; }
    virtual QByteArray closePrxWaypointSequence() { return {}; }
    virtual QByteArray openAirspaceSequence(quint32) { return {}; }
    virtual QByteArray closeAirspaceSequence() { return {}; }

    // TRUE while an upload or clearing runs: the dialog keeps itself from closing then.
    bool busy() const { return busy_ > 0; }

    static constexpr int kMaxDrainBytes = 1 << 16;
    static constexpr int kMaxDrainMs = 2000;

protected:
    // The closing text of a read: what went wrong, then the count and what follows it, made
    // from the dialog's list each time it is told.
    void tellReadOver(const QString& problems, const std::function<QString()>& count, int colour);
    // The flights of the dialog's list that can be taken (none marked red).
    int flightsListed() const;
    // _WRITEONE...: write one item; FALSE when a write failed.
    virtual bool writeOneWaypoint(const UploadPlace& place);
    virtual bool writeOnePrxWaypoint(const UploadPlace& place);
    virtual bool writeOneAirspace(const UploadPlace& airspace);
    bool writeOnePlace(const UploadPlace& place, const QByteArray& sentence);
    // One port write of the upload, checked.
    bool uploadWrite(const QByteArray& text, bool purgeFirst, bool third = true);
    // Purges the port and drops what it still reports, bounded like completePendingReads().
    void drainPort();
    // Reports a failed upload write with the port's error text.
    void reportWriteFailure();
    // Reports a deletion that failed, after the reports of the deletions that went before
    // it: the command did not go out (the port's error text) or was not confirmed.
    void reportClearFailure(const QStringList& deleted = {});
    // A deletion the instrument confirms: its clear operation calls expectDeletionAnswer()
    // once the command went out, the parser deletionAnswered() when the confirmation came.
    // clearInstrument() reports the deletion only then, or a failure after timeoutMs.
    void expectDeletionAnswer(int timeoutMs) { deletionAnswerMs_ = timeoutMs; }
    void deletionAnswered() { deletionAnswered_ = true; }
    // The last deletion run was confirmed by the instrument (not only sent).
    bool lastDeletionConfirmed() const { return deletionAnswerMs_ > 0 && deletionAnswered_; }

    int busy_ = 0;

private:
    SerialPortPtr oSerialDevice_;
    std::unique_ptr<TimeoutValueSet> oTimeoutValueSet_;
    SerialParametersPtr oSerialParameters_;
    QString cPort_;
    bool lReadMode_ = false;
    bool lReceiveMode_ = false;
    qint32 nSerial_ = 0;
    QString cOwner_;
    QString cModel_;
    QString cFirmware_;
    QString symRequest_;
    QPointer<SerialMle> oCommControl_;
    CommDialog* oCommDialog_ = nullptr;
    bool lTimerActive_ = false;
    bool lDefaultSerialParameters_;
    bool lSavedConfig_ = false;
    qint32 nUtcOffsetMinutes_ = 0;
    QString cRouteName_;
    quint16 nRouteNumber_ = 0;
    QString cLocationListName_;
    QString routeNameSent_;
    bool writeFailed_ = false;
    int deletionAnswerMs_ = 0;   // > 0: the deletion just sent is confirmed by the instrument
    bool deletionAnswered_ = false;
    QString deletionFailure_;    // why the last deletion failed, when the port does not say
    // The closing text told last, while nothing else was told after it.
    struct ReadOver {
        QString problems;
        std::function<QString()> count;
        int colour = -1;
    } readOver_;
    // Runs one deletion; TRUE once it went out and, where the instrument confirms it, was
    // confirmed in time.
    bool runDeletion(bool (Vario::*clear)());
};
using VarioPtr = std::shared_ptr<Vario>;

// FIRMWAREASNUM of a text: digits and the first "." ("," counts as ".") from the start.
double firmwareTextAsNum(const QString& firmware);

}  // namespace vs
