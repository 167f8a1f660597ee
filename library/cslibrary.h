// The parts of a device-control library that its command templates read: the
// library's trailer kind and data format, and one command key. The library's
// catalogue and its JSON reader are not here.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

struct CSLibrary {
    // Trailer: 1 CR, 2 LF, 3 CR LF, 4 LF CR, 5/8/9/10 8-bit sums, 6/13 16-bit
    // sums, 7/11 CRC-16, 12 CRC-8.
    int carriage = 0;
    int headLen = 0;       // index of the first byte a sum or CRC covers
    uint16_t polynom = 0;  // CRC-16 polynomial
    CString encrypt;       // data format ("ASCII", ...)
};

struct CLibraryKeyData {
    CString name;             // the key's member name under "extkeys"
    CString data;             // the command template
    BYTE skipUnnamed = 0;     // set: a key without a name gets no bytes
    std::vector<BYTE> bytes;  // built from the template, cleared after sending
};
