// The combo toolbar with its most-recently-used combos, and the common dialog
// base that leaves every key to the focused control.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <string>
#include <vector>

#include "platform/qt/qtconvert.h"
#include "platform/qt/xtptaskpanel.h"
#include "tests/support/mouseevents.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "ui/commondlg.h"
#include "ui/toolbarex.h"

namespace {

using platform::qt::CXTPTaskPanel;
using platform::qt::CXTPTaskPanelGroup;

// Exercises the recently-used combo, the toolbar that hosts it and the dialog base through direct
// calls and simulated key presses, without a user. The combo test checks list order and returned
// indexes by hand-made sequences. The toolbar test sends Enter to a combo's line edit and follows
// the text into the echoed prompt and back into the list. The dialog test embeds the dialog in a
// task panel and sends keys to its focused edit. This helper copies a combo's texts from top to
// bottom so that whole lists can be compared at once.
std::vector<std::u16string> Items(const CSmartComboBox& combo)
{
    std::vector<std::u16string> items;
    for (int i = 0; i < combo.count(); ++i)
        items.push_back(combo.GetItemText(i).GetString());
    return items;
}

}  // namespace

TEST(SmartComboBox, KeepsTheLastTenTextsNewestFirst)
{
    CSmartComboBox combo;
    EXPECT_EQ(combo.AddString(CString()), -1);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.GetCreatedFont().pixelSize(), 10);
    EXPECT_EQ(combo.GetCreatedFont().weight(), QFont::Normal);

    // Added one by one, "a" to "j" end up as j, i, ... a. The result is 0 for each because a new
    // text goes in at the top. Ten texts just fill the list.
    for (char16_t c = u'a'; c < u'a' + 10; ++c)
        EXPECT_EQ(combo.AddString(std::u16string(1, c)), 0);
    EXPECT_EQ(combo.count(), 10);
    EXPECT_EQ(combo.AddString(u"e"), 0) << "a text already listed moves to the top";
    EXPECT_EQ(Items(combo), (std::vector<std::u16string>{u"e", u"j", u"i", u"h", u"g", u"f", u"d", u"c", u"b", u"a"}));
    // With ten texts listed, "new" goes on top and the oldest, "a", falls off the bottom, which
    // leaves "b" last.
    EXPECT_EQ(combo.AddString(u"new"), 0);
    EXPECT_EQ(combo.count(), 10) << "the tenth item is dropped";
    EXPECT_EQ(Items(combo).back(), u"b");
    EXPECT_EQ(combo.AddString(CString()), -1);
    EXPECT_EQ(combo.count(), 10);

    // InsertString: a match at or before the index lowers it by one.
    CSmartComboBox small;
    // Adding c, b, a gives the list a, b, c, since the newest comes first.
    for (const char16_t* t : {u"c", u"b", u"a"})
        small.AddString(t);
    // "a" sits at 0, before index 2, so taking it out shifts the target to 1: b, a, c.
    EXPECT_EQ(small.InsertString(2, u"a"), 1);
    EXPECT_EQ(Items(small), (std::vector<std::u16string>{u"b", u"a", u"c"}));
    // Here "c" sits at 2, behind index 1, so the target stays 1: b, c, a.
    EXPECT_EQ(small.InsertString(1, u"c"), 1);
    EXPECT_EQ(Items(small), (std::vector<std::u16string>{u"b", u"c", u"a"}));
    // Index -1 appends, and the fourth text gets index 3.
    EXPECT_EQ(small.InsertString(-1, u"z"), 3);
    EXPECT_EQ(small.InsertString(0, CString()), -1);
}

TEST(ToolBarEx, EnterInAComboEchoesTheCommandAndListsIt)
{
    CToolBarEx bar;
    for (int i = 0; i < 4; ++i)
        bar.addAction(QString::number(i));
    // Four actions have indexes 0 to 3, so 4 is refused. An accepted combo takes over the action
    // at its index, which is why the action count stays 4 below.
    EXPECT_FALSE(bar.CreateComboBox(bar.m_wndCombo1, 4, 201, 120, 200));
    ASSERT_TRUE(bar.CreateComboBox(bar.m_wndCombo1, 1, 201, 120, 200));
    ASSERT_TRUE(bar.CreateComboBox(bar.m_wndCombo2, 2, 202, 90, 200));
    EXPECT_EQ(bar.widgetForAction(bar.actions()[1]), &bar.m_wndCombo1);
    EXPECT_EQ(bar.widgetForAction(bar.actions()[2]), &bar.m_wndCombo2);
    EXPECT_EQ(bar.m_wndCombo1.width(), 120);
    EXPECT_EQ(bar.actions().size(), 4);

    zvtest::ScriptedPrompts prompts;
    // The answer is queued before the key press because the echo prompt comes up while Enter is
    // being handled.
    prompts.Answer(IDOK);
    bar.m_wndCombo1.AddString(u"older");
    bar.m_wndCombo1.lineEdit()->setText(QStringLiteral("route 1 3"));
    zvtest::Key(bar.m_wndCombo1.lineEdit(), Qt::Key_Return);
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text, u"Command from ComboBox[1]: route 1 3");
    // Enter puts the text below "older", whereas AddString puts it on top.
    EXPECT_EQ(Items(bar.m_wndCombo1), (std::vector<std::u16string>{u"older", u"route 1 3"}));
    EXPECT_TRUE(bar.m_wndCombo1.currentText().isEmpty());
    EXPECT_EQ(bar.m_wndCombo2.count(), 0) << "the empty combo reports nothing";

    // Enter in an empty edit, and any other command, echo nothing.
    zvtest::Key(bar.m_wndCombo2.lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(bar.OnCommand(2, 0));
    EXPECT_EQ(prompts.Prompts().size(), 1u);
}

TEST(CommonDlg, KeysStayWithTheFocusedControlAndNothingClosesIt)
{
    // Locals are destroyed in reverse order, so the window outlives the panel and the dialog. A Qt
    // parent that went first would delete children that live on the stack.
    QWidget window;
    window.resize(300, 200);
    CXTPTaskPanel panel;
    ASSERT_TRUE(panel.Create(0x50000000, QRect(0, 0, 300, 200), &window, 0));
    panel.SetTheme(6);
    CXTPTaskPanelGroup* group = panel.AddGroup(0);

    CCommonDlg dlg;
    auto* edit = new QLineEdit(&dlg);
    auto* other = new QLineEdit(&dlg);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dlg);
    // In a plain QDialog, Enter clicks the default button and Escape closes the dialog, so this
    // button makes an unwanted Enter visible.
    ok->setDefault(true);
    int pressed = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++pressed; });
    dlg.SetGroupItem(group->AddControlItem(&dlg));
    dlg.UpdateBackgroundBrush();
    EXPECT_TRUE(dlg.HasBackgroundBrush());
    EXPECT_EQ(dlg.GetBackgroundColor(), group->GetClientBackColor());

    window.show();
    window.activateWindow();
    // Activation arrives through the event loop, and a widget reports focus only in the active
    // window, so the test waits for both before it sends keys.
    ASSERT_TRUE(zvtest::PumpUntil([&] { return window.isActiveWindow() && dlg.isVisible(); }));
    edit->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return edit->hasFocus(); }));
    for (int key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Tab}) {
        SCOPED_TRACE(key);
        zvtest::Key(edit, key);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(edit->hasFocus()) << "no Tab navigation of the dialog's own";
    }
    EXPECT_EQ(pressed, 0) << "Enter presses no default button";
    (void)other;
}
