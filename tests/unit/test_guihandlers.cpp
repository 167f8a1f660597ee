// The release, slider and touch-pad handlers of the generated GUI: what
// they send, by which route, and what they store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/guifields.h"
#include "tests/unit/guirefreshsupport.h"

using Lines = std::vector<std::string>;

namespace {

// A device on the frame's recording link (already open to it), with waits
// recorded among the frame's events.
struct HandlerFixture : RefreshFixture {
    ScriptedDeviceUi ui;

    explicit HandlerFixture(int type) : RefreshFixture(type)
    {
        frame.tcpConnected = true;
        ui.log = &frame.events;
        device.MainIPAddress = u"10.0.0.2";
    }
    Lines Events()
    {
        Lines out;
        out.swap(frame.events);
        return out;
    }
};

}  // namespace

// ---- releases ----

TEST(GuiRelease, CameraStopsInTheirTextForms)
{
    struct Case {
        int type;
        int spec;
        const char16_t* name;
        Lines events;
    } cases[] = {
        {47, 0, u"Cam_ZoomIn", {"send _ZV2CAMZS_\r"}},
        {47, 0, u"Cam_FocusFar", {"send _ZV2CAMFS_\r"}},
        {47, 0, u"Cam_Up_Arrow", {"send _ZV2CAMTS_\r"}},
        {47, 0, u"cam_ZoomIn", {}},   // case matters
        {47, 0, u"Cam_ZoomIn ", {}},  // so does length
        {23, 1, u"Cam_ZoomIn", {"send FWD(ZV2CAMZS_\r\n)\r"}},
        {23, 0, u"Cam_ZoomIn", {"send _ZV2CAMZS_\r"}},
        {18, 1, u"Cam_ZoomOut", {"send _ZV2CAMZS_\r"}},
        {18, 0, u"Master_Mute", {}},
    };
    for (const Case& c : cases) {
        HandlerFixture f(c.type);
        f.device.SpecControl = c.spec;
        GuiFields(f.device).CamSelected = 2;
        f.device.OnGuiRelease(c.name, &f.project);
        EXPECT_EQ(f.Events(), c.events) << c.type << " " << CString(c.name).ToUtf8();
    }
}

TEST(GuiRelease, ControlBoxStopsAndTheGoldenViscaPacket)
{
    HandlerFixture f(32);
    GuiFields fields(f.device);
    fields.CamSelected = 2;
    fields.CamNumber = 1;
    fields.CX_Control_Type = 2;
    f.device.OnGuiRelease(u"Cam_ZoomIn", &f.project);
    const std::vector<BYTE> golden = {0x46, 0x57, 0x44, 0x28, 0x82, 0x01, 0x04, 0x07, 0x00, 0xFF, 0x29, 0x0D};
    ASSERT_EQ(f.frame.packets.size(), 1u);
    EXPECT_EQ(f.frame.packets[0], golden);
    f.device.OnGuiRelease(u"Cam_Left_Arrow", &f.project);
    const std::vector<BYTE> panTilt = {0x46, 0x57, 0x44, 0x28, 0x82, 0x01, 0x06, 0x01,
                                       0x01, 0x01, 0x03, 0x03, 0xFF, 0x29, 0x0D};
    ASSERT_EQ(f.frame.packets.size(), 2u);
    EXPECT_EQ(f.frame.packets[1], panTilt);

    f.Events();
    fields.CX_Control_Type = 0;
    f.device.OnGuiRelease(u"Cam_FocusNear", &f.project);
    EXPECT_EQ(f.Events(), Lines{"send SC:_ZV2CAMFS_\r"});

    // A box driving no presentation switcher, or without cameras: nothing.
    fields.CX_Dev_Type = 29;
    f.device.OnGuiRelease(u"Cam_FocusNear", &f.project);
    fields.CX_Dev_Type = 0;
    fields.CamNumber = 0;
    fields.CX_Cam_Control = 0;
    f.device.OnGuiRelease(u"Cam_FocusNear", &f.project);
    EXPECT_TRUE(f.Events().empty());
}

TEST(GuiRelease, ViscaThroughTheBoxGivesTheLinkBackToItsOwner)
{
    HandlerFixture f(18);
    CSDevice box, owner;
    box.DeviceType = 32;
    box.MainIPAddress = u"192.168.001.020";
    GuiFields(box).CX_Control_Type = 2;
    owner.OwnerFrame = &f.frame;
    owner.MainIPAddress = u"10.0.0.7";
    f.frame.box = &box;
    f.frame.linkOwner = &owner;
    GuiFields(f.device).CamSelected = 1;
    f.device.OnGuiRelease(u"Cam_Right_Arrow", &f.project);
    EXPECT_EQ(f.Events(), (Lines{"connect 192.168.1.20:23", "tcp 15 bytes", "wait 50", "disconnect",
                                 "connect 10.0.0.7:23"}));

    // No owner: the link is closed and left so.
    f.frame.linkOwner = nullptr;
    f.device.OnGuiRelease(u"Cam_Right_Arrow", &f.project);
    EXPECT_EQ(f.Events(), (Lines{"connect 192.168.1.20:23", "tcp 15 bytes", "wait 50", "disconnect"}));

    // An empty or 0.0.0.0 address is refused: nothing connects.
    for (const char16_t* address : {u"", u"0.0.0.0", u"garbage"}) {
        box.MainIPAddress = address;
        f.device.OnGuiRelease(u"Cam_Right_Arrow", &f.project);
        const Lines events = f.Events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].rfind("log [ts] Unit link refused", 0), 0u) << events[0];
    }

    // A failed connect is logged; nothing is sent or waited for.
    box.MainIPAddress = u"10.0.0.30";
    f.frame.connectResult = false;
    f.device.OnGuiRelease(u"Cam_Right_Arrow", &f.project);
    const Lines failed = f.Events();
    ASSERT_EQ(failed.size(), 3u);
    EXPECT_EQ(failed[0], "connect 10.0.0.30:23");
    EXPECT_EQ(failed[1].rfind("log [ts] Unit link: connect to 10.0.0.30:23 failed", 0), 0u) << failed[1];
    EXPECT_EQ(failed[2], "disconnect");
}

TEST(GuiRelease, KeypadKeys)
{
    HandlerFixture f(28);
    f.device.OnGuiRelease(u"KeyButton_3", &f.project);
    EXPECT_EQ(f.Events(), (Lines{"send KWP3R\r", "wait 10"}));
    for (const char16_t* name : {u"KeyButton_9", u"KeyButton_0", u"KeyButton_", u"KeyButton_3x"})
        f.device.OnGuiRelease(name, &f.project);
    EXPECT_TRUE(f.Events().empty());
}

TEST(GuiRelease, CourtroomAndMonitoringStopsGoThroughTheUnitsSerialPort)
{
    struct Case {
        int spec;
        int selected;
        int unitType;
        bool sent;
        const char* envelope;
    } cases[] = {
        {2, 2, 41, true, "/#RSS96N02*_ZV3CAMFS_\r#/"},
        {2, 2, 37, true, "/#RSS96N03*_ZV3CAMFS_\r#/"},
        {1, 2, 42, true, "/#RSS96N02*_ZV3CAMFS_\r#/"},
        {2, 0, 41, false, ""},
        {2, -1, 41, false, ""},
        {2, 4, 41, false, ""},
        {0, 2, 41, false, ""},
    };
    for (const Case& c : cases) {
        HandlerFixture f(44);
        f.device.SpecControl = c.spec;
        for (int i = 1; i <= 3; ++i) {
            f.AddOutput(u"O").IP = CString::Formatted(u"10.1.0.%03d", i);
            f.AddInput(u"I").IP = CString::Formatted(u"10.2.0.%03d", i);
        }
        CSDevice unit;
        unit.DeviceType = c.unitType;
        unit.MainIPAddress = c.spec == 2 ? u"10.1.0.2" : u"10.2.0.2";
        f.frame.ipUnits.push_back(&unit);
        GuiFields fields(f.device);
        fields.CamSelected = 3;
        fields.SelectedOutput = c.selected;
        f.device.OnGuiRelease(u"Cam_FocusNear", &f.project);
        if (!c.sent) {
            EXPECT_TRUE(f.Events().empty()) << c.spec << "/" << c.selected;
            continue;
        }
        const std::string target = c.spec == 2 ? "10.1.0.2" : "10.2.0.2";
        EXPECT_EQ(f.Events(), (Lines{"connect " + target + ":23", "tcp 18 bytes", "wait 50",
                                     "tcp " + std::to_string(std::string(c.envelope).size()) + " bytes", "wait 50",
                                     "tcp 18 bytes", "wait 50", "disconnect"}));
        EXPECT_EQ(f.frame.PacketTexts(),
                  (Lines{"\rSEQNFFFFFFFFFFFF\r", c.envelope, "\rDVROUDSCUCMARDTA\r"}));
    }
}

TEST(GuiRelease, SendsToOtherUnits)
{
    HandlerFixture f(44);
    CSDevice unit, owner;
    unit.MainIPAddress = u"010.000.000.050";
    unit.MainIPPort = u"2323";
    owner.OwnerFrame = &f.frame;
    owner.MainIPAddress = u"10.0.0.9";
    f.frame.linkOwner = &owner;
    f.device.SendTextToUnit(unit, u"\r\nSPO02SI03\r\nSPO02SA03\r\n");
    EXPECT_EQ(f.Events(), (Lines{"connect 10.0.0.50:2323", "tcp 24 bytes", "wait 50", "disconnect",
                                 "connect 10.0.0.9:23"}));
    EXPECT_EQ(f.frame.PacketTexts(), Lines{"\r\nSPO02SI03\r\nSPO02SA03\r\n"});
}
