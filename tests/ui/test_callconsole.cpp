// The project bundle exchange dialog, driven by its control ids, sending and
// fetching bundles through curl against a vault server that the test starts
// on 127.0.0.1 (tests/support/vaultserver.py).
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <filesystem>
#include <functional>
#include <set>

#include "common/programfolders.h"
#include "dialogs/dialogcallconsole.h"
#include "platform/files.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/vaultserver.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/loopbacksocket.h"

namespace {

using zvtest::VaultServer;

// The quote, backslash and newline each need escaping on a command line or in a quoted config
// value. The server's account and the dialog get the same constant, so an upload that is accepted
// shows the password arrived unchanged.
const char* const kPassword = "pa\"ss\\wo\nrd";

std::string Read(const CString& path)
{
    std::string data;
    platform::ReadWholeFile(path, data);
    return data;
}

// Keeps the order of the requests, so one comparison checks which files were asked for, their
// order and their number.
std::vector<std::string> FileIds(const std::vector<Json::Value>& requests)
{
    std::vector<std::string> ids;
    for (const Json::Value& r : requests)
        ids.push_back(VaultServer::Field(r, "FileID"));
    return ids;
}

// Each test gets its own temp folder, server and program folders, so nothing carries over between
// tests. A test prepares a dialog, runs it through Run, then compares the server's request list
// and the files on disk.
class CallConsole : public ::testing::Test {
protected:
    // Members are built in the order they are declared, not in the order of this list: temp comes
    // first because server and bundle take their paths from it. saved copies the program folders
    // before the body replaces them, and bundle is already set when the body creates that folder.
    CallConsole() : server(temp.Utf8() + "/server"), saved(ProgramFolders())
    {
        SetProgramFolders(temp.Path() + u"program/");
        platform::CreateFolders(bundle);
        server.SetAccount("installer", kPassword);
    }
    // The program folders outlive the test, so they are put back here, before the members, and
    // with them the temp folder, are destroyed.
    ~CallConsole() override { ProgramFolders() = saved; }
    // A fatal failure here makes gtest skip the test body, which a check in the constructor could
    // not do.
    void SetUp() override { ASSERT_TRUE(server.Ready()); }

    void Prepare(CDialogCallConsole& dlg, bool upload)
    {
        dlg.m_bUploadMode = upload ? 1 : 0;
        dlg.m_strUserName = u"installer";
        dlg.m_strPassword = CString::FromUtf8(kPassword);
        dlg.m_strProjectName = u"Lobby";
        // The field changes meaning with the direction: an upload names the project file itself, a
        // download names the folder that receives "Lobby.zsp".
        dlg.m_strProjectFilePlace = upload ? bundle + u"Lobby.zsp" : temp.Path() + u"projects/";
        dlg.m_strBundleFolder = bundle;
        dlg.m_strServer = server.Setting();
    }
    // A bundle on disk: the project file, the side files and the pages.
    void WriteBundle(const std::string& pageList, const std::vector<std::string>& pages)
    {
        // Each file's content tells which file it is, so a test can recognise an upload even when
        // its FileID is empty.
        platform::WriteWholeFile(bundle + u"Lobby.zsp", "project");
        platform::WriteWholeFile(bundle + u"_prj.zcp", pageList);
        for (const char* side : {"_prj.lib", "_prj.png", "_prj.drv"})
            platform::WriteWholeFile(bundle + CString(side), std::string("side ") + side);
        for (const std::string& page : pages)
            platform::WriteWholeFile(bundle + CString::FromUtf8(page + ".zcp"), "page " + page);
    }
    // Runs the dialog; `during` acts while it runs, then the run is waited for.
    INT_PTR Run(CDialogCallConsole& dlg, const std::function<void(platform::ModalDialog&)>& during = {})
    {
        zvtest::ScriptedPrompts prompts;
        // DoModal blocks, so the callback has to be registered first. It runs inside DoModal and
        // reaches the fixture and dlg by reference.
        prompts.DriveDialog(IDD_CALL_CONSOLE, [&](platform::ModalDialog& d) {
            caption = d.GetDialogCaption();
            if (during)
                during(d);
            // A non-fatal check: after a timeout the output and the screenshot are still taken,
            // which helps explain the failure.
            EXPECT_TRUE(zvtest::PumpUntil([&] { return d.IsDialogEnded(); }, 60000));
            output = d.GetItemText(IDC_CONSOLE_OUTPUT);
            zvtest::KeepScreenshot(&dlg, u"callconsole");
        });
        return dlg.DoModal();
    }
    // Every file under the test folder but the server's and the program's.
    std::set<std::string> LocalTree()
    {
        std::set<std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(temp.Utf8())) {
            const std::string rel = std::filesystem::relative(e.path(), temp.Utf8()).string();
            // rfind with position 0 can match only at the start, so this is a prefix test. Folders
            // are left out, so an empty "bundle" or "projects" does not count.
            if (e.is_regular_file() && rel.rfind("server/", 0) != 0 && rel.rfind("program/", 0) != 0)
                out.insert(rel);
        }
        return out;
    }

    // Keep temp above server and bundle, which use its path. Destruction runs in reverse, so the
    // server goes before the folder it works in.
    zvtest::TempFolder temp;
    VaultServer server;
    ProgramFolderTexts saved;
    CString bundle = temp.Path() + u"bundle/";
    CString caption;
    CString output;
};

}  // namespace

TEST_F(CallConsole, UploadSendsTheBundleAndSkipsRemovedPages)
{
    // One entry for each case: 0 sends the page with its id, 1 sends it with an empty id, and
    // integer 2 skips it. A name that is not a string, or a missing id, drops the entry.
    WriteBundle(R"({"controllers": [
        {"name": "Hall", "id": "c0", "is_rem": 0},
        {"name": "Foyer", "id": "c1", "is_rem": 1},
        {"name": "Old", "id": "c2", "is_rem": 2},
        {"name": "Plain", "id": "c3", "is_rem": 2.0},
        {"name": 5, "id": "c4"},
        {"name": "NoId"}]})",
                {"Hall", "Foyer", "Old", "Plain"});
    CDialogCallConsole dlg;
    Prepare(dlg, true);
    EXPECT_EQ(Run(dlg), IDOK);
    EXPECT_EQ(caption, u"Upload to Vantrel Server");

    auto requests = server.Requests();
    // "is_rem" 2.0 is no integer: the page goes with its id.
    EXPECT_EQ(FileIds(requests), (std::vector<std::string>{"", "", "", "", "", "c0", "", "c3"}));
    std::vector<std::string> contents;
    for (const Json::Value& r : requests) {
        EXPECT_EQ(r["path"].asString(), VAULT_UPLOAD_PATH);
        EXPECT_EQ(VaultServer::Field(r, "ProjectName"), "Lobby");
        contents.push_back(r["files"][0]["content"].asString());
    }
    // Fatal, because the lines below index into the vector.
    ASSERT_EQ(contents.size(), 8u);
    EXPECT_EQ(contents[0], "project");
    EXPECT_EQ(contents[4], "side _prj.drv");
    EXPECT_EQ(contents[5], "page Hall");
    EXPECT_EQ(contents[6], "page Foyer");

    // curl's output is shown and logged; the password is neither.
    EXPECT_NE(output.Find(u"OK"), -1);
    const std::string log = Read(temp.Path() + u"program/res/_console.log");
    EXPECT_NE(log.find("OK\n"), std::string::npos);
    for (const std::string& shown : {output.ToUtf8(), log}) {
        // The two pieces lie on either side of the backslash, so a copy of the password with only
        // the backslash doubled would still be found.
        EXPECT_EQ(shown.find("pa\"ss"), std::string::npos);
        EXPECT_EQ(shown.find("wo\nrd"), std::string::npos);
    }
}

TEST_F(CallConsole, DownloadFetchesEveryListedPageUnderASafeName)
{
    // Foyer has no id and no stored page, and the request list below shows it is never asked for.
    server.SetStore({
        {"_prj.zcp", R"({"controllers": [
            {"name": "Hall", "id": "c0", "is_rem": 2},
            {"name": "../../etc/x", "id": "c1"},
            {"name": "sub/dir\\name", "id": "c2"},
            {"name": "Foyer"}]})"},
        {"Lobby.zsp", "project"},
        {"_prj.lib", "lib"},
        {"_prj.png", "png"},
        {"_prj.drv", "drv"},
        {"Hall.zcp", "page Hall"},
        {"../../etc/x.zcp", "page x"},
        {"sub/dir\\name.zcp", "page sub"},
    });
    platform::CreateFolders(temp.Path() + u"projects/");
    CDialogCallConsole dlg;
    Prepare(dlg, false);
    EXPECT_EQ(Run(dlg), IDOK);
    EXPECT_EQ(caption, u"Download from Vantrel Server");

    // Pages are fetched by their names on the server, whatever "is_rem" says.
    EXPECT_EQ(FileIds(server.Requests()),
              (std::vector<std::string>{"_prj.zcp", "Lobby.zsp", "_prj.lib", "_prj.png", "_prj.drv", "Hall.zcp",
                                        "../../etc/x.zcp", "sub/dir\\name.zcp"}));
    // ... and kept inside the bundle folder, and nowhere else.
    EXPECT_EQ(LocalTree(), (std::set<std::string>{"projects/Lobby.zsp", "bundle/_prj.zcp", "bundle/_prj.lib",
                                                  "bundle/_prj.png", "bundle/_prj.drv", "bundle/Hall.zcp",
                                                  "bundle/.._.._etc_x.zcp", "bundle/sub_dir_name.zcp"}));
    EXPECT_EQ(Read(bundle + u".._.._etc_x.zcp"), "page x");
    EXPECT_EQ(Read(bundle + u"sub_dir_name.zcp"), "page sub");
    EXPECT_EQ(Read(temp.Path() + u"projects/Lobby.zsp"), "project");
}

TEST_F(CallConsole, TheFirstFailureEndsTheRun)
{
    // Hall is the sixth upload, after the five fixed files, so an error answer there gives 6
    // requests and Foyer is never sent.
    const std::string pages = R"({"controllers": [
        {"name": "Hall", "id": "say-Error: the vault is full", "is_rem": 0},
        {"name": "Foyer", "id": "c1", "is_rem": 0}]})";
    struct Row {
        const char* what;
        bool upload;
        std::function<void(CDialogCallConsole&)> setup;
        // Counts only requests that reach the server: a refused password still counts as one, a
        // refused connection as none.
        size_t requests;
    } rows[] = {
        // A 404 for "_prj.lib": the files after it are not asked for.
        {"missing file", false, [](CDialogCallConsole&) {}, 3},
        // The answer to the first page reads "Error".
        {"error in the output", true, [](CDialogCallConsole&) {}, 6},
        {"wrong password", true, [](CDialogCallConsole& d) { d.m_strPassword = u"wrong"; }, 1},
        {"unreachable server", true, [](CDialogCallConsole& d) {
             d.m_strServer = CString::Formatted(u"http://127.0.0.1:%d", zvtest::RefusedLoopbackPort());
         }, 0},
        {"no server set", true, [](CDialogCallConsole& d) { d.m_strServer = u""; }, 0},
    };
    // The server's list grows over all rows, so each row is measured by difference: 3 after the
    // first row, 9 after the second, giving 6.
    size_t before = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        WriteBundle(pages, {"Hall", "Foyer"});
        server.SetStore({{"_prj.zcp", pages}, {"Lobby.zsp", "project"}});
        platform::CreateFolders(temp.Path() + u"projects/");
        CDialogCallConsole dlg;
        Prepare(dlg, r.upload);
        // Runs after Prepare so that it can override the working settings.
        r.setup(dlg);
        EXPECT_EQ(Run(dlg), IDCANCEL);
        const size_t now = server.Requests().size();
        EXPECT_EQ(now - before, r.requests);
        before = now;
    }
}

TEST_F(CallConsole, CancelLetsTheRunningFileFinishAndStartsNoOther)
{
    server.SetStore({{"_prj.zcp", R"({"controllers": []})"}, {"Lobby.zsp", "project"}});
    // Holds back the answer, so the first transfer is surely still running when Cancel is clicked.
    server.Stall();
    CDialogCallConsole dlg;
    Prepare(dlg, false);
    EXPECT_EQ(Run(dlg,
                  [&](platform::ModalDialog& d) {
                      // A fatal failure leaves only this lambda; Run still goes on to wait for the
                      // dialog to end.
                      ASSERT_TRUE(zvtest::PumpUntil([&] { return server.Requests().size() == 1; }, 20000));
                      EXPECT_TRUE(d.ClickItem(IDC_CONSOLE_CANCEL));
                      EXPECT_TRUE(zvtest::PumpPosted());
                      EXPECT_FALSE(d.IsDialogEnded());  // the file still goes
                      // Must come before the lambda returns, since Run then waits for the dialog,
                      // which ends only once this file is through.
                      server.Release();
                  }),
              IDCANCEL);
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(Read(bundle + u"_prj.zcp"), R"({"controllers": []})");
}

TEST_F(CallConsole, EscapeEndsAtOnceAndLeavesNoPartialFile)
{
    server.SetStore({{"_prj.zcp", "{}"}});
    server.Stall();
    CDialogCallConsole dlg;
    Prepare(dlg, false);
    EXPECT_EQ(Run(dlg,
                  [&](platform::ModalDialog& d) {
                      // Waits until the server has the request, so that Escape interrupts a
                      // transfer under way and not one yet to start.
                      ASSERT_TRUE(zvtest::PumpUntil([&] { return server.Requests().size() == 1; }, 20000));
                      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                      QApplication::sendEvent(&dlg, &press);
                      // Checked with the server still stalled and no events pumped: unlike Cancel,
                      // Escape does not wait for the file.
                      EXPECT_TRUE(d.IsDialogEnded());
                  }),
              IDCANCEL);
    server.Release();
    // The constructor's bundle folder exists, but only regular files are listed, so an empty set
    // means nothing was written.
    EXPECT_TRUE(LocalTree().empty());
}

TEST_F(CallConsole, PageListThatIsNoJsonStartsNothing)
{
    // The JSON breaks off inside the array. The project and side files are still there, so the
    // page list alone stops the upload.
    WriteBundle("{\"controllers\": [", {});
    CDialogCallConsole dlg;
    Prepare(dlg, true);
    EXPECT_EQ(Run(dlg,
                  [&](platform::ModalDialog& d) {
                      // Handles posted events first, so a run that was going to start would have
                      // had its chance.
                      EXPECT_TRUE(zvtest::PumpPosted());
                      EXPECT_FALSE(d.IsDialogEnded());
                      // Nothing runs, so Cancel ends the dialog.
                      EXPECT_TRUE(d.ClickItem(IDC_CONSOLE_CANCEL));
                  }),
              IDCANCEL);
    // The project file normally goes first, so no request at all means the page list is parsed
    // before anything is sent.
    EXPECT_TRUE(server.Requests().empty());
}
