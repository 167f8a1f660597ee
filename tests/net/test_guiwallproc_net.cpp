// Presses on the generated GUIs of the video-wall processors, multiviewers
// and wall plates, in the test network: each device reaches a simulated
// console on TCP 23 over its own link, and the console keeps the exact bytes
// it got.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/tcpclient.h"
#include "device/csdevice.h"
#include "gui/generated/controllergui.h"
#include "gui/generated/controllerguiinput.h"
#include "device/guifields.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "tests/support/netguard.h"
#include "tests/support/peerready.h"
#include "tests/support/qtpump.h"
#include "tests/support/simprocess.h"
#include "gui/deviceproject.h"
#include "tests/support/devicetestsupport.h"
#include "tests/support/tcprecord.h"

namespace {

// Records the element writes as "sub-page|element|property|value".
class WriteLog : public CDeviceProject {
public:
    // The unnamed arguments are left out of the record, so writes that differ only in those look
    // alike. An empty sub-page leaves a leading bar, hence lookup keys such as
    // "|Input_HDMI|value".
    bool SetElementProperty(int, const CString&, const CString& controlPage, const CString&, const CString& element,
                            const CString& property, const CString& value) override
    {
        writes.push_back(controlPage.ToUtf8() + "|" + element.ToUtf8() + "|" + property.ToUtf8() + "|" +
                         value.ToUtf8());
        return true;
    }
    std::vector<std::string> writes;
};

// SetUp gives each test a fresh record folder and one console. The units of a test connect to that
// console in turn and its record is not cleared between them, so a test with several units must
// let its expected bytes grow from unit to unit.
class GuiWallProcNet : public testing::Test {
protected:
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 1u);
        log = zvtest::MakeRecordFolder(dir.path().toStdString(), "console");
        console = std::make_unique<zvtest::SimProcess>(hosts[0].ns, "zvsim_tcprecord",
                                                       std::vector<std::string>{"--dir", log});
        ASSERT_TRUE(console->Running());
        ASSERT_TRUE(zvtest::WaitTcpReady(hosts[0].addr, 23, 5000));
    }
    void TearDown() override { console.reset(); }

    // A device of the type on the console's address, linked, with a
    // recording project.
    struct Unit {
        RecordingFrame frame;
        WriteLog project;
        platform::CollectingTarget window;  // outlives the device's link
        CSDevice device;

        // Only prepares the link. The test calls ConnectTcp itself, which leaves room to set
        // fields such as MainVersionNumber first.
        Unit(int type, const std::string& address)
        {
            device.DeviceType = type;
            device.Owner = &frame;
            device.Project = &project;
            device.MainIPAddress = CString::FromUtf8(address);
            device.MainIPPort = u"23";
            auto* link = new CDeviceTcpClient;
            link->SetNotifyWindow(&window);
            device.TcpClient = link;
        }
        // Runs before the members are destroyed: the link closes while its notify window still
        // exists, and the device lets go of the project, which is a member here and not a heap
        // object.
        ~Unit()
        {
            device.Link().DisconnectTcp();
            device.Project = nullptr;
        }
        void Press(const char16_t* name) { CControllerGuiInput(device).OnGuiPress(name, &project); }
        // The last value the press wrote for the element ("sub|element|property").
        std::string Last(const std::string& key) const
        {
            // The loop runs to the end without a break, so a later write of the same key replaces
            // an earlier one; "(none)" means the element was not written. The added bar keeps a
            // key from matching a longer property name.
            std::string value = "(none)";
            for (const std::string& w : project.writes)
                if (w.rfind(key + "|", 0) == 0)
                    value = w.substr(key.size() + 1);
            return value;
        }
    };

    // Joins the connections in the order the recorder lists them, so the result covers the whole
    // test so far and not just the current unit.
    std::string Received() const
    {
        std::string bytes;
        for (const std::string& connection : zvtest::RecordedConnections(log))
            bytes += connection;
        return bytes;
    }
    // Waits until the console holds `expected` bytes, then compares them.
    void ExpectReceived(const std::string& expected)
    {
        // Waiting for "at least" the size lets surplus bytes through to the exact comparison,
        // which then fails on them. Bytes that come later still show up in the next call of the
        // same test, because the record is cumulative.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return Received().size() >= expected.size(); }, 5000))
            << "got " << Received().size() << " of " << expected.size() << " bytes";
        EXPECT_EQ(Received(), expected);
    }

    QTemporaryDir dir;
    std::vector<zvtest::NetnsHost> hosts;
    std::string log;
    std::unique_ptr<zvtest::SimProcess> console;
};

}  // namespace

TEST_F(GuiWallProcNet, VideoWallProcessorKeysReachTheConsoleAndTheRefreshAgrees)
{
    Unit u(4, hosts[0].addr);
    ASSERT_TRUE(u.device.Link().ConnectTcp());
    for (const char16_t* name : {u"VW_4x1Rot_Button", u"VW_Display2_Button", u"Muti_Source3_Button", u"Muti_VGA_Button",
                                 u"FlipUpDownOn", u"VW_Switch_Button", u"Muti_Source1_Button", u"FlipUpDownOff",
                                 u"Muti_HDMI_Button", u"VW_1x4_Button"})
        u.Press(name);
    // Ten presses give nine commands: VW_Display2_Button sends nothing itself but selects the
    // output that a later source press uses. In the wall mode source 3 goes to the wall
    // (SPOVWSI03); after VW_Switch_Button source 1 goes to output 2 (SPO02SI01).
    ExpectReceived(
        "\r\nSPOOM2\r\n"
        "\r\nSPOVWSI03\r\n"
        "\r\nSPI03VS2\r\n"
        "\r\nSPO03DUE\r\n"
        "\r\nSPOOM0\r\n"
        "\r\nSPO02SI01\r\n"
        "\r\nSPO01DUD\r\n"
        "\r\nSPI01VS1\r\n"
        "\r\nSPOOM3\r\n");
    GuiFields f(u.device);
    EXPECT_EQ(f.SelectedMode, 7);
    // The arrays count from 0: index 1 is output 2, and index 2 below belongs to number 3. The
    // flip of 3 is still on, since FlipUpDownOff went to 01.
    EXPECT_EQ(f.Out_Input[1], 1);
    EXPECT_EQ(f.Out_A_Input[0], 3);
    EXPECT_EQ(f.Out_A_InType[2], 1);
    EXPECT_EQ(f.OutFlip[2], 1);
    // The state refresh shows what the presses left.
    u.project.writes.clear();
    CControllerGui(u.device).RefreshGui();
    // VW_1x4_Button put the unit back in a wall mode, so the refresh shows the wall's source 3
    // with its VGA type and flip, although source 1 and HDMI were pressed later.
    EXPECT_EQ(u.Last("Switcher_Page|VW_1x4_Button|value"), "down");
    EXPECT_EQ(u.Last("Switcher_Page|VW_Display_List|value"), "7");
    EXPECT_EQ(u.Last("Switcher_Page|Muti_Source3_Button|value"), "down");
    EXPECT_EQ(u.Last("Switcher_Page|Muti_VGA_Button|value"), "down");
    EXPECT_EQ(u.Last("Switcher_Page|FlipUpDownOn|value"), "down");
}

TEST_F(GuiWallProcNet, MultiviewerKeysReachTheConsole)
{
    std::string expected;
    {
        Unit u(3, hosts[0].addr);
        ASSERT_TRUE(u.device.Link().ConnectTcp());
        // Output 2 is chosen directly in the fields, without a press, and the routing commands
        // below therefore carry 02.
        GuiFields(u.device).SelectedOutput = 2;
        for (const char16_t* name : {u"Muti_Quad_2K_Button", u"Muti_Fullscreen_2K_Button", u"Muti_Source4_Button",
                                     u"Muti_Swap_Button", u"Muti_VGA_Button", u"Muti_Custom4_Button",
                                     u"Muti_ASource2_Button"})
            u.Press(name);
        expected += "\r\nSPO02SI06\r\n\r\nSPO02SI01\r\n\r\nSPO02SI04\r\n\r\nSPM VIS\r\n\r\nSPI01VS2\r\n"
                    "\r\nSPMVSM9\r\n\r\nSPO02SA02\r\n";
        ExpectReceived(expected);
        // The swap also changes the input that the next key acts on: Muti_VGA_Button sends
        // SPI01VS2, for input 1 and not 4.
        EXPECT_EQ(GuiFields(u.device).Out_Input[1], 1);  // swapped from 4 to 1
        EXPECT_EQ(u.Last("|Muti_Custom4_Button|value"), "down");
    }
    {
        Unit u(30, hosts[0].addr);
        ASSERT_TRUE(u.device.Link().ConnectTcp());
        for (const char16_t* name : {u"VW_3x1_Button", u"Source2_VW_Button", u"MVAudio_Tab_Button",
                                     u"AudioMuteOn_VW_Button", u"VW_Switch_Button", u"Display3_Button",
                                     u"ExternalAudio_Tab_Button", u"Source4_Button", u"AudioMuteOff_Button"})
            u.Press(name);
        // The two tab keys and Display3_Button send nothing, while AudioMuteOff_Button sends two
        // commands, so nine presses give seven. Display3_Button shows in the later 03, and the
        // external audio tab turns Source4_Button into an SA command.
        expected += "SPO OM 4\r\nSPO 01 SI 02\r\nSPO A HA D\r\nSPO OM 0\r\nSPO 03 SA 04\r\n"
                    "SPO 03 AA E\r\nSPO 03 DA E\r\n";
        ExpectReceived(expected);
        // Counts the silent presses too: each of the nine asks for a refresh.
        EXPECT_EQ(u.device.GuiPressRefreshes, 9);
    }
    {
        Unit u(29, hosts[0].addr);
        u.device.MainVersionNumber = 11850;
        ASSERT_TRUE(u.device.Link().ConnectTcp());
        for (const char16_t* name : {u"Muti_1x3Right_Button", u"VDisplay2_Button", u"SourceMV_Button",
                                     u"AudioMuteOff_Button", u"MV_Audio_Button", u"MVASource4_Button",
                                     u"VSource3_Button", u"AudioMuteOn2_Button"})
            u.Press(name);
        expected += "SPMVSM4\r\nSPO 02 SI 05\r\nSPMAE\r\nSPMAS04\r\nSPO 02 SB 03\r\nSPO 02 HA D\r\n";
        ExpectReceived(expected);
        GuiFields f(u.device);
        // The stored mode is not the number sent: SPMVSM4 leaves 5 here.
        EXPECT_EQ(f.SelectedMode, 5);
        EXPECT_EQ(f.MVAudioInput, 4);
        EXPECT_EQ(f.Out_MuteAV[1], 1);
    }
}

TEST_F(GuiWallProcNet, WallPlateKeysReachTheConsole)
{
    std::string expected;
    {
        Unit u(31, hosts[0].addr);
        ASSERT_TRUE(u.device.Link().ConnectTcp());
        u.Press(u"KeyButton_3");
        // Press and release are separate commands, KWP3P and KWP3R. Key 8 is pressed without a
        // release, so the record ends with its P line.
        CControllerGuiInput(u.device).OnGuiRelease(u"KeyButton_3", &u.project);
        u.Press(u"KeyButton_8");
        expected += "KWP3P\rKWP3R\rKWP8P\r";
        ExpectReceived(expected);
    }
    {
        Unit u(46, hosts[0].addr);
        ASSERT_TRUE(u.device.Link().ConnectTcp());
        u.Press(u"Input_USB_C");
        u.Press(u"Input_HDMI");
        // Pressing the first input again after the other one must send its command again.
        u.Press(u"Input_USB_C");
        expected += "SPO01SI02\rSPO01SI01\rSPO01SI02\r";
        ExpectReceived(expected);
        // Drops the writes made by the presses, so that Last sees only what the refresh itself
        // writes.
        u.project.writes.clear();
        CControllerGui(u.device).RefreshGui();
        EXPECT_EQ(u.Last("|Input_USB_C|value"), "down");
        EXPECT_EQ(u.Last("|Input_HDMI|value"), "up");
    }
}
