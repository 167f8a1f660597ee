#include "platform/profile.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <cstring>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/hexdigits.h"

namespace platform {

namespace {

std::mutex g_profileLock;  // one read-modify-write at a time within the process

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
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

// A file read, kept while the file on disk is the same one (start-up reads a
// few dozen keys of one settings file). A file whose times are less than one
// guard old is compared with the kept bytes at every call, as a second change
// within the same tick of the file times, with the same size, would not show
// in them; the kept parse still serves while the bytes are the ones it was
// made of.
//
// The guard is as long as the file times are coarse. FAT keeps them to 2 s,
// and so does any file system not known here. The local Linux file systems
// keep nanoseconds and the kernel sets them from its clock tick (a few ms):
// once the clock has passed a file's times by a few ticks, any later write
// gives it other times, so such a file is trusted by its status after a short
// guard (a file with no sub-second part in its times is taken as coarse).
struct LastRead {
    std::string path;
    struct stat st {};
    ProfileDocument doc;
    bool settled = false;
};
// The files read last, the one used last first. A start and a close read the
// settings file and the registry file by turns: keeping one file alone would
// read and parse the large settings file again after each registry read.
std::list<LastRead> g_kept;
constexpr size_t kKeptFiles = 4;

std::list<LastRead>::iterator FindKept(const std::string& path)
{
    return std::find_if(g_kept.begin(), g_kept.end(), [&](const LastRead& k) { return k.path == path; });
}

void Forget(const std::string& path)
{
    const auto it = FindKept(path);
    if (it != g_kept.end())
        g_kept.erase(it);
}

constexpr int64_t kCoarseGuardNs = 2'000'000'000;
constexpr int64_t kFineGuardMinNs = 100'000'000;
int64_t g_guardNsForTest = kProfileGuardByFileSystem;
std::function<timespec()> g_clockForTest;
std::function<void(struct stat&)> g_statForTest;
ProfileLoads g_loads;

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

int64_t Ns(const timespec& t)
{
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

int64_t NowNs()
{
    timespec now {};
    if (g_clockForTest)
        now = g_clockForTest();
    else
        ::clock_gettime(CLOCK_REALTIME, &now);
    return Ns(now);
}

// Local file systems whose file times are kept in nanoseconds and set from
// the kernel's clock (overlayfs shows those of the file system beneath it).
bool HasFineTimes(const std::string& path)
{
    struct statfs fs {};
    if (::statfs(path.c_str(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53UL:      // ext4 (ext2 and ext3 too: coarse unless the times have nanoseconds)
    case 0x58465342UL:  // xfs
    case 0x9123683EUL:  // btrfs
    case 0x01021994UL:  // tmpfs
    case 0xF2F52010UL:  // f2fs
    case 0x794C7630UL:  // overlayfs
        return true;
    default:
        return false;
    }
}

// How long after its last change a file is read again at every call.
int64_t GuardNs(const std::string& path, const struct stat& st)
{
    if (g_guardNsForTest != kProfileGuardByFileSystem)
        return g_guardNsForTest;
    if ((st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0) || !HasFineTimes(path))
        return kCoarseGuardNs;
    timespec tick {};
    if (::clock_getres(CLOCK_REALTIME_COARSE, &tick) != 0)
        return kCoarseGuardNs;
    return std::max(kFineGuardMinNs, 4 * Ns(tick));
}

int StatFile(const std::string& path, struct stat& st)
{
    const int r = ::stat(path.c_str(), &st);
    if (r == 0 && g_statForTest)
        g_statForTest(st);
    return r;
}

// Whether the file holds just these bytes, read in pieces beside them: a
// fresh file is confirmed without a second copy of it. False also when it
// cannot be read (the whole read then tells why).
bool FileHolds(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) == bytes.size();
    char buf[65536];
    size_t at = 0;
    while (same) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            same = n == 0 && at == bytes.size();
            break;
        }
        const size_t got = static_cast<size_t>(n);
        same = got <= bytes.size() - at && std::memcmp(buf, bytes.data() + at, got) == 0;
        at += got;
    }
    ::close(fd);
    return same;
}

// The file as a document, under g_profileLock: one without lines when there
// is no file; null when it is there but cannot be read (a folder, say).
const ProfileDocument* LoadDocument(const CString& fileName)
{
    static const ProfileDocument none;
    const std::string path = PathBytes(fileName);
    struct stat st {};
    if (StatFile(path, st) != 0)
        return &none;
    if (!S_ISREG(st.st_mode))
        return S_ISDIR(st.st_mode) ? nullptr : &none;
    const auto it = FindKept(path);
    if (it != g_kept.end())
        g_kept.splice(g_kept.begin(), g_kept, it);
    LastRead* kept = it != g_kept.end() ? &g_kept.front() : nullptr;
    if (kept && kept->settled && SameFile(kept->st, st))
        return &kept->doc;
    // The clock before the bytes: a write after this moment that the times
    // would not show falls within the guard and leaves the file unsettled.
    const int64_t now = NowNs();
    const int64_t guard = GuardNs(path, st);
    const bool fresh = now - Ns(st.st_mtim) < guard || now - Ns(st.st_ctim) < guard;
    ++g_loads.reads;
    if (kept && kept->doc.UneditedBytes() && FileHolds(path, *kept->doc.UneditedBytes())) {
        kept->st = st;
        kept->settled = !fresh;
        return &kept->doc;
    }
    std::string bytes;
    if (!ReadWholeFile(fileName, bytes))
        return nullptr;
    if (!kept || !kept->doc.IsUneditedParseOf(bytes)) {
        if (kept)
            g_kept.pop_front();  // the old parse goes before the new one is made
        ++g_loads.parses;
        ProfileDocument doc = ProfileDocument::Parse(std::move(bytes));
        g_kept.push_front({path, st, std::move(doc), false});
        if (g_kept.size() > kKeptFiles)
            g_kept.pop_back();
        kept = &g_kept.front();
    }
    kept->st = st;
    kept->settled = !fresh;
    return &kept->doc;
}

}  // namespace

ProfileDocument ProfileDocument::Parse(std::string_view bytes)
{
    return Parse(std::string(bytes));
}

ProfileDocument ProfileDocument::Parse(std::string&& bytes)
{
    ProfileDocument doc;
    doc.m_bytes = std::move(bytes);
    const std::string_view all = doc.m_bytes;
    if (all.size() >= 2 && all.substr(0, 2) == "\xFF\xFE")
        doc.m_form = Form::Utf16Le;
    else if (all.size() >= 2 && all.substr(0, 2) == "\xFE\xFF")
        doc.m_form = Form::Utf16Be;
    if (doc.m_form != Form::Bytes8) {
        doc.m_headSize = 2;
        size_t bodyEnd = all.size();
        if ((bodyEnd - 2) % 2) {
            doc.m_tail = std::string(all.substr(bodyEnd - 1));
            --bodyEnd;
        }
        const bool be = doc.m_form == Form::Utf16Be;
        size_t start = 2;
        while (start < bodyEnd) {
            size_t nl = start;
            while (nl < bodyEnd && Unit(all, nl, be) != u'\n')
                nl += 2;
            Line line;
            size_t end = nl;
            if (nl < bodyEnd) {
                line.eol = Eol::Lf;
                if (end > start && Unit(all, end - 2, be) == u'\r') {
                    end -= 2;
                    line.eol = Eol::CrLf;
                }
            }
            line.at = start;
            line.size = end - start;
            doc.m_lines.push_back(doc.Classified(line));
            start = nl + 2;
        }
        return doc;
    }
    if (all.substr(0, 3) == "\xEF\xBB\xBF")
        doc.m_headSize = 3;
    // As many lines as line ends, and one more: a large file's table is made
    // once, not grown by copies that would stand beside it.
    size_t ends = 0;
    for (const char* p = all.data(); (p = static_cast<const char*>(std::memchr(p, '\n', all.data() + all.size() - p)));
         ++p)
        ++ends;
    doc.m_lines.reserve(ends + 1);
    size_t start = doc.m_headSize;
    while (start < all.size()) {
        const size_t nl = all.find('\n', start);
        Line line;
        size_t end = nl == std::string_view::npos ? all.size() : nl;
        if (nl != std::string_view::npos) {
            line.eol = Eol::Lf;
            if (end > start && all[end - 1] == '\r') {
                --end;
                line.eol = Eol::CrLf;
            }
        }
        line.at = start;
        line.size = end - start;
        const std::string_view raw = all.substr(start, end - start);
        if (HasHighByte(raw)) {
            line.latin1 = !IsValidUtf8(raw);
            line.multibyte = !line.latin1;
        }
        doc.m_lines.push_back(doc.Classified(line));
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
    return doc;
}

std::string_view ProfileDocument::Raw(const Line& line) const
{
    if (line.edited)
        return m_edited[line.at];
    return std::string_view(m_bytes).substr(line.at, line.size);
}

// The line's code units [from, to) as text: UTF-8 (Latin-1 for a line that is
// not UTF-8) or UTF-16. A cut next to one of the ASCII characters that split
// a line never falls inside a character.
CString ProfileDocument::Decode(const Line& line, size_t from, size_t to) const
{
    const std::string_view raw = Raw(line);
    if (m_form == Form::Bytes8) {
        const std::string part(raw.substr(from, to - from));
        return line.latin1 ? CString::FromLatin1(part) : CString::FromUtf8(part);
    }
    std::u16string text;
    text.reserve(to - from);
    for (size_t i = from; i < to; ++i)
        text += Unit(raw, 2 * i, m_form == Form::Utf16Be);
    return CString(std::move(text));
}

CString ProfileDocument::Text(const Line& line) const
{
    const size_t units = m_form == Form::Bytes8 ? Raw(line).size() : Raw(line).size() / 2;
    return Decode(line, 0, units);
}

namespace {

// Split over a line of n code units, each read by unit(i); made once for the
// bytes of an 8-bit file and once for UTF-16, so that the parse of a large
// file reads its bytes without a test of the form at each one.
template <class Parts, class Kind, class UnitAt>
Parts SplitUnits(size_t n, UnitAt unit)
{
    Parts p;
    size_t b = 0, e = n;
    while (b < e && IsSpace(unit(b)))
        ++b;
    while (e > b && IsSpace(unit(e - 1)))
        --e;
    if (b == e)
        return p;
    auto trimmed = [&](size_t& from, size_t& to) {
        while (from < to && IsSpace(unit(from)))
            ++from;
        while (to > from && IsSpace(unit(to - 1)))
            --to;
    };
    if (unit(b) == u';') {
        p.kind = Kind::Comment;
        return p;
    }
    if (unit(b) == u'[') {
        size_t close = b + 1;
        while (close < e && unit(close) != u']')
            ++close;
        p.kind = Kind::Section;
        p.nameFrom = b + 1;
        p.nameTo = close;
        trimmed(p.nameFrom, p.nameTo);
        return p;
    }
    size_t eq = b;
    while (eq < e && unit(eq) != u'=')
        ++eq;
    if (eq == e)
        return p;
    p.kind = Kind::Key;
    p.nameFrom = b;
    p.nameTo = eq;
    trimmed(p.nameFrom, p.nameTo);
    p.valueFrom = eq + 1;
    p.valueTo = e;
    trimmed(p.valueFrom, p.valueTo);
    return p;
}

}  // namespace

// The line without its outer blanks: empty, a comment (";"), a section
// ("[" name, up to "]"), a key (name "=" value) or other text; names and
// value without their own blanks.
ProfileDocument::Parts ProfileDocument::Split(const Line& line) const
{
    const std::string_view raw = Raw(line);
    if (m_form == Form::Bytes8)
        return SplitUnits<Parts, Kind>(raw.size(), [raw](size_t i) {
            return static_cast<char16_t>(static_cast<unsigned char>(raw[i]));
        });
    const bool be = m_form == Form::Utf16Be;
    return SplitUnits<Parts, Kind>(raw.size() / 2, [raw, be](size_t i) { return Unit(raw, 2 * i, be); });
}

ProfileDocument::Line ProfileDocument::Classified(Line line) const
{
    line.kind = Split(line).kind;
    return line;
}

// The name of a section or key line against `name`, without regard to case.
// An ASCII line of an 8-bit file is compared as its bytes: no character
// beyond ASCII folds to one within it.
bool ProfileDocument::NameIs(const Line& line, const Parts& parts, const CString& name) const
{
    if (m_form == Form::Bytes8 && !line.latin1 && !line.multibyte) {
        const std::u16string& want = name.str();
        if (want.size() != parts.nameTo - parts.nameFrom)
            return false;
        const std::string_view raw = Raw(line);
        for (size_t i = 0; i < want.size(); ++i)
            if (AsciiLower(static_cast<char16_t>(static_cast<unsigned char>(raw[parts.nameFrom + i]))) !=
                AsciiLower(want[i]))
                return false;
        return true;
    }
    return Decode(line, parts.nameFrom, parts.nameTo).CompareNoCase(name) == 0;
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
    if (!m_touched)
        return m_bytes;
    const std::string ends[3] = {EolBytes(Eol::None), EolBytes(Eol::Lf), EolBytes(Eol::CrLf)};
    std::string out;
    out.reserve(m_bytes.size() + 256);
    out.append(m_bytes, 0, m_headSize);
    for (const Line& line : m_lines) {
        out += Raw(line);
        out += ends[static_cast<int>(line.eol)];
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
ProfileDocument::Line ProfileDocument::MakeLine(const CString& text)
{
    Line line;
    std::string raw;
    const std::u16string& s = text.str();
    auto made = [&]() {
        line.edited = true;
        line.at = m_edited.size();
        line.size = raw.size();
        m_edited.push_back(std::move(raw));
        return Classified(line);
    };
    if (m_form != Form::Bytes8) {
        for (char16_t c : s)
            AppendUnit(raw, c, m_form == Form::Utf16Be);
        return made();
    }
    // A path's bytes that are no UTF-8 go out as those bytes.
    for (char16_t c : s)
        if (c >= 0xDC80 && c <= 0xDCFF) {
            raw = PathBytes(text);
            line.latin1 = !IsValidUtf8(raw);
            line.multibyte = !line.latin1 && HasHighByte(raw);
            return made();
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
            raw = std::move(bytes);
            line.latin1 = HasHighByte(raw);
            return made();
        }
    }
    raw = text.ToUtf8();
    line.multibyte = HasHighByte(raw);
    return made();
}

void ProfileDocument::Insert(size_t at, const CString& text)
{
    Eol eol = NewLineEnd();
    if (at > 0 && m_lines[at - 1].eol == Eol::None)
        m_lines[at - 1].eol = eol;  // the last line gets the end it lacked
    Line line = MakeLine(text);
    line.eol = eol;
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), line);
    m_touched = true;
}

// Lines [header, end) of the first section of that name; false when missing.
bool ProfileDocument::FindSection(const CString& section, size_t& header, size_t& end) const
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind != Kind::Section || !NameIs(m_lines[i], Split(m_lines[i]), section))
            continue;
        header = i;
        end = i + 1;
        while (end < m_lines.size() && m_lines[end].kind != Kind::Section)
            ++end;
        return true;
    }
    return false;
}

bool ProfileDocument::FindKey(size_t from, size_t to, const CString& key, size_t& at) const
{
    for (size_t i = from; i < to; ++i) {
        if (m_lines[i].kind == Kind::Key && NameIs(m_lines[i], Split(m_lines[i]), key)) {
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
    const Parts p = Split(m_lines[at]);
    value = Unquote(Decode(m_lines[at], p.valueFrom, p.valueTo));
    return true;
}

bool ProfileDocument::ReadPathKey(const CString& section, const CString& key, CString& value) const
{
    size_t header, end, at;
    if (!FindSection(section, header, end) || !FindKey(header + 1, end, key, at))
        return false;
    const Line& line = m_lines[at];
    const Parts p = Split(line);
    if (m_form == Form::Bytes8 && line.latin1)
        value = Unquote(PathFromBytes(Raw(line).substr(p.valueFrom, p.valueTo - p.valueFrom)));
    else
        value = Unquote(Decode(line, p.valueFrom, p.valueTo));
    return true;
}

std::vector<CString> ProfileDocument::SectionNames() const
{
    std::vector<CString> names;
    for (const Line& line : m_lines) {
        if (line.kind != Kind::Section)
            continue;
        const Parts p = Split(line);
        const CString name = Decode(line, p.nameFrom, p.nameTo);
        bool seen = false;
        for (const CString& n : names)
            seen = seen || n.CompareNoCase(name) == 0;
        if (!seen)
            names.push_back(name);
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
        if (m_lines[i].kind != Kind::Key)
            continue;
        const Parts p = Split(m_lines[i]);
        keys.push_back(Decode(m_lines[i], p.nameFrom, p.nameTo));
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
        if (!m_lines.empty() && !Text(m_lines.back()).Trim().IsEmpty())
            Insert(m_lines.size(), CString());
        Insert(m_lines.size(), u"[" + section + u"]");
        Insert(m_lines.size(), k + u"=" + value);
        return Edit::Changed;
    }
    if (FindKey(header + 1, end, k, at)) {
        // Keep the line up to the value: indent, the key as spelled, blanks around '='.
        // A value that starts with blanks brings its own: the old line's
        // blanks after '=' go, or each write of it would add to them.
        const CString old = Text(m_lines[at]);
        int start = old.Find(u'=') + 1;
        const bool ownBlanks = !value.IsEmpty() && (value[0] == u' ' || value[0] == u'\t');
        while (!ownBlanks && start < old.GetLength() && (old[start] == u' ' || old[start] == u'\t'))
            ++start;
        CString text = old.Left(start) + value;
        if (text == old)
            return Edit::Unchanged;
        Line line = MakeLine(text);
        line.eol = m_lines[at].eol;
        m_lines[at] = line;
        m_touched = true;
        return Edit::Changed;
    }
    size_t insertAt = header + 1;
    for (size_t i = header + 1; i < end; ++i)
        if (m_lines[i].kind == Kind::Key)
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
    m_touched = true;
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
    m_touched = true;
    return Edit::Changed;
}

void SetProfileGuardForTest(int64_t ns)
{
    std::lock_guard<std::mutex> g(g_profileLock);
    g_guardNsForTest = ns;
    g_kept.clear();
}

void SetProfileClockForTest(std::function<timespec()> now)
{
    std::lock_guard<std::mutex> g(g_profileLock);
    g_clockForTest = std::move(now);
    g_kept.clear();
}

void SetProfileStatForTest(std::function<void(struct stat&)> adjust)
{
    std::lock_guard<std::mutex> g(g_profileLock);
    g_statForTest = std::move(adjust);
    g_kept.clear();
}

ProfileLoads ProfileLoadsForTest()
{
    std::lock_guard<std::mutex> g(g_profileLock);
    return g_loads;
}

int64_t ProfileGuardNs(const CString& fileName)
{
    std::lock_guard<std::mutex> g(g_profileLock);
    const std::string path = PathBytes(fileName);
    struct stat st {};
    if (StatFile(path, st) != 0)
        return kCoarseGuardNs;
    return GuardNs(path, st);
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
    // The kept parse is edited itself, not a copy of it (a copy of a large
    // file costs as much as the edits); it is no parse of the file any more.
    std::list<LastRead> taken;
    const auto it = FindKept(PathBytes(m_file));
    const bool ownsKept = it != g_kept.end() && loaded == &it->doc;
    if (ownsKept)
        taken.splice(taken.begin(), g_kept, it);
    ProfileDocument doc = ownsKept ? std::move(taken.front().doc) : *loaded;
    bool ok = true, changed = false;
    for (const Edit& e : edits) {
        const ProfileDocument::Edit edit =
            e.value.IsNull() ? doc.DeleteKey(e.section, e.key) : doc.SetKey(e.section, e.key, e.value.Text());
        ok = ok && edit != ProfileDocument::Edit::Refused;
        changed = changed || edit == ProfileDocument::Edit::Changed;
    }
    if (!changed) {
        if (ownsKept) {  // nothing was edited: still the parse of the file
            taken.front().doc = std::move(doc);
            g_kept.splice(g_kept.begin(), taken);
        }
        return ok;
    }
    Forget(PathBytes(m_file));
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
    Forget(PathBytes(fileName));
    return WriteWholeFile(fileName, doc.Bytes()) ? TRUE : FALSE;
}
