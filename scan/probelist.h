// The telnet probe pool's list of 512 addresses as the scan reads and fills
// it: entry 0 the PC itself, 1..255 the scanned /24 network, 256 free for a
// discovered unit of another network, 257..511 the additional network.
//
// Same shape as the pool's own entry; the scan code takes the list by
// reference, so the pool's array can be handed over as it is.
#pragma once

#include <array>

#include "platform/cstring.h"

struct ScanProbeEntry {
    CString Address;     // dotted IPv4 address to try; empty: nothing to try
    CString ReplyText;   // the console's identification answer
    CString InfoText;    // the I/O reply: unit data the probe collected
    CString ConfigText;  // the configuration text
    int Reachable = 0;   // state: 0 no answer
    int EntryKind = 0;   // 0 new, 1 an encoder, 2 a decoder, 3 a project device of the last scan
};

constexpr int PROBE_LIST_SIZE = 512;
constexpr int PROBE_EXTRA_FIRST = 256;  // first entry that may hold another network
using ScanProbeList = std::array<ScanProbeEntry, PROBE_LIST_SIZE>;
