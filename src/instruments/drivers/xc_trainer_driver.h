#pragma once
// The driver of the AircoTec XC Trainer. It sends nothing: the pilot starts each flight's
// transmission at the instrument, and the driver listens. A flight arrives as a 40-character
// header beginning with "@" and one text line per track point (hexadecimal fields, ended by
// CR LF); once all announced lines are in, the points become B records, the flight gets its
// IGC text and goes to the communication dialog. Any number of flights may follow; a flight
// sent twice is listed once.
//
// Positions are 24-bit counts of 1/24000 degree; counts above 0x7FFFFF are south or west
// (their magnitude is 0xFFFFFF less the count). Point times are seconds after the header's
// start time, taken modulo a day.
//
// User-interface thread only.

#include <QString>
#include <QStringList>

#include "instruments/drivers/vario_mit_gps.h"

namespace vs {

class XcTrainer : public VarioMitGps {
public:
    using VarioMitGps::VarioMitGps;
    QString className() const override { return QStringLiteral("XCTRAINER"); }
    QString modelCaption() const override { return QStringLiteral("AircoTec XC Trainer"); }

    quint32 eventMask() const override { return 0x81; }  // characters and line errors
    void setupSerialParameters() override;
    bool softwareIgc() const override { return true; }
    bool generateIgc() const override { return true; }
    bool needsValidFile() const override { return true; }
    bool hasManuell() const override { return true; }
    QVariantList editAllowedProps() const override;
    QString defaultInfoText() const override;
    QString defaultContinueText() const override;
    QString defaultProblemHintText() const override;

    void readDataSet(quint16 code) override;

    // One B record of a point line and the header's start time ("hh:mm:ss"); empty for a point
    // at 0/0 (or beyond the globe).
    static QString point2IgcBRecord(const QString& line, const QString& start);

    // The flight being received.
    QString header() const { return xctHeader_; }
    quint32 pointCount() const { return xctPointCount_; }
    qint32 pointsReceived() const { return xctPointsReceived_; }

private:
    void flightComplete();

    QStringList xctPointLines_;
    QString xctHeader_;
    quint32 xctPointCount_ = 0;
    qint32 xctPointsReceived_ = 0;
};

// Registers XCTRAINER with the driver registry.
void registerXcTrainerDriver();

}  // namespace vs
