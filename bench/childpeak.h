// What a started child reports to the start-up benchmark through its pipe:
// one byte at its first paint, then its own peak resident size in KiB (the
// VmHWM of /proc/self/status) as text. The peak is the child's own: the
// rusage of a spawned child also carries its parent's peak from before exec.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace benchchild {

inline long OwnPeakKib()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            kib = std::strtol(line + 6, nullptr, 10);
            break;
        }
    std::fclose(f);
    return kib;
}

inline void ReportFirstPaint(int fd)
{
    const std::string text = "p" + std::to_string(OwnPeakKib()) + "\n";
    (void)!write(fd, text.data(), text.size());
}

}  // namespace benchchild
