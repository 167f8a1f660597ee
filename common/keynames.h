// Command-key vocabulary: remote-control key captions, the device library's
// standard keys in their five name forms, and its device-type aliases.
#pragma once

#include "platform/cstring.h"

constexpr int REMOTE_KEY_COUNT = 44;
constexpr int LIBRARY_KEY_COUNT = 101;  // ids 0 ("CUSTOM") to 100
constexpr int LIBRARY_KEY_FORMS = 5;
constexpr int CABLE_BOX_ALIAS_COUNT = 7;

extern const char16_t* const RemoteKeyNames[REMOTE_KEY_COUNT];

// [form - 1][key id]. Form 1 is the shown and stored name, forms 2 to 4 are
// further accepted names, form 5 is read by nothing.
extern const char16_t* const LibraryKeyNameSets[LIBRARY_KEY_FORMS][LIBRARY_KEY_COUNT];

struct CableBoxTypeAlias {
    const char16_t* name;
    int typeCode;
};
extern const CableBoxTypeAlias CableBoxTypeAliases[CABLE_BOX_ALIAS_COUNT];

// Standard key id of a name: rows 1 to 100 in order, forms 1 to 4 compared
// ignoring case, first row wins; 0 when none matches.
int FindLibraryKeyId(const CString& name);

// Form 1 of a key id; null outside 0..100.
const char16_t* LibraryKeyName(int id);

// Type code of a library device-type name (exact, with case, first row); 0 otherwise.
int FindCableBoxTypeCode(const CString& name);
