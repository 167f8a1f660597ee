// The "G" matrix switcher sub-dialogs: the EDID lists and output switches of
// the 4x4 and 8x8 models, and what each choice or click hands to the panels.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/subdialogrecorder.h"
#include "ui/fz8x8gtaskpaneldlgs.h"

using O = TaskPanelOwner;
using V = std::vector<std::string>;
using Edid = CFZ8x8GEDIDTaskPanelDlg;
using Outs = CFZ8x8GInputsTaskPanelDlg;

namespace {

struct GPanel : zvtest::RecordingOwner, CSwitcherInputEdidOwner, CGMatrixOutputsOwner {
    using RecordingOwner::RecordingOwner;
    void SetInputEdid(int m, int n, int item) override { Log("Edid", m, n, item); }
    void SetOutputOn(int m, int n, int c) override { Log("On", m, n, c); }
    void SetOutputDebugMode(int m, int n, int c) override { Log("Debug", m, n, c); }
    void SetAnalogAudioOut(int m, int n, int c) override { Log("Analog", m, n, c); }
    void SetDigitalAudioOut(int m, int n, int c) override { Log("Digital", m, n, c); }
};

}  // namespace

TEST(Fz8x8gSubDialogs, ChoicesAndClicksReachBothGenerationsOfPanel)
{
    struct Case {
        const char* what;
        bool edid;
        int model;  // given by SetModel; -1 for none (as created)
        zvtest::SubDialogAction act;
        V expected;
    };
    const auto choose = zvtest::Choose;
    const auto click = zvtest::Click;
    const Case cases[] = {
        {"8x8 copy from output 8", true, -1, choose(1471, 7), V{"G1:Edid 0,1,7", "G2:Edid 0,1,7"}},
        {"8x8 last default", true, 0, choose(1478, 22), V{"G1:Edid 0,8,22", "G2:Edid 0,8,22"}},
        // The 4x4 list: the first default is item 4, passed on as 8 as in the 8x8 list.
        {"4x4 first default", true, 1, choose(1471, 4), V{"G1:Edid 1,1,8", "G2:Edid 1,1,8"}},
        {"4x4 copy from output 4", true, 1, choose(1474, 3), V{"G1:Edid 1,4,3", "G2:Edid 1,4,3"}},
        {"4x4 last default", true, 1, choose(1472, 18), V{"G1:Edid 1,2,22", "G2:Edid 1,2,22"}},
        {"debug mode of output 3", false, 0, click(1471), V{"G1:Debug 0,3,1", "G2:Debug 0,3,1"}},
        {"ON of output 8", false, 0, click(1468), V{"G1:On 0,8,1", "G2:On 0,8,1"}},
        {"analog of output 1, 4x4", false, 1, click(1571), V{"G1:Analog 1,1,1", "G2:Analog 1,1,1"}},
        {"digital of output 4", false, 1, click(1584), V{"G1:Digital 1,4,1", "G2:Digital 1,4,1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::SubDialogHost host;
        V log;
        GPanel g1("G1", &log), g2("G2", &log);
        std::unique_ptr<COwnedTaskPanelDlg> dlg(c.edid ? static_cast<COwnedTaskPanelDlg*>(new Edid) : new Outs);
        ASSERT_TRUE(dlg->Create(c.edid ? UINT(Edid::IDD) : UINT(Outs::IDD), &host.parent));
        if (c.model >= 0) {
            if (c.edid)
                static_cast<Edid&>(*dlg).SetModel(c.model);
            else
                static_cast<Outs&>(*dlg).SetModel(c.model);
        }
        // The second generation's panel is set first; the first generation's hears first.
        zvtest::ExpectForwarded(*dlg, {{O::FZ8x8G_2, SubDialogRolesOf(g2)}, {O::FZ8x8G, SubDialogRolesOf(g1)}}, c.act,
                                log, c.expected);
    }
}

TEST(Fz8x8gSubDialogs, TheModelRebuildsTheListsAndLocksPortsFiveToEight)
{
    zvtest::SubDialogHost host;
    V log;
    GPanel g2("G2", &log);
    Edid edid;
    Outs outs;
    ASSERT_TRUE(edid.Create(Edid::IDD, &host.parent));
    ASSERT_TRUE(outs.Create(Outs::IDD, &host.parent));
    edid.SetOwner(O::FZ8x8G_2, &g2);
    outs.SetOwner(O::FZ8x8G_2, &g2);
    EXPECT_EQ(edid.GetModel(), 0);

    // Created for the 8x8 model: 8 copies and 15 defaults.
    EXPECT_EQ(edid.ItemGetCount(1478), 23);
    EXPECT_EQ(edid.ItemGetText(1471, 7), u"Copy from Output 8");
    EXPECT_EQ(edid.ItemGetText(1471, 8), u"Default 01 1080i PCM");
    EXPECT_EQ(edid.ItemGetText(1471, 22), u"Default 15 4Kx2K@30 PCM");

    edid.SetModel(1);
    outs.SetModel(1);
    EXPECT_EQ(edid.ItemGetCount(1474), 19);
    EXPECT_EQ(edid.ItemGetText(1474, 3), u"Copy from Output 4");
    EXPECT_EQ(edid.ItemGetText(1474, 4), u"Default 01 1080i PCM");
    for (int id = 1475; id <= 1478; ++id) {
        EXPECT_EQ(edid.ItemGetCount(id), 1) << id;
        EXPECT_EQ(edid.ItemGetText(id, 0), u"Not Used") << id;
        EXPECT_FALSE(edid.IsItemEnabled(id)) << id;
    }
    // A disabled list reports nothing, even when its choice is made by code.
    edid.SendNotify(1476, CBN_SELENDOK);
    for (int id : {1465, 1468, 1473, 1476, 1575, 1578, 1585, 1588})
        EXPECT_FALSE(outs.IsItemEnabled(id)) << id;
    for (int id : {1464, 1472, 1574, 1584})
        EXPECT_TRUE(outs.IsItemEnabled(id)) << id;
    EXPECT_TRUE(log.empty());

    // Back to the 8x8 model: everything rebuilt and enabled again.
    edid.SetModel(0);
    outs.SetModel(0);
    for (int id = 1471; id <= 1478; ++id) {
        EXPECT_EQ(edid.ItemGetCount(id), 23) << id;
        EXPECT_TRUE(edid.IsItemEnabled(id)) << id;
        EXPECT_EQ(edid.ItemGetCurSel(id), 0) << id;
    }
    for (int id : {1465, 1476, 1578, 1588})
        EXPECT_TRUE(outs.IsItemEnabled(id)) << id;
    ASSERT_TRUE(edid.ChooseItem(1477, 9));
    EXPECT_EQ(log, V{"G2:Edid 0,7,9"});
}
