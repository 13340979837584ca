#pragma once
// The form of each record of an IGC text as an instrument sent it. A line hit on the way
// (a byte lost, bytes of erased memory, noise on the cable) still ends in CR LF and may still
// start with a record letter: what it holds has to be looked at, character by character,
// before the text is kept as the flight's file.
//
// Every line is a record: its first character one of the IGC record letters, no control
// bytes and no byte 0xFF (erased memory). Fixed-form records (B, D, F, G, I, J, K) hold
// printable ASCII only; text records (A, C, E, H, L) may hold letters beyond ASCII (pilot and
// site names). A B record is as long as the I record declares (its last extension's end),
// else the basic 35 characters, with digits, N/S, E/W and A/V at their places; a K record as
// long as the J record declares. I and J records hold their count and, per extension, two
// positions and a three-character code. Empty lines are no records and pass.

#include <QString>
#include <optional>

namespace vs {

struct IgcLineFault {
    int line = 0;       // 1-based, counted in lines ended by CR LF
    QString shown;      // the line as it can be shown: bytes that are no text as <hh>, at most 80 characters
};

// The first line of the text (decoded byte for byte, Windows-1252) that is not in the form
// of its record; nothing when every line is.
std::optional<IgcLineFault> igcLineFault(const QString& text);

}  // namespace vs
