// The private-profile functions: INI files of sections and keys, read and
// written as Windows' GetPrivateProfileString / WritePrivateProfileString do.
//
// Section and key names match without regard to case. Reading trims blanks
// around keys and values and drops one pair of enclosing quotes. A write
// changes only the bytes of the line it sets (a new key goes after the last key
// of its section, a new section at the end of the file); every other byte
// stays as it was: encoding, byte-order mark, line ends, comments, blank and
// unknown lines, order, and a stray byte that fits no encoding. The file is
// created on the first write (its folder must exist) and replaced in one step;
// a failed write returns FALSE and leaves the old file as it was.
//
// Files are UTF-8 (each line that is not valid UTF-8 is read as Latin-1) or
// UTF-16 with a byte-order mark; lines a write sets are in the file's form.
// A path's bytes that are no UTF-8 (U+DC80..U+DCFF, see PathFromBytes) are
// written to an 8-bit file as those bytes; ReadProfilePathKey reads them back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

struct stat;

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

// One INI file held as its bytes. Parse splits them into lines and never fails
// (any bytes are some document); Bytes() gives them back unchanged until an
// edit, and an edit re-encodes only the lines it sets.
class ProfileDocument {
public:
    static ProfileDocument Parse(std::string_view bytes);
    static ProfileDocument Parse(std::string&& bytes);
    std::string Bytes() const;
    // True when nothing was edited and the document was parsed from these bytes.
    bool IsUneditedParseOf(std::string_view bytes) const { return !m_touched && bytes == m_bytes; }
    // The bytes it was parsed from while nothing was edited, else null.
    const std::string* UneditedBytes() const { return m_touched ? nullptr : &m_bytes; }

    // The key's value (blanks trimmed, one pair of quotes dropped) from the
    // first section of that name; false when the section or key is missing.
    bool ReadKey(const CString& section, const CString& key, CString& value) const;
    // As ReadKey, for a value that names a file: a line that is not UTF-8 is
    // taken as the path's bytes (PathFromBytes), not as Latin-1.
    bool ReadPathKey(const CString& section, const CString& key, CString& value) const;
    // Names of the sections in file order (first spelling of each).
    std::vector<CString> SectionNames() const;
    // Names of the keys of the section in file order.
    std::vector<CString> Keys(const CString& section) const;

    enum class Edit { Changed, Unchanged, Refused };
    // Sets key=value, keeping the key's spelling and the blanks around '=' of a
    // line that is there. Refuses texts that would break the file: line breaks
    // anywhere, ']' in the section, '=' in the key, a key that is blank or
    // starts with ';' or '['.
    Edit SetKey(const CString& section, const CString& key, const CString& value);
    Edit DeleteKey(const CString& section, const CString& key);
    // Removes the section's header and every line up to the next section.
    Edit DeleteSection(const CString& section);

private:
    enum class Form { Bytes8, Utf16Le, Utf16Be };
    enum class Eol : uint8_t { None, Lf, CrLf };
    enum class Kind : uint8_t { Other, Section, Comment, Key };
    // A line as a place in the file's bytes (or, once set by an edit, in
    // m_edited): a large file costs its bytes and a few bytes a line, and a
    // line is decoded only when it is looked at.
    struct Line {
        size_t at = 0;     // offset in m_bytes, or index in m_edited
        size_t size = 0;   // bytes without the line's end
        Eol eol = Eol::None;
        Kind kind = Kind::Other;
        bool edited = false;
        bool latin1 = false;     // not valid UTF-8, read as Latin-1
        bool multibyte = false;  // valid UTF-8 with characters beyond ASCII
    };
    // Where a line's name and value lie, in code units of the line.
    struct Parts {
        Kind kind = Kind::Other;
        size_t nameFrom = 0, nameTo = 0, valueFrom = 0, valueTo = 0;
    };

    std::string_view Raw(const Line& line) const;
    CString Text(const Line& line) const;
    Parts Split(const Line& line) const;
    CString Decode(const Line& line, size_t from, size_t to) const;
    bool NameIs(const Line& line, const Parts& parts, const CString& name) const;
    bool FindSection(const CString& section, size_t& header, size_t& end) const;
    bool FindKey(size_t from, size_t to, const CString& key, size_t& at) const;
    Line MakeLine(const CString& text);
    Line Classified(Line line) const;
    std::string EolBytes(Eol eol) const;
    Eol NewLineEnd() const;
    void Insert(size_t at, const CString& text);

    Form m_form = Form::Bytes8;
    std::string m_bytes;  // the file as read
    size_t m_headSize = 0;  // byte-order mark at the start of m_bytes
    std::string m_tail;  // the odd last byte of a UTF-16 file
    std::vector<std::string> m_edited;  // bytes of the lines edits set
    std::vector<Line> m_lines;
    bool m_touched = false;  // an edit changed the document
};

// The last few files read are kept parsed between reads. A kept file is
// trusted by its status (device, inode, size, times) once its times are one
// guard old: 2 s where the file system keeps coarse times (FAT, and any not
// known to keep them finely), a few clock ticks (at least 100 ms) where it
// keeps nanoseconds. Until then each read compares the file with the kept
// bytes, and parses it again only when they differ.
int64_t ProfileGuardNs(const CString& fileName);

// Test seams: a fixed guard (0 keeps a file at once; kProfileGuardByFileSystem
// is the guard above), the wall clock the guard is measured by and the status
// a file is seen with (null: the real ones). Each forgets the kept file.
constexpr int64_t kProfileGuardByFileSystem = -1;
void SetProfileGuardForTest(int64_t ns);
void SetProfileClockForTest(std::function<timespec()> now);
void SetProfileStatForTest(std::function<void(struct stat&)> adjust);
// Whole-file reads and parses of the kept-file cache since the program started.
struct ProfileLoads {
    int64_t reads = 0;
    int64_t parses = 0;
};
ProfileLoads ProfileLoadsForTest();

// Reads one key without a length limit; false when the file, section or key is missing.
bool ReadProfileKey(const CString& section, const CString& key, CString& value, const CString& fileName);
// Reads a key that names a file; see ProfileDocument::ReadPathKey.
bool ReadProfilePathKey(const CString& section, const CString& key, CString& value, const CString& fileName);
// Names of the file's sections in file order (first spelling of each).
std::vector<CString> GetPrivateProfileSectionNames(const CString& fileName);
// Names of the keys of a section in file order.
std::vector<CString> GetPrivateProfileKeys(const CString& section, const CString& fileName);

// Key writes to one file, gathered and written in one step: Commit reads the
// file once, applies the edits in the order they were made (as that many
// WritePrivateProfileString calls would) and replaces the file once, in one
// step, when anything changed. A large settings file is then read and written
// once per save instead of once per key.
class ProfileBatch {
public:
    explicit ProfileBatch(CString fileName) : m_file(std::move(fileName)) {}
    // key=value in the section; a null value deletes the key.
    void Write(const CString& section, const CString& key, ProfileText value);
    // True when every edit was taken and the file, if it changed, was written;
    // a refused edit is left out and the others are still written. The batch
    // is empty afterwards.
    bool Commit();
    bool IsEmpty() const { return m_edits.empty(); }

private:
    struct Edit {
        CString section;
        CString key;
        ProfileText value;
    };
    CString m_file;
    std::vector<Edit> m_edits;
};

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
