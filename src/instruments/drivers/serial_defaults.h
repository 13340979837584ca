#pragma once
// Serial settings that several instrument families share, applied on top of the transport
// defaults by a driver's setupSerialParameters().

#include <QtGlobal>

namespace vs {

class SerialParameters;

// 57600 baud, 8 data bits, the given DCB flag word, notifications posted, 64 KiB queues,
// XON/XOFF limits 49152 and 32768 with XON 11 and XOFF 13, and time-outs of 500 ms per byte
// for reading and writing with no interval or constant part.
void setInstrumentSerial57600(SerialParameters& p, quint32 dcbFlags);

}  // namespace vs
