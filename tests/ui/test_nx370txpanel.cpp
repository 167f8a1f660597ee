// The NX370 encoder panel (its groups and controls as built are in
// test_avoippanellayouts): the controls that differ from the decoder's, the encoder's own filling (EDID copy, source control, port group
// IDs, audio type), and the host showing it filled for a type-41 unit, kept
// as a screenshot in <build>/artifacts/.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "comm/mc_controller.h"
#include "platform/qt/qtconvert.h"
#include "scan/selection.h"
#include "tests/support/avoippanelrows.h"
#include "tests/support/mainframetest.h"
#include "tests/support/programfolders.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/qtpump.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/devicetestsupport.h"
#include "ui/dialogproperties.h"
#include "ui/panels/tasknx370txproperties.h"

namespace {

using platform::qt::FromQString;
using D = CNX370VASTaskPanelDlg;

// Checks the encoder panel first on its own with a recording host, then inside the real main
// frame. In both settings values go into a CSDevice, the panel is filled from it through SetDevice
// or the device window, and the controls are read back by id. The panel uses the same video and
// audio sub-dialog class as the decoder's, with one field given another meaning, so a change to
// that class affects both panels. The table-driven test reuses one unit, and each case therefore
// sets all the values it checks or relies on those from SetUp.
constexpr auto& Entries = zvtest::ComboEntries;

// The host is declared before the panel, so it is built first and outlives it.
struct NX370TXPanel : ::testing::Test {
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    zvtest::RecordingPanelHost host;
    CTaskNX370TXProperties panel;
    CSDevice d;

    void SetUp() override
    {
        panel.SetHost(&host);
        ASSERT_TRUE(panel.Create(host.Window()));
        d.DeviceType = AVOIP_NX370_TX_TYPE;
        d.SetOwner(&frame);
        d.DeviceName = d.NewDeviceName = u"Rack";
        d.SystemID = d.NewSystemID = 7;
        d.MainIPAddress = d.NewMainIPAddress = u"192.168.001.050";
        // Port 1 alone gets its own values; port 2 stays as a new unit has it, and the tests rely
        // on its control mode being the default one.
        d.APIPort[1] = d.NewAPIPort[1] = 4590;
        d.TxGID[1] = d.NewTxGID[1] = 3;
        d.RxGID[1] = d.NewRxGID[1] = 4;
        AttachController(d);
    }

    QWidget* Item(int id) { return panel.GetTaskPanel().GetDlgItem(id); }
    QComboBox* Combo(int id) { return qobject_cast<QComboBox*>(Item(id)); }
    // Reads from the video and audio sub-dialog, whose ids are separate from those that Item looks
    // up in the task panel.
    CString VaText(int id) { return panel.GetVideoAudioDlg().GetDlgItemText(id); }
};

TEST_F(NX370TXPanel, BuildsTheEncodersOwnControls)
{
    CPropTaskPanel& tp = panel.GetTaskPanel();
    EXPECT_EQ(Entries(Combo(1518)),
              (std::vector<std::string>{"Disabled", "IR DirecTV", "IR Comcast Xfinity", "IR Cisco HD Explorer",
                                        "IR Arris DCX", "IR Motorola QIP", "IR Sky Q", "IR AppleTV", "IR Roku",
                                        "IR Dish VIP", "IR Cisco DTA", "IR Arris VMS", "IR Videotron"}));
    // This list starts on "Disabled", whereas the decoder's has no selection before a unit is set.
    EXPECT_EQ(Combo(1518)->currentIndex(), 0);

    // The EDID copy sits in its group; the video/audio sub-dialog is relabelled for audio.
    EXPECT_NE(panel.GetEdidDlg().GetDlgItem(CZVNX470EDIDTaskPanelDlg::IDC_DECODER), nullptr);
    EXPECT_EQ(panel.GetEdidDlg().GetGroupItem()->GetParentGroup(), tp.GetAt(6));
    CNX370VASTaskPanelDlg& va = panel.GetVideoAudioDlg();
    EXPECT_EQ(va.GetGroupItem()->GetParentGroup(), tp.GetAt(9));
    EXPECT_EQ(VaText(D::IDC_LABEL_SWITCH_INPUT_ID), u"Audio Type:");
    // The field that holds the input number on the decoder shows the audio type here, and it is
    // for display only.
    EXPECT_FALSE(va.GetDlgItem(D::IDC_SWITCH_INPUT_ID)->isEnabled());
    for (int id : {D::IDC_LABEL_DEBUGGING, D::IDC_VIDEO_MUTE, D::IDC_DEBUGGING})
        EXPECT_TRUE(va.GetDlgItem(id)->isHidden()) << id;
}

TEST_F(NX370TXPanel, FillsTheEncodersOwnValues)
{
    // The source is used directly as a row, so 12 is the last of the 13 entries, while 13 and -1
    // select nothing. The audio formats 1 to 4 have names; 0 and 5 both read "None". Of the modes
    // tried here, only 4, "Control Extension", unlocks port 1's group IDs.
    struct Case {
        int ctrlSrc, aformat, edid, mode1;
        int selected;
        const char16_t* audio;
        bool groupsEnabled;
    };
    const Case cases[] = {
        {12, 3, 5, 1, 12, u"DTS", false},       // "IR Videotron"; NX470 Control locks the group IDs
        {13, 1, 9, 4, -1, u"2ch PCM", true},    // past the list: nothing selected; Control Extension
        {0, 4, 0, 2, 0, u"HD Audio", false},
        {-1, 0, 2, 4, -1, u"None", true},
        {3, 5, 11, 3, 3, u"None", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ctrlSrc);
        d.OwnIo.CtrlDisp = c.ctrlSrc;
        d.OwnIo.AFormat = c.aformat;
        d.Sw_EDID[0] = c.edid;
        d.NewAPIMode[1] = c.mode1;
        // The parity of the EDID number drives two boxes in opposite ways: 5 gives output on and
        // HDCP off, 0 gives output off and HDCP on. As they are never equal, a mix-up of the two
        // would fail.
        d.OwnIo.Enable = c.edid % 2;
        d.OwnIo.HPD = 1;
        d.OwnIo.HDCP = c.edid % 2 == 0;
        panel.SetDevice(&d);
        EXPECT_EQ(Combo(1518)->currentIndex(), c.selected);
        EXPECT_EQ(VaText(D::IDC_SWITCH_INPUT_ID), CString(c.audio));
        EXPECT_EQ(panel.GetEdidDlg().GetDlgItemText(CZVNX470EDIDTaskPanelDlg::IDC_DECODER),
                  CString::Formatted(u"%d", c.edid));
        // The number has to reach the dialog's member as well as its text field.
        EXPECT_EQ(panel.GetEdidDlg().m_nDecoder, c.edid);
        EXPECT_EQ(Item(1532)->isEnabled(), c.groupsEnabled);
        EXPECT_EQ(Item(1529)->isEnabled(), c.groupsEnabled);
        // Port 2 stays in NX470 Control: its group IDs stay locked.
        EXPECT_FALSE(Item(1533)->isEnabled());
        CNX370VASTaskPanelDlg& va = panel.GetVideoAudioDlg();
        // BST_CHECKED is 1 and BST_UNCHECKED is 0, so the remainder can be compared with the
        // button state directly.
        EXPECT_EQ(va.IsDlgButtonChecked(D::IDC_OUTPUT_ON), static_cast<UINT>(c.edid % 2));
        EXPECT_EQ(va.IsDlgButtonChecked(D::IDC_HPD), BST_CHECKED);
        EXPECT_FALSE(va.GetDlgItem(D::IDC_HPD)->isEnabled());
        EXPECT_EQ(va.IsDlgButtonChecked(D::IDC_HDCP), static_cast<UINT>(c.edid % 2 == 0));
    }
    // The last case leaves the group IDs locked, yet their values from SetUp must still be shown.
    EXPECT_EQ(FromQString(qobject_cast<QLineEdit*>(Item(1535))->text()), u"4590");
    EXPECT_EQ(FromQString(qobject_cast<QLineEdit*>(Item(1532))->text()), u"3");
}

// ---- in the main frame's Properties pane ----------------------------------------

struct NX370TXHost : zvtest::MainFrameTest {
    NX370TXHost() : MainFrameTest(CMainFrame::ID_PANE_PROPERTIES) {}
};

TEST_F(NX370TXHost, ATypeFortyOneUnitShowsTheFilledPanel)
{
    auto d = std::make_unique<CSDevice>();
    d->DeviceType = AVOIP_NX370_TX_TYPE;
    d->Owner = frame->DeviceOwner();
    d->ModelName = u"ZV-NX370ENC";
    d->DeviceName = d->NewDeviceName = u"Blu-ray";
    d->SystemID = d->NewSystemID = 31;
    d->MainVersion = u"1.3.2";
    d->VideoVersion = u"2.0.1";
    d->MainMAC = d->NewMainMAC = u"3A:C4:17:00:30:01";
    d->VideoMAC = d->NewVideoMAC = u"3A:C4:17:00:30:02";
    d->MainIPAddress = d->NewMainIPAddress = u"192.168.001.081";
    d->MainIPMask = d->NewMainIPMask = u"255.255.255.000";
    d->MainIPGateway = d->NewMainIPGateway = u"192.168.001.001";
    d->MainIPPort = d->NewMainIPPort = u"0023";
    d->VideoIPAddress = d->NewVideoIPAddress = u"169.254.030.081";
    d->VideoIPMask = d->NewVideoIPMask = u"255.255.000.000";
    d->VideoIPGateway = d->NewVideoIPGateway = u"169.254.000.001";
    // Row 8, counted from 0, is "IR Roku"; audio format 2 on the next line is "Dolby", a value the
    // table above does not cover.
    d->OwnIo.CtrlDisp = 8;
    d->OwnIo.AFormat = 2;
    d->OwnIo.Enable = d->OwnIo.HPD = 1;
    d->Sw_EDID[0] = 4;
    d->Controller = new DeviceController(d.get(), AVOIP_NX370_TX_TYPE);

    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, d.get());
    CDialogProperties& host = frame->PropertiesView().GetHost();
    // Fatal, because the lines after it use the panel that belongs to this slot.
    ASSERT_EQ(host.GetCurrentPanel(), CDialogProperties::PANEL_NX370TX);
    auto* panel = dynamic_cast<CTaskNX370TXProperties*>(host.GetPanelWnd(CDialogProperties::PANEL_NX370TX));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->GetDevice(), d.get());
    CPropTaskPanel& tp = panel->GetTaskPanel();
    EXPECT_EQ(FromQString(qobject_cast<QLineEdit*>(tp.GetDlgItem(1520))->text()), u"Blu-ray");
    EXPECT_EQ(FromQString(qobject_cast<QLineEdit*>(tp.GetDlgItem(1522))->text()), u"192.168.001.081");
    EXPECT_EQ(qobject_cast<QComboBox*>(tp.GetDlgItem(1518))->currentText(), QStringLiteral("IR Roku"));
    EXPECT_EQ(panel->GetVideoAudioDlg().GetDlgItemText(D::IDC_SWITCH_INPUT_ID), u"Dolby");
    EXPECT_EQ(panel->GetEdidDlg().GetDlgItemText(CZVNX470EDIDTaskPanelDlg::IDC_DECODER), u"4");

    // A fatal failure inside the helper would by itself end just the helper; the macro ends the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(zvtest::CheckPanelPicture(tp, frame->PropertiesView().GetWindow(), "nx370tx-panel"));

    // The frame outlives the local unit, so the panel must give up its pointer before d is
    // destroyed.
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
    EXPECT_EQ(panel->GetDevice(), nullptr);
}

}  // namespace
