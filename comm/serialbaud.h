// Baud rates that termios has no constant for (14400, 28800, ...), set through
// the kernel's termios2 interface. Kept apart: its header clashes with <termios.h>.
#pragma once

namespace comm {

bool SetCustomBaudRate(int fd, unsigned baud);

}  // namespace comm
