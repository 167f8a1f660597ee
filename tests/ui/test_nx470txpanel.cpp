// The NX470 / NX5700 encoder panel (its groups and captions by model are in
// test_avoippanellayouts): its lists as built, the bootloader state,
// the source control, EDID and video/audio groups filled from the unit, the
// control-port groups rebuilt as on the decoder panel (showing stores
// nothing), and the host choosing the encoder or decoder panel by type code.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/qt/qtconvert.h"
#include "tests/support/avoippanelrows.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/qtpump.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/devicetestsupport.h"
#include "ui/dialogproperties.h"
#include "ui/panels/tasknx470rxproperties.h"
#include "ui/panels/tasknx470txproperties.h"

namespace {

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::FromQString;
using VAS = CNX470VASTaskPanelDlg;

using zvtest::ComboEntries;
using zvtest::ComboText;

// Each test gets a freshly built panel and an encoder record, but the record is not shown until
// the test calls SetDevice. A test can therefore check the panel as built, or change fields of d
// first and then show them.
class Nx470TxPanel : public ::testing::Test {
protected:
    // Every New field starts equal to its stored counterpart, so the record begins with no pending
    // edit among these. Address octets are padded to three digits and the port to four.
    void SetUp() override
    {
        d.DeviceType = AVOIP_NX470_TX_TYPE;
        d.NewDeviceName = d.DeviceName = u"Rack 1";
        d.NewMainMAC = d.MainMAC = u"3A:C4:17:00:00:31";
        d.NewMainIPAddress = d.MainIPAddress = u"192.168.001.070";
        d.NewMainIPMask = d.MainIPMask = u"255.255.255.000";
        d.NewMainIPGateway = d.MainIPGateway = u"192.168.001.001";
        d.NewMainIPPort = d.MainIPPort = u"0023";
        d.NewSystemID = d.SystemID = 7;
        d.MainVersion = u"1.3.2";
        d.VideoVersion = u"2.0.1";
        d.ReleaseDate = u"2024-05-01";
        d.BootVersion = u"0.9";
        d.SetOwner(&frame);
        panel.SetHost(&host);
        // A fatal failure here makes gtest skip the test body, so no test runs against a panel
        // that was not created.
        ASSERT_TRUE(panel.Create(host.Window()));
    }

    // Reads the Qt "text" property, so one helper serves labels and edits alike. The id must exist
    // in the dialog, because the result of GetDlgItem is dereferenced unchecked.
    QString VaText(int id) { return panel.GetVideoAudioDlg().GetDlgItem(id)->property("text").toString(); }
    QComboBox* AudioSource() { return panel.GetVideoAudioDlg().GetDlgItemAs<QComboBox>(VAS::IDC_AUDIO_SOURCE); }
    bool VaChecked(int id) { return panel.GetVideoAudioDlg().IsDlgButtonChecked(id) == BST_CHECKED; }

    // Members are destroyed in reverse order, so frame, which d points to as its owner, outlives
    // d, and host outlives panel.
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    zvtest::RecordingPanelHost host;
    CTaskNX470TXProperties panel;
    CSDevice d;
};

TEST_F(Nx470TxPanel, EncoderListsAndLabelsAsBuilt)
{
    // SetDevice has not been called, so these are the lists from creation alone. Showing a unit
    // can shorten them, as the port and audio source tests expect.
    EXPECT_EQ(ComboEntries(panel.GetPort(0).controlMode).size(), 5u);
    EXPECT_EQ(ComboEntries(AudioSource()), (std::vector<std::string>{"HDMI", "External"}));
    EXPECT_EQ(VaText(VAS::IDC_LABEL_AUDIO_SOURCE), QStringLiteral("Audio Source:"));
    EXPECT_EQ(VaText(VAS::IDC_LABEL_SWITCH_INPUT_ID), QStringLiteral("Audio Type:"));
    EXPECT_FALSE(panel.GetVideoAudioDlg().GetDlgItem(VAS::IDC_SWITCH_INPUT_ID)->isEnabled());
    // isHidden reports the widget's own hidden flag; isVisible would also be false merely because
    // the parent window had not been shown.
    EXPECT_TRUE(panel.GetVideoAudioDlg().GetDlgItem(VAS::IDC_VIDEO_MUTE)->isHidden());
}

TEST_F(Nx470TxPanel, BootloaderHidesSourceAndPortGroupsAndShowsNa)
{
    // LinkState 1 is the bootloader case here. The record still holds system ID 7 and real version
    // strings, so "NA" must come from the state and not from empty fields.
    d.LinkState = 1;
    panel.SetDevice(&d);
    EXPECT_EQ(FromQString(panel.GetFieldEdit(PanelFields::SystemId.id)->text()), u"NA");
    for (QLineEdit* edit : {panel.GetMainVersionEdit(), panel.GetVideoVersionEdit(), panel.GetReleaseDateEdit()})
        EXPECT_EQ(edit->text(), QStringLiteral("NA"));
    for (CXTPTaskPanelGroup* g : {panel.GetSourceControlGroup(), panel.GetPort(0).group, panel.GetPort(1).group,
                                  panel.GetPort(2).group})
        EXPECT_TRUE(g->isHidden()) << g->GetCaption().ToUtf8();
    // The network group has to stay reachable in the bootloader state, unlike the source and port
    // groups.
    EXPECT_FALSE(panel.GetMainNetworkGroup()->isHidden());

    // The same panel and device go back to the normal state, which proves the hiding is undone and
    // "NA" gives way to the stored 7.
    d.LinkState = 2;
    panel.SetDevice(&d);
    for (CXTPTaskPanelGroup* g : panel.GetNormalStateGroups())
        EXPECT_FALSE(g->isHidden()) << g->GetCaption().ToUtf8();
    EXPECT_EQ(FromQString(panel.GetFieldEdit(PanelFields::SystemId.id)->text()), u"7");
}

TEST_F(Nx470TxPanel, SourceControlAndEdidFromTheUnit)
{
    // The pointer is fetched once and used after every SetDevice below, so showing a device must
    // keep this combo box and not replace it.
    QComboBox* source = panel.GetDisplayControlCombo();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(ComboText(source), "Disabled");
    // 12 has a name, while 13 and -1 have no entry and must leave the text blank. Ending on 0
    // checks that a valid code is selected again after a blank.
    const std::pair<int, std::string> cases[] = {{12, "IR Videotron"}, {13, ""}, {-1, ""}, {0, "Disabled"}};
    for (const auto& [code, text] : cases) {
        d.OwnIo.CtrlDisp = code;
        // The offset gives 32, 33, 19 and 20, a different number on each pass, so a value left
        // over from the pass before would fail.
        d.Sw_EDID[0] = code + 20;
        panel.SetDevice(&d);
        EXPECT_EQ(ComboText(source), text) << code;
        EXPECT_EQ(panel.GetEdidDlg().m_nDecoder, code + 20);
        EXPECT_EQ(panel.GetEdidDlg().GetDlgItem(CZVNX470EDIDTaskPanelDlg::IDC_DECODER)->property("text").toString(),
                  QString::number(code + 20));
    }
}

TEST_F(Nx470TxPanel, VideoAudioFromTheUnit)
{
    d.OwnIo.Enable = 1;
    d.OwnIo.HPD = 1;
    d.OwnIo.HDCP = 0;
    // The six numeric settings all differ, so a value shown in the wrong control is caught.
    d.OwnIo.Volume = 30;
    d.OwnIo.Balance = -2;
    d.OwnIo.Bass = 3;
    d.OwnIo.Middle = 4;
    d.OwnIo.Treble = 5;
    d.OwnIo.LipSync = 120;
    d.OwnIo.Mute = 1;
    d.OwnIo.Mono = 2;
    struct Case {
        int spec, aType, aFormat;
        std::vector<std::string> sources;
        std::string source;
        const char* type;
    };
    // A nonzero spec removes "External": type 2 selects it in the first row but falls back to
    // "HDMI" in the third. The last row returns to spec 0, so the entry must come back after being
    // removed.
    const Case cases[] = {
        {0, 2, 3, {"HDMI", "External"}, "External", "DTS"},
        {0, 1, 7, {"HDMI", "External"}, "HDMI", "None"},
        {1, 2, 1, {"HDMI"}, "HDMI", "2ch PCM"},
        {0, 0, 4, {"HDMI", "External"}, "HDMI", "HD Audio"},
    };
    for (const Case& c : cases) {
        d.SpecControl = c.spec;
        d.OwnIo.AType = c.aType;
        d.OwnIo.AFormat = c.aFormat;
        panel.SetDevice(&d);
        EXPECT_EQ(ComboEntries(AudioSource()), c.sources) << c.spec;
        EXPECT_EQ(ComboText(AudioSource()), c.source) << c.spec << "/" << c.aType;
        // Despite its name, this control holds the audio format text, next to the "Audio Type:"
        // label.
        EXPECT_EQ(VaText(VAS::IDC_SWITCH_INPUT_ID), QString::fromUtf8(c.type));
    }
    // The loop changes only the spec, type and format, so these checks see the other settings as
    // the last SetDevice left them.
    EXPECT_TRUE(VaChecked(VAS::IDC_OUTPUT_ON));
    EXPECT_TRUE(VaChecked(VAS::IDC_HPD));
    // The box shows the unit's state but cannot be changed by the user.
    EXPECT_FALSE(panel.GetVideoAudioDlg().GetDlgItem(VAS::IDC_HPD)->isEnabled());
    EXPECT_FALSE(VaChecked(VAS::IDC_HDCP));
    EXPECT_TRUE(VaChecked(VAS::IDC_AUDIO_MUTE));
    EXPECT_FALSE(VaChecked(VAS::IDC_AUDIO_MONO)) << "only 1 is mono";
    const std::pair<int, const char*> numbers[] = {{VAS::IDC_VOLUME, "30"}, {VAS::IDC_BALANCE, "-2"},
                                                   {VAS::IDC_BASS, "3"},    {VAS::IDC_MIDDLE, "4"},
                                                   {VAS::IDC_TREBLE, "5"},  {VAS::IDC_DELAY, "120"}};
    for (const auto& [id, text] : numbers)
        EXPECT_EQ(VaText(id), QString::fromUtf8(text)) << id;
}

TEST_F(Nx470TxPanel, PortGroupsAreRebuiltAndShowingStoresNothing)
{
    d.SpecControl = 1;
    // Array slots 1 to 3 feed ports 0 to 2, so slot 1 with mode 2 gives port 0 its "IR Input".
    d.NewAPIMode[1] = 1;
    d.NewPortMode[1] = 2;
    d.NewAPIMode[2] = 1;
    d.NewPortMode[2] = 1;
    d.NewAPIMode[3] = 4;
    panel.SetDevice(&d);
    EXPECT_EQ(ComboEntries(panel.GetPort(0).configuration), (std::vector<std::string>{"IR Input"}));
    EXPECT_EQ(ComboEntries(panel.GetPort(1).configuration), (std::vector<std::string>{"RS232"}));
    EXPECT_EQ(ComboEntries(panel.GetPort(2).controlMode),
              (std::vector<std::string>{"Tessaro Control", "Trilink Open API"}));
    EXPECT_EQ(zvtest::PortGroupRows(panel, 1, "rs232", "level"),
              (std::vector<std::string>{"Control Mode:", "1541", "Configuration:", "1553", "RS232 Settings:",
                                        "rs232", "Output Signal Level:", "level", "  ", "1597"}));
    // Port 0's rebuilt list has a single entry, at position 0. Had filling it written the
    // selection back, the stored 2 would have been lost.
    EXPECT_EQ(d.NewPortMode[1], 2) << "showing stores nothing";
    EXPECT_EQ(d.NewPortMode[2], 1);
}

TEST_F(Nx470TxPanel, ScreenshotOfAFilledPanel)
{
    d.OwnIo.CtrlDisp = 7;
    d.Sw_EDID[0] = 3;
    d.OwnIo.AFormat = 1;
    d.OwnIo.Volume = 40;
    // Only the New address changes, so the picture is taken with an edited .071 over a current
    // .070.
    d.NewMainIPAddress = u"192.168.001.071";
    d.NewAPIMode[1] = 3;
    d.NewAPIMode[2] = 1;
    panel.SetDevice(&d);
    ASSERT_NE(zvtest::ShowEveryGroup(panel, host), nullptr);
    zvtest::CheckPanelPicture(panel.GetTaskPanel(), host.Window(), "nx470tx-panel");
}

// The host shows the encoder panel for type codes 37 and 39 and the decoder
// panel for 38 and 40, each bound to the device shown.
TEST(Nx470Host, EachTypeCodeShowsItsPanel)
{
    // The panel's device when the window is of the panel's class, else null.
    using DeviceOf = CSDevice* (*)(QWidget*);
    struct Case {
        int type;
        int panel;
        DeviceOf deviceOf;
    };
    // The cast gives null for a null window as well as for one of another class, so a wrong panel
    // fails the pointer comparison instead of crashing.
    const DeviceOf encoder = [](QWidget* w) -> CSDevice* {
        auto* p = dynamic_cast<CTaskNX470TXProperties*>(w);
        return p ? p->GetDevice() : nullptr;
    };
    const DeviceOf decoder = [](QWidget* w) -> CSDevice* {
        auto* p = dynamic_cast<CTaskNX470RXProperties*>(w);
        return p ? p->GetDevice() : nullptr;
    };
    const Case cases[] = {
        {37, CDialogProperties::PANEL_NX470TX, encoder},
        {39, CDialogProperties::PANEL_NX470TX, encoder},
        {38, CDialogProperties::PANEL_NX470RX, decoder},
        {40, CDialogProperties::PANEL_NX470RX, decoder},
    };
    CDialogProperties host;
    QWidget parent;
    ASSERT_NE(host.CreateWnd(&parent), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CSDevice d;
        d.DeviceType = c.type;
        EXPECT_EQ(host.ShowProperties(3, &d), c.panel);
        EXPECT_EQ(c.deviceOf(host.GetPanelWnd(c.panel)), &d);
        // d lives for one pass only, so the host is switched to no device before d is destroyed.
        host.ShowProperties(0, nullptr);
    }
}

}  // namespace
