#pragma once
// A Competino's answers for the instrument dialog's tests: its framed sentences, the request
// of one track and a small IGC file as the instrument sends it.

#include <QByteArray>
#include <QString>

#include "instrument_script.h"

namespace vs::kit {

// "$..." with its checksum and line end.
inline QByteArray framed(const QString& body) {
    quint8 sum = 0;
    for (const QChar c : body.mid(1)) sum ^= static_cast<quint8>(c.unicode());
    return body.toLatin1() + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

inline QByteArray competinoTrackRequest(int index) { return framed(QString::asprintf("$PBRTR,%02d", index)); }

// An IGC file of that date ("ddMMyy") with a fix a minute from that hour on; each fix
// carries the three characters its I record declares.
inline QByteArray igcFile(const QString& date, int hour, int fixes) {
    QByteArray text = "AFLY06125\r\nHFDTE" + date.toLatin1() + "\r\nHFPLTPILOT:Hans Muster\r\nI013638FXA\r\n";
    for (int i = 0; i < fixes; ++i)
        text += QString::asprintf("B%02d%02d%02d4730%03dN01130456EA0150001550012\r\n", hour, i, 0, i).toLatin1();
    text += "LFLYNOTE\r\n";
    for (int g = 0; g < 4; ++g) text += "G" + QByteArray(32, 'A').replace(0, 1, QByteArray::number(g)) + "\r\n";
    return text;
}

// The greeting, the track list and the waypoint answers of a Competino (not the tracks).
inline void competinoGreeting(InstrumentScript& script, const QByteArray& trackList) {
    script.on("$PBRSNP,*21\r\n", framed("$PBRSNP,Competino,Hans Muster,6125,3.20"));
    script.on("$PBRCTRI,*60\r\n", framed("$PBRCTRI,2,100,40"));
    script.on("$PBRWPS,*38\r\n", QByteArray());
    script.on("$PBRTLE,*31\r\n", QByteArray());
    script.on("$PBRTL,*74\r\n", trackList);
}

}  // namespace vs::kit
