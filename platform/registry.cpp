/*
 * Keeps registry-like values as lines of an INI file, each stored as text behind a type prefix:
 * sz:, dword: or hex:. A write cleans and checks the key path, escapes the name, makes the folder
 * and stores the line; a read finds the line the same way and fails when the prefix is not the
 * type asked for. Deleting a key and listing subkeys scan the section names, since a key has no
 * other record. The profile calls build their path from two names held under one mutex and then
 * use the same functions.
 */
#include "platform/registry.h"

#include <algorithm>
#include <mutex>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/hexdigits.h"
#include "platform/profile.h"

namespace platform {

namespace {

std::mutex g_appLock;
CString g_company;
CString g_appName = u"ZVMS Pro";

const char16_t kHex[] = u"0123456789abcdef";

// Stored form of a name or text: backslash, control characters, '=' and the
// characters the INI reader would eat (blanks at the ends, a leading ';', '[',
// '@' or quote) become escapes.
CString Escape(const CString& s, bool isName)
{
    CString out;
    int n = s.GetLength();
    for (int i = 0; i < n; ++i) {
        char16_t c = s[i];
        // Blanks and quotes are escaped only at the two ends, so inner ones stay readable. The
        // lead characters are escaped in names only, because a value is stored behind its type
        // prefix.
        bool edge = (i == 0 || i == n - 1) && (c == u' ' || c == u'\t' || c == u'"' || c == u'\'');
        bool lead = i == 0 && isName && (c == u';' || c == u'[' || c == u'@');
        if (c == u'\\') {
            out += u"\\\\";
        } else if (c < 0x20 || c == 0x7F || c == u'=' || edge || lead) {
            // Each character that gets here is below 0x80, so two hex digits are enough: the name
            // a=b is stored as a\x3db.
            out += u"\\x";
            out += kHex[(c >> 4) & 0xF];
            out += kHex[c & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

CString Unescape(const CString& s)
{
    CString out;
    int n = s.GetLength();
    for (int i = 0; i < n; ++i) {
        char16_t c = s[i];
        // The doubled backslash is tested first, so that a stored \\x41 comes back as the text
        // \x41 and not as the letter A. A backslash that starts neither form is kept as it stands.
        if (c == u'\\' && i + 1 < n && s[i + 1] == u'\\') {
            out += u'\\';
            ++i;
        } else if (c == u'\\' && i + 3 < n && s[i + 1] == u'x' && HexDigitValue(s[i + 2]) >= 0 && HexDigitValue(s[i + 3]) >= 0) {
            out += static_cast<char16_t>(HexDigitValue(s[i + 2]) * 16 + HexDigitValue(s[i + 3]));
            i += 3;
        } else {
            out += c;
        }
    }
    return out;
}

CString StoredName(const CString& name)
{
    // The unnamed value is stored as @. It cannot clash with a value really named @, since Escape
    // turns that name into \x40.
    return name.IsEmpty() ? CString(u"@") : Escape(name, true);
}

// "a\\\\b\\" -> "a\\b": no empty parts, no leading or trailing separators.
CString NormalizeKey(const CString& keyPath)
{
    CString out;
    int start = 0;
    CString path(keyPath);
    path.Replace(u'/', u'\\');
    for (;;) {
        CString part = path.Tokenize(u"\\", start);
        if (start < 0)
            break;
        if (part.IsEmpty())
            continue;
        if (!out.IsEmpty())
            out += u'\\';
        out += part;
    }
    return out;
}

bool ValidKey(const CString& key)
{
    // The INI reader trims section names: a path with blanks at an end would
    // be written but never found again.
    CString trimmed(key);
    // The section name stands between brackets on one line, so a closing bracket or a line break
    // inside it would cut it short.
    return !key.IsEmpty() && trimmed.Trim() == key && key.Find(u']') < 0 && key.Find(u'\n') < 0 &&
           key.Find(u'\r') < 0;
}

bool WriteRaw(const CString& keyPath, const CString& name, const CString& stored)
{
    CString key = NormalizeKey(keyPath);
    if (!ValidKey(key))
        return false;
    CString file = RegistryFile();
    int slash = file.ReverseFind(u'/');
    if (slash > 0 && !CreateFolders(file.Left(slash)))
        return false;
    return WritePrivateProfileString(key, StoredName(name), stored, file) != FALSE;
}

bool ReadRaw(const CString& keyPath, const CString& name, CString& stored)
{
    CString key = NormalizeKey(keyPath);
    return ValidKey(key) && ReadProfileKey(key, StoredName(name), stored, RegistryFile());
}

}  // namespace

CString RegistryFile()
{
    return ConfigFolder() + u"registry.ini";
}

bool RegWriteString(const CString& keyPath, const CString& name, const CString& value)
{
    return WriteRaw(keyPath, name, u"sz:" + Escape(value, false));
}

bool RegReadString(const CString& keyPath, const CString& name, CString& value)
{
    CString stored;
    if (!ReadRaw(keyPath, name, stored) || stored.Left(3) != u"sz:")
        return false;
    value = Unescape(stored.Mid(3));
    return true;
}

bool RegWriteDword(const CString& keyPath, const CString& name, DWORD value)
{
    // Padded to eight digits: 255 becomes dword:000000ff.
    return WriteRaw(keyPath, name, CString::Formatted(u"dword:%08x", value));
}

bool RegReadDword(const CString& keyPath, const CString& name, DWORD& value)
{
    CString stored;
    if (!ReadRaw(keyPath, name, stored) || stored.Left(6) != u"dword:")
        return false;
    CString digits = stored.Mid(6);
    // Eight hex digits fill 32 bits exactly, so this limit keeps the sum below from overflowing.
    // Shorter numbers are accepted.
    if (digits.IsEmpty() || digits.GetLength() > 8)
        return false;
    DWORD v = 0;
    for (int i = 0; i < digits.GetLength(); ++i) {
        int d = HexDigitValue(digits[i]);
        if (d < 0)
            return false;
        v = v * 16 + static_cast<DWORD>(d);
    }
    value = v;
    return true;
}

bool RegWriteBinary(const CString& keyPath, const CString& name, const std::vector<BYTE>& value)
{
    CString stored = u"hex:";
    for (size_t i = 0; i < value.size(); ++i) {
        // The comma goes before each byte but the first: 01 and AB give hex:01,ab, and an empty
        // vector gives hex: alone.
        if (i)
            stored += u',';
        stored += kHex[value[i] >> 4];
        stored += kHex[value[i] & 0xF];
    }
    return WriteRaw(keyPath, name, stored);
}

bool RegReadBinary(const CString& keyPath, const CString& name, std::vector<BYTE>& value)
{
    CString stored;
    if (!ReadRaw(keyPath, name, stored) || stored.Left(4) != u"hex:")
        return false;
    std::vector<BYTE> bytes;
    CString body = stored.Mid(4);
    for (int i = 0; i < body.GetLength();) {
        int hi = HexDigitValue(body[i]), lo = HexDigitValue(body[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes.push_back(static_cast<BYTE>(hi * 16 + lo));
        i += 2;
        if (i < body.GetLength()) {
            if (body[i] != u',')
                return false;
            ++i;
        }
    }
    value = std::move(bytes);
    return true;
}

bool RegDeleteValue(const CString& keyPath, const CString& name)
{
    CString key = NormalizeKey(keyPath);
    if (!ValidKey(key))
        return false;
    return WritePrivateProfileString(key, StoredName(name), nullptr, RegistryFile()) != FALSE;
}

bool RegDeleteKey(const CString& keyPath)
{
    CString key = NormalizeKey(keyPath);
    if (!ValidKey(key))
        return false;
    CString file = RegistryFile();
    // The added separator keeps siblings apart: deleting A\B takes A\B\C with it but leaves A\Bc.
    CString prefix = key + u"\\";
    bool ok = true;
    for (const CString& section : GetPrivateProfileSectionNames(file))
        if (section.CompareNoCase(key) == 0 || section.Left(prefix.GetLength()).CompareNoCase(prefix) == 0)
            ok = WritePrivateProfileString(section, nullptr, nullptr, file) != FALSE && ok;
    return ok;
}

std::vector<CString> RegListValues(const CString& keyPath)
{
    std::vector<CString> names;
    CString key = NormalizeKey(keyPath);
    if (!ValidKey(key))
        return names;
    for (const CString& stored : GetPrivateProfileKeys(key, RegistryFile()))
        names.push_back(stored == u"@" ? CString() : Unescape(stored));
    return names;
}

std::vector<CString> RegListSubKeys(const CString& keyPath)
{
    std::vector<CString> subkeys;
    CString key = NormalizeKey(keyPath);
    // An empty path is allowed here, unlike in the other calls, and lists the top-level keys.
    CString prefix = key.IsEmpty() ? CString() : key + u"\\";
    for (const CString& section : GetPrivateProfileSectionNames(RegistryFile())) {
        CString s = NormalizeKey(section);
        if (s.GetLength() <= prefix.GetLength() || s.Left(prefix.GetLength()).CompareNoCase(prefix) != 0)
            continue;
        // Only the first part below the key counts: under Software, the section Software\ZVMS
        // Pro\CommandBars gives ZVMS Pro, even when that key has no section of its own.
        CString rest = s.Mid(prefix.GetLength());
        int slash = rest.Find(u'\\');
        CString child = slash < 0 ? rest : rest.Left(slash);
        // Several sections can lie under one child, so it is added once, in the spelling met
        // first.
        bool seen = std::any_of(subkeys.begin(), subkeys.end(),
                                [&](const CString& c) { return c.CompareNoCase(child) == 0; });
        if (!seen)
            subkeys.push_back(child);
    }
    std::sort(subkeys.begin(), subkeys.end(),
              [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    return subkeys;
}

void SetRegistryKey(const CString& company)
{
    std::lock_guard<std::mutex> g(g_appLock);
    g_company = company;
}

void SetProfileAppName(const CString& appName)
{
    std::lock_guard<std::mutex> g(g_appLock);
    g_appName = appName;
}

CString ProfileAppName()
{
    std::lock_guard<std::mutex> g(g_appLock);
    return g_appName;
}

CString ProfileKeyPath(const CString& section)
{
    // Reads g_appName directly: ProfileAppName would lock the same std::mutex again, which a
    // thread must not do. An empty section leaves a separator at the end, which NormalizeKey drops
    // later.
    std::lock_guard<std::mutex> g(g_appLock);
    CString path = u"Software\\";
    if (!g_company.IsEmpty())
        path += g_company + u"\\";
    return path + g_appName + u"\\" + section;
}

bool WriteProfileString(const CString& section, const CString& entry, const CString& value)
{
    return RegWriteString(ProfileKeyPath(section), entry, value);
}

CString GetProfileString(const CString& section, const CString& entry, const CString& defaultValue)
{
    CString value;
    return RegReadString(ProfileKeyPath(section), entry, value) ? value : defaultValue;
}

bool WriteProfileInt(const CString& section, const CString& entry, int value)
{
    // Negative numbers pass through as their 32-bit pattern: -1 is stored as ffffffff and read
    // back as 0xFFFFFFFF, which is -1 again once cast to int.
    return RegWriteDword(ProfileKeyPath(section), entry, static_cast<DWORD>(value));
}

UINT GetProfileInt(const CString& section, const CString& entry, int defaultValue)
{
    DWORD value;
    return RegReadDword(ProfileKeyPath(section), entry, value) ? value : static_cast<UINT>(defaultValue);
}

bool WriteProfileBinary(const CString& section, const CString& entry, const std::vector<BYTE>& value)
{
    return RegWriteBinary(ProfileKeyPath(section), entry, value);
}

bool GetProfileBinary(const CString& section, const CString& entry, std::vector<BYTE>& value)
{
    return RegReadBinary(ProfileKeyPath(section), entry, value);
}

}  // namespace platform
