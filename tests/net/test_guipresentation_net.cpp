// Presses on the generated GUIs of a presentation switcher, its control box
// and a PTZ camera, in the test network: the switcher's console, the box's
// console and the camera's console (zvsim_tcprecord) record every byte
// that reaches them, connection by connection, and the texts, line ends and
// VISCA packets are checked exactly. The switcher's session and the box
// route share the frame's TCP link.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "gui/generated/controllerguiinput.h"
#include "device/guifields.h"
#include "gui/deviceproject.h"
#include "tests/support/netguard.h"
#include "tests/support/peerready.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/simprocess.h"
#include "tests/support/tcprecord.h"

namespace {

using Texts = std::vector<std::string>;

// The bytes of each connection that carried any, in the order they came.
Texts Connections(const std::string& folder)
{
    Texts out;
    for (std::string& bytes : zvtest::RecordedConnections(folder))
        if (!bytes.empty())
            out.push_back(std::move(bytes));
    return out;
}

size_t Size(const Texts& texts)
{
    size_t n = 0;
    for (const std::string& t : texts)
        n += t.size();
    return n;
}

class GuiPresentationNet : public testing::Test {
protected:
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 3u);
        folders.emplace(CString::FromUtf8(dir.path().toStdString() + "/"));
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
    }
    void TearDown() override
    {
        frame.reset();
        consoles.clear();
        folders.reset();
    }
    std::string Serve(size_t host)
    {
        const std::string log = zvtest::MakeRecordFolder(dir.path().toStdString(), "rec" + std::to_string(host));
        consoles.push_back(std::make_unique<zvtest::SimProcess>(hosts[host].ns, "zvsim_tcprecord",
                                                                std::vector<std::string>{"--dir", log}));
        EXPECT_TRUE(consoles.back()->Running());
        EXPECT_TRUE(zvtest::WaitTcpReady(hosts[host].addr, 23, 5000));
        return log;
    }
    // A project device on the frame's link, with a GUI project of its own.
    CSDevice* AddDevice(int type, size_t host, int version = 0)
    {
        auto* d = new CSDevice;  // the frame's list owns it
        d->DeviceType = type;
        d->MainVersionNumber = version;
        d->MainIPAddress = CString::FromUtf8(hosts[host].addr);
        d->MainIPPort = u"23";
        d->NumInputs = 5;
        d->NumOutputs = 2;
        d->SetOwner(frame->DeviceOwner());
        d->Project = new CDeviceProject(d, frame->DeviceOwner(), frame->DeviceWindow().GetTextureCache());
        GuiProjectOf(*d)->SetGuiInput(std::make_unique<CControllerGuiInput>(*d));
        frame->Session().m_scan.m_arrProducts.push_back(d);
        return d;
    }
    static void Press(CSDevice* d, std::initializer_list<const char16_t*> names)
    {
        for (const char16_t* name : names)
            CControllerGuiInput(*d).OnGuiPress(name, GuiProjectOf(*d));
    }
    // Waits until the console has the bytes, then returns its connections.
    static Texts Heard(const std::string& log, const Texts& expected)
    {
        zvtest::PumpUntil([&] { return Size(Connections(log)) >= Size(expected); }, 5000);
        return Connections(log);
    }

    QTemporaryDir dir;
    std::vector<zvtest::NetnsHost> hosts;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::vector<std::unique_ptr<zvtest::SimProcess>> consoles;
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace

TEST_F(GuiPresentationNet, SwitcherRoutesAndTheBoxReachTheirConsoles)
{
    const std::string switcherLog = Serve(0);
    const std::string boxLog = Serve(1);
    CSDevice* sw = AddDevice(18, 0);
    CSDevice* box = AddDevice(32, 1, 20000);
    GuiFields s(*sw);
    GuiFields b(*box);
    b.CX_Dev_Type = 18;
    b.CamAmpControl = 3;
    ASSERT_EQ(frame->DeviceOwner()->Lookup().FindPresentationModeBox(), box);

    // The plain route: the preface once, then the commands; inputs, displays
    // and presets go as they are.
    Press(sw, {u"Balanced", u"Input_HDMI_1", u"Display1_PowerOn", u"Cam_Up_Arrow", u"Cam_Privacy"});
    s.Out_Input[0] = 3;
    s.Out_Input[1] = 0;
    Press(sw, {u"ApplyPreset_Button"});

    // The box drives the amplifier and the cameras (VISCA): those go to it,
    // one connection a command, the frame's link borrowed each time.
    b.CX_Amp_Control = 1;
    b.CX_Control_Type = 2;
    Press(sw, {u"MasterVolumePlus_Button", u"CamSelect_3", u"Cam_PowerOn", u"Cam_LRReverseOn"});

    // Back on the switcher's own link: a new session, the preface again.
    b.CX_Amp_Control = 0;
    b.CX_Control_Type = 0;
    Press(sw, {u"Audio_LR"});
    // The wrapped route of a ZV-Vex4x1X with SpecControl 1: no preface.
    sw->DeviceType = 23;
    sw->SpecControl = 1;
    Press(sw, {u"Balanced", u"Position_2"});

    const Texts switcherHeard = {
        std::string("SPC RSB 3\r_SPO01SA01\rSPO01SI02\rSPO01TVON\r_ZV1CAMTU09_\r_ZV1CAMSP0_\r_ZV1CAMPV_\r"
                    "SPO01SI03\r\n"),
        std::string("SPC RSB 3\r_SPO01SA02\rFWD(_SPO01SA01\r\n)\rFWD(ZV3CAMRP2_\r\n)\r"),
    };
    EXPECT_EQ(Heard(switcherLog, switcherHeard), switcherHeard);
    const Texts boxHeard = {
        "FWD(_SPO01AV01\r\n)\r",
        std::string("FWD(\x83\x01\x04\x00\x02\xFF)\r", 12),
        "SC:_ZV3CAMLF_\r",
    };
    EXPECT_EQ(Heard(boxLog, boxHeard), boxHeard);
    EXPECT_EQ(s.Out_Input[0], 3);
    EXPECT_EQ(s.MasterMute, 0);
    EXPECT_EQ(s.Out_Volume.Get(1), 1);
}

TEST_F(GuiPresentationNet, ControlBoxAndPtzCameraGuis)
{
    const std::string boxLog = Serve(1);
    const std::string cameraLog = Serve(2);
    CSDevice* box = AddDevice(32, 1, 20000);
    CSDevice* camera = AddDevice(47, 2);
    GuiFields b(*box);
    b.CX_Dev_Type = 18;
    b.CamAmpControl = 3;
    b.CX_Control_Type = 2;

    Press(box, {u"Input_HDMI_2", u"Cam_Left_Arrow", u"Cam_LRReverseOff"});
    b.CX_Control_Type = 0;
    Press(box, {u"Cam_Privacy", u"Display2_PowerOff", u"MicVolumePlus_Button"});
    Press(camera, {u"Cam_Up_Arrow", u"Cam_Privacy", u"Cam_Privacy"});

    const Texts boxHeard = {std::string("SD:SPO01SI03\r"
                                        "FWD(\x81\x01\x06\x01\x06\x06\x01\x03\xFF)\r"
                                        "SC:_ZV1CAMRT_\rSC:_ZV1CAMSP0_\rSC:_ZV1CAMPV_\rSD:SPO02TVOFF\rSD:_SPI01AV01\r",
                                        13 + 15 + 14 + 15 + 14 + 14 + 14)};
    EXPECT_EQ(Heard(boxLog, boxHeard), boxHeard);
    const Texts cameraHeard = {"_ZV1CAMTU09_\r_ZV1CAMSP0_\r_ZV1CAMPV_\r_ZV1CAMRP0_\r"};
    EXPECT_EQ(Heard(cameraLog, cameraHeard), cameraHeard);
    EXPECT_EQ(GuiFields(*camera).PrivacyOn, 0);
    EXPECT_EQ(b.PrivacyOn, 1);
    EXPECT_EQ(b.GuiControlUsed, 1);
}
