/*
 * Checks the typed registry calls, and the application profile on top of them, against an INI file
 * in a temporary folder. The fixture gives each test a fresh folder; a test writes through the
 * calls and then compares what they read back, or the raw bytes of the file. The config folder and
 * the registry key are settings of the whole process, so the fixture resets them afterwards. The
 * last test instead changes environment variables to see how the config folder is chosen.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "tests/support/tempfolder.h"

namespace {

// The same path that ProfileKeyPath gives for "CommandBars", so a value written through the
// profile can be read through the registry calls.
const CString kKey = u"Software\\Local AppWizard-Generated Applications\\ZVMS Pro\\CommandBars";

class RegistryTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_before = platform::ConfigFolder();
        // The folders below m_dir do not exist yet, so the first write has to create them.
        platform::SetConfigFolderForTest(m_dir.Path() + u"cfg/zvmspro/");
    }
    void TearDown() override
    {
        platform::SetConfigFolderForTest(m_before);
        // Clears the key that a test may have set, as it would otherwise carry over into the next
        // test.
        platform::SetRegistryKey(CString());
    }
    // The raw content of the registry file, for tests that compare every byte and not just values.
    std::string Bytes() const
    {
        std::string data;
        platform::ReadWholeFile(platform::RegistryFile(), data);
        return data;
    }
    zvtest::TempFolder m_dir;
    CString m_before;
};

TEST_F(RegistryTest, ValuesRoundTripWithTheirTypes)
{
    // Texts that a plain INI line would lose or misread: blanks at the ends, separators, line
    // breaks, quotes, and one that looks like the file's own type mark "sz:".
    const CString texts[] = {u"", u"plain", u"  blanks at both ends  ", u"a=b;c[d]", u"back\\slash\\",
                             u"line\r\nbreak\ttab", u"\"quoted\"", u"\u00FCber \u2713", u"sz:fake"};
    int n = 0;
    for (const CString& t : texts) {
        CString name = CString::Formatted(u"text%d", n++);
        ASSERT_TRUE(platform::RegWriteString(kKey, name, t));
        // Filled beforehand, so that reading back the empty text differs from a read that left the
        // output alone.
        CString back = u"unchanged";
        EXPECT_TRUE(platform::RegReadString(kKey, name, back));
        EXPECT_EQ(back, t);
    }
    ASSERT_TRUE(platform::RegWriteDword(kKey, u"count", 0xFFFFFFFFu));
    DWORD d = 0;
    EXPECT_TRUE(platform::RegReadDword(kKey, u"count", d));
    EXPECT_EQ(d, 0xFFFFFFFFu);
    std::vector<BYTE> bytes{0x00, 0x01, 0x7F, 0x80, 0xFF};
    ASSERT_TRUE(platform::RegWriteBinary(kKey, u"state", bytes));
    std::vector<BYTE> backBytes;
    EXPECT_TRUE(platform::RegReadBinary(kKey, u"state", backBytes));
    EXPECT_EQ(backBytes, bytes);
    ASSERT_TRUE(platform::RegWriteBinary(kKey, u"empty", {}));
    // Not empty beforehand, so the read has to clear it to pass.
    backBytes = {1};
    EXPECT_TRUE(platform::RegReadBinary(kKey, u"empty", backBytes));
    EXPECT_TRUE(backBytes.empty());

    // A read of the wrong type or of a missing value fails and leaves the output alone.
    CString s = u"keep";
    EXPECT_FALSE(platform::RegReadString(kKey, u"count", s));
    EXPECT_FALSE(platform::RegReadString(kKey, u"missing", s));
    EXPECT_EQ(s, u"keep");
    d = 7;
    EXPECT_FALSE(platform::RegReadDword(kKey, u"text1", d));
    EXPECT_EQ(d, 7u);
    EXPECT_FALSE(platform::RegReadBinary(kKey, u"count", backBytes));
}

TEST_F(RegistryTest, NamesAndPathsIgnoreCaseAndOddCharacters)
{
    ASSERT_TRUE(platform::RegWriteString(kKey, u"Layout", u"v1"));
    CString v;
    // Differs from kKey in case and by a backslash at the end, yet must lead to the same key.
    EXPECT_TRUE(platform::RegReadString(u"software\\LOCAL APPWIZARD-GENERATED APPLICATIONS\\zvms pro\\commandbars\\",
                                        u"LAYOUT", v));
    EXPECT_EQ(v, u"v1");
    // Names that clash with the line format, such as a comment or section start. The empty name is
    // written to the file as "@", so "@at" checks that a real name with that sign stays distinct.
    const CString names[] = {u"", u"a=b", u";semi", u"[br", u"@at", u" lead", u"new\nline"};
    for (const CString& name : names) {
        ASSERT_TRUE(platform::RegWriteString(kKey, name, u"value of " + name)) << name;
        CString back;
        EXPECT_TRUE(platform::RegReadString(kKey, name, back)) << name;
        EXPECT_EQ(back, u"value of " + name);
    }
    auto listed = platform::RegListValues(kKey);
    // Layout and the seven names make 8. Two names falling together would give fewer, and the
    // order is that of the first writes.
    ASSERT_EQ(listed.size(), 1u + std::size(names));
    EXPECT_EQ(listed[0], u"Layout");
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(listed[i + 1], names[i]);
}

// Key paths the INI file cannot hold as sections are refused, never reported
// as written (a path with blanks at an end was written and then not found).
TEST_F(RegistryTest, KeyPathsTheFileCannotHoldAreRefused)
{
    const CString refused[] = {u"", u"\\", u" Software\\A", u"Software\\A ", u"\t", u"Software\\A\f",
                               u"A]B", u"A\nB", u"A\rB"};
    for (const CString& key : refused) {
        EXPECT_FALSE(platform::RegWriteString(key, u"v", u"x")) << key.ToUtf8();
        EXPECT_FALSE(platform::RegWriteDword(key, u"v", 1)) << key.ToUtf8();
        CString back;
        EXPECT_FALSE(platform::RegReadString(key, u"v", back)) << key.ToUtf8();
    }
    // Refused writes must not even create the file, and no other write has happened so far in this
    // test.
    EXPECT_FALSE(platform::FileExists(platform::RegistryFile()));
    // Blanks inside a path and around its separators are part of the names.
    const CString inner = u"Software\\ two words \\Key";
    ASSERT_TRUE(platform::RegWriteString(inner, u"v", u"x"));
    CString back;
    EXPECT_TRUE(platform::RegReadString(inner, u"v", back));
    EXPECT_EQ(back, u"x");
}

TEST_F(RegistryTest, DeletesValuesAndWholeKeys)
{
    const CString base = u"Software\\Test";
    ASSERT_TRUE(platform::RegWriteDword(base, u"top", 1));
    ASSERT_TRUE(platform::RegWriteDword(base + u"\\Child", u"a", 2));
    // Lower case on purpose: this lands below the existing "Child", so the listing shows no second
    // spelling.
    ASSERT_TRUE(platform::RegWriteDword(base + u"\\child\\Grand", u"b", 3));
    ASSERT_TRUE(platform::RegWriteDword(base + u"\\Other", u"c", 4));
    ASSERT_TRUE(platform::RegWriteDword(u"Software\\TestSibling", u"d", 5));

    // Only direct children are listed, so "Grand" is absent and two names remain, each as first
    // written.
    auto subkeys = platform::RegListSubKeys(base);
    ASSERT_EQ(subkeys.size(), 2u);
    EXPECT_EQ(subkeys[0], u"Child");
    EXPECT_EQ(subkeys[1], u"Other");

    EXPECT_TRUE(platform::RegDeleteValue(base, u"top"));
    DWORD d;
    EXPECT_FALSE(platform::RegReadDword(base, u"top", d));
    EXPECT_TRUE(platform::RegDeleteValue(base, u"top"));  // already gone is fine

    // Takes the subkeys along, so Grand goes too, and the different case does not matter.
    EXPECT_TRUE(platform::RegDeleteKey(base + u"\\CHILD"));
    EXPECT_FALSE(platform::RegReadDword(base + u"\\Child", u"a", d));
    EXPECT_FALSE(platform::RegReadDword(base + u"\\Child\\Grand", u"b", d));
    EXPECT_TRUE(platform::RegReadDword(base + u"\\Other", u"c", d));
    EXPECT_TRUE(platform::RegReadDword(u"Software\\TestSibling", u"d", d));  // a name that only starts alike stays
}

TEST_F(RegistryTest, ApplicationProfileLivesUnderTheRegistryKey)
{
    platform::SetRegistryKey(u"Local AppWizard-Generated Applications");
    EXPECT_EQ(platform::ProfileKeyPath(u"CommandBars"), kKey);
    ASSERT_TRUE(platform::WriteProfileString(u"CommandBars", u"Layout", u"x"));
    ASSERT_TRUE(platform::WriteProfileInt(u"CommandBars", u"Count", -2));
    ASSERT_TRUE(platform::WriteProfileBinary(u"CommandBars", u"State", {1, 2, 3}));
    CString raw;
    EXPECT_TRUE(platform::RegReadString(kKey, u"Layout", raw));
    EXPECT_EQ(raw, u"x");
    EXPECT_EQ(platform::GetProfileString(u"CommandBars", u"Layout"), u"x");
    EXPECT_EQ(platform::GetProfileString(u"CommandBars", u"Missing", u"def"), u"def");
    // The value comes back unsigned: -2 is held as 0xFFFFFFFE, and the cast turns it into -2
    // again.
    EXPECT_EQ(static_cast<int>(platform::GetProfileInt(u"CommandBars", u"Count", 0)), -2);
    EXPECT_EQ(platform::GetProfileInt(u"CommandBars", u"Layout", 9), 9u);  // a text is not a number
    std::vector<BYTE> state;
    EXPECT_TRUE(platform::GetProfileBinary(u"CommandBars", u"State", state));
    EXPECT_EQ(state, (std::vector<BYTE>{1, 2, 3}));

    // Stored as one INI section per key in the config folder, created on first write.
    EXPECT_EQ(platform::RegistryFile(), m_dir.Path() + u"cfg/zvmspro/registry.ini");
    auto sections = platform::GetPrivateProfileSectionNames(platform::RegistryFile());
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0], kKey);
}

// A registry file edited by hand or by another version: a write changes only
// the line of the value it sets; everything else stays byte for byte.
TEST_F(RegistryTest, WritesKeepEveryOtherByte)
{
    ASSERT_TRUE(platform::CreateFolders(m_dir.Path() + u"cfg/zvmspro/"));
    // Puts together what a rewrite of the whole file would spoil: a comment, a byte that is not
    // valid UTF-8, an unknown type, both kinds of line end, and a last line without one.
    const std::string before =
        "; kept by hand\r\n"
        "[Software\\Other Maker\\Tool]\r\n"
        "Owner=sz:J\xFCrgen\r\n"  // a stray Latin-1 byte
        "Unknown=qword:0000000000000001\r\n"
        "\r\n"
        "[" + kKey.ToUtf8() + "]\r\n"
        "CurrentTab=dword:00000001\r\n"
        "Title=sz:Z\xC3\xBCrich\r\n"
        "\r\n"
        "[Software\\Zeta]\n"
        "z=dword:00000009";
    ASSERT_TRUE(platform::WriteWholeFile(platform::RegistryFile(), before));
    CString title;
    EXPECT_TRUE(platform::RegReadString(kKey, u"Title", title));
    EXPECT_EQ(title, u"Z\u00FCrich");

    // Changed in step with the file: after each write the same edit is made here by hand, and the
    // bytes are compared once at the end.
    std::string expected = before;
    auto replace = [&expected](const std::string& from, const std::string& to) {
        size_t at = expected.find(from);
        // A fatal failure returns only from the lambda; it keeps a missing text from being
        // replaced at npos, which would throw.
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    };
    ASSERT_TRUE(platform::RegWriteDword(kKey, u"CurrentTab", 3));
    replace("CurrentTab=dword:00000001", "CurrentTab=dword:00000003");
    ASSERT_TRUE(platform::RegWriteString(kKey, u"Layout", u"\u00E9t\u00E9"));
    // A new value goes behind the last value of its section, before the blank line that separates
    // the sections.
    replace("Title=sz:Z\xC3\xBCrich\r\n", "Title=sz:Z\xC3\xBCrich\r\nLayout=sz:\xC3\xA9t\xC3\xA9\r\n");
    ASSERT_TRUE(platform::RegWriteBinary(u"Software\\New", u"", {0xAB}));
    // The old last line had no line end, so the first CR LF closes it and the second makes the
    // blank line before the new section. "@" stands for the unnamed value.
    expected += "\r\n\r\n[Software\\New]\r\n@=hex:ab\r\n";
    EXPECT_EQ(Bytes(), expected);
}

TEST_F(RegistryTest, WriteFailureIsReported)
{
    // The config folder cannot be made: a file stands where its parent should be.
    ASSERT_TRUE(platform::WriteWholeFile(m_dir.File(u"blocked"), "x"));
    platform::SetConfigFolderForTest(m_dir.Path() + u"blocked/zvmspro/");
    EXPECT_FALSE(platform::RegWriteString(kKey, u"a", u"b"));
    EXPECT_FALSE(platform::RegWriteDword(kKey, u"a", 1));
    EXPECT_FALSE(platform::WriteProfileString(u"S", u"a", u"b"));
    // Would be refused in a working folder as well, because the key path is empty.
    EXPECT_FALSE(platform::RegWriteString(u"", u"a", u"b"));  // no key path
}

// Environment variables of the user's folders, restored after each case.
class EnvVar {
public:
    // A null value removes the variable for the lifetime of the object, which is not the same as
    // setting it to an empty text.
    EnvVar(const char* name, const char* value) : m_name(name)
    {
        // Saved before the change, since setenv may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* m_name;
    // Without a value when the variable was not set, so that the destructor removes it instead of
    // leaving it empty.
    std::optional<std::string> m_old;
};

TEST_F(RegistryTest, ConfigFolderFollowsXdg)
{
    // An empty path switches the test folder off, so ConfigFolder works from the environment
    // again.
    platform::SetConfigFolderForTest(CString());
    {
        EnvVar xdg("XDG_CONFIG_HOME", "/custom/cfg");
        EXPECT_EQ(platform::ConfigFolder(), u"/custom/cfg/zvmspro/");
    }
    {
        // A relative path does not count, so the folder falls back to .config below HOME.
        EnvVar xdg("XDG_CONFIG_HOME", "relative/not/used");
        EnvVar home("HOME", "/home/tester");
        EXPECT_EQ(platform::ConfigFolder(), u"/home/tester/.config/zvmspro/");
    }
    {
        EnvVar xdg("XDG_CONFIG_HOME", nullptr);
        // The slash at the end must not be doubled in the result.
        EnvVar home("HOME", "/home/tester/");
        EXPECT_EQ(platform::ConfigFolder(), u"/home/tester/.config/zvmspro/");
    }
}

}  // namespace
