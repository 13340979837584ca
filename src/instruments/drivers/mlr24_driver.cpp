#include "instruments/drivers/mlr24_driver.h"

#include "foundation/call_stack.h"
#include "foundation/strings.h"
#include "foundation/texts.h"
#include "instruments/transport/serial_parameters.h"

namespace vs {

QString Mlr24::modelCaption() const {
    return pdbTxt(98843);
}

QString Mlr24::defaultInfoText() const {
    return asciiUnderlined(pdbTxt1(14461, modelCaption())) + QStringLiteral("\r\n") + pdbTxt(14552);
}

void Mlr24::setupSerialParameters() {
    Mlr24Family::setupSerialParameters();
    SerialParameters* p = serialParameters();
    if (!p) return;
    p->serialMessageMode = false;
    p->dcbFlags = dcb::kDtrEnable;
    p->baudRate = kCommandBaud;
    p->receiveBufferSize = 4096;
    p->transmitBufferSize = 2048;
    p->xonLim = 1024;
    p->xoffLim = 1024;
    p->readIntervalTimeout = 0xFFFFFFFFLL;
    p->readTimeoutMultiplier = 0;
    p->readTimeoutConstant = 0;
    p->writeTimeoutMultiplier = 0;
    p->writeTimeoutConstant = 0;
}

void Mlr24::requestStopTransmission() {
    if (!serialDevice()) return;
    serialDevice()->flush();
    setLineSpeed(kCommandBaud, true);
    writeRequest(kStopTransmission);
}

void Mlr24::requestDeviceInfo() {
    VS_SCOPE("MLR24:REQUESTDEVICEINFO");
    requestStopTransmission();
    if (!serialDevice()) return;
    serialDevice()->flush();
    setLineSpeed(kCommandBaud, true);
    writeRequest(kDeviceInfo);
    // Stored for the dump; the open port stays at 4800 for the answer.
    if (serialParameters()) serialParameters()->baudRate = kDumpBaud;
    serialDevice()->setBaud(kDumpBaud);
    serialDevice()->flush();
}

void Mlr24::requestFlightMemory() {
    VS_SCOPE("MLR24:REQUESTFLIGHTMEMORY");
    requestStopTransmission();
    if (!serialDevice()) return;
    serialDevice()->flush();
    setLineSpeed(kCommandBaud, true);
    writeRequest(kFlightMemory);
    serialDevice()->flush();
    setLineSpeed(kDumpBaud, true);
    if (commDialog()) commDialog()->setIgcBuffer(QStringLiteral("INITIGC"));
    setReadIgcMode(true);
}

void Mlr24::readDataSet(quint16 code) { readDump(code, QStringLiteral("MLR error ") + QString::number(code)); }

void Mlr24::identityAnswer(const QStringList& fields) {
    requestStopTransmission();
    takeIdentity(fields);
}

}  // namespace vs
