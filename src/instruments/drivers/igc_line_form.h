#pragma once
// The form of each record of an IGC text as an instrument sent it. A line hit on the way
// (a byte lost, bytes of erased memory, noise on the cable) still ends in CR LF and may still
// start with a record letter: what it holds has to be looked at, character by character,
// before the flight is kept.
//
// Every line is a record: its first character one of the IGC record letters, no control
// bytes. Fixed-form records (B, D, F, G, I, J, K) hold printable ASCII only. Text records (A,
// C, E, H, L) hold names in whatever code the instrument writes them, Windows-1252 or UTF-8,
// so any byte but a control byte is text there; only a run of 0xFF, erased memory, is not. A
// B record has the form of a fix as the IGC reader reads it (bRecordInForm, tracks/) and is as
// long as the I record declares (its last extension's end), else the basic 35 characters; a
// K record as long as the J record declares. Blanks after a record are no damage. I and J
// records hold their count and, per extension, two positions and a three-character code.
// Empty lines are no records and pass.
//
// The text is looked at whole (igcLineFault), or line by line as it arrives (IgcLineCheck)
// by a driver that keeps only part of it.

#include <QString>
#include <QStringView>
#include <optional>

namespace vs {

struct IgcLineFault {
    int line = 0;       // 1-based, counted in lines ended by CR LF
    QString shown;      // the line as it can be shown: bytes that are no text as <hh>, at most 80 characters
};

class IgcLineCheck {
public:
    // The next line of the text, without its CR LF, decoded byte for byte (Windows-1252).
    // ended: FALSE for bytes that never came to a line end however long they ran, which are
    // no record whatever they hold.
    void take(QStringView line, bool ended = true);
    // The first line taken that is not in the form of its record; nothing while every one is.
    const std::optional<IgcLineFault>& fault() const { return fault_; }

private:
    int fixLength_ = 35;  // a B record without extensions
    int kLength_ = -1;    // any, until a J record declares it
    int number_ = 0;
    std::optional<IgcLineFault> fault_;
};

// The first line of the text (decoded byte for byte, Windows-1252) that is not in the form
// of its record; nothing when every line is.
std::optional<IgcLineFault> igcLineFault(const QString& text);

}  // namespace vs
