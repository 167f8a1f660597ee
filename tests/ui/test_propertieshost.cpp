// The Properties pane in the real main frame: the panel picked for each kind
// of selection and type code, the toolbar's states as the shown panel sets
// them, the toolbar's commands reaching the panel of the selected device, the
// panels letting go of devices that a rescan deletes, and service mode.
#include <gtest/gtest.h>

#include <QAction>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>
#include <optional>
#include <vector>

#include "app/framecommands.h"
#include "app/mainfrm.h"
#include "comm/mc_controller.h"
#include "device/csdevice.h"
#include "device/scannedunits.h"
#include "device/switcherrecords.h"
#include "scan/scanhost.h"
#include "scan/selection.h"
#include "tests/support/mainframetest.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/widgetgrab.h"
#include "ui/dialogproperties.h"
#include "ui/panels/tasklt650jproperties.h"
#include "ui/proppanel.h"

namespace {

using Host = CDialogProperties;

struct PropertiesPane : zvtest::MainFrameTest {
    PropertiesPane() : MainFrameTest(CMainFrame::ID_PANE_PROPERTIES) {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainFrameTest::SetUp());
        ASSERT_NE(View().GetHost().GetWnd(), nullptr);
    }
    CPropertiesView& View() { return frame->PropertiesView(); }
    CDialogProperties& PaneHost() { return View().GetHost(); }

    // A device of the frame with a controller link that has no port: what a
    // command queues stays in its queue, where the test sees it.
    std::unique_ptr<CSDevice> MakeDevice(int type, int version = 0, int subType = 0)
    {
        auto d = std::make_unique<CSDevice>();
        d->DeviceType = type;
        d->MainVersionNumber = version;
        d->SpecControl = subType;
        d->Owner = frame->DeviceOwner();
        d->DeviceName = d->NewDeviceName = u"Unit";
        d->MainMAC = d->NewMainMAC = u"00:11:22:33:44:55";
        d->MainIPAddress = d->NewMainIPAddress = u"192.168.001.010";
        d->MainIPMask = d->NewMainIPMask = u"255.255.255.000";
        d->MainIPGateway = d->NewMainIPGateway = u"192.168.001.001";
        d->Controller = new DeviceController(d.get(), type);
        return d;
    }
    static bool Queued(const CSDevice& d) { return !d.Controller->IsQueueEmpty(); }

    QToolButton* Button(UINT id)
    {
        for (int i = 0; i < View().GetControlCount(); ++i)
            if (View().GetControl(i)->data().toUInt() == id)
                return qobject_cast<QToolButton*>(View().GetControlWidget(i));
        return nullptr;
    }
    CPropPanel* DevicePanel(int panel) { return dynamic_cast<CPropPanel*>(PaneHost().GetPanelWnd(panel)); }

    // Exactly `panel` is visible among the 27.
    void ExpectOnlyShown(int panel)
    {
        for (int i = 0; i < Host::PANEL_COUNT; ++i)
            EXPECT_EQ(PaneHost().GetPanelWnd(i)->isVisible(), i == panel) << Host::PanelClassName(i);
    }
};

TEST_F(PropertiesPane, StartsOnTheEmptyPanelWithItsCommandsIdle)
{
    EXPECT_EQ(PaneHost().GetCurrentPanel(), Host::PANEL_EMPTY);
    EXPECT_EQ(PaneHost().GetLastTypeCode(), 255);
    ExpectOnlyShown(Host::PANEL_EMPTY);
    for (UINT id : {ID_PROP_READ, ID_PROP_UPDATE, ID_PROP_REWRITE}) {
        ASSERT_NE(Button(id), nullptr);
        EXPECT_FALSE(Button(id)->isEnabled()) << id;
        EXPECT_FALSE(View().OnCommand(id)) << id;
    }
    // Every panel was made with the empty template's size, which is its least size.
    const QSize least = PaneHost().GetMinimumSize(Host::PANEL_EMPTY);
    EXPECT_FALSE(least.isEmpty());
    for (int i = 0; i < Host::PANEL_COUNT; ++i)
        EXPECT_EQ(PaneHost().GetMinimumSize(i), least) << Host::PanelClassName(i);
}

TEST_F(PropertiesPane, EachSelectionShowsThePanelOfItsKindAndTypeCode)
{
    struct Row {
        int type, version, subType;
        Host::Panel panel;
    };
    const Row devices[] = {
        {32, 10909, 0, Host::PANEL_LT650},  // firmware 1.9.9
        {32, 20000, 0, Host::PANEL_LT650J},  // firmware 2.0.0
        {34, 0, 0, Host::PANEL_RQ3000},     {38, 0, 0, Host::PANEL_NX470RX},  {40, 0, 0, Host::PANEL_NX470RX},
        {37, 0, 0, Host::PANEL_NX470TX},    {39, 0, 0, Host::PANEL_NX470TX},  {42, 0, 0, Host::PANEL_NX370RX},
        {41, 0, 0, Host::PANEL_NX370TX},    {11, 0, 0, Host::PANEL_ORB8x8},   {28, 0, 0, Host::PANEL_JB8},
        {31, 0, 0, Host::PANEL_JB8_2},      {47, 0, 0, Host::PANEL_ZVCAM},    {10, 0, 0, Host::PANEL_VEX8x8D},
        {12, 0, 0, Host::PANEL_FZ8x8G},     {12, 0, 2, Host::PANEL_FZ8x8G},   {13, 0, 1, Host::PANEL_FZ8x8G_2},
        {12, 0, 1, Host::PANEL_FZ8x8G_2},   {15, 0, 0, Host::PANEL_PY2_8G},   {16, 0, 0, Host::PANEL_PY2_8G},
        {17, 0, 0, Host::PANEL_PRESENTATION}, {23, 0, 0, Host::PANEL_PRESENTATION},
        {26, 0, 0, Host::PANEL_PRESENTATION}, {27, 0, 0, Host::PANEL_PRESENTATION},
        {24, 0, 0, Host::PANEL_PRESENTATION_USB}, {25, 0, 0, Host::PANEL_PRESENTATION_USB},
        {46, 0, 0, Host::PANEL_QMBSTX},     {43, 0, 0, Host::PANEL_MOSAIC},   {44, 0, 0, Host::PANEL_MOSAIC},
        {29, 0, 0, Host::PANEL_QDR4x4},     {30, 0, 0, Host::PANEL_HV4x4PROK},
        // Type codes without a panel of their own.
        {35, 0, 0, Host::PANEL_EMPTY},      {36, 0, 0, Host::PANEL_EMPTY},    {45, 0, 0, Host::PANEL_EMPTY},
        {48, 0, 0, Host::PANEL_EMPTY},
    };
    for (const Row& row : devices) {
        SCOPED_TRACE(testing::Message() << "type " << row.type << " version " << row.version << " sub-type "
                                        << row.subType);
        auto d = MakeDevice(row.type, row.version, row.subType);
        frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, d.get());
        EXPECT_EQ(PaneHost().GetCurrentPanel(), row.panel) << Host::PanelClassName(PaneHost().GetCurrentPanel());
        EXPECT_EQ(PaneHost().GetLastTypeCode(), row.type);
        ExpectOnlyShown(row.panel);
        if (row.panel != Host::PANEL_EMPTY) {
            EXPECT_EQ(PaneHost().GetBoundObject(row.panel), d.get());
            ASSERT_NE(DevicePanel(row.panel), nullptr);
            EXPECT_EQ(DevicePanel(row.panel)->GetDevice(), d.get());
        }
        frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
    }

    // Placeholders of an IP system and scanned NX2800 units.
    IODeviceInfo input, output;
    ScannedTxRecord tx;
    ScannedRxRecord rx;
    const struct {
        int kind;
        void* object;
        Host::Panel panel;
    } others[] = {
        {PANEL_INPUT_ENTRY, &input, Host::PANEL_VIRTUAL_TX}, {PANEL_OUTPUT_ENTRY, &output, Host::PANEL_VIRTUAL_RX},
        {PANEL_TX_RECORD, &tx, Host::PANEL_NX2800TX},        {PANEL_RX_RECORD, &rx, Host::PANEL_NX2800RX},
        {PANEL_NONE, nullptr, Host::PANEL_EMPTY},            {5, &input, Host::PANEL_EMPTY},
        {PANEL_RX_RECORD, nullptr, Host::PANEL_EMPTY},
    };
    for (const auto& row : others) {
        SCOPED_TRACE(testing::Message() << "kind " << row.kind);
        frame->DeviceWindow().ShowObjectProperties(row.kind, row.object);
        EXPECT_EQ(PaneHost().GetCurrentPanel(), row.panel);
        EXPECT_EQ(PaneHost().GetLastTypeCode(), 255);
        ExpectOnlyShown(row.panel);
        if (row.panel != Host::PANEL_EMPTY) {
            EXPECT_EQ(PaneHost().GetBoundObject(row.panel), row.object);
        }
        EXPECT_EQ(PaneHost().GetSelectionKind(), row.object ? row.kind : 0);
    }

    // The same through the frame's selection.
    frame->DeviceOwner()->Selection().ShowObjectPanel17(&output, 1);
    EXPECT_EQ(PaneHost().GetCurrentPanel(), Host::PANEL_VIRTUAL_RX);
    auto camera = MakeDevice(47);
    frame->DeviceOwner()->Selection().ShowDevicePanel(camera.get());
    EXPECT_EQ(PaneHost().GetCurrentPanel(), Host::PANEL_ZVCAM);
    EXPECT_EQ(DevicePanel(Host::PANEL_ZVCAM)->GetDevice(), camera.get());
    EXPECT_EQ(PaneHost().GetBoundObject(Host::PANEL_VIRTUAL_RX), nullptr);
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, nullptr);
}

TEST_F(PropertiesPane, ThePaneButtonsFollowTheShownPanel)
{
    auto d = MakeDevice(16);
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, d.get());
    // Bound: Read and Re-write on, Update off while nothing differs; the label never.
    EXPECT_EQ(View().GetPropertyButtonState(0), 1);
    EXPECT_EQ(View().GetPropertyButtonState(1), 0);
    EXPECT_EQ(View().GetPropertyButtonState(3), 1);
    View().UpdateToolbar();
    EXPECT_TRUE(Button(ID_PROP_READ)->isEnabled());
    EXPECT_FALSE(Button(ID_PROP_UPDATE)->isEnabled());
    EXPECT_TRUE(Button(ID_PROP_REWRITE)->isEnabled());
    ASSERT_TRUE(zvtest::PumpPosted());
    zvtest::KeepScreenshot(View().GetWindow(), u"properties-pane");

    // An edit that differs from the unit's value turns Update on.
    CColorEdit* ip = DevicePanel(Host::PANEL_PY2_8G)->GetFieldEdit(1522);
    ASSERT_NE(ip, nullptr);
    ip->setText(QStringLiteral("192.168.1.77"));
    EXPECT_EQ(View().GetPropertyButtonState(1), 1);
    EXPECT_TRUE(Button(ID_PROP_UPDATE)->isEnabled());

    // The pane host's calls: out-of-range indexes are ignored; a check mark shows.
    CPropertyButtonsHost* buttons = View().GetHost().GetHost().buttons;
    ASSERT_NE(buttons, nullptr);
    buttons->SetPropertyButtonState(4, 1);
    buttons->SetPropertyButtonState(-1, 1);
    buttons->SetPropertyButtonState(1, 3);
    EXPECT_TRUE(Button(ID_PROP_UPDATE)->isEnabled());
    EXPECT_TRUE(Button(ID_PROP_UPDATE)->isChecked());
    View().UpdateToolbar();  // the periodic update keeps the panels' states
    EXPECT_TRUE(Button(ID_PROP_UPDATE)->isChecked());
    // The scan session's selection reaches the same buttons.
    frame->Session().m_selection.SetPropertiesButtonState(0, 3);
    EXPECT_EQ(View().GetPropertyButtonState(0), 3);
    EXPECT_TRUE(Button(ID_PROP_READ)->isChecked());

    // A new selection disables all four first.
    frame->DeviceWindow().ShowObjectProperties(PANEL_NONE, nullptr);
    for (int i = 0; i < CPropertiesView::BUTTON_COUNT; ++i)
        EXPECT_EQ(View().GetPropertyButtonState(i), 0) << i;
    EXPECT_FALSE(Button(ID_PROP_UPDATE)->isEnabled());
    EXPECT_FALSE(Button(ID_PROP_UPDATE)->isChecked());
    EXPECT_FALSE(View().OnCommand(ID_PROP_LABEL));
}

TEST_F(PropertiesPane, CommandsReachThePanelOfTheSelectedDeviceOnly)
{
    // Two units of one family: the panel showed the first, then the second.
    auto first = MakeDevice(16);
    auto second = MakeDevice(16);
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, first.get());
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, second.get());
    Button(ID_PROP_READ)->click();
    EXPECT_TRUE(Queued(*second));
    EXPECT_FALSE(Queued(*first));
    second->Controller->ResetQueue();

    second->NewMainIPAddress = u"192.168.001.077";
    Button(ID_PROP_REWRITE)->click();
    EXPECT_TRUE(Queued(*second));
    EXPECT_FALSE(Queued(*first));

    // A control box shown with firmware 1.9.9 that reports 2.0.0 since: the
    // command goes to the panel of its firmware, bound to it.
    auto box = MakeDevice(32, 10909);
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, box.get());
    ASSERT_EQ(PaneHost().GetCurrentPanel(), Host::PANEL_LT650);
    box->MainVersionNumber = 20000;
    Button(ID_PROP_READ)->click();
    EXPECT_TRUE(Queued(*box));
    EXPECT_EQ(PaneHost().GetCurrentPanel(), Host::PANEL_LT650J);
    EXPECT_EQ(DevicePanel(Host::PANEL_LT650J)->GetDevice(), box.get());
    EXPECT_NE(dynamic_cast<CTaskLT650JProperties*>(DevicePanel(Host::PANEL_LT650J)), nullptr);
    EXPECT_EQ(DevicePanel(Host::PANEL_LT650)->GetDevice(), nullptr);

    // Panels that only read: 371 reaches them, 372 and 374 do not.
    for (int type : {46, 43}) {
        SCOPED_TRACE(type);
        auto unit = MakeDevice(type);
        frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, unit.get());
        unit->NewMainIPAddress = u"192.168.001.078";
        PaneHost().OnUpdateChanged();
        PaneHost().OnRewriteAll();
        EXPECT_FALSE(Queued(*unit));
        PaneHost().OnReadSettings();
        EXPECT_TRUE(Queued(*unit));
    }

    // A type code without a panel ignores all three.
    auto other = MakeDevice(45);
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, other.get());
    PaneHost().OnReadSettings();
    PaneHost().OnUpdateChanged();
    PaneHost().OnRewriteAll();
    EXPECT_FALSE(Queued(*other));
}

// Run in the sanitizer build: a panel that kept a deleted device would be
// read after free when the commands below reach it.
TEST_F(PropertiesPane, ARescanLeavesNoPanelHoldingADeletedDevice)
{
    CScanContext& scan = frame->Session().m_scan;
    std::vector<CSDevice*> shown;
    for (int type : {16, 38, 32, 12}) {
        CSDevice* d = MakeDevice(type).release();
        scan.m_arrProducts.push_back(d);  // the list owns it
        shown.push_back(d);
        frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, d);
    }
    // Then a scanned unit: no device is shown any more, the last type code is gone.
    ScannedRxRecord& rx = scan.m_rxRecords[0];
    frame->DeviceWindow().ShowObjectProperties(PANEL_RX_RECORD, &rx);

    frame->Session().m_singleConn.ResetForScanFile();  // closes the links and deletes every device
    for (int i = 0; i < Host::PANEL_COUNT; ++i) {
        SCOPED_TRACE(Host::PanelClassName(i));
        void* bound = PaneHost().GetBoundObject(i);
        for (CSDevice* gone : shown)
            EXPECT_NE(bound, static_cast<void*>(gone));
        if (CPropPanel* panel = DevicePanel(i)) {
            EXPECT_EQ(panel->GetDevice(), nullptr);
            panel->OnReadSettings();
            panel->OnRewriteAll();
            panel->CheckModified();
        }
    }
    PaneHost().OnReadSettings();
    PaneHost().OnRewriteAll();
}

TEST_F(PropertiesPane, ServiceModeOpensTheServiceOnlyFieldsOfTheShownPanel)
{
    auto d = MakeDevice(28);
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, d.get());
    CColorEdit* mac = DevicePanel(Host::PANEL_JB8)->GetFieldEdit(1528);
    ASSERT_NE(mac, nullptr);
    EXPECT_TRUE(mac->isReadOnly());

    // What the Service Mode command does once the password is right.
    frame->Service().Enter();
    frame->DeviceWindow().ShowObjectProperties(frame->DeviceWindow().m_nCurObjectKind, frame->DeviceWindow().m_pCurObject);
    EXPECT_EQ(DevicePanel(Host::PANEL_JB8)->GetDevice(), d.get());
    EXPECT_FALSE(mac->isReadOnly());
    mac->setText(QStringLiteral("00:11:22:33:44:66"));
    EXPECT_EQ(d->NewMainMAC, u"00:11:22:33:44:66");
    EXPECT_EQ(View().GetPropertyButtonState(1), 1);

    frame->Service().Leave();
    frame->DeviceWindow().ShowObjectProperties(frame->DeviceWindow().m_nCurObjectKind, frame->DeviceWindow().m_pCurObject);
    EXPECT_TRUE(mac->isReadOnly());
}

TEST_F(PropertiesPane, APaneSmallerThanThePanelCutsItOffAndThemesReachThePanels)
{
    auto d = MakeDevice(16);
    frame->DeviceWindow().ShowObjectProperties(PANEL_DEVICE, d.get());
    QWidget* host = PaneHost().GetWnd();
    QWidget* panel = PaneHost().GetPanelWnd(Host::PANEL_PY2_8G);
    const QSize least = PaneHost().GetMinimumSize(Host::PANEL_PY2_8G);

    host->resize(least.width() / 2, least.height() / 2);
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_EQ(panel->size(), least);
    // The task panel keeps to the host's window and scrolls what does not fit.
    auto& taskPanel = DevicePanel(Host::PANEL_PY2_8G)->GetTaskPanel();
    EXPECT_LE(taskPanel.width(), host->width());

    host->resize(least.width() + 200, least.height() + 300);
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_EQ(panel->size(), host->contentsRect().size());

    View().SetPanelTheme(13);
    EXPECT_EQ(taskPanel.GetCurrentTheme(), 13);
}

}  // namespace
