/*
 * Drives CDialog with a JSON template written to a temporary folder and checks the controls it
 * builds, the notifications, the modal runs and the posted messages. The fixture points the
 * resource folder at that template for the length of one test. TestDlg counts what reaches it, and
 * the tests compare the counts with what they did. Scripted modal runs need their callbacks queued
 * with DriveDialog before DoModal, because DoModal blocks and the callbacks act inside it, one per
 * run and in the order queued. Counters live in the dialog object and add up over several runs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <map>
#include <thread>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/qt/cdialog.h"
#include "platform/qt/qtmodalhook.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/widgetgrab.h"

namespace {

using platform::qt::CDialog;

// The number must match in three places: here, the id inside kTemplate, and the name of the file
// 900.json that SetUp writes.
constexpr UINT IDD_TEST = 900;
// The same numbers appear as literals in kTemplate. They also have to stay within 1000 to 1020,
// the range TestDlg listens to, or a control's notifications would not be counted.
constexpr int IDC_LABEL = 1000, IDC_NAME = 1001, IDC_NOTES = 1002, IDC_KIND = 1003, IDC_HOST = 1004,
              IDC_UNITS = 1005, IDC_ENABLE = 1006, IDC_A = 1007, IDC_B = 1008, IDC_C = 1009, IDC_D = 1010,
              IDC_GROUP = 1011, IDC_PROGRESS = 1012, IDC_TREE = 1013, IDC_PICTURE = 1014, IDC_APPLY = 1015,
              IDC_HIDDEN = 1016, IDC_NUMBER = 1017, IDC_UPPER = 1018;

// Sizes and rects are in dialog units, not pixels. The order of the radio buttons matters: a
// "group" style starts a new group, so 1007 and 1008 belong together, and 1009 starts the second
// group with 1010.
const char* const kTemplate = R"({
  "id": 900, "caption": "Test Dialog", "size": [200, 150], "style": ["caption", "sysmenu"],
  "controls": [
    {"id": 1000, "kind": "static", "text": "&Name:", "rect": [5, 5, 40, 8]},
    {"id": 1001, "kind": "edit", "rect": [50, 4, 80, 12]},
    {"id": 1002, "kind": "edit", "rect": [50, 20, 80, 24], "style": ["multiline", "vscroll"]},
    {"id": 1003, "kind": "combo", "rect": [5, 50, 60, 60], "style": ["sort"]},
    {"id": 1004, "kind": "combo", "rect": [70, 50, 60, 60], "style": ["dropdown"]},
    {"id": 1005, "kind": "list", "rect": [5, 70, 60, 40], "style": ["sort"]},
    {"id": 1006, "kind": "check", "text": "Enable", "rect": [140, 4, 50, 10]},
    {"id": 1007, "kind": "radio", "text": "A", "rect": [140, 16, 50, 10], "style": ["group"]},
    {"id": 1008, "kind": "radio", "text": "B", "rect": [140, 28, 50, 10]},
    {"id": 1009, "kind": "radio", "text": "C", "rect": [140, 40, 50, 10], "style": ["group"]},
    {"id": 1010, "kind": "radio", "text": "D", "rect": [140, 52, 50, 10]},
    {"id": 1011, "kind": "group", "text": "Options", "rect": [135, 0, 62, 66], "style": ["group"]},
    {"id": 1012, "kind": "progress", "rect": [70, 70, 60, 8]},
    {"id": 1013, "kind": "tree", "rect": [70, 82, 60, 30], "style": ["linesatroot"]},
    {"id": 1014, "kind": "picture", "rect": [5, 115, 20, 20]},
    {"id": 1015, "kind": "button", "text": "&Apply", "rect": [30, 130, 40, 14], "style": ["disabled"]},
    {"id": 1016, "kind": "button", "text": "Hidden", "rect": [75, 130, 40, 14], "style": ["hidden"]},
    {"id": 1017, "kind": "edit", "rect": [30, 115, 40, 12], "style": ["number"]},
    {"id": 1018, "kind": "edit", "rect": [75, 115, 40, 12], "style": ["uppercase"]},
    {"id": 1, "kind": "defpushbutton", "text": "OK", "rect": [120, 130, 35, 14]},
    {"id": 2, "kind": "button", "text": "Cancel", "rect": [160, 130, 35, 14]}
  ]})";

// Records calls instead of reacting to them, except for the switches a test sets before the run:
// endInInit, timerTicksToEnd and swallowEscape.
class TestDlg : public CDialog {
public:
    TestDlg() : CDialog(IDD_TEST)
    {
        // One range handler per code. The code is captured by value since the loop variable is
        // gone when a notification arrives. OK and Cancel, ids 1 and 2, lie outside the range and
        // are counted in OnOK and OnCancel instead.
        for (UINT code : {BN_CLICKED, EN_CHANGE, CBN_SELCHANGE, LBN_SELCHANGE, CBN_EDITCHANGE, TVN_SELCHANGED})
            AddNotifyRangeHandler(1000, 1020, code, [this, code](int id) { ++notes[{id, code}]; });
        // Each message adds its WPARAM, so six messages carrying 1 bring stepsDone to 6 and the
        // sixth one ends the dialog.
        AddMessageHandler(platform::WM_STEP_DONE, [this](WPARAM w, LPARAM) {
            stepsDone += static_cast<int>(w);
            if (stepsDone >= 6)
                EndDialog(IDOK);
        });
    }
    BOOL OnInitDialog() override
    {
        ++inits;
        // The handlers are already registered by the constructor, so this text may itself count as
        // an EN_CHANGE. Tests that count changes clear notes after Create.
        SetDlgItemText(IDC_NAME, u"init");
        if (endInInit)
            EndDialog(77);
        // Has to be decided here, because a timer can only help a run that sets timerTicksToEnd
        // before DoModal.
        if (timerTicksToEnd > 0)
            SetTimer(5, 10);
        return TRUE;
    }
    // Counts before the base class ends the run. A notify handler registered for IDOK takes the
    // click first, and then this count stays at 0.
    void OnOK() override
    {
        ++oks;
        CDialog::OnOK();
    }
    // The Cancel button, the Escape key and the close box all end up here, so one counter covers
    // the three ways out.
    void OnCancel() override
    {
        ++cancels;
        CDialog::OnCancel();
    }
    // Returning true swallows the key before the dialog acts on it. Only Escape is held back;
    // Return still presses the default button.
    bool PreTranslateKeyDown(UINT vk) override { return swallowEscape && vk == VK_ESCAPE; }
    void OnTimer(UINT id) override
    {
        // The && keeps other timers from raising ticks. With timerTicksToEnd at 3, ticks 1 and 2
        // fall through and the third stops the timer and ends the run, so ticks stays at exactly
        // 3.
        if (id == 5 && ++ticks >= timerTicksToEnd) {
            KillTimer(5);
            EndDialog(IDRETRY);
        }
    }
    // Looking up a pair that was never sent inserts it with 0, so a test can ask for notifications
    // that must not have come. The insertion is also why this is not const.
    int Notes(int id, UINT code) { return notes[{id, code}]; }

    std::map<std::pair<int, UINT>, int> notes;
    int inits = 0, oks = 0, cancels = 0, ticks = 0, stepsDone = 0;
    // Zero starts no timer at all.
    int timerTicksToEnd = 0;
    bool endInInit = false, swallowEscape = false;
};

class CDialogTest : public testing::Test {
protected:
    // The old folder is read first because googletest still calls TearDown after a fatal failure
    // in here, and TearDown would otherwise restore an empty value.
    void SetUp() override
    {
        m_before = platform::ResourceFolder();
        // The folder name is appended without a separator, so Path() has to end in one for this to
        // be the folder the next line writes into.
        ASSERT_TRUE(platform::CreateFolders(m_res.Path() + u"dialogs"));
        ASSERT_TRUE(platform::WriteWholeFile(m_res.File(u"dialogs/900.json"), kTemplate));
        platform::SetResourceFolderForTest(m_res.Path());
    }
    void TearDown() override { platform::SetResourceFolderForTest(m_before); }

    zvtest::TempFolder m_res;
    CString m_before;
};

// Delivers the press at once to the given widget, whether or not it has the focus. Qt passes a key
// the widget ignores on to its parent, which is how Escape sent to an edit gets to the dialog.
// sendEvent takes no ownership, so the event can live on the stack.
void SendKey(QWidget* to, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &press);
}

TEST_F(CDialogTest, BuildsTheControlsOfTheTemplate)
{
    TestDlg dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(dlg.inits, 1);
    EXPECT_EQ(dlg.GetWindowText(), u"Test Dialog");
    // A unit is 1.5 pixels wide and 1.625 high: 200 * 1.5 = 300, and 150 * 1.625 = 243.75, rounded
    // to 244.
    EXPECT_EQ(dlg.size(), QSize(300, 244));  // 200 x 150 dialog units
    EXPECT_NE(dlg.GetDlgItemAs<QLabel>(IDC_LABEL), nullptr);
    EXPECT_NE(dlg.GetDlgItemAs<QLineEdit>(IDC_NAME), nullptr);
    EXPECT_NE(dlg.GetDlgItemAs<QPlainTextEdit>(IDC_NOTES), nullptr);
    EXPECT_NE(dlg.GetDlgItemAs<QComboBox>(IDC_KIND), nullptr);
    EXPECT_NE(dlg.GetDlgItemAs<QListWidget>(IDC_UNITS), nullptr);
    EXPECT_NE(dlg.GetDlgItemAs<QCheckBox>(IDC_ENABLE), nullptr);
    EXPECT_NE(dlg.GetDlgItemAs<QRadioButton>(IDC_A), nullptr);
    EXPECT_NE(dlg.GetDlgItemAs<QGroupBox>(IDC_GROUP), nullptr);
    EXPECT_NE(dlg.GetDlgItemAs<QProgressBar>(IDC_PROGRESS), nullptr);
    EXPECT_NE(dlg.GetDlgItemAs<QTreeWidget>(IDC_TREE), nullptr);
    EXPECT_NE(dlg.GetDlgItemAs<QLabel>(IDC_PICTURE), nullptr);
    // An id without a control gives null or an empty text and does not fail, so callers may ask
    // first.
    EXPECT_EQ(dlg.GetDlgItem(4242), nullptr);
    EXPECT_EQ(dlg.GetDlgItemText(4242), u"");

    // From the rect [50, 4, 80, 12]: x is 50 * 1.5 = 75, y is 4 * 1.625 = 6.5 rounded up to 7, the
    // width is 120 and the height 19.5 becomes 20.
    EXPECT_EQ(dlg.GetDlgItem(IDC_NAME)->geometry(), QRect(75, 7, 120, 20));
    // The 60 units in a combo's rect include its opened list. Taken as the widget's height they
    // would make a box of nearly 98 pixels.
    EXPECT_EQ(dlg.GetDlgItem(IDC_KIND)->height(), dlg.GetDlgItem(IDC_KIND)->sizeHint().height());  // not the list's
    EXPECT_TRUE(dlg.GetDlgItemAs<QPushButton>(IDOK)->isDefault());
    EXPECT_FALSE(dlg.IsDlgItemEnabled(IDC_APPLY));
    EXPECT_FALSE(dlg.IsItemVisible(IDC_HIDDEN));

    // A static keeps its text as written and shows the '&' as a mnemonic would.
    EXPECT_EQ(dlg.GetDlgItemText(IDC_LABEL), u"&Name:");
    EXPECT_EQ(dlg.GetDlgItemAs<QLabel>(IDC_LABEL)->text(), QStringLiteral("Name:"));
    // A doubled '&' stands for one that is shown, while a single one marks the mnemonic and
    // disappears from the label.
    dlg.SetDlgItemText(IDC_LABEL, u"Fish && Chips");
    EXPECT_EQ(dlg.GetDlgItemAs<QLabel>(IDC_LABEL)->text(), QStringLiteral("Fish & Chips"));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_GROUP), u"Options");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_NAME), u"init");

    // A multi-line edit speaks CR LF as on Windows.
    dlg.SetDlgItemText(IDC_NOTES, u"one\r\ntwo");
    EXPECT_EQ(dlg.GetDlgItemAs<QPlainTextEdit>(IDC_NOTES)->toPlainText(), QStringLiteral("one\ntwo"));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_NOTES), u"one\r\ntwo");

    dlg.ItemSetRange(IDC_PROGRESS, 0, 40);
    dlg.ItemSetPos(IDC_PROGRESS, 25);
    EXPECT_EQ(dlg.GetDlgItemAs<QProgressBar>(IDC_PROGRESS)->value(), 25);
    dlg.EnableDlgItem(IDC_APPLY, TRUE);
    dlg.ShowDlgItem(IDC_HIDDEN, TRUE);
    EXPECT_TRUE(dlg.IsItemEnabled(IDC_APPLY));
    EXPECT_TRUE(dlg.IsItemVisible(IDC_HIDDEN));
}

TEST_F(CDialogTest, NotificationsReachHandlersByIdAndCode)
{
    TestDlg dlg;
    ASSERT_TRUE(dlg.Create());
    // Drops whatever OnInitDialog and the building of the controls have counted, so the numbers
    // below start from 0.
    dlg.notes.clear();

    // The typed text counts as a single change, not as one for each of its five characters.
    EXPECT_TRUE(dlg.TypeItemText(IDC_NAME, u"NX470"));
    EXPECT_EQ(dlg.Notes(IDC_NAME, EN_CHANGE), 1);
    dlg.SetDlgItemText(IDC_NAME, u"set");  // a set text also changes the edit, as on Windows
    EXPECT_EQ(dlg.Notes(IDC_NAME, EN_CHANGE), 2);

    for (const char16_t* s : {u"pear", u"Apple", u"fig"})
        dlg.ItemAddString(IDC_KIND, s);
    EXPECT_EQ(dlg.ItemGetText(IDC_KIND, 0), u"Apple");  // a sorted combo files by name
    EXPECT_EQ(dlg.ItemGetText(IDC_KIND, 2), u"pear");
    dlg.ItemSetCurSel(IDC_KIND, 1);
    EXPECT_EQ(dlg.Notes(IDC_KIND, CBN_SELCHANGE), 0);  // the program's own choice sends nothing
    // ChooseItem acts as the user would and therefore notifies, unlike ItemSetCurSel. Index 2 is
    // "pear" in the sorted order Apple, fig, pear; index 3 is past the end and is refused without
    // a notification.
    EXPECT_TRUE(dlg.ChooseItem(IDC_KIND, 2));
    EXPECT_EQ(dlg.Notes(IDC_KIND, CBN_SELCHANGE), 1);
    EXPECT_EQ(dlg.ItemGetCurSel(IDC_KIND), 2);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_KIND), u"pear");
    EXPECT_FALSE(dlg.ChooseItem(IDC_KIND, 3));

    EXPECT_TRUE(dlg.TypeItemText(IDC_HOST, u"192.168.0.5"));
    EXPECT_EQ(dlg.Notes(IDC_HOST, CBN_EDITCHANGE), 1);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_HOST), u"192.168.0.5");

    for (const char16_t* s : {u"RX 2", u"RX 10", u"rx 1"})
        dlg.ItemAddString(IDC_UNITS, s);
    EXPECT_EQ(dlg.ItemGetCount(IDC_UNITS), 3);
    // The order ignores case: by plain character codes "rx 1" would come after both names in
    // capitals.
    EXPECT_EQ(dlg.ItemGetText(IDC_UNITS, 0), u"rx 1");
    dlg.ItemSetCurSel(IDC_UNITS, 0);
    EXPECT_EQ(dlg.Notes(IDC_UNITS, LBN_SELCHANGE), 0);
    EXPECT_TRUE(dlg.ChooseItem(IDC_UNITS, 2));
    EXPECT_EQ(dlg.Notes(IDC_UNITS, LBN_SELCHANGE), 1);
    EXPECT_EQ(dlg.ItemGetCurSel(IDC_UNITS), 2);
    // Emptying the list also removes the selected row, yet the count stays at 1 because the
    // program did it and not the user.
    dlg.ItemResetContent(IDC_UNITS);
    EXPECT_EQ(dlg.ItemGetCount(IDC_UNITS), 0);
    EXPECT_EQ(dlg.Notes(IDC_UNITS, LBN_SELCHANGE), 1);

    EXPECT_TRUE(dlg.ClickItem(IDC_ENABLE));
    EXPECT_EQ(dlg.Notes(IDC_ENABLE, BN_CLICKED), 1);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_ENABLE), BST_CHECKED);
    dlg.CheckDlgButton(IDC_ENABLE, BST_UNCHECKED);  // no click
    EXPECT_EQ(dlg.Notes(IDC_ENABLE, BN_CLICKED), 1);
    EXPECT_EQ(dlg.GetItemCheck(IDC_ENABLE), BST_UNCHECKED);

    EXPECT_FALSE(dlg.ClickItem(IDC_APPLY));   // disabled
    EXPECT_FALSE(dlg.ClickItem(IDC_HIDDEN));  // hidden
    EXPECT_FALSE(dlg.ClickItem(IDC_NAME));    // not a button
    EXPECT_EQ(dlg.Notes(IDC_APPLY, BN_CLICKED), 0);

    auto* tree = dlg.GetDlgItemAs<QTreeWidget>(IDC_TREE);
    // The tree given to the constructor owns the item. Selecting it directly through Qt must still
    // come out as the dialog's notification.
    auto* item = new QTreeWidgetItem(tree, QStringList{QStringLiteral("Switcher")});
    tree->setCurrentItem(item);
    EXPECT_EQ(dlg.Notes(IDC_TREE, TVN_SELCHANGED), 1);

    // Sends a pair of id and code through the dispatch by hand, even from a picture that nobody
    // clicked.
    dlg.SendNotify(IDC_PICTURE, BN_CLICKED);
    EXPECT_EQ(dlg.Notes(IDC_PICTURE, BN_CLICKED), 1);

    // Typing goes through the edit's own rules.
    EXPECT_TRUE(dlg.TypeItemText(IDC_NUMBER, u"123"));
    // 1101 names no control, so there is nothing to type into.
    EXPECT_FALSE(dlg.TypeItemText(IDC_NAME + 100, u"x"));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_NUMBER), u"123");
    // The letter makes the numeric edit refuse the text as a whole: the earlier "123" stays, and
    // not a shortened "12".
    dlg.TypeItemText(IDC_NUMBER, u"12a");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_NUMBER), u"123");
    dlg.TypeItemText(IDC_UPPER, u"mac");
    EXPECT_EQ(dlg.GetDlgItemText(IDC_UPPER), u"MAC");
}

TEST_F(CDialogTest, RadioButtonsAreExclusiveWithinTheirGroupOnly)
{
    TestDlg dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_TRUE(dlg.ClickItem(IDC_A));
    // C has the "group" style and opens the second group, so ticking it must leave A alone. Only
    // B, in A's own group, clears A.
    EXPECT_TRUE(dlg.ClickItem(IDC_C));
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_A), BST_CHECKED);  // another group
    EXPECT_TRUE(dlg.ClickItem(IDC_B));
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_A), BST_UNCHECKED);
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_A, IDC_B), IDC_B);
    // A choice made by the program ticks D without a BN_CLICKED, as the count below shows.
    dlg.CheckRadioButton(IDC_C, IDC_D, IDC_D);
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_C, IDC_D), IDC_D);
    EXPECT_EQ(dlg.Notes(IDC_D, BN_CLICKED), 0);
    // Within an exclusive group Qt ignores a plain setChecked(false) on the ticked button, so
    // clearing needs more than that call. With none ticked, GetCheckedRadioButton returns 0.
    dlg.CheckDlgButton(IDC_D, BST_UNCHECKED);  // an exclusive group can still be cleared
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_C, IDC_D), 0);
}

TEST_F(CDialogTest, DlgItemIntReadsAsWindows)
{
    TestDlg dlg;
    ASSERT_TRUE(dlg.Create());
    // Blanks around the number are skipped, but any other character fails the whole text, so "12a"
    // is not read as 12. A minus needs the signed form. Signed values end at 2147483647, which is
    // why 2147483648 fails, while unsigned ones reach 4294967295. A failure yields 0 with ok
    // FALSE.
    struct Case {
        const char16_t* text;
        BOOL isSigned;
        UINT value;
        BOOL ok;
    } cases[] = {
        {u"42", TRUE, 42, TRUE},          {u"  7 ", TRUE, 7, TRUE},       {u"-5", TRUE, static_cast<UINT>(-5), TRUE},
        {u"-5", FALSE, 0, FALSE},         {u"12a", TRUE, 0, FALSE},       {u"", TRUE, 0, FALSE},
        {u"2147483648", TRUE, 0, FALSE},  {u"4294967295", FALSE, 4294967295u, TRUE}, {u"-", TRUE, 0, FALSE},
    };
    for (const Case& c : cases) {
        dlg.SetDlgItemText(IDC_NAME, c.text);
        // Neither TRUE nor FALSE, so a call that leaves ok untouched fails the comparison.
        BOOL ok = 2;
        EXPECT_EQ(dlg.GetDlgItemInt(IDC_NAME, &ok, c.isSigned), c.value) << CString(c.text);
        EXPECT_EQ(ok, c.ok) << CString(c.text);
    }
    dlg.SetDlgItemInt(IDC_NAME, static_cast<UINT>(-12));
    EXPECT_EQ(dlg.GetDlgItemText(IDC_NAME), u"-12");
    // The FALSE asks for unsigned output. Read as signed, the same bits would give -294967296.
    dlg.SetDlgItemInt(IDC_NAME, 4000000000u, FALSE);
    EXPECT_EQ(dlg.GetDlgItemText(IDC_NAME), u"4000000000");
}

TEST_F(CDialogTest, DoModalThroughTheScriptedHook)
{
    TestDlg dlg;
    zvtest::ScriptedPrompts prompts;
    // The first callback belongs to the first DoModal and the second to the next one.
    // ClickItem(IDOK) marks the dialog as ended, and DoModal returns only after the callback has
    // finished.
    prompts.DriveDialog(IDD_TEST, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(dlg.isModal());
        EXPECT_EQ(d.GetItemText(IDC_NAME), u"init");  // OnInitDialog ran first
        EXPECT_TRUE(d.TypeItemText(IDC_NOTES, u"typed"));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    prompts.DriveDialog(IDD_TEST, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_NOTES), u"");  // every run starts from the template
        EXPECT_TRUE(d.ClickItem(IDCANCEL));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The same object runs twice, and OnInitDialog runs again each time on newly built controls,
    // while the counters carry on.
    EXPECT_EQ(dlg.inits, 2);
    EXPECT_EQ(dlg.oks, 1);
    EXPECT_EQ(dlg.cancels, 1);
    ASSERT_EQ(prompts.Prompts().size(), 2u);
    EXPECT_EQ(prompts.Prompts()[0].dialogId, IDD_TEST);
    EXPECT_EQ(prompts.Prompts()[0].caption, u"Test Dialog");
    EXPECT_EQ(prompts.Prompts()[0].result, IDOK);
}

TEST_F(CDialogTest, KeysAndTheCloseBox)
{
    TestDlg dlg;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_TEST, [&](platform::ModalDialog&) { SendKey(dlg.GetDlgItem(IDC_NAME), Qt::Key_Escape); });
    prompts.DriveDialog(IDD_TEST, [&](platform::ModalDialog& d) {
        dlg.GetDlgItem(IDC_NAME)->setFocus();
        SendKey(dlg.GetDlgItem(IDC_NAME), Qt::Key_Return);  // the default button
        EXPECT_TRUE(d.IsDialogEnded());
    });
    prompts.DriveDialog(IDD_TEST, [&](platform::ModalDialog&) { dlg.close(); });
    // Queued before swallowEscape is set, but run after it. Since Escape no longer ends this run,
    // the script has to click OK itself.
    prompts.DriveDialog(IDD_TEST, [&](platform::ModalDialog& d) {
        SendKey(dlg.GetDlgItem(IDC_NAME), Qt::Key_Escape);
        SendKey(&dlg, Qt::Key_Escape);
        EXPECT_FALSE(d.IsDialogEnded());  // swallowed
        d.ClickItem(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    dlg.swallowEscape = true;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Escape in the first run and the close box in the third make two cancels; Return in the
    // second and the click in the fourth make two OKs.
    EXPECT_EQ(dlg.cancels, 2);
    EXPECT_EQ(dlg.oks, 2);
}

TEST_F(CDialogTest, OwnHandlerForOkReplacesOnOk)
{
    TestDlg dlg;
    int applied = 0;
    // An own handler for IDOK takes the place of OnOK, so a click ends the dialog only when the
    // handler says so. IDYES as the result shows that the end came from here.
    dlg.AddNotifyHandler(IDOK, BN_CLICKED, [&] {
        ++applied;
        if (applied == 2)
            dlg.EndDialog(IDYES);
    });
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_TEST, [](platform::ModalDialog& d) {
        d.ClickItem(IDOK);
        EXPECT_FALSE(d.IsDialogEnded());
        d.ClickItem(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDYES);
    EXPECT_EQ(dlg.oks, 0);
    EXPECT_EQ(applied, 2);
}

TEST_F(CDialogTest, EndInOnInitDialogAndMissingTemplate)
{
    TestDlg dlg;
    dlg.endInInit = true;
    bool scriptRan = false;
    {
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_TEST, [&](platform::ModalDialog&) { scriptRan = true; });
        // 77 is the value passed to EndDialog inside OnInitDialog. The dialog is never shown, so
        // the queued script has no run to act in.
        EXPECT_EQ(dlg.DoModal(), 77);
    }
    EXPECT_FALSE(scriptRan);
    EXPECT_FALSE(dlg.isVisible());

    // The test's resource folder holds no template 4711. Both ways of opening must report that,
    // and the error text has to name the number.
    CDialog missing(4711);
    EXPECT_EQ(missing.DoModal(), -1);
    EXPECT_NE(missing.TemplateError().find("4711"), std::string::npos);
    EXPECT_FALSE(missing.Create());
}

TEST_F(CDialogTest, PostedMessagesAndTimersArriveDuringTheModalRun)
{
    TestDlg dlg;
    std::shared_ptr<platform::MessageTarget> handle = dlg.MessageHandle();
    // Lives outside the callback so that it can be joined after the run; destroying a std::thread
    // that is still joinable terminates the program.
    std::thread worker;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_TEST, [&](platform::ModalDialog& d) {
        // The worker holds its own shared reference to the handle and never touches the dialog.
        // The messages are handled while PumpUntil runs the event loop.
        worker = std::thread([handle] {
            for (int i = 0; i < 6; ++i)
                handle->PostMessage(platform::WM_STEP_DONE, 1, 0);
        });
        EXPECT_TRUE(zvtest::PumpUntil([&] { return d.IsDialogEnded(); }));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    worker.join();
    EXPECT_EQ(dlg.stepsDone, 6);

    // Set before the second run because OnInitDialog reads it. stepsDone is still 6 from the first
    // run, but no message arrives to test it again, so only the timer ends this one.
    dlg.timerTicksToEnd = 3;
    prompts.DriveDialog(IDD_TEST, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(zvtest::PumpUntil([&] { return d.IsDialogEnded(); }));
    });
    EXPECT_EQ(dlg.DoModal(), IDRETRY);
    EXPECT_EQ(dlg.ticks, 3);
}

TEST_F(CDialogTest, PostingAfterTheDialogIsGoneFails)
{
    std::shared_ptr<platform::MessageTarget> handle;
    {
        TestDlg dlg;
        handle = dlg.MessageHandle();
        // Posting works as soon as the object exists, even though no window has been created.
        EXPECT_TRUE(handle->PostMessage(platform::WM_STEP_DONE, 1, 0));
    }
    EXPECT_FALSE(handle->PostMessage(platform::WM_STEP_DONE, 1, 0));
    // The message posted while it lived comes to nothing (the sanitizers watch).
    EXPECT_TRUE(zvtest::PumpPosted());
}

TEST_F(CDialogTest, RealModalRunWithTheProgramsHook)
{
    platform::qt::QtModalHook hook;
    // The hook is a local object, so the earlier one has to be put back before this function
    // returns.
    platform::ModalHook* before = platform::SetModalHook(&hook);
    TestDlg dlg;
    // Must be scheduled before DoModal, which blocks. The timer fires inside its event loop and
    // presses the button there.
    QTimer::singleShot(10, [&] {
        EXPECT_EQ(QApplication::activeModalWidget(), &dlg);
        dlg.GetDlgItemAs<QPushButton>(IDOK)->click();
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    platform::SetModalHook(before);
}

TEST_F(CDialogTest, ModelessCreateAndScreenshot)
{
    TestDlg dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.isModal());
    zvtest::TempFolder shots;
    CString png = shots.File(u"test-dialog.png");
    EXPECT_TRUE(zvtest::GrabWidgetToPng(&dlg, png));
    zvtest::KeepScreenshot(&dlg, u"test-dialog");
    QImage image(QString::fromStdString(png.ToUtf8()));
    // The picture is in device pixels, the widget's size in logical ones: at a ratio of 2, 300 x
    // 244 becomes 600 x 488.
    EXPECT_EQ(image.size(), dlg.size() * dlg.devicePixelRatio());
    EXPECT_FALSE(zvtest::GrabWidgetToPng(nullptr, png));
    EXPECT_FALSE(zvtest::GrabWidgetToPng(&dlg, shots.File(u"missing/x.png")));

    // In a modeless dialog OK hides the window and marks it ended, but the controls remain until
    // DestroyWindow.
    EXPECT_TRUE(dlg.ClickItem(IDOK));
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_TRUE(dlg.IsDialogEnded());
    dlg.DestroyWindow();
    EXPECT_EQ(dlg.GetDlgItem(IDOK), nullptr);
}

}  // namespace
