#pragma once
// What the instrument dialog's source files share: the log box's colours, a text number,
// the padding of the pilot's code and the port line. Internal to the dialog.

#include <QString>

class QLabel;

namespace vs::commdialog {

constexpr int kRed = 0x0000FF;  // the log box's colour value for errors (BGR)
constexpr int kBlue = 1;        // help for the selected item
constexpr int kTextNoPortSettings = 49204;
constexpr int kTextNoAnswer = 98880;
// Every serial instrument answers its first request well within this; silence longer than
// it means nothing is listening on the port.
constexpr int kNoAnswerMs = 6000;
// An instrument sends a flight's track without a pause (even at 9600 baud a byte every
// millisecond); one that sent nothing for this long while a track was under way has stopped.
constexpr int kSilenceMs = 10000;
constexpr int kTextStopReading = 99650;
constexpr int kTextStopReadingTip = 99651;
// "The program does not end while the instrument window is open: close it first."
constexpr int kTextEndAfterWindow = 99872;
// "The program does not end while the instrument is being read: stop the reading with "%1"
// (the flights read so far are kept), then close the instrument window."
constexpr int kTextEndAfterReading = 99873;

inline QString padCode(const QString& code) {
    QString c = code.trimmed().left(4);
    while (c.size() < 4) c += QLatin1Char('X');
    return c;
}

// The port line shows a port name too long for its column elided in the middle, whole in its
// tool tip: the column, not the name, decides how wide the dialog is (comm_dialog_form.cpp).
void showPortLine(QLabel* label, const QString& text);

}  // namespace vs::commdialog
