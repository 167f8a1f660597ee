// The frame's step prompt for a device's console session: the request shown
// in the "Request" dialog and its buttons read back as the answer.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <optional>

#include "app/mainfrm.h"
#include "dialogs/guistepprompts.h"
#include "tests/support/programfolders.h"
#include "tests/support/scriptedprompts.h"

// The request is filled once and reused, so the last part changes only its buttons and continue
// caption and keeps the dialog caption and three lines.
TEST(FrameStepPrompt, ShowsTheRequestAndAnswersByTheButton)
{
    QTemporaryDir dir;
    // Locals are destroyed in reverse order, so the frame goes first, then this object, then the
    // temporary directory its path points into.
    zvtest::ScopedProgramFolders folders(CString::FromUtf8(dir.path().toStdString() + "/"));
    CMainFrame frame;

    StepPromptRequest request;
    request.caption = u"Timeout Error!";
    request.lines[0] = u"TCPIP connection with Device failed.";
    request.lines[1] = u"Please check IP connectivity";
    request.lines[2] = u"and press \"Retry\" to repeat Configuration Checking.";
    request.continueCaption = u"Retry";
    request.buttons = StepPromptRequest::SHOW_CANCEL | StepPromptRequest::SHOW_SKIP;

    // Each row pairs the control to click with the result expected from RunStepPrompt, e.g.
    // IDC_STEP_SKIP must come back as STEP_PROMPT_SKIP.
    struct Case {
        int click;
        int answer;
    } cases[] = {{IDOK, STEP_PROMPT_CONTINUE}, {IDC_STEP_SKIP, STEP_PROMPT_SKIP}, {IDC_STEP_CANCEL, STEP_PROMPT_CANCEL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        zvtest::ScriptedPrompts prompts;
        // The handler must be registered before RunStepPrompt, which returns only with the answer;
        // its reference captures stay alive through that call.
        prompts.DriveDialog(IDD_GUI_STEP, [&](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetDialogCaption(), u"Timeout Error!");
            EXPECT_EQ(d.GetItemText(IDC_STEP_LINE1), request.lines[0]);
            EXPECT_EQ(d.GetItemText(IDC_STEP_LINE2), request.lines[1]);
            EXPECT_EQ(d.GetItemText(IDC_STEP_LINE3), request.lines[2]);
            EXPECT_EQ(d.GetItemText(IDOK), u"Retry");
            EXPECT_TRUE(d.IsItemVisible(IDC_STEP_SKIP));
            EXPECT_TRUE(d.IsItemVisible(IDC_STEP_CANCEL));
            // The click comes last because it answers the dialog, so the control checks have to
            // precede it.
            EXPECT_TRUE(d.ClickItem(c.click));
        });
        EXPECT_EQ(frame.DeviceWindow().RunStepPrompt(request), c.answer);
    }

    // The USB cable prompt: no Skip.
    request.buttons = StepPromptRequest::SHOW_CANCEL;
    request.continueCaption.Empty();
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_GUI_STEP, [](platform::ModalDialog& d) {
        EXPECT_FALSE(d.IsItemVisible(IDC_STEP_SKIP));
        EXPECT_TRUE(d.IsItemVisible(IDC_STEP_CANCEL));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    // IDOK still means continue with Skip hidden and the continue caption cleared.
    EXPECT_EQ(frame.DeviceWindow().RunStepPrompt(request), STEP_PROMPT_CONTINUE);
}
