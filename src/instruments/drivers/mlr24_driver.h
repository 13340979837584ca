#pragma once
// MLR24: the MLR24 ("MLR24 (free flight)"). Every command goes out at a forced 4800 baud; the
// memory dump runs at 38400, and its B records are cut into flights (mlr_dump.cpp). The
// identity answer is read at 4800 although the stored speed already says 38400: that takes
// effect only at the next speed change, which every later command makes to 4800 first.
//
// User-interface thread only.

#include "instruments/drivers/mlr_family.h"

namespace vs {

class Mlr24 : public Mlr24Family {
public:
    using Mlr24Family::Mlr24Family;
    QString className() const override { return QStringLiteral("MLR24"); }
    QString modelCaption() const override;

    quint32 eventMask() const override { return 0x81; }  // characters and line errors
    QString defaultInfoText() const override;
    void setupSerialParameters() override;

    void requestStopTransmission() override;
    void requestDeviceInfo() override;
    void requestFlightMemory() override;
    void readDataSet(quint16 code) override;

    static constexpr quint32 kCommandBaud = 4800;

protected:
    int dumpStartText() const override { return 14553; }
    void identityAnswer(const QStringList& fields) override;
};

}  // namespace vs
