// The Properties pane follows the unit it shows, however it came to show it:
// a unit clicked in the Devices tree (neither the session's selected nor its
// connected device) is shown as its console answers, with no second click;
// rows the user is editing keep what was typed, its edited value and its
// mark while the replies come in; the bootloader mark, another family's
// mode and a switcher's names follow the unit too. After a scan no unit shows a value marked as
// changed.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTreeWidgetItemIterator>

#include <string>

#include "app/mainfrm.h"
#include "device/csdevice.h"
#include "device/switchertables.h"
#include "platform/qt/qtconvert.h"
#include "scan/foundunits.h"
#include "scan/probelist.h"
#include "tests/support/mouseevents.h"
#include "tests/support/panelinpane.h"
#include "tests/support/ptysimunit.h"
#include "tests/support/qtpump.h"
#include "ui/coloredit.h"
#include "ui/dialogproperties.h"
#include "ui/panels/taskorb8x8properties.h"
#include "ui/panels/taskqdr4x4properties.h"
#include "ui/panels/taskrq3000properties.h"
#include "ui/treesink.h"

namespace {

using platform::qt::FromQString;
using O = CTaskORB8x8Properties;

// The audio matrix on the far end of the pty, its application firmware answering.
struct MatrixUnit : zvtest::PtySimUnit {
    void Start(CSDevice& d)
    {
        ASSERT_TRUE(PtySimUnit::Start(d, 11, "ZV-ORB8x8", [](zvsim::McConsoleSim& console) {
            console.SetIdentity(2);
            zvsim::McUnitState& s = console.State();
            s.name = "MATRIX";
            s.values["SA"] = 3;
            s.values["NI"] = 8;
            s.values["NO"] = 8;
            s.values["EX"] = 1;
        }));
    }
    // The unit's state changed as a restart or another program would leave it.
    template <class F>
    void Change(F change)
    {
        std::lock_guard<std::mutex> lock(pty.Lock());
        change(*sim);
    }
};

class PanelFollowsUnit : public zvtest::PanelInThePane<MatrixUnit> {
protected:
    // A unit of the project's devices, linked to the simulated one (the
    // frame owns it), its row clicked in the Devices tree: the frame shows
    // its panel and opens its session.
    CSDevice& ClickedUnit()
    {
        auto* d = new CSDevice();
        unit.Start(*d);
        d->SetOwner(frame->DeviceOwner());
        frame->Session().m_scan.m_arrProducts.push_back(d);
        frame->DevicesView().RefreshTree(0);
        EXPECT_TRUE(zvtest::PumpPosted());
        CDragDropTreeCtrl* tree = frame->DevicesView().Tree();
        QTreeWidgetItem* row = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it && !row; ++it)
            if (CQtTreeSink::ObjectOf(*it) == d)
                row = *it;
        EXPECT_NE(row, nullptr);
        if (row) {
            tree->scrollToItem(row);
            zvtest::Click(tree->viewport(), tree->GetItemRect(row, true).center());
        }
        return *d;
    }
    O* Panel()
    {
        if (PaneHost().GetCurrentPanel() != CDialogProperties::PANEL_ORB8x8)
            return nullptr;
        return dynamic_cast<O*>(PaneHost().GetPanelWnd(CDialogProperties::PANEL_ORB8x8));
    }
    CString Text(int id) { return FromQString(Panel()->GetFieldEdit(id)->text()); }
    bool Marked(int id) { return Panel()->GetFieldEdit(id)->GetTextColor() == CColorEdit::CHANGED_TEXT; }
    bool ReadUntil(CSDevice& d, const std::function<bool()>& done)
    {
        PaneHost().OnReadSettings();
        return unit.RunUntil(d, [&] { return zvtest::PtySimUnit::Settled(d) && done(); }) && zvtest::PumpPosted();
    }
};

TEST_F(PanelFollowsUnit, AUnitClickedInTheDevicesTreeIsShownAsItsConsoleAnswers)
{
    CSDevice& d = ClickedUnit();
    ASSERT_NE(Panel(), nullptr);
    ASSERT_EQ(Panel()->GetDevice(), &d);
    ASSERT_NE(frame->Session().m_scan.m_pSelectedDevice, &d);
    ASSERT_NE(frame->Session().m_scan.m_pConnectedDevice, &d);

    // The session the click opened fills the pane: nobody selects the unit again.
    ASSERT_TRUE(unit.RunUntil(d, [&] { return zvtest::PtySimUnit::Settled(d) && d.DeviceName == u"MATRIX"; }))
        << ::testing::PrintToString(unit.Received());
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_EQ(Text(1520), u"MATRIX");
    EXPECT_EQ(Text(1522), u"192.168.001.050");
    EXPECT_EQ(Text(1528), u"3A:C4:17:00:00:01");
    EXPECT_EQ(Text(O::IDC_SYSTEM_ADDRESS), u"3");
    for (int id : {1520, 1522, 1524, 1528, O::IDC_SYSTEM_ADDRESS, O::IDC_UNIT_EXPANSION})
        EXPECT_FALSE(Marked(id)) << id;
    EXPECT_EQ(frame->PropertiesView().GetPropertyButtonState(CPropertiesView::BUTTON_UPDATE), 0);

    // The user types a gateway; then the unit, renamed and re-wired by
    // someone else, answers a read with another name, MAC and dump.
    Panel()->GetFieldEdit(1524)->setFocus();
    Panel()->GetFieldEdit(1524)->setText(QStringLiteral("10.0.0.254"));
    ASSERT_TRUE(Marked(1524));
    unit.Change([](zvsim::McConsoleSim& s) {
        s.State().name = "Renamed ORB";
        s.State().mac[5] = 0x42;
        s.State().values["SA"] = 5;
        s.State().values["EX"] = 2;
    });
    ASSERT_TRUE(ReadUntil(d, [&] { return d.DeviceName == u"Renamed ORB" && d.SystemID == 5; }))
        << ::testing::PrintToString(unit.Received());
    EXPECT_EQ(Text(1520), u"Renamed ORB");
    EXPECT_EQ(Text(1528), u"3A:C4:17:00:00:42");
    EXPECT_EQ(Text(O::IDC_SYSTEM_ADDRESS), u"5");
    EXPECT_EQ(Text(O::IDC_UNIT_EXPANSION), u"2");
    for (int id : {1520, 1528, O::IDC_SYSTEM_ADDRESS, O::IDC_UNIT_EXPANSION})
        EXPECT_FALSE(Marked(id)) << id;
    // The row being edited kept what was typed, its edited value and its mark.
    EXPECT_EQ(Text(1524), u"10.0.0.254");
    EXPECT_TRUE(Marked(1524));
    EXPECT_EQ(d.NewMainIPGateway, u"010.000.000.254");
    EXPECT_EQ(d.MainIPGateway, u"192.168.001.001");
    EXPECT_EQ(frame->PropertiesView().GetPropertyButtonState(CPropertiesView::BUTTON_UPDATE),
              CPropertiesView::STATE_ENABLED);
    // What Update Changed would send is what the pane shows.
    EXPECT_EQ(d.NewDeviceName, u"Renamed ORB");
    EXPECT_EQ(d.NewMainMAC, d.MainMAC);

    // The unit restarts into its bootloader: the pane says so at once.
    unit.Change([](zvsim::McConsoleSim& s) { s.SetIdentity(1); });
    ASSERT_TRUE(ReadUntil(d, [&] { return d.GetLinkState() == 1; })) << ::testing::PrintToString(unit.Received());
    EXPECT_EQ(Text(1520), u"Renamed ORB (Bootloader)");
    EXPECT_TRUE(Panel()->GetFieldEdit(1522)->isReadOnly());
}

// The master controller clicked in the tree: the mode its console reads
// back is the one the pane shows.
struct ControllerUnit : zvtest::PtySimUnit {
    void Start(CSDevice& d)
    {
        ASSERT_TRUE(PtySimUnit::Start(d, 34, "ZV-RQ3000", [](zvsim::McConsoleSim& console) {
            console.SetIdentity(2);
            console.State().values["RC"] = 0;
        }));
    }
};
using ControllerFollowed = zvtest::PanelInThePane<ControllerUnit>;

TEST_F(ControllerFollowed, TheReadModeIsShownWithoutASecondSelection)
{
    CSDevice d;
    d.NewRcValue = d.RcValue = 7;  // as a scan file left it: "AV over IP Control Mode"
    auto* panel = Select<CTaskRQ3000Properties>(d, CDialogProperties::PANEL_RQ3000);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetModeCombo()->currentText(), QStringLiteral("AV over IP Control Mode"));
    PaneHost().OnReadSettings();
    ASSERT_TRUE(unit.RunUntil(d, [&] { return zvtest::PtySimUnit::Settled(d) && d.RcValue == 0; }))
        << ::testing::PrintToString(unit.Received());
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_EQ(panel->GetModeCombo()->currentText(), QStringLiteral("RS232 Port Mode"));
    EXPECT_EQ(frame->PropertiesView().GetPropertyButtonState(CPropertiesView::BUTTON_UPDATE), 0);
}

// The 4x4 quad switcher shown in the pane: the names its status report
// carries are shown in its names rows.
struct QuadUnit : zvtest::PtySimUnit {
    void Start(CSDevice& d)
    {
        ASSERT_TRUE(PtySimUnit::Start(d, 29, "ZV-QDR4x4Pro", [](zvsim::McConsoleSim& console) {
            console.SetIdentity(2);
            console.State().Resize(4, 4);
            console.State().name = "QUAD";
            console.State().inputNames[1] = "Lectern Cam";
        }));
        d.NumInputs = d.NumOutputs = 4;
        CSwitcherTables(d).InitSwitcher(u"QUAD", 4, 4, 1);
    }
};
using QuadFollowed = zvtest::PanelInThePane<QuadUnit>;

TEST_F(QuadFollowed, TheNamesItReportsAreShownWithoutASecondSelection)
{
    CSDevice d;
    auto* panel = Select<CTaskQDR4x4Properties>(d, CDialogProperties::PANEL_QDR4x4);
    ASSERT_NE(panel, nullptr);
    auto* edit = qobject_cast<QLineEdit*>(
        panel->GetNamesDialog().GetDlgItem(CQDR4x4NamesTaskPanel2Dlg::IDC_INPUT_FIRST + 1));
    ASSERT_NE(edit, nullptr);
    PaneHost().OnReadSettings();
    ASSERT_TRUE(unit.RunUntil(d, [&] {
        return zvtest::PtySimUnit::Settled(d) && d.Inputs.size() > 1 && d.Inputs[1]->Name == u"Lectern Cam";
    })) << ::testing::PrintToString(unit.Received());
    ASSERT_TRUE(zvtest::PumpPosted());
    EXPECT_EQ(edit->text(), QStringLiteral("Lectern Cam"));
    EXPECT_FALSE(panel->IsControlMarked(edit));
}

}  // namespace
