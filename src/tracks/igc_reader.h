#pragma once
// The barogram of a flight whose track comes from an IGC file. readBuffer() takes the
// file's whole text: it checks the fix block, recognises the recording device from the A
// and H records, reads the B records and runs the analysis. The IGC file is this
// barogram's stored form: the object writer stores it as its class name only.
//
//   auto baro = BarogramFromIgc::create();
//   if (!baro->readBuffer(text, 0, path, true, false, false, {}, {}, std::nullopt))
//       ...  // no points (refused, empty or without fixes): see lastError()
//   baro->setDateRead(QFileInfo(path).lastModified().date());

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

#include "tracks/barogram.h"
#include "tracks/fix_screen.h"

namespace vs {

// How the flight's local times follow from UTC: the raw flight's UTCOFFSET text and
// UTCOFFSETMODE (0 = from the take-off longitude, > 0 add, < 0 subtract the offset).
struct UtcOffsetRule {
    QString offset;
    int mode = 0;
};

// Device, firmware and serial number read from an A record.
struct IgcDeviceInfo {
    QString device;
    QString firmware;
    qint32 serial = 0;
};
using IgcDeviceInfoFunction = std::function<IgcDeviceInfo(const QString& aRecord)>;
// The readers of XCTrack ("AXCT...") and Skytraxx ("AXSX... SKYTRAXX") A records, which the
// file-based instruments install; empty ones restore the defaults ("XCTrack" and
// "Skytraxx" without firmware and serial).
void setXctDeviceInfoFunction(IgcDeviceInfoFunction function);
void setSkytraxxDeviceInfoFunction(IgcDeviceInfoFunction function);

class BarogramFromIgc : public Barogram {
public:
    VS_PERSISTENT(BarogramFromIgc)

    BarogramFromIgc() = default;
    static std::shared_ptr<BarogramFromIgc> create();

    // READBUFFER. The interval and the third-byte flag are not used by this reader (the
    // instrument reader shares the signature). fileName is only named in the question
    // about a faulty file; an empty name means the text came from elsewhere. The rule is
    // the owning raw flight's (none: automatic from the longitude). TRUE when the analysis
    // left points.
    bool readBuffer(const QString& buffer, qint32 interval, const QString& fileName, bool check,
                    bool winch, bool thirdByte, const QString& manualStart,
                    const QString& manualLand, const std::optional<UtcOffsetRule>& rule);

    // Why the last read left no points; empty after a read that did.
    QString lastError() const { return lastError_; }
    // Number of B records the last read accepted.
    int acceptedFixes() const { return acceptedFixes_; }
    // What the last read left out as no glider can have recorded it, or found cut short.
    const FixFindings& findings() const { return findings_; }

    QString pilot() const { return cPilot_; }
    void setPilot(const QString& v) { cPilot_ = v; }
    QString wing() const { return cWing_; }
    void setWing(const QString& v) { cWing_ = v; }
    qint32 serial() const { return nSerial_; }
    void setSerial(qint32 v) { nSerial_ = v; }
    QString device() const { return cDevice_; }
    void setDevice(const QString& v) { cDevice_ = v; }
    QString firmware() const { return cFirmware_; }
    void setFirmware(const QString& v) { cFirmware_ = v; }
    QDate flightDate() const { return dFlightDate_; }
    // The date of the first fix in local time by the rule of the last read.
    QDate localDate() const { return dLocalDate_.isValid() ? dLocalDate_ : dFlightDate_; }
    // Local minus UTC in seconds as the last read applied it.
    int appliedUtcOffset() const { return appliedUtcOffset_; }
    // The file's own time-zone record (HFTZN) in seconds, when it has a readable one.
    std::optional<int> fileUtcOffset() const { return fileUtcOffset_; }
    // Position of the first fix in degrees (east and north positive).
    double startLatitude() const { return startLatitude_; }
    double startLongitude() const { return startLongitude_; }
    QDate dateRead() const { return dDateRead_; }
    void setDateRead(const QDate& v) { dDateRead_ = v; }

    qint32 maxAgl() const { return altMaxAgl(); }
    qint32 minutes() const { return seconds() / 60; }
    qint32 maxA1() const { return altMax(); }
    // ALTMAX minus ALTSTART, not clamped.
    qint32 maxA2() const override { return altMax() - altStart(); }
    qint32 calcInterval() override;
    bool overrideRawFlight() const override { return true; }
    int chunks() const override { return 50; }
    bool compact() const override { return true; }
    QVariant unserializableProperty() const override;
    bool unserializableOnRead(const KnownObjects&) const override;
    std::optional<QString> asString() const override;

private:
    QString cPilot_;
    QString cWing_;
    qint32 nSerial_ = 0;
    QString cDevice_;
    QDate dFlightDate_;
    QDate dDateRead_;
    QString cFirmware_;

    QString lastError_;
    int acceptedFixes_ = 0;
    FixFindings findings_;
    QDate dLocalDate_;
    int appliedUtcOffset_ = 0;
    std::optional<int> fileUtcOffset_;
    double startLatitude_ = 0;
    double startLongitude_ = 0;
};

// Why the reader would refuse this IGC text as a faulty file (a record that may not stand
// among the fixes), in the words of its report: "Line n: the record ... is not allowed ...";
// empty when the reader takes it. Nothing is asked or shown.
QString igcRecordFault(const QString& text);

// The rule for a flight's local times when no one gave it: the file's own time-zone record,
// else the zone of the take-off country (when known), else the system's zone nearest to the
// take-off; none (no zone list, no position) leaves it to the longitude.
std::optional<UtcOffsetRule> igcTimeZoneRule(const BarogramFromIgc& baro,
                                             const QString& countryCode);

// The text of an IGC file as every reader of tracks takes it: UTF-8 when its bytes are
// UTF-8 (as newer loggers write pilot and site names; a byte-order mark is skipped), else
// Windows-1252 (older loggers and this program's own files). Empty when the file cannot be
// read.
QString igcFileText(const QString& path);
QString igcText(const QByteArray& bytes);

}  // namespace vs
