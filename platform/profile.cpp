#include "platform/profile.h"

#include <ctime>
#include <mutex>
#include <string>
#include <sys/stat.h>

#include "platform/files.h"
#include "platform/hexdigits.h"

namespace platform {

namespace {

std::mutex g_profileLock;  // one read-modify-write at a time within the process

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

bool ValidSectionName(const CString& section)
{
    return !HasLineBreak(section) && section.Find(u']') < 0;
}

// A key name (blanks trimmed) that reads back as that key.
bool ValidKeyName(const CString& key)
{
    return !key.IsEmpty() && !HasLineBreak(key) && key.Find(u'=') < 0 && key[0] != u';' && key[0] != u'[';
}

bool HasHighByte(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

char16_t Unit(std::string_view bytes, size_t i, bool bigEndian)
{
    const auto lo = static_cast<unsigned char>(bytes[i + (bigEndian ? 1 : 0)]);
    const auto hi = static_cast<unsigned char>(bytes[i + (bigEndian ? 0 : 1)]);
    return static_cast<char16_t>(lo | (hi << 8));
}

void AppendUnit(std::string& out, char16_t c, bool bigEndian)
{
    const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
}

// The last file read, kept while the file on disk is the same one (start-up
// reads a few dozen keys of one settings file). A file changed less than two
// seconds ago is read again at every call: a second change within the same
// tick of the file times, with the same size, would not show in them.
struct LastRead {
    std::string path;
    struct stat st {};
    ProfileDocument doc;
    bool set = false;
};
LastRead g_lastRead;
ProfileDocument g_uncached;
int g_settleSeconds = 2;

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The file as a document, under g_profileLock: one without lines when there
// is no file; null when it is there but cannot be read (a folder, say).
const ProfileDocument* LoadDocument(const CString& fileName)
{
    static const ProfileDocument none;
    const std::string path = PathBytes(fileName);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return &none;
    if (!S_ISREG(st.st_mode))
        return S_ISDIR(st.st_mode) ? nullptr : &none;
    if (g_lastRead.set && g_lastRead.path == path && SameFile(g_lastRead.st, st))
        return &g_lastRead.doc;
    g_lastRead.set = false;
    std::string bytes;
    if (!ReadWholeFile(fileName, bytes))
        return nullptr;
    const time_t now = ::time(nullptr);
    if (now - st.st_mtim.tv_sec < g_settleSeconds || now - st.st_ctim.tv_sec < g_settleSeconds) {
        g_uncached = ProfileDocument::Parse(bytes);
        return &g_uncached;
    }
    g_lastRead.path = path;
    g_lastRead.st = st;
    g_lastRead.doc = ProfileDocument::Parse(bytes);
    g_lastRead.set = true;
    return &g_lastRead.doc;
}

}  // namespace

ProfileDocument ProfileDocument::Parse(std::string_view bytes)
{
    ProfileDocument doc;
    std::string_view body = bytes;
    if (body.size() >= 2 && body.substr(0, 2) == "\xFF\xFE")
        doc.m_form = Form::Utf16Le;
    else if (body.size() >= 2 && body.substr(0, 2) == "\xFE\xFF")
        doc.m_form = Form::Utf16Be;
    if (doc.m_form != Form::Bytes8) {
        doc.m_head = std::string(body.substr(0, 2));
        body.remove_prefix(2);
        if (body.size() % 2) {
            doc.m_tail = std::string(body.substr(body.size() - 1));
            body.remove_suffix(1);
        }
        const bool be = doc.m_form == Form::Utf16Be;
        size_t start = 0;
        while (start < body.size()) {
            size_t nl = start;
            while (nl < body.size() && Unit(body, nl, be) != u'\n')
                nl += 2;
            Line line;
            size_t end = nl;
            if (nl < body.size()) {
                line.eol = Eol::Lf;
                if (end > start && Unit(body, end - 2, be) == u'\r') {
                    end -= 2;
                    line.eol = Eol::CrLf;
                }
            }
            line.raw = std::string(body.substr(start, end - start));
            std::u16string text;
            for (size_t i = 0; i < line.raw.size(); i += 2)
                text += Unit(line.raw, i, be);
            line.text = CString(std::move(text));
            doc.m_lines.push_back(std::move(line));
            start = nl + 2;
        }
        return doc;
    }
    if (body.substr(0, 3) == "\xEF\xBB\xBF") {
        doc.m_head = "\xEF\xBB\xBF";
        body.remove_prefix(3);
    }
    size_t start = 0;
    while (start < body.size()) {
        size_t nl = body.find('\n', start);
        Line line;
        size_t end = nl == std::string_view::npos ? body.size() : nl;
        if (nl != std::string_view::npos) {
            line.eol = Eol::Lf;
            if (end > start && body[end - 1] == '\r') {
                --end;
                line.eol = Eol::CrLf;
            }
        }
        line.raw = std::string(body.substr(start, end - start));
        if (IsValidUtf8(line.raw)) {
            line.text = CString::FromUtf8(line.raw);
            line.multibyte = HasHighByte(line.raw);
        } else {
            line.text = CString::FromLatin1(line.raw);
            line.latin1 = true;
        }
        doc.m_lines.push_back(std::move(line));
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
    return doc;
}

std::string ProfileDocument::EolBytes(Eol eol) const
{
    const char16_t* units = eol == Eol::CrLf ? u"\r\n" : eol == Eol::Lf ? u"\n" : u"";
    std::string out;
    for (const char16_t* c = units; *c; ++c) {
        if (m_form == Form::Bytes8)
            out += static_cast<char>(*c);
        else
            AppendUnit(out, *c, m_form == Form::Utf16Be);
    }
    return out;
}

std::string ProfileDocument::Bytes() const
{
    std::string out = m_head;
    for (const Line& line : m_lines) {
        out += line.raw;
        out += EolBytes(line.eol);
    }
    return out + m_tail;
}

// New lines end as most lines of the file do; CR LF in a new file or a tie.
ProfileDocument::Eol ProfileDocument::NewLineEnd() const
{
    size_t lf = 0, crlf = 0;
    for (const Line& line : m_lines) {
        lf += line.eol == Eol::Lf;
        crlf += line.eol == Eol::CrLf;
    }
    return lf > crlf ? Eol::Lf : Eol::CrLf;
}

// A line with this text in the file's form. An 8-bit file that reads as Latin-1
// (lines that are not UTF-8 and none that is UTF-8 beyond ASCII) gets Latin-1
// when the text fits and reads back the same; otherwise the line is UTF-8.
ProfileDocument::Line ProfileDocument::MakeLine(const CString& text) const
{
    Line line;
    line.text = text;
    const std::u16string& s = text.str();
    if (m_form != Form::Bytes8) {
        for (char16_t c : s)
            AppendUnit(line.raw, c, m_form == Form::Utf16Be);
        return line;
    }
    // A path's bytes that are no UTF-8 go out as those bytes.
    for (char16_t c : s)
        if (c >= 0xDC80 && c <= 0xDCFF) {
            line.raw = PathBytes(text);
            line.latin1 = !IsValidUtf8(line.raw);
            line.multibyte = !line.latin1 && HasHighByte(line.raw);
            if (!line.latin1)
                line.text = CString::FromUtf8(line.raw);
            return line;
        }
    bool latin1File = false, utf8File = false;
    for (const Line& l : m_lines) {
        latin1File = latin1File || l.latin1;
        utf8File = utf8File || l.multibyte;
    }
    if (latin1File && !utf8File) {
        std::string bytes;
        bool fits = true;
        for (char16_t c : s) {
            fits = fits && c <= 0xFF;
            bytes += static_cast<char>(c);
        }
        if (fits && (!HasHighByte(bytes) || !IsValidUtf8(bytes))) {
            line.raw = std::move(bytes);
            line.latin1 = HasHighByte(line.raw);
            return line;
        }
    }
    line.raw = text.ToUtf8();
    line.multibyte = HasHighByte(line.raw);
    line.text = CString::FromUtf8(line.raw);  // as it will read back
    return line;
}

void ProfileDocument::Insert(size_t at, const CString& text)
{
    Eol eol = NewLineEnd();
    if (at > 0 && m_lines[at - 1].eol == Eol::None)
        m_lines[at - 1].eol = eol;  // the last line gets the end it lacked
    Line line = MakeLine(text);
    line.eol = eol;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

// Lines [header, end) of the first section of that name; false when missing.
bool ProfileDocument::FindSection(const CString& section, size_t& header, size_t& end) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        ParsedLine p = ParseLine(m_lines[i].text);
        if (p.kind != LineKind::Section || p.name.CompareNoCase(section) != 0)
            continue;
        header = i;
        end = i + 1;
        while (end < m_lines.size() && ParseLine(m_lines[end].text).kind != LineKind::Section)
            ++end;
        return true;
    }
    return false;
}

bool ProfileDocument::FindKey(size_t from, size_t to, const CString& key, size_t& at) const
{
    for (size_t i = from; i < to; ++i) {
        ParsedLine p = ParseLine(m_lines[i].text);
        if (p.kind == LineKind::Key && p.name.CompareNoCase(key) == 0) {
            at = i;
            return true;
        }
    }
    return false;
}

bool ProfileDocument::ReadKey(const CString& section, const CString& key, CString& value) const
{
    size_t header, end, at;
    if (!FindSection(section, header, end) || !FindKey(header + 1, end, key, at))
        return false;
    value = Unquote(ParseLine(m_lines[at].text).value);
    return true;
}

bool ProfileDocument::ReadPathKey(const CString& section, const CString& key, CString& value) const
{
    size_t header, end, at;
    if (!FindSection(section, header, end) || !FindKey(header + 1, end, key, at))
        return false;
    const Line& line = m_lines[at];
    const CString text = m_form == Form::Bytes8 && line.latin1 ? PathFromBytes(line.raw) : line.text;
    value = Unquote(ParseLine(text).value);
    return true;
}

std::vector<CString> ProfileDocument::SectionNames() const
{
    std::vector<CString> names;
    for (const Line& line : m_lines) {
        ParsedLine p = ParseLine(line.text);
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

std::vector<CString> ProfileDocument::Keys(const CString& section) const
{
    std::vector<CString> keys;
    size_t header, end;
    if (!FindSection(section, header, end))
        return keys;
    for (size_t i = header + 1; i < end; ++i) {
        ParsedLine p = ParseLine(m_lines[i].text);
        if (p.kind == LineKind::Key)
            keys.push_back(p.name);
    }
    return keys;
}

ProfileDocument::Edit ProfileDocument::SetKey(const CString& section, const CString& key, const CString& value)
{
    CString k = key;
    k.Trim();
    if (!ValidSectionName(section) || !ValidKeyName(k) || HasLineBreak(value))
        return Edit::Refused;
    size_t header, end, at;
    if (!FindSection(section, header, end)) {
        if (!m_lines.empty() && !CString(m_lines.back().text).Trim().IsEmpty())
            Insert(m_lines.size(), CString());
        Insert(m_lines.size(), u"[" + section + u"]");
        Insert(m_lines.size(), k + u"=" + value);
        return Edit::Changed;
    }
    if (FindKey(header + 1, end, k, at)) {
        // Keep the line up to the value: indent, the key as spelled, blanks around '='.
        // A value that starts with blanks brings its own: the old line's
        // blanks after '=' go, or each write of it would add to them.
        const CString& old = m_lines[at].text;
        int start = old.Find(u'=') + 1;
        const bool ownBlanks = !value.IsEmpty() && (value[0] == u' ' || value[0] == u'\t');
        while (!ownBlanks && start < old.GetLength() && (old[start] == u' ' || old[start] == u'\t'))
            ++start;
        CString text = old.Left(start) + value;
        if (text == old)
            return Edit::Unchanged;
        Line line = MakeLine(text);
        line.eol = m_lines[at].eol;
        m_lines[at] = std::move(line);
        return Edit::Changed;
    }
    size_t insertAt = header + 1;
    for (size_t i = header + 1; i < end; ++i)
        if (ParseLine(m_lines[i].text).kind == LineKind::Key)
            insertAt = i + 1;
    Insert(insertAt, k + u"=" + value);
    return Edit::Changed;
}

ProfileDocument::Edit ProfileDocument::DeleteKey(const CString& section, const CString& key)
{
    CString k = key;
    k.Trim();
    if (!ValidSectionName(section) || !ValidKeyName(k))
        return Edit::Refused;
    size_t header, end, at;
    if (!FindSection(section, header, end) || !FindKey(header + 1, end, k, at))
        return Edit::Unchanged;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(at));
    return Edit::Changed;
}

ProfileDocument::Edit ProfileDocument::DeleteSection(const CString& section)
{
    size_t header, end;
    if (!ValidSectionName(section))
        return Edit::Refused;
    if (!FindSection(section, header, end))
        return Edit::Unchanged;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header),
                  m_lines.begin() + static_cast<std::ptrdiff_t>(end));
    return Edit::Changed;
}

void SetProfileSettleSecondsForTest(int seconds)
{
    std::lock_guard<std::mutex> g(g_profileLock);
    g_settleSeconds = seconds;
    g_lastRead.set = false;
}

void ProfileBatch::Write(const CString& section, const CString& key, ProfileText value)
{
    m_edits.push_back({section, key, std::move(value)});
}

bool ProfileBatch::Commit()
{
    std::vector<Edit> edits;
    edits.swap(m_edits);
    if (edits.empty())
        return true;
    std::lock_guard<std::mutex> g(g_profileLock);
    const ProfileDocument* loaded = LoadDocument(m_file);
    if (!loaded)
        return false;  // never overwrite a file we could not read
    ProfileDocument doc = *loaded;
    bool ok = true, changed = false;
    for (const Edit& e : edits) {
        const ProfileDocument::Edit edit =
            e.value.IsNull() ? doc.DeleteKey(e.section, e.key) : doc.SetKey(e.section, e.key, e.value.Text());
        ok = ok && edit != ProfileDocument::Edit::Refused;
        changed = changed || edit == ProfileDocument::Edit::Changed;
    }
    if (!changed)
        return ok;
    g_lastRead.set = false;
    return WriteWholeFile(m_file, doc.Bytes()) && ok;
}

bool ReadProfileKey(const CString& section, const CString& key, CString& value, const CString& fileName)
{
    std::lock_guard<std::mutex> g(g_profileLock);
    const ProfileDocument* doc = LoadDocument(fileName);
    return doc && doc->ReadKey(section, key, value);
}

bool ReadProfilePathKey(const CString& section, const CString& key, CString& value, const CString& fileName)
{
    std::lock_guard<std::mutex> g(g_profileLock);
    const ProfileDocument* doc = LoadDocument(fileName);
    return doc && doc->ReadPathKey(section, key, value);
}

std::vector<CString> GetPrivateProfileSectionNames(const CString& fileName)
{
    std::lock_guard<std::mutex> g(g_profileLock);
    const ProfileDocument* doc = LoadDocument(fileName);
    return doc ? doc->SectionNames() : std::vector<CString>();
}

std::vector<CString> GetPrivateProfileKeys(const CString& section, const CString& fileName)
{
    std::lock_guard<std::mutex> g(g_profileLock);
    const ProfileDocument* doc = LoadDocument(fileName);
    return doc ? doc->Keys(section) : std::vector<CString>();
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
        const int digit = platform::HexDigitValue(value[i]);
        if (digit < 0 || static_cast<UINT>(digit) >= base)
            break;
        result = result * base + static_cast<UINT>(digit);  // wraps like the 32-bit original
    }
    return negative ? 0u - result : result;
}

BOOL WritePrivateProfileString(ProfileText section, ProfileText key, ProfileText value, const CString& fileName)
{
    using namespace platform;
    if (section.IsNull())
        return TRUE;  // every read looks at the file, so there is nothing to flush
    const CString& sec = section.Text();

    std::lock_guard<std::mutex> g(g_profileLock);
    const ProfileDocument* loaded = LoadDocument(fileName);
    if (!loaded)
        return FALSE;  // never overwrite a file we could not read
    ProfileDocument doc = *loaded;
    ProfileDocument::Edit edit;
    if (key.IsNull())
        edit = doc.DeleteSection(sec);
    else if (value.IsNull())
        edit = doc.DeleteKey(sec, key.Text());
    else
        edit = doc.SetKey(sec, key.Text(), value.Text());
    if (edit == ProfileDocument::Edit::Refused)
        return FALSE;
    if (edit == ProfileDocument::Edit::Unchanged)
        return TRUE;
    g_lastRead.set = false;
    return WriteWholeFile(fileName, doc.Bytes()) ? TRUE : FALSE;
}
