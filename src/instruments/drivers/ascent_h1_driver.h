#pragma once
// ASCENTH1: the Ascent H1 GPS vario. Binary requests and answers at 128000 baud with RTS/CTS
// flow control:
//
//   01             device data: 02, identification (4), -, firmware x 1000 (BE16), -, clock, date
//   03 05 00 00    the next flight-list record: 05, records still to come (BE16), length L
//                  (0 = 256), the record (44 bytes from firmware 1.227, 9 before)
//   03 03 NN NN    the next chunk of flight NN: 04, more (BE16, 0 on the last), length N, data
//
// After the device data the driver reads the whole list and then every listed flight, chunk
// by chunk, without further user action. An answer is taken only once all its announced
// bytes are in. The chunks of a flight form one stream of records: 245 header (166 bytes),
// 246 (35), 254 time of day (7), 248-251 position (15 bytes from firmware 1.3, 13 before;
// the kind gives the hemispheres). Each position record is a fix one second after the one
// before (a time record sets the clock); the fixes become track points of the flight. On
// the last chunk a record that ends exactly at the data end is decoded too.
//
// User-interface thread only.

#include <QByteArray>
#include <QString>

#include "instruments/drivers/vario_mit_gps.h"

namespace vs {

class AscentH1 : public VarioMitGps {
public:
    using VarioMitGps::VarioMitGps;
    QString className() const override { return QStringLiteral("ASCENTH1"); }
    QString modelCaption() const override { return QStringLiteral("Ascent H1 GPS Vario"); }

    bool canFilterDate() const override { return true; }
    bool needsValidFile() const override { return true; }
    bool softwareIgc() const override { return true; }
    QString defaultInfoText() const override;
    QString defaultProblemHintText() const override;
    bool hasEditTrackPoints() const override { return true; }
    void editTrackPoints(const RawFlightPtr& flight) override { editTrackPointsDialog(flight); }
    bool keepsTrackPoints() const override { return true; }
    void setupSerialParameters() override;

    qint32 messageStatus() const { return nStatus_; }
    void enableMessages(qint32 status) { nStatus_ = status; }
    void disableMessages() { nStatus_ = -1; }
    // The new track format (firmware 1.3 and later).
    bool newFormat() const { return lNew_; }

    void requestDeviceInfo() override;
    void requestFlightMemory() override;
    void requestSingleFlight(const RawFlightPtr& flight) override;
    void readDataSet(quint16 code) override;

    // _EXTRACTIGCRECORDS: decodes one chunk of the current job's flight data; rest holds what
    // is not yet decoded ("INIT" before the first chunk of a flight). lastChunk: no chunk
    // follows. Answers the number of position records taken.
    int extractIgcRecords(QByteArray& rest, const QByteArray& chunk, bool lastChunk);
    // Printable characters kept, any other byte as "[hh]", then " (" + length + ")".
    static QString displayBinaryString(const QByteArray& bytes);

    static constexpr quint32 kBaud = 128000;
    // Undecodable flight data kept at most; a stream stuck on an unknown record byte is dropped.
    static constexpr int kMaxRest = 65536;

private:
    void deviceData();
    void listRecord();
    void flightChunk();
    void decodePosition(const QByteArray& record, const RawFlightPtr& flight);

    qint32 nStatus_ = 0;
    bool lNew_ = false;
    // The download (per driver object): data rest, clock and previous B record of the flight.
    QByteArray rest_;
    int timeOfDay_ = 0;  // seconds of the next position record (UTC)
    bool timeValid_ = false;
    bool firstFix_ = true;
    bool headerPending_ = true;
    QString previousB_;
    qint32 firstFixLongitude_ = 0;
    qint64 sizeSum_ = 0;
    qint64 bytesReceived_ = 0;
};

}  // namespace vs
