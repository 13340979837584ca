#pragma once
// An IQ Basic's answers for the instrument dialog's tests: its identity, a list of two flights
// and a track as the instrument sends it.

#include <QByteArray>
#include <QString>

#include "instrument_script.h"

namespace vs::kit {

// An IQ Basic track as the instrument sends it, of that date ("ddMMyy"): a fix a minute from
// the hour on, each with the three characters of its I record, and a G line with "A" in it.
inline QByteArray iqBasicTrack(const QByteArray& date, int hour, int fixes) {
    QByteArray text = "ABRA01234 IQBASIC\r\nHFDTE" + date + "\r\nHFPLTPILOT:Hans Muster\r\nI013638FXA\r\n";
    for (int i = 0; i < fixes; ++i)
        text += QString::asprintf("B%02d%02d004730%03dN01130456EA0150001550012\r\n", hour, i, i).toLatin1();
    return text + "LBRA note\r\nG0123456789ABCDEF\r\n";
}

// An IQ Basic with two flights, of 24 and 25 July 2013, read in that order (the tracks are
// the test's to give: "ACT_21_00\r\n" and "ACT_21_01\r\n").
inline void iqBasicWithTwoFlights(InstrumentScript& script) {
    script.on("ACT_BD_00\r\n", "IQ-BASIC GPS\r\n");
    script.on("RPA_02\r\n", "RPA_02_5304\r\n");
    script.on("RPA_00\r\n", "RPA_00_3930\r\n");
    script.on("RFA_00\r\n", "RFA_00 50494C4F54\r\n");
    script.on("ACT_31_00\r\n", " Done\r\n");
    script.on("ACT_20_00\r\n", "1;13.07.25;09:00:00;x;00:30:00;x;1500;x;1;-1;40\r\n"
                               "0;13.07.24;10:30:00;x;00:05:00;x;1500;x;1;-1;40\r\n Done\r\n");
}

}  // namespace vs::kit
