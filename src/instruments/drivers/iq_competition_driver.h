#pragma once
// The driver of the Bräuniger IQ Competition / AV vario (and the Flytec 4030, the same
// instrument). It sends nothing: the pilot starts the transfer at the instrument, which sends
// the marker "012345" and then its flights as blocks, one after the other:
//
//   byte 1       flight number, 0 for the block that ends the transfer
//   bytes 2-3    block length L (big-endian): the block is complete at L + 1 bytes
//   bytes 4-47   serial number, pilot, date, altitudes, climb, duration, times
//   bytes 48-    barogram samples (altitude and speed)
//
// Each flight block becomes a raw flight with its barogram. A flight block shorter than its
// 47-byte head cannot be read: it is dropped, the pilot is told, and everything up to the
// next marker is dropped with it. 9600 baud with DTR and RTS on; the driver sets the line
// itself (MANUELL). User-interface thread only.

#include <QByteArray>
#include <QString>

#include "instruments/drivers/vario.h"

namespace vs {

class IqComp : public Vario {
public:
    using Vario::Vario;
    QString className() const override { return QStringLiteral("IQCOMP"); }
    QString modelCaption() const override { return QStringLiteral("Bräuniger IQ/AV"); }

    void setupSerialParameters() override;
    QString defaultInfoText() const override;
    QString defaultContinueText() const override;
    QVariantList editAllowedProps() const override;
    bool hasManuell() const override { return true; }

    void readDataSet(quint16 code) override;

    // The raw flight of a complete flight block (the buffer from its first byte); null for
    // a block too short for its head.
    RawFlightPtr flightOfBlock(const QByteArray& block) const;

    static constexpr int kHeader = 47;
    static const QByteArray kMarker;

private:
    bool awaitingMarker_ = false;  // a damaged block was dropped: nothing counts until a marker
};

class IqComp4030 : public IqComp {
public:
    using IqComp::IqComp;
    QString className() const override { return QStringLiteral("IQCOMP4030"); }
    QString modelCaption() const override { return QStringLiteral("FlyTec 4030"); }
};

// Registers IQCOMP and IQCOMP4030.
void registerIqCompetitionDrivers();

}  // namespace vs
