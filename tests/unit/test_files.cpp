/*
 * Checks the platform file and folder layer against a real file system, with most cases working in
 * their own temporary folder. The file cases write through the platform functions and then look
 * again with the system's own calls, such as stat and lstat, so that a mistake made the same way
 * in writing and reading still shows. The folder cases feed in executable paths, environment
 * values and folder overrides, and compare the resulting paths and problem texts. Overrides and
 * environment variables belong to the whole process, so a case that changes them has to put them
 * back before the next one runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/folders.h"
#include "tests/support/tempfolder.h"

namespace {

using platform::ListKind;

TEST(Files, WholeFileRoundTripAndFailures)
{
    zvtest::TempFolder dir;
    // The explicit length is needed because the string constructor would otherwise stop at the NUL
    // after "bin". Eleven counts the ten written bytes and the literal's closing NUL, so a NUL is
    // tested both in the middle and at the end. The CR LF pair would show up any text-mode
    // translation.
    const std::string data("bin\0ary\r\n\xFF", 11);
    CString path = dir.File(u"Sch\u00FCtz \u2713.bin");  // a name beyond Latin-1 goes to the system as UTF-8
    ASSERT_TRUE(platform::WriteWholeFile(path, data));
    std::string back;
    EXPECT_TRUE(platform::ReadWholeFile(path, back));
    EXPECT_EQ(back, data);
    // The same name is built a second time from raw UTF-8 bytes: C3 BC is U+00FC and E2 9C 93 is
    // U+2713. The file is only found if both spellings lead to one name on disk.
    EXPECT_TRUE(platform::FileExists(dir.Path() + CString::FromUtf8("Sch\xC3\xBCtz \xE2\x9C\x93.bin")));

    // `back` still holds the eleven bytes of the successful read, so the check after this one
    // proves that a failed read empties its output instead of leaving old data there.
    EXPECT_FALSE(platform::ReadWholeFile(dir.File(u"missing"), back));
    EXPECT_TRUE(back.empty());
    EXPECT_FALSE(platform::ReadWholeFile(dir.Path(), back));  // a folder
    EXPECT_FALSE(platform::WriteWholeFile(dir.File(u"no/folder/x"), "x"));
    EXPECT_FALSE(platform::WriteWholeFile(dir.Path(), "x"));
    EXPECT_FALSE(platform::WriteWholeFile(u"", "x"));

    // Nothing but the file itself is left behind (no temporaries).
    auto names = platform::ListFolder(dir.Path(), u"*", ListKind::All);
    // ListKind::All counts folders too, so the single entry also proves that the failed write to
    // "no/folder/x" did not create the folder "no" on the way.
    ASSERT_EQ(names.size(), 1u);
}

TEST(Files, ReplacingKeepsPermissions)
{
    zvtest::TempFolder dir;
    CString path = dir.File(u"secret.ini");
    ASSERT_TRUE(platform::WriteWholeFile(path, "one"));
    // The mode is narrowed between two writes of the same path. A replacement that came up with
    // default permissions would make the contents readable to other users, so the second write has
    // to carry 0600 over.
    ASSERT_EQ(::chmod(path.ToUtf8().c_str(), 0600), 0);
    ASSERT_TRUE(platform::WriteWholeFile(path, "two"));
    struct stat st {};
    ASSERT_EQ(::stat(path.ToUtf8().c_str(), &st), 0);
    // st_mode also holds the file type bits; the mask keeps only the nine permission bits for the
    // comparison.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string back;
    platform::ReadWholeFile(path, back);
    EXPECT_EQ(back, "two");
}

TEST(Files, PathBytesRoundTrip)
{
    // Linux file names are bytes, not text, so a path must come back unchanged even where it is
    // not UTF-8. The entries are the different ways in which decoding can fail, next to two that
    // are valid.
    const std::string cases[] = {
        "plain/ascii",
        "Sch\xC3\xBCtz \xE2\x9C\x93 \xF0\x9F\x98\x80",  // UTF-8 up to four bytes
        "caf\xE9",                                      // a Latin-1 byte
        "\xFF\xFE\x80",
        "\xC3",              // a sequence cut short
        "\xC0\xAF",          // overlong '/'
        "\xED\xA0\x80",      // an encoded surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xF0\x9F\x98\x80\xED\xB2\x80",
    };
    // Two rules are checked for each entry. The way through PathFromBytes and PathBytes loses
    // nothing, and plain ToUtf8 gives the original bytes exactly when they were valid UTF-8. Code
    // that hands a path to the system therefore has to use PathBytes, since ToUtf8 would name
    // another file for "caf\xE9".
    for (const std::string& bytes : cases) {
        CString path = platform::PathFromBytes(bytes);
        EXPECT_EQ(platform::PathBytes(path), bytes) << testing::PrintToString(bytes);
        EXPECT_EQ(platform::IsValidUtf8(bytes), path.ToUtf8() == bytes) << testing::PrintToString(bytes);
    }
    EXPECT_EQ(platform::PathFromBytes("Sch\xC3\xBCtz"), u"Sch\u00FCtz");
    // A byte that does not decode is kept as the lone low surrogate 0xDC00 plus the byte, here
    // 0xDC00 + 0xE9 = 0xDCE9. That is also why the encoded surrogate ED B2 80 above must be
    // refused by the decoder: it stands for U+DC80, which would turn back into the single byte 80
    // instead of three bytes.
    EXPECT_EQ(platform::PathFromBytes("caf\xE9"), u"caf\xDCE9");
}

TEST(Files, NamesThatAreNotUtf8StillWork)
{
    // Follows one undecodable name through creating, writing, reading, listing, searching and
    // deleting. Both the folder and the file have such a byte, so the folder part of a path is
    // covered as well as the last name.
    zvtest::TempFolder dir;
    const std::string rawFolder = dir.Utf8() + "/Proj\xE9kt";
    const CString folder = platform::PathFromBytes(rawFolder);
    ASSERT_TRUE(platform::CreateFolders(folder + u"/Scans"));
    const CString file = folder + u"/Scans/Scan_" + platform::PathFromBytes("\xFF") + u".js";
    ASSERT_TRUE(platform::WriteWholeFile(file, "{}"));
    struct stat st {};
    EXPECT_EQ(::stat((rawFolder + "/Scans/Scan_\xFF.js").c_str(), &st), 0);  // the very bytes on disk
    std::string back;
    EXPECT_TRUE(platform::ReadWholeFile(file, back));
    EXPECT_EQ(back, "{}");
    auto names = platform::ListFolder(folder + u"/Scans", u"*.js");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(platform::FileExists(folder + u"/Scans/" + names[0]));  // a listed name opens
    // The letters differ in case while the escaped byte is the same on both sides, so ignoring
    // case must leave the escape value alone.
    EXPECT_EQ(platform::FindNameNoCase(folder + u"/Scans", u"SCAN_" + platform::PathFromBytes("\xFF") + u".JS"), names[0]);
    EXPECT_TRUE(platform::DeleteFile(file));
    // The platform call reported success; stat on the raw bytes confirms that the file really
    // went, and not one with a converted name.
    EXPECT_NE(::stat((rawFolder + "/Scans/Scan_\xFF.js").c_str(), &st), 0);
}

TEST(Files, ReplacingALinkReplacesItsTarget)
{
    zvtest::TempFolder dir;
    ASSERT_TRUE(platform::CreateFolders(dir.Path() + u"real"));
    ASSERT_TRUE(platform::WriteWholeFile(dir.File(u"real/ZVMS_Pro.ini"), "old"));
    // The link text is relative, and the system resolves it from the folder that holds the link,
    // so it reaches real/ZVMS_Pro.ini whatever the working directory of the test is.
    ASSERT_EQ(::symlink("real/ZVMS_Pro.ini", (dir.Utf8() + "/ZVMS_Pro.ini").c_str()), 0);
    ASSERT_TRUE(platform::WriteWholeFile(dir.File(u"ZVMS_Pro.ini"), "new"));
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it and report a regular file in
    // either case. If the write had put a new file over the link's name, the link would be gone
    // and the file in "real" would still say "old".
    ASSERT_EQ(::lstat((dir.Utf8() + "/ZVMS_Pro.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));  // still the link
    std::string back;
    platform::ReadWholeFile(dir.File(u"real/ZVMS_Pro.ini"), back);
    EXPECT_EQ(back, "new");
    // A link whose target does not exist is refused, with a message of its own, rather than having
    // the target created or the link replaced.
    ASSERT_EQ(::symlink("missing", (dir.Utf8() + "/dangling").c_str()), 0);
    EXPECT_FALSE(platform::WriteWholeFile(dir.File(u"dangling"), "x"));
    EXPECT_NE(platform::LastFileError().find("link to a missing file"), std::string::npos);
}

TEST(Files, ReadOnlyFileIsNotReplaced)
{
    // Root passes the permission check on a 0444 file, so the refusal expected below cannot be
    // seen when the tests run as root.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes read-only files";
    zvtest::TempFolder dir;
    const CString path = dir.File(u"ZVMS_Pro.ini");
    ASSERT_TRUE(platform::WriteWholeFile(path, "locked"));
    // On POSIX systems, renaming a new file over an old one needs write access to the folder only,
    // not to the file. The file's own read-only mode therefore has to be respected separately, and
    // this case guards that.
    ASSERT_EQ(::chmod(path.ToUtf8().c_str(), 0444), 0);
    EXPECT_FALSE(platform::WriteWholeFile(path, "again"));
    EXPECT_NE(platform::LastFileError().find("may not be written"), std::string::npos);
    std::string back;
    platform::ReadWholeFile(path, back);
    EXPECT_EQ(back, "locked");
}

TEST(Files, NewFileNeverReplacesOne)
{
    zvtest::TempFolder dir;
    const CString path = dir.File(u"Scan_1.js.bak");
    // Unlike WriteWholeFile, WriteNewFile succeeds only while the name is free. The second call
    // must fail with a message and leave "first" in place, which is what a caller making a backup
    // relies on.
    EXPECT_TRUE(platform::WriteNewFile(path, "first"));
    EXPECT_FALSE(platform::WriteNewFile(path, "second"));
    EXPECT_NE(platform::LastFileError().find("already there"), std::string::npos);
    std::string back;
    platform::ReadWholeFile(path, back);
    EXPECT_EQ(back, "first");
    EXPECT_FALSE(platform::WriteNewFile(dir.File(u"no/folder/x"), "x"));
    EXPECT_EQ(platform::ListFolder(dir.Path(), u"*", ListKind::All).size(), 1u);  // no temporaries left
}

TEST(Files, FoldersAndDeletion)
{
    zvtest::TempFolder dir;
    CString deep = dir.Path() + u"a/b/c";
    EXPECT_TRUE(platform::CreateFolders(deep));
    // Creating a folder that exists counts as success, with or without a closing slash, so callers
    // need not check beforehand.
    EXPECT_TRUE(platform::CreateFolders(deep + u"/"));  // already there
    EXPECT_TRUE(platform::FolderExists(deep));
    ASSERT_TRUE(platform::WriteWholeFile(deep + u"/f", "x"));
    // "f" is a regular file here, so no folder can be made below it, and the call has to report
    // that instead of stopping quietly at the part that exists.
    EXPECT_FALSE(platform::CreateFolders(deep + u"/f/g"));  // a file in the way
    EXPECT_TRUE(platform::DeleteFile(deep + u"/f"));
    EXPECT_FALSE(platform::FileExists(deep + u"/f"));
    // Deleting is judged by the outcome, that the file is not there, so a second delete of the
    // same path also succeeds.
    EXPECT_TRUE(platform::DeleteFile(deep + u"/f"));  // gone already
}

TEST(Files, WildcardsIgnoreCase)
{
    // The less obvious rows: "*.*" matches a name without a dot, as on Windows; "?" stands for
    // exactly one character, so "Scan_12.js" fails; "*" accepts an empty name, while an empty
    // pattern does not match "x"; and case is ignored beyond ASCII, as for U+00C4 and U+00E4.
    struct Case {
        const char16_t* name;
        const char16_t* pattern;
        bool match;
    } cases[] = {
        {u"Test.SWT", u"*.swt", true},   {u"test.swt", u"*.SWT", true},  {u"test.swtx", u"*.swt", false},
        {u"Scan_1.js", u"Scan_?.js", true}, {u"Scan_12.js", u"Scan_?.js", false}, {u"noext", u"*.*", true},
        {u"a.b.c", u"*.c", true},        {u"abc", u"a*b*c", true},       {u"acb", u"a*b*c", false},
        {u"", u"*", true},               {u"x", u"", false},             {u"\u00C4RGER.txt", u"\u00E4*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::MatchesWildcardNoCase(c.name, c.pattern), c.match) << CString(c.name) << " ~ " << CString(c.pattern);
}

TEST(Files, ListingsAreSortedAndMatchWithoutCase)
{
    zvtest::TempFolder dir;
    // The names are written out of order and include pairs that differ only in case. This relies
    // on a case-sensitive file system, where "A.SWT" and "a.swt" are two files.
    for (const char16_t* name : {u"b.swt", u"A.SWT", u"c.txt", u"a.swt", u"B.Swt"})
        ASSERT_TRUE(platform::WriteWholeFile(dir.File(name), "x"));
    ASSERT_TRUE(platform::CreateFolders(dir.Path() + u"Sub.swt"));
    ASSERT_TRUE(platform::CreateFolders(dir.Path() + u"another"));

    auto files = platform::ListFolder(dir.Path(), u"*.swt");
    // Order ignores case first and then puts the capital spelling ahead, so "A.SWT" precedes
    // "a.swt" and both precede "B.Swt". Sub.swt matches the pattern but is a folder, and the
    // default kind lists files only.
    std::vector<CString> expected{u"A.SWT", u"a.swt", u"B.Swt", u"b.swt"};
    EXPECT_EQ(files, expected);
    auto folders = platform::ListFolder(dir.Path(), u"*", ListKind::Folders);
    EXPECT_EQ(folders, (std::vector<CString>{u"another", u"Sub.swt"}));
    // Seven is the five files plus the two folders; "another" has no dot and is still matched by
    // "*.*".
    EXPECT_EQ(platform::ListFolder(dir.Path(), u"*.*", ListKind::All).size(), 7u);
    EXPECT_TRUE(platform::ListFolder(dir.File(u"missing"), u"*").empty());

    // Opening by a built name finds the stored spelling; an exact spelling wins.
    EXPECT_EQ(platform::FindNameNoCase(dir.Path(), u"C.TXT"), u"c.txt");
    // Both "B.Swt" and "b.swt" fit when case is ignored. The exact spelling has to win, or opening
    // one file could silently give the other.
    EXPECT_EQ(platform::FindNameNoCase(dir.Path(), u"b.swt"), u"b.swt");
    EXPECT_EQ(platform::FindNameNoCase(dir.Path(), u"SUB.SWT"), u"Sub.swt");
    // An empty string is the answer for no match, so callers must test for it before joining it to
    // a folder, where it would name the folder itself.
    EXPECT_EQ(platform::FindNameNoCase(dir.Path(), u"none.swt"), u"");
}

// Sets or removes one environment variable for the length of a scope and puts the former state
// back at its end. The environment is shared by the whole process, so a value left behind would
// change the folders that later cases compute. Guards declared one after another are undone in
// reverse order.
class FolderEnv {
public:
    // A null `value` removes the variable. The old text is copied before the change, since the
    // pointer from getenv may no longer be good after setenv or unsetenv.
    FolderEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~FolderEnv()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, and the destructor uses it again, so the name must outlive the
    // guard. The string literals passed here do.
    const char* m_name;
    // Empty means that the variable was not set, which differs from being set to an empty string;
    // the destructor uses this to choose between unsetenv and setenv.
    std::optional<std::string> m_old;
};

TEST(Folders, ProgramFolderIsTheExecutablesWhenWritable)
{
    // The flag says whether the executable's folder can be written. If so, that folder is used,
    // with a closing slash added. If not, the per-user folder is taken: XDG_DATA_HOME when set,
    // otherwise .local/share below HOME, each with zvmspro/ appended.
    EXPECT_EQ(platform::ResolveProgramFolder(u"/opt/zvmspro", true), u"/opt/zvmspro/");
    {
        FolderEnv xdg("XDG_DATA_HOME", "/data/home");
        EXPECT_EQ(platform::ResolveProgramFolder(u"/usr/bin/", false), u"/data/home/zvmspro/");
    }
    {
        FolderEnv xdg("XDG_DATA_HOME", nullptr);
        FolderEnv home("HOME", "/home/tester");
        EXPECT_EQ(platform::ResolveProgramFolder(u"/usr/bin/", false), u"/home/tester/.local/share/zvmspro/");
        EXPECT_EQ(platform::UserDataFolder(), u"/home/tester/.local/share/zvmspro/");
    }
}

// An installed program (bin/ beside share/zvmspro/) reads its resources from
// share/zvmspro/ and writes to the per-user folder even when bin/ is writable.
TEST(Folders, InstalledLayoutIsToldByTheShareFolderBesideBin)
{
    zvtest::TempFolder dir;
    const CString root = dir.Path();
    for (const char16_t* folder : {u"inst/bin/", u"inst/share/zvmspro/", u"build/test/", u"build/share/zvmspro/",
                                   u"bare/bin/", u"odd/bin/", u"odd/share/"})
        ASSERT_TRUE(platform::CreateFolders(root + folder));
    // Puts a regular file where the share folder would be, so the "odd" row shows that the name
    // alone is not enough and it has to be a folder.
    ASSERT_TRUE(platform::WriteWholeFile(root + u"odd/share/zvmspro", "not a folder"));
    const struct {
        const char16_t* exeFolder;
        const char16_t* installedData;  // relative to the temporary folder; nullptr: not installed
    } cases[] = {
        {u"inst/bin/", u"inst/share/zvmspro/"},
        {u"inst/bin", u"inst/share/zvmspro/"},
        {u"build/test/", nullptr},  // a build tree with an install prefix beside it
        {u"bare/bin/", nullptr},
        {u"odd/bin/", nullptr},
    };
    // Fixes the per-user folder, so that the expected paths below do not depend on the account
    // that runs the tests.
    FolderEnv xdg("XDG_DATA_HOME", "/data/home");
    for (const auto& c : cases) {
        const CString exe = root + c.exeFolder;
        SCOPED_TRACE(exe.ToUtf8());
        if (c.installedData) {
            EXPECT_EQ(platform::InstalledDataFolder(exe), root + c.installedData);
            EXPECT_EQ(platform::ResolveResourceFolder(exe), root + c.installedData);
            // The writable flag is true here and still the per-user folder is expected: the
            // installed layout decides before the flag is considered.
            EXPECT_EQ(platform::ResolveProgramFolder(exe, true), u"/data/home/zvmspro/");
        } else {
            EXPECT_EQ(platform::InstalledDataFolder(exe), u"");
            EXPECT_EQ(platform::ResolveResourceFolder(exe), platform::WithTrailingSlash(exe) + u"res/");
            EXPECT_EQ(platform::ResolveProgramFolder(exe, true), platform::WithTrailingSlash(exe));
        }
        EXPECT_EQ(platform::ResolveProgramFolder(exe, false), u"/data/home/zvmspro/");
    }
}

TEST(Folders, ExecutableFolderAndOverrides)
{
    char buf[4096];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    ASSERT_GT(n, 0);
    // readlink does not add a closing NUL, so the string is built from the returned length.
    // Cutting just after the last slash keeps that slash, the form in which the platform functions
    // return folders.
    std::string exe(buf, static_cast<size_t>(n));
    CString exeFolder = CString::FromUtf8(exe.substr(0, exe.rfind('/') + 1));
    EXPECT_EQ(platform::ExecutableFolder(), exeFolder);

    // The current folders are remembered before being overridden and are set again at the end,
    // because the overrides outlast this case.
    CString program = platform::ProgramFolder();
    CString resources = platform::ResourceFolder();
    platform::SetProgramFolderForTest(u"/tmp/p");
    platform::SetResourceFolderForTest(u"/tmp/r/");
    EXPECT_EQ(platform::ProgramFolder(), u"/tmp/p/");
    EXPECT_EQ(platform::ResourceFolder(), u"/tmp/r/");
    // An empty override brings back the computed folders, which the following lines then compare
    // with the executable's own place.
    platform::SetProgramFolderForTest(CString());
    platform::SetResourceFolderForTest(CString());
    // The build folder is writable, so the program folder is the executable's; res/ sits beside it.
    EXPECT_FALSE(platform::IsInstalled());
    EXPECT_EQ(platform::ProgramFolder(), exeFolder);
    EXPECT_EQ(platform::ResourceFolder(), exeFolder + u"res/");
    EXPECT_EQ(platform::SettingsFile(), exeFolder + u"ZVMS_Pro.ini");
    platform::SetProgramFolderForTest(program);
    platform::SetResourceFolderForTest(resources);
}

TEST(Folders, WritableFolderCheckNamesTheFolder)
{
    zvtest::TempFolder dir;
    EXPECT_EQ(platform::CheckWritableFolder(dir.Path()), u"");
    // The check creates a missing folder along with its parents, then tries a file in it and
    // removes that again. An empty text means that the folder can be used.
    const CString missing = dir.Path() + u"made/on/demand/";
    EXPECT_EQ(platform::CheckWritableFolder(missing), u"");
    EXPECT_TRUE(platform::FolderExists(missing));
    EXPECT_EQ(platform::ListFolder(missing, u"*", platform::ListKind::All).size(), 0u);  // the probe is gone

    const std::string rawFolder = dir.Utf8() + "/Programm\xE9/";
    EXPECT_EQ(platform::CheckWritableFolder(platform::PathFromBytes(rawFolder)), u"");
    struct stat st {};
    EXPECT_EQ(::stat(rawFolder.c_str(), &st), 0);

    ASSERT_TRUE(platform::WriteWholeFile(dir.File(u"blocked"), "x"));
    const struct {
        CString folder;
        const char16_t* reason;
    } failing[] = {
        {dir.Path() + u"blocked/zvmspro/", u"cannot be created (Not a directory)"},
        {u"/proc/self/", u"Files cannot be written in the folder"},
    };
    for (const auto& f : failing) {
        CString problem = platform::CheckWritableFolder(f.folder);
        // Find gives the position of the text, or a negative number when it is absent, so 0 or
        // more means found. The folder has to appear in quotes, since the user needs to know which
        // one to repair.
        EXPECT_GE(problem.Find(u"\"" + f.folder + u"\""), 0) << problem;
        EXPECT_GE(problem.Find(f.reason), 0) << problem;
    }
}

TEST(Folders, ProgramFolderProblemIsReported)
{
    zvtest::TempFolder dir;
    const CString before = platform::ProgramFolder();
    platform::SetProgramFolderForTest(dir.Path() + u"program/");
    EXPECT_EQ(platform::ProgramFolderProblem(), u"");
    EXPECT_TRUE(platform::FolderExists(dir.Path() + u"program/"));
    ASSERT_TRUE(platform::WriteWholeFile(dir.File(u"blocked"), "x"));
    platform::SetProgramFolderForTest(dir.Path() + u"blocked/program/");
    const CString problem = platform::ProgramFolderProblem();
    // The override is undone before the comparison. The problem text was already taken into
    // `problem`, so nothing below depends on the temporary folder still being the program folder.
    platform::SetProgramFolderForTest(before);
    EXPECT_EQ(problem, u"Program folder: The folder \"" + dir.Path() +
                           u"blocked/program/\" cannot be created (Not a directory). Settings, scan files and logs "
                           u"will not be saved.");
}

TEST(Folders, ASettingsFolderOfItsOwnIsCheckedToo)
{
    zvtest::TempFolder dir;
    ASSERT_TRUE(platform::WriteWholeFile(dir.File(u"blocked"), "x"));
    const CString good = dir.Path() + u"data/", good2 = dir.Path() + u"config/";
    const CString bad = dir.Path() + u"blocked/data/", bad2 = dir.Path() + u"blocked/config/";
    const CString programSays = u"Program folder: The folder \"" + bad +
                                u"\" cannot be created (Not a directory). Settings, scan files and logs will not be saved.";
    const CString settingsSays =
        u"Settings folder: The folder \"" + bad2 + u"\" cannot be created (Not a directory). Settings will not be saved.";
    const struct {
        CString program, settings, expected;
    } cases[] = {
        {good, good2, u""},
        {bad, bad, programSays},  // one folder, said once
        {good, bad2, settingsSays},
        {bad, bad2, programSays + u"\r\n" + settingsSays},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::FolderProblems(c.program, c.settings), c.expected);
    EXPECT_TRUE(platform::FolderExists(good2));
}

TEST(Folders, UserFoldersFromBytesThatAreNotUtf8)
{
    // The folder comes from an environment variable as raw bytes, so the comparison uses
    // PathBytes; ToUtf8 would not give F6 back.
    FolderEnv xdg("XDG_DATA_HOME", "/data/h\xF6me");
    EXPECT_EQ(platform::PathBytes(platform::UserDataFolder()), "/data/h\xF6me/zvmspro/");
    FolderEnv noXdg("XDG_CONFIG_HOME", nullptr);
    FolderEnv home("HOME", "/home/j\xFCrgen");
    const CString before = platform::ConfigFolder();
    // Clears an override that may already be in force, so that ConfigFolder really works from
    // HOME. The result is stored as bytes before the former folder is set again.
    platform::SetConfigFolderForTest(CString());
    const std::string config = platform::PathBytes(platform::ConfigFolder());
    platform::SetConfigFolderForTest(before);
    EXPECT_EQ(config, "/home/j\xFCrgen/.config/zvmspro/");
}

}  // namespace
