#include "instruments/drivers/como_driver.h"

#include "foundation/strings.h"
#include "foundation/texts.h"
#include "instruments/drivers/driver_settings.h"
#include "instruments/drivers/instrument_place.h"
#include "instruments/transport/serial_parameters.h"

namespace vs {

bool Como::wptEnabled() const {
    const auto& places = driverSettings().placeCount;
    return firmwareAsNum() >= 1.42 && places && places() > 0;
}

QString Como::defaultInfoText() const {
    return asciiUnderlined(pdbTxt1(14461, modelCaption())) + QStringLiteral("\r\n") + pdbTxt(14642);
}

QString Como::defaultWptText() const { return pdbTxt1(14545, modelCaption()) + QLatin1Char(' ') + pdbTxt1(14546, modelCaption()); }

void Como::setupSerialParameters() {
    Mlr24Family::setupSerialParameters();
    SerialParameters* p = serialParameters();
    if (!p) return;
    p->dcbFlags = 0;
    p->baudRate = 38400;
    p->receiveBufferSize = 4096;
    p->transmitBufferSize = 2048;
    p->xonLim = 1024;
    p->xoffLim = 1024;
}

void Como::readDataSet(quint16 code) { readDump(code, QStringLiteral("serial thread threw error")); }

QByteArray Como::location2WaypointSequence(const UploadPlace& place) {
    if (place.isAirspace()) return {};
    const LocationPtr p = placeRecord(place);
    const QString name = p->waypointName() + QLatin1Char('_') + p->waypointNameForVario().left(15).trimmed();
    return mlrWaypointSentence(p->breite / 100000.0, p->laenge / 100000.0, name,
                               QString::number(p->hoehe).rightJustified(4, QLatin1Char('0')));
}

}  // namespace vs
