// A unit's own firmware updates from its panel, on the real main frame with
// the program's own waits (the Qt waiter): posted messages, timers and socket
// data are delivered inside nested waits as in the program. The unit is a
// simulated AV-over-IP unit selected in the Devices pane, which connects it:
// over the frame's TCP link in the test network (tests/sim/main_fwunit.cpp),
// or over a USB link whose port is a pty served by the same bootloader model
// (tests/sim/bootunit.h).
//
// "Update Firmware" of the main firmware sends the unit into its bootloader
// and loads it there while the unit's "Firmware Loading" dialog shows the
// load and ends with its result; the video firmware goes to the unit's TFTP
// server while that dialog is shown.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "comm/mc_controller.h"
#include "device/csdevice.h"
#include "dialogs/confirmprompts.h"
#include "dialogs/dialogmcloading.h"
#include "dialogs/dialogwait.h"
#include "dialogs/scanprogressdlg.h"
#include "platform/files.h"
#include "platform/qt/cfiledialog.h"
#include "platform/qt/qtuiwaiter.h"
#include "tests/sim/bootunit.h"
#include "tests/support/firmwareunitsim.h"
#include "tests/support/netguard.h"
#include "tests/support/peerready.h"
#include "tests/support/programfolders.h"
#include "tests/support/ptypair.h"
#include "tests/support/qtpump.h"
#include "tests/support/scaledtimers.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/simprocess.h"
#include "ui/dialogproperties.h"
#include "ui/proppanel.h"

namespace {

// How long a load may take before the dialog is taken as stuck: the load of
// one unit at the fixture's pace takes a few seconds, under the sanitizers.
constexpr int LOAD_LIMIT_MS = 45000;

// What the unit's loading dialog showed when its script ended.
struct LoadingSeen {
    bool closed = false;    // the dialog was shown and closed again
    bool finished = false;  // its load ended (the end it waited for came)
    CString status;
    int progress = -1;
    int picture = 0;
    bool okEnabled = false;
};

class FirmwareRoadsNet : public testing::Test {
protected:
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 1u);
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
    CSDevice* AddScanUnit(int type, const zvtest::NetnsHost& host, const char16_t* name)
    {
        auto* d = new CSDevice();  // the scan's list owns it
        d->DeviceType = type;
        d->MainIPAddress = CString::FromUtf8(host.addr);
        d->DeviceName = name;
        d->SystemID = 1;
        TakeVersions(*d);
        d->SetOwner(frame->DeviceOwner());
        auto& scan = frame->Session().m_scan;
        (type % 2 == 1 ? scan.m_arrEncoders : scan.m_arrDecoders).push_back(d);
        return d;
    }
    static void TakeVersions(CSDevice& d)
    {
        d.MainVersion = u"1.2.3";
        d.MainVersionNumber = 10203;
        d.BootVersionNumber = 10205;  // its bootloader takes pages
    }
    // `device` selected in the Devices pane: the selection connects it and
    // opens its controller session, and the Properties pane shows its panel.
    // Returns that panel once the session is done and the unit `heard` it.
    CPropPanel* SelectUnit(CSDevice* device, const std::function<bool()>& heard,
                           const std::function<std::string()>& unitLog)
    {
        unit = device;
        frame->DeviceOwner()->Selection().SelectDevice(unit, 1);
        const bool opened = zvtest::PumpUntil(
            [&] {
                return unit->Controller && unit->Controller->IsQueueEmpty() && unit->Controller->OpDone == 1 && heard();
            },
            20000);
        EXPECT_TRUE(opened) << Log() << "\nunit:\n" << unitLog();
        CDialogProperties& pane = frame->PropertiesView().GetHost();
        auto* panel = dynamic_cast<CPropPanel*>(pane.GetPanelWnd(pane.GetCurrentPanel()));
        EXPECT_TRUE(panel && panel->GetDevice() == unit);
        return opened && panel && panel->GetDevice() == unit ? panel : nullptr;
    }
    CPropPanel* SelectUnit(CSDevice* device, const zvtest::FirmwareUnitSim& sim)
    {
        return SelectUnit(
            device, [&] { return sim.Logged("OpenIP\n"); }, [&] { return sim.Log(); });
    }

    // The panel's "..." of firmware group `index` (0 main, 1 video) with a file
    // of that name chosen in the file dialog.
    void ChooseFile(CPropPanel& panel, int index, const std::string& name, const std::string& bytes)
    {
        const CString path = CString::FromUtf8(base + name);
        ASSERT_TRUE(platform::WriteWholeFile(path, bytes));
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_FILEDIALOG, [&](platform::ModalDialog& d) {
            EXPECT_TRUE(d.TypeItemText(IDC_FILEDIALOG_NAME, path));
            EXPECT_TRUE(d.ClickItem(IDOK));
        });
        panel.OnBrowseFirmware(index);
    }

    // The bootloader load shown in `d` is over: "OK" is enabled and the
    // status is not the one of a unit still restarting after its image.
    static bool LoadEnded(const platform::ModalDialog& d)
    {
        return d.IsItemEnabled(IDC_MC_OK) &&
               d.GetItemText(IDC_MC_STATUS) != u"Download Finished. Please WAIT until device reboots ...";
    }
    // What the loading dialog shows now.
    static void Look(platform::ModalDialog& d, LoadingSeen& seen)
    {
        seen.status = d.GetItemText(IDC_MC_STATUS);
        seen.okEnabled = d.IsItemEnabled(IDC_MC_OK);
        if (auto* dlg = dynamic_cast<CDialogMCLoading*>(&d)) {
            seen.progress = dlg->m_nProgress;
            seen.picture = dlg->VisiblePicture();
        }
    }
    // Ends the dialog as the user would: with "OK" once it is enabled, else
    // (a load that never ended) by closing the window.
    static void Close(platform::ModalDialog& d, LoadingSeen& seen)
    {
        if (!d.IsItemEnabled(IDC_MC_OK) || !d.ClickItem(IDC_MC_OK))
            d.EndDialog(IDCANCEL);
        seen.closed = true;
    }

    std::string Log() const { return "program log:\n" + frame->Session().m_log.m_strLog.ToUtf8(); }

    QTemporaryDir dir;
    std::string base;
    std::vector<zvtest::NetnsHost> hosts;
    std::optional<zvtest::ScopedProgramFolders> folders;
    // The program's pauses pass twenty times faster, the waits counted in
    // ticks of the canvas's timers (the restart into the bootloader, the
    // loader's time-outs) five times faster.
    zvtest::ScaledClock clock{20};
    platform::qt::QtUiWaiter waiter{clock};
    zvtest::ScaledTimerHost ticks{5};
    std::unique_ptr<CMainFrame> frame;
    CSDevice* unit = nullptr;

private:
    platform::UiWaiter* m_previousWaiter = nullptr;
};

}  // namespace

// "Update Firmware" over TCP: the unit is sent into its bootloader, its link
// is reopened there and the image goes page by page while the unit's loading
// dialog is shown; the dialog follows the load to its end ("OK" enabled, the
// success picture, the whole progress), and the unit took the image
// byte-exact and restarted into its application before the user closes it.
TEST_F(FirmwareRoadsNet, PanelUpdateLoadsTheUnitWhileItsLoadingDialogFollowsTheLoad)
{
    zvtest::FirmwareUnitSim sim(hosts[0], base, "lobby", {"--protocol", "page"});
    ASSERT_TRUE(sim.WaitReady());
    CPropPanel* panel = SelectUnit(AddScanUnit(37, hosts[0], u"Lobby TX"), sim);
    ASSERT_NE(panel, nullptr);
    const std::string image = zvtest::FirmwareTestImage(1000, 3);
    ASSERT_NO_FATAL_FAILURE(
        ChooseFile(*panel, 0, "ZVNX470ENC.zvf", zvtest::FirmwarePackage("ZV-NX470ENC", "2.1.0", image)));
    ASSERT_EQ(unit->FirmwareImageLength, 1000);

    LoadingSeen seen;
    std::string takenWhileShown, heardWhileShown;
    zvtest::ScriptedPrompts prompts;
    prompts.AnswerDialog(IDD_IS_WR_FIRMWARE, IDOK);
    prompts.DriveDialog(IDD_MC_LOADING, [&](platform::ModalDialog& d) {
        // The unit coming back from its restart shows the reboot countdown.
        prompts.AnswerDialog(IDD_WAIT, IDOK);
        seen.finished = zvtest::PumpUntil([&] { return LoadEnded(d); }, LOAD_LIMIT_MS);
        Look(d, seen);
        takenWhileShown = zvtest::ReadWholeFile(sim.imageOut);
        heardWhileShown = sim.Log();
        Close(d, seen);
    });
    panel->OnUpdateFirmware(0);
    const bool ended = zvtest::PumpUntil([&] { return seen.closed; }, 2 * LOAD_LIMIT_MS);
    ASSERT_TRUE(ended) << "the loading dialog was not shown\n" << Log() << "\nunit:\n" << sim.Log();

    ASSERT_TRUE(seen.finished) << "the loading dialog stayed at \"" << seen.status.ToUtf8() << "\" with OK "
                               << (seen.okEnabled ? "enabled" : "disabled") << "\n"
                               << Log() << "\nwhat the unit heard while it was shown:\n"
                               << heardWhileShown;
    EXPECT_EQ(seen.status, u"Download Syccessfully Done!");
    EXPECT_EQ(seen.picture, IDC_PICTURE_SUCCESS);
    EXPECT_EQ(seen.progress, 100);
    EXPECT_TRUE(zvtest::TookWholeImage(takenWhileShown, image)) << takenWhileShown.size() << " bytes";
    EXPECT_TRUE(sim.Logged("JumpBP\nrestart bootloader\n")) << sim.Log();
    EXPECT_TRUE(sim.Logged("end\nJumpAP\nrestart application\n")) << sim.Log();
    // The question, the dialog, the countdown inside it: every answer was used.
    EXPECT_EQ(prompts.PendingAnswers(), 0u);
}

// "Update Firmware" of the video firmware over TCP: the unit's console is
// told, then the image goes to the unit's TFTP server (allc.bin for a
// decoder) while the unit's loading dialog is shown, and the dialog can be
// closed once the upload is over.
TEST_F(FirmwareRoadsNet, PanelVideoUpdateSendsTheImageByTftpWhileItsLoadingDialogIsShown)
{
    zvtest::FirmwareUnitSim sim(hosts[0], base, "screen", {"--protocol", "page"});
    ASSERT_TRUE(sim.WaitReady());
    const std::string served = base + "tftp/";
    ASSERT_TRUE(std::filesystem::create_directory(served));
    std::filesystem::permissions(served, std::filesystem::perms::all);
    zvtest::SimProcess tftpd(hosts[0].ns, "/usr/sbin/in.tftpd",
                             {"-L", "-c", "-u", "root", "-s", served, "-a", hosts[0].addr + ":69"});
    ASSERT_TRUE(zvtest::WaitTftpReady(hosts[0].addr, 5000)) << "in.tftpd did not start";

    CPropPanel* panel = SelectUnit(AddScanUnit(38, hosts[0], u"Screen 1"), sim);
    ASSERT_NE(panel, nullptr);
    // Over a hundred TFTP blocks and a short last one.
    const std::string image = zvtest::FirmwareTestImage(70000, 5);
    ASSERT_NO_FATAL_FAILURE(ChooseFile(*panel, 1, "ZVNX470DEC.bin", image));
    ASSERT_EQ(unit->VideoFirmwareImageLength, 70000);

    LoadingSeen seen;
    std::string uploadedWhileShown;
    zvtest::ScriptedPrompts prompts;
    prompts.AnswerDialog(IDD_IS_WR_FIRMWARE, IDOK);
    prompts.DriveDialog(IDD_MC_LOADING, [&](platform::ModalDialog& d) {
        // The upload's end shows the unit's restart countdown.
        prompts.AnswerDialog(IDD_WAIT, IDOK);
        const bool uploaded = zvtest::PumpUntil(
            [&] { return zvtest::ReadWholeFile(served + "allc.bin").size() >= image.size(); }, LOAD_LIMIT_MS);
        uploadedWhileShown = zvtest::ReadWholeFile(served + "allc.bin");
        // The upload's end lets the user close the dialog.
        seen.finished = uploaded && zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_MC_OK); }, LOAD_LIMIT_MS);
        Look(d, seen);
        Close(d, seen);
    });
    panel->OnUpdateFirmware(1);
    const bool ended = zvtest::PumpUntil([&] { return seen.closed; }, 2 * LOAD_LIMIT_MS);
    ASSERT_TRUE(ended) << "the loading dialog was not shown\n" << Log() << "\nunit:\n" << sim.Log();

    ASSERT_EQ(uploadedWhileShown.size(), image.size())
        << "while the loading dialog (\"" << seen.status.ToUtf8() << "\") was shown the unit's TFTP server got "
        << uploadedWhileShown.size() << " of " << image.size() << " bytes\n"
        << Log();
    EXPECT_TRUE(uploadedWhileShown == image);
    EXPECT_TRUE(seen.finished) << "OK stayed disabled\n" << Log();
    EXPECT_TRUE(sim.Logged("VideoFWIP\n")) << sim.Log();
    EXPECT_EQ(prompts.PendingAnswers(), 0u);
}

// "Update Firmware" of a unit on a USB link (the frame's single connection,
// its console on the far end of a pty): the port is closed for the restart
// into the bootloader and opened again there, the image goes page by page
// while the loading dialog follows the load to its end. The user's "OK" then
// starts "USB Device" afresh, which lets go of the unit; this machine has no
// USB port, and the user is told so.
TEST_F(FirmwareRoadsNet, UsbPanelUpdateLoadsTheUnitAndItsDialogsOkStartsAFreshUsbConnection)
{
    zvsim::BootUnit boot(zvsim::BootUnitOptions{});
    zvtest::PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    // A restart loses the rest of its chunk, as the closed port would.
    pty.Serve([&boot](std::string_view in) {
        std::string out = boot.Receive(in);
        boot.TakeRestart();
        return out;
    });
    const auto events = [&] {
        std::lock_guard<std::mutex> lock(pty.Lock());
        std::string all;
        for (const std::string& e : boot.Events())
            all += e + "\n";
        return all;
    };
    // The machine's serial ports: none.
    const std::string machine = base + "machine/";
    for (const char* folder : {"sys/class/tty", "dev/serial/by-id"})
        std::filesystem::create_directories(machine + folder);
    frame->ComPorts().SetRoots(machine + "sys/class/tty", machine + "dev/serial/by-id", machine + "dev");

    // The single connection's unit on the pty's port, known as an NX470
    // encoder from the start (its identification is not what is tested here).
    auto* desk = new CSDevice();  // the frame owns it
    desk->SetOwner(frame->DeviceOwner());
    frame->Session().m_scan.m_pConnectedDevice = desk;
    desk->Link().OpenSerialPort(CString::FromUtf8(pty.SlavePath()));
    desk->DeviceType = 37;
    desk->DeviceName = u"Desk TX";
    TakeVersions(*desk);
    CPropPanel* panel = SelectUnit(
        desk, [&] { return events().find("OpenUB\n") != std::string::npos; }, events);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(desk->ConnectionKind, 0);
    const std::string image = zvtest::FirmwareTestImage(900, 7);
    ASSERT_NO_FATAL_FAILURE(
        ChooseFile(*panel, 0, "ZVNX470ENC.zvf", zvtest::FirmwarePackage("ZV-NX470ENC", "2.1.0", image)));
    ASSERT_EQ(desk->FirmwareImageLength, 900);

    LoadingSeen seen;
    std::string takenWhileShown;
    zvtest::ScriptedPrompts prompts;
    prompts.AnswerDialog(IDD_IS_WR_FIRMWARE, IDOK);
    prompts.DriveDialog(IDD_MC_LOADING, [&](platform::ModalDialog& d) {
        // The unit coming back from its restart shows the reboot countdown.
        prompts.AnswerDialog(IDD_WAIT, IDOK);
        seen.finished = zvtest::PumpUntil([&] { return LoadEnded(d); }, LOAD_LIMIT_MS);
        Look(d, seen);
        // Told here: what the user's "OK" runs next may end the program.
        EXPECT_TRUE(seen.finished) << "the loading dialog stayed at \"" << seen.status.ToUtf8() << "\" with OK "
                                   << (seen.okEnabled ? "enabled" : "disabled") << "\n"
                                   << Log() << "\nwhat the unit heard while it was shown:\n"
                                   << events();
        {
            std::lock_guard<std::mutex> lock(pty.Lock());
            if (boot.Accepted())
                takenWhileShown.assign(boot.Image().begin(), boot.Image().end());
        }
        // "USB Device" finds no port to offer.
        prompts.Answer(IDOK);
        Close(d, seen);
    });
    panel->OnUpdateFirmware(0);
    const bool ended = zvtest::PumpUntil([&] { return seen.closed; }, 2 * LOAD_LIMIT_MS);
    ASSERT_TRUE(ended) << "the loading dialog was not shown\n" << Log() << "\nunit:\n" << events();

    ASSERT_TRUE(seen.finished);
    EXPECT_EQ(seen.status, u"Download Syccessfully Done!");
    EXPECT_EQ(seen.picture, IDC_PICTURE_SUCCESS);
    EXPECT_EQ(seen.progress, 100);
    EXPECT_TRUE(zvtest::TookWholeImage(takenWhileShown, image)) << takenWhileShown.size() << " bytes";
    const std::string heard = events();
    EXPECT_NE(heard.find("JumpBP\nrestart bootloader\nOpenUB\nDownFW\n"), std::string::npos) << heard;
    EXPECT_NE(heard.find("end\nJumpAP\nrestart application\n"), std::string::npos) << heard;

    // The fresh connection let go of the unit and told of the missing port.
    EXPECT_EQ(frame->Session().m_scan.m_pConnectedDevice, nullptr);
    EXPECT_EQ(prompts.PendingAnswers(), 0u);
    ASSERT_FALSE(prompts.Prompts().empty());
    EXPECT_EQ(prompts.Prompts().back().text, u"USB port was not detected: Please, connect USB cable.");
    EXPECT_TRUE(zvtest::PumpPosted());
}
