// A mosaic layout file imported through the mosaic panel of the real
// Properties pane, in the test network: the switcher is reached over the
// frame's shared link, each decoder of the mosaic has a recording console on
// TCP 23 of its own namespace address that keeps the exact bytes it got, and
// one decoder's address has no console: the user is told that decoder got
// nothing, the others get theirs and the switcher's link is opened again.
#include <gtest/gtest.h>

#include <QLineEdit>

#include <memory>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "device/mosaiclayoutfile.h"
#include "platform/files.h"
#include "platform/qt/cfiledialog.h"
#include "platform/qt/qtconvert.h"
#include "tests/support/tcprecord.h"
#include "tests/support/mainframetest.h"
#include "tests/support/netguard.h"
#include "tests/support/peerready.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/simprocess.h"
#include "tests/support/waitfor.h"
#include "ui/dialogproperties.h"
#include "ui/panels/taskmosaicproperties.h"

namespace {

const char* const LAYOUT_FILE = R"({"Mosaic Name": "Hall", "Mosaic ID": 12,
 "Display Info": {"Outer Width": 1, "Outer Height": 1, "Screen Width": 1, "Screen Height": 1,
                  "Top Bezel": 1, "Left Bezel": 2, "Bottom Bezel": 3, "Right Bezel": 4},
 "Virtual Screen": {"Grid X": 2, "Grid Y": 2}, "Total Display": 4,
 "Coordinates": {"1": [0, 0, 0, 5000, 5000], "2": [1, 5000, 0, 5000, 5000],
                 "3": [2, 0, 5000, 5000, 5000], "4": [3, 5000, 5000, 5000, 5000]}})";

class MosaicImportNet : public zvtest::MainFrameTest {
protected:
    MosaicImportNet() : MainFrameTest(CMainFrame::ID_PANE_PROPERTIES) {}
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 5u);
        MainFrameTest::SetUp();
    }
    void TearDown() override
    {
        consoles.clear();
        MainFrameTest::TearDown();
    }
    // A recording console on TCP 23 of host `host`; its folder.
    std::string Record(size_t host)
    {
        const std::string folder = zvtest::MakeRecordFolder(dir.path().toStdString(), "host" + std::to_string(host));
        consoles.push_back(std::make_unique<zvtest::SimProcess>(hosts[host].ns, "zvsim_tcprecord",
                                                                std::vector<std::string>{"--dir", folder}));
        EXPECT_TRUE(consoles.back()->Running());
        EXPECT_TRUE(zvtest::WaitTcpReady(hosts[host].addr, 23, 5000));  // its connection 1, empty
        return folder;
    }
    CString Addr(size_t host) const { return CString::FromUtf8(hosts[host].addr); }

    std::vector<zvtest::NetnsHost> hosts;
    std::vector<std::unique_ptr<zvtest::SimProcess>> consoles;
};

}  // namespace

TEST_F(MosaicImportNet, EachReachableDecoderGetsItsWindowAndTheUnreachableOneIsNamed)
{
    const std::string switcherConsole = Record(0);
    // Displays 1, 2 and 4 have consoles; display 3's decoder (host 4) has none.
    const size_t decoderHost[4] = {1, 2, 4, 3};
    std::vector<std::string> decoderConsoles;
    for (size_t host : {1u, 2u, 3u})
        decoderConsoles.push_back(Record(host));

    CSDevice sw;
    sw.DeviceType = 43;
    sw.SetOwner(frame->DeviceOwner());
    sw.MainIPAddress = Addr(0);
    sw.MainIPPort = u"23";
    sw.VideoWalls.push_back(std::make_unique<VideoWallInfo>());
    auto mosaic = std::make_unique<VideoWallInfo>();
    mosaic->Name = u"Lobby";
    mosaic->ID = 12;
    mosaic->MainHor = 1;
    mosaic->MainVer = 4;
    mosaic->MainFirst = 1;
    sw.VideoWalls.push_back(std::move(mosaic));
    sw.SelectedWall = 1;
    for (int n = 0; n < 4; ++n) {
        const size_t host = decoderHost[n];
        auto out = std::make_unique<IODeviceInfo>();
        out->MAC = CString::Formatted(u"3A:C4:17:00:00:%02X", 0x20 + n);
        out->IP = Addr(host);
        out->isVW = 2;
        sw.Outputs.push_back(std::move(out));
        auto* decoder = new CSDevice;  // the frame's list owns it
        decoder->DeviceType = 40;
        decoder->SetOwner(frame->DeviceOwner());
        decoder->MainIPAddress = Addr(host);
        decoder->MainMAC = CString::Formatted(u"3a:c4:17:00:00:%02x", 0x20 + n);
        decoder->OwnIo.SysID = 21 + n;
        decoder->DeviceName = decoder->NewDeviceName = CString::Formatted(u"Screen %d", n + 1);
        frame->Session().m_scan.m_arrDecoders.push_back(decoder);
    }
    // The switcher's own link is up before the import.
    ASSERT_TRUE(sw.Link().ConnectTcp());

    CDialogProperties& pane = frame->PropertiesView().GetHost();
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, &sw);
    auto* panel = dynamic_cast<CTaskMosaicProperties*>(pane.GetPanelWnd(CDialogProperties::PANEL_MOSAIC));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetDevice(), &sw);

    const CString path = CString::FromUtf8(dir.path().toStdString() + "/hall.json");
    ASSERT_TRUE(platform::WriteWholeFile(path, LAYOUT_FILE));
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_FILEDIALOG, [path](platform::ModalDialog& d) {
        d.TypeItemText(IDC_FILEDIALOG_NAME, path);
        d.ClickItem(IDOK);
    });
    prompts.Answer(IDOK);
    ASSERT_TRUE(panel->GetFileDialog().ClickItem(CMosaicFileTaskPanelDlg::IDC_IMPORT));

    // The unreachable decoder, by name and address.
    ASSERT_EQ(prompts.Prompts().size(), 2u);
    EXPECT_EQ(prompts.Prompts()[1].text,
              u"The mosaic was stored, but it could not be sent to these decoders:\r\n"
              u"Screen 3 (" + Addr(4) + u")\r\nImport the file again once they can be reached.");
    EXPECT_EQ(platform::qt::FromQString(panel->GetNameEdit()->text()), u"Hall");

    // Each console heard exactly its commands on one connection, which was closed.
    const std::vector<std::string> expected[3] = {
        {"", "SPO0021MVW101,0,0,5000,5000,0\r\nSPO0021MVT1,4,1,10000,10000\r\n(SaveUN<Hall            >)\r"},
        {"", "SPO0022MVW101,5000,0,5000,5000,5\r\nSPO0022MVT1,4,2,10000,10000\r\n"},
        {"", "SPO0024MVW101,5000,5000,5000,5000,6\r\nSPO0024MVT1,4,4,10000,10000\r\n"},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(decoderConsoles[i]);
        ASSERT_TRUE(zvtest::WaitFor([&] { return zvtest::RecordedConnectionClosed(decoderConsoles[i], 2); }, 5000, 10));
        EXPECT_EQ(zvtest::RecordedConnections(decoderConsoles[i]), expected[i]);
    }

    // The switcher's link was closed for the decoders and is open again: its
    // console has a second connection of its own, still up, that heard nothing.
    ASSERT_TRUE(zvtest::WaitFor(
        [&] {
            return zvtest::RecordedConnections(switcherConsole).size() == 3 &&
                   zvtest::RecordedConnectionClosed(switcherConsole, 2);
        },
        5000, 10));
    EXPECT_EQ(zvtest::RecordedConnections(switcherConsole), (std::vector<std::string>{"", "", ""}));
    EXPECT_FALSE(zvtest::RecordedConnectionClosed(switcherConsole, 3));
    EXPECT_TRUE(frame->Session().m_tcpLink.IsTcpConnectedTo(Addr(0), u"23"));

    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
    sw.Link().DisconnectTcp();
}
