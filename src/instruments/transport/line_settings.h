#pragma once
// Line settings of an open terminal device read and written below QSerialPort: the flow
// control bits and XON/XOFF characters termios has, speeds outside the classic table
// through termios2 (BOTHER), and the count of bytes waiting in the kernel.
//
// Reading them from the master side of a pseudo-terminal answers the slave's settings,
// which is how the test kit's scripted instrument sees the speed a driver set.

#include <QtGlobal>
#include <optional>

namespace vs {

struct FlowSettings {
    bool crtscts = false;  // hardware flow control (RTS/CTS)
    bool ixon = false;     // XON/XOFF on output
    bool ixoff = false;    // XON/XOFF on input
    bool inpck = false;    // parity checking of input
    quint8 vstart = 17;    // XON character
    quint8 vstop = 19;     // XOFF character
};

struct LineSettings {
    quint32 baud = 0;     // output speed in bits per second
    int dataBits = 8;
    char parity = 'N';    // N, O, E, M (mark), S (space)
    int stopBits = 1;     // 1 or 2
    FlowSettings flow;
};

std::optional<FlowSettings> readFlowSettings(int fd);
// Changes only the fields of FlowSettings; FALSE when the device refuses.
bool applyFlowSettings(int fd, const FlowSettings& flow);
std::optional<LineSettings> readLineSettings(int fd);

// Any speed through termios2; FALSE when the device refuses it.
bool setSpeedTermios2(int fd, quint32 rate);
// The output speed through termios2; 0 when it cannot be read.
quint32 speedTermios2(int fd);

// Bytes waiting in the kernel's input queue; -1 when the device does not answer.
int kernelInputPending(int fd);

}  // namespace vs
