// A scan of a whole AV-over-IP installation in the test network: NX2800/NX230
// units, a 4K system of NX470 and NX370 units with a video wall, and an
// NX5700 system with a mosaic, with deliberate duplicate addresses, MAC
// addresses and IDs. The real main frame (offscreen) scans them with command
// 492; the test checks the three standing switchers it builds, the duplicate
// report of the scan's end and the "Devices" tree with its texts, colours and
// marks.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "dialogs/dialognetscan.h"
#include "dialogs/dialognetselect.h"
#include "dialogs/scanprogressdlg.h"
#include "platform/resources.h"
#include "tests/support/framescan.h"
#include "tests/support/netguard.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scaledtimers.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/unitsim.h"
#include "ui/edittreectrl.h"

using zvtest::SimUnit;

namespace {

using zvtest::SwitchRow;

// Units of the standing switchers carry the in-switcher mark (0x10) but not
// the bound bits of a user's system (0x1, 0x2): they are drawn black.
constexpr COLORREF Black = 0x000000, Red = 0x0000FF, Purple = 0x00B900EB;

// One tree row as the test compares it: depth, text, image, state image, colour.
struct Row {
    int depth;
    std::string text;
    int image;
    int state;
    COLORREF color;
};

std::string Describe(const Row& r)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, " img=%d state=%d color=%06X", r.image, r.state, static_cast<unsigned>(r.color));
    return std::string(static_cast<size_t>(r.depth) * 2, ' ') + r.text + buf;
}

std::vector<Row> Rows(QTreeWidget* tree)
{
    std::vector<Row> rows;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem* item = *it;
        int depth = 0;
        for (QTreeWidgetItem* p = item->parent(); p; p = p->parent())
            ++depth;
        const QVariant style = item->data(0, TreeItemRole::Style);
        rows.push_back({depth, item->text(0).toStdString(), item->data(0, TreeItemRole::Image).toInt(),
                        static_cast<int>((item->data(0, TreeItemRole::State).toUInt() & 0xF000) >> 12),
                        style.isValid() ? style.value<Color_Font>().color : TREE_NO_COLOR});
    }
    return rows;
}

std::string Dump(const std::vector<Row>& rows)
{
    std::string s;
    for (const Row& r : rows)
        s += Describe(r) + "\n";
    return s;
}

std::string Ip3(const std::string& plain)
{
    return FormatIp3Digit(CString(plain)).ToUtf8();
}

class SystemScan : public testing::Test {
protected:
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 11u);
        folder = CString::FromUtf8(dir.path().toStdString() + "/");
        folders.emplace(folder);
    }
    void TearDown() override
    {
        frame.reset();
        folders.reset();
    }

    QTemporaryDir dir;
    CString folder;
    std::vector<zvtest::NetnsHost> hosts;
    std::optional<zvtest::ScopedProgramFolders> folders;
    zvtest::ScaledTimerHost ticks{1};
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace

TEST_F(SystemScan, UnitsBecomeTheStandingSwitchersWithTheirDuplicatesAndTrees)
{
    const auto& h = hosts;
    auto addr = [&](size_t i) { return h[i].addr; };
    std::vector<std::unique_ptr<SimUnit>> units;
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    auto start = [&](size_t host, const std::vector<std::string>& args) {
        units.push_back(std::make_unique<SimUnit>(h[host], args));
    };
    auto nx2800 = [&](size_t host, const char* kind, const char* name, const char* group, const char* mac) {
        start(host, {"--avoip", kind, "--name", name, "--group", group, "--mac", mac, "--console", "off"});
    };
    auto console = [&](size_t host, const char* model, const char* name, const char* group, const char* mac,
                       const std::vector<std::string>& more) {
        start(host, with({"--console", "normal", "--console-model", model, "--status-form", "unit", "--name", name,
                          "--group", group, "--mac", mac},
                         more));
    };

    // NX2800/NX230 line: TX-A and TX-B share a group ID and RX-A has TX-A's
    // MAC address.
    nx2800(0, "enc", "TX-A", "3", "3A:C4:17:00:01:01");
    nx2800(1, "enc", "TX-B", "3", "3A:C4:17:00:01:02");
    nx2800(2, "dec", "RX-A", "4", "3A:C4:17:00:01:01");

    // 4K system: two encoders (the NX370 one with the NX470's MAC address and
    // switch data of its own that differs), an NX370 decoder at output 1 and
    // a 2x1 wall of NX470 decoders at outputs 2 and 3; output 4 has no unit.
    const std::vector<std::string> sw4k = {
        "--sw-in",  SwitchRow(1, 1, addr(3), "00:02:01", "Enc470"),
        "--sw-in",  SwitchRow(2, 2, addr(4), "00:02:02", "Enc370"),
        "--sw-out", SwitchRow(1, 1, addr(7), "00:02:13", "Dec370"),
        "--sw-out", SwitchRow(1, 2, addr(5), "00:02:11", "WallL"),
        "--sw-out", SwitchRow(2, 3, addr(6), "00:02:12", "WallR"),
        "--sw-out", SwitchRow(1, 4, "10.77.0.200", "00:02:14", "Spare")};
    // The NX470 encoder also answers the NX2800 scan: a scanned record at a
    // unit's address and with its MAC address.
    console(3, "ZV-NX470ENC", "Enc470", "1", "3A:C4:17:00:02:01", with(sw4k, {"--avoip", "enc"}));
    console(4, "ZV-NX370ENC", "Enc370", "2", "3A:C4:17:00:02:01", {"--inputs", "2", "--outputs", "1"});
    console(5, "ZV-NX470DEC", "WallL", "2", "3A:C4:17:00:02:11", with(sw4k, {"--svw", "1,2,1,1,1,1,0"}));
    console(6, "ZV-NX470DEC", "WallR", "3", "3A:C4:17:00:02:12", with(sw4k, {"--svw", "1,2,1,2,1,1,0"}));
    console(7, "ZV-NX370DEC", "Dec370", "1", "3A:C4:17:00:02:13", with(sw4k, {"--svw", "0,0,0,0,0,0,0"}));

    // NX5700 system: one encoder, a one-output mosaic and a decoder that
    // reports the mosaic decoder's system ID.
    const std::vector<std::string> sw5700 = {
        "--sw-in",  SwitchRow(1, 1, addr(8), "00:03:01", "Enc5700"),
        "--sw-out", SwitchRow(1, 1, addr(9), "00:03:11", "Mosaic"),
        "--sw-out", SwitchRow(1, 2, addr(10), "00:03:12", "Dec5700")};
    console(8, "ZV-NX5700ENC", "Enc5700", "1", "3A:C4:17:00:03:01", sw5700);
    console(9, "ZV-NX5700DEC", "Mosaic", "1", "3A:C4:17:00:03:11", with(sw5700, {"--svw", "101,2,1,1,1,1,0"}));
    console(10, "ZV-NX5700DEC", "Dec5700", "1", "3A:C4:17:00:03:12", with(sw5700, {"--svw", "0,0,0,0,0,0,0"}));
    for (const auto& u : units)
        ASSERT_TRUE(u->Ready());

    frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);
    frame->Canvas().SetTimerHost(&ticks);
    CString status1;
    {
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_NET_SELECT, [](platform::ModalDialog& d) { EXPECT_TRUE(d.ClickItem(IDOK)); });
        prompts.DriveDialog(IDD_NET_SCAN, [&](platform::ModalDialog& d) {
            // The scan's own 512 ticks run on the canvas's timers five times
            // faster (the units answer its broadcasts at once); the rest of
            // the test at the pace asked.
            ticks.SetScale(5);
            EXPECT_TRUE(zvtest::PumpUntil([&] { return d.IsItemEnabled(IDC_PROGRESS_OK); }, 120000));
            ticks.SetScale(1);
            status1 = d.GetItemText(IDC_PROGRESS_STATUS1);
            EXPECT_TRUE(d.ClickItem(IDC_PROGRESS_OK));
        });
        ASSERT_TRUE(zvtest::RunScanCommand(*frame));
    }
    CMainFrame& f = *frame;
    CScanContext& scan = f.Session().m_scan;
    const std::string log = f.Session().m_log.m_strLog.ToUtf8();
    ASSERT_EQ(scan.m_nTxCount, 3) << log;
    ASSERT_EQ(scan.m_nRxCount, 1) << log;
    ASSERT_EQ(scan.m_arrEncoders.size(), 3u) << log;
    ASSERT_EQ(scan.m_arrDecoders.size(), 5u) << log;
    ASSERT_GE(scan.m_arrSwitchers.size(), 3u);

    // ---- the IP switcher: the scanned records in address order ----
    const CSDevice& ip = *scan.m_arrSwitchers[0];
    EXPECT_EQ(ip.NewDeviceName.ToUtf8(), "Video Over IP Switcher 3x1");
    ASSERT_EQ(ip.Inputs.size(), 3u);
    ASSERT_EQ(ip.Outputs.size(), 1u);
    const std::vector<std::pair<std::string, std::string>> txRows = {
        {"TX-A", addr(0)}, {"TX-B", addr(1)}, {"Enc470", addr(3)}};
    for (size_t i = 0; i < txRows.size(); ++i) {
        EXPECT_EQ(ip.Inputs[i]->Name.ToUtf8(), txRows[i].first) << i;
        EXPECT_TRUE(IsSameIp(ip.Inputs[i]->IP, CString(txRows[i].second))) << i;
        EXPECT_EQ(ip.Inputs[i]->Link, 1) << i;
    }
    EXPECT_EQ(ip.Inputs[0]->Input, 3);  // the group ID
    EXPECT_EQ(ip.Outputs[0]->Name.ToUtf8(), "RX-A");
    EXPECT_EQ(ip.Outputs[0]->MAC.ToUtf8(), "3A:C4:17:00:01:01");
    EXPECT_EQ(scan.m_pSelectedController, scan.m_arrSwitchers[0]);

    // ---- the 4K switcher: the NX470 encoder's switch data, linked to its units ----
    const CSDevice& k4 = *scan.m_arrSwitchers[1];
    EXPECT_EQ(k4.NewDeviceName.ToUtf8(), "4K Video Over IP Switcher 2x4");
    EXPECT_EQ(k4.MasterUnit, scan.m_pSwitcherRef4k);
    ASSERT_NE(k4.MasterUnit, nullptr);
    EXPECT_EQ(k4.MasterUnit->Record().DeviceName.ToUtf8(), "Enc470");
    ASSERT_EQ(k4.Inputs.size(), 2u);
    ASSERT_EQ(k4.Outputs.size(), 4u);
    const char* names4k[] = {"Dec370", "WallL", "WallR", "Spare"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(k4.Outputs[i]->Name.ToUtf8(), names4k[i]) << i;
        EXPECT_EQ(k4.Outputs[i]->SysID, static_cast<int>(i) + 1) << i;
        EXPECT_EQ(k4.Outputs[i]->Link, i < 3 ? 1 : 0) << i;
    }
    EXPECT_EQ(k4.Inputs[1]->Name.ToUtf8(), "Enc370");
    EXPECT_EQ(k4.Inputs[1]->Link, 1);
    EXPECT_EQ(k4.Outputs[1]->isVW, 1);
    EXPECT_EQ(k4.Outputs[2]->VW_MainPos, 2);
    ASSERT_EQ(k4.VideoWalls.size(), 1u);
    EXPECT_EQ(k4.VideoWalls[0]->ID, 1);
    EXPECT_EQ(k4.VideoWalls[0]->MainHor, 2);
    EXPECT_EQ(k4.VideoWalls[0]->MainVer, 1);
    EXPECT_EQ(k4.VideoWalls[0]->MainFirst, 2);  // WallL: system ID 2 at position 1
    EXPECT_EQ(k4.VideoWalls[0]->Windows[1].Number, 2);

    // ---- the NX5700 switcher with its mosaic ----
    const CSDevice& n57 = *scan.m_arrSwitchers[2];
    EXPECT_EQ(n57.NewDeviceName.ToUtf8(), "NX5700 Video Over IP Switcher 1x2");
    ASSERT_EQ(n57.Outputs.size(), 2u);
    // Renumbering marks every wall member 1; the mosaic type tells the mosaic.
    EXPECT_EQ(n57.Outputs[0]->isVW, 1);
    EXPECT_EQ(n57.Outputs[0]->VW_ID, 1);
    EXPECT_EQ(n57.Outputs[0]->MosaicType, 2);
    ASSERT_EQ(n57.VideoWalls.size(), 1u);
    EXPECT_EQ(n57.VideoWalls[0]->ID, 1);
    EXPECT_EQ(n57.VideoWalls[0]->MosaicType, 2);
    EXPECT_EQ(n57.VideoWalls[0]->MainFirst, 1);

    // ---- the duplicate report of the scan's end ----
    auto unit = [&](const std::vector<CSDevice*>& list, const char* name) -> const CSDevice* {
        for (const CSDevice* d : list)
            if (d->DeviceName.ToUtf8() == name)
                return d;
        return nullptr;
    };
    const CSDevice* enc470 = unit(scan.m_arrEncoders, "Enc470");
    const CSDevice* enc370 = unit(scan.m_arrEncoders, "Enc370");
    const CSDevice* mosaic = unit(scan.m_arrDecoders, "Mosaic");
    const CSDevice* dec5700 = unit(scan.m_arrDecoders, "Dec5700");
    ASSERT_TRUE(enc470 && enc370 && mosaic && dec5700) << log;
    const std::string mac470 = enc470->MainMAC.ToUtf8();
    const std::string expected =
        "1. MAC Address " + mac470 + " Duplication: NX470ENC ID=1 and NX470ENC ID=2\r\n" +
        "2. IP Address " + enc470->MainIPAddress.ToUtf8() + " Duplication: NX470ENC ID=1 and NX2800ENC ID=1\r\n" +
        "3. MAC Address " + mac470 + " Duplication: NX470ENC ID=1 and NX2800ENC ID=1\r\n" +
        "4. MAC Address " + enc370->MainMAC.ToUtf8() + " Duplication: NX470ENC ID=2 and NX2800ENC ID=1\r\n" +
        "5. System ID 1 Duplication: NX470DEC IP=" + mosaic->MainIPAddress.ToUtf8() +
        " and NX470DEC IP=" + dec5700->MainIPAddress.ToUtf8() + "\r\n" +
        // The records hold the wire's form; the report shows the padded one, as for the units.
        "6. System ID 3 Duplication: NX2800ENC IP=" + FormatIp3Digit(CString::FromUtf8(addr(0))).ToUtf8() +
        " and NX2800ENC IP=" + FormatIp3Digit(CString::FromUtf8(addr(1))).ToUtf8() + "\n" +
        "7. MAC Address 3A:C4:17:00:01:01 Duplication: NX2800ENC ID=3 and NX2800DEC ID=4\n";
    EXPECT_EQ(f.Session().m_netScan.GetDuplicateErrorText().ToUtf8(), expected);
    EXPECT_EQ(status1.ToUtf8(), "Number of Errors: 7");

    // ---- the "Devices" tree ----
    f.DevicesView().RefreshTree(0);
    const std::vector<Row> rows = Rows(f.DevicesView().Tree());
    const std::vector<Row> want = {
        {0, "010.077.000.***", 0, 6, Black},
        {1, "Video Over IP Switcher 3x1", 8, 6, Black},
        {2, "Inputs (TX)", 16, 6, Black},
        {3, Ip3(addr(0)) + " (TX-A)", 18, 4, Black},
        {3, Ip3(addr(1)) + " (TX-B)", 18, 4, Black},
        {3, Ip3(addr(3)) + " (Enc470)", 18, 4, Black},
        {2, "Outputs (RX)", 17, 6, Black},
        {3, Ip3(addr(2)) + " (RX-A)", 19, 4, Black},
        {1, "4K Video Over IP Switcher 2x4", 9, 6, Black},
        {2, "4K VOIP Inputs (TX)", 16, 6, Black},
        {3, "01. " + Ip3(addr(3)) + " (Enc470)", 20, 4, Black},
        {3, "02. " + Ip3(addr(4)) + " (Enc370)", 20, 4, Purple},
        {2, "4K VOIP Outputs (RX)", 17, 6, Black},
        {3, "01. " + Ip3(addr(7)) + " (Dec370)", 21, 4, Black},
        {3, "02. " + Ip3(addr(5)) + " (WallL)", 21, 4, Black},
        {3, "03. " + Ip3(addr(6)) + " (WallR)", 21, 4, Black},
        {3, "04. 010.077.000.200 (Spare)", 23, 4, Red},
        {3, "VW (2x1) - " + k4.VideoWalls[0]->Name.ToUtf8(), 13, 6, Black},
        {4, "02. " + Ip3(addr(5)) + " (WallL)", 14, 6, Black},
        {4, "03. " + Ip3(addr(6)) + " (WallR)", 14, 6, Black},
        {1, "NX5700 Video Over IP Switcher 1x2", 27, 6, Black},
        {2, "NX5700 VOIP Inputs (TX)", 16, 6, Black},
        {3, "01. " + Ip3(addr(8)) + " (Enc5700)", 28, 4, Black},
        {2, "NX5700 VOIP Outputs (RX)", 17, 6, Black},
        {3, "01. " + Ip3(addr(9)) + " (Mosaic)", 29, 4, Black},
        {3, "01. " + Ip3(addr(10)) + " (Dec5700)", 29, 4, Black},
        {3, "Mosaic VW 1 (1 Outputs) - Mosaic", 30, 6, Black},
        {4, "01. " + Ip3(addr(9)) + " (Mosaic)", 31, 6, Black},
    };
    ASSERT_EQ(rows.size(), want.size()) << Dump(rows);
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(Describe(rows[i]), Describe(want[i])) << i << "\n" << Dump(rows);
}
