// termios2 lives in the kernel's headers, which clash with <termios.h>: this file includes
// nothing else.
#include <asm/ioctls.h>
#include <asm/termbits.h>

#include "instruments/transport/line_settings.h"

extern "C" int ioctl(int fd, unsigned long request, ...);

namespace vs {

bool setSpeedTermios2(int fd, quint32 rate) {
    struct termios2 t {};
    if (fd < 0 || ioctl(fd, TCGETS2, &t) != 0) return false;
    t.c_cflag &= ~CBAUD;
    t.c_cflag |= BOTHER;
    t.c_cflag &= ~(CBAUD << IBSHIFT);
    t.c_cflag |= BOTHER << IBSHIFT;
    t.c_ispeed = rate;
    t.c_ospeed = rate;
    if (ioctl(fd, TCSETS2, &t) != 0) return false;
    return speedTermios2(fd) == rate;
}

quint32 speedTermios2(int fd) {
    struct termios2 t {};
    if (fd < 0 || ioctl(fd, TCGETS2, &t) != 0) return 0;
    return t.c_ospeed;
}

}  // namespace vs
