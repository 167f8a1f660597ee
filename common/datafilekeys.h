// Loads the key pieces of the data-file types from the settings.
//
// Each piece is 24 hexadecimal digits (12 bytes) under the type's tag in one
// section, by default:
//   [DataFileKeys]
//   LIBI=...  PICL=...  PRJF=...  USER=...
// Data files enciphered elsewhere read back only with the same pieces.
#pragma once

#include <cstdint>

#include "platform/cstring.h"

class CDataFileCipher;

// A source of settings texts (the private-profile reader, or a test table).
class DataFileKeySettings {
public:
    virtual ~DataFileKeySettings() = default;
    // The text under section/key; false when the setting does not exist.
    virtual bool ReadSetting(const CString& section, const CString& key, CString& value) const = 0;
};

inline constexpr const char16_t* DATAFILE_KEY_SECTION = u"DataFileKeys";

// Parses one piece: 24 hex digits, blanks around them allowed.
bool ParseDataFileKeyPiece(const CString& text, uint8_t piece[12]);

// Hands every well-formed piece to the cipher (types without one stay
// unusable). False when any piece is missing or malformed; `error` then names
// each of them, e.g. "Data file key PICL is missing in [DataFileKeys]."
bool LoadDataFileKeyPieces(const DataFileKeySettings& settings, CDataFileCipher& cipher, CString& error,
                           const CString& section = DATAFILE_KEY_SECTION);
