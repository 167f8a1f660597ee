// The private-profile functions: INI files of sections and keys, read and
// written as Windows' GetPrivateProfileString / WritePrivateProfileString do.
//
// Section and key names match without regard to case. Reading trims blanks
// around keys and values and drops one pair of enclosing quotes. Writing keeps
// every other line (comments, blank lines, unknown lines) as it was, creates
// the file on the first write (its folder must exist) and replaces the file in
// one step. A failed write returns FALSE. Files are read as UTF-8 (UTF-16 with
// a byte-order mark, or Latin-1 when not valid UTF-8) and written back in the
// same form.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

namespace platform {

// A text argument that may be absent, as Windows' NULL: nullptr, a CString or a literal.
class ProfileText {
public:
    ProfileText(std::nullptr_t) {}
    ProfileText(const CString& s) : m_null(false), m_text(s) {}
    ProfileText(const char16_t* s) : m_null(s == nullptr), m_text(s ? CString(s) : CString()) {}
    ProfileText(const char* s) : m_null(s == nullptr), m_text(s ? CString(s) : CString()) {}
    bool IsNull() const { return m_null; }
    const CString& Text() const { return m_text; }

private:
    bool m_null = true;
    CString m_text;
};

// Reads one key without a length limit; false when the file, section or key is missing.
bool ReadProfileKey(const CString& section, const CString& key, CString& value, const CString& fileName);
// Names of the file's sections in file order (first spelling of each).
std::vector<CString> GetPrivateProfileSectionNames(const CString& fileName);
// Names of the keys of a section in file order.
std::vector<CString> GetPrivateProfileKeys(const CString& section, const CString& fileName);

}  // namespace platform

// Copies the key's value (or the default, trailing blanks dropped) into `returned`,
// at most size - 1 characters; returns the number of characters copied.
DWORD GetPrivateProfileString(const CString& section, const CString& key, const CString& defaultValue,
                              CString& returned, DWORD size, const CString& fileName);
// The key's value read as a number (leading blanks, sign, 0x/0o/0b prefixes, up to the
// first other character; text that is not a number reads 0); the default when the key is
// missing or empty. Negative values come back as their unsigned 32-bit form, as on Windows.
UINT GetPrivateProfileInt(const CString& section, const CString& key, int defaultValue, const CString& fileName);
// Writes key=value in the section (created when missing); a null value deletes the key,
// a null key deletes the whole section. Refuses (FALSE) names or values that would break
// the file: line breaks anywhere, '=' in a key, ']' in a section, a key starting with ';' or '['.
BOOL WritePrivateProfileString(platform::ProfileText section, platform::ProfileText key,
                               platform::ProfileText value, const CString& fileName);
