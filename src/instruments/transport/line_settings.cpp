#include "instruments/transport/line_settings.h"

#include <sys/ioctl.h>
#include <termios.h>

namespace vs {

std::optional<FlowSettings> readFlowSettings(int fd) {
    termios t{};
    if (fd < 0 || tcgetattr(fd, &t) != 0) return std::nullopt;
    FlowSettings f;
    f.crtscts = (t.c_cflag & CRTSCTS) != 0;
    f.ixon = (t.c_iflag & IXON) != 0;
    f.ixoff = (t.c_iflag & IXOFF) != 0;
    f.inpck = (t.c_iflag & INPCK) != 0;
    f.vstart = t.c_cc[VSTART];
    f.vstop = t.c_cc[VSTOP];
    return f;
}

bool applyFlowSettings(int fd, const FlowSettings& f) {
    termios t{};
    if (fd < 0 || tcgetattr(fd, &t) != 0) return false;
    const auto set = [](tcflag_t& word, tcflag_t bit, bool on) {
        if (on)
            word |= bit;
        else
            word &= ~bit;
    };
    set(t.c_cflag, CRTSCTS, f.crtscts);
    set(t.c_iflag, IXON, f.ixon);
    set(t.c_iflag, IXOFF, f.ixoff);
    set(t.c_iflag, INPCK, f.inpck);
    t.c_cc[VSTART] = f.vstart;
    t.c_cc[VSTOP] = f.vstop;
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

std::optional<LineSettings> readLineSettings(int fd) {
    termios t{};
    if (fd < 0 || tcgetattr(fd, &t) != 0) return std::nullopt;
    LineSettings s;
    s.baud = speedTermios2(fd);
    switch (t.c_cflag & CSIZE) {
        case CS5: s.dataBits = 5; break;
        case CS6: s.dataBits = 6; break;
        case CS7: s.dataBits = 7; break;
        default: s.dataBits = 8; break;
    }
    if (!(t.c_cflag & PARENB))
        s.parity = 'N';
    else if (t.c_cflag & CMSPAR)
        s.parity = (t.c_cflag & PARODD) ? 'M' : 'S';
    else
        s.parity = (t.c_cflag & PARODD) ? 'O' : 'E';
    s.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    s.flow = *readFlowSettings(fd);
    return s;
}

int kernelInputPending(int fd) {
    int n = 0;
    if (fd < 0 || ioctl(fd, FIONREAD, &n) != 0) return -1;
    return n;
}

}  // namespace vs
