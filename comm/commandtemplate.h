// Command templates of device-control libraries: hexadecimal byte templates
// with parameter placeholders and a trailer or checksum, printf-like
// parameter texts, and Base64 for HTTP credentials.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

struct CCommandFraming;

// Expands a template of two-character tokens, each followed by one separator
// ("02 %d 03"): hex bytes and the placeholders %x %c %d %1 %2 %3 %4 %s %e,
// then the library's trailer. Returns the byte count (the bytes in `out`).
int ExpandCommandTemplate(const CString& tmpl, const CCommandFraming* library, const std::array<CString, 4>& params,
                          std::vector<BYTE>* out);

// Appends one parameter formatted by its type letter (d D x X f F s S b B)
// and width. Returns the characters written; -1 when the value does not suit
// the type (the message goes to `error`, or without one to a message box);
// -2 without an output; 0 for a letter it does not know.
int FormatCommandParameter(std::string* out, char type, int width, const CString& value, int index,
                           CString* error = nullptr);

// Copies the template, replacing "%<type>" and "%<two digits><type>" by the
// next parameter (at most four). Returns the bytes written, or -1 when a
// parameter was refused (its message as above).
int ExpandParameterText(std::string* out, const BYTE* tmpl, int length, const std::vector<CString>* params,
                        CString* error = nullptr);

// Standard Base64 with "=" padding; the characters written.
int Base64Encode(std::string* out, const BYTE* data, int length);
