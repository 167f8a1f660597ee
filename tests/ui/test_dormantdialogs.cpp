// The shell's dialogs that no command opens, driven by ids: the screen
// orientation pair, the choice from a list, the project type buttons, and the
// frame's version warning.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QKeyEvent>

#include <optional>

#include "app/mainfrm.h"
#include "common/programfolders.h"
#include "dialogs/confirmprompts.h"
#include "dialogs/screenproperties.h"
#include "dialogs/selectdialog.h"
#include "dialogs/starttypedlg.h"
#include "tests/support/programfolders.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/widgetgrab.h"
#include "platform/qt/picturectrl.h"

namespace {

void PressEscape(QWidget* w)
{
    // Delivered synchronously to the dialog itself, whichever child has the focus, so it has been
    // handled when the function returns.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// The dialog only holds the screen's pointer; any address stands for a screen.
CScreen* SomeScreen()
{
    // Static, so each call gives the same address and the tests can compare it with the stored
    // pointer. It must not be dereferenced as a screen.
    static int screen;
    return reinterpret_cast<CScreen*>(&screen);
}

// Checks both boxes, since looking at one would miss a state with both or neither checked.
void ExpectOrientation(const platform::ModalDialog& d, bool landscape)
{
    EXPECT_EQ(d.GetItemCheck(IDC_SCREEN_PORTRAIT), landscape ? BST_UNCHECKED : BST_CHECKED);
    EXPECT_EQ(d.GetItemCheck(IDC_SCREEN_LANDSCAPE), landscape ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

// ---- CScreenProperties --------------------------------------------------------------

TEST(ScreenProperties, TheBoxesActAsAPairAndOkTakesLandscape)
{
    for (BOOL initial : {FALSE, TRUE}) {
        for (bool ok : {true, false}) {
            SCOPED_TRACE(testing::Message() << "initial " << initial << (ok ? " OK" : " Cancel"));
            CScreenProperties dlg;
            // The flag is input and output: it chooses the box checked on opening, and OK writes
            // the user's choice back.
            dlg.m_bLandscape = initial;
            zvtest::ScriptedPrompts prompts;
            // The callback has to be registered before DoModal, which does not return until the
            // dialog ends; the checks in it run while the dialog is open.
            prompts.DriveDialog(IDD_SCREEN_PROPERTIES, [&](platform::ModalDialog& d) {
                EXPECT_EQ(d.GetDialogCaption(), u"Creat New Screen");
                EXPECT_EQ(d.GetItemText(IDC_SCREEN_PORTRAIT), u"Portrait");
                EXPECT_EQ(d.GetItemText(IDC_SCREEN_LANDSCAPE), u"Landscape");
                ExpectOrientation(d, initial);
                const int other = initial ? IDC_SCREEN_PORTRAIT : IDC_SCREEN_LANDSCAPE;
                const int same = initial ? IDC_SCREEN_LANDSCAPE : IDC_SCREEN_PORTRAIT;
                EXPECT_TRUE(d.ClickItem(same));  // a click on the checked box keeps it checked
                ExpectOrientation(d, initial);
                EXPECT_TRUE(d.ClickItem(other));
                ExpectOrientation(d, !initial);
                EXPECT_EQ(dlg.m_bLandscape, initial) << "taken only by OK";
                EXPECT_TRUE(d.ClickItem(ok ? IDOK : IDCANCEL));
            });
            EXPECT_EQ(dlg.DoModal(), ok ? IDOK : IDCANCEL);
            // The user always ends on the opposite box, so OK flips the flag and Cancel leaves it:
            // starting from FALSE, OK gives TRUE.
            EXPECT_EQ(dlg.m_bLandscape, ok ? !initial : initial);
        }
    }
}

TEST(ScreenProperties, AScreenGivenWhileOpenMovesTheBoxesAndNoScreenActsAsOk)
{
    CScreenProperties dlg;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_SCREEN_PROPERTIES, [&](platform::ModalDialog& d) {
        ExpectOrientation(d, false);
        zvtest::KeepScreenshot(&dlg, u"dormant-screenproperties");
        // With a real screen the flag counts at once: the open dialog's boxes switch to landscape
        // without a click.
        dlg.SetScreen(SomeScreen(), TRUE);
        EXPECT_EQ(dlg.m_pScreen, SomeScreen());
        ExpectOrientation(d, true);
        // The boxes now say portrait while the next call passes TRUE, so the result shows which of
        // the two was taken.
        EXPECT_TRUE(d.ClickItem(IDC_SCREEN_PORTRAIT));
        dlg.SetScreen(nullptr, TRUE);  // the flag given with no screen does not count
        EXPECT_TRUE(d.IsDialogEnded());
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_bLandscape, FALSE) << "the boxes as the user left them";
    // The null screen ended the dialog but did not replace the pointer stored before.
    EXPECT_EQ(dlg.m_pScreen, SomeScreen());
}

TEST(ScreenProperties, AScreenGivenBeforeOpeningSetsTheFlagTheBoxesOpenWith)
{
    CScreenProperties dlg;
    // No window exists yet, so only the flag can change here; the boxes pick it up when the dialog
    // opens.
    dlg.SetScreen(SomeScreen(), TRUE);
    EXPECT_EQ(dlg.m_bLandscape, TRUE);
    dlg.SetScreen(nullptr, FALSE);  // acts as OK: nothing open, nothing to take
    EXPECT_EQ(dlg.m_bLandscape, TRUE);
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_SCREEN_PROPERTIES, [&](platform::ModalDialog& d) {
        ExpectOrientation(d, true);
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_bLandscape, TRUE);
    dlg.SetScreen(SomeScreen(), FALSE);  // after the run: stored, the old boxes untouched
    EXPECT_EQ(dlg.m_bLandscape, FALSE);
    // The boxes can still be read after DoModal has returned, and they show the state from the
    // run, not the new flag.
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SCREEN_LANDSCAPE), BST_CHECKED);
}

TEST(ScreenProperties, AHiddenChildSitsInItsParentAndFollowsItsScreen)
{
    // Declared before the dialog so that it is destroyed after it; otherwise the parent would
    // delete a child that lives on the stack.
    QWidget parent;
    parent.resize(600, 400);
    CScreenProperties dlg;
    ASSERT_TRUE(dlg.CreateHidden(QRect(20, 30, 280, 100), &parent));
    EXPECT_EQ(dlg.parentWidget(), &parent);
    // Not a window of its own: the geometry below is therefore relative to the parent.
    EXPECT_FALSE(dlg.isWindow());
    EXPECT_TRUE(dlg.isHidden());
    EXPECT_EQ(dlg.geometry(), QRect(20, 30, 280, 100));
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SCREEN_PORTRAIT), BST_CHECKED);
    dlg.SetScreen(SomeScreen(), TRUE);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SCREEN_LANDSCAPE), BST_CHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SCREEN_PORTRAIT), BST_UNCHECKED);
    EXPECT_TRUE(dlg.ClickItem(IDC_SCREEN_PORTRAIT));
    // OK reads the boxes here as well, although no modal loop is running.
    EXPECT_TRUE(dlg.ClickItem(IDOK));
    EXPECT_EQ(dlg.m_bLandscape, FALSE);

    CScreenProperties orphan;
    // Without a parent there is nothing to sit in, and creation reports failure.
    EXPECT_FALSE(orphan.CreateHidden(QRect(0, 0, 10, 10), nullptr));
}

// ---- CSelectDialog ------------------------------------------------------------------

TEST(SelectDialog, OkKeepsAChoiceOtherThanThePreset)
{
    // Release stands at 1 and 3 on purpose, to tell a comparison by text from one by position.
    const std::vector<CString> events = {u"Press", u"Release", u"Hold", u"Release"};
    // A choice counts only if its text differs from the preset. With Release preset, the first
    // match at 1 is selected; choosing 3 changes the position but not the text, so m_strSelected
    // stays empty and m_bChanged FALSE. Choosing Press over Hold sets both.
    const struct {
        const char16_t* preset;
        // -1 means that no entry is selected, as when the preset matches none.
        int shownSelection;  // what the list selects on opening
        int choose;          // -1: the user chooses nothing
        bool ok;
        const char16_t* selected;  // m_strSelected afterwards
        BOOL changed;
        const char* why;
    } cases[] = {
        {u"Hold", 2, 0, true, u"Press", TRUE, "another entry chosen"},
        {u"Hold", 2, 2, true, u"", FALSE, "the preset chosen again"},
        {u"Hold", 2, -1, true, u"", FALSE, "nothing chosen"},
        {u"Release", 1, 3, true, u"", FALSE, "an equal text further down"},
        {u"Hold", 2, 0, false, u"", FALSE, "Cancel"},
        {u"Double", -1, -1, true, u"", FALSE, "a preset not in the list, left as shown"},
        {u"Double", -1, 1, true, u"Release", TRUE, "a preset not in the list, then an entry"},
        {u"", -1, 0, true, u"Press", TRUE, "no preset"},
        {u"hold", -1, -1, true, u"", FALSE, "letter case counts"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CSelectDialog dlg;
        for (const CString& e : events)
            dlg.AddText(e);
        dlg.m_strCaption = u"Event of Button 3";
        dlg.m_strDefault = c.preset;
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_SELECT_DIALOG, [&](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetDialogCaption(), u"Event of Button 3");
            ASSERT_EQ(dlg.ItemGetCount(IDC_SELECT_LIST), 4);
            // Entries keep the order in which they were added, duplicates included; the positions
            // in the table rely on it.
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(dlg.ItemGetText(IDC_SELECT_LIST, i), events[static_cast<size_t>(i)]);
            EXPECT_EQ(dlg.ItemGetCurSel(IDC_SELECT_LIST), c.shownSelection);
            // With no entry selected, the preset is still visible as placeholder text, but it is
            // not an entry of the list.
            if (c.shownSelection < 0) {
                zvtest::KeepScreenshot(&dlg, u"dormant-selectdialog");
                auto* combo = dlg.GetDlgItemAs<QComboBox>(IDC_SELECT_LIST);
                ASSERT_NE(combo, nullptr);
                EXPECT_EQ(combo->placeholderText(), QString::fromStdU16String(c.preset)) << "the preset as the list's text";
            }
            if (c.choose >= 0) {
                EXPECT_TRUE(d.ChooseItem(IDC_SELECT_LIST, c.choose));
            }
            EXPECT_TRUE(d.ClickItem(c.ok ? IDOK : IDCANCEL));
        });
        EXPECT_EQ(dlg.DoModal(), c.ok ? IDOK : IDCANCEL);
        EXPECT_EQ(dlg.m_strSelected, CString(c.selected));
        EXPECT_EQ(dlg.m_bChanged, c.changed);
        // The preset is only input: neither OK nor Cancel writes the choice into it.
        EXPECT_EQ(dlg.m_strDefault, CString(c.preset));
    }
}

// No caption, preset or entry is set, so this covers what the dialog does on its own; OK with an
// empty list is accepted and reports no change.
TEST(SelectDialog, OpensWithTheTemplateCaptionAndAnEmptyListByDefault)
{
    CSelectDialog dlg;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_SELECT_DIALOG, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"Creat New Event");
        EXPECT_EQ(dlg.ItemGetCount(IDC_SELECT_LIST), 0);
        EXPECT_FALSE(dlg.GetDlgItemAs<QComboBox>(IDC_SELECT_LIST)->isEditable()) << "a drop-down list";
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_bChanged, FALSE);
}

TEST(SelectDialog, AHiddenChildTakesTheChoiceOnOk)
{
    QWidget parent;
    CSelectDialog dlg;
    // Entries and preset are given before creation, which fills the list and selects the preset:
    // position 0 is current right afterwards.
    dlg.AddText(u"Press");
    dlg.AddText(u"Release");
    dlg.m_strDefault = u"Press";
    ASSERT_TRUE(dlg.CreateHidden(QRect(5, 6, 200, 40), &parent));
    EXPECT_FALSE(dlg.isWindow());
    EXPECT_TRUE(dlg.isHidden());
    EXPECT_EQ(dlg.geometry(), QRect(5, 6, 200, 40));
    EXPECT_EQ(dlg.ItemGetCurSel(IDC_SELECT_LIST), 0);
    EXPECT_TRUE(dlg.ChooseItem(IDC_SELECT_LIST, 1));
    EXPECT_TRUE(dlg.ClickItem(IDOK));
    EXPECT_EQ(dlg.m_strSelected, u"Release");
    EXPECT_EQ(dlg.m_bChanged, TRUE);
}

// ---- CStartTypeDlg ------------------------------------------------------------------

namespace {

// The program's resource folder pointed at a scratch folder for one test.
struct ScratchResFolder {
    zvtest::TempFolder dir;
    // Initialised before the constructor's body replaces the folder, so it holds the old path.
    CString saved = ProgramFolders().ResFolder;
    ScratchResFolder() { ProgramFolders().ResFolder = dir.Path(); }
    // The body runs before the members are destroyed, so the old path is back before the scratch
    // folder goes away.
    ~ScratchResFolder() { ProgramFolders().ResFolder = saved; }
};

}  // namespace

// A button both chooses and closes: one click sets the type and ends the dialog with IDOK, with no
// separate OK click.
TEST(StartTypeDlg, EachButtonEndsWithOkAndItsProjectType)
{
    const struct {
        int button;
        const char16_t* text;
        int type;
    } buttons[] = {
        {IDC_START_MODULE, u"Module", PROJECT_TYPE_MODULE},
        {IDC_START_QUICKASSEMBLER, u"Quickassembler", PROJECT_TYPE_QUICKASSEMBLER},
        {IDC_START_CUSTOM, u"Custom", PROJECT_TYPE_CUSTOM},
    };
    // The scratch folder is empty, so the dialog opens here without a picture, whatever is
    // installed.
    ScratchResFolder res;
    for (const auto& b : buttons) {
        SCOPED_TRACE(CString(b.text).ToUtf8());
        CStartTypeDlg dlg;
        // A value set beforehand, so that the type checked afterwards must come from the click.
        dlg.m_nProjectType = -1;
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_START_TYPE, [&](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetDialogCaption(), u"Select Project Type");
            EXPECT_EQ(d.GetItemText(b.button), CString(b.text));
            EXPECT_TRUE(d.ClickItem(b.button));
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nProjectType, b.type);
    }

    CStartTypeDlg dlg;
    dlg.m_nProjectType = PROJECT_TYPE_MODULE;
    zvtest::ScriptedPrompts prompts;
    // Escape goes to the dialog object itself. It ends the run as Cancel, and the type set before
    // stays.
    prompts.DriveDialog(IDD_START_TYPE, [&](platform::ModalDialog&) { PressEscape(&dlg); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nProjectType, PROJECT_TYPE_MODULE);
}

TEST(StartTypeDlg, ThePictureComesFromTheResourceFolderWhateverItsLetterCase)
{
    ScratchResFolder res;
    // The order matters: both rounds share one folder, so the round without the picture has to
    // come before the file is saved.
    for (bool present : {false, true}) {
        SCOPED_TRACE(present ? "with the picture" : "without it");
        if (present) {
            QImage picture(64, 32, QImage::Format_RGB32);
            picture.fill(QColor(200, 30, 30));
            // The name is written in capitals, so on a file system that respects letter case the
            // dialog still has to find it.
            ASSERT_TRUE(picture.save(QString::fromStdString(res.dir.Utf8() + "/PIC1.JPG"), "JPG"));
        }
        CStartTypeDlg dlg;
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_START_TYPE, [&](platform::ModalDialog& d) {
            ASSERT_NE(dlg.GetDlgItem(IDC_START_PICTURE), nullptr);
            // The picture control takes exactly the place of the template's item, with or without
            // a file to show.
            EXPECT_EQ(dlg.m_pPicture->geometry(), dlg.GetDlgItem(IDC_START_PICTURE)->geometry());
            EXPECT_EQ(dlg.m_pPicture->HasPicture(), present);
            if (present) {
                EXPECT_EQ(dlg.m_pPicture->GetPicture().size(), QSize(64, 32));
                zvtest::KeepScreenshot(&dlg, u"dormant-starttype");
            }
            EXPECT_TRUE(d.ClickItem(IDC_START_CUSTOM));
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
    }
}

// ---- CMainFrame::ShowInitWarning ----------------------------------------------------

TEST(FrameInitWarning, ShowsTheTextAndTellsWhetherTheUserContinued)
{
    zvtest::TempFolder dir;
    // The program folders point at the scratch folder before the frame is constructed, so it
    // starts with them. std::in_place builds the guard inside the optional, with no copy or move.
    std::optional<zvtest::ScopedProgramFolders> folders(std::in_place, dir.Path());
    auto frame = std::make_unique<CMainFrame>();
    // The line break is part of the comparison below: the message item must give the text back
    // unchanged.
    const CString text = u"Unit firmware 1.02 is older than 1.10.\r\nSome properties may not apply.";
    for (bool ok : {true, false}) {
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_INIT_WARNING, [&](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetDialogCaption(), u"Version Warning.");
            EXPECT_EQ(d.GetItemText(IDC_INITWARN_MESSAGE), text);
            EXPECT_TRUE(d.ClickItem(ok ? IDOK : IDCANCEL));
        });
        // The result follows the button: true after OK, false after Cancel. The same frame serves
        // both rounds, so the warning can be shown repeatedly.
        EXPECT_EQ(frame->ShowInitWarning(text), ok);
    }
    // Destroys the frame while the scratch folders are still in force.
    frame.reset();
}
