// The generated controller GUI end to end in the test network: simulated
// AV-over-IP units scanned by the real main frame (offscreen) into its 4K
// switcher system, the switcher's template loaded and set up on the canvas
// (one row per input and output with the units' names), and in the
// courthouse variant a preview capture of an encoder (its console on TCP 23,
// the picture from Debian's TFTP server at the unit's video address) shown
// under the preview element's picture name.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <json/json.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "gui/generated/controllergui.h"
#include "tests/support/mainframepeer.h"
#include "comm/commthread.h"
#include "comm/mc_controller.h"
#include "comm/tcpclient.h"
#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "gui/generated/controllerguiinput.h"
#include "device/guifields.h"
#include "device/svwpacket.h"
#include "device/switcherrecords.h"
#include "dialogs/dialognetscan.h"
#include "dialogs/dialognetselect.h"
#include "dialogs/scanprogressdlg.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/templatechoice.h"
#include "gui/texturecache.h"
#include "gui/view/canvaswnd.h"
#include "gui/view/childview.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/qt/qtuiwaiter.h"
#include "platform/uiwait.h"
#include "scan/selection.h"
#include "tests/support/framescan.h"
#include "tests/support/consolelog.h"
#include "tests/support/netguard.h"
#include "tests/support/peerready.h"
#include "tests/support/programfolders.h"
#include "tests/support/ptypair.h"
#include "tests/support/qtpump.h"
#include "tests/support/scaledtimers.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/simprocess.h"
#include "tests/support/unitsim.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/tcprecord.h"

namespace {

using zvtest::SwitchRow;

constexpr const char* kTftpd = "/usr/sbin/in.tftpd";
constexpr int kShotWidth = 480, kShotHeight = 270;  // a capture of 518464 bytes

// A unit's capture: the 64-byte header with width and height, then the rows
// bottom first in blue, green, red, unused. The left half has one colour,
// the right half another.
std::string CaptureFile(uint32_t left, uint32_t right)
{
    std::string b(64, '\0');
    b[18] = static_cast<char>(kShotWidth & 0xFF);
    b[19] = static_cast<char>(kShotWidth >> 8);
    b[22] = static_cast<char>(kShotHeight & 0xFF);
    b[23] = static_cast<char>(kShotHeight >> 8);
    for (int y = 0; y < kShotHeight; ++y)
        for (int x = 0; x < kShotWidth; ++x) {
            const uint32_t c = x < kShotWidth / 2 ? left : right;
            b += static_cast<char>(c & 0xFF);
            b += static_cast<char>((c >> 8) & 0xFF);
            b += static_cast<char>((c >> 16) & 0xFF);
            b += '\0';
        }
    return b;
}

class GuiGeneratedNet : public testing::Test {
protected:
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 4u);
        folder = CString::FromUtf8(dir.path().toStdString() + "/");
        folders.emplace(folder);
    }
    void TearDown() override
    {
        frame.reset();
        servers.clear();
        units.clear();
        folders.reset();
    }

    // Debian's TFTP server in the unit's namespace, serving its capture.
    void ServeCapture(size_t host, const std::string& picture)
    {
        const std::string root = dir.path().toStdString() + "/tftp" + std::to_string(host);
        ASSERT_EQ(mkdir(root.c_str(), 0777), 0);
        chmod(root.c_str(), 0777);
        std::ofstream(root + "/capture.bmp", std::ios::binary) << picture;
        chmod((root + "/capture.bmp").c_str(), 0644);
        servers.push_back(std::make_unique<zvtest::SimProcess>(
            hosts[host].ns, kTftpd,
            std::vector<std::string>{"-L", "-c", "-u", "root", "-s", root, "-a", hosts[host].addr + ":69"}));
        ASSERT_TRUE(zvtest::WaitTftpReady(hosts[host].addr, 5000)) << "tftpd-hpa did not start";
    }

    // The frame's network scan (command 492) on the test network's adapter.
    // The scan's own 512 ticks run on the canvas's timers five times faster
    // (the units answer its broadcasts at once); the rest of the test at the
    // pace asked.
    void Scan()
    {
        frame->Canvas().SetTimerHost(&ticks);
        ASSERT_NO_FATAL_FAILURE(zvtest::ScanWithFastTicks(*frame, ticks));
    }

    QTemporaryDir dir;
    CString folder;
    std::vector<zvtest::NetnsHost> hosts;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::vector<std::unique_ptr<zvtest::SimUnit>> units;
    std::vector<std::unique_ptr<zvtest::SimProcess>> servers;
    zvtest::ScaledTimerHost ticks{1};
    std::unique_ptr<CMainFrame> frame;
    std::vector<std::string> misses;  // what a project's miss hook reported; outlives the frame
};

CString ValueOf(CDeviceProject* project, const CString& sub, const CString& name)
{
    CElement* e = project ? project->FindElement(name, u"Main_Page", sub, u"") : nullptr;
    return e ? e->GetProperty(u"value") : CString(u"<none>");
}

}  // namespace

TEST_F(GuiGeneratedNet, ScannedUnitsBecomeTheRowsOfThe4kSwitcherGuiAndACaptureShowsInItsPreview)
{
    auto addr = [&](size_t i) { return hosts[i].addr; };
    // Inputs 3 and 4 and output 3 have no unit: the switch data names them only.
    const std::vector<std::string> sw4k = {
        "--sw-in",  SwitchRow(1, 1, addr(0), "00:02:01", "Enc470"),
        "--sw-in",  SwitchRow(2, 2, addr(1), "00:02:02", "Enc370"),
        "--sw-in",  SwitchRow(3, 3, "10.77.0.93", "00:02:03", "Cam3"),
        "--sw-in", SwitchRow(4, 4, "10.77.0.94", "00:02:04", "Cam4"),
        "--sw-out", SwitchRow(1, 1, addr(2), "00:02:11", "Stage"),
        "--sw-out", SwitchRow(2, 2, addr(3), "00:02:12", "Lobby"),
        "--sw-out", SwitchRow(3, 3, "10.77.0.95", "00:02:13", "Spare")};
    auto unit = [&](size_t host, const char* model, const char* name, const char* group, const char* mac,
                    std::vector<std::string> more) {
        std::vector<std::string> args = {"--console", "normal", "--console-model", model, "--status-form", "unit",
                                         "--name", name, "--group", group, "--mac", mac, "--video-ip", addr(host)};
        args.insert(args.end(), more.begin(), more.end());
        units.push_back(std::make_unique<zvtest::SimUnit>(hosts[host], args));
    };
    unit(0, "ZV-NX470ENC", "Enc470", "1", "3A:C4:17:00:02:01", sw4k);
    unit(1, "ZV-NX370ENC", "Enc370", "2", "3A:C4:17:00:02:02", {"--inputs", "2", "--outputs", "1"});
    std::vector<std::string> dec = sw4k;
    dec.insert(dec.end(), {"--svw", "0,0,0,0,0,0,0"});
    unit(2, "ZV-NX470DEC", "Stage", "1", "3A:C4:17:00:02:11", dec);
    unit(3, "ZV-NX470DEC", "Lobby", "2", "3A:C4:17:00:02:12", dec);
    for (const auto& u : units)
        ASSERT_TRUE(u->Ready());
    // Red and green halves from input 1, blue and white from input 2.
    ServeCapture(0, CaptureFile(0xFF0000, 0x00FF00));
    ServeCapture(1, CaptureFile(0x0000FF, 0xFFFFFF));

    platform::qt::QtUiWaiter waiter;
    platform::ScopedUiWaiter useWaiter(waiter);
    frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);
    ASSERT_NO_FATAL_FAILURE(Scan());
    CMainFrame& f = *frame;
    CScanContext& scan = f.Session().m_scan;
    const std::string log = f.Session().m_log.m_strLog.ToUtf8();
    CSDevice* k4 = scan.GetSwitcher(1);
    ASSERT_NE(k4, nullptr) << log;
    ASSERT_EQ(k4->Inputs.size(), 4u) << log;
    ASSERT_EQ(k4->Outputs.size(), 3u) << log;

    // ---- the switcher selected: its template, one row per input and output ----
    f.Session().m_selection.SelectController(k4, 1);
    CDeviceProject* project = GuiProjectOf(*k4);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(f.Canvas().m_pProject, project);
    const CString sw = u"Switcher_Page";
    EXPECT_EQ(ValueOf(project, u"", u"Title_Text").Left(21), u"Devezavuzi 4K AV 4x3 ");
    const char16_t* inputs[] = {u"Enc470", u"Enc370", u"Cam3", u"Cam4"};
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(ValueOf(project, sw, CString::Formatted(u"NameInput_%d", n)), inputs[n - 1]) << n;
        EXPECT_EQ(ValueOf(project, sw, CString::Formatted(u"NumberInput_%d", n)), CString::Formatted(u"%d", n)) << n;
    }
    EXPECT_EQ(ValueOf(project, sw, u"NameInput_5"), u"<none>");
    const char16_t* outputs[] = {u"Stage", u"Lobby", u"Spare"};
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(ValueOf(project, sw, CString::Formatted(u"NameOutput_%d", n)), outputs[n - 1]) << n;
    EXPECT_EQ(ValueOf(project, sw, u"NameOutput_4"), u"<none>");

    // ---- the courthouse variant with previews on: the captures run ----
    CMainFrameTestPeer(f).m_nMmsPreview = 1;
    f.Modes().OnSpecialControllerUi(ID_UI_COURTROOM_BUTTON);
    ASSERT_EQ(k4->SpecControl, 2);
    project = GuiProjectOf(*k4);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(ValueOf(project, u"", u"Title_Text"), u"ZV Courthouse System 4x3   v.1.3.05");
    // The picture name reaches the project's preview element.
    std::vector<std::string>& previewWrites = misses;
    project->SetMissHook([&](const char* op, const CString& main, const CString& sub, const CString&,
                             const CString& element, const CString& property) {
        if (element.Left(13) == u"PreviewInput_")
            previewWrites.push_back(std::string(op) + " " + main.ToUtf8() + "/" + sub.ToUtf8() + " " +
                                    element.ToUtf8() + " " + property.ToUtf8());
    });
    ESTexture* shot = nullptr;
    ASSERT_TRUE(zvtest::PumpUntil(
        [&] {
            shot = f.DeviceWindow().m_textureCache.Find(u"PreviewInput_1.bmp");
            return shot && shot->HasImage();
        },
        90000))
        << f.Session().m_log.m_strLog.ToUtf8();
    const ESPicture* picture = shot->GetPicture();
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width, kShotWidth);
    ASSERT_EQ(picture->height, kShotHeight);
    auto pixel = [&](int x, int y) { return picture->pixels[static_cast<size_t>(y) * kShotWidth + x] & 0xFFFFFFu; };
    EXPECT_EQ(pixel(10, 10), 0xFF0000u);
    EXPECT_EQ(pixel(kShotWidth - 10, kShotHeight - 10), 0x00FF00u);
    EXPECT_EQ(pixel(kShotWidth / 2 - 1, kShotHeight / 2), 0xFF0000u);
    EXPECT_EQ(pixel(kShotWidth / 2, kShotHeight / 2), 0x00FF00u);
    // The courtroom's live picture of the first party shows the capture.
    CElement* element = project->FindElement(u"PreviewInput_1", u"Main_Page", sw, u"");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetProperty(u"value"), u"PreviewInput_1.bmp");
    // (The courtroom has no video-wall page, the picture's second place.)
    for (const std::string& write : previewWrites)
        EXPECT_EQ(write.find("Switcher_Page"), std::string::npos) << write;
    // The second encoder's picture under its own name.
    ASSERT_TRUE(zvtest::PumpUntil(
        [&] {
            shot = f.DeviceWindow().m_textureCache.Find(u"PreviewInput_2.bmp");
            return shot && shot->HasImage();
        },
        90000));
    EXPECT_EQ(shot->GetPicture()->pixels[10] & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(shot->GetPicture()->pixels[kShotWidth - 10] & 0xFFFFFFu, 0xFFFFFFu);
    project->SetMissHook(nullptr);
}

// The IP switcher (45) built from a scan of NX2800 units: a route pressed on
// its GUI queues the encoder's group ID to the decoder ("IPTV_CMD" 5), and
// the decoder's scanned record shows it once the queue took it.
TEST_F(GuiGeneratedNet, IpSwitcherRoutePressQueuesTheGroupIdToTheDecoder)
{
    const std::string record = dir.path().toStdString() + "/rx.txt";
    units.push_back(std::make_unique<zvtest::SimUnit>(
        hosts[0], std::vector<std::string>{"--avoip", "enc", "--name", "TX-A", "--group", "3", "--mac",
                                           "3A:C4:17:00:01:01", "--console", "off"}));
    units.push_back(std::make_unique<zvtest::SimUnit>(
        hosts[1], std::vector<std::string>{"--avoip", "enc", "--name", "TX-B", "--group", "5", "--mac",
                                           "3A:C4:17:00:01:02", "--console", "off"}));
    units.push_back(std::make_unique<zvtest::SimUnit>(
        hosts[2], std::vector<std::string>{"--avoip", "dec", "--name", "RX-A", "--group", "4", "--mac",
                                           "3A:C4:17:00:01:03", "--console", "off", "--record", record}));
    for (const auto& u : units)
        ASSERT_TRUE(u->Ready());
    frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);
    ASSERT_NO_FATAL_FAILURE(Scan());
    CScanContext& scan = frame->Session().m_scan;
    CSDevice* ip = scan.GetSwitcher(0);
    ASSERT_NE(ip, nullptr);
    EXPECT_EQ(ip->DeviceType, 45);
    ASSERT_EQ(ip->Inputs.size(), 2u) << frame->Session().m_log.m_strLog.ToUtf8();
    ASSERT_EQ(ip->Outputs.size(), 1u) << frame->Session().m_log.m_strLog.ToUtf8();
    frame->Session().m_selection.SelectController(ip, 1);
    CDeviceProject* project = GuiProjectOf(*ip);
    ASSERT_NE(project, nullptr);
    CElement* name = project->FindElement(u"NameOutput_1", u"Main_Page", u"", u"");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetProperty(u"value"), u"RX-A");
    // Built from the scan, the switcher is linked to the scanned units: no
    // I/O-link mode is needed for its presses to reach them.
    EXPECT_EQ(ip->IoLinkFlag, 0);
    frame->Session().m_log.m_strLog.Empty();

    CControllerGuiInput(*ip).OnGuiPress(u"ButtonOutput_1", project);
    CControllerGuiInput(*ip).OnGuiPress(u"ButtonInput_2", project);
    auto recorded = [&] {
        std::ifstream in(record);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    ASSERT_TRUE(zvtest::PumpUntil([&] { return recorded().find("group=5") != std::string::npos; }, 20000))
        << recorded() << frame->Session().m_log.m_strLog.ToUtf8();
    EXPECT_EQ(ip->Outputs[0]->Input, 5);
    EXPECT_EQ(scan.m_rxRecords[0].Id, 5);
    CControllerGui(*ip).RefreshGui();
    CElement* route = project->FindElement(u"SwitchOutput_1", u"Main_Page", u"", u"");
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->GetProperty(u"value"), u"2");
    EXPECT_EQ(frame->Session().m_log.m_strLog.Find(u"not sent"), -1) << frame->Session().m_log.m_strLog.ToUtf8();
}

// ---------------------------------------------------------------- sends to other units

namespace {

class GuiUnitSendsNet : public GuiGeneratedNet {
protected:
    // A recording unit on TCP 23 of the host; returns its folder.
    std::string Record(size_t host)
    {
        const std::string d = dir.path().toStdString() + "/rec" + std::to_string(host);
        EXPECT_EQ(mkdir(d.c_str(), 0777), 0);
        servers.push_back(std::make_unique<zvtest::SimProcess>(hosts[host].ns, "zvsim_tcprecord",
                                                               std::vector<std::string>{"--dir", d}));
        EXPECT_TRUE(zvtest::WaitTcpReady(hosts[host].addr, 23, 5000));
        EXPECT_TRUE(zvtest::PumpUntil([&] { return zvtest::RecordedConnectionClosed(d, 1); }, 5000));  // the probe
        return d;
    }
    CSDevice* Unit(std::vector<CSDevice*>& list, int type, size_t host)
    {
        auto* d = new CSDevice;  // the frame's list owns it
        d->DeviceType = type;
        d->SetOwner(frame->DeviceOwner());
        d->MainIPAddress = CString::FromUtf8(hosts[host].addr);
        d->MainIPPort = u"23";
        list.push_back(d);
        return d;
    }
    std::vector<int> Waits(size_t from = 0) const
    {
        std::vector<int> ms;
        for (size_t i = from; i < waiter.Waits().size(); ++i)
            ms.push_back(static_cast<int>(waiter.Waits()[i].ms));
        return ms;
    }

    platform::TestClock clock;
    platform::TestUiWaiter waiter{clock};
};

}  // namespace

// A camera stop of the courthouse GUI goes out of the selected output unit's
// serial port over the frame's link: wake text, the envelope of the unit's
// type (41/42 "N02", others "N03"), sleep text, each followed by 50 ms on the
// clock; then the link goes back to the device that held it.
TEST_F(GuiUnitSendsNet, CourthouseCameraStopsReachTheOutputUnitsAndTheLinkGoesBack)
{
    const std::string nx370 = Record(0), nx470 = Record(1), ownerUnit = Record(2);
    platform::ScopedUiWaiter useWaiter(waiter);
    frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);
    CScanContext& scan = frame->Session().m_scan;
    Unit(scan.m_arrDecoders, 41, 0);
    Unit(scan.m_arrDecoders, 39, 1);

    // The device whose session holds the frame's link.
    auto* owner = new CSDevice;  // the scan context owns it
    owner->DeviceType = 34;
    owner->SetOwner(frame->DeviceOwner());
    owner->MainIPAddress = CString::FromUtf8(hosts[2].addr);
    owner->MainIPPort = u"23";
    scan.m_pConnectedDevice = owner;
    ASSERT_TRUE(owner->Link().ConnectTcp());
    ASSERT_TRUE(zvtest::PumpUntil([&] { return zvtest::RecordedConnections(ownerUnit).size() == 2; }, 5000));

    CSDevice sw;
    sw.SetOwner(frame->DeviceOwner());
    sw.DeviceType = 43;
    sw.SpecControl = 2;
    for (size_t host : {0u, 1u}) {
        sw.Outputs.push_back(std::make_unique<IODeviceInfo>());
        sw.Outputs.back()->IP = FormatIp3Digit(CString::FromUtf8(hosts[host].addr));  // as switch files write it
    }
    sw.NumOutputs = 2;
    GuiFields fields(sw);
    fields.CamSelected = 3;

    struct Case {
        int output;
        const char16_t* button;
        const std::string* unit;
        std::string sent;
    } cases[] = {
        {1, u"Cam_ZoomIn", &nx370, "\rSEQNFFFFFFFFFFFF\r/#RSS96N02*_ZV3CAMZS_\r#/\rDVROUDSCUCMARDTA\r"},
        {2, u"Cam_FocusFar", &nx470, "\rSEQNFFFFFFFFFFFF\r/#RSS96N03*_ZV3CAMFS_\r#/\rDVROUDSCUCMARDTA\r"},
        {2, u"Cam_Left_Arrow", &nx470, "\rSEQNFFFFFFFFFFFF\r/#RSS96N03*_ZV3CAMTS_\r#/\rDVROUDSCUCMARDTA\r"},
    };
    size_t ownerConnections = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.button).ToUtf8());
        fields.SelectedOutput = c.output;
        const size_t before = zvtest::RecordedConnections(*c.unit).size();
        const size_t waitsBefore = waiter.Waits().size();
        CControllerGuiInput(sw).OnGuiRelease(c.button, nullptr);
        // One connection of its own, closed once the exchange ended.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return zvtest::RecordedConnectionClosed(*c.unit, before + 1); }, 5000));
        const std::vector<std::string> got = zvtest::RecordedConnections(*c.unit);
        ASSERT_EQ(got.size(), before + 1);
        EXPECT_EQ(got.back(), c.sent);
        std::vector<int> gaps;
        for (int ms : Waits(waitsBefore))
            if (ms == 50)
                gaps.push_back(ms);
        EXPECT_EQ(gaps, (std::vector<int>{50, 50, 50}));
        // The owner's connection was closed and it connected again.
        ++ownerConnections;
        ASSERT_TRUE(zvtest::PumpUntil([&] { return zvtest::RecordedConnections(ownerUnit).size() == ownerConnections; }, 5000));
        // The unit may take the new connection before it sees the old one end.
        EXPECT_TRUE(zvtest::PumpUntil(
            [&] { return zvtest::RecordedConnectionClosed(ownerUnit, ownerConnections - 1); }, 5000));
        EXPECT_EQ(frame->DeviceOwner()->Link().GetTcpLinkDevice(), owner);
        EXPECT_TRUE(frame->DeviceOwner()->Link().IsTcpConnected());
    }

    // The courtroom's volume sliders: the value goes to the row and, as a
    // text, to the unit of the slider's output; 30 ms on the clock after it.
    sw.Inputs.push_back(std::make_unique<IODeviceInfo>());
    sw.Inputs.push_back(std::make_unique<IODeviceInfo>());
    sw.NumInputs = 2;
    auto sliderProject = std::make_unique<CDeviceProject>(&sw, nullptr);  // an empty page set
    sliderProject->SetGuiInput(std::make_unique<CControllerGuiInput>(sw));
    const struct {
        const char16_t* slider;
        const char16_t* value;
        const std::string* unit;  // null: nothing is sent
        std::string sent;
    } sliders[] = {
        {u"Plaintiff_Mic_Slider", u"37", &nx370, "SPE0001AV37\r"},
        {u"Defendant_TV_Slider", u"5", &nx470, "SPD0002AV05\r"},
        {u"Defendant_Mic_Slider", u"100", nullptr, ""},  // past what the command carries
        {u"Judge_Mic_Slider", u"20", nullptr, ""},       // no output 3
    };
    for (const auto& c : sliders) {
        SCOPED_TRACE(CString(c.slider).ToUtf8());
        const size_t waitsBefore = waiter.Waits().size();
        const size_t before = c.unit ? zvtest::RecordedConnections(*c.unit).size() : 0;
        CControllerGuiInput(sw).OnGuiSliderChanged(c.slider, c.value, sliderProject.get());
        if (!c.unit) {
            EXPECT_EQ(waiter.Waits().size(), waitsBefore);
            continue;
        }
        ASSERT_TRUE(zvtest::PumpUntil([&] { return zvtest::RecordedConnectionClosed(*c.unit, before + 1); }, 5000));
        EXPECT_EQ(zvtest::RecordedConnections(*c.unit).back(), c.sent);
        std::vector<int> waits = Waits(waitsBefore);
        EXPECT_NE(std::find(waits.begin(), waits.end(), 30), waits.end());
        ++ownerConnections;
        ASSERT_TRUE(zvtest::PumpUntil([&] { return zvtest::RecordedConnections(ownerUnit).size() == ownerConnections; }, 5000));
    }
    EXPECT_EQ(sw.Inputs[0]->Volume, 37);
    EXPECT_EQ(sw.Outputs[1]->Volume, 5);
    EXPECT_EQ(sw.Inputs[1]->Volume, 0);
    sliderProject.reset();

    // No unit at the selected output's row: nothing is sent, the link stays.
    fields.SelectedOutput = 3;
    CControllerGuiInput(sw).OnGuiRelease(u"Cam_ZoomOut", nullptr);
    zvtest::PumpFor(200);
    EXPECT_EQ(zvtest::RecordedConnections(ownerUnit).size(), ownerConnections);
    // The owner's session still goes out on its link.
    ASSERT_EQ(owner->Link().SendCommand(u"(ReadUN)"), 1);
    ASSERT_TRUE(zvtest::PumpUntil(
        [&] { return zvtest::RecordedConnections(ownerUnit).back().find("(ReadUN)") != std::string::npos; }, 5000));
}

// ---------------------------------------------------------------- presses to a unit's console

namespace {

// The device's template, read and set up as the canvas's loader does.
CDeviceProject* LoadTemplate(CSDevice& device)
{
    const CString file = ChooseTemplateFile(device.DeviceType, 0, device.SpecControl, 0);
    std::string text;
    if (file.IsEmpty() || !platform::ReadWholeFile(CString::FromUtf8(ZV_SOURCE_DIR "/res/") + file, text))
        return nullptr;
    Json::Value doc;
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &doc, nullptr))
        return nullptr;
    auto* project = new CDeviceProject(&device, nullptr);  // the device frees it
    project->SetGuiInput(std::make_unique<CControllerGuiInput>(device));
    if (!project->ReadJson(doc, 0, false)) {
        delete project;
        return nullptr;
    }
    CControllerGui(device).SetupGuiTemplate(project);
    project->ActivatePages(0x0F);
    project->GoToPage(u"Main_Page", u"", u"");
    return project;
}

// The project drawn on a canvas of its own at zoom 100.
QImage Render(CDeviceProject& project)
{
    QWidget parent;
    CChildView view;
    EXPECT_TRUE(view.Create(&parent, CChildView::FIRST_PANE_ID));
    parent.show();
    auto* wnd = qobject_cast<CCanvasWnd*>(view.GetWindow());
    const QSize client(1028, 772);
    wnd->resize(client + (wnd->size() - wnd->viewport()->size()));
    QCoreApplication::processEvents();
    view.m_pProject = &project;
    view.AttachProject();
    QImage image(client, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter dc(&image);
        view.Draw(dc);
    }
    view.m_pProject = nullptr;
    return image;
}

class GuiPressNet : public GuiGeneratedNet {
protected:
    std::string Serve(size_t host, int type, const char* model)
    {
        const std::string log = dir.path().toStdString() + "/console" + std::to_string(host) + ".log";
        servers.push_back(std::make_unique<zvtest::SimProcess>(
            hosts[host].ns, "zvsim_mcconsole",
            std::vector<std::string>{"--type", std::to_string(type), "--model", model, "--log", log}));
        EXPECT_TRUE(zvtest::WaitTcpReady(hosts[host].addr, 23, 5000));
        return log;
    }
    // A matrix reached over a link of its own, as a found unit is.
    void Online(CSDevice& d, int type, size_t host)
    {
        d.SetOwner(frame->DeviceOwner());
        d.DeviceType = type;
        d.NumInputs = d.NumOutputs = 8;
        d.ModelName = u"ZV-Matrix";
        d.DeviceName = d.NewDeviceName = u"Hall";
        d.MainIPAddress = d.NewMainIPAddress = CString::FromUtf8(hosts[host].addr);
        d.MainIPPort = u"23";
        d.ScanLinked = 1;
        d.ConnectionWork = 1;
        auto* link = new CDeviceTcpClient;  // the device deletes it
        link->SetNotifyWindow(&window);
        d.TcpClient = link;
        ASSERT_TRUE(d.Link().ConnectTcp());
    }
    platform::CollectingTarget window;
};

}  // namespace

// Routing presses of the plain matrix (8) and the audio/video matrix (13)
// through the dispatcher and the devices' real links: the consoles get the
// texts in order; the refresh then shows the routes, drawn as an artifact.
TEST_F(GuiPressNet, RoutingPressesReachTheMatrixConsolesAndTheRefreshShowsThem)
{
    const std::string plainLog = Serve(0, 8, "ZV-8x8RWB");
    const std::string avLog = Serve(1, 13, "ZV-FZ8x8G");
    frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);

    struct Press {
        const char16_t* name;
        std::vector<std::string> sent;  // the console's new lines
    };
    auto run = [&](CSDevice& d, CDeviceProject* project, const std::string& log, const std::vector<Press>& presses) {
        for (const Press& p : presses) {
            SCOPED_TRACE(CString(p.name).ToUtf8());
            const size_t before = zvtest::ConsoleLogLines(log).size();
            CControllerGuiInput(d).OnGuiPress(p.name, project);
            if (p.sent.empty())
                continue;
            ASSERT_TRUE(zvtest::PumpUntil(
                [&] { return zvtest::ConsoleLogLines(log).size() >= before + p.sent.size(); }, 5000));
            const std::vector<std::string> all = zvtest::ConsoleLogLines(log);
            EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), p.sent);
        }
    };

    CSDevice plain;
    ASSERT_NO_FATAL_FAILURE(Online(plain, 8, 0));
    CDeviceProject* plainProject = LoadTemplate(plain);
    ASSERT_NE(plainProject, nullptr);
    run(plain, plainProject, plainLog,
        {{u"ButtonOutput_2", {}},
         {u"ButtonInput_3", {"SPO02SI03"}},
         {u"ButtonOutput_9", {}},  // past the outputs: the press ends, nothing is sent
         {u"ButtonInput_5", {"SPO02SI05"}},
         {u"PassThru_Button",
          {"SPO01SI01", "SPO02SI02", "SPO03SI03", "SPO04SI04", "SPO05SI05", "SPO06SI06", "SPO07SI07", "SPO08SI08"}},
         {u"ButtonOutput_4", {}},
         {u"ButtonInput_7", {"SPO04SI07"}}});
    EXPECT_EQ(GuiFields(plain).Out_Input[3], 7);
    EXPECT_EQ(GuiFields(plain).Out_Input[1], 2);
    // The refresh shows the routes: the route element's value, or, in a
    // template that does not hold it yet, its write reported as a miss.
    plainProject->SetMissHook([&](const char* op, const CString&, const CString&, const CString&,
                                  const CString& element, const CString& property) {
        misses.push_back(std::string(op) + " " + element.ToUtf8() + " " + property.ToUtf8());
    });
    CControllerGui(plain).RefreshGui();
    for (const auto& [name, shown] : {std::pair{u"SwitchOutput_4", u"7"}, std::pair{u"SwitchOutput_2", u"2"}}) {
        if (CElement* e = plainProject->FindElement(name, u"Main_Page", u"", u""))
            EXPECT_EQ(e->GetProperty(u"value"), shown);
        else
            EXPECT_NE(std::find(misses.begin(), misses.end(), "write " + CString(name).ToUtf8() + " value"), misses.end())
                << CString(name).ToUtf8();
    }
    plainProject->SetMissHook(nullptr);
    const QImage shot = Render(*plainProject);
    EXPECT_TRUE(shot.save(QString::fromStdString(zvtest::ArtifactPath("gui_press_refresh_matrix8.png").ToUtf8()), "PNG"));

    CSDevice av;
    ASSERT_NO_FATAL_FAILURE(Online(av, 13, 1));
    CDeviceProject* avProject = LoadTemplate(av);
    ASSERT_NE(avProject, nullptr);
    run(av, avProject, avLog,
        {{u"ButtonOutput_1", {}},
         {u"ButtonInput_4", {"SPO01SI04"}},
         {u"VideoSwitcher_Button", {}},
         {u"ButtonInput_2", {"SPO01SB02"}},
         {u"AudioSwitcher_Button", {}},
         {u"ButtonInput_6", {"SPO01SA06"}},
         {u"AllOutputs_Button", {}},
         {u"ButtonInput_3", {"SPOASA03"}}});
    CControllerGui(av).RefreshGui();
    const QImage avShot = Render(*avProject);
    EXPECT_TRUE(avShot.save(QString::fromStdString(zvtest::ArtifactPath("gui_press_refresh_matrix13.png").ToUtf8()), "PNG"));
}

// The audio matrix ZV-ORB8x8 (11): a route, an input's association, and the
// output's volume held within 0..99; the camera (47): its text keys.
TEST_F(GuiPressNet, AudioMatrixAndCameraKeysReachTheirConsoles)
{
    const std::string orbLog = Serve(0, 11, "ZV-ORB8x8");
    const std::string camLog = Serve(1, 47, "ZVCamPro");
    frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);
    auto run = [&](CSDevice& d, CDeviceProject* project, const std::string& log,
                   const std::vector<std::pair<const char16_t*, const char*>>& presses) {
        for (const auto& [name, sent] : presses) {
            SCOPED_TRACE(CString(name).ToUtf8());
            const size_t before = zvtest::ConsoleLogLines(log).size();
            CControllerGuiInput(d).OnGuiPress(name, project);
            if (!*sent)
                continue;
            ASSERT_TRUE(zvtest::PumpUntil([&] { return zvtest::ConsoleLogLines(log).size() > before; }, 5000));
            EXPECT_EQ(zvtest::ConsoleLogLines(log).back(), sent);
        }
    };

    CSDevice orb;
    ASSERT_NO_FATAL_FAILURE(Online(orb, 11, 0));
    CDeviceProject* orbProject = LoadTemplate(orb);
    ASSERT_NE(orbProject, nullptr);
    GuiFields(orb).Out_Volume.Set(2, 98);
    run(orb, orbProject, orbLog,
        {{u"ButtonOutput_2", ""},
         {u"ButtonInput_5", "SPO02SI05"},
         {u"ButtonIT_PCM_3", "SPI03AA2"},
         {u"VolumePlus_Button", "SPO02AV99"},
         {u"VolumePlus_Button", "SPO02AV99"},  // held at the top
         {u"VolumeMinus_Button", "SPO02AV98"}});
    EXPECT_EQ(GuiFields(orb).Out_Volume.Get(2), 98);
    EXPECT_EQ(GuiFields(orb).In_Association.Get(3), 1);

    CSDevice cam;
    ASSERT_NO_FATAL_FAILURE(Online(cam, 47, 1));
    cam.NumInputs = cam.NumOutputs = 0;
    CDeviceProject* camProject = LoadTemplate(cam);
    ASSERT_NE(camProject, nullptr);
    GuiFields(cam).SelectedCamera = 2;
    run(cam, camProject, camLog, {{u"Cam_PowerOn", "_ZV2CAMON_"}, {u"Cam_FocusFar", "_ZV2CAMFF_"}});
    // The release stops the focus.
    const size_t before = zvtest::ConsoleLogLines(camLog).size();
    CControllerGuiInput(cam).OnGuiRelease(u"Cam_FocusFar", camProject);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return zvtest::ConsoleLogLines(camLog).size() > before; }, 5000));
    EXPECT_EQ(zvtest::ConsoleLogLines(camLog).back(), "_ZV2CAMFS_");
}

// "Settings_Scan" of a shown GUI runs the frame's network scan once the press
// has returned: the simulated 4K system is found, and the pressed device and
// its project are still whole afterwards (ASan watches).
TEST_F(GuiPressNet, SettingsScanPressRunsTheNetworkScanAfterThePress)
{
    const std::vector<std::string> sw = {"--sw-in", SwitchRow(1, 1, hosts[0].addr, "00:02:01", "Podium"), "--sw-out",
                                         SwitchRow(1, 1, hosts[1].addr, "00:02:11", "Screen")};
    std::vector<std::string> enc = {"--console", "normal", "--console-model", "ZV-NX470ENC", "--status-form", "unit",
                                    "--name", "Podium", "--group", "1", "--mac", "3A:C4:17:00:02:01"};
    enc.insert(enc.end(), sw.begin(), sw.end());
    std::vector<std::string> dec = {"--console", "normal", "--console-model", "ZV-NX470DEC", "--status-form", "unit",
                                    "--name", "Screen", "--group", "1", "--mac", "3A:C4:17:00:02:11", "--svw",
                                    "0,0,0,0,0,0,0"};
    dec.insert(dec.end(), sw.begin(), sw.end());
    units.push_back(std::make_unique<zvtest::SimUnit>(hosts[0], enc));
    units.push_back(std::make_unique<zvtest::SimUnit>(hosts[1], dec));
    for (const auto& u : units)
        ASSERT_TRUE(u->Ready());
    const std::string log = Serve(2, 8, "ZV-8x8RWB");
    frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);
    CSDevice matrix;
    ASSERT_NO_FATAL_FAILURE(Online(matrix, 8, 2));
    CDeviceProject* project = LoadTemplate(matrix);
    ASSERT_NE(project, nullptr);

    bool scanned = false;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_NET_SELECT, [](platform::ModalDialog& d) { EXPECT_TRUE(d.ClickItem(IDOK)); });
    prompts.DriveDialog(IDD_NET_SCAN, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_PROGRESS_OK); }, 120000));
        EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_OK));
        scanned = true;
    });
    CControllerGuiInput(matrix).OnGuiPress(u"Settings_Scan", project);
    EXPECT_FALSE(scanned);  // not inside the press
    ASSERT_TRUE(zvtest::PumpUntil([&] { return scanned; }, 150000));
    zvtest::PumpFor(100);
    const CSDevice* k4 = frame->Session().m_scan.GetSwitcher(1);
    ASSERT_NE(k4, nullptr) << frame->Session().m_log.m_strLog.ToUtf8();
    ASSERT_EQ(k4->Inputs.size(), 1u) << frame->Session().m_log.m_strLog.ToUtf8();
    EXPECT_EQ(k4->Inputs[0]->Name.ToUtf8(), "Podium");
    ASSERT_EQ(k4->Outputs.size(), 1u);
    EXPECT_EQ(k4->Outputs[0]->Name.ToUtf8(), "Screen");
    // The pressed device and its project live on.
    EXPECT_EQ(matrix.Project, project);
    const size_t before = zvtest::ConsoleLogLines(log).size();
    CControllerGuiInput(matrix).OnGuiPress(u"ButtonOutput_1", project);
    CControllerGuiInput(matrix).OnGuiPress(u"ButtonInput_2", project);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return zvtest::ConsoleLogLines(log).size() > before; }, 5000));
    EXPECT_EQ(zvtest::ConsoleLogLines(log).back(), "SPO01SI02");
}

// The DSP matrix ZV-Vex8x8D (10) on a serial port (a pty): routes to all
// outputs and the audio settings forms within their ranges, as the port's
// other end reads them.
TEST_F(GuiPressNet, DspMatrixKeysGoOutOfItsSerialPort)
{
    zvtest::PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    std::mutex lock;
    std::string received;
    pty.Serve([&](std::string_view bytes) {
        std::lock_guard<std::mutex> hold(lock);
        received.append(bytes);
        return std::string();
    });
    frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);
    CSDevice dsp;
    dsp.SetOwner(frame->DeviceOwner());
    dsp.DeviceType = 10;
    dsp.NumInputs = dsp.NumOutputs = 8;
    dsp.ModelName = u"ZV-Vex8x8D";
    dsp.SerialThread = new CCommThread;  // the device deletes it
    ASSERT_TRUE(dsp.SerialThread->OpenPort(CString::FromUtf8(pty.SlavePath()), 115200, 1));
    dsp.Link().PortOpenFlag = true;
    dsp.ConnectionKind = 0;
    CDeviceProject* project = LoadTemplate(dsp);
    ASSERT_NE(project, nullptr);
    GuiFields(dsp).Out_Balance.Set(4, 0);
    GuiFields(dsp).Out_Bass.Set(4, 24);

    const struct {
        const char16_t* name;
        const char* sent;  // "" when nothing is sent
    } presses[] = {
        {u"AllOutputs_Button", ""},
        {u"ButtonInput_3", "SPOASI03\r\n"},
        {u"ButtonOutput_4", ""},
        {u"ButtonInput_9", ""},  // past the inputs: the press ends
        {u"BalanceMinus_Button", "SPO04AB00\r\n"},  // held at the bottom
        {u"BassPlus_Button", "SPO04AL24\r\n"},      // held at the top
        {u"BassMinus_Button", "SPO04AL23\r\n"},
        {u"VolumePlus_Button", "SPO04AV01\r\n"},
    };
    std::string expected;
    for (const auto& p : presses) {
        SCOPED_TRACE(CString(p.name).ToUtf8());
        if (p.name == std::u16string_view(u"VolumePlus_Button"))
            GuiFields(dsp).Out_Volume.Set(4, 0);
        CControllerGuiInput(dsp).OnGuiPress(p.name, project);
        expected += p.sent;
        ASSERT_TRUE(zvtest::PumpUntil(
            [&] {
                std::lock_guard<std::mutex> hold(lock);
                return received.size() >= expected.size();
            },
            5000));
        std::lock_guard<std::mutex> hold(lock);
        EXPECT_EQ(received, expected);
    }
    EXPECT_EQ(GuiFields(dsp).Out_Input[7], 3);
    EXPECT_EQ(GuiFields(dsp).Out_Bass.Get(4), 23);
}

// The master controller (34): a route to the selected output, all outputs at
// once ("SPOASI"), pass-through ("SPOAPT"), and under the frame's direct
// switch mode one text per output; the refreshed rows show the routes and
// are drawn after the press as an artifact.
TEST_F(GuiPressNet, ControllerRoutingPressesThenTheRefreshShowsTheRoutes)
{
    const std::string log = Serve(0, 34, "ZV-RQ3000");
    frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);
    CSDevice controller;
    ASSERT_NO_FATAL_FAILURE(Online(controller, 34, 0));
    controller.NumInputs = 4;
    controller.NumOutputs = 3;
    for (int n = 1; n <= 4; ++n) {
        controller.Inputs.push_back(std::make_unique<IODeviceInfo>());
        controller.Inputs.back()->Name = CString::Formatted(u"Source %d", n);
        controller.Inputs.back()->Input = 10 + n;
    }
    for (int n = 1; n <= 3; ++n) {
        controller.Outputs.push_back(std::make_unique<IODeviceInfo>());
        controller.Outputs.back()->Name = CString::Formatted(u"Room %d", n);
        controller.Outputs.back()->Input = 11;
    }
    CDeviceProject* project = LoadTemplate(controller);
    ASSERT_NE(project, nullptr);
    auto press = [&](const char16_t* name, const std::vector<std::string>& sent) {
        SCOPED_TRACE(CString(name).ToUtf8());
        const size_t before = zvtest::ConsoleLogLines(log).size();
        CControllerGuiInput(controller).OnGuiPress(name, project);
        if (sent.empty())
            return;
        ASSERT_TRUE(zvtest::PumpUntil(
            [&] { return zvtest::ConsoleLogLines(log).size() >= before + sent.size(); }, 5000));
        const std::vector<std::string> all = zvtest::ConsoleLogLines(log);
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), sent);
    };
    auto route = [&](int output) {
        CElement* e = project->FindElement(CString::Formatted(u"SwitchOutput_%d", output), u"Main_Page", u"", u"");
        return e ? e->GetProperty(u"value").ToUtf8() : std::string("<none>");
    };

    press(u"ButtonOutput_2", {});
    press(u"ButtonInput_3", {"SPO02SI03"});
    EXPECT_EQ(controller.Outputs[1]->Input, 13);
    press(u"AllOutputs_Button", {});
    press(u"ButtonInput_4", {"SPOASI04"});
    press(u"PassThru_Button", {"SPOAPT"});
    EXPECT_EQ(controller.Outputs[2]->Input, 13);
    press(u"ButtonOutput_1", {});
    press(u"ButtonInput_2", {"SPO01SI02"});
    CControllerGui(controller).RefreshGui();
    EXPECT_EQ(route(1), "2");
    EXPECT_EQ(route(2), "2");
    EXPECT_EQ(route(3), "3");
    const QImage shot = Render(*project);
    EXPECT_TRUE(shot.save(QString::fromStdString(zvtest::ArtifactPath("gui_press_refresh_controller34.png").ToUtf8()), "PNG"));
    // The route's number is drawn in output 1's row (amber ink on its light tile, under its number).
    int ink = 0;
    for (int y = 160; y < 184; ++y)
        for (int x = 536; x < 560; ++x) {
            const QRgb c = shot.pixel(x, y);
            ink += qRed(c) - qBlue(c) > 70 && qGreen(c) < 140;
        }
    EXPECT_GT(ink, 5);

    // Direct switch mode: all outputs go one by one.
    frame->Keys().m_bOptionFlag4 = 1;
    press(u"AllOutputs_Button", {});
    press(u"ButtonInput_1", {"SPO01SI01", "SPO02SI01", "SPO03SI01"});
    frame->Keys().m_bOptionFlag4 = 0;
    CControllerGui(controller).RefreshGui();
    EXPECT_EQ(route(3), "1");
}

// The multiviewer ZV-QDR4x4Pro (29) is reached over the frame's link, which
// its session closes whenever it finds it open and idle. With the session
// ticking on the device timer, a route press connects the link and goes out
// over it, each time; the log has no not-sent line.
TEST_F(GuiPressNet, MultiviewerRoutePressGoesOutOverTheFrameLinkItConnects)
{
    const std::string log = Serve(0, 29, "ZV-QDR4x4Pro");
    // Waits run the event loop, and so the device timer, as in the program.
    platform::qt::QtUiWaiter waiter;
    platform::ScopedUiWaiter useWaiter(waiter);
    frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);
    CSDevice mv;
    mv.SetOwner(frame->DeviceOwner());
    mv.DeviceType = 29;
    mv.NumInputs = mv.NumOutputs = 4;
    mv.ModelName = u"ZV-QDR4x4Pro";
    mv.DeviceName = mv.NewDeviceName = u"Booth";
    // Zero-padded, as the scan writes it.
    mv.MainIPAddress = mv.NewMainIPAddress = FormatIp3Digit(CString::FromUtf8(hosts[0].addr));
    mv.MainIPPort = mv.NewMainIPPort = u"23";
    mv.ScanLinked = 1;
    mv.ConnectionWork = 1;
    mv.Controller = new DeviceController(&mv, 29);
    CDeviceProject* project = LoadTemplate(mv);
    ASSERT_NE(project, nullptr);
    mv.Link().StartPollTimer(0.01);
    ASSERT_TRUE(mv.Link().PollTimerRunning);
    frame->Session().m_log.m_strLog.Empty();

    struct Press {
        std::vector<const char16_t*> names;
        std::string sent;
    };
    for (const Press& p : {Press{{u"Display2_Button", u"Source4_Button"}, "SPO 02 SI 04"},
                           Press{{u"Source1_Button"}, "SPO 02 SI 01"},
                           Press{{u"Display3_Button", u"Source2_Button"}, "SPO 03 SI 02"}}) {
        SCOPED_TRACE(p.sent);
        // The idle rule has closed the link (or it was never open).
        ASSERT_TRUE(zvtest::PumpUntil([&] { return !frame->DeviceOwner()->Link().IsTcpConnected(); }, 5000));
        const size_t before = zvtest::ConsoleLogLines(log).size();
        for (const char16_t* name : p.names)
            CControllerGuiInput(mv).OnGuiPress(name, project);
        ASSERT_TRUE(zvtest::PumpUntil([&] { return zvtest::ConsoleLogLines(log).size() > before; }, 5000))
            << frame->Session().m_log.m_strLog.ToUtf8();
        EXPECT_EQ(zvtest::ConsoleLogLines(log).back(), p.sent);
    }
    EXPECT_EQ(frame->Session().m_log.m_strLog.Find(u"not sent"), -1) << frame->Session().m_log.m_strLog.ToUtf8();
    mv.Link().StopPollTimer();
}

// A drag over the 4K switcher's video-wall touch pad places the chosen input
// on the two displays of a 2x1 wall: each display's tile ("SVW", 36 bytes)
// and its switch text go out on the switcher's own link.
TEST_F(GuiUnitSendsNet, TouchPadDragSendsEachDisplaysTileAndSwitch)
{
    const std::string unit = Record(0);
    frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);
    CSDevice sw;
    sw.SetOwner(frame->DeviceOwner());
    sw.DeviceType = 43;
    sw.MainIPAddress = CString::FromUtf8(hosts[0].addr);
    sw.MainIPPort = u"23";
    sw.ConnectionWork = 1;
    sw.NumInputs = 2;
    sw.NumOutputs = 2;
    for (int n = 1; n <= 2; ++n) {
        sw.Inputs.push_back(std::make_unique<IODeviceInfo>());
        sw.Inputs.back()->SysID = 6 + n;
        sw.Outputs.push_back(std::make_unique<IODeviceInfo>());
        sw.Outputs.back()->SysID = n;
        sw.Outputs.back()->isVW = 1;
        sw.Outputs.back()->VW_ID = 1;
    }
    auto wall = std::make_unique<VideoWallInfo>();
    wall->MainHor = 2;
    wall->MainVer = 1;
    wall->MainFirst = 1;
    sw.VideoWalls.push_back(std::move(wall));
    platform::CollectingTarget window;
    auto* link = new CDeviceTcpClient;  // the device deletes it
    link->SetNotifyWindow(&window);
    sw.TcpClient = link;
    ASSERT_TRUE(sw.Link().ConnectTcp());
    CDeviceProject* project = LoadTemplate(sw);
    ASSERT_NE(project, nullptr);
    CControllerGuiInput(sw).DrawVideoWallLayout(2, 1);
    GuiFields f(sw);
    ASSERT_EQ(f.TouchPadColumns, 2);
    f.SelectedVideoWall = 0;
    f.VideoWallSource = 2;  // input 2, unit ID 8

    CControllerGuiInput(sw).OnGuiImagePress(u"VideoWall_TouchPad", 10, 10, project);
    CControllerGuiInput(sw).OnGuiImageDrag(u"VideoWall_TouchPad", 700, 20, project);
    CControllerGuiInput(sw).OnGuiImageDragEnd(u"VideoWall_TouchPad", 700, 20, project);
    std::string expected;
    for (int n = 1; n <= 2; ++n) {
        const IODeviceInfo& out = *sw.Outputs[static_cast<size_t>(n - 1)];
        EXPECT_EQ(out.Input, 8);
        EXPECT_EQ(out.VW_MainPos, n);
        const SvwPacket packet = BuildSvwPacket(out);
        expected.append(reinterpret_cast<const char*>(packet.data()), packet.size());
        expected += "SPO000" + std::to_string(n) + "SI0008\r\n";
    }
    ASSERT_TRUE(zvtest::PumpUntil([&] { return zvtest::RecordedConnections(unit).back().size() >= expected.size(); }, 5000));
    EXPECT_EQ(zvtest::RecordedConnections(unit).back(), expected);
    EXPECT_EQ(f.DragStartColumn, 0);  // the drag is over
    EXPECT_EQ(sw.VideoWalls[0]->Windows[1].Enable, 2);
}

// The distribution amplifiers (16, 15): an input goes to every output in one
// text; pass-through and the shifts send one text per output, and a one-input
// amplifier's right shift sends nothing.
TEST_F(GuiPressNet, DistributionAmpKeysReachItsConsole)
{
    const std::string log = Serve(0, 16, "ZV-2x8DA");
    frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);
    CSDevice amp;
    ASSERT_NO_FATAL_FAILURE(Online(amp, 16, 0));
    amp.NumInputs = 2;
    amp.NumOutputs = 3;
    CDeviceProject* project = LoadTemplate(amp);
    ASSERT_NE(project, nullptr);
    const struct {
        const char16_t* name;
        std::vector<std::string> sent;
    } presses[] = {
        {u"ButtonInput_2", {"SPO01SI02"}},
        {u"ButtonInput_3", {}},  // past the inputs
        {u"PassThru_Button", {"SPO01SI01", "SPO01SI01", "SPO01SI01"}},
        {u"RShift_Button", {"SPO01SI02", "SPO01SI02", "SPO01SI02"}},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(CString(p.name).ToUtf8());
        const size_t before = zvtest::ConsoleLogLines(log).size();
        CControllerGuiInput(amp).OnGuiPress(p.name, project);
        if (p.sent.empty())
            continue;
        ASSERT_TRUE(zvtest::PumpUntil(
            [&] { return zvtest::ConsoleLogLines(log).size() >= before + p.sent.size(); }, 5000));
        const std::vector<std::string> all = zvtest::ConsoleLogLines(log);
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), p.sent);
    }
    EXPECT_EQ(GuiFields(amp).Out_Input[2], 2);

    // One input: the right shift ends the press; a marker sent after it is
    // the console's next line.
    amp.NumInputs = 1;
    const size_t before = zvtest::ConsoleLogLines(log).size();
    CControllerGuiInput(amp).OnGuiPress(u"RShift_Button", project);
    CControllerGuiInput(amp).OnGuiPress(u"ButtonInput_1", project);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return zvtest::ConsoleLogLines(log).size() > before; }, 5000));
    zvtest::PumpFor(100);
    const std::vector<std::string> all = zvtest::ConsoleLogLines(log);
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
              (std::vector<std::string>{"SPO01SI01"}));
}

// A presentation switcher's volume sliders on its own link: the audio mode
// text goes once per session ahead of the first level, again after the link
// reopened; a level past 60 sends nothing.
TEST_F(GuiUnitSendsNet, PresentationVolumeSlidersSetTheAudioModeOncePerSession)
{
    const std::string unit = Record(0);
    platform::ScopedUiWaiter useWaiter(waiter);
    frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);
    CSDevice sw;
    sw.SetOwner(frame->DeviceOwner());
    sw.DeviceType = 18;
    sw.MainIPAddress = CString::FromUtf8(hosts[0].addr);
    sw.MainIPPort = u"23";
    sw.ConnectionWork = 1;
    platform::CollectingTarget window;
    auto* link = new CDeviceTcpClient;  // the device deletes it
    link->SetNotifyWindow(&window);
    sw.TcpClient = link;
    ASSERT_TRUE(sw.Link().ConnectTcp());
    auto project = std::make_unique<CDeviceProject>(&sw, nullptr);  // an empty page set
    project->SetGuiInput(std::make_unique<CControllerGuiInput>(sw));

    CControllerGuiInput(sw).OnGuiSliderChanged(u"MasterVolume_Slider", u"30", project.get());
    CControllerGuiInput(sw).OnGuiSliderChanged(u"MicVolume_Slider", u"12", project.get());
    CControllerGuiInput(sw).OnGuiSliderChanged(u"MasterVolume_Slider", u"61", project.get());
    CControllerGuiInput(sw).OnGuiSliderChanged(u"MasterVolume_Slider", u"60", project.get());
    const std::string first = "SPC RSB 3\r_SPO01AV30\r_SPI01AV12\r_SPO01AV60\r";
    ASSERT_TRUE(zvtest::PumpUntil([&] { return zvtest::RecordedConnections(unit).back().size() >= first.size(); }, 5000));
    EXPECT_EQ(zvtest::RecordedConnections(unit).back(), first);
    EXPECT_EQ(GuiFields(sw).Out_Volume.Get(1), 60);
    EXPECT_EQ(GuiFields(sw).Out_Volume.Get(2), 12);

    // The link reopens: a new session on the unit, the mode goes again.
    const size_t sessions = zvtest::RecordedConnections(unit).size();
    ASSERT_TRUE(sw.Link().ConnectTcp());
    ASSERT_TRUE(zvtest::PumpUntil([&] { return zvtest::RecordedConnections(unit).size() == sessions + 1; }, 5000));
    CControllerGuiInput(sw).OnGuiSliderChanged(u"MicVolume_Slider", u"7", project.get());
    const std::string second = "SPC RSB 3\r_SPI01AV07\r";
    ASSERT_TRUE(zvtest::PumpUntil([&] { return zvtest::RecordedConnections(unit).back().size() >= second.size(); }, 5000));
    EXPECT_EQ(zvtest::RecordedConnections(unit).back(), second);
    project.reset();
}
