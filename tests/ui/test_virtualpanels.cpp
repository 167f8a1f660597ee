// The placeholder panels of an IP system's unlinked inputs (kind 16) and
// outputs (kind 17): driven from a click on the entry in the real main
// frame's IP System pane (the panel inside the Properties pane, a picture
// kept in <build>/artifacts/) and directly on a recording frame. They edit the
// entry only, mark the switcher changed and rebuild the tree once the edit's
// focus-out has returned, have a new MAC taken over by the switcher, do
// nothing for the pane's read and write commands, and leave alone an entry
// the switcher no longer holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QFocusEvent>
#include <QTreeWidgetItemIterator>

#include <memory>
#include <optional>
#include <string>

#include "app/mainfrm.h"
#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "device/switchertables.h"
#include "dialogs/dialognetselect.h"
#include "scan/scancontext.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "platform/qt/qtconvert.h"
#include "tests/support/mouseevents.h"
#include "tests/support/programfolders.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/devicetestsupport.h"
#include "ui/dialogproperties.h"
#include "ui/panels/taskvirtualproperties.h"
#include "ui/treesink.h"

namespace {

using platform::qt::FromQString;
using Host = CDialogProperties;

void TypeAndLeave(QLineEdit* edit, const char* text)
{
    edit->setText(QString::fromUtf8(text));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
}

CString Text(QLineEdit* edit) { return FromQString(edit->text()); }

// ---- in the main frame, from the IP System pane ---------------------------------------

struct PlaceholderInTheFrame : ::testing::Test {
    zvtest::TempFolder dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;
    CSDevice* system = nullptr;

    void SetUp() override
    {
        folders.emplace(dir.Path());
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        system = new CSDevice();
        system->DeviceType = 43;
        system->Owner = frame->DeviceOwner();
        CSwitcherTables(*system).InitSwitcher(u"Lobby", 4, 3, 1);
        Scan().m_arrSwitchers.push_back(system);  // the list owns it
        frame->resize(1366, 900);
        frame->show();
        ASSERT_TRUE(zvtest::PumpUntil([&] { return Tree() && Tree()->isVisible() && Tree()->viewport()->height() > 100; }));
        ASSERT_EQ(frame->DeviceOwner()->Devices().GetIpSystemSwitcher(), system);
        frame->IpSystemView().RefreshTree(0);
        system->Modified = 0;  // as a switch file just read leaves it
    }
    void TearDown() override
    {
        frame.reset();
        folders.reset();
    }

    CDragDropTreeCtrl* Tree() { return frame->IpSystemView().Tree(); }
    CScanContext& Scan() { return frame->Session().m_scan; }
    CDialogProperties& PaneHost() { return frame->PropertiesView().GetHost(); }
    QDockWidget* Pane() { return frame->PaneManager().FindPane(CMainFrame::ID_PANE_PROPERTIES); }
    QTreeWidgetItem* ItemOf(const void* object)
    {
        for (QTreeWidgetItemIterator it(Tree()); *it; ++it)
            if (CQtTreeSink::ObjectOf(*it) == object)
                return *it;
        return nullptr;
    }
    void ClickOn(const void* object)
    {
        QTreeWidgetItem* item = ItemOf(object);
        ASSERT_NE(item, nullptr);
        Tree()->scrollToItem(item);
        zvtest::Click(Tree()->viewport(), Tree()->visualItemRect(item).center());
    }
    template <class P>
    P* Panel(int slot)
    {
        return dynamic_cast<P*>(PaneHost().GetPanelWnd(slot));
    }
};

TEST_F(PlaceholderInTheFrame, AClickedInputShowsItsPanelAndANewNameMarksTheSystem)
{
    IODeviceInfo* entry = system->Inputs[1].get();
    entry->Input = 7;
    ClickOn(entry);
    ASSERT_EQ(PaneHost().GetCurrentPanel(), Host::PANEL_VIRTUAL_TX);
    EXPECT_STREQ(Host::PanelClassName(Host::PANEL_VIRTUAL_TX), "CTaskVirtualTXProperties");
    EXPECT_STREQ(Host::PanelClassName(Host::PANEL_VIRTUAL_RX), "CTaskVirtualRXProperties");
    auto* panel = Panel<CTaskVirtualTXProperties>(Host::PANEL_VIRTUAL_TX);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetEntry(), entry);
    EXPECT_EQ(Text(panel->GetNameEdit()), entry->Name);
    EXPECT_EQ(Text(panel->GetGroupIdEdit()), u"7");
    EXPECT_TRUE(panel->GetGroupIdEdit()->isReadOnly());
    EXPECT_EQ(Text(panel->GetMacEdit()), entry->MAC);
    EXPECT_EQ(panel->GetTaskPanel().GetAt(0)->GetCaption(), u"IP System Input (TX) Definition");

    // Where the user sees it, with every value: a picture of the pane is kept.
    frame->resizeDocks({Pane()}, {340}, Qt::Horizontal);
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(zvtest::DrawnInside(&panel->GetTaskPanel(), Pane()));
    EXPECT_TRUE(zvtest::DrawnInside(panel->GetIpEdit(), Pane()));
    EXPECT_TRUE(zvtest::IsDrawn(zvtest::GrabImage(Pane())));
    EXPECT_TRUE(zvtest::GrabWidgetToPng(Pane(), zvtest::ArtifactPath("virtualtx-properties-pane.png")));
    zvtest::KeepScreenshot(Pane(), u"virtualtx-properties-pane");

    // The pane's commands do nothing here.
    PaneHost().OnReadSettings();
    PaneHost().OnUpdateChanged();
    PaneHost().OnRewriteAll();
    EXPECT_EQ(PaneHost().GetCurrentPanel(), Host::PANEL_VIRTUAL_TX);
    EXPECT_EQ(system->Modified, 0);

    // An emptied name comes back; a new one is the entry's, the system is
    // marked and the tree shows it once the focus-out has returned.
    TypeAndLeave(panel->GetNameEdit(), "");
    EXPECT_EQ(Text(panel->GetNameEdit()), entry->Name);
    EXPECT_EQ(system->Modified, 0);
    TypeAndLeave(panel->GetNameEdit(), "Podium");
    EXPECT_EQ(entry->Name, u"Podium");
    ASSERT_TRUE(zvtest::PumpUntil([&] { return ItemOf(entry) && ItemOf(entry)->text(0).contains("Podium"); }));
    EXPECT_EQ(system->Modified, 1);

    // The same address written otherwise changes nothing; a new one is stored padded.
    TypeAndLeave(panel->GetIpEdit(), "10.0.0.5");
    EXPECT_EQ(entry->IP, u"010.000.000.005");
    ASSERT_TRUE(zvtest::PumpPosted());
    system->Modified = 0;
    TypeAndLeave(panel->GetIpEdit(), "10.000.0.5");
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_EQ(system->Modified, 0);
}

TEST_F(PlaceholderInTheFrame, ANewMacOfAnOutputIsTakenOverByTheSwitcher)
{
    IODeviceInfo* first = system->Outputs[0].get();
    IODeviceInfo* second = system->Outputs[1].get();
    first->MAC = u"3A:C4:17:00:00:AA";
    ClickOn(second);
    ASSERT_EQ(PaneHost().GetCurrentPanel(), Host::PANEL_VIRTUAL_RX);
    auto* panel = Panel<CTaskVirtualRXProperties>(Host::PANEL_VIRTUAL_RX);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetEntry(), second);
    EXPECT_EQ(panel->GetTaskPanel().GetAt(0)->GetCaption(), u"IP System Output (RX) Definition");

    // 16 characters put the entry's MAC back.
    const CString mac = second->MAC;
    TypeAndLeave(panel->GetMacEdit(), "3a:c4:17:00:00:a");
    EXPECT_EQ(Text(panel->GetMacEdit()), mac);

    // The first output's MAC typed in lower case: stored upper case, the
    // edit keeps what was typed until the focus-out has returned; then the
    // switcher moves the first output's data over to this one, freeing the
    // first, and the panel shows the entry as it now stands.
    first->IP = u"192.168.001.077";
    const CString firstName = first->Name;
    TypeAndLeave(panel->GetMacEdit(), "3a:c4:17:00:00:aa");
    EXPECT_EQ(second->MAC, u"3A:C4:17:00:00:AA");
    EXPECT_EQ(Text(panel->GetMacEdit()), u"3a:c4:17:00:00:aa");
    EXPECT_EQ(system->Modified, 0);  // after the focus-out
    ASSERT_TRUE(zvtest::PumpUntil([&] { return system->Modified == 1; }));
    EXPECT_EQ(first->MAC, u"00:00:00:00:00:00");
    EXPECT_EQ(second->Name, firstName);
    EXPECT_EQ(second->IP, u"192.168.001.077");
    EXPECT_EQ(PaneHost().GetCurrentPanel(), Host::PANEL_VIRTUAL_RX);
    EXPECT_EQ(panel->GetEntry(), second);
    EXPECT_EQ(Text(panel->GetNameEdit()), firstName);
    EXPECT_EQ(Text(panel->GetIpEdit()), u"192.168.001.077");
    EXPECT_EQ(Text(panel->GetMacEdit()), u"3A:C4:17:00:00:AA");
}

// A name or an address given to an output in its panel is shown by the
// switcher's GUI on the canvas as soon as the focus-out has returned, for
// the 4K system's lists and for the IP system's rows alike; no click on the
// switcher's node is needed.
TEST_F(PlaceholderInTheFrame, TheCanvasShowsANewNameOrAddressOfAnOutputAtOnce)
{
    const struct {
        int type;
        const char* name;
        const char* address;
    } cases[] = {{43, "LobbyOut", "10.0.0.41"}, {45, "HallOut", "10.0.0.45"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        system->DeviceType = c.type;
        frame->Session().m_selection.SelectController(nullptr, 1);
        IODeviceInfo* output = system->Outputs[0].get();
        ClickOn(output);
        ASSERT_TRUE(zvtest::PumpPosted());
        CDeviceProject* project = frame->Canvas().m_pProject;
        ASSERT_NE(project, nullptr);
        ASSERT_EQ(project->m_pOwnerDevice, system);
        auto shown = [&](const char16_t* element) {
            CElement* e = project->FindElement(element, u"Main_Page", u"Switcher_Page", u"");
            return e ? e->GetProperty(u"value").ToUtf8() : std::string("<none>");
        };
        ASSERT_NE(shown(u"NameOutput_1"), c.name);
        auto* panel = Panel<CTaskVirtualRXProperties>(Host::PANEL_VIRTUAL_RX);
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->GetEntry(), output);

        TypeAndLeave(panel->GetNameEdit(), c.name);
        ASSERT_TRUE(zvtest::PumpPosted());
        // The canvas still shows the switcher (its rows may have been made anew).
        project = frame->Canvas().m_pProject;
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(project->m_pOwnerDevice, system);
        EXPECT_EQ(shown(u"NameOutput_1"), c.name);
        TypeAndLeave(panel->GetIpEdit(), c.address);
        ASSERT_TRUE(zvtest::PumpPosted());
        project = frame->Canvas().m_pProject;
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(shown(u"AddressOutput_1"), ShownAddress(output->IP).ToUtf8());
        EXPECT_EQ(shown(u"NameOutput_1"), c.name);
        EXPECT_EQ(PaneHost().GetCurrentPanel(), Host::PANEL_VIRTUAL_RX);
        EXPECT_EQ(panel->GetEntry(), output);
    }
}

TEST_F(PlaceholderInTheFrame, AnEntryTheSwitcherNoLongerHoldsIsLeftAlone)
{
    ClickOn(system->Inputs[2].get());
    auto* panel = Panel<CTaskVirtualTXProperties>(Host::PANEL_VIRTUAL_TX);
    ASSERT_NE(panel, nullptr);
    panel->GetNameEdit()->setText(QStringLiteral("Lectern"));
    // The tables are replaced while the edit holds the focus (a switch file read).
    std::unique_ptr<IODeviceInfo> held = std::move(system->Inputs[2]);
    system->Inputs[2] = std::make_unique<IODeviceInfo>(*held);
    const CString before = held->Name;
    TypeAndLeave(panel->GetNameEdit(), "Lectern");
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_EQ(held->Name, before);
    EXPECT_EQ(system->Inputs[2]->Name, before);
    EXPECT_EQ(system->Modified, 0);
    EXPECT_EQ(panel->GetEntry(), nullptr);
}

// ---- directly, on a recording frame ---------------------------------------------------

struct SystemFrame : RecordingFrame {
    CSDevice* GetIpSystemSwitcher() const override { return system; }
    void RefreshIpSystemTree() override { ++rebuilds; }
    CSDevice* system = nullptr;
    int rebuilds = 0;
};

TEST(PlaceholderPanel, EditsChangeTheEntryAndTheFrameCallsComeAfterTheFocusOut)
{
    SystemFrame frame;
    CSDevice sw;
    sw.DeviceType = 43;
    sw.Owner = &frame;
    CSwitcherTables(sw).InitSwitcher(u"Hall", 3, 3, 1);
    sw.Modified = 0;
    frame.system = &sw;
    zvtest::RecordingPanelHost host;
    CTaskVirtualRXProperties panel;
    panel.SetHost(&host);
    ASSERT_TRUE(panel.Create(host.Window()));
    IODeviceInfo* entry = sw.Outputs[2].get();

    // No main frame behind the host: nothing is shown or held.
    host.hasFrame = false;
    panel.SetEntry(entry, &frame);
    EXPECT_EQ(panel.GetEntry(), nullptr);
    host.hasFrame = true;
    panel.SetEntry(entry, &frame);
    ASSERT_EQ(panel.GetEntry(), entry);
    EXPECT_TRUE(host.calls.empty());  // the pane's buttons are not touched
    EXPECT_EQ(panel.GetNameEdit()->maxLength(), 16);

    TypeAndLeave(panel.GetNameEdit(), "Screen 3");
    EXPECT_EQ(entry->Name, u"Screen 3");
    EXPECT_EQ(frame.rebuilds, 0);  // not inside the focus-out
    EXPECT_EQ(sw.Modified, 0);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return frame.rebuilds == 1; }));
    EXPECT_EQ(sw.Modified, 1);

    // A new MAC without a unit to link: the frame shows the entry again.
    TypeAndLeave(panel.GetMacEdit(), "00:11:22:33:44:55");
    EXPECT_TRUE(frame.panels.empty());
    ASSERT_TRUE(zvtest::PumpUntil([&] { return frame.rebuilds == 2; }));
    ASSERT_EQ(frame.panels.size(), 1u);
    EXPECT_EQ(frame.panels[0], (std::pair<int, IODeviceInfo*>{17, entry}));

    // The group ID follows a text the panel writes; a negative one puts it back.
    panel.GetGroupIdEdit()->setText(QStringLiteral("12"));
    EXPECT_EQ(entry->Input, 12);
    panel.GetGroupIdEdit()->setText(QStringLiteral("-3"));
    EXPECT_EQ(Text(panel.GetGroupIdEdit()), u"12");
    EXPECT_EQ(entry->Input, 12);

    // Unbound (another selection): the edits do nothing.
    panel.SetEntry(nullptr, &frame);
    TypeAndLeave(panel.GetNameEdit(), "Other");
    EXPECT_EQ(entry->Name, u"Screen 3");
}

}  // namespace

// One address, 10.77.0.10, held as the wire or the user gave it, shown in
// each place of the window in the one form; the zero address of a placeholder
// in that form too, as the zero MAC.
TEST_F(PlaceholderInTheFrame, EveryPlaceShowsAnAddressInTheThreeDigitForm)
{
    Scan().m_nScanType = SCAN_NETWORK;
    Scan().m_strScannedNetwork = u"10.77.0.10";
    frame->DevicesView().RefreshTree(0);
    const QTreeWidget* devices = frame->DevicesView().Tree();
    ASSERT_TRUE(devices && devices->topLevelItemCount() > 0);

    CDialogNetSelect select;
    select.m_arrNetworks = {u"10.77.0.10"};
    CString selectRow;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_NET_SELECT, [&](platform::ModalDialog& d) {
        selectRow = select.ItemGetText(IDC_NETSEL_LIST, 0);
        d.ClickItem(IDCANCEL);
    });
    select.DoModal();

    auto shownIp = [&](IODeviceInfo* entry) {
        ClickOn(entry);
        auto* panel = Panel<CTaskVirtualRXProperties>(Host::PANEL_VIRTUAL_RX);
        return panel && panel->GetEntry() == entry ? Text(panel->GetIpEdit()) : CString(u"(no panel)");
    };
    IODeviceInfo* planned = system->Outputs[0].get();
    planned->IP = u"10.77.0.10";
    IODeviceInfo* unset = system->Outputs[1].get();  // as the system made it: "0.0.0.0"
    frame->IpSystemView().RefreshTree(0);
    const CString plannedIp = shownIp(planned);
    const CString unsetIp = shownIp(unset);
    auto* panel = Panel<CTaskVirtualRXProperties>(Host::PANEL_VIRTUAL_RX);
    ASSERT_NE(panel, nullptr);

    const struct {
        const char* place;
        CString shown, expected;
    } places[] = {
        {"Devices tree root", platform::qt::FromQString(devices->topLevelItem(0)->text(0)), u"010.077.000.***"},
        {"Select Network list", selectRow, u"010.077.000.010"},
        {"placeholder panel IP", plannedIp, u"010.077.000.010"},
        {"placeholder panel, no IP", unsetIp, u"000.000.000.000"},
        {"placeholder panel, no MAC", Text(panel->GetMacEdit()), u"00:00:00:00:00:00"},
    };
    for (const auto& p : places)
        EXPECT_EQ(p.shown.ToUtf8(), p.expected.ToUtf8()) << p.place;
}
