// What the command templates of comm/ take from a device-control library
// record (library/cslibrary.h): the framing of its commands and one command
// key. The record derives from the framing and holds its keys.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

struct CCommandFraming {
    CString encrypt = u"DEC";  // data format ("ASCII", "DEC", ...)
    // Trailer: 1 CR, 2 LF, 3 CR LF, 4 LF CR, 5/8/9/10 8-bit sums, 6/13 16-bit
    // sums, 7/11 CRC-16, 12 CRC-8.
    int carriage = 0;
    int headLen = 0;            // index of the first byte a sum or CRC covers
    uint16_t polynom = 0xA001;  // CRC-16 polynomial
};

struct CLibraryKeyData {
    CLibraryKeyData() = default;

    CString name;         // the key's member name under "extkeys"
    CString data;         // the command data (a template, or infrared text)
    CString description;
    CString checksum = u"0";
    int id = 0;
    int once = 0;
    int again = 0;  // keys of the older form: the parts count of the data
    int param = 0;
    int repeat = 0;
    int min = 1;
    int show = 1;  // 0 hides the key in trees and lists
    int orig = 0;  // 1 for keys of the older "keys" form
    int listIndex = -1;
    int sourceIndex = 0;
    int defined = 0;  // 0 for a placeholder
    double delay = 0.0;
    bool marked = false;
    // Stable within its record while the key lives (never stored); list and
    // tree items name a key by it. 0 until the record takes the key.
    uint32_t uid = 0;

    BYTE skipUnnamed = 0;     // set: a key without a name gets no bytes
    std::vector<BYTE> bytes;  // built from the template, cleared after sending

    // Name, data and checksum exactly, and id, once, again, param, repeat, min, delay.
    bool IsEqual(const CLibraryKeyData& other) const;
};
