// Command 592 "Load to Units" on the real main frame against simulated
// switch-table consoles in the test network (tests/sim/main_swtable.cpp):
// every unit of a 4K system gets the whole input and output table, each
// decoder its video-wall packet, and the dialog shows the progress and the
// result. A unit that stays silent or refuses a record ends the run as
// failed, and a unit at a table's address that is another unit is never
// reset.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framecommands.h"
#include "app/mainfrm.h"
#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "dialogs/dialogswitcherloading.h"
#include "platform/qt/qtuiwaiter.h"
#include "tests/support/netguard.h"
#include "tests/support/peerready.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scaledtimers.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/simprocess.h"

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One zvsim_swtable in a host namespace, recording into the test's folder.
class TableUnit {
public:
    TableUnit(const zvtest::NetnsHost& host, const std::string& folder, const std::string& name,
              std::vector<std::string> options = {})
        : record(folder + name + ".record"), m_addr(host.addr)
    {
        std::vector<std::string> args = {"--ip", host.addr, "--record", record};
        args.insert(args.end(), options.begin(), options.end());
        m_process = std::make_unique<zvtest::SimProcess>(host.ns, "zvsim_swtable", args);
    }
    // The console accepts (the probe connection is closed at once and sends nothing).
    bool WaitReady() const { return zvtest::WaitTcpReady(m_addr, 23, 5000); }
    std::string Record() const { return ReadAll(record); }

    const std::string record;

private:
    std::string m_addr;
    std::unique_ptr<zvtest::SimProcess> m_process;
};

class SystemDownloadNet : public testing::Test {
protected:
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 5u);
        base = dir.path().toStdString() + "/";
        folders.emplace(CString::FromUtf8(base));
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        ASSERT_EQ(frame->Session().m_scan.m_arrSwitchers.size(), 3u);
    }
    void TearDown() override
    {
        frame.reset();
        folders.reset();
    }
    // The system: the encoders at hosts 0 and 1, the decoders at hosts 2, 3
    // and 4; outputs 1 and 2 form a 2 x 1 wall with id 7, output 3 is in none.
    void MakeSystem()
    {
        auto* s = new CSDevice();
        s->DeviceType = 43;
        s->DeviceName = u"Hall";
        s->SetOwner(frame->DeviceOwner());
        for (int i = 0; i < 5; ++i) {
            const bool input = i < 2;
            auto e = std::make_unique<IODeviceInfo>();
            const int n = input ? i + 1 : i - 1;
            e->Name = CString::Formatted(input ? u"Encoder %d" : u"Decoder %d", n);
            e->IP = CString::FromUtf8(hosts[static_cast<size_t>(i)].addr);
            e->MAC = CString::Formatted(u"3a:c4:17:00:0%d:%02x", input ? 1 : 2, n);
            e->Input = n;
            e->SysID = input ? 0 : 200 + n;
            e->VW_MainPos = n;
            auto* unit = new CSDevice();
            unit->DeviceType = input ? 37 : 38;
            unit->MainIPAddress = e->IP;
            unit->MainMAC = e->MAC;
            unit->DeviceName = e->Name;
            unit->SystemID = e->SysID;  // what the unit reports; a link refresh renumbers from it
            unit->OwnIo.VW_BezelWidth = 10 + n;
            unit->SetOwner(frame->DeviceOwner());
            auto& list = input ? frame->Session().m_scan.m_arrEncoders : frame->Session().m_scan.m_arrDecoders;
            e->Index = static_cast<int>(list.size());
            list.push_back(unit);
            (input ? s->Inputs : s->Outputs).push_back(std::move(e));
        }
        s->NumInputs = 2;
        s->NumOutputs = 3;
        auto wall = std::make_unique<VideoWallInfo>();
        wall->ID = 7;
        wall->MainHor = 2;
        wall->MainVer = 1;
        wall->MainFirst = 1;
        s->VideoWalls.push_back(std::move(wall));
        frame->Session().m_scan.m_arrSwitchers.push_back(s);
    }
    // Runs command 592 with every unit of the dialog's list and keeps what it showed.
    void LoadAll(zvtest::ScriptedPrompts& prompts)
    {
        prompts.DriveDialog(IDD_SWITCHER_LOADING, [&](platform::ModalDialog& d) {
            auto* dlg = dynamic_cast<CDialogSwitcherLoading*>(&d);
            ASSERT_NE(dlg, nullptr);
            units = static_cast<int>(dlg->m_arrUnits.size());
            EXPECT_TRUE(d.ClickItem(IDC_SWLOAD_START));
            EXPECT_FALSE(d.IsItemEnabled(IDC_PROGRESS_OK));
            EXPECT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_PROGRESS_OK); }, 90000));
            status = dlg->m_strStatus;
            EXPECT_EQ(d.GetItemText(IDC_PROGRESS_STATUS0).Left(20), status.Left(20));
            picture = dlg->VisiblePicture();
            result = dlg->m_nResult;
            progress = dlg->m_nProgress;
            EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_OK));
        });
        ASSERT_TRUE(frame->OnCmdMsg(ID_LOAD_TO_UNITS));
        EXPECT_TRUE(frame->SystemCommands().m_pSwitcherLoadingDlg.isNull());
        EXPECT_FALSE(frame->FrameTimers().IsTimerRunning(28));
    }
    std::string Log() const { return frame->Session().m_log.m_strLog.ToUtf8(); }

    QTemporaryDir dir;
    std::string base;
    std::vector<zvtest::NetnsHost> hosts;
    std::optional<zvtest::ScopedProgramFolders> folders;
    // The link's own pauses (before and after a disconnect) pass twenty times
    // faster; the download's steps are timer ticks and keep their pace.
    zvtest::ScaledClock clock{20};
    platform::qt::QtUiWaiter waiter{clock};
    platform::ScopedUiWaiter waiterScope{waiter};
    std::unique_ptr<CMainFrame> frame;
    int units = 0, picture = 0, result = -1, progress = -1;
    CString status;
};

}  // namespace

TEST_F(SystemDownloadNet, EveryUnitOfA4kSystemIsWrittenAndEachDecoderGetsItsWall)
{
    std::vector<std::unique_ptr<TableUnit>> sims;
    for (int i = 0; i < 5; ++i) {
        sims.push_back(std::make_unique<TableUnit>(hosts[static_cast<size_t>(i)], base, "unit" + std::to_string(i)));
        ASSERT_TRUE(sims.back()->WaitReady());
    }
    MakeSystem();
    zvtest::ScriptedPrompts prompts;
    LoadAll(prompts);

    EXPECT_EQ(units, 5);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(picture, IDC_PICTURE_SUCCESS);
    EXPECT_EQ(progress, 100);
    EXPECT_EQ(status, u"All System Configurations Loaded Successfully!!!\rPlease re-scan network now.");
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The decoders' wall packets follow their finish command.
        if (i >= 2) {
            EXPECT_TRUE(zvtest::PumpUntil(
                [&] { return sims[static_cast<size_t>(i)]->Record().find("SVW ") != std::string::npos; }, 5000));
        }
        const std::string rec = sims[static_cast<size_t>(i)]->Record();
        const size_t reset = rec.find("SWCR\n"), in1 = rec.find("\nSWTA0001"), in2 = rec.find("\nSWTA0002"),
                     out3 = rec.find("\nSWRA0003"), saved = rec.find("SWCU\nsaved\n");
        ASSERT_EQ(reset, 0u) << rec;
        EXPECT_TRUE(in1 < in2 && in2 < out3 && out3 < saved && saved != std::string::npos) << rec;
        EXPECT_NE(rec.find("SWRA00023ac417000202"), std::string::npos) << rec;
        EXPECT_NE(rec.find("0203Decoder.3.......\n"), std::string::npos) << rec;  // system ID 203, name field
        const size_t svw = rec.find("SVW ");
        if (i < 2) {
            EXPECT_EQ(svw, std::string::npos) << rec;  // an encoder gets no wall packet
            continue;
        }
        ASSERT_NE(svw, std::string::npos) << rec;
        EXPECT_GT(svw, saved);
        // Bytes 3..13 in hex: system ID, wall id, columns, rows, position,
        // three sub-places, and the decoder's own bezel width.
        const std::string bytes = rec.substr(svw + 4 + 6, 22);
        const char* expected[] = {"C900" "07" "02" "01" "01" "010101" "0B00",   // output 1: in the wall, place 1
                                  "CA00" "07" "02" "01" "02" "010101" "0C00",   // output 2: place 2
                                  "CB00" "00" "01" "01" "01" "010101" "0D00"};  // output 3: in no wall
        const std::string expect = expected[i - 2];
        EXPECT_EQ(bytes, expect) << rec;
    }
    const std::string log = Log();
    for (int i = 0; i < 5; ++i)
        EXPECT_NE(log.find("Start Loading to Device: " + hosts[static_cast<size_t>(i)].addr + "\r\n"), std::string::npos)
            << log;
    EXPECT_NE(log.find("Load Video Walls Configuration\r\n"), std::string::npos);
    EXPECT_EQ(log.find("not Completed"), std::string::npos) << log;
}

TEST_F(SystemDownloadNet, ASilentOrRefusingUnitIsReportedFailedAndAnotherUnitAtAnAddressIsNotReset)
{
    const struct {
        const char* what;
        std::vector<std::string> options;  // of the unit at host 3 (decoder 2)
        bool silent;
    } rows[] = {
        {"silent", {"--silent-after", "0"}, true},
        {"refusing", {"--refuse", "SWRA0002", "--code", "241"}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string folder = base + row.what + "-";
        std::vector<std::unique_ptr<TableUnit>> sims;
        for (int i = 0; i < 5; ++i) {
            sims.push_back(std::make_unique<TableUnit>(hosts[static_cast<size_t>(i)], folder, "unit" + std::to_string(i),
                                                       i == 3 ? row.options : std::vector<std::string>()));
            ASSERT_TRUE(sims.back()->WaitReady());
        }
        frame.reset();
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        MakeSystem();
        // The unit found at encoder 2's address is some other unit.
        frame->Session().m_scan.m_arrEncoders[1]->MainMAC = u"3a:c4:17:00:09:09";

        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);  // "Not all devices connected": go on with the others
        LoadAll(prompts);
        ASSERT_GE(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts()[0].caption, u"Warning: Not all devices connected!");
        EXPECT_EQ(prompts.Prompts()[0].text,
                  u"Not Connected Devices:\r\nENC:Encoder 2 (3a:c4:17:00:01:02, " +
                      FormatIp3Digit(CString::FromUtf8(hosts[1].addr)) + u")\r\n");

        EXPECT_EQ(units, 4);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(picture, IDC_PICTURE_FAILURE);
        EXPECT_EQ(status, row.silent ? u"Timeout: The device " + CString::FromUtf8(hosts[3].addr) + u" is not Detected."
                                     : CString(u"Error: RX 2 has Duplicated MAC Address."));
        EXPECT_EQ(Log().find("Loaded Successfully!!!"), std::string::npos);
        EXPECT_NE(Log().find("Downloading switcher not Completed.\r\n"), std::string::npos);
        // Units before the failing one are loaded; the other unit and the ones after are untouched.
        for (int i : {0, 2})
            EXPECT_NE(sims[static_cast<size_t>(i)]->Record().find("SWCU\nsaved\n"), std::string::npos) << i;
        EXPECT_EQ(sims[1]->Record(), "");
        EXPECT_EQ(sims[4]->Record(), "");
        EXPECT_EQ(sims[3]->Record().find("saved"), std::string::npos);
    }
}
