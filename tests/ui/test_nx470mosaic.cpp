// The mosaic window of a ZV-NX5700DEC on the NX470 decoder panel: the preset
// windows of the layouts, total and position, the edges in canvas units
// against 1/10000 of the canvas (clamps and rounding), the arrow buttons,
// rotation codes, the mosaic ID and its window number, what happens outside
// mosaic mode or in the bootloader, the two commands, and the same commands
// received by a simulated unit's console over a pty.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comm/commthread.h"
#include "platform/messages.h"
#include "platform/qt/qtconvert.h"
#include "tests/sim/mcconsole.h"
#include "tests/support/avoippanelrows.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/ptypair.h"
#include "tests/support/waitfor.h"
#include "tests/support/devicetestsupport.h"
#include "ui/panels/tasknx470rxproperties.h"

namespace {

using M = CNX470VWMosaicTaskPanelDlg;
using Texts = std::vector<std::string>;
using zvtest::ComboText;

// A ZV-NX5700DEC in mosaic mode as choosing "Mosaic" leaves it: the whole
// canvas of 10000 x 10000, layout "Custom", one window, ID 1.
void MakeMosaicUnit(CSDevice& d)
{
    d.DeviceType = AVOIP_NX470_RX2_TYPE;
    d.DeviceName = d.NewDeviceName = u"Wall 1";
    d.MainIPAddress = d.NewMainIPAddress = u"192.168.001.070";
    d.MainIPPort = d.NewMainIPPort = u"0023";
    d.LinkState = 2;
    IODeviceInfo& own = d.OwnIo;
    own.SysID = 3;
    own.isVW = 2;
    own.MosaicType = 1;
    own.VW_ID = 1;
    own.VW_MainHor = own.VW_MainVer = own.VW_MainPos = 1;
    own.VW_ScreenWidth = own.VW_ScreenHeight = 10000;
    own.VW_MoveLeft = own.VW_MoveUp = 0;
    own.VW_MoveRight = own.VW_MoveDown = 9999;
    own.VW_Rotate = 0;
}

struct Window {
    int left, top, right, bottom, rotate;
    bool operator==(const Window&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Window& w)
{
    return os << w.left << "," << w.top << "," << w.right << "," << w.bottom << " r" << w.rotate;
}

class Nx470Mosaic : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeMosaicUnit(d);
        d.SetOwner(&frame);
        frame.tcpConnected = true;
        panel.SetHost(&host);
        ASSERT_TRUE(panel.Create(host.Window()));
        panel.SetDevice(&d);
    }

    M& Dlg() { return panel.GetMosaicDlg(); }
    void Type(int id, const CString& text) { ASSERT_TRUE(Dlg().TypeItemText(id, text)) << id; }
    void Click(int id) { ASSERT_TRUE(Dlg().ClickItem(id)) << id; }
    void Choose(int id, int index) { ASSERT_TRUE(Dlg().ChooseItem(id, index)) << id; }
    std::string Shown(int id) { return Dlg().GetDlgItemText(id).ToUtf8(); }
    Window Stored() const
    {
        const IODeviceInfo& o = d.OwnIo;
        return {o.VW_MoveLeft, o.VW_MoveUp, o.VW_MoveRight, o.VW_MoveDown, o.VW_Rotate};
    }
    Texts Sends() const
    {
        Texts out;
        for (const CString& t : frame.sentTexts)
            out.push_back(t.ToUtf8());
        return out;
    }
    // Canvas size set on the unit and shown, as a refill leaves it.
    void Canvas(int width, int height)
    {
        d.OwnIo.VW_ScreenWidth = width;
        d.OwnIo.VW_ScreenHeight = height;
        panel.SetDevice(&d);
    }

    ScriptedDeviceUi ui;
    RecordingFrame frame;
    zvtest::RecordingPanelHost host;
    CTaskNX470RXProperties panel;
    CSDevice d;
};

// ---- layouts and their preset windows ---------------------------------------------

TEST_F(Nx470Mosaic, EachLayoutPlacesThePresetWindowOfThePosition)
{
    struct Case {
        int layout;  // VW_MosaicType, entry index + 1
        int position;
        int total;
        Window window;
        const char* rotation;  // shown after the refill
    };
    const Case cases[] = {
        {2, 2, 4, {5860, 0, 7762, 6298, 6}, "270 degree"},     // "Frame"
        {3, 1, 4, {3356, 0, 4939, 4944, 6}, "270 degree"},     // "Pinwheel"
        {4, 4, 4, {5070, 5055, 6643, 9999, 5}, "90 degree"},   // "Pinwheel T2C"
        {4, 2, 4, {5031, 2081, 7814, 4874, 3}, "180 degree"},
        {5, 3, 4, {2017, 5177, 5964, 9141, 0}, "0 degree"},    // "Bricks 2x2"
        {6, 6, 6, {4234, 6854, 7365, 9999, 0}, "0 degree"},    // "Bricks 2x3"
        {7, 5, 9, {4311, 3587, 7123, 6411, 0}, "0 degree"},    // "Bricks 3x3"
        {8, 2, 4, {2786, 3333, 4904, 9999, 6}, "270 degree"},  // "Zipper 4-Hor"
        {9, 4, 4, {4417, 7657, 6747, 9999, 0}, "0 degree"},    // "Zipper 4-Ver"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("layout " + std::to_string(c.layout) + " pos " + std::to_string(c.position));
        MakeMosaicUnit(d);
        d.OwnIo.VW_MainVer = d.OwnIo.VW_MainPos = c.position;
        panel.SetDevice(&d);
        Choose(M::IDC_MOSAIC, c.layout - 1);
        EXPECT_EQ(d.OwnIo.MosaicType, c.layout);
        EXPECT_EQ(d.OwnIo.VW_MainVer, c.total);
        EXPECT_EQ(d.OwnIo.VW_MainPos, c.position);
        EXPECT_EQ(Stored(), c.window);
        // Refilled: the window in canvas units, total and rotation locked.
        EXPECT_EQ(Shown(M::IDC_TOTAL), std::to_string(c.total));
        EXPECT_EQ(Shown(M::IDC_LEFT), std::to_string(c.window.left));
        EXPECT_EQ(ComboText(Dlg().GetDlgItemAs<QComboBox>(M::IDC_ROTATION)), c.rotation);
        EXPECT_FALSE(Dlg().IsDlgItemEnabled(M::IDC_TOTAL));
    }
    EXPECT_TRUE(frame.sentTexts.empty()) << "choosing a layout sends nothing";
}

TEST_F(Nx470Mosaic, PositionAndTotalFollowTheLayout)
{
    // "Custom" takes what is typed and places no window.
    Type(M::IDC_TOTAL, u"10");
    Type(M::IDC_POSITION, u"10");
    EXPECT_EQ(d.OwnIo.VW_MainVer, 10);
    EXPECT_EQ(d.OwnIo.VW_MainPos, 10);
    EXPECT_EQ(Stored(), (Window{0, 0, 9999, 9999, 0}));

    // "Bricks 3x3" with position 10: held at its nine windows.
    Choose(M::IDC_MOSAIC, 6);
    EXPECT_EQ(d.OwnIo.VW_MainVer, 9);
    EXPECT_EQ(d.OwnIo.VW_MainPos, 9);
    EXPECT_EQ(Stored(), (Window{5750, 6665, 8562, 9489, 0}));
    EXPECT_EQ(Shown(M::IDC_POSITION), "9");

    // "Zipper 4-Ver" while the total is 1: four windows, then "Pos:" 3.
    MakeMosaicUnit(d);
    panel.SetDevice(&d);
    Choose(M::IDC_MOSAIC, 8);
    EXPECT_EQ(Shown(M::IDC_TOTAL), "4");
    EXPECT_EQ(Stored(), (Window{3251, 0, 5581, 2341, 0}));
    Type(M::IDC_POSITION, u"3");
    EXPECT_EQ(d.OwnIo.VW_MainPos, 3);
    EXPECT_EQ(Stored(), (Window{3251, 5104, 5581, 7446, 0}));
    Type(M::IDC_POSITION, u"7");  // held at the total by the sub-dialog
    EXPECT_EQ(d.OwnIo.VW_MainPos, 4);
    EXPECT_EQ(Stored(), (Window{4417, 7657, 6747, 9999, 0}));

    // A layout type 0 is taken as "Custom" once the total changes.
    MakeMosaicUnit(d);
    d.OwnIo.MosaicType = 0;
    panel.SetDevice(&d);
    Type(M::IDC_TOTAL, u"3");
    EXPECT_EQ(d.OwnIo.MosaicType, 1);
    EXPECT_EQ(d.OwnIo.VW_MainVer, 3);
    EXPECT_TRUE(frame.sentTexts.empty());
}

// ---- rectangle: canvas units against 1/10000 of the canvas -------------------------

TEST_F(Nx470Mosaic, EdgesAreClampedToTheCanvasAndStoredInTenThousandths)
{
    struct Case {
        const char* what;
        int width, height;
        int edit;
        const char16_t* typed;
        std::string shown;  // the edit afterwards
        int Window::*edge;
        int stored;
    };
    const Case cases[] = {
        {"half of 1920", 1920, 1080, M::IDC_LEFT, u"960", "960", &Window::left, 5000},
        {"right at the canvas edge", 1920, 1080, M::IDC_RIGHT, u"1920", "1920", &Window::right, 9999},
        {"left beyond 1920", 1920, 1080, M::IDC_LEFT, u"2000", "1919", &Window::left, 9995},
        {"top beyond 1080", 1920, 1080, M::IDC_TOP, u"1200", "1079", &Window::top, 9991},
        {"bottom beyond 1080", 1920, 1080, M::IDC_BOTTOM, u"5000", "1080", &Window::bottom, 9999},
        {"rounded down", 7, 7, M::IDC_LEFT, u"4", "4", &Window::left, 5714},
        {"rounded up", 7, 7, M::IDC_BOTTOM, u"5", "5", &Window::bottom, 7143},
        {"left one short of a canvas of 9999", 9999, 9999, M::IDC_LEFT, u"9998", "9998", &Window::left, 9998},
        {"whole canvas: left as typed", 10000, 10000, M::IDC_LEFT, u"9998", "9998", &Window::left, 9998},
        {"whole canvas: left held by the sub-dialog", 10000, 10000, M::IDC_LEFT, u"12000", "9998", &Window::left,
         9998},
        {"whole canvas: bottom as typed", 10000, 10000, M::IDC_BOTTOM, u"9999", "9999", &Window::bottom, 9999},
        {"whole canvas: right 0 is 1", 10000, 10000, M::IDC_RIGHT, u"0", "1", &Window::right, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeMosaicUnit(d);
        d.OwnIo.VW_MoveRight = d.OwnIo.VW_MoveDown = 5000;  // so that each typed value is a change
        Canvas(c.width, c.height);
        Type(c.edit, c.typed);
        EXPECT_EQ(Shown(c.edit), c.shown);
        EXPECT_EQ(Stored().*c.edge, c.stored);
    }
    EXPECT_TRUE(frame.sentTexts.empty()) << "typing an edge sends nothing";
}

// Every canvas-unit edge comes back as typed after a refill.
TEST_F(Nx470Mosaic, CanvasUnitsSurviveTheRoundTripThroughTheDevice)
{
    M& m = Dlg();
    for (int canvas : {3, 1080, 1920, 4096}) {
        Canvas(canvas, canvas);
        for (int v = 0; v <= canvas; ++v) {
            m.m_nLeft = std::min(v, canvas - 1);
            m.m_nRight = v;
            panel.UpdateMosaicWindowGeometry();
            ASSERT_EQ(Nx470MosaicEdgeToCanvas(d.OwnIo.VW_MoveLeft, canvas), std::min(v, canvas - 1))
                << canvas << "/" << v;
            ASSERT_EQ(Nx470MosaicEdgeToCanvas(d.OwnIo.VW_MoveRight, canvas), v) << canvas << "/" << v;
            ASSERT_LE(d.OwnIo.VW_MoveRight, 9999);
        }
    }
}

TEST_F(Nx470Mosaic, CanvasSizeIsStoredWithoutMovingTheWindow)
{
    d.OwnIo.VW_MoveLeft = 2500;
    d.OwnIo.MosaicType = 0;
    panel.SetDevice(&d);
    Type(M::IDC_SCREEN_WIDTH, u"1920");
    Type(M::IDC_SCREEN_HEIGHT, u"0");
    EXPECT_EQ(d.OwnIo.VW_ScreenWidth, 1920);
    EXPECT_EQ(d.OwnIo.VW_ScreenHeight, 1);
    EXPECT_EQ(d.OwnIo.MosaicType, 1);
    EXPECT_EQ(Stored(), (Window{2500, 0, 9999, 9999, 0}));
    EXPECT_EQ(Shown(M::IDC_LEFT), "2500") << "canvas units change with the next refill";
    panel.SetDevice(&d);
    EXPECT_EQ(Shown(M::IDC_LEFT), "480");
    EXPECT_TRUE(frame.sentTexts.empty());
}

// ---- arrows and commands -----------------------------------------------------------

TEST_F(Nx470Mosaic, ArrowsStepTheEdgeWithinTheCanvasAndSendWindowThenLayout)
{
    struct Case {
        const char* what;
        int width;
        int edit;
        const char16_t* before;
        int button;
        std::string shown;
        std::string window;  // the window command's numbers after the window number
    };
    const Case cases[] = {
        {"right +10 at 9995", 10000, M::IDC_RIGHT, u"9995", M::IDC_RIGHT_PLUS, "9999", "0,0,9999,9999,0"},
        {"left -10 at 5", 10000, M::IDC_LEFT, u"5", M::IDC_LEFT_MINUS, "0", "0,0,9999,9999,0"},
        {"top +10", 10000, M::IDC_TOP, u"100", M::IDC_TOP_PLUS, "110", "0,110,9999,9999,0"},
        {"bottom -10 at 5", 10000, M::IDC_BOTTOM, u"5", M::IDC_BOTTOM_MINUS, "0", "0,0,9999,0,0"},
        {"right -10 on 1920", 1920, M::IDC_RIGHT, u"1920", M::IDC_RIGHT_MINUS, "1910", "0,0,9948,9999,0"},
        {"right +10 beyond 1920", 1920, M::IDC_RIGHT, u"1915", M::IDC_RIGHT_PLUS, "1920", "0,0,9999,9999,0"},
        {"left +10 beyond 1920", 1920, M::IDC_LEFT, u"1912", M::IDC_LEFT_PLUS, "1919", "9995,0,9999,9999,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeMosaicUnit(d);
        Canvas(c.width, 10000);
        Type(c.edit, c.before);
        frame.sentTexts.clear();
        Click(c.button);
        EXPECT_EQ(Shown(c.edit), c.shown);
        EXPECT_EQ(Sends(), (Texts{"SPO0003MVW101," + c.window + "\r\n",
                                  "SPO0003MVT1,1,1," + std::to_string(c.width) + ",10000\r\n"}));
    }
}

TEST_F(Nx470Mosaic, CommandsCarryTheStoredWindowAndLayout)
{
    // The whole canvas, ID 1, rotation 0.
    Click(M::IDC_LEFT_MINUS);
    EXPECT_EQ(Sends(), (Texts{"SPO0003MVW101,0,0,9999,9999,0\r\n", "SPO0003MVT1,1,1,10000,10000\r\n"}));

    // Layout 5, position 2, canvas 1920 x 1080.
    frame.sentTexts.clear();
    d.OwnIo.MosaicType = 5;
    d.OwnIo.VW_MainVer = 4;
    d.OwnIo.VW_MainPos = 2;
    Canvas(1920, 1080);
    Click(M::IDC_TOP_MINUS);
    EXPECT_EQ(Sends(), (Texts{"SPO0003MVW101,0,0,9999,9999,0\r\n", "SPO0003MVT5,4,2,1920,1080\r\n"}));

    // The video-wall send's branch: a window no wider or higher than nothing
    // is widened by one before it goes out.
    frame.sentTexts.clear();
    MakeMosaicUnit(d);
    d.OwnIo.MosaicType = 0;
    d.OwnIo.VW_MoveLeft = d.OwnIo.VW_MoveRight = 7000;
    d.OwnIo.VW_MoveUp = 9000;
    d.OwnIo.VW_MoveDown = 20;
    panel.SetDevice(&d);
    panel.SendMosaicWindowAndLayout();
    EXPECT_EQ(d.OwnIo.VW_MoveRight, 7001);
    EXPECT_EQ(d.OwnIo.VW_MoveDown, 9001);
    EXPECT_EQ(Sends(), (Texts{"SPO0003MVW101,7000,9000,7001,9001,0\r\n", "SPO0003MVT1,1,1,10000,10000\r\n"}));

    // "Apply Video Wall" stores what the sub-dialog shows, then sends.
    frame.sentTexts.clear();
    MakeMosaicUnit(d);
    panel.SetDevice(&d);
    M& m = Dlg();
    m.SetDlgItemText(M::IDC_ID, u"9");
    m.m_nLeft = m.m_nRight = 7000;  // as the edits' last change left them
    panel.GetTaskPanel().OnControlNotify(CTaskNX470RXProperties::IDC_APPLY_VIDEO_WALL, BN_CLICKED);
    EXPECT_EQ(d.OwnIo.VW_ID, 9);
    EXPECT_EQ(Stored(), (Window{7000, 0, 7001, 9999, 0}));
    EXPECT_EQ(Sends(), (Texts{"SPO0003MVW109,7000,0,7001,9999,0\r\n", "SPO0003MVT1,1,1,10000,10000\r\n"}));
    EXPECT_EQ(Shown(M::IDC_RIGHT), "7001") << "refilled";
}

TEST_F(Nx470Mosaic, MosaicIdsAreClampedAndNeverShareAWindowNumber)
{
    struct Case {
        const char16_t* typed;
        std::string shown;
        int stored;
        std::string number;
    };
    const Case cases[] = {
        {u"5", "5", 5, "105"},        {u"100", "100", 100, "200"}, {u"0", "0", 0, "100"},
        {u"120", "20", 20, "120"},    {u"105", "5", 5, "105"},     {u"150", "32", 32, "132"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.typed).ToUtf8());
        Type(M::IDC_ID, c.typed);
        EXPECT_EQ(Shown(M::IDC_ID), c.shown);
        EXPECT_EQ(d.OwnIo.VW_ID, c.stored);
        frame.sentTexts.clear();
        Click(M::IDC_LEFT_MINUS);
        ASSERT_FALSE(frame.sentTexts.empty());
        EXPECT_EQ(Sends()[0].substr(0, 14), "SPO0003MVW" + c.number + ",");
    }
    // Whatever is typed, two different IDs kept give two different window numbers.
    std::map<int, int> idByNumber;
    for (int typed = 0; typed <= 140; ++typed) {
        Type(M::IDC_ID, CString::Formatted(u"%d", typed));
        const int id = d.OwnIo.VW_ID;
        const auto [it, added] = idByNumber.emplace(CTaskNX470RXProperties::MosaicWindowNumber(id), id);
        EXPECT_EQ(it->second, id) << "typed " << typed;
    }
    EXPECT_EQ(idByNumber.size(), 101u);
}

TEST_F(Nx470Mosaic, RotationEntriesStoreTheirCodes)
{
    const int codes[] = {0, 5, 3, 6};
    const char* entries[] = {"0 degree", "90 degree", "180 degree", "270 degree"};
    for (int index : {1, 2, 3, 0}) {
        Choose(M::IDC_ROTATION, index);
        EXPECT_EQ(d.OwnIo.VW_Rotate, codes[index]);
        EXPECT_EQ(ComboText(Dlg().GetDlgItemAs<QComboBox>(M::IDC_ROTATION)), entries[index]) << "refilled";
    }
    panel.StoreMosaicRotation(-1);
    panel.StoreMosaicRotation(4);
    EXPECT_EQ(d.OwnIo.VW_Rotate, 0);
}

// ---- outside the mosaic condition, bootloader -------------------------------------

TEST_F(Nx470Mosaic, GeometryArrowsCanvasAndRotationDoNothingOutsideMosaicMode)
{
    struct Case {
        const char* what;
        int type;
        int isVW;
    };
    for (const Case& c : {Case{"NX470DEC", AVOIP_NX470_RX_TYPE, 2}, Case{"video wall", AVOIP_NX470_RX2_TYPE, 1},
                          Case{"fullscreen", AVOIP_NX470_RX2_TYPE, 0}}) {
        SCOPED_TRACE(c.what);
        MakeMosaicUnit(d);
        d.OwnIo.MosaicType = 0;
        panel.SetDevice(&d);
        d.DeviceType = c.type;
        d.OwnIo.isVW = c.isVW;
        M& m = Dlg();
        m.m_nLeft = 500;
        m.m_nTop = 12000;
        panel.UpdateMosaicWindowGeometry();
        panel.SendMosaicWindow();
        panel.SetMosaicCanvasSize(1920, 1080);
        panel.StoreMosaicRotation(1);
        EXPECT_EQ(Stored(), (Window{0, 0, 9999, 9999, 0}));
        EXPECT_EQ(d.OwnIo.VW_ScreenWidth, 10000);
        EXPECT_EQ(d.OwnIo.MosaicType, 0);
        EXPECT_EQ(m.m_nTop, 12000) << "the sub-dialog's numbers are not clamped either";
        EXPECT_TRUE(frame.sentTexts.empty());
    }
    // No device shown: every operation returns.
    CTaskNX470RXProperties empty;
    empty.SetHost(&host);
    ASSERT_TRUE(empty.Create(host.Window()));
    empty.OnMosaicTypeSelected();
    empty.OnMosaicTotalChanged();
    empty.OnMosaicPositionChanged();
    empty.ApplyMosaicId();
    empty.UpdateMosaicWindowGeometry();
    empty.SendMosaicWindow();
    empty.SetMosaicCanvasSize(1, 1);
    empty.StoreMosaicRotation(1);
    empty.SendMosaicWindowAndLayout();
    EXPECT_TRUE(frame.sentTexts.empty());
}

TEST_F(Nx470Mosaic, InTheBootloaderChangesRefillButGeometryStoresAndArrowsSend)
{
    d.LinkState = 1;
    d.OwnIo.MosaicType = 2;
    d.OwnIo.VW_MainVer = 4;
    d.OwnIo.VW_MainPos = 2;
    d.OwnIo.VW_ID = 7;
    d.OwnIo.VW_ScreenWidth = d.OwnIo.VW_ScreenHeight = 10000;
    panel.SetDevice(&d);
    const IODeviceInfo before = d.OwnIo;
    // The bootloader state shows no video-wall group: the operations run as
    // the video-wall pass would run them, on the numbers the sub-dialog holds.
    M& m = Dlg();
    m.m_nTotal = 6;
    panel.OnMosaicTotalChanged();
    m.m_nPosition = 3;
    panel.OnMosaicPositionChanged();
    m.SetDlgItemText(M::IDC_ID, u"9");
    panel.ApplyMosaicId();
    m.ItemSetCurSel(M::IDC_MOSAIC, 6);
    panel.OnMosaicTypeSelected();
    panel.StoreMosaicRotation(2);
    const IODeviceInfo& own = d.OwnIo;
    EXPECT_EQ(own.VW_MainVer, before.VW_MainVer);
    EXPECT_EQ(own.VW_MainPos, before.VW_MainPos);
    EXPECT_EQ(own.VW_ID, 7);
    EXPECT_EQ(own.MosaicType, 2);
    EXPECT_EQ(own.VW_Rotate, before.VW_Rotate);
    EXPECT_EQ(panel.GetDevice(), &d);

    m.m_nLeft = 300;
    panel.UpdateMosaicWindowGeometry();
    EXPECT_EQ(own.VW_MoveLeft, 300);
    m.m_nTop = 40;
    panel.SendMosaicWindow();
    EXPECT_EQ(Sends(), (Texts{"SPO0003MVW107,300,40,9999,9999,0\r\n", "SPO0003MVT2,4,2,10000,10000\r\n"}));
}

// ---- the same commands on a simulated unit's console -------------------------------

class Nx470MosaicOnConsole : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok());
        sim = std::make_unique<zvsim::McConsoleSim>(AVOIP_NX470_RX2_TYPE, "ZV-NX5700");
        pty.Serve([this](std::string_view bytes) {
            raw.append(bytes);
            return sim->Feed(bytes);
        });
        CCommThread::SetNotifyWindow(&window);
        MakeMosaicUnit(d);
        d.OwnIo.SysID = 12;
        d.OwnIo.VW_ID = 4;
        d.SetOwner(&frame);
        d.SerialThread = new CCommThread;
        d.ComPortPath = CString::FromUtf8(pty.SlavePath());  // a reopen finds the pty again
        ASSERT_TRUE(d.SerialThread->OpenPort(d.ComPortPath, 115200, 1));
        d.ConnectionKind = 0;
        panel.SetHost(&host);
        ASSERT_TRUE(panel.Create(host.Window()));
        panel.SetDevice(&d);
    }
    void TearDown() override
    {
        pty.StopServing();
        CCommThread::SetNotifyWindow(nullptr);
    }
    Texts Received()
    {
        std::lock_guard<std::mutex> lock(pty.Lock());
        return sim->Log();
    }
    std::string Raw()
    {
        std::lock_guard<std::mutex> lock(pty.Lock());
        return raw;
    }
    bool ReceivedCount(size_t n)
    {
        return zvtest::WaitFor([&] { return Received().size() >= n; });
    }

    zvtest::PtyPair pty;
    std::unique_ptr<zvsim::McConsoleSim> sim;
    std::string raw;  // every byte the console got
    platform::CollectingTarget window;
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    zvtest::RecordingPanelHost host;
    CSDevice d;
    CTaskNX470RXProperties panel;
};

TEST_F(Nx470MosaicOnConsole, WindowsPlacedByEditsArrowsAndLayoutsReachTheUnit)
{
    M& m = panel.GetMosaicDlg();
    // Edits: a canvas of 1920 x 1080 and a window in its units, then an arrow.
    ASSERT_TRUE(m.TypeItemText(M::IDC_SCREEN_WIDTH, u"1920"));
    ASSERT_TRUE(m.TypeItemText(M::IDC_SCREEN_HEIGHT, u"1080"));
    ASSERT_TRUE(m.TypeItemText(M::IDC_LEFT, u"960"));
    ASSERT_TRUE(m.TypeItemText(M::IDC_TOP, u"540"));
    ASSERT_TRUE(m.TypeItemText(M::IDC_RIGHT, u"1920"));
    ASSERT_TRUE(m.TypeItemText(M::IDC_BOTTOM, u"1080"));
    ASSERT_TRUE(m.ClickItem(M::IDC_LEFT_PLUS));
    ASSERT_TRUE(ReceivedCount(2));
    EXPECT_EQ(Received(), (Texts{"SPO0012MVW104,5052,5000,9999,9999,0", "SPO0012MVT1,1,1,1920,1080"}));

    // A preset layout, then an arrow on its window.
    ASSERT_TRUE(m.ChooseItem(M::IDC_MOSAIC, 3));  // "Pinwheel T2C"
    ASSERT_TRUE(m.TypeItemText(M::IDC_POSITION, u"4"));
    ASSERT_TRUE(m.ClickItem(M::IDC_BOTTOM_MINUS));
    ASSERT_TRUE(ReceivedCount(4));
    const Texts all = Received();
    // The preset window (5070, 5055, 6643, 9999) is shown in canvas units
    // (973, 546, 1275, 1080); the arrow stores all four edges back from them.
    EXPECT_EQ(Texts(all.begin() + 2, all.end()),
              (Texts{"SPO0012MVW104,5068,5056,6641,9907,5", "SPO0012MVT4,4,4,1920,1080"}));

    // "Apply Video Wall" sends the same window and layout again.
    panel.GetTaskPanel().OnControlNotify(CTaskNX470RXProperties::IDC_APPLY_VIDEO_WALL, BN_CLICKED);
    ASSERT_TRUE(ReceivedCount(6));
    EXPECT_EQ(Raw(), "SPO0012MVW104,5052,5000,9999,9999,0\r\nSPO0012MVT1,1,1,1920,1080\r\n"
                     "SPO0012MVW104,5068,5056,6641,9907,5\r\nSPO0012MVT4,4,4,1920,1080\r\n"
                     "SPO0012MVW104,5068,5056,6641,9907,5\r\nSPO0012MVT4,4,4,1920,1080\r\n");
}

}  // namespace
