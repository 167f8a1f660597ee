// The care templates of a 4K switcher system end to end: presses on the
// courtroom, monitoring and TV GUIs reach simulated units (each recording its
// console bytes), multiviewers and projectors in the test network over the
// real main frame's link, which goes back to nobody afterwards.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "gui/generated/controllerguiinput.h"
#include "device/guifields.h"
#include "device/neighbours/deviceui.h"
#include "gui/deviceproject.h"
#include "platform/files.h"
#include "platform/qt/qtuiwaiter.h"
#include "tests/support/netguard.h"
#include "tests/support/peerready.h"
#include "tests/support/programfolders.h"
#include "tests/support/simprocess.h"
#include "tests/support/waitfor.h"

namespace {

using Lines = std::vector<std::string>;

// The frame's waits, recorded on their way (the clock seam of the device layer).
class RecordingWaits : public CDeviceUi {
public:
    RecordingWaits() : m_previous(SetDeviceUi(this)) {}
    ~RecordingWaits() override { SetDeviceUi(m_previous); }
    int MessageBox(const CString& text, UINT type) override { return m_previous->MessageBox(text, type); }
    int ConfirmFactoryDefault(const CString&) override { return 0; }
    int ConfirmReboot(const CString&) override { return 0; }
    void Wait(int ms) override
    {
        waits.push_back(ms);
        m_previous->Wait(ms);
    }
    int Count(int ms) const
    {
        int n = 0;
        for (int w : waits)
            n += w == ms;
        return n;
    }
    std::vector<int> waits;

private:
    CDeviceUi* m_previous;
};

class CareNet : public ::testing::Test {
protected:
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 6u);
        folders = std::make_unique<zvtest::ScopedProgramFolders>(Folder());
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        waits = std::make_unique<RecordingWaits>();
        sw.SetOwner(frame->DeviceOwner());
        project = std::make_unique<CDeviceProject>(&sw, frame->DeviceOwner(), frame->DeviceWindow().GetTextureCache());
        project->SetGuiInput(std::make_unique<CControllerGuiInput>(sw));
    }
    void TearDown() override
    {
        project.reset();
        waits.reset();
        sims.clear();
        frame.reset();
        folders.reset();
    }
    CString Folder() const { return CString::FromUtf8(dir.path().toStdString() + "/"); }
    std::string Path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }

    // A simulated unit on host h; returns its record file. Its console port
    // is in `port` (an ephemeral one with "--console-port 0").
    std::string Start(size_t h, std::vector<std::string> args, int* port = nullptr)
    {
        const std::string tag = std::to_string(h) + "-" + std::to_string(++started);
        const std::string record = Path("record-" + tag + ".txt");
        const std::string ready = Path("ready-" + tag + ".txt");
        args.insert(args.end(), {"--record", record, "--ready", ready});
        sims.push_back(std::make_unique<zvtest::SimProcess>(hosts[h].ns, "zvsim_careunit", args));
        int bound = 0;
        EXPECT_TRUE(zvtest::WaitFor(
            [&] {
                std::ifstream in(ready);
                return static_cast<bool>(in >> bound);
            },
            10000, 5));
        if (port)
            *port = bound;
        EXPECT_TRUE(zvtest::WaitTcpReady(hosts[h].addr, bound, 5000));
        return record;
    }
    // The bytes each connection of the record got, in order (a console
    // connection that got none is left out).
    static Lines Connections(const std::string& record, int port = 23)
    {
        std::map<int, std::string> bytes;  // by connection number, in the order they opened
        std::map<int, bool> closed;
        std::ifstream in(record);
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            long ms = 0;
            int p = 0, connection = 0;
            fields >> ms >> p >> connection;
            std::string rest;
            std::getline(fields, rest);
            if (!rest.empty() && rest[0] == ' ')
                rest.erase(0, 1);
            if (p != port)
                continue;
            if (rest == "closed")
                closed[connection] = true;
            else
                bytes[connection] += rest;
        }
        Lines out;
        for (const auto& [connection, done] : closed) {
            // The readiness probe's connection brings no bytes to the console.
            if (done && (!bytes[connection].empty() || port == 4352))
                out.push_back(bytes[connection]);
        }
        return out;
    }
    // Waits until the record holds `count` closed connections.
    static Lines WaitConnections(const std::string& record, size_t count, int port = 23)
    {
        Lines got;
        zvtest::WaitFor([&] { return (got = Connections(record, port)).size() >= count; }, 10000, 5);
        return got;
    }
    IODeviceInfo& AddRow(std::vector<std::unique_ptr<IODeviceInfo>>& table, size_t h)
    {
        table.push_back(std::make_unique<IODeviceInfo>());
        table.back()->IP = FormatIp3Digit(CString(hosts[h].addr));
        return *table.back();
    }
    void Press(const char16_t* name) { CControllerGuiInput(sw).OnGuiPress(name, project.get()); }
    std::string Log() const { return frame->Session().m_log.m_strLog.ToUtf8(); }

    QTemporaryDir dir;
    std::vector<zvtest::NetnsHost> hosts;
    std::unique_ptr<zvtest::ScopedProgramFolders> folders;
    platform::qt::QtUiWaiter waiter;
    platform::ScopedUiWaiter useWaiter{waiter};
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<RecordingWaits> waits;
    std::vector<std::unique_ptr<zvtest::SimProcess>> sims;
    int started = 0;
    CSDevice sw;
    std::unique_ptr<CDeviceProject> project;
};

const std::string kWake = "\\rSEQNFFFFFFFFFFFF\\r";
const std::string kSleep = "\\rDVROUDSCUCMARDTA\\r";

}  // namespace

TEST_F(CareNet, CourtroomCameraRoutingAndAlarmReachTheirUnits)
{
    std::vector<std::string> records;
    for (size_t h = 0; h < 4; ++h)
        records.push_back(Start(h, {}));
    auto* nx370 = new CSDevice();  // the frame's list owns it
    nx370->SetOwner(frame->DeviceOwner());
    nx370->DeviceType = 42;
    nx370->MainIPAddress = FormatIp3Digit(CString(hosts[0].addr));
    frame->Session().m_scan.m_arrDecoders.push_back(nx370);

    sw.DeviceType = 43;
    sw.SpecControl = 2;
    for (size_t h = 0; h < 4; ++h) {
        AddRow(sw.Outputs, h).Input = 1;
        AddRow(sw.Inputs, 3 - h);
    }
    sw.NumInputs = sw.NumOutputs = 4;
    GuiFields f(sw);

    // Camera keys: the NX370 decoder gets "N02", any other unit "N03".
    f.SelectedOutput = 1;
    Press(u"Cam_PowerOn");
    EXPECT_EQ(waits->Count(50), 3);  // after the wake text, the payload and the sleep text
    f.SelectedOutput = 2;
    Press(u"Cam_PowerOff");
    EXPECT_EQ(WaitConnections(records[0], 1),
              Lines{kWake + "/#RSS96N02*_ZV1CAMON_\\r#/" + kSleep});
    EXPECT_EQ(WaitConnections(records[1], 1),
              Lines{kWake + "/#RSS96N03*_ZV1CAMOFF_\\r#/" + kSleep});

    // A route goes to the three TVs' units, one text each.
    Press(u"CT_Judge_Lawyer");
    EXPECT_EQ(WaitConnections(records[0], 2).back(), "SPO0001SA0003\\rSPO0001SB0003\\r");
    EXPECT_EQ(WaitConnections(records[1], 2).back(), "SPO0002SA0000\\rSPO0002SB0002\\r");
    EXPECT_EQ(WaitConnections(records[2], 1).back(), "SPO0003SA0001\\rSPO0003SB0001\\r");

    // The alarm row of input 1 resets that encoder's alarm.
    sw.Inputs[0]->MmsMode = 1;
    Press(u"AlarmButton_1");
    EXPECT_EQ(WaitConnections(records[3], 1).back(), "SPCMMSRST\\r");
    EXPECT_EQ(sw.Inputs[0]->MmsMode, 0);
    EXPECT_FALSE(frame->DeviceOwner()->Link().IsTcpConnected());  // nothing held the link before
}

TEST_F(CareNet, MonitoringRowsTilesAndTheFilesOfTheOutsideProgram)
{
    const std::string station = Start(0, {});
    int mvPort = 0;
    const std::string multiviewer = Start(1, {"--console-port", "0"}, &mvPort);
    ASSERT_GT(mvPort, 0);
    auto* mv = new CSDevice();
    mv->SetOwner(frame->DeviceOwner());
    mv->DeviceType = 3;
    mv->MainIPAddress = FormatIp3Digit(CString(hosts[1].addr));
    mv->MainIPPort = CString::Formatted(u"%d", mvPort);
    frame->Session().m_scan.m_arrProducts.push_back(mv);

    sw.DeviceType = 44;
    sw.SpecControl = 1;
    for (size_t h = 0; h < 4; ++h) {
        AddRow(sw.Outputs, h == 0 ? 0 : 5);
        AddRow(sw.Inputs, 5);
    }
    sw.NumInputs = sw.NumOutputs = 4;
    GuiFields f(sw);

    Press(u"ButtonInputD_3");
    EXPECT_EQ(WaitConnections(station, 1).back(), "SPO01SI03\\r");
    Press(u"Muti_DisplayA2");
    EXPECT_EQ(WaitConnections(multiviewer, 1, mvPort).back(), "\\r\\nSPO02SI02\\r\\nSPO02SA02\\r\\n");
    EXPECT_EQ(GuiFields(*mv).ModeDisplay2, 11);

    // The outside program reads the control record ...
    f.SelectedOutput = 2;
    Press(u"MakeSure_Yes");
    std::string control;
    ASSERT_TRUE(platform::ReadWholeFile(Folder() + u"Control.data", control));
    ASSERT_EQ(control.size(), 32u);
    EXPECT_EQ(control[16], 1);  // the display status the row key set
    EXPECT_EQ(control[20], 1);  // row 2's reset request
    EXPECT_EQ(control[24], 2);
    EXPECT_NE(Log().find("Send Reset Command of Output 2"), std::string::npos);

    // ... and answers with a status record that confirms the reset and turns
    // the speaker on; the exchange reads it on every eleventh call.
    std::string status(32, '\0');
    status[0] = 7;
    status[8] = 1;
    status[20] = 1;
    ASSERT_TRUE(platform::WriteWholeFile(Folder() + u"Status.data", status));
    for (int i = 0; i < 11 && (f.ResetRequested[2] & 1); ++i)
        sw.StatusData().LoadControlAndStatusData();
    EXPECT_EQ(f.ResetRequested[2] & 1, 0);
    EXPECT_EQ(f.SpeakerStatus, 1);
    EXPECT_NE(Log().find("Clear Reset Command of Output 2"), std::string::npos);

    // A status file that is cut short is not taken.
    status[0] = 8;
    status[8] = 0;
    ASSERT_TRUE(platform::WriteWholeFile(Folder() + u"Status.data", status.substr(0, 20)));
    for (int i = 0; i < 11; ++i)
        sw.StatusData().LoadControlAndStatusData();
    EXPECT_EQ(f.SpeakerStatus, 1);
}

TEST_F(CareNet, SourceRemoteAndProjectorKeys)
{
    const std::string encoder = Start(3, {});
    sw.DeviceType = 43;
    sw.SpecControl = 4;
    AddRow(sw.Inputs, 3).CtrlDisp = 1;  // DirecTV
    IODeviceInfo& display = AddRow(sw.Outputs, 2);
    display.CtrlDisp = 6;
    display.DispIP = FormatIp3Digit(CString(hosts[4].addr));
    sw.NumInputs = sw.NumOutputs = 1;
    GuiFields f(sw);

    f.SelectedInput = 1;
    Press(u"Source_PageUp");
    const Lines ir = WaitConnections(encoder, 1);
    ASSERT_EQ(ir.size(), 1u);
    EXPECT_EQ(ir[0].rfind(kWake + "/#IRN01*[38028]5966-1172 ", 0), 0u) << ir[0];
    EXPECT_NE(ir[0].find("573-65535 #/" + kSleep), std::string::npos) << ir[0];

    struct Case {
        std::vector<std::string> args;
        bool sent;
        const char* log;
    } cases[] = {
        {{"--pjlink", "PJLINK 0"}, true, "\"%1POWR 1\" done"},
        {{"--pjlink", "PJLINK 1 498e4a67"}, false, "asks for a password"},
        {{"--pjlink", "PJLINK 0", "--pjlink-answer", "%1POWR=ERR3"}, true, "failed: \"%1POWR=ERR3\""},
        {{"--pjlink", "silent", "--pjlink-answer", "silent"}, true, "no greeting"},
    };
    f.SelectedOutput = 1;
    for (const Case& c : cases) {
        const std::string projector = Start(4, c.args);
        const size_t logStart = Log().size();
        Press(u"Display_PowerOn");
        const Lines got = WaitConnections(projector, 1, 4352);
        ASSERT_EQ(got.size(), 1u) << c.log;
        EXPECT_EQ(got[0], c.sent ? "%1POWR 1\\r" : "") << c.log;
        EXPECT_NE(Log().find(c.log, logStart), std::string::npos) << c.log << "\n" << Log().substr(logStart);
        if (std::string(c.log).find("done") == std::string::npos) {
            EXPECT_EQ(Log().find("\" done", logStart), std::string::npos) << c.log;
        }
        sims.pop_back();
    }
    EXPECT_FALSE(frame->DeviceOwner()->Link().IsTcpConnected());
}
