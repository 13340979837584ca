#pragma once
// The driver of the Bräuniger IQ one variometer (and the Flytec 6010, the same instrument) on a
// serial port. It derives from the Competino family but reads the instrument with three
// commands of its own, ended by CR LF, and one read-out runs by itself:
//
//   A0000BD  identification: one text line, model and serial number
//   A000085  the flight directory, a memory image (flight records of 21 bytes from offset 256;
//            complete when 35 bytes 0xFF and one other byte stand before a last byte that is
//            not 0xFF)
//   A000086  the track memory from instrument address 0x500 on, complete when it ends with
//            36 bytes 0xFF or no flight waits for its samples any more
//
// Every listed flight whose samples have arrived gets its barogram before the read-out ends.
// 9600 baud, RTS asserted, no flow control (DCB 0x2000). User-interface thread only.

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "instruments/drivers/competino_driver.h"

namespace vs {

// One flight record of the directory, decoded.
struct IqOneRecord {
    qint32 maxA1 = 0, maxA2 = 0;
    double maxAscent = 0, maxDescent = 0;  // m/s, one decimal
    int durationHours = 0, durationMinutes = 0, durationSeconds = 0;
    QDate date;
    int startHour = 0, startMinute = 0;
    int interval = 0;  // s; 0 = no track
    bool speed = false, temperature = false;
    quint16 first = 0, last = 0;  // instrument addresses of the track, both included
    // The landing time of day: take-off plus duration, hours wrapped into the day.
    QString landing() const;
};

// Decodes 21 bytes of a flight record; nothing when it is damaged (a BCD digit beyond 9, a
// date that does not exist, a track whose last address lies below its first).
std::optional<IqOneRecord> decodeIqOneRecord(const QByteArray& bytes);

class IqOne : public CompetinoFamily {
public:
    using CompetinoFamily::CompetinoFamily;
    QString className() const override { return QStringLiteral("IQONE"); }
    QString modelCaption() const override { return QStringLiteral("Bräuniger IQ one(+)"); }

    void setupSerialParameters() override;
    bool wptEnabled() const override { return false; }
    QString defaultInfoText() const override;
    bool needsValidFile() const override { return false; }
    bool canFilterDate() const override { return true; }
    QVariantList validProps() const override;
    QVariantList editAllowedProps() const override;

    void requestDeviceInfo() override;
    void readDataSet(quint16 code) override;

    // _NSTATUS: 0 idle, 1 identification, 2 directory, 3 track memory, -1 evaluating.
    int status() const { return nStatus_; }
    // The flights of the read-out.
    const QList<RawFlightPtr>& flights() const { return flights_; }

    static constexpr int kTrackBase = 0x500;
    // An answer that grows beyond this without ending stops the read-out.
    static constexpr int kMaxImage = 1 << 17;

private:
    void identification();
    void directory();
    void trackMemory();
    void endReadOut();
    void buildBarogram(const RawFlightPtr& flight);
    int nextAwaited() const;

    int nStatus_ = 0;
    QList<RawFlightPtr> flights_;
    int awaited_ = 0;  // position (from 1) of the flight whose samples come next; 0 none
};

class IqOne6010 : public IqOne {
public:
    using IqOne::IqOne;
    QString className() const override { return QStringLiteral("IQONE6010"); }
    QString modelCaption() const override { return QStringLiteral("FlyTec 6010"); }
};

// Registers IQONE and IQONE6010.
void registerIqOneDrivers();

}  // namespace vs
