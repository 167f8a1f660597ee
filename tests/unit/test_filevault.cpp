// File vault transfers through Debian's curl, against a vault server that
// the test starts on 127.0.0.1 (tests/support/vaultserver.py).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "platform/files.h"
#include "platform/profile.h"
#include "scan/filevault.h"
#include "scan/vaulttransfers.h"
#include "tests/support/tempfolder.h"
#include "tests/support/vaultserver.h"
#include "tests/support/waitfor.h"
#include "tests/support/loopbacksocket.h"

namespace {

using zvtest::VaultServer;

// A read that fails gives an empty string, so this helper cannot tell a missing file from an empty
// one. The cases compare against text that is not empty, where both would show as a failure.
std::string Read(const CString& path)
{
    std::string data;
    platform::ReadWholeFile(path, data);
    return data;
}

// Gives each case its own temporary folder, running server, message collector and vault, already
// connected to one another. A case starts a transfer, which returns at once, then calls Ended() to
// collect the message posted at its end, and afterwards looks at the files and at the requests
// that the server recorded.
class VaultTest : public ::testing::Test {
protected:
    VaultTest() : server(temp.Utf8() + "/server")
    {
        vault.SetNotifyWindow(&window);
        vault.SetServer(server.Setting());
    }
    // A fatal assertion cannot be used in a constructor, so the server's readiness is checked
    // here. When it fails, the body of the case is not run.
    void SetUp() override { ASSERT_TRUE(server.Ready()); }

    // Waits for the posted end of the transfer; true when it went through.
    bool Ended()
    {
        // Without the early return, front() below would be called on an empty list when no message
        // came.
        if (!window.WaitFor(1, 60000)) {
            ADD_FAILURE() << "the transfer did not end";
            return false;
        }
        auto messages = window.Take();
        // Exactly one message per transfer is expected; a second would make the window handle one
        // end twice. The vault must also be free again by the time the message can be seen, so
        // that a handler can start the next transfer straight away.
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages.front().message, WM_VAULT_TRANSFER_DONE);
        EXPECT_FALSE(vault.IsBusy());
        return messages.front().wParam == 1;
    }
    // Names in the test's own folder beside the server's.
    std::vector<CString> LocalFiles() { return platform::ListFolder(temp.Path(), u"*"); }

    // The order of these members matters. The server's folder is built from `temp`, so `temp` has
    // to come first. Members are destroyed in reverse, so the vault goes before the window whose
    // address it was given.
    zvtest::TempFolder temp;
    VaultServer server;
    platform::CollectingTarget window;
    CFileVault vault;
};

}  // namespace

TEST_F(VaultTest, DownloadPostsTheFormAndWritesTheFile)
{
    // The body has a line break and control bytes, so the comparison below would notice any change
    // made to the data on its way to the file.
    server.SetStore({{"Lobby.zsp", "project body\n\x01\x02"}});
    ASSERT_TRUE(vault.DownloadVaultFile(u"Lobby.zsp", temp.File(u"Lobby.zsp"), u"installer", u"secret", u"Lobby",
                                        u"ignored"));
    EXPECT_TRUE(vault.IsBusy());
    ASSERT_TRUE(Ended());
    EXPECT_EQ(Read(temp.File(u"Lobby.zsp")), "project body\n\x01\x02");
    EXPECT_EQ(LocalFiles(), std::vector<CString>{u"Lobby.zsp"});  // no part file left

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["path"].asString(), VAULT_DOWNLOAD_PATH);
    // Names and order of the fields are compared in full. The last argument, "ignored", has no
    // place in the form: FileID is the name of the vault file itself.
    EXPECT_EQ(VaultServer::FieldNames(requests[0]),
              (std::vector<std::string>{"UserName", "Password", "ProjectName", "FileID"}));
    EXPECT_EQ(VaultServer::Field(requests[0], "ProjectName"), "Lobby");
    EXPECT_EQ(VaultServer::Field(requests[0], "FileID"), "Lobby.zsp");
}

TEST_F(VaultTest, UploadPostsTheFormAndTheFileWhateverItsName)
{
    // Characters that curl's form syntax would read as separators or quotes.
    const char16_t* names[] = {u"plain.zcp", u"semi;colon,comma.zcp", u"quote\"back\\slash\\.zcp",
                               u"type=text;filename=x.zcp", u"two words \u00E9.zcp"};
    size_t count = 0;
    for (const char16_t* name : names) {
        SCOPED_TRACE(CString(name).ToUtf8());
        const std::string content = "page of " + CString(name).ToUtf8();
        ASSERT_TRUE(platform::WriteWholeFile(temp.File(name), content));
        ASSERT_TRUE(vault.UploadVaultFile(temp.File(name), u"installer", u"secret", u"Lobby", u"p1"));
        ASSERT_TRUE(Ended());
        auto requests = server.Requests();
        // The server's record grows over the whole case, so the expected size goes up by one with
        // each name, and back() is the request just made.
        ASSERT_EQ(requests.size(), ++count);
        const Json::Value& r = requests.back();
        EXPECT_EQ(r["path"].asString(), VAULT_UPLOAD_PATH);
        EXPECT_EQ(VaultServer::FieldNames(r), (std::vector<std::string>{"UserName", "Password", "ProjectName", "FileID"}));
        EXPECT_EQ(VaultServer::Field(r, "FileID"), "p1");
        // The name itself may be sent in any form; what counts is one file part, in the right
        // field, with the content of exactly this file. As the content includes the name, a mix-up
        // between the files would show.
        ASSERT_EQ(r["files"].size(), 1u);
        EXPECT_EQ(r["files"][0]["field"].asString(), VAULT_UPLOAD_FILE_FIELD);
        EXPECT_EQ(r["files"][0]["content"].asString(), content);
    }
    // An upload without an id sends an empty FileID.
    ASSERT_TRUE(vault.UploadVaultFile(temp.File(u"plain.zcp"), u"installer", u"secret", u"Lobby", u""));
    ASSERT_TRUE(Ended());
    EXPECT_EQ(VaultServer::FieldNames(server.Requests().back()),
              (std::vector<std::string>{"UserName", "Password", "ProjectName", "FileID"}));
    EXPECT_EQ(VaultServer::Field(server.Requests().back(), "FileID"), "");
}

TEST_F(VaultTest, CredentialsReachCurlOnlyThroughItsInput)
{
    // curl is started through a wrapper that keeps its argument list.
    const std::string argvLog = temp.Utf8() + "/argv.log";
    const CString wrapper = temp.File(u"curl-wrapper");
    // The script writes its arguments with a NUL after each one, so arguments that contain blanks
    // or line breaks stay apart, and then becomes the real curl with the same arguments. The log
    // is overwritten on each run, so every row sees only its own.
    ASSERT_TRUE(platform::WriteWholeFile(
        wrapper, "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + argvLog + "'\nexec /usr/bin/curl \"$@\"\n"));
    ASSERT_EQ(chmod(platform::PathBytes(wrapper).c_str(), 0755), 0);
    vault.SetCurlProgram(wrapper);
    server.SetStore({{"f", "body"}});

    struct Row {
        const char* user;
        const char* password;
    } rows[] = {
        {"installer", "plain-Secret1"},
        {"in\"staller", "pa\"ss\\word\\"},
        // A line break must not end the config line and add an option.
        {"inst aller", "line1\nform-string = \"Injected=1"},
        {"tab\tuser", "cr\rx\ty\vz\""},
        // Form values are sent as they are: no local file is read.
        {"@/etc/hostname", "</etc/hostname"},
        {"\xC3\x9Cnicode", "p\xC3\xA4sswort\xE2\x82\xAC"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.password);
        // The server accepts only this account for the row, so a transfer that succeeds already
        // shows that both values arrived unchanged.
        server.SetAccount(r.user, r.password);
        ASSERT_TRUE(vault.DownloadVaultFile(u"f", temp.File(u"f"), CString::FromUtf8(r.user),
                                            CString::FromUtf8(r.password), u"Lobby"));
        EXPECT_TRUE(Ended());  // the server took the account
        ASSERT_FALSE(server.Requests().empty());
        // Kept as a copy, so that the checks below do not depend on how long the list from
        // Requests() lives.
        const Json::Value request = server.Requests().back();
        EXPECT_EQ(VaultServer::Field(request, "UserName"), r.user);
        EXPECT_EQ(VaultServer::Field(request, "Password"), r.password);
        // Four is the normal number of fields. With the "line1" password, a fifth one named
        // "Injected" would appear if the line break had started a new option.
        EXPECT_EQ(VaultServer::FieldNames(request).size(), 4u);

        std::string argv;
        ASSERT_TRUE(platform::ReadWholeFile(CString::FromUtf8(argvLog), argv));
        // Eleven bytes are "--config", a NUL, "-" and a NUL, so this finds two whole neighbouring
        // arguments. The "-" makes curl read its config from standard input, which keeps the
        // credentials out of the process list.
        EXPECT_NE(argv.find(std::string("--config\0-\0", 11)), std::string::npos);
        EXPECT_EQ(argv.find(r.user), std::string::npos);
        EXPECT_EQ(argv.find(r.password), std::string::npos);
        EXPECT_EQ(argv.find("secret"), std::string::npos);
    }
}

TEST_F(VaultTest, FailuresAreReportedAndLeaveTheOldFile)
{
    server.SetStore({{"there", "new body"}});
    const CString refused = CString::Formatted(u"http://127.0.0.1:%d", zvtest::RefusedLoopbackPort());
    struct Row {
        const char* what;
        bool upload;
        const char16_t* fileId;
        const char* password;
        bool unreachable;
    } rows[] = {
        {"wrong password", false, u"there", "wrong", false},
        {"server error", false, u"status-500", "secret", false},
        {"no such file", false, u"missing", "secret", false},
        {"unreachable server", false, u"there", "secret", true},
        {"wrong password", true, u"there", "wrong", false},
        {"server error", true, u"status-503", "secret", false},
        {"unreachable server", true, u"there", "secret", true},
    };
    // One file serves both directions: it is the destination of the downloads, which must not be
    // touched when they fail, and the source of the uploads.
    ASSERT_TRUE(platform::WriteWholeFile(temp.File(u"target"), "old body"));
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.what) + (r.upload ? " (upload)" : " (download)"));
        // Set again for each row, because an unreachable server from the row before would
        // otherwise stay in force.
        vault.SetServer(r.unreachable ? refused : server.Setting());
        const bool started =
            r.upload ? vault.UploadVaultFile(temp.File(u"target"), u"installer", CString::FromUtf8(r.password),
                                             u"Lobby", r.fileId)
                     : vault.DownloadVaultFile(r.fileId, temp.File(u"target"), u"installer",
                                               CString::FromUtf8(r.password), u"Lobby");
        ASSERT_TRUE(started);
        EXPECT_FALSE(Ended());
        EXPECT_EQ(Read(temp.File(u"target")), "old body");
        // Only "target" may remain, so a part file left by a failed download would be noticed
        // here.
        EXPECT_EQ(LocalFiles(), std::vector<CString>{u"target"});
    }
    // The file to send is missing.
    vault.SetServer(server.Setting());
    // A missing source file also counts as a failure of the running transfer: the call returns
    // true, and the bad news comes with the message.
    ASSERT_TRUE(vault.UploadVaultFile(temp.File(u"gone"), u"installer", u"secret", u"Lobby", u""));
    EXPECT_FALSE(Ended());
}

TEST_F(VaultTest, StalledTransferEndsByCancelOrTimeLimit)
{
    server.SetStore({{"f", "body"}});
    server.Stall();
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancel" : "time limit");
        const size_t before = server.Requests().size();
        // In the cancel round the normal limit stays, so it is the cancel that ends the transfer.
        // In the other round a limit of one second ends it without any call from the test.
        vault.SetTimeLimit(cancel ? VAULT_TIME_LIMIT_S : 1);
        ASSERT_TRUE(vault.DownloadVaultFile(u"f", temp.File(u"f"), u"installer", u"secret", u"Lobby"));
        // Waits until the request has reached the server, so that both rounds interrupt a transfer
        // that is really under way and not one that is still starting.
        ASSERT_TRUE(zvtest::WaitFor([&] { return server.Requests().size() > before; }, 20000));
        // One transfer at a time.
        EXPECT_FALSE(vault.UploadVaultFile(temp.File(u"f"), u"installer", u"secret", u"Lobby", u""));
        // A refused start has no message to wait for, so its reason must be readable at once.
        EXPECT_FALSE(vault.LastProblem().IsEmpty());
        if (cancel)
            vault.Cancel();
        EXPECT_FALSE(Ended());
        EXPECT_TRUE(LocalFiles().empty());
    }
    server.Release();
}

TEST(VaultCall, RefusedBeforeCurlRuns)
{
    // A transfer with nothing wrong in it. Each row below spoils one thing, so a refusal can only
    // come from that.
    VaultFileTransfer good;
    good.upload = false;
    good.localPath = u"/tmp/zv-vault-never-written";
    good.userName = u"installer";
    good.password = u"secret";
    good.fileId = u"f";
    struct Row {
        const char* what;
        CString setting;
        VaultFileTransfer transfer;
    } rows[] = {
        {"no server", u"", good},
        {"another scheme", u"file:///etc", good},
        {"a path in the setting", u"127.0.0.1/x", good},
        {"a user in the setting", u"user@127.0.0.1", good},
        {"no local file", u"127.0.0.1", good},
        {"NUL in the password", u"127.0.0.1", good},
        {"NUL in the file id", u"127.0.0.1", good},
        {"password too long", u"127.0.0.1", good},
    };
    // The first four rows are spoilt by their server setting, the other four here, by position.
    // Rows that are added or moved above need these indexes changed too.
    rows[4].transfer.localPath.Empty();
    // The NUL is added through a string of counted length, since a literal read up to its first
    // NUL would end at "se" and the row would test a short but valid password.
    rows[5].transfer.password = CString(u"se") + CString(std::u16string(1, u'\0')) + u"cret";
    rows[6].transfer.fileId = CString(u"f") + CString(std::u16string(1, u'\0'));
    // One character over the limit, the smallest length that has to be refused.
    rows[7].transfer.password = CString(std::u16string(VAULT_CREDENTIAL_LIMIT + 1, u'x'));
    for (const Row& r : rows) {
        VaultCurlCall call;
        CString why;
        EXPECT_FALSE(BuildVaultCurlCall(VAULT_CURL_PROGRAM, r.setting, r.transfer, 10, &call, &why)) << r.what;
        EXPECT_FALSE(why.IsEmpty()) << r.what;
    }

    platform::CollectingTarget window;
    CFileVault vault;
    vault.SetNotifyWindow(&window);
    EXPECT_FALSE(vault.DownloadVaultFile(u"f", good.localPath, u"installer", u"secret", u"Lobby"));  // no server
    vault.SetServer(u"127.0.0.1:9");
    // Now the server setting is in order and only the program cannot be started. This too is
    // reported by the return value, at once.
    vault.SetCurlProgram(u"/nonexistent/curl");
    EXPECT_FALSE(vault.DownloadVaultFile(u"f", good.localPath, u"installer", u"secret", u"Lobby"));
    EXPECT_FALSE(vault.IsBusy());
    // A call that returned false must not post a message as well, or the caller would be told of
    // the same failure twice.
    EXPECT_EQ(window.Pending(), 0u);
    EXPECT_FALSE(platform::FileExists(good.localPath));
}

// The program's transfers take the server from the settings file as it stands
// at each transfer, and keep the reported end of the last one.
TEST_F(VaultTest, ProgramTransfersReadTheServerSettingAtEachTransfer)
{
    const CString ini = temp.File(u"settings.ini");
    // The transfers get a function that names the settings file, not a server. At this point the
    // file does not exist, so the first download finds no server and is refused.
    CVaultTransfers transfers([&ini] { return ini; });
    transfers.SetNotifyWindow(&window);
    // -1 means that no transfer has reported its end yet, as distinct from 0 for failed and 1 for
    // done.
    EXPECT_EQ(transfers.m_nVaultResult, -1);
    EXPECT_FALSE(transfers.DownloadVaultFile(u"Lobby.zsp", temp.File(u"Lobby.zsp"), u"installer", u"secret", u"Lobby"));
    EXPECT_EQ(window.Pending(), 0u);

    ASSERT_TRUE(WritePrivateProfileString(VAULT_SERVER_SECTION, VAULT_SERVER_KEY, server.Setting(), ini));
    server.SetStore({{"Lobby.zsp", "project body"}});
    ASSERT_TRUE(transfers.DownloadVaultFile(u"Lobby.zsp", temp.File(u"Lobby.zsp"), u"installer", u"secret", u"Lobby"));
    ASSERT_TRUE(window.WaitFor(1, 60000));
    const auto messages = window.Take();
    ASSERT_EQ(messages.size(), 1u);
    // The test plays the part of the window here and passes the message's wParam on, which is how
    // the result gets into m_nVaultResult.
    transfers.OnTransferDone(messages.front().wParam);
    EXPECT_EQ(transfers.m_nVaultResult, 1);
    EXPECT_EQ(Read(temp.File(u"Lobby.zsp")), "project body");

    // The setting removed again: the next transfer has no server to go to.
    ASSERT_TRUE(WritePrivateProfileString(VAULT_SERVER_SECTION, VAULT_SERVER_KEY, nullptr, ini));
    // The file to send exists since the download above, so the refusal comes from the removed
    // server setting alone.
    EXPECT_FALSE(transfers.UploadVaultFile(temp.File(u"Lobby.zsp"), u"installer", u"secret", u"Lobby", u""));
    transfers.OnTransferDone(0);
    EXPECT_EQ(transfers.m_nVaultResult, 0);
}

// A name from the server becomes a single file name on this machine. Slashes, backslashes and
// control characters, including NUL and DEL, turn into underscores, so "../../etc/x" becomes
// ".._.._etc_x" and cannot lead out of the folder. "." and ".." get an underscore in front because
// they name folders, an empty name becomes "_", and other names with a leading dot are kept.
TEST(VaultLocalName, ServerNamesStayInsideTheFolder)
{
    struct Row {
        CString server;
        CString local;
    } rows[] = {
        {u"Main Hall", u"Main Hall"},
        {u"../../etc/x", u".._.._etc_x"},
        {u"/etc/passwd", u"_etc_passwd"},
        {u"a\\b/c", u"a_b_c"},
        {CString(u"nul") + CString(std::u16string(1, u'\0')) + u"byte", u"nul_byte"},
        {u"line\nbreak\x7F", u"line_break_"},
        {u".", u"_."},
        {u"..", u"_.."},
        {u"", u"_"},
        {u".hidden", u".hidden"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(VaultLocalName(r.server), r.local) << r.server.ToUtf8();

    // Long names are cut to 200 bytes, never inside a character.
    const CString longName = CString(std::u16string(150, u'\u00E9'));
    const CString cut = VaultLocalName(longName);
    // U+00E9 takes two bytes in UTF-8, so 150 of them make 300 bytes and exactly 100 fit into 200.
    EXPECT_EQ(cut, CString(std::u16string(100, u'\u00E9')));
    std::u16string many;
    for (int i = 0; i < 60; ++i)
        many += u"\U0001F600";
    const CString cutEmoji = VaultLocalName(CString(u"a") + CString(many));
    // The "a" takes one byte and each emoji four, so 49 emoji give 1 + 196 = 197 bytes, while a
    // fiftieth would reach 201. The cut therefore falls short of 200 instead of splitting a
    // character. In UTF-16 an emoji is two units, hence 49 * 2.
    EXPECT_EQ(cutEmoji, CString(u"a") + CString(many.substr(0, 49 * 2)));
}

TEST(CopyFileBinary, CopiesEveryByteAndKeepsTheOldFileOnFailure)
{
    zvtest::TempFolder temp;
    // Six is the exact number of bytes, with a NUL, CR LF and FF among them, so a copy that
    // stopped at the NUL or changed line ends would not compare equal.
    const std::string bytes("a\0b\r\n\xFF", 6);
    ASSERT_TRUE(platform::WriteWholeFile(temp.File(u"src"), bytes));
    EXPECT_TRUE(CopyFileBinary(temp.File(u"src"), temp.File(u"dst")));
    EXPECT_EQ(Read(temp.File(u"dst")), bytes);
    ASSERT_TRUE(platform::WriteWholeFile(temp.File(u"keep"), "kept"));
    // A source that cannot be read must be noticed before the destination is emptied or replaced,
    // or the failed copy would cost the user the old file.
    EXPECT_FALSE(CopyFileBinary(temp.File(u"missing"), temp.File(u"keep")));
    EXPECT_EQ(Read(temp.File(u"keep")), "kept");
    EXPECT_FALSE(CopyFileBinary(temp.File(u"src"), temp.File(u"no/such/folder/x")));
}
