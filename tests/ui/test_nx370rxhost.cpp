// The NX370 decoder panel in the real main frame's Properties pane: a
// type-42 unit selected shows it filled, the frame's service options reach
// it, and a screenshot of the filled panel is kept in <build>/artifacts/.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QScrollArea>
#include <QTemporaryDir>

#include <filesystem>
#include <memory>
#include <optional>

#include "app/mainfrm.h"
#include "comm/mc_controller.h"
#include "device/csdevice.h"
#include "platform/qt/qtconvert.h"
#include "scan/selection.h"
#include "tests/support/mainframetest.h"
#include "tests/support/programfolders.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/qtpump.h"
#include "tests/support/widgetgrab.h"
#include "ui/dialogproperties.h"
#include "ui/panels/tasknx370rxproperties.h"

namespace {

using Host = CDialogProperties;
using platform::qt::FromQString;

// Drives the real main frame with hand-built decoder units and checks what its Properties pane
// makes of them. MakeDecoder builds a unit owned through the frame, ShowObjectProperties on the
// device window hands it to the pane's host, and the checks read the panel's widgets back by
// control id. The service state belongs to the frame, not to the unit, so after each change to it
// the test shows the current object again before looking at the controls. Both tests end by
// showing a null object, which makes the panel let go of the unit before the local unique_ptr
// destroys it.
struct NX370RXHost : zvtest::MainFrameTest {
    NX370RXHost() : MainFrameTest(CMainFrame::ID_PANE_PROPERTIES) {}

    CDialogProperties& PaneHost() { return frame->PropertiesView().GetHost(); }
    // The dynamic_cast gives null if the host's window for this slot is of another class, so the
    // tests assert on the result before they use it.
    CTaskNX370RXProperties* Panel()
    {
        return dynamic_cast<CTaskNX370RXProperties*>(PaneHost().GetPanelWnd(Host::PANEL_NX370RX));
    }

    // A decoder as a read of the unit leaves it: reported and edited values equal.
    std::unique_ptr<CSDevice> MakeDecoder()
    {
        auto d = std::make_unique<CSDevice>();
        d->DeviceType = 42;
        d->Owner = frame->DeviceOwner();
        d->ModelName = u"ZV-NX370DEC";
        d->DeviceName = d->NewDeviceName = u"Conference";
        d->SystemID = d->NewSystemID = 21;
        d->MainVersion = u"1.3.2";
        // The number goes with the text above it: "1.3.2" is 1 * 10000 + 3 * 100 + 2 = 10302.
        // Nothing here derives one from the other, so change them together.
        d->MainVersionNumber = 10302;
        d->VideoVersion = u"2.0.1";
        d->ReleaseDate = u"2026-01-05";
        d->BootVersion = u"1.0.4";
        d->MainMAC = d->NewMainMAC = u"3A:C4:17:00:20:01";
        d->VideoMAC = d->NewVideoMAC = u"3A:C4:17:00:20:02";
        d->MainIPAddress = d->NewMainIPAddress = u"192.168.001.071";
        d->MainIPMask = d->NewMainIPMask = u"255.255.255.000";
        d->MainIPGateway = d->NewMainIPGateway = u"192.168.001.001";
        d->MainIPPort = d->NewMainIPPort = u"0023";
        d->VideoIPAddress = d->NewVideoIPAddress = u"169.254.020.071";
        d->VideoIPMask = d->NewVideoIPMask = u"255.255.000.000";
        d->VideoIPGateway = d->NewVideoIPGateway = u"169.254.000.001";
        d->PortMode[2] = d->NewPortMode[2] = 3;
        // Code 6 is shown as "IP PJ Link", and with it the address in DispIP appears in field
        // 1498.
        d->OwnIo.CtrlDisp = 6;
        d->OwnIo.DispIP = u"192.168.001.200";
        // The counts must match the rows pushed below; 2 inputs and 1 output are what the test
        // expects as "AVoIP 2x1 Switch".
        d->NumInputs = 2;
        d->NumOutputs = 1;
        for (const char16_t* name : {u"Laptop", u"Camera"}) {
            auto row = std::make_unique<IODeviceInfo>();
            row->IP = name[0] == u'L' ? u"192.168.1.11" : u"192.168.1.12";
            row->Name = name;
            d->Inputs.push_back(std::move(row));
        }
        auto out = std::make_unique<IODeviceInfo>();
        out->IP = u"192.168.1.71";
        out->Name = u"Conference";
        d->Outputs.push_back(std::move(out));
        // The controller gets the unit's raw address. Returning the unique_ptr moves only the
        // pointer, so that address stays valid for the caller.
        d->Controller = new DeviceController(d.get(), 42);
        return d;
    }
};

TEST_F(NX370RXHost, ATypeFortyTwoUnitShowsTheFilledPanel)
{
    auto d = MakeDecoder();
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, d.get());
    ASSERT_EQ(PaneHost().GetCurrentPanel(), Host::PANEL_NX370RX);
    CTaskNX370RXProperties* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->GetDevice(), d.get());
    CPropTaskPanel& tp = panel->GetTaskPanel();
    // The cast result is used unchecked, so the ids passed in must belong to line edits.
    auto text = [&](int id) { return FromQString(qobject_cast<QLineEdit*>(tp.GetDlgItem(id))->text()); };
    EXPECT_EQ(text(1520), u"Conference");
    EXPECT_EQ(text(1519), u"21");
    EXPECT_EQ(text(1522), u"192.168.001.071");
    EXPECT_EQ(text(1559), u"169.254.020.071");
    EXPECT_EQ(text(1498), u"192.168.001.200");
    EXPECT_EQ(qobject_cast<QComboBox*>(tp.GetDlgItem(1518))->currentText(), QStringLiteral("IP PJ Link"));
    EXPECT_EQ(qobject_cast<QComboBox*>(tp.GetDlgItem(1553))->currentText(), QStringLiteral("RS232"));
    EXPECT_TRUE(panel->GetSwitchConfigEdit()->toPlainText().contains(QStringLiteral("AVoIP 2x1 Switch")));
    EXPECT_EQ(frame->PropertiesView().GetPropertyButtonState(0), 1);
    EXPECT_EQ(frame->PropertiesView().GetPropertyButtonState(1), 0);
    EXPECT_EQ(frame->PropertiesView().GetPropertyButtonState(3), 1);

    // "Read Device Settings" asks the unit through its link.
    PaneHost().OnReadSettings();
    // Only the queued request is checked; the test waits for no answer from a unit.
    EXPECT_FALSE(d->Controller->IsQueueEmpty());

    // The whole panel, every group open, as a picture.
    ASSERT_NO_FATAL_FAILURE(zvtest::CheckPanelPicture(tp, frame->PropertiesView().GetWindow(), "nx370rx-panel"));

    // The frame belongs to the fixture and outlives d, so the panel must drop its pointer before
    // the test body ends.
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
    EXPECT_EQ(panel->GetDevice(), nullptr);
}

TEST_F(NX370RXHost, TheFramesServiceOptionsOpenTheServiceControls)
{
    auto d = MakeDecoder();
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, d.get());
    CTaskNX370RXProperties* panel = Panel();
    ASSERT_NE(panel, nullptr);
    // The button and the field are fetched once and checked after each refill, so the test relies
    // on the panel keeping the same widgets.
    QWidget* videoUpdate = panel->GetFileDlg(1).GetDlgItem(CFileTaskPanelDlg::IDC_UPDATE_FIRMWARE);
    CColorEdit* mac = panel->GetFieldEdit(1528);
    EXPECT_FALSE(videoUpdate->isEnabled());
    EXPECT_TRUE(mac->isReadOnly());

    frame->Service().Enter();
    // Passing the current kind and object again refills the panel for the same unit, now with the
    // service options on.
    frame->DeviceWindow().ShowObjectProperties(frame->DeviceWindow().m_nCurObjectKind, frame->DeviceWindow().m_pCurObject);
    EXPECT_TRUE(videoUpdate->isEnabled());
    EXPECT_FALSE(mac->isReadOnly());
    EXPECT_FALSE(panel->GetFieldEdit(1564)->isReadOnly());

    // The two options come and go one by one (Ctrl+Alt+K, Ctrl+Alt+M).
    frame->Service().m_bServiceOptionsA = 0;
    frame->DeviceWindow().ShowObjectProperties(frame->DeviceWindow().m_nCurObjectKind, frame->DeviceWindow().m_pCurObject);
    // Clearing the first option locks the video update button alone; the MAC field stays editable
    // because it hangs on the other option.
    EXPECT_FALSE(videoUpdate->isEnabled());
    EXPECT_FALSE(mac->isReadOnly());

    frame->Service().Leave();
    frame->DeviceWindow().ShowObjectProperties(frame->DeviceWindow().m_nCurObjectKind, frame->DeviceWindow().m_pCurObject);
    EXPECT_TRUE(mac->isReadOnly());
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
}

}  // namespace
