#pragma once
// Pieces the drivers of the Bräuniger/Flytec varios share (Competino family, IQ Basic, IQ one,
// IQ Competition): the "$PBR" sentence frame with its checksum both ways, field texts that
// cannot break a sentence, the instruments' date and DDMM.mmm position texts, and the
// continuation of a read that stopped at its byte budget.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>

namespace vs {

class Vario;

// A request or upload sentence: "$" unless the body has one, "*", the XOR checksum, CR LF.
QByteArray pbrSentence(const QString& body);

// The checksum test of an answer whose "$PBR" has been cut off already (the receive buffer
// after the prefix): nothing when the answer carries no two hex digits after its last "*",
// else whether they match the XOR of "PBR" and the text before that "*".
std::optional<bool> pbrChecksumMatches(const QByteArray& afterPrefix);

// A text for one field of a sentence: ",", "*", "$" and control bytes would end the field or
// the sentence and become blanks; accented letters lose their accent, any other character
// beyond ASCII becomes "_".
QString pbrFieldText(const QString& text);

// The flight date of a list line: day, month and year separated by "." (or "/" or "-"); a
// two-digit year is 20yy. Null for anything else.
QDate instrumentDayMonthYear(const QString& text);

// A position of an instrument's DDMM.mmm (DDDMM.mmm) text with its hemisphere field, in
// 1/100000 degree, negative unless the hemisphere is the positive one; nothing when the text
// holds no number, its minutes reach 60 or it lies beyond the limit in degrees.
std::optional<qint32> ddmmPosition(const QString& text, const QString& hemisphere, QChar positive,
                                   double limit);

// The degree part with three decimals of minutes of |degrees|, as "DDMM.mmm" zero-padded to
// the width (8 for a latitude, 9 for a longitude); the thousandths of a minute are rounded
// and carry into the degrees.
QString ddmmText(double degrees, int width);

// A line of an instrument's IGC text as it goes into the flight's file: its control bytes
// (a lone CR or LF would start a record of its own) and erased-memory bytes dropped, its
// closing CR LF kept.
QString igcLineText(const QByteArray& line);

// The next byte waiting at the driver's port, counted against the read's budget of
// Vario::kMaxDrainBytes; empty when nothing waits or the budget is spent (the rest is then
// read from the event loop, readRestLater()).
QByteArray nextByte(Vario& driver, int& taken);

// A read that took its byte budget leaves the rest waiting at the port: the driver reads it
// from the event loop once more, so nothing stays behind when the instrument has gone quiet.
void readRestLater(Vario& driver);

}  // namespace vs
