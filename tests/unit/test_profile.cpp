#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/profile.h"
#include "tests/support/tempfolder.h"

namespace {

class ProfileTest : public testing::Test {
protected:
    void Put(const std::string& bytes) { ASSERT_TRUE(platform::WriteWholeFile(m_file, bytes)); }
    std::string Bytes() const
    {
        std::string data;
        platform::ReadWholeFile(m_file, data);
        return data;
    }
    CString Read(const CString& section, const CString& key, const CString& def = u"<def>", DWORD size = 256)
    {
        CString out = u"garbage";
        GetPrivateProfileString(section, key, def, out, size, m_file);
        return out;
    }

    zvtest::TempFolder m_dir;
    CString m_file = m_dir.File(u"ZVMS_Pro.ini");
};

TEST_F(ProfileTest, ReadsAsWindowsDoes)
{
    Put("; settings\r\n"
        "orphan=before any section\r\n"
        "[Project]\r\n"
        "last_ip=192.168.001.010\r\n"
        "  Spaced Key  =  spaced value  \r\n"
        "quoted=\"  inside quotes  \"\r\n"
        "single='x'\r\n"
        "half=\"open\r\n"
        "empty=\r\n"
        "eq=a=b\r\n"
        "; last_ip=commented\r\n"
        "dup=first\r\n"
        "dup=second\r\n"
        "\r\n"
        "[ window ]\r\n"
        "left=10\r\n"
        "[PROJECT]\r\n"
        "late=in the second copy\r\n");
    struct Case {
        const char16_t* section;
        const char16_t* key;
        const char16_t* expected;
    } cases[] = {
        {u"Project", u"last_ip", u"192.168.001.010"},
        {u"project", u"LAST_IP", u"192.168.001.010"},  // names without regard to case
        {u"Project", u"Spaced Key", u"spaced value"},
        {u"Project", u"quoted", u"  inside quotes  "},  // one pair of quotes dropped
        {u"Project", u"single", u"x"},
        {u"Project", u"half", u"\"open"},
        {u"Project", u"empty", u""},
        {u"Project", u"eq", u"a=b"},
        {u"Project", u"dup", u"first"},
        {u"Window", u"left", u"10"},     // blanks inside the brackets do not count
        {u"Project", u"late", u"<def>"},  // only the first section of a name is read
        {u"Project", u"orphan", u"<def>"},
        {u"Project", u"; last_ip", u"<def>"},
        {u"Missing", u"last_ip", u"<def>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Read(c.section, c.key), c.expected) << CString(c.section) << "/" << CString(c.key);
}

TEST_F(ProfileTest, DefaultsLengthsAndTruncation)
{
    Put("[S]\nlong=abcdefghij\n");
    CString out;
    EXPECT_EQ(GetPrivateProfileString(u"S", u"long", u"", out, 5, m_file), 4u);
    EXPECT_EQ(out, u"abcd");
    EXPECT_EQ(GetPrivateProfileString(u"S", u"long", u"", out, 256, m_file), 10u);
    EXPECT_EQ(GetPrivateProfileString(u"S", u"none", u"0.0.0.0  ", out, 256, m_file), 7u);
    EXPECT_EQ(out, u"0.0.0.0");  // trailing blanks of the default go
    EXPECT_EQ(GetPrivateProfileString(u"S", u"long", u"", out, 0, m_file), 0u);
    EXPECT_EQ(out, u"");
    EXPECT_EQ(GetPrivateProfileString(u"S", u"k", u"def", out, 256, m_dir.File(u"none.ini")), 3u);
    EXPECT_EQ(out, u"def");
}

TEST_F(ProfileTest, NumbersReadAsWindowsDoes)
{
    Put("[N]\n"
        "plain=42\nneg=-1\nplus=+7\nlead=  12abc\nhex=0x1F\nbin=0b101\noct=0o17\n"
        "text=abc\nempty=\ndash=-\nbig=4294967297\n");
    struct Case {
        const char16_t* key;
        int def;
        UINT expected;
    } cases[] = {
        {u"plain", 5, 42},
        {u"neg", 5, static_cast<UINT>(-1)},
        {u"plus", 5, 7},
        {u"lead", 5, 12},
        {u"hex", 5, 31},
        {u"bin", 5, 5},
        {u"oct", 5, 15},
        {u"text", 5, 0},  // not a number reads 0, replacing the default
        {u"dash", 5, 0},
        {u"empty", 5, 5},
        {u"missing", -1, static_cast<UINT>(-1)},
        {u"big", 5, 1},  // wraps as the 32-bit reader does
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPrivateProfileInt(u"N", c.key, c.def, m_file), c.expected) << CString(c.key);
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt(u"N", u"neg", 0, m_file)), -1);
}

TEST_F(ProfileTest, FirstWriteCreatesTheFile)
{
    ASSERT_FALSE(platform::FileExists(m_file));
    EXPECT_TRUE(WritePrivateProfileString(u"Project", u"last_ip", u"192.168.000.002", m_file));
    EXPECT_TRUE(WritePrivateProfileString(u"Project", u"version", u" v.1.3.05", m_file));
    EXPECT_TRUE(WritePrivateProfileString(u"Window", u"left", CString(u"10"), m_file));
    EXPECT_EQ(Bytes(), "[Project]\r\nlast_ip=192.168.000.002\r\nversion= v.1.3.05\r\n\r\n[Window]\r\nleft=10\r\n");
    EXPECT_EQ(Read(u"Project", u"version"), u"v.1.3.05");  // blanks around values do not survive, as on Windows
}

TEST_F(ProfileTest, RewriteKeepsCommentsBlankLinesAndOrder)
{
    Put("; ZVMS Pro settings\n"
        "\n"
        "[Project]\n"
        "; the adapter\n"
        "Last_IP = 10.0.0.1\n"
        "other=1\n"
        "\n"
        "; docking next\n"
        "[Docking]\n"
        "side=1\n");
    EXPECT_TRUE(WritePrivateProfileString(u"PROJECT", u"last_ip", u"10.0.0.2", m_file));
    EXPECT_TRUE(WritePrivateProfileString(u"Project", u"new_key", u"x", m_file));
    EXPECT_TRUE(WritePrivateProfileString(u"Docking", u"theme", u"2771", m_file));
    EXPECT_TRUE(WritePrivateProfileString(u"Window", u"flags", u"0", m_file));
    EXPECT_EQ(Bytes(),
              "; ZVMS Pro settings\n"
              "\n"
              "[Project]\n"
              "; the adapter\n"
              "Last_IP = 10.0.0.2\n"  // the key keeps its spelling and blanks
              "other=1\n"
              "new_key=x\n"
              "\n"
              "; docking next\n"
              "[Docking]\n"
              "side=1\n"
              "theme=2771\n"
              "\n"
              "[Window]\n"
              "flags=0\n");
}

TEST_F(ProfileTest, NullValueDeletesKeyAndNullKeyDeletesSection)
{
    Put("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n");
    EXPECT_TRUE(WritePrivateProfileString(u"a", u"X", nullptr, m_file));
    EXPECT_EQ(Bytes(), "[A]\r\ny=2\r\n[B]\r\nz=3\r\n");
    EXPECT_TRUE(WritePrivateProfileString(u"A", nullptr, nullptr, m_file));
    EXPECT_EQ(Bytes(), "[B]\r\nz=3\r\n");
    EXPECT_TRUE(WritePrivateProfileString(u"B", u"missing", nullptr, m_file));
    EXPECT_TRUE(WritePrivateProfileString(u"Missing", nullptr, nullptr, m_file));
    EXPECT_EQ(Bytes(), "[B]\r\nz=3\r\n");

    CString other = m_dir.File(u"other.ini");
    EXPECT_TRUE(WritePrivateProfileString(u"B", u"k", nullptr, other));
    EXPECT_FALSE(platform::FileExists(other));  // deleting from nothing creates nothing
}

TEST_F(ProfileTest, FailedWritesAreReported)
{
    EXPECT_FALSE(WritePrivateProfileString(u"S", u"k", u"v", m_dir.File(u"no/such/folder/x.ini")));
    EXPECT_FALSE(WritePrivateProfileString(u"S", u"k", u"v", m_dir.Path()));  // a folder, not a file

    // Texts that would break the file (or plant other keys) are refused and change nothing.
    Put("[S]\r\nk=old\r\n");
    EXPECT_FALSE(WritePrivateProfileString(u"S", u"k", u"new\r\ninjected=1", m_file));
    EXPECT_FALSE(WritePrivateProfileString(u"S", u"a=b", u"v", m_file));
    EXPECT_FALSE(WritePrivateProfileString(u"S", u";k", u"v", m_file));
    EXPECT_FALSE(WritePrivateProfileString(u"S", u"  ", u"v", m_file));
    EXPECT_FALSE(WritePrivateProfileString(u"S]x", u"k", u"v", m_file));
    EXPECT_EQ(Bytes(), "[S]\r\nk=old\r\n");
}

TEST_F(ProfileTest, ReadOnlyFolderFailsTheWrite)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";
    Put("[S]\nk=1\n");
    ASSERT_EQ(::chmod(m_dir.Utf8().c_str(), 0555), 0);
    EXPECT_FALSE(WritePrivateProfileString(u"S", u"k", u"2", m_file));
    ::chmod(m_dir.Utf8().c_str(), 0755);
    EXPECT_EQ(Read(u"S", u"k"), u"1");
}

TEST_F(ProfileTest, KeepsTheFileEncoding)
{
    // Latin-1 (a file from the Windows program) stays Latin-1.
    Put("[S]\r\nname=M\xFCnchen\r\n");
    EXPECT_EQ(Read(u"S", u"name"), u"M\u00FCnchen");
    EXPECT_TRUE(WritePrivateProfileString(u"S", u"city", u"K\u00F6ln", m_file));
    EXPECT_EQ(Bytes(), "[S]\r\nname=M\xFCnchen\r\ncity=K\xF6ln\r\n");

    // UTF-16 with its mark stays UTF-16.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("[S]\r\nk=v\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    Put(utf16);
    EXPECT_EQ(Read(u"S", u"k"), u"v");
    EXPECT_TRUE(WritePrivateProfileString(u"S", u"k", u"\u20AC", m_file));
    std::string bytes = Bytes();
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(Read(u"S", u"k"), u"\u20AC");

    // UTF-8 round trip, also for characters beyond Latin-1.
    CString utf8 = m_dir.File(u"utf8.ini");
    EXPECT_TRUE(WritePrivateProfileString(u"S", u"path", u"/home/\u00FC/\u2713", utf8));
    CString out;
    GetPrivateProfileString(u"S", u"path", u"", out, 256, utf8);
    EXPECT_EQ(out, u"/home/\u00FC/\u2713");
}

std::string Utf16(const std::u16string& text, bool bigEndian = false)
{
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
        const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

// Each case: the file as found, one write, the file expected (every byte but
// those of the line that was set stays as it was).
TEST_F(ProfileTest, WritesChangeOnlyTheLinesTheySet)
{
    const std::string mixed = "; Z\xC3\xBCrich office\r\n[S]\r\nname=M\xFCnchen\r\nk=1\r\n";
    const std::string oddUtf16 = Utf16(u"[S]\r\nk=v\r\n") + "\x41";
    struct Case {
        const char* what;
        std::string before;
        const char16_t* section;
        const char16_t* key;    // nullptr deletes the section
        const char16_t* value;  // nullptr deletes the key
        std::string after;
    } cases[] = {
        {"UTF-8 with one stray Latin-1 byte: a new line is UTF-8, nothing re-encoded", mixed, u"S", u"sign",
         u"\u20AC", "; Z\xC3\xBCrich office\r\n[S]\r\nname=M\xFCnchen\r\nk=1\r\nsign=\xE2\x82\xAC\r\n"},
        {"UTF-8 with one stray Latin-1 byte: replacing a key", mixed, u"S", u"k", u"K\u00F6ln",
         "; Z\xC3\xBCrich office\r\n[S]\r\nname=M\xFCnchen\r\nk=K\xC3\xB6ln\r\n"},
        {"UTF-16 with an odd byte count keeps its last byte", oddUtf16, u"S", u"k", u"w",
         Utf16(u"[S]\r\nk=w\r\n") + "\x41"},
        {"UTF-16: a new key goes in before the odd byte", oddUtf16, u"S", u"n", u"\u20AC",
         Utf16(u"[S]\r\nk=v\r\nn=\u20AC\r\n") + "\x41"},
        {"UTF-16 big-endian stays big-endian", Utf16(u"[S]\nk=v\n", true), u"s", u"K", u"\u00FC",
         Utf16(u"[S]\nk=\u00FC\n", true)},
        {"byte-order mark, LF ends and a last line without one", "\xEF\xBB\xBF[S]\nk=1\n[T]\nx=1", u"T", u"y", u"2",
         "\xEF\xBB\xBF[S]\nk=1\n[T]\nx=1\ny=2\n"},
        {"a new section goes at the end", "[S]\r\nk=1", u"New", u"a", u"b", "[S]\r\nk=1\r\n\r\n[New]\r\na=b\r\n"},
        {"mixed line ends stay mixed; the key keeps its spelling", "[S]\r\n  Last_IP = 10.0.0.1\nother=1\r\n",
         u"s", u"last_ip", u"10.0.0.2", "[S]\r\n  Last_IP = 10.0.0.2\nother=1\r\n"},
        {"a new key goes after the section's last key, before its trailing comment and blank line",
         "orphan=1\n[S]\na=1\n; about T\n\n[T]\nb=2\n", u"S", u"n", u"3",
         "orphan=1\n[S]\na=1\nn=3\n; about T\n\n[T]\nb=2\n"},
        {"unknown lines, control bytes and a later copy of the section stay",
         "[S]\r\njunk line\r\n\x01\x02\r\nk=1\r\n[s]\r\nk=9\r\n", u"S", u"k", u"2",
         "[S]\r\njunk line\r\n\x01\x02\r\nk=2\r\n[s]\r\nk=9\r\n"},
        {"deleting a key takes only its line", "[S]\n; c\nk=1\nm=\xFF\n", u"S", u"k", nullptr, "[S]\n; c\nm=\xFF\n"},
        {"deleting a section takes it up to the next one", "[A]\r\nx=1\r\n\r\n[B]\nz=\xE9\n", u"A", nullptr, nullptr,
         "[B]\nz=\xE9\n"},
        {"a Latin-1 file stays Latin-1", "[S]\r\nname=M\xFCnchen\r\n", u"S", u"city", u"K\u00F6ln",
         "[S]\r\nname=M\xFCnchen\r\ncity=K\xF6ln\r\n"},
        {"Latin-1 that would read back as UTF-8 is written as UTF-8", "[S]\r\nname=M\xFCnchen\r\n", u"S", u"x",
         u"\u00C3\u00A9", "[S]\r\nname=M\xFCnchen\r\nx=\xC3\x83\xC2\xA9\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(c.before);
        EXPECT_EQ(platform::ProfileDocument::Parse(c.before).Bytes(), c.before);
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key ? platform::ProfileText(c.key) : nullptr,
                                              c.value ? platform::ProfileText(c.value) : nullptr, m_file));
        EXPECT_EQ(Bytes(), c.after);
        if (c.key && c.value) {
            EXPECT_EQ(Read(c.section, c.key), c.value);
        }
    }
}

// The same value written again leaves the line as the first write made it,
// blanks at the value's start included (the reader trims them).
TEST_F(ProfileTest, RewritingAValueSettlesAfterTheFirstWrite)
{
    const struct {
        const char* before;
        const char16_t* value;
        const char* after;
    } cases[] = {
        {"[P]\nversion=x\n", u" v.1.3.05", "[P]\nversion= v.1.3.05\n"},
        {"[P]\nversion=   x\n", u" v.1.3.05", "[P]\nversion= v.1.3.05\n"},
        {"[P]\nversion = x\n", u"\t v", "[P]\nversion =\t v\n"},
        {"[P]\nversion =  x\n", u"v", "[P]\nversion =  v\n"},
        {"[P]\n", u"  two", "[P]\nversion=  two\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        Put(c.before);
        for (int start = 0; start < 3; ++start) {
            EXPECT_TRUE(WritePrivateProfileString(u"P", u"version", c.value, m_file));
            EXPECT_EQ(Bytes(), c.after) << "write " << start + 1;
        }
    }
}

// A batch writes what the same single writes would, in one replacement of the
// file; a refused edit is left out and reported, the others are written.
TEST_F(ProfileTest, ABatchWritesWhatSingleWritesWould)
{
    const std::string before = "; keep\r\n[W]\r\nleft = 1\r\nold=1\r\n[P]\r\nversion=x\r\n";
    Put(before);
    platform::ProfileBatch batch(m_file);
    batch.Write(u"W", u"left", u"10");
    batch.Write(u"W", u"old", nullptr);
    batch.Write(u"P", u"version", u" v.1.3.05");
    batch.Write(u"New", u"k", u"\u00E9");
    batch.Write(u"W", u"left", u"20");  // the later edit wins
    EXPECT_TRUE(batch.Commit());
    EXPECT_TRUE(batch.IsEmpty());
    const std::string after = "; keep\r\n[W]\r\nleft = 20\r\n[P]\r\nversion= v.1.3.05\r\n\r\n[New]\r\nk=\xC3\xA9\r\n";
    EXPECT_EQ(Bytes(), after);

    // Nothing changed: the file is not replaced.
    struct stat st {};
    ASSERT_EQ(::stat(m_file.ToUtf8().c_str(), &st), 0);
    batch.Write(u"W", u"left", u"20");
    EXPECT_TRUE(batch.Commit());
    struct stat again {};
    ASSERT_EQ(::stat(m_file.ToUtf8().c_str(), &again), 0);
    EXPECT_EQ(again.st_ino, st.st_ino);

    batch.Write(u"W", u"bad=key", u"1");
    batch.Write(u"W", u"top", u"5");
    EXPECT_FALSE(batch.Commit());
    EXPECT_EQ(Read(u"W", u"top"), u"5");
    EXPECT_EQ(Read(u"W", u"bad"), u"<def>");

    // A batch that cannot be written leaves the old file.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    const std::string kept = Bytes();
    rlimit small = oldLimit;
    small.rlim_cur = kept.size();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    batch.Write(u"W", u"long", std::u16string(200, u'x').c_str());
    const bool written = batch.Commit();
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(Bytes(), kept);
}

// A file name whose bytes are no UTF-8 is written as those bytes and read back
// as the same path; the plain reader still takes such a line as Latin-1.
TEST_F(ProfileTest, PathsKeepTheirBytes)
{
    const struct {
        const char* what;
        std::string before;
        std::string path;  // bytes
        std::string after;
    } cases[] = {
        {"a new key", "[Project]\r\n", "/home/j\xE9r/p.zsp", "[Project]\r\nproject=/home/j\xE9r/p.zsp\r\n"},
        {"over a UTF-8 value", "[Project]\nproject=/p/Caf\xC3\xA9.zsp\n", "/h\xFF\xFE/a b.zsp",
         "[Project]\nproject=/h\xFF\xFE/a b.zsp\n"},
        {"a UTF-8 path stays UTF-8", "[Project]\nproject=x\n", "/p/Caf\xC3\xA9.zsp",
         "[Project]\nproject=/p/Caf\xC3\xA9.zsp\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Put(c.before);
        const CString path = platform::PathFromBytes(c.path);
        EXPECT_TRUE(WritePrivateProfileString(u"Project", u"project", path, m_file));
        EXPECT_EQ(Bytes(), c.after);
        CString back;
        ASSERT_TRUE(platform::ReadProfilePathKey(u"Project", u"project", back, m_file));
        EXPECT_EQ(platform::PathBytes(back), c.path);
    }
    Put("[Project]\nproject=/h\xFF\xFE/a b.zsp\n");
    EXPECT_EQ(Read(u"Project", u"project"), u"/h\u00FF\u00FE/a b.zsp");
}

TEST_F(ProfileTest, ReadsEveryEncoding)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char16_t* expected;  // [S] v
    } cases[] = {
        {"UTF-8", "[S]\r\nv=Z\xC3\xBCrich \xE2\x9C\x93\r\n", u"Z\u00FCrich \u2713"},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF[S]\nv=\xC3\xBC\n", u"\u00FC"},
        {"Latin-1", "[S]\nv=M\xFCnchen\n", u"M\u00FCnchen"},
        {"UTF-8 beside a stray Latin-1 line", "[S]\nbad=\xFC\nv=Z\xC3\xBCrich\n", u"Z\u00FCrich"},
        {"UTF-16", Utf16(u"[S]\r\nv=\u20AC\r\n"), u"\u20AC"},
        {"UTF-16 with an odd last byte", Utf16(u"[S]\r\nv=x") + "\x0A", u"x"},
        {"UTF-16 big-endian", Utf16(u"[S]\nv=\u20AC\n", true), u"\u20AC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(c.bytes);
        EXPECT_EQ(Read(u"S", u"v"), c.expected);
    }
}

TEST_F(ProfileTest, UnchangedValueLeavesTheFileAlone)
{
    Put("[S]\nk = same\n");
    struct stat before {};
    ASSERT_EQ(::stat(m_file.ToUtf8().c_str(), &before), 0);
    EXPECT_TRUE(WritePrivateProfileString(u"S", u"k", u"same", m_file));
    struct stat after {};
    ASSERT_EQ(::stat(m_file.ToUtf8().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // not even replaced by a copy
}

// A write that fails half-way (the file-size limit, which holds for root too)
// reports FALSE and leaves the old file and nothing else.
TEST_F(ProfileTest, WriteThatFailsLeavesTheOldFile)
{
    const std::string before = "; keep\r\n[S]\r\nk=1\r\n";
    Put(before);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit small = oldLimit;
    small.rlim_cur = before.size() + 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const BOOL written = WritePrivateProfileString(u"S", u"k", CString(u'x', 64), m_file);
    ::setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(platform::ListFolder(m_dir.Path(), u"*", platform::ListKind::All).size(), 1u);
}

// Odd files: any bytes parse, come back unchanged, and take a new key that reads back.
TEST_F(ProfileTest, AnyBytesComeBackUnchangedAndTakeAWrite)
{
    const std::string cases[] = {
        std::string(),
        std::string("\xFF\xFE"),
        std::string("\xFF\xFE\x41"),
        std::string("\xFE\xFF\x00", 3),
        std::string("\xEF\xBB"),
        std::string("\xEF\xBB\xBF"),
        std::string("\n\n\r\n\r"),
        std::string("[S]\rk=v\r"),  // bare CR is no line end
        std::string("[S\nk=v\n[]\n=x\n", 14),
        std::string("k\0=\0v\0\n\0", 9),  // UTF-16 without its mark reads as bytes
        std::string("\xC3\n\xA9\n\xF0\x9F\x98\n"),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        platform::ProfileDocument doc = platform::ProfileDocument::Parse(bytes);
        EXPECT_EQ(doc.Bytes(), bytes);
        EXPECT_EQ(doc.SetKey(u"New", u"k", u"v\u00E9\u20AC"), platform::ProfileDocument::Edit::Changed);
        CString value;
        EXPECT_TRUE(platform::ProfileDocument::Parse(doc.Bytes()).ReadKey(u"new", u"K", value));
        EXPECT_EQ(value, u"v\u00E9\u20AC");
    }
}

TEST_F(ProfileTest, ListsSectionsAndKeys)
{
    Put("[One]\na=1\n; c=comment\nb=2\n[two]\n[ONE]\nz=9\n");
    auto sections = platform::GetPrivateProfileSectionNames(m_file);
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0], u"One");
    EXPECT_EQ(sections[1], u"two");
    auto keys = platform::GetPrivateProfileKeys(u"one", m_file);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0], u"a");
    EXPECT_EQ(keys[1], u"b");
    EXPECT_TRUE(platform::GetPrivateProfileKeys(u"none", m_file).empty());
}

// A file kept parsed between reads is read again after any change: in place
// with the same size, replaced, or written through the functions. A file
// changed less than the settle time ago is never kept, so a change within
// one tick of the file times still shows.
TEST_F(ProfileTest, ChangedFileIsReadAgain)
{
    auto stamp = [this](time_t seconds) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, platform::PathBytes(m_file).c_str(), times, 0), 0);
    };
    auto inPlace = [this](const char* text) {
        FILE* f = std::fopen(platform::PathBytes(m_file).c_str(), "r+");
        ASSERT_NE(f, nullptr);
        std::fputs(text, f);
        std::fclose(f);
    };
    Put("[A]\nk=one\n");
    EXPECT_EQ(Read(u"A", u"k"), u"one");
    inPlace("[A]\nk=two\n");
    stamp(::time(nullptr));  // the same second as before, most often
    EXPECT_EQ(Read(u"A", u"k"), u"two");

    platform::SetProfileGuardForTest(0);
    stamp(1000000000);
    EXPECT_EQ(Read(u"A", u"k"), u"two");
    EXPECT_EQ(Read(u"A", u"k"), u"two");
    inPlace("[A]\nk=3rd\n");
    stamp(1000000001);
    EXPECT_EQ(Read(u"A", u"k"), u"3rd");
    Put("[A]\nk=six\n");
    stamp(1000000001);
    EXPECT_EQ(Read(u"A", u"k"), u"six");
    ASSERT_TRUE(WritePrivateProfileString(u"A", u"k", u"ten", m_file));
    EXPECT_EQ(Read(u"A", u"k"), u"ten");
    ASSERT_EQ(std::remove(platform::PathBytes(m_file).c_str()), 0);
    EXPECT_EQ(Read(u"A", u"k"), u"<def>");
    platform::SetProfileGuardForTest(platform::kProfileGuardByFileSystem);
}


// A fresh file (times younger than the guard) is read again at every call and
// a change its status does not show is still seen; once its times are older
// than the guard an unchanged file is neither read nor parsed again. The
// status is pinned, as a second same-size write within one tick of the file
// times leaves it, and the clock is set to the file's age. Times with no
// sub-second part are taken as a coarse file system's (2 s guard).
TEST_F(ProfileTest, FreshFileGuardFollowsTheFileTimes)
{
    const struct {
        const char* what;
        long nsec;        // of the pinned file times
        int64_t ageMs;    // of the file when it is read
        bool readAgain;   // each call reads the file again
    } cases[] = {
        {"fine times, within a tick", 123456789, 1, true},
        {"fine times, past the guard", 123456789, 1000, false},
        {"coarse times, within 2 s", 0, 1000, true},
        {"coarse times, past 2 s", 0, 3000, false},
    };
    struct Seams {
        ~Seams()
        {
            platform::SetProfileStatForTest(nullptr);
            platform::SetProfileClockForTest(nullptr);
        }
    } seams;
    const timespec pinned = {1000000000, 0};
    Put("");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform::SetProfileStatForTest([&](struct stat& st) {
            st.st_mtim = {pinned.tv_sec, c.nsec};
            st.st_ctim = {pinned.tv_sec, c.nsec};
        });
        if (c.nsec && platform::ProfileGuardNs(m_file) >= 2000000000)
            GTEST_SKIP() << "the test folder's file system keeps coarse times";
        const int64_t now = (pinned.tv_sec * int64_t{1000} + c.ageMs) * 1000000 + c.nsec;
        platform::SetProfileClockForTest([now] { return timespec{now / 1000000000, now % 1000000000}; });
        // The key lies past the first 64 KiB: a fresh file is compared in pieces.
        const std::string comment = "; " + std::string(70000, 'c') + "\n";
        Put("[A]\n" + comment + "k=one\n");
        EXPECT_EQ(Read(u"A", u"k"), u"one");
        const platform::ProfileLoads first = platform::ProfileLoadsForTest();
        EXPECT_EQ(Read(u"A", u"k"), u"one");
        EXPECT_EQ(Read(u"B", u"k"), u"<def>");
        const platform::ProfileLoads then = platform::ProfileLoadsForTest();
        EXPECT_EQ(then.reads - first.reads, c.readAgain ? 2 : 0);
        EXPECT_EQ(then.parses, first.parses);  // the same bytes are never parsed again

        FILE* f = std::fopen(platform::PathBytes(m_file).c_str(), "r+");
        ASSERT_NE(f, nullptr);
        std::fputs(("[A]\n" + comment + "k=two\n").c_str(), f);
        std::fclose(f);
        EXPECT_EQ(Read(u"A", u"k"), c.readAgain ? u"two" : u"one");
    }
}

// Two files read by turns (the settings file and the registry file at a start)
// both stay kept: neither is read again for a read of the other, and a change
// to one is still seen while the other stays kept.
TEST_F(ProfileTest, FilesReadByTurnsStayKept)
{
    const CString other = m_dir.File(u"registry.ini");
    platform::SetProfileGuardForTest(0);
    Put("[A]\nk=one\n");
    ASSERT_TRUE(platform::WriteWholeFile(other, "[B]\nk=1\n"));
    auto readOther = [&] {
        CString out;
        GetPrivateProfileString(u"B", u"k", u"<def>", out, 256, other);
        return out;
    };
    EXPECT_EQ(Read(u"A", u"k"), u"one");
    EXPECT_EQ(readOther(), u"1");
    const platform::ProfileLoads first = platform::ProfileLoadsForTest();
    for (int turn = 0; turn < 3; ++turn) {
        EXPECT_EQ(Read(u"A", u"k"), u"one");
        EXPECT_EQ(readOther(), u"1");
    }
    const platform::ProfileLoads kept = platform::ProfileLoadsForTest();
    EXPECT_EQ(kept.reads, first.reads);
    EXPECT_EQ(kept.parses, first.parses);

    ASSERT_TRUE(WritePrivateProfileString(u"A", u"k", u"two", m_file));
    ASSERT_TRUE(platform::WriteWholeFile(other, "[B]\nk=22\n"));
    EXPECT_EQ(Read(u"A", u"k"), u"two");
    EXPECT_EQ(readOther(), u"22");
    const platform::ProfileLoads changed = platform::ProfileLoadsForTest();
    EXPECT_EQ(Read(u"A", u"k"), u"two");
    EXPECT_EQ(readOther(), u"22");
    EXPECT_EQ(platform::ProfileLoadsForTest().reads, changed.reads);
    platform::SetProfileGuardForTest(platform::kProfileGuardByFileSystem);
}
}  // namespace
