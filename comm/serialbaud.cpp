/*
 * Reads the port's current settings, replaces only the speeds and writes them back.
 */
#include "comm/serialbaud.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace comm {

bool SetCustomBaudRate(int fd, unsigned baud)
{
    struct termios2 t {};
    if (ioctl(fd, TCGETS2, &t) != 0)
        return false;
    t.c_cflag &= ~CBAUD;
    // BOTHER makes the kernel take the rate from c_ispeed and c_ospeed as plain numbers.
    t.c_cflag |= BOTHER;
    t.c_cflag &= ~(CBAUD << IBSHIFT);
    t.c_cflag |= BOTHER << IBSHIFT;
    t.c_ispeed = baud;
    t.c_ospeed = baud;
    return ioctl(fd, TCSETS2, &t) == 0;
}

}  // namespace comm
