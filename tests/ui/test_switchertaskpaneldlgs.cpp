// The switcher-input, association, stereo/mono, control-processor ports and
// distribution-output sub-dialogs: their lists, what each control hands the
// hosting panel, and the setters that ignore what is out of range.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/subdialogrecorder.h"
#include "tests/support/widgetgrab.h"
#include "ui/panels/distributionoutputsdlg.h"
#include "ui/switchertaskpaneldlgs.h"

using O = TaskPanelOwner;
using V = std::vector<std::string>;
using Inputs = CSwitcherInputsTaskPanelDlg;
using Assoc = CAssociationsTaskPanelDlg;
using StereoMono = CStereoMonoTaskPanelDlg;

using Act = zvtest::SubDialogAct;

// Each row runs the same action twice on a fresh dialog. Before SetOwner the action must record
// nothing; after it, the recorded call must match the row's text. This shows that a control works
// without an owner and that the calls go to the panel handed to SetOwner.
TEST(SwitcherSubDialogs, ControlsHandTheHostingPanelTheirNumbers)
{
    struct Case {
        const char* what;
        // A factory rather than a dialog, because each case needs a new one. The raw pointer it
        // returns is taken over at once by the unique_ptr in the loop.
        std::function<COwnedTaskPanelDlg*()> make;
        UINT idd;
        O owner;
        Act act;
        int id;
        int item;
        V expected;
    };
    auto inputs = [] { return new Inputs; };
    auto assoc = [] { return new Assoc; };
    auto stereo = [] { return new StereoMono; };
    auto ports = [] { return new CRQ3000PortsTaskPanelDlg; };
    // The expected text holds the panel index, the one-based row and the value. For list 1488 at
    // position 3, the row is 1488 - 1480 = 8 and the value is 3 + 1 = 4, giving "2,8,4". The
    // association buttons do not run three to an input: 2910 is only five above 2905, yet it
    // belongs to input 3.
    const Case cases[] = {
        {"not connected, input 8", inputs, 1688, O::ORB8x8, Act::Choose, 1488, 3, V{"SetInputAudioType 2,8,4"}},
        {"balanced, input 1", inputs, 1688, O::ORB8x8, Act::Choose, 1481, 2, V{"SetInputAudioType 2,1,3"}},
        {"input list without selection", inputs, 1688, O::ORB8x8, Act::NoSelection, 1484, 0, V{}},
        {"PCM of input 3", assoc, 1702, O::ORB8x8, Act::Click, 2910, 0, V{"SetInputAudioAssociation 2,3,1"}},
        {"Both of input 8", assoc, 1702, O::ORB8x8, Act::Click, 2928, 0, V{"SetInputAudioAssociation 2,8,2"}},
        {"Analog of input 1", assoc, 1702, O::ORB8x8, Act::Click, 2905, 0, V{"SetInputAudioAssociation 2,1,0"}},
        {"mono, output 2", stereo, 1692, O::ORB8x8, Act::Choose, 1369, 1, V{"SetInputStereoMono 2,2,2"}},
        {"stereo, output 8", stereo, 1692, O::ORB8x8, Act::Choose, 1375, 0, V{"SetInputStereoMono 2,8,1"}},
        {"ports bar, control box", ports, 1606, O::LT650, Act::Click, 2909, 0, V{"OnUpdateFirmware 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declaration order matters here. Locals are destroyed in reverse, so the dialog goes
        // before the recorder it calls, the recorder before the vector it writes to, and the
        // parent last.
        zvtest::SubDialogParent host;
        V calls;
        zvtest::SubDialogRecorder panel(&calls);
        std::unique_ptr<COwnedTaskPanelDlg> dlg(c.make());
        ASSERT_TRUE(dlg->Create(c.idd, &host.parent));
        ASSERT_TRUE(zvtest::ActOn(*dlg, c.act, c.id, c.item));
        EXPECT_TRUE(calls.empty()) << "no owner yet";
        ASSERT_TRUE(dlg->SetOwner(c.owner, &panel));
        // This is where the leading 2 in the expected calls comes from; for the firmware button it
        // is the whole argument.
        dlg->m_nIndex = 2;
        // The first pass may already have left the control on this entry, and "Analog of input 1"
        // is checked from the start. Choosing the same value again must still reach the panel.
        ASSERT_TRUE(zvtest::ActOn(*dlg, c.act, c.id, c.item));
        EXPECT_EQ(calls, c.expected);
        EXPECT_TRUE(dlg->PreTranslateKeyDown(VK_ESCAPE));
    }
}

// Good values are set first and out-of-range ones after them, so an ignored call shows up as an
// unchanged selection. The setters count differently, which is easy to mix up when adding cases.
TEST(SwitcherSubDialogs, ListsRadiosAndSettersKeepTheirRanges)
{
    zvtest::SubDialogParent host;
    Inputs inputs;
    ASSERT_TRUE(inputs.Create(Inputs::IDD, &host.parent));
    for (int id = 1481; id <= 1488; ++id) {
        ASSERT_EQ(inputs.ItemGetCount(id), 4) << id;
        EXPECT_EQ(inputs.ItemGetCurSel(id), 0);
        // Closed, a list covers none of the next one.
        if (id < 1488) {
            // QRect::bottom() is top + height - 1, so the strict comparison still lets two lists
            // touch without a gap.
            EXPECT_LT(inputs.GetDlgItem(id)->geometry().bottom(), inputs.GetDlgItem(id + 1)->geometry().top());
        }
    }
    EXPECT_EQ(inputs.ItemGetText(1481, 1), u"Unbalanced L-/R-");
    EXPECT_EQ(inputs.ItemGetText(1481, 3), u"Not Connected");
    // The input counts from 0 but the type from 1: input 7 is list 1481 + 7 = 1488, and type 4 is
    // entry 3.
    inputs.SelectAudioType(7, 4);
    EXPECT_EQ(inputs.ItemGetCurSel(1488), 3);
    // The pairs sit just outside both ranges: types 0 and 5 around 1..4, inputs 8 and -1 around
    // 0..7.
    for (auto [input, type] : {std::pair{7, 0}, {7, 5}, {8, 2}, {-1, 2}})
        inputs.SelectAudioType(input, type);
    EXPECT_EQ(inputs.ItemGetCurSel(1488), 3);
    EXPECT_EQ(inputs.ItemGetCurSel(1481), 0);

    // Every input starts on "Analog"; a stored value turns on that input's
    // button only, and the buttons of one input exclude each other alone.
    Assoc assoc;
    ASSERT_TRUE(assoc.Create(Assoc::IDD, &host.parent));
    for (int input = 0; input < 8; ++input)
        EXPECT_EQ(assoc.IsDlgButtonChecked(Assoc::ButtonId(input, 0)), BST_CHECKED) << input;
    // Here the input counts from 1 and the value from 0, unlike SelectAudioType.
    assoc.SetAssociation(8, 2);
    EXPECT_EQ(assoc.IsDlgButtonChecked(2928), BST_CHECKED);
    EXPECT_EQ(assoc.IsDlgButtonChecked(2919), BST_UNCHECKED);
    EXPECT_EQ(assoc.IsDlgButtonChecked(2905), BST_CHECKED);
    assoc.SetAssociation(1, 3);
    assoc.SetAssociation(9, 1);
    EXPECT_EQ(assoc.m_nAssociation[0], 0);
    // 2905 and 2906 belong to input 1, so one releases the other, while 2907 belongs to another
    // input and stays on.
    ASSERT_TRUE(assoc.ClickItem(2906));
    EXPECT_EQ(assoc.IsDlgButtonChecked(2905), BST_UNCHECKED);
    EXPECT_EQ(assoc.IsDlgButtonChecked(2907), BST_CHECKED);
    zvtest::KeepScreenshot(&assoc, u"associations");
    zvtest::KeepScreenshot(&inputs, u"switcher-inputs");

    StereoMono stereo;
    ASSERT_TRUE(stereo.Create(StereoMono::IDD, &host.parent));
    EXPECT_EQ(stereo.ItemGetText(1375, 1), u"Mono");
    // Both arguments count from 0: output 7 is list 1368 + 7 = 1375, and position 1 is "Mono".
    // Output 8 and position 2 are the first values past the end.
    stereo.SelectStereoMono(7, 1);
    stereo.SelectStereoMono(8, 0);
    stereo.SelectStereoMono(0, 2);
    EXPECT_EQ(stereo.ItemGetCurSel(1375), 1);
    EXPECT_EQ(stereo.ItemGetCurSel(1368), 0);

    // The distribution amplifier's block: outputs outside 0..7 change nothing.
    CDistributionOutputsTaskPanelDlg outputs;
    ASSERT_TRUE(outputs.Create(CDistributionOutputsTaskPanelDlg::IDD, &host.parent));
    outputs.SetOutputStatusText(7, u"In= 2, ON, Link= On");
    outputs.SetOutputStatusText(8, u"x");
    outputs.SetOutputStatusText(-1, u"x");
    outputs.SetOutputDebugCheck(8, BST_CHECKED);
    // Output 7 maps to text 4111 + 7 = 4118. Output 1 below still shows its opening text, so the
    // calls with 8 and -1 did not spill over to it.
    EXPECT_EQ(outputs.GetDlgItemText(4118), u"In= 2, ON, Link= On");
    EXPECT_EQ(outputs.GetDlgItemText(4111), u"In= 1, OFF, Link= Off");
    EXPECT_EQ(outputs.IsDlgButtonChecked(4128), BST_UNCHECKED);
    outputs.SetInputStatusText(5, u"EDID= OUTPUT 01, Link= Off");
    EXPECT_EQ(outputs.GetDlgItemText(3051), u"EDID= OUTPUT 01, Link= Off");
    // Model 1 hides outputs 5..8 only; another model shows them again.
    outputs.SetModel(1);
    for (int id : {4131, 4115, 4125, 4134, 4118, 4128})
        EXPECT_FALSE(outputs.IsItemVisible(id)) << id;
    for (int id : {4114, 4124})
        EXPECT_TRUE(outputs.IsItemVisible(id)) << id;
    outputs.SetModel(0);
    EXPECT_TRUE(outputs.IsItemVisible(4128));
}

// The labels, radio buttons, check boxes and buttons of the switcher, matrix
// and mosaic sub-dialogs show their whole captions.
TEST(SwitcherSubDialogs, EveryCaptionFitsItsPlace)
{
    for (UINT idd : {1688u, 1692u, 1694u, 1695u, 1699u, 1702u, 1734u, 1735u}) {
        SCOPED_TRACE(idd);
        zvtest::SubDialogParent host;
        // The base class is enough, since the captions are already there after Create.
        CTaskPanelDlg dlg;
        ASSERT_TRUE(dlg.Create(idd, &host.parent));
        int checked = 0;
        for (QWidget* w : dlg.findChildren<QWidget*>()) {
            auto* label = qobject_cast<QLabel*>(w);
            // A QPushButton is also a QAbstractButton, so the branches below must test for the
            // push button first or it would be measured by its size hint.
            auto* button = qobject_cast<QAbstractButton*>(w);
            // A label starting with '-' is not measured for width, but its right edge is still
            // checked below.
            if (label && !label->text().startsWith(QLatin1Char('-'))) {
                EXPECT_LE(label->sizeHint().width(), label->width()) << label->text().toStdString();
                ++checked;
            } else if (qobject_cast<QPushButton*>(w)) {
                // A push button's own least width is a style's matter: the caption itself must fit.
                EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width())
                    << button->text().toStdString();
                ++checked;
            } else if (button) {
                EXPECT_LE(button->sizeHint().width(), button->width()) << button->text().toStdString();
                ++checked;
            }
            if (label || button) {
                EXPECT_LE(w->geometry().right(), dlg.width()) << idd;
            }
        }
        // Without this, a dialog in which no caption was found would pass.
        EXPECT_GT(checked, 0);
    }
}
