// The 8x8 audio matrix panel (type code 11) end to end: bound to a device
// whose serial link is one end of a pty pair with the simulated unit's
// console on the other, it is filled by a read, marks edits, and its Update
// and Re-write All send exactly the family's words; the port, which no write
// of the family carries, is read-only; the bootloader state locks and drops;
// an audio type goes out at once and a busy link says so. Renaming an input,
// and the panel in the real main frame, are in test_mcmatrixpanels.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "comm/commthread.h"
#include "comm/mc_controller.h"
#include "dialogs/dialogioname.h"
#include "platform/messages.h"
#include "platform/qt/qtconvert.h"
#include "scan/selection.h"
#include "tests/sim/mcconsole.h"
#include "tests/support/linkticks.h"
#include "tests/support/mainframetest.h"
#include "tests/support/mcmatrixunits.h"
#include "tests/support/panelinpane.h"
#include "tests/support/panelonunit.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/ptypair.h"
#include "tests/support/ptysimunit.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/widgetgrab.h"
#include "tests/support/devicetestsupport.h"
#include "ui/dialogproperties.h"
#include "ui/panels/taskorb8x8properties.h"

namespace {

using platform::qt::FromQString;
using Strings = std::vector<std::string>;
using O = CTaskORB8x8Properties;

using MatrixUnit = zvtest::Orb8x8Unit;

bool Settled(const CSDevice& d) { return d.Controller->IsQueueEmpty() && d.Controller->OpDone == 1; }

class Orb8x8Panel : public zvtest::PanelOnSimUnit<MatrixUnit, CTaskORB8x8Properties> {
protected:
    QComboBox* AudioList(int input)
    {
        return panel.GetInputsDialog().GetDlgItemAs<QComboBox>(CSwitcherInputsTaskPanelDlg::IDC_INPUT + input - 1);
    }
};

TEST_F(Orb8x8Panel, AReadFillsEveryGroupAndTheWritesSendTheFamilysWords)
{
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    EXPECT_EQ(Text(1520), u"MATRIX");
    EXPECT_EQ(Text(1522), u"192.168.001.050");
    EXPECT_EQ(Text(1523), u"255.255.255.000");
    EXPECT_EQ(Text(1524), u"192.168.001.001");
    EXPECT_EQ(Text(1528), u"3A:C4:17:00:00:01");
    EXPECT_EQ(Text(O::IDC_NUMBER_OF_INPUTS), u"8");
    EXPECT_EQ(Text(O::IDC_NUMBER_OF_OUTPUTS), u"8");
    EXPECT_EQ(Text(O::IDC_UNIT_EXPANSION), u"1");
    EXPECT_EQ(Text(O::IDC_SYSTEM_ADDRESS), u"3");
    // The unit's wiring of inputs 1 to 4, as its status dump reports it.
    for (int input = 1; input <= 4; ++input)
        EXPECT_EQ(AudioList(input)->currentIndex(), input - 1) << input;
    EXPECT_EQ(panel.GetInfoGroup()->GetCaption(), u"ZV-ORB8x8 Information");
    for (int id : {1520, 1522, 1523, 1524, 1528, 1548, 1549, 1550, 1551})
        EXPECT_FALSE(Changed(id)) << id;
    EXPECT_EQ(host.State(PANE_BUTTON_READ), PANE_BUTTON_ENABLED);
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
    EXPECT_EQ(host.State(PANE_BUTTON_REWRITE), PANE_BUTTON_ENABLED);

    // Update Changed: the changed values only, in the family's order.
    Edit(1520)->setText(QStringLiteral("STAGE"));
    Edit(O::IDC_NUMBER_OF_INPUTS)->setText(QStringLiteral("12"));
    Edit(1524)->setText(QStringLiteral("192.168.1.254"));
    for (int id : {1520, 1548, 1524})
        EXPECT_TRUE(Changed(id)) << id;
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);
    EXPECT_EQ(Sent([&] { panel.OnUpdateChanged(); }, 4),
              (Strings{"(SaveUN<STAGE           >)", "A03SPCNI12", "(SaveDG<C0A801FE>)", "(AppNET)"}));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Orb8x8Panel, UpdateWithoutNetworkChangesAndReWriteAllSendTheirWords)
{
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    Edit(O::IDC_SYSTEM_ADDRESS)->setText(QStringLiteral("4"));
    Edit(O::IDC_NUMBER_OF_OUTPUTS)->setText(QStringLiteral("16"));
    // No network value changed: no AppNET.
    EXPECT_EQ(Sent([&] { panel.OnUpdateChanged(); }, 2), (Strings{"A03SPCNO16", "(SaveSA<4>)"}));
    ASSERT_TRUE(unit.RunUntil(d, [&] { return Settled(d); }));
    // Read back: the unit now answers at address 4, and nothing differs.
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    EXPECT_EQ(d.SystemID, 4);
    EXPECT_EQ(d.ExpOutputsNum, 16);
    EXPECT_FALSE(Changed(O::IDC_SYSTEM_ADDRESS));
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);

    // Re-write All: every value, changed or not (no MAC outside service
    // mode), in the family's order, the set commands at the new address.
    EXPECT_EQ(Sent([&] { panel.OnRewriteAll(); }, 10),
              (Strings{"(SaveUN<MATRIX          >)", "A04SPCNI08", "A04SPCNO16", "A04SPCEX01", "(SaveSA<4>)",
                       "(SaveSM<FFFFFF00>)", "(SaveDG<C0A80101>)", "(SaveND<0>)", "(SaveIP<C0A80132>)", "(AppNET)"}));
    EXPECT_TRUE(ui.messages.empty());
}

// The family's writes never carry the port: its edit is shown, read-only,
// and a port that differs (from a configuration file) is no change that
// Update could send.
TEST_F(Orb8x8Panel, ThePortIsShownButNeverCountedAsAChange)
{
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    EXPECT_TRUE(Edit(1525)->isReadOnly());
    EXPECT_FALSE(Edit(1528)->isReadOnly());
    EXPECT_FALSE(Edit(1522)->isReadOnly());
    d.NewMainIPPort = u"0024";
    panel.SetDevice(&d);
    EXPECT_FALSE(panel.CheckModified());
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
    EXPECT_TRUE(panel.RowsToWrite(false).empty());
}

TEST_F(Orb8x8Panel, ExpansionEditsTakeAnyNumberFromZeroAndRestoreOnNone)
{
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    // A unit without an address: 0 over 3 is a value like any other.
    Edit(O::IDC_SYSTEM_ADDRESS)->setText(QStringLiteral("0"));
    EXPECT_EQ(d.NewSystemID, 0);
    EXPECT_TRUE(Changed(O::IDC_SYSTEM_ADDRESS));
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);
    // No number at all: the stored value comes back.
    Edit(O::IDC_SYSTEM_ADDRESS)->setText(QString());
    EXPECT_EQ(Text(O::IDC_SYSTEM_ADDRESS), u"3");
    EXPECT_EQ(d.NewSystemID, 3);
    EXPECT_FALSE(Changed(O::IDC_SYSTEM_ADDRESS));
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
}

TEST_F(Orb8x8Panel, TheBootloaderStateMarksLocksAndDropsAndNothingIsQueued)
{
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    ExpectBootloaderShown(u"MATRIX");
    EXPECT_EQ(Text(1522), u"192.168.001.050");

    // Neither the writes nor an audio type reach a unit in its bootloader.
    panel.OnUpdateChanged();
    panel.OnRewriteAll();
    ASSERT_TRUE(panel.GetInputsDialog().ChooseItem(CSwitcherInputsTaskPanelDlg::IDC_INPUT + 7, 2));
    EXPECT_TRUE(d.Controller->IsQueueEmpty());
    EXPECT_EQ(d.Sw_Balanced[7], 4);
    EXPECT_EQ(AudioList(8)->currentIndex(), 3);
}

TEST_F(Orb8x8Panel, AnAudioTypeGoesOutAtOnceAndABusyLinkSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(ReadAndShow());
    // Input 5 reports type 1 ("Unbalanced L+/R+"): "Not Connected" is type 4.
    ASSERT_EQ(d.Sw_Balanced[4], 1);
    EXPECT_EQ(Sent([&] { panel.GetInputsDialog().ChooseItem(CSwitcherInputsTaskPanelDlg::IDC_INPUT + 4, 3); }, 1),
              Strings{"A03SPI05AS4"});
    EXPECT_EQ(d.Sw_Balanced[4], 4);
    EXPECT_FALSE(panel.IsControlMarked(AudioList(5)));
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
    EXPECT_TRUE(ui.messages.empty());

    // A write waits in the link: the type is not taken, the list shows the
    // stored type again and the user is told.
    d.Controller->QueueReboot();
    ASSERT_TRUE(panel.GetInputsDialog().ChooseItem(CSwitcherInputsTaskPanelDlg::IDC_INPUT + 5, 2));
    EXPECT_EQ(d.Sw_Balanced[5], 2);
    EXPECT_EQ(AudioList(6)->currentIndex(), 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].Find(u"busy"), -1);

    // No link to the unit at all: the same, with its own word.
    ui.messages.clear();
    delete d.Controller;
    d.Controller = nullptr;
    ASSERT_TRUE(panel.GetInputsDialog().ChooseItem(CSwitcherInputsTaskPanelDlg::IDC_INPUT + 5, 2));
    EXPECT_EQ(d.Sw_Balanced[5], 2);
    EXPECT_EQ(AudioList(6)->currentIndex(), 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], CString(SETTING_NOT_SENT_MESSAGE));
}

}  // namespace
