#pragma once
// The developer flags that switch on the trace lines of the instrument transport and the
// drivers. The application core copies them from its developer flags ("dev.ini") at
// start-up; all are off until then.

namespace vs {

struct InstrumentTraceFlags {
    bool serialComm = false;  // requests, receive mode, port writes, opens and closes
    bool usbEvents = false;   // the Garmin USB transport's events
    bool packets = false;     // every Garmin packet
    bool allVarios = false;   // every driver's own trace lines (DEBOUT)
    bool iqBasic = false;
    bool globalSat = false;
    bool flymaster = false;
    // Not a trace: answers whose checksum does not match are used all the same
    // (LENIENT_CHECKSUMS), for instruments whose checksums turn out to be wrong.
    bool lenientChecksums = false;
};

InstrumentTraceFlags& instrumentTrace();

}  // namespace vs
