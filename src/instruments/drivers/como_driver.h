#pragma once
// COMO: the Renschler CoMo/OLC. It identifies itself with the family's device request,
// dumps its whole track memory at 38400 baud when the flights are read, and the dump is cut
// into flights that reach the dialog with their IGC text (mlr_dump.cpp). It takes places as
// "$GPWPL" sentences (at most 192 per upload, from firmware 1.42 on).
//
// User-interface thread only.

#include "instruments/drivers/mlr_family.h"

namespace vs {

class Como : public Mlr24Family {
public:
    using Mlr24Family::Mlr24Family;
    QString className() const override { return QStringLiteral("COMO"); }
    QString modelCaption() const override { return QStringLiteral("Renschler CoMo/OLC"); }

    quint32 eventMask() const override { return 0x81; }  // characters and line errors
    bool canFilterDate() const override { return true; }
    bool wptEnabled() const override;
    int maxWaypointsAtOnce() const override { return 192; }
    int sentenceDelay() const override { return 5; }
    bool airspaceSupport() const override { return false; }
    QString defaultInfoText() const override;
    QString defaultWptText() const override;
    bool hasEditTrackPoints() const override { return true; }
    void editTrackPoints(const RawFlightPtr& flight) override { editTrackPointsDialog(flight); }
    void setupSerialParameters() override;

    void readDataSet(quint16 code) override;
    // "$GPWPL,DDMM.mmm,N,DDDMM.mmm,E,<name>_<instrument name>,<altitude>*cs" CR LF; empty for
    // an airspace.
    QByteArray location2WaypointSequence(const UploadPlace& place) override;
};

}  // namespace vs
