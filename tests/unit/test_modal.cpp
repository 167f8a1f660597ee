/*
 * Checks which way message boxes and modal dialogs take to their answer, and when a message posted
 * to the main window arrives. While a ScriptedPrompts object lives it is the modal hook: it hands
 * out the answers queued beforehand, drives dialogs through a callback and records what was shown.
 * Without a hook a box falls back to a fixed answer and a dialog runs its own loop, which
 * FakeDialog counts. The hook and the main window target are state shared by the whole process, so
 * the tests keep the scripts in scopes and clear the target before they end.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/messages.h"
#include "platform/modal.h"
#include "tests/support/scriptedprompts.h"

namespace {

// A Qt-free dialog: enough to see which road DoModal takes.
class FakeDialog : public platform::ModalDialog {
public:
    explicit FakeDialog(UINT id) : m_id(id) {}
    UINT GetDialogId() const override { return m_id; }
    CString GetDialogCaption() const override { return u"Fake"; }
    // There is no real loop: onShown runs at once, and whatever EndDialog stored by then is the
    // result. m_ended is cleared so that the same object can run again, but m_result stays from
    // the last run.
    INT_PTR RunModalLoop(const std::function<void()>& onShown) override
    {
        ++runs;
        m_ended = false;
        if (onShown)
            onShown();
        return m_result;
    }
    void EndDialog(int result) override
    {
        m_ended = true;
        m_result = result;
    }
    bool IsDialogEnded() const override { return m_ended; }
    bool HasItem(int id) const override { return id == 5; }
    CString GetItemText(int id) const override { return id == 5 ? CString(u"five") : CString(); }
    bool IsItemEnabled(int id) const override { return id == 5; }
    bool IsItemVisible(int id) const override { return id == 5; }
    // A click on OK is the one way in which a driver can end this dialog through an item. Other
    // items refuse the click, even item 5, which exists.
    bool ClickItem(int id) override
    {
        if (id != IDOK)
            return false;
        EndDialog(IDOK);
        return true;
    }
    bool TypeItemText(int, const CString&) override { return false; }
    bool ChooseItem(int, int) override { return false; }
    UINT GetItemCheck(int) const override { return BST_UNCHECKED; }

    int runs = 0;

private:
    UINT m_id;
    bool m_ended = false;
    // A value that no script here answers with, so a run that nobody ended can be told from an
    // answered one.
    int m_result = -2;
};

TEST(Prompts, MessageBoxesGoThroughTheHook)
{
    zvtest::ScriptedPrompts prompts;
    // Answers are used up in the order they are queued, one for each box below, so a box added in
    // between would shift the rest.
    prompts.Answer(IDOK).Answer(IDNO).Answer(IDCANCEL).Answer(IDRETRY);
    EXPECT_EQ(AfxMessageBox(u"Saved."), IDOK);
    EXPECT_EQ(AfxMessageBox(u"Overwrite?", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(AfxMessageBox(104, MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBox(u"Retry?", u"", MB_RETRYCANCEL | MB_ICONWARNING | MB_DEFBUTTON2), IDRETRY);

    const auto& shown = prompts.Prompts();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, u"Saved.");
    EXPECT_EQ(shown[0].caption, u"ZVMS Pro");
    EXPECT_EQ(shown[0].type, MB_OK);
    EXPECT_EQ(shown[1].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(shown[2].text, u"Windows sockets initialization failed.");  // string 104
    EXPECT_EQ(shown[3].caption, u"Error");  // as Windows titles a box without a caption
    EXPECT_EQ(shown[3].type & MB_DEFMASK, MB_DEFBUTTON2);
    EXPECT_FALSE(shown[0].isDialog);
}

TEST(Prompts, WithoutAHookABoxGetsItsSafeAnswer)
{
    // A hook left behind by another test would answer the boxes itself, and the table below would
    // then prove nothing.
    ASSERT_EQ(platform::GetModalHook(), nullptr);
    // The fallback is the choice that declines: Cancel where there is one, otherwise No or Abort,
    // and OK for a box with nothing else. The last row adds an icon flag to show that it does not
    // change the choice.
    struct Case {
        UINT type;
        int result;
    } cases[] = {{MB_OK, IDOK},           {MB_OKCANCEL, IDCANCEL}, {MB_YESNOCANCEL, IDCANCEL},
                 {MB_YESNO, IDNO},        {MB_RETRYCANCEL, IDCANCEL}, {MB_ABORTRETRYIGNORE, IDABORT},
                 {MB_YESNO | MB_ICONERROR, IDNO}};
    for (const Case& c : cases)
        EXPECT_EQ(AfxMessageBox(u"unattended", c.type), c.result) << c.type;
}

TEST(Prompts, DialogsAnsweredDrivenOrRunForReal)
{
    FakeDialog dlg(1682);
    EXPECT_EQ(platform::RunModalDialog(dlg), -2);  // no hook: the dialog's own modal run
    EXPECT_EQ(dlg.runs, 1);
    {
        zvtest::ScriptedPrompts prompts;
        // The two script entries serve the two runs below in order. The first answers without
        // entering RunModalLoop, so runs stays 1; the second passes its callback as the dialog is
        // shown, and the click on OK ends the run with IDOK.
        prompts.AnswerDialog(1682, IDOK);
        prompts.DriveDialog(1682, [](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetItemText(5), u"five");
            EXPECT_TRUE(d.ClickItem(IDOK));
        });
        EXPECT_EQ(platform::RunModalDialog(dlg), IDOK);
        EXPECT_EQ(dlg.runs, 1);  // answered without running
        EXPECT_EQ(platform::RunModalDialog(dlg), IDOK);
        EXPECT_EQ(dlg.runs, 2);
        ASSERT_EQ(prompts.Prompts().size(), 2u);
        EXPECT_TRUE(prompts.Prompts()[1].isDialog);
        EXPECT_EQ(prompts.Prompts()[1].dialogId, 1682u);
        EXPECT_EQ(prompts.Prompts()[1].caption, u"Fake");
        EXPECT_EQ(prompts.Prompts()[1].result, IDOK);
    }
    EXPECT_EQ(platform::GetModalHook(), nullptr);  // the helper put the old hook back
}

// EXPECT_NONFATAL_FAILURE wants exactly one failure that contains the given text. The script
// object lives inside the block so that the check in its destructor is caught too.
TEST(Prompts, ScriptMistakesFailTheTest)
{
    EXPECT_NONFATAL_FAILURE(
        {
            zvtest::ScriptedPrompts prompts;
            AfxMessageBox(u"nobody answers");
        },
        "unexpected message box");
    // The box must still return IDOK after the wrong answer was reported, because a failing
    // EXPECT_EQ here would be a second failure and break the count.
    EXPECT_NONFATAL_FAILURE(
        {
            zvtest::ScriptedPrompts prompts;
            prompts.Answer(IDYES);
            EXPECT_EQ(AfxMessageBox(u"OK only"), IDOK);
        },
        "not a button");
    EXPECT_NONFATAL_FAILURE(
        {
            zvtest::ScriptedPrompts prompts;
            prompts.Answer(IDOK);
        },
        "were not used");
    // The answer queued for dialog 100 must not also be reported as unused, since one failure is
    // all that is accepted.
    EXPECT_NONFATAL_FAILURE(
        {
            zvtest::ScriptedPrompts prompts;
            prompts.AnswerDialog(100, IDOK);
            FakeDialog other(200);
            platform::RunModalDialog(other);
        },
        "unexpected dialog 200");
    // The callback ends nothing, so the fake's own result would be -2. The script has to report
    // the open dialog and turn the result into IDCANCEL.
    EXPECT_NONFATAL_FAILURE(
        {
            zvtest::ScriptedPrompts prompts;
            prompts.DriveDialog(200, [](platform::ModalDialog&) {});
            FakeDialog left(200);
            EXPECT_EQ(platform::RunModalDialog(left), IDCANCEL);
        },
        "left dialog 200 open");
}

}  // namespace

namespace {

TEST(MainWindowTarget, PostsReachTheFramesTargetWhileItIsSet)
{
    EXPECT_FALSE(platform::PostToMainWindow(platform::WM_COMM_DATA, 8, 0));  // no frame yet
    auto frame = std::make_shared<platform::CollectingTarget>();
    platform::SetMainWindowTarget(frame);
    EXPECT_TRUE(platform::PostToMainWindow(platform::WM_COMM_DATA, 8, 0));
    EXPECT_EQ(platform::MainWindowTarget(), frame);
    // Clearing the target makes the next post fail, so the frame holds just the middle one of the
    // three. It also leaves no target behind for later tests.
    platform::SetMainWindowTarget(nullptr);
    EXPECT_FALSE(platform::PostToMainWindow(platform::WM_COMM_DATA, 8, 1));
    auto got = frame->Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].wParam, 8u);
}

}  // namespace
