// The first showing of each settings panel after a fresh start of the main
// frame: the panel and its task panel are placed in the Properties pane
// before they are drawn, so the very first selection shows the settings where
// the pane is (not off its edge), as wide as the pane. A picture of the whole
// pane per panel is kept in <build>/artifacts/.
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QWidget>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <typeinfo>

#if defined(__GNUC__)
#include <cxxabi.h>
#endif

#include "app/mainfrm.h"
#include "comm/mc_controller.h"
#include "device/csdevice.h"
#include "device/scannedunits.h"
#include "device/switcherrecords.h"
#include "scan/scanhost.h"
#include "scan/selection.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/widgetgrab.h"
#include "ui/dialogproperties.h"
#include "ui/proppanel.h"

namespace {

using Host = CDialogProperties;

// The class name of an object's dynamic type, as written in the source.
std::string DynamicClassName(const QWidget& w)
{
    const char* raw = typeid(w).name();
#if defined(__GNUC__)
    int status = 0;
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : raw;
    std::free(demangled);
    return name;
#else
    std::string name = raw;
    return name.rfind("class ", 0) == 0 ? name.substr(6) : name;
#endif
}

// One selection of each panel: a device of that type, or a placeholder or scanned record.
struct FirstShowCase {
    const char* name;
    int kind;
    int type, version, subType;
    Host::Panel panel;
};

const FirstShowCase FIRST_SHOW_CASES[] = {
    {"lt650", PANEL_DEVICE, 32, 10909, 0, Host::PANEL_LT650},
    {"lt650j", PANEL_DEVICE, 32, 20000, 0, Host::PANEL_LT650J},
    {"rq3000", PANEL_DEVICE, 34, 0, 0, Host::PANEL_RQ3000},
    {"nx2800rx", PANEL_RX_RECORD, 0, 0, 0, Host::PANEL_NX2800RX},
    {"nx2800tx", PANEL_TX_RECORD, 0, 0, 0, Host::PANEL_NX2800TX},
    {"virtualrx", PANEL_OUTPUT_ENTRY, 0, 0, 0, Host::PANEL_VIRTUAL_RX},
    {"virtualtx", PANEL_INPUT_ENTRY, 0, 0, 0, Host::PANEL_VIRTUAL_TX},
    {"nx470rx", PANEL_DEVICE, 38, 0, 0, Host::PANEL_NX470RX},
    {"nx470tx", PANEL_DEVICE, 37, 0, 0, Host::PANEL_NX470TX},
    {"nx370rx", PANEL_DEVICE, 42, 0, 0, Host::PANEL_NX370RX},
    {"nx370tx", PANEL_DEVICE, 41, 0, 0, Host::PANEL_NX370TX},
    {"orb8x8", PANEL_DEVICE, 11, 0, 0, Host::PANEL_ORB8x8},
    {"jb8", PANEL_DEVICE, 28, 0, 0, Host::PANEL_JB8},
    {"jb8_2", PANEL_DEVICE, 31, 0, 0, Host::PANEL_JB8_2},
    {"zvcam", PANEL_DEVICE, 47, 0, 0, Host::PANEL_ZVCAM},
    {"vex8x8d", PANEL_DEVICE, 10, 0, 0, Host::PANEL_VEX8x8D},
    {"fz8x8g", PANEL_DEVICE, 12, 0, 0, Host::PANEL_FZ8x8G},
    {"fz8x8g_2", PANEL_DEVICE, 12, 0, 1, Host::PANEL_FZ8x8G_2},
    {"py2_8g", PANEL_DEVICE, 16, 0, 0, Host::PANEL_PY2_8G},
    {"presentation", PANEL_DEVICE, 17, 0, 0, Host::PANEL_PRESENTATION},
    {"presentationusb", PANEL_DEVICE, 24, 0, 0, Host::PANEL_PRESENTATION_USB},
    {"qmbstx", PANEL_DEVICE, 46, 0, 0, Host::PANEL_QMBSTX},
    {"mosaic", PANEL_DEVICE, 43, 0, 0, Host::PANEL_MOSAIC},
    {"qdr4x4", PANEL_DEVICE, 29, 0, 0, Host::PANEL_QDR4x4},
    {"hv4x4prok", PANEL_DEVICE, 30, 0, 0, Host::PANEL_HV4x4PROK},
};

void PrintTo(const FirstShowCase& c, std::ostream* os) { *os << c.name; }

struct PanelFirstShow : ::testing::TestWithParam<FirstShowCase> {
    QTemporaryDir dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;

    void SetUp() override
    {
        folders.emplace(CString::FromUtf8(dir.path().toStdString() + "/"));
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->show();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return !frame->PaneViewsHeld(); }));
        ASSERT_TRUE(zvtest::PumpUntil([&] { return Pane()->isVisible() && PaneHost().GetWnd() && PaneHost().GetWnd()->width() > 0; }));
    }
    void TearDown() override
    {
        frame.reset();
        folders.reset();
    }
    QDockWidget* Pane() { return frame->PaneManager().FindPane(CMainFrame::ID_PANE_PROPERTIES); }
    CDialogProperties& PaneHost() { return frame->PropertiesView().GetHost(); }

    std::unique_ptr<CSDevice> MakeDevice(const FirstShowCase& c)
    {
        auto d = std::make_unique<CSDevice>();
        d->DeviceType = c.type;
        d->MainVersionNumber = c.version;
        d->SpecControl = c.subType;
        d->Owner = frame->DeviceOwner();
        d->DeviceName = d->NewDeviceName = u"Unit";
        d->MainMAC = d->NewMainMAC = u"00:11:22:33:44:55";
        d->MainIPAddress = d->NewMainIPAddress = u"192.168.001.010";
        d->MainIPMask = d->NewMainIPMask = u"255.255.255.000";
        d->MainIPGateway = d->NewMainIPGateway = u"192.168.001.001";
        d->Controller = new DeviceController(d.get(), c.type);
        return d;
    }
};

TEST_P(PanelFirstShow, TheFirstSelectionDrawsThePanelInsideThePaneAtItsWidth)
{
    const FirstShowCase& c = GetParam();
    std::unique_ptr<CSDevice> device;
    IODeviceInfo entry;
    ScannedTxRecord tx;
    ScannedRxRecord rx;
    void* object = nullptr;
    switch (c.kind) {
    case PANEL_DEVICE:
        device = MakeDevice(c);
        object = device.get();
        break;
    case PANEL_INPUT_ENTRY:
    case PANEL_OUTPUT_ENTRY:
        object = &entry;
        break;
    case PANEL_TX_RECORD:
        object = &tx;
        break;
    default:
        object = &rx;
        break;
    }
    frame->DeviceWindow().ShowObjectProperties(c.kind, object);
    ASSERT_EQ(PaneHost().GetCurrentPanel(), c.panel);
    ASSERT_TRUE(zvtest::PumpPosted());

    auto* panel = dynamic_cast<CPropPanel*>(PaneHost().GetPanelWnd(c.panel));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    QWidget* host = PaneHost().GetWnd();
    const QRect pane = zvtest::ScreenRectOf(Pane());
    const QRect area = zvtest::ScreenRectOf(host);
    const QRect taskPanel = zvtest::ScreenRectOf(&panel->GetTaskPanel());
    // The panel stands at the host's client area; its task panel covers the
    // area the pane gives to panels, not a place off the pane's edge.
    EXPECT_EQ(zvtest::ScreenRectOf(panel).topLeft(), host->mapToGlobal(host->contentsRect().topLeft()));
    EXPECT_TRUE(panel->GetTaskPanel().isVisible());
    EXPECT_TRUE(pane.contains(taskPanel)) << "task panel at (" << taskPanel.x() << ", " << taskPanel.y()
                                          << "), pane at (" << pane.x() << ", " << pane.y() << ")";
    EXPECT_EQ(taskPanel.topLeft(), area.topLeft());
    EXPECT_EQ(taskPanel.width(), area.width());

    EXPECT_TRUE(zvtest::GrabWidgetToPng(Pane(), zvtest::ArtifactPath(std::string("properties-") + c.name + ".png")));
}

// Each slot reports the class of the panel object it holds: the families
// that have no panel of their own yet say which panel stands in.
TEST(PropertiesPanelSlots, NameTheClassOfThePanelTheyHold)
{
    QWidget parent;
    CDialogProperties host;
    ASSERT_NE(host.CreateWnd(&parent), nullptr);
    for (int i = 0; i < Host::PANEL_COUNT; ++i) {
        QWidget* panel = host.GetPanelWnd(i);
        ASSERT_NE(panel, nullptr) << i;
        EXPECT_EQ(Host::PanelClassName(i), DynamicClassName(*panel)) << "slot " << i;
    }
    EXPECT_STREQ(Host::PanelClassName(Host::PANEL_COUNT), "");
}

INSTANTIATE_TEST_SUITE_P(EachPanel, PanelFirstShow, ::testing::ValuesIn(FIRST_SHOW_CASES),
                         [](const ::testing::TestParamInfo<FirstShowCase>& p) { return std::string(p.param.name); });

}  // namespace
