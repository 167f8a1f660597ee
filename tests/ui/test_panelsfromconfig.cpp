// Each family's settings panel for a unit read from a configuration file
// (the device's JSON form, as the switcher's configuration files hold it):
// selected in the main frame, the unit shows its family's own panel, with
// the caption by model, the values the file gave and nothing marked as a
// change, inside the Properties pane.
#include <gtest/gtest.h>

#include <json/json.h>

#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#if defined(__GNUC__)
#include <cxxabi.h>
#endif

#include "app/mainfrm.h"
#include "comm/mc_controller.h"
#include "device/switchertables.h"
#include "platform/qt/qtconvert.h"
#include "scan/selection.h"
#include "tests/support/mainframetest.h"
#include "tests/support/widgetgrab.h"
#include "ui/dialogproperties.h"
#include "ui/panels/switcherpanelframe.h"
#include "ui/panels/taskqmbstxproperties.h"
#include "ui/panels/taskrq3000properties.h"

namespace {

using Host = CDialogProperties;
using platform::qt::FromQString;

// Gives the run-time class of a widget as readable text, so that it can be compared with the plain
// names in CASES. Taking a QWidget reference is enough, since typeid on a reference to a
// polymorphic type looks up the object's real class.
std::string ClassName(const QWidget& w)
{
    const char* raw = typeid(w).name();
#if defined(__GNUC__)
    // The GNU name is mangled, and a failed demangle falls back to it as it stands. The buffer
    // comes from malloc, so it is copied into the string before free releases it; free accepts the
    // null of a failure.
    int status = 0;
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : raw;
    std::free(demangled);
    return name;
#else
    return raw;
#endif
}

// One row drives one pass of the test: type and subType go into the unit, family adds to it before
// writing, then the other members are checked against what the pane displays. Rows are filled by
// position, so a row that needs shows but no family has to spell out nullptr.
struct ConfigCase {
    const char* panelClass;
    int type;
    int subType;
    Host::Panel panel;
    const char16_t* caption;  // the first group's
    // The family's own values, set before the file is written.
    std::function<void(CSDevice&)> family = nullptr;
    // What the panel shows of them.
    std::function<void(CPropPanel&)> shows = nullptr;
    // The panel shows the name and the network values (edits 1520, 1522, 1528 ...).
    bool nameAndNetwork = true;
};

// subType matters where a type is shared: 13 with 0 expects PANEL_FZ8x8G, 13 with 1 expects
// PANEL_FZ8x8G_2.
const ConfigCase CASES[] = {
    {"CTaskORB8x8Properties", 11, 0, Host::PANEL_ORB8x8, u"ZV-ORB8x8 Information"},
    {"CTaskVex8x8DProperties", 10, 0, Host::PANEL_VEX8x8D, u"ZV-Vex8x8D Information"},
    {"CTaskFZ8x8GProperties", 13, 0, Host::PANEL_FZ8x8G, u"ZV-FZ8x8G Information"},
    {"CTaskFZ8x8G_2Properties", 13, 1, Host::PANEL_FZ8x8G_2, u"ZV-FZ8x8G-2 Information"},
    {"CTaskQDR4x4Properties", 29, 0, Host::PANEL_QDR4x4, u"ZV-QDR4x4Pro Information"},
    {"CTaskHV4x4ProKProperties", 30, 0, Host::PANEL_HV4x4PROK, u"ZV-HV4x4ProK Information"},
    {"CTaskJB8Properties", 28, 0, Host::PANEL_JB8, u"ZV-JB8 Information"},
    {"CTaskJB8_2Properties", 31, 1, Host::PANEL_JB8_2, u"ZV-JB8-2 Information"},
    {"CTaskRQ3000Properties", 34, 0, Host::PANEL_RQ3000, u"ZV-RQ3000 Information",
     nullptr,
     // The file carries no RS-232 mode: the list stays on its first choice.
     [](CPropPanel& p) {
         EXPECT_EQ(static_cast<CTaskRQ3000Properties&>(p).GetModeCombo()->currentText(),
                   QStringLiteral("Zigbee Control Mode"));
     }},
    {"CTaskQMBSTxProperties", 46, 0, Host::PANEL_QMBSTX, u"ZV-QMBPSTx Information",
     [](CSDevice& d) {
         d.NumInputs = 2;
         d.NumOutputs = 1;
         CSwitcherTables(d).InitSwitcher(u"Plate", 2, 1, 1);
         d.AutoSense = 1;
         // Index 0 is the HDMI input and index 1 the USB C one: 7 has to come back as the 4K@60
         // entry, 0 as Copy from Output.
         d.Sw_EDID[0] = 7;
         d.Sw_EDID[1] = 0;
         d.Sw_InLink[1] = 1;
         d.Sw_OutLink[0] = 1;
         // Input numbers here count from 1: 2 is USB C, the input at index 1 of the other tables.
         d.Sw_Input[0] = 2;
         d.Sw_Enable[0] = 1;
         d.Sw_ControlType[0] = 1;
     },
     [](CPropPanel& p) {
         CQMBSTxIOTaskPanelDlg& io = static_cast<CTaskQMBSTxProperties&>(p).GetIoDialog();
         using Io = CQMBSTxIOTaskPanelDlg;
         EXPECT_EQ(io.GetDlgItemAs<QComboBox>(Io::IDC_AUTO_SENSE)->currentText(), QStringLiteral("AUTO"));
         EXPECT_EQ(io.GetDlgItemAs<QComboBox>(Io::IDC_HDMI_EDID)->currentText(),
                   QStringLiteral("4K@60 3D/HDR10/18G 2CH PCM"));
         EXPECT_EQ(io.GetDlgItemAs<QComboBox>(Io::IDC_USBC_EDID)->currentText(), QStringLiteral("Copy from Output"));
         EXPECT_EQ(io.GetDlgItemAs<QComboBox>(Io::IDC_SWITCH_INPUT)->currentText(), QStringLiteral("USB C"));
         EXPECT_EQ(io.IsDlgButtonChecked(Io::IDC_OUTPUT_ON), BST_CHECKED);
         EXPECT_EQ(io.IsDlgButtonChecked(Io::IDC_DEBUG), BST_CHECKED);
         // Status lines run inputs first, then outputs: with two inputs, the single output lands
         // at offset 2.
         EXPECT_EQ(io.GetDlgItemText(Io::IDC_STATUS_FIRST), u"HDMI, Link= Off");
         EXPECT_EQ(io.GetDlgItemText(Io::IDC_STATUS_FIRST + 1), u"USB C, Link= On");
         EXPECT_EQ(io.GetDlgItemText(Io::IDC_STATUS_FIRST + 2), u"VIZoVO, Link= On");
     },
     false},
};

struct PanelsFromConfig : zvtest::MainFrameTest {
    PanelsFromConfig() : MainFrameTest(CMainFrame::ID_PANE_PROPERTIES, QSize(1200, 1000)) {}
    CDialogProperties& PaneHost() { return frame->PropertiesView().GetHost(); }
    QDockWidget* Pane() { return frame->PaneManager().FindPane(CMainFrame::ID_PANE_PROPERTIES); }
};

// The unit as its configuration file gives it back.
std::unique_ptr<CSDevice> ReadFromFile(const ConfigCase& c)
{
    // This object lives only for the call: whatever the caller sees has passed through the JSON
    // value, so a setting that is not written or not read back cannot reach the panel.
    CSDevice original;
    original.DeviceType = c.type;
    original.SpecControl = c.subType;
    // Current and New values are set alike, because typing in a field changes only the New one; a
    // difference here would count as a pending change before any edit.
    original.DeviceName = original.NewDeviceName = u"Hall unit";
    original.MainVersion = u"2.1.4";
    original.MainMAC = original.NewMainMAC = u"3A:C4:17:00:00:21";
    original.MainIPAddress = original.NewMainIPAddress = u"192.168.001.021";
    original.MainIPMask = original.NewMainIPMask = u"255.255.255.000";
    original.MainIPGateway = original.NewMainIPGateway = u"192.168.001.001";
    if (c.family)
        c.family(original);
    Json::Value file;
    original.WriteConfigJson(file, -1);
    auto d = std::make_unique<CSDevice>();
    d->ReadConfigJson(file);
    return d;
}

TEST_F(PanelsFromConfig, EachFamilyShowsItsOwnPanelFilledFromTheFile)
{
    for (const ConfigCase& c : CASES) {
        SCOPED_TRACE(c.panelClass);
        std::unique_ptr<CSDevice> d = ReadFromFile(c);
        ASSERT_EQ(d->DeviceType, c.type);
        d->SetOwner(frame->DeviceOwner());
        d->Controller = new DeviceController(d.get(), c.type);
        frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, d.get());
        ASSERT_TRUE(zvtest::PumpPosted());
        ASSERT_EQ(PaneHost().GetCurrentPanel(), c.panel);
        QWidget* shown = PaneHost().GetPanelWnd(c.panel);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(ClassName(*shown), c.panelClass);
        // The class is checked from two sources, the widget's real type above and the host's own
        // name for the panel id here, so the two cannot drift apart.
        EXPECT_STREQ(Host::PanelClassName(c.panel), c.panelClass);
        auto* panel = dynamic_cast<CPropPanel*>(shown);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        // Panels that do not derive from CSwitcherPanelFrame skip this check, so their row's
        // caption is not compared.
        if (auto* framed = dynamic_cast<CSwitcherPanelFrame*>(panel)) {
            EXPECT_EQ(framed->GetInfoGroup()->GetCaption(), c.caption);
        }
        // Call this only for ids the panel has: GetFieldEdit gives null for the others, as the
        // else branch below expects.
        const auto text = [&](int id) { return FromQString(panel->GetFieldEdit(id)->text()); };
        if (c.nameAndNetwork) {
            EXPECT_EQ(text(1520), u"Hall unit");
            EXPECT_EQ(text(1522), u"192.168.001.021");
            EXPECT_EQ(text(1528), u"3A:C4:17:00:00:21");
            for (int id : {1520, 1522, 1523, 1524, 1528})
                EXPECT_NE(panel->GetFieldEdit(id)->GetBkColor(), CColorEdit::CHANGED_BACK) << id;
        } else {
            for (int id : {1520, 1522, 1523, 1524, 1525, 1528})
                EXPECT_EQ(panel->GetFieldEdit(id), nullptr) << id;
        }
        // No field id is used for the version, so any read-only line edit holding exactly 2.1.4
        // will do.
        bool versionShown = false;
        for (QLineEdit* edit : panel->GetTaskPanel().findChildren<QLineEdit*>())
            versionShown = versionShown || (edit->isReadOnly() && edit->text() == QStringLiteral("2.1.4"));
        EXPECT_TRUE(versionShown);
        if (c.shows)
            c.shows(*panel);
        // Nothing differs from what the file gave: "Update Changed" stays off.
        EXPECT_FALSE(panel->CheckModified());
        EXPECT_TRUE(zvtest::DrawnInside(&panel->GetTaskPanel(), Pane()));
        // Deselect while the unit is still alive: d is destroyed at the end of this pass, and the
        // frame would otherwise be left showing a freed object.
        frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
    }
}

}  // namespace
