// Every control of every settings panel the Properties pane shows, in the
// real main frame: what the user does with it (typing into an edit, picking
// a list entry, clicking a button or box) reaches a role of the panel: a
// method of its own or one of its settings rows. A panel class that forgets
// a role its controls need is caught here, not passed over.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <iterator>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "comm/mc_controller.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "platform/qt/qtconvert.h"
#include "platform/qt/xtptaskpanel.h"
#include "scan/selection.h"
#include "tests/support/mainframetest.h"
#include "tests/support/qtpump.h"
#include "ui/dialogproperties.h"
#include "ui/proppanel.h"

namespace {

using Host = CDialogProperties;

// One selection of each panel, and of each device type whose panel differs
// by the model it shows.
struct RouteCase {
    const char* name;
    int kind;
    int type, version, subType;
    Host::Panel panel;
};

const RouteCase ROUTE_CASES[] = {
    {"empty", PANEL_DEVICE, 1, 0, 0, Host::PANEL_EMPTY},
    {"lt650", PANEL_DEVICE, 32, 10909, 0, Host::PANEL_LT650},
    {"lt650j", PANEL_DEVICE, 32, 20000, 0, Host::PANEL_LT650J},
    {"rq3000", PANEL_DEVICE, 34, 0, 0, Host::PANEL_RQ3000},
    {"nx2800rx", PANEL_RX_RECORD, 0, 0, 0, Host::PANEL_NX2800RX},
    {"nx2800tx", PANEL_TX_RECORD, 0, 0, 0, Host::PANEL_NX2800TX},
    {"virtualrx", PANEL_OUTPUT_ENTRY, 0, 0, 0, Host::PANEL_VIRTUAL_RX},
    {"virtualtx", PANEL_INPUT_ENTRY, 0, 0, 0, Host::PANEL_VIRTUAL_TX},
    {"nx470rx_38", PANEL_DEVICE, 38, 0, 0, Host::PANEL_NX470RX},
    {"nx470rx_40", PANEL_DEVICE, 40, 0, 0, Host::PANEL_NX470RX},
    {"nx470tx_37", PANEL_DEVICE, 37, 0, 0, Host::PANEL_NX470TX},
    {"nx470tx_39", PANEL_DEVICE, 39, 0, 0, Host::PANEL_NX470TX},
    {"nx370rx", PANEL_DEVICE, 42, 0, 0, Host::PANEL_NX370RX},
    {"nx370tx", PANEL_DEVICE, 41, 0, 0, Host::PANEL_NX370TX},
    {"orb8x8", PANEL_DEVICE, 11, 0, 0, Host::PANEL_ORB8x8},
    {"jb8", PANEL_DEVICE, 28, 0, 0, Host::PANEL_JB8},
    {"jb8_2", PANEL_DEVICE, 31, 0, 0, Host::PANEL_JB8_2},
    {"zvcam", PANEL_DEVICE, 47, 0, 0, Host::PANEL_ZVCAM},
    {"vex8x8d", PANEL_DEVICE, 10, 0, 0, Host::PANEL_VEX8x8D},
    {"fz8x8g_12", PANEL_DEVICE, 12, 0, 0, Host::PANEL_FZ8x8G},
    {"fz8x8g_13", PANEL_DEVICE, 13, 0, 0, Host::PANEL_FZ8x8G},
    {"fz8x8g_2_12", PANEL_DEVICE, 12, 0, 1, Host::PANEL_FZ8x8G_2},
    {"fz8x8g_2_13", PANEL_DEVICE, 13, 0, 1, Host::PANEL_FZ8x8G_2},
    {"py2_8g_15", PANEL_DEVICE, 15, 0, 0, Host::PANEL_PY2_8G},
    {"py2_8g_16", PANEL_DEVICE, 16, 0, 0, Host::PANEL_PY2_8G},
    {"presentation_17", PANEL_DEVICE, 17, 0, 0, Host::PANEL_PRESENTATION},
    {"presentation_18", PANEL_DEVICE, 18, 0, 0, Host::PANEL_PRESENTATION},
    {"presentation_19", PANEL_DEVICE, 19, 0, 0, Host::PANEL_PRESENTATION},
    {"presentation_20", PANEL_DEVICE, 20, 0, 0, Host::PANEL_PRESENTATION},
    {"presentation_21", PANEL_DEVICE, 21, 0, 0, Host::PANEL_PRESENTATION},
    {"presentation_22", PANEL_DEVICE, 22, 0, 0, Host::PANEL_PRESENTATION},
    {"presentation_23", PANEL_DEVICE, 23, 0, 0, Host::PANEL_PRESENTATION},
    {"presentation_26", PANEL_DEVICE, 26, 0, 0, Host::PANEL_PRESENTATION},
    {"presentation_27", PANEL_DEVICE, 27, 0, 0, Host::PANEL_PRESENTATION},
    {"presentationusb_24", PANEL_DEVICE, 24, 0, 0, Host::PANEL_PRESENTATION_USB},
    {"presentationusb_25", PANEL_DEVICE, 25, 0, 0, Host::PANEL_PRESENTATION_USB},
    {"qmbstx", PANEL_DEVICE, 46, 0, 0, Host::PANEL_QMBSTX},
    {"mosaic_43", PANEL_DEVICE, 43, 0, 0, Host::PANEL_MOSAIC},
    {"mosaic_44", PANEL_DEVICE, 44, 0, 0, Host::PANEL_MOSAIC},
    {"qdr4x4", PANEL_DEVICE, 29, 0, 0, Host::PANEL_QDR4x4},
    {"hv4x4prok", PANEL_DEVICE, 30, 0, 0, Host::PANEL_HV4x4PROK},
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }

// The notification a control item sends when the user uses it; 0 for a
// sub-dialog or another window that sends none.
UINT UseNotification(const QWidget* control)
{
    if (qobject_cast<const QLineEdit*>(control))
        return EN_CHANGE;
    if (qobject_cast<const QComboBox*>(control))
        return CBN_SELENDOK;
    if (qobject_cast<const QAbstractButton*>(control))
        return BN_CLICKED;
    return 0;
}

// The button's text or the control's class, for the message.
std::string Describe(const QWidget* control)
{
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return "\"" + button->text().toStdString() + "\"";
    return control->metaObject()->className();
}

struct TaskPanelRoutes : zvtest::MainFrameTest, ::testing::WithParamInterface<RouteCase> {
    TaskPanelRoutes() : MainFrameTest(CMainFrame::ID_PANE_PROPERTIES, QSize(1366, 768)) {}
    void TearDown() override
    {
        // The panel lets go of what it shows before that goes.
        if (frame)
            frame->m_deviceWindow.ShowObjectProperties(PANEL_DEVICE, nullptr);
        device.reset();
        MainFrameTest::TearDown();
    }
    CDialogProperties& PaneHost() { return frame->m_wndPropertiesView.GetHost(); }

    // What the case selects: a device of its type, or a placeholder or scanned record.
    void* Selection(const RouteCase& c)
    {
        switch (c.kind) {
        case PANEL_DEVICE:
            device = std::make_unique<CSDevice>();
            device->DeviceType = c.type;
            device->MainVersionNumber = c.version;
            device->SpecControl = c.subType;
            device->SetOwnerFrame(frame->DeviceOwner());
            device->DeviceName = device->NewDeviceName = u"Unit";
            device->Controller = new DeviceController(device.get(), c.type);
            return device.get();
        case PANEL_INPUT_ENTRY:
        case PANEL_OUTPUT_ENTRY:
            return &entry;
        case PANEL_TX_RECORD:
            return &tx;
        default:
            return &rx;
        }
    }

    std::unique_ptr<CSDevice> device;
    IODeviceInfo entry;
    ScannedTxRecord tx;
    ScannedRxRecord rx;
};

TEST_P(TaskPanelRoutes, EveryControlOfThePanelReachesARole)
{
    const RouteCase& c = GetParam();
    frame->m_deviceWindow.ShowObjectProperties(c.kind, Selection(c));
    ASSERT_EQ(PaneHost().GetCurrentPanel(), c.panel);
    auto* panel = dynamic_cast<CPropPanel*>(PaneHost().GetPanelWnd(c.panel));
    ASSERT_NE(panel, nullptr);
    CPropTaskPanel& tasks = panel->GetTaskPanel();
    ASSERT_TRUE(zvtest::PumpPosted());

    // Every control item, in its group or waiting out of it (rows that come
    // and go with the unit's model and modes).
    int controls = 0;
    std::vector<std::string> unreached;
    for (QWidget* w : tasks.findChildren<QWidget*>()) {
        const int id = platform::qt::GetDlgCtrlID(w);
        const UINT code = UseNotification(w);
        if (id == 0 || code == 0 || tasks.GetDlgItem(id) != w)
            continue;
        // An edit the user cannot type into only shows what the panel puts there.
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->isReadOnly())
            continue;
        ++controls;
        if (!tasks.Reaches(id, code)) {
            std::ostringstream s;
            s << "control " << id << " " << Describe(w) << ", notification " << code;
            unreached.push_back(s.str());
        }
    }
    // The empty panel's address edit is the one control that takes nothing:
    // that panel has no roles at all.
    if (c.panel == Host::PANEL_EMPTY) {
        EXPECT_EQ(controls, 1);
        EXPECT_EQ(unreached.size(), 1u);
        return;
    }
    std::ostringstream all;
    for (const std::string& u : unreached)
        all << "\n  " << u;
    EXPECT_TRUE(unreached.empty()) << Host::PanelClassName(c.panel) << ":" << all.str();
}

// A panel the host can show and the cases above do not select would go unwalked.
TEST(TaskPanelRoutesCases, SelectEveryPanelTheHostShows)
{
    for (int slot = 0; slot < Host::PANEL_COUNT; ++slot) {
        if (slot == Host::PANEL_EMPTY_SPARE)
            continue;  // never shown
        EXPECT_TRUE(std::any_of(std::begin(ROUTE_CASES), std::end(ROUTE_CASES),
                                [slot](const RouteCase& c) { return c.panel == slot; }))
            << Host::PanelClassName(slot) << " in slot " << slot;
    }
}

INSTANTIATE_TEST_SUITE_P(EachPanel, TaskPanelRoutes, ::testing::ValuesIn(ROUTE_CASES),
                         [](const ::testing::TestParamInfo<RouteCase>& p) { return std::string(p.param.name); });

}  // namespace
