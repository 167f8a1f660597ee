#include "platform/profile.h"

#include <mutex>
#include <string>

#include "platform/files.h"

namespace platform {

namespace {

std::mutex g_profileLock;  // one read-modify-write at a time within the process

enum class Encoding { Utf8, Utf8Bom, Latin1, Utf16Le };

struct IniDoc {
    std::vector<CString> lines;  // without line terminators
    Encoding encoding = Encoding::Utf8;
    bool crlf = true;          // new files use Windows line ends
    bool finalNewline = true;  // the last line had a terminator
    bool exists = false;
};

bool IsValidUtf8(std::string_view s)
{
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        int extra;
        char32_t c;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            c = b & 0x07;
        } else {
            return false;
        }
        if (i + extra >= s.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cb = static_cast<unsigned char>(s[i + k]);
            if ((cb & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (cb & 0x3F);
        }
        if ((extra == 1 && c < 0x80) || (extra == 2 && c < 0x800) || (extra == 3 && c < 0x10000) || c > 0x10FFFF ||
            (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

CString DecodeText(const std::string& bytes, Encoding& enc)
{
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        enc = Encoding::Utf16Le;
        std::u16string s;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            s += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                       (static_cast<unsigned char>(bytes[i + 1]) << 8));
        return CString(std::move(s));
    }
    std::string_view body(bytes);
    if (body.size() >= 3 && body.substr(0, 3) == "\xEF\xBB\xBF") {
        enc = Encoding::Utf8Bom;
        body.remove_prefix(3);
    } else {
        enc = Encoding::Utf8;
    }
    if (!IsValidUtf8(body)) {
        enc = Encoding::Latin1;
        return CString::FromLatin1(body);
    }
    return CString::FromUtf8(body);
}

// Reads the file into lines; false when it exists but cannot be read.
bool LoadDoc(const CString& fileName, IniDoc& doc)
{
    doc = IniDoc();
    if (!FileExists(fileName))
        return !FolderExists(fileName);
    std::string bytes;
    if (!ReadWholeFile(fileName, bytes))
        return false;
    doc.exists = true;
    CString text = DecodeText(bytes, doc.encoding);
    const std::u16string& s = text.str();
    size_t start = 0;
    bool sawLf = false, sawCrlf = false;
    while (start < s.size()) {
        size_t nl = s.find(u'\n', start);
        if (nl == std::u16string::npos) {
            doc.lines.emplace_back(std::u16string_view(s).substr(start));
            doc.finalNewline = false;
            break;
        }
        size_t end = nl;
        if (end > start && s[end - 1] == u'\r') {
            --end;
            sawCrlf = true;
        } else {
            sawLf = true;
        }
        doc.lines.emplace_back(std::u16string_view(s).substr(start, end - start));
        start = nl + 1;
    }
    doc.crlf = sawCrlf || !sawLf;
    return true;
}

std::string EncodeDoc(const IniDoc& doc)
{
    std::u16string text;
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        text += doc.lines[i].str();
        if (i + 1 < doc.lines.size() || doc.finalNewline)
            text += doc.crlf ? u"\r\n" : u"\n";
    }
    Encoding enc = doc.encoding;
    if (enc == Encoding::Latin1)
        for (char16_t c : text)
            if (c > 0xFF) {
                enc = Encoding::Utf8;  // cannot be said in Latin-1 any more
                break;
            }
    std::string out;
    switch (enc) {
    case Encoding::Utf16Le:
        out = "\xFF\xFE";
        for (char16_t c : text) {
            out += static_cast<char>(c & 0xFF);
            out += static_cast<char>(c >> 8);
        }
        break;
    case Encoding::Latin1:
        for (char16_t c : text)
            out += static_cast<char>(c);
        break;
    case Encoding::Utf8Bom:
        out = "\xEF\xBB\xBF" + Utf16ToUtf8(text);
        break;
    case Encoding::Utf8:
        out = Utf16ToUtf8(text);
        break;
    }
    return out;
}

enum class LineKind { Other, Section, Comment, Key };
struct ParsedLine {
    LineKind kind = LineKind::Other;
    CString name;
    CString value;
};

ParsedLine ParseLine(const CString& line)
{
    ParsedLine p;
    CString t(line);
    t.Trim();
    if (t.IsEmpty())
        return p;
    if (t[0] == u';') {
        p.kind = LineKind::Comment;
        return p;
    }
    if (t[0] == u'[') {
        int close = t.Find(u']');
        p.kind = LineKind::Section;
        p.name = close < 0 ? t.Mid(1) : t.Mid(1, close - 1);
        p.name.Trim();
        return p;
    }
    int eq = t.Find(u'=');
    if (eq < 0)
        return p;
    p.kind = LineKind::Key;
    p.name = t.Left(eq);
    p.name.Trim();
    p.value = t.Mid(eq + 1);
    p.value.Trim();
    return p;
}

// Lines [header, end) of the first section of that name; false when missing.
bool FindSection(const IniDoc& doc, const CString& section, size_t& header, size_t& end)
{
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        ParsedLine p = ParseLine(doc.lines[i]);
        if (p.kind != LineKind::Section || p.name.CompareNoCase(section) != 0)
            continue;
        header = i;
        end = i + 1;
        while (end < doc.lines.size() && ParseLine(doc.lines[end]).kind != LineKind::Section)
            ++end;
        return true;
    }
    return false;
}

bool FindKey(const IniDoc& doc, size_t from, size_t to, const CString& key, size_t& at, CString* value)
{
    for (size_t i = from; i < to; ++i) {
        ParsedLine p = ParseLine(doc.lines[i]);
        if (p.kind == LineKind::Key && p.name.CompareNoCase(key) == 0) {
            at = i;
            if (value)
                *value = p.value;
            return true;
        }
    }
    return false;
}

CString Unquote(const CString& v)
{
    int n = v.GetLength();
    if (n >= 2 && (v[0] == u'"' || v[0] == u'\'') && v[n - 1] == v[0])
        return v.Mid(1, n - 2);
    return v;
}

bool HasLineBreak(const CString& s)
{
    return s.Find(u'\n') >= 0 || s.Find(u'\r') >= 0;
}

bool ReadKeyLocked(const CString& section, const CString& key, CString& value, const CString& fileName)
{
    IniDoc doc;
    size_t header, end, at;
    if (!LoadDoc(fileName, doc) || !FindSection(doc, section, header, end))
        return false;
    CString raw;
    if (!FindKey(doc, header + 1, end, key, at, &raw))
        return false;
    value = Unquote(raw);
    return true;
}

}  // namespace

bool ReadProfileKey(const CString& section, const CString& key, CString& value, const CString& fileName)
{
    std::lock_guard<std::mutex> g(g_profileLock);
    return ReadKeyLocked(section, key, value, fileName);
}

std::vector<CString> GetPrivateProfileSectionNames(const CString& fileName)
{
    std::lock_guard<std::mutex> g(g_profileLock);
    std::vector<CString> names;
    IniDoc doc;
    if (!LoadDoc(fileName, doc))
        return names;
    for (const CString& line : doc.lines) {
        ParsedLine p = ParseLine(line);
        if (p.kind != LineKind::Section)
            continue;
        bool seen = false;
        for (const CString& n : names)
            seen = seen || n.CompareNoCase(p.name) == 0;
        if (!seen)
            names.push_back(p.name);
    }
    return names;
}

std::vector<CString> GetPrivateProfileKeys(const CString& section, const CString& fileName)
{
    std::lock_guard<std::mutex> g(g_profileLock);
    std::vector<CString> keys;
    IniDoc doc;
    size_t header, end;
    if (!LoadDoc(fileName, doc) || !FindSection(doc, section, header, end))
        return keys;
    for (size_t i = header + 1; i < end; ++i) {
        ParsedLine p = ParseLine(doc.lines[i]);
        if (p.kind == LineKind::Key)
            keys.push_back(p.name);
    }
    return keys;
}

}  // namespace platform

using platform::ProfileText;

DWORD GetPrivateProfileString(const CString& section, const CString& key, const CString& defaultValue,
                              CString& returned, DWORD size, const CString& fileName)
{
    CString value;
    if (!platform::ReadProfileKey(section, key, value, fileName)) {
        value = defaultValue;
        value.TrimRight(u' ');
    }
    if (size == 0) {
        returned.Empty();
        return 0;
    }
    if (static_cast<DWORD>(value.GetLength()) > size - 1)
        value = value.Left(static_cast<int>(size - 1));
    returned = value;
    return static_cast<DWORD>(returned.GetLength());
}

UINT GetPrivateProfileInt(const CString& section, const CString& key, int defaultValue, const CString& fileName)
{
    CString value;
    if (!platform::ReadProfileKey(section, key, value, fileName) || value.IsEmpty())
        return static_cast<UINT>(defaultValue);
    int i = 0, n = value.GetLength();
    while (i < n && value[i] <= u' ')
        ++i;
    bool negative = false;
    if (i < n && (value[i] == u'-' || value[i] == u'+')) {
        negative = value[i] == u'-';
        ++i;
    }
    UINT base = 10;
    if (i + 1 < n && value[i] == u'0') {
        char16_t p = value[i + 1];
        if (p == u'x' || p == u'X')
            base = 16;
        else if (p == u'o' || p == u'O')
            base = 8;
        else if (p == u'b' || p == u'B')
            base = 2;
        if (base != 10)
            i += 2;
    }
    UINT result = 0;
    for (; i < n; ++i) {
        char16_t c = value[i];
        UINT digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            break;
        if (digit >= base)
            break;
        result = result * base + digit;  // wraps like the 32-bit original
    }
    return negative ? 0u - result : result;
}

BOOL WritePrivateProfileString(ProfileText section, ProfileText key, ProfileText value, const CString& fileName)
{
    using namespace platform;
    if (section.IsNull())
        return TRUE;  // nothing is cached, so there is nothing to flush
    const CString& sec = section.Text();
    if (HasLineBreak(sec) || sec.Find(u']') >= 0)
        return FALSE;
    if (!key.IsNull()) {
        CString k = key.Text();
        k.Trim();
        if (k.IsEmpty() || HasLineBreak(k) || k.Find(u'=') >= 0 || k[0] == u';' || k[0] == u'[')
            return FALSE;
    }
    if (!value.IsNull() && HasLineBreak(value.Text()))
        return FALSE;

    std::lock_guard<std::mutex> g(g_profileLock);
    IniDoc doc;
    if (!LoadDoc(fileName, doc))
        return FALSE;  // never overwrite a file we could not read
    size_t header = 0, end = 0, at = 0;
    bool haveSection = FindSection(doc, sec, header, end);

    if (key.IsNull()) {  // delete the section
        if (!haveSection)
            return TRUE;
        doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(header),
                        doc.lines.begin() + static_cast<std::ptrdiff_t>(end));
    } else if (value.IsNull()) {  // delete the key
        if (!haveSection || !FindKey(doc, header + 1, end, key.Text(), at, nullptr))
            return TRUE;
        doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
        CString k = key.Text();
        k.Trim();
        CString line = k + u"=" + value.Text();
        if (!haveSection) {
            if (!doc.lines.empty() && !CString(doc.lines.back()).Trim().IsEmpty())
                doc.lines.emplace_back();
            doc.lines.push_back(u"[" + sec + u"]");
            doc.lines.push_back(line);
        } else if (FindKey(doc, header + 1, end, k, at, nullptr)) {
            if (doc.lines[at] == line)
                return TRUE;
            doc.lines[at] = line;
        } else {
            size_t insertAt = header + 1;
            for (size_t i = header + 1; i < end; ++i)
                if (ParseLine(doc.lines[i]).kind == LineKind::Key)
                    insertAt = i + 1;
            doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(insertAt), line);
        }
        doc.finalNewline = true;
    }
    return WriteWholeFile(fileName, EncodeDoc(doc)) ? TRUE : FALSE;
}
