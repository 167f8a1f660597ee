// Command 547 "System Firmware" on the real main frame against simulated
// units in the test network (tests/sim/main_fwunit.cpp): two encoders and a
// decoder are loaded one after the other; the second encoder dies in the
// middle of its image. It is reported failed, the others are loaded with
// the whole image, every result reaches the status log, and "Exit and
// Re-Scan" closes the dialog and starts the network scan.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "device/firmwarerecord.h"
#include "dialogs/dialogmultiloading.h"
#include "dialogs/dialognetselect.h"
#include "dialogs/dialogwait.h"
#include "platform/files.h"
#include "platform/qt/qtuiwaiter.h"
#include "tests/support/firmwareunitsim.h"
#include "tests/support/netguard.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scaledtimers.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/simprocess.h"

namespace {

using zvtest::FirmwareTestImage;
using zvtest::ReadWholeFile;
using FirmwareUnit = zvtest::FirmwareUnitSim;

class MultiLoadingNet : public testing::Test {
protected:
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 3u);
        base = dir.path().toStdString() + "/";
        folders.emplace(CString::FromUtf8(base));
        m_previousWaiter = platform::SetUiWaiter(&waiter);
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->Canvas().SetTimerHost(&ticks);
    }
    void TearDown() override
    {
        frame.reset();
        platform::SetUiWaiter(m_previousWaiter);
        folders.reset();
    }
    // A unit of the scan, as the found-unit processing leaves it.
    CSDevice* AddUnit(int type, const zvtest::NetnsHost& host, const char16_t* name, int bootVersion)
    {
        auto* unit = new CSDevice();
        unit->DeviceType = type;
        unit->MainIPAddress = CString::FromUtf8(host.addr);
        unit->DeviceName = name;
        unit->SystemID = 1;
        unit->MainVersion = u"1.0.3";
        unit->BootVersionNumber = bootVersion;
        unit->SetOwner(frame->DeviceOwner());
        auto& scan = frame->Session().m_scan;
        (type % 2 == 1 ? scan.m_arrEncoders : scan.m_arrDecoders).push_back(unit);
        return unit;
    }
    void LoadFile(int type, const std::string& name, const std::string& package)
    {
        const CString path = CString::FromUtf8(base + name);
        ASSERT_TRUE(platform::WriteWholeFile(path, package));
        ASSERT_NE(frame->Session().m_firmwareFiles.LoadFirmwareFile(type, path, 0), nullptr);
    }

    QTemporaryDir dir;
    std::string base;
    std::vector<zvtest::NetnsHost> hosts;
    std::optional<zvtest::ScopedProgramFolders> folders;
    // The program's pauses (a second before the bootloader's session, six before
    // a page download, the link's own) pass twenty times faster; the waits that
    // are counted in timer ticks (the restart into the bootloader, the loader's
    // and the link's time-outs) five times faster, on the canvas's timers.
    zvtest::ScaledClock clock{20};
    platform::qt::QtUiWaiter waiter{clock};
    zvtest::ScaledTimerHost ticks{5};
    std::unique_ptr<CMainFrame> frame;

private:
    platform::UiWaiter* m_previousWaiter = nullptr;
};

}  // namespace

TEST_F(MultiLoadingNet, AUnitThatDiesMidLoadIsReportedFailedAndTheOthersAreLoadedAndLogged)
{
    // The encoders' bootloaders take pages (boot version 1.0.8 and later),
    // the decoder's takes blocks. The second encoder dies after two of its
    // three pages.
    FirmwareUnit lobby(hosts[0], base, "lobby", {"--protocol", "page"});
    FirmwareUnit stage(hosts[1], base, "stage", {"--protocol", "page", "--die-after-pages", "2"});
    FirmwareUnit screen(hosts[2], base, "screen", {"--protocol", "block"});
    for (const FirmwareUnit* u : {&lobby, &stage, &screen})
        ASSERT_TRUE(u->WaitReady());
    AddUnit(37, hosts[0], u"Lobby TX", 10205);
    AddUnit(37, hosts[1], u"Stage TX", 10205);
    AddUnit(38, hosts[2], u"Screen 1", 0);
    const std::string encoderImage = FirmwareTestImage(600, 1), decoderImage = FirmwareTestImage(700, 2);
    LoadFile(37, "ZV-NX470ENC.zvf", zvtest::FirmwarePackage("ZV-NX470ENC", "2.1.0", encoderImage));
    LoadFile(38, "ZV-NX470DEC.zvf", zvtest::FirmwarePackage("ZV-NX470DEC", "2.0.9", decoderImage));

    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_MULTI_LOADING, [&](platform::ModalDialog& d) {
        auto* dlg = dynamic_cast<CDialogMultiLoading*>(&d);
        ASSERT_NE(dlg, nullptr);
        // Each unit that comes back from its restart shows the reboot countdown.
        prompts.AnswerDialog(IDD_WAIT, IDOK).AnswerDialog(IDD_WAIT, IDOK);
        EXPECT_TRUE(d.ClickItem(IDC_MULTI_START));
        EXPECT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_MULTI_EXIT_RESCAN); }, 150000));

        const CFirmwareLoadRun& run = dlg->Run();
        EXPECT_EQ(run.GetRowBackColor(LOAD_LIST_ENCODERS, 0), LOAD_COLOR_LOADED);
        EXPECT_EQ(run.GetRowBackColor(LOAD_LIST_ENCODERS, 1), LOAD_COLOR_FAILED);
        EXPECT_EQ(run.GetRowBackColor(LOAD_LIST_DECODERS, 0), LOAD_COLOR_LOADED);
        EXPECT_EQ(run.m_rows[LOAD_LIST_ENCODERS][1].Result,
                  u"Download Failed : Not Finished. Timeout Error. Stop on 33%.");
        EXPECT_EQ(d.GetItemText(IDC_MULTI_STATUS), u"Firmware loading finished: 2 Devices successfully, 1 failed.");
        EXPECT_EQ(dlg->GetList(LOAD_LIST_ENCODERS)->GetItemText(0, LOAD_COLUMN_MAIN_FW), u"2.1.0");
        EXPECT_EQ(dlg->GetList(LOAD_LIST_ENCODERS)->GetItemText(1, LOAD_COLUMN_MAIN_FW), u"1.0.3");
        EXPECT_EQ(dlg->GetList(LOAD_LIST_DECODERS)->GetItemText(0, LOAD_COLUMN_MAIN_FW), u"2.0.9");

        prompts.AnswerDialog(IDD_NET_SELECT, IDCANCEL);
        EXPECT_TRUE(d.ClickItem(IDC_MULTI_EXIT_RESCAN));
    });
    ASSERT_TRUE(frame->OnCmdMsg(547));

    // "Exit and Re-Scan" ended the dialog with OK and the scan began with its network choice.
    ASSERT_EQ(prompts.Prompts().size(), 4u);
    EXPECT_EQ(prompts.Prompts()[0].result, IDOK);
    EXPECT_EQ(prompts.Prompts()[3].dialogId, IDD_NET_SELECT);

    EXPECT_TRUE(zvtest::TookWholeImage(ReadWholeFile(lobby.imageOut), encoderImage));
    EXPECT_TRUE(zvtest::TookWholeImage(ReadWholeFile(screen.imageOut), decoderImage));
    EXPECT_FALSE(std::filesystem::exists(stage.imageOut));
    EXPECT_NE(ReadWholeFile(stage.log).find("page 257\ndead\n"), std::string::npos) << ReadWholeFile(stage.log);
    for (const FirmwareUnit* u : {&lobby, &screen})
        EXPECT_NE(ReadWholeFile(u->log).find("end\nJumpAP\nrestart application\n"), std::string::npos) << ReadWholeFile(u->log);

    const std::string log = frame->Session().m_log.m_strLog.ToUtf8();
    for (const std::string& line :
         {"Firmware loading " + hosts[0].addr + " (Lobby TX): Download Syccessfully Done!\r\n",
          "Firmware loading " + hosts[1].addr + " (Stage TX): Download Failed : Not Finished. Timeout Error. Stop on 33%.\r\n",
          "Firmware loading " + hosts[2].addr + " (Screen 1): Download Syccessfully Done!\r\n",
          std::string("Too many Timeouts 1 3\r\n"),
          std::string("Firmware loading finished: 2 Devices successfully, 1 failed.\r\n")})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(frame->Session().m_scan.m_arrEncoders[0]->GetLinkState(), 2);
}

// Six units of the test network in one run from the dialog: three are loaded
// byte-exact (pages for two, blocks for one, images that end inside a page),
// and each of the other three fails its own way: one is not there at all,
// one answers every page after its first with an error, one takes the end
// but its replies to it are lost. Each of those is reported failed, in its
// row and in the log, and the run goes on to the next unit.
TEST_F(MultiLoadingNet, EveryWayAUnitFailsIsReportedAndTheOtherUnitsAreLoaded)
{
    ASSERT_GE(hosts.size(), 6u);
    FirmwareUnit lobby(hosts[0], base, "lobby", {"--protocol", "page"});
    // hosts[1] runs no unit: its address answers no connection.
    FirmwareUnit refusing(hosts[2], base, "refusing", {"--protocol", "page", "--refuse-pages-from", "2"});
    FirmwareUnit mute(hosts[3], base, "mute", {"--protocol", "page", "--lose-end-replies", "1000"});
    FirmwareUnit screen(hosts[4], base, "screen", {"--protocol", "block"});
    FirmwareUnit wall(hosts[5], base, "wall", {"--protocol", "page"});
    for (const FirmwareUnit* u : {&lobby, &refusing, &mute, &screen, &wall})
        ASSERT_TRUE(u->WaitReady());
    AddUnit(37, hosts[0], u"Lobby TX", 10205);
    AddUnit(37, hosts[1], u"Gone TX", 10205);
    AddUnit(41, hosts[2], u"Hall TX", 10008);
    AddUnit(39, hosts[3], u"Stage TX", 10100);
    AddUnit(38, hosts[4], u"Screen 1", 10007);  // before 1.0.8: blocks
    AddUnit(40, hosts[5], u"Wall 1", 10008);
    const std::string lobbyImage = FirmwareTestImage(1000, 3), hallImage = FirmwareTestImage(900, 4), stageImage = FirmwareTestImage(513, 5),
                      screenImage = FirmwareTestImage(777, 6), wallImage = FirmwareTestImage(512, 7);
    LoadFile(37, "ZV-NX470ENC.zvf", zvtest::FirmwarePackage("ZV-NX470ENC", "2.1.0", lobbyImage));
    LoadFile(41, "ZV-NX370ENC.zvf", zvtest::FirmwarePackage("ZV-NX370ENC", "1.4.2", hallImage));
    LoadFile(39, "ZV-NX5700ENC.zvf", zvtest::FirmwarePackage("ZV-NX5700ENC", "3.0.1", stageImage));
    LoadFile(38, "ZV-NX470DEC.zvf", zvtest::FirmwarePackage("ZV-NX470DEC", "2.0.9", screenImage));
    LoadFile(40, "ZV-NX5700DEC.zvf", zvtest::FirmwarePackage("ZV-NX5700DEC", "3.0.2", wallImage));

    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_MULTI_LOADING, [&](platform::ModalDialog& d) {
        auto* dlg = dynamic_cast<CDialogMultiLoading*>(&d);
        ASSERT_NE(dlg, nullptr);
        for (int i = 0; i < 3; ++i)
            prompts.AnswerDialog(IDD_WAIT, IDOK);
        EXPECT_TRUE(d.ClickItem(IDC_MULTI_START));
        ASSERT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_MULTI_EXIT_RESCAN); }, 100000))
            << frame->Session().m_log.m_strLog.ToUtf8() << "\nstatus " << d.GetItemText(IDC_MULTI_STATUS).ToUtf8();

        const CFirmwareLoadRun& run = dlg->Run();
        const struct {
            int list, row;
            COLORREF colour;
            const char16_t* result;
        } rows[] = {
            {LOAD_LIST_ENCODERS, 0, LOAD_COLOR_LOADED, u"Download Syccessfully Done!"},
            {LOAD_LIST_ENCODERS, 1, LOAD_COLOR_FAILED, u"IP connection Failed. Stop on 0%."},
            {LOAD_LIST_ENCODERS, 2, LOAD_COLOR_FAILED, u"Download Failed : Not Finished. Too many Errors. Stop on 25%."},
            {LOAD_LIST_ENCODERS, 3, LOAD_COLOR_FAILED, u"Download Failed : Not Finished. Timeout Error. Stop on 100%."},
            {LOAD_LIST_DECODERS, 0, LOAD_COLOR_LOADED, u"Download Syccessfully Done!"},
            {LOAD_LIST_DECODERS, 1, LOAD_COLOR_LOADED, u"Download Syccessfully Done!"},
        };
        for (const auto& r : rows) {
            EXPECT_EQ(run.GetRowBackColor(r.list, r.row), r.colour) << r.list << " " << r.row;
            EXPECT_EQ(run.m_rows[r.list][static_cast<size_t>(r.row)].Result, CString(r.result))
                << r.list << " " << r.row;
        }
        EXPECT_EQ(d.GetItemText(IDC_MULTI_STATUS), u"Firmware loading finished: 3 Devices successfully, 3 failed.");
        EXPECT_EQ(dlg->GetList(LOAD_LIST_ENCODERS)->GetItemText(2, LOAD_COLUMN_MAIN_FW), u"1.0.3");
        EXPECT_EQ(dlg->GetList(LOAD_LIST_DECODERS)->GetItemText(1, LOAD_COLUMN_MAIN_FW), u"3.0.2");
        prompts.AnswerDialog(IDD_NET_SELECT, IDCANCEL);
        EXPECT_TRUE(d.ClickItem(IDC_MULTI_EXIT_RESCAN));
    });
    ASSERT_TRUE(frame->OnCmdMsg(547));

    for (const auto& [unit, image] : {std::pair{&lobby, &lobbyImage}, {&screen, &screenImage}, {&wall, &wallImage}}) {
        EXPECT_TRUE(zvtest::TookWholeImage(ReadWholeFile(unit->imageOut), *image)) << unit->log;
        EXPECT_NE(ReadWholeFile(unit->log).find("end\nJumpAP\nrestart application\n"), std::string::npos) << ReadWholeFile(unit->log);
    }
    // The refused unit was asked for its second page eleven times, then told to give up.
    const std::string refusedLog = ReadWholeFile(refusing.log);
    EXPECT_NE(refusedLog.find("page 256\nbad page 257\n"), std::string::npos) << refusedLog;
    EXPECT_NE(refusedLog.find("bad page 257\nabort\n"), std::string::npos) << refusedLog;
    // The mute unit was asked for the end again, never sent a page past its image.
    const std::string muteLog = ReadWholeFile(mute.log);
    EXPECT_NE(muteLog.find("page 258\nend\nend\n"), std::string::npos) << muteLog;
    EXPECT_EQ(muteLog.find("page 259"), std::string::npos) << muteLog;

    const std::string log = frame->Session().m_log.m_strLog.ToUtf8();
    EXPECT_NE(log.find("Firmware loading finished: 3 Devices successfully, 3 failed.\r\n"), std::string::npos) << log;
    for (const char* name : {"(Gone TX)", "(Hall TX)", "(Stage TX)"})
        EXPECT_EQ(log.find(std::string(name) + ": Download Syccessfully Done!"), std::string::npos) << name;
}

// A unit that takes the jump to its bootloader but never answers it ends as
// failed once its session gives up, and the next unit is loaded.
TEST_F(MultiLoadingNet, AUnitThatNeverAnswersItsJumpToTheBootloaderIsReportedFailed)
{
    FirmwareUnit quiet(hosts[0], base, "quiet", {"--protocol", "page", "--silent-jump"});
    FirmwareUnit lobby(hosts[1], base, "lobby", {"--protocol", "page"});
    for (const FirmwareUnit* u : {&quiet, &lobby})
        ASSERT_TRUE(u->WaitReady());
    AddUnit(37, hosts[0], u"Quiet TX", 10205);
    AddUnit(37, hosts[1], u"Lobby TX", 10205);
    const std::string image = FirmwareTestImage(700, 8);
    LoadFile(37, "ZV-NX470ENC.zvf", zvtest::FirmwarePackage("ZV-NX470ENC", "2.1.0", image));

    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_MULTI_LOADING, [&](platform::ModalDialog& d) {
        auto* dlg = dynamic_cast<CDialogMultiLoading*>(&d);
        ASSERT_NE(dlg, nullptr);
        prompts.AnswerDialog(IDD_WAIT, IDOK);
        EXPECT_TRUE(d.ClickItem(IDC_MULTI_START));
        // Once the quiet unit has taken its jump, its session's wait for the
        // answer (4000 ticks) is meant to run out: it runs twenty times faster
        // still, up to the tick that ends the unit; the next unit is loaded
        // at the pace of the others.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return ReadWholeFile(quiet.log).find("JumpBP\n") != std::string::npos; },
                                      60000))
            << frame->Session().m_log.Text().ToUtf8() << "\nquiet unit:\n"
            << ReadWholeFile(quiet.log);
        ticks.SpeedUpUntil(100, [&] { return dlg->Run().GetRowBackColor(LOAD_LIST_ENCODERS, 0) == LOAD_COLOR_FAILED; });
        ASSERT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_MULTI_EXIT_RESCAN); }, 150000))
            << frame->Session().m_log.m_strLog.ToUtf8() << "\nquiet unit:\n"
            << ReadWholeFile(quiet.log) << "\nlobby unit:\n"
            << ReadWholeFile(lobby.log);
        const CFirmwareLoadRun& run = dlg->Run();
        EXPECT_EQ(run.GetRowBackColor(LOAD_LIST_ENCODERS, 0), LOAD_COLOR_FAILED);
        EXPECT_EQ(run.m_rows[LOAD_LIST_ENCODERS][0].Result, u"Bootloader Stop by Timeout. Stop on 0%.");
        EXPECT_EQ(run.GetRowBackColor(LOAD_LIST_ENCODERS, 1), LOAD_COLOR_LOADED);
        EXPECT_EQ(d.GetItemText(IDC_MULTI_STATUS), u"Firmware loading finished: 1 Devices successfully, 1 failed.");
        prompts.AnswerDialog(IDD_NET_SELECT, IDCANCEL);
        EXPECT_TRUE(d.ClickItem(IDC_MULTI_EXIT_RESCAN));
    });
    ASSERT_TRUE(frame->OnCmdMsg(547));
    EXPECT_TRUE(zvtest::TookWholeImage(ReadWholeFile(lobby.imageOut), image));
    EXPECT_EQ(ReadWholeFile(quiet.log).find("restart bootloader"), std::string::npos);
}
