#include "instruments/drivers/serial_defaults.h"

#include "instruments/transport/serial_parameters.h"

namespace vs {

void setInstrumentSerial57600(SerialParameters& p, quint32 dcbFlags) {
    p.baudRate = 57600;
    p.dataBits = 8;
    p.dcbFlags = dcbFlags;
    p.serialMessageMode = false;
    p.receiveBufferSize = 65536;
    p.transmitBufferSize = 65536;
    p.xonLim = 49152;
    p.xoffLim = 32768;
    p.xoffChar = 13;  // not the customary 19 and 17
    p.xonChar = 11;
    p.readIntervalTimeout = 0;
    p.readTimeoutMultiplier = 500;
    p.readTimeoutConstant = 0;
    p.writeTimeoutMultiplier = 500;
    p.writeTimeoutConstant = 0;
}

}  // namespace vs
