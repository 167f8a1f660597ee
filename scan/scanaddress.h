// Addresses on their way to the socket layer. Units and files often write
// addresses zero-padded ("192.168.001.010", decimal); sockets get the plain
// form, made here by the program's own parser.
#pragma once

#include <cstdint>

#include "platform/cstring.h"

// The plain "%d.%d.%d.%d" form of a dotted IPv4 text. False (and `out` empty)
// when the text does not hold four numbers 0..255, or holds 0.0.0.0, which on
// Linux would reach the local host.
bool ToPlainAddress(const CString& text, CString& out);

// The address as a number (host byte order); false as above.
bool ToAddressNumber(const CString& text, uint32_t& out);

CString AddressNumberText(uint32_t address);
