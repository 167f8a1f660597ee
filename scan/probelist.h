// The telnet probe pool's list of 512 addresses as the scan reads and fills
// it: entry 0 the PC itself, 1..255 the scanned /24 network, 256 free for a
// discovered unit of another network, 257..511 the additional network.
//
// The scan code takes the pool's own array by reference (under the pool's
// lock, TelnetProbePool::WithList).
#pragma once

#include "comm/telnetprobe.h"

// Address, ReplyText (identification reply), InfoText (I/O reply),
// ConfigText, Reachable (0: no answer), EntryKind (0 new, 1 an encoder,
// 2 a decoder, 3 a project device of the last scan).
using ScanProbeEntry = TelnetScanEntry;
using ScanProbeList = TelnetScanArray;

constexpr int PROBE_LIST_SIZE = TELNET_SCAN_COUNT;
constexpr int PROBE_EXTRA_FIRST = 256;  // first entry that may hold another network
