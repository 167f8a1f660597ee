// The configuration session's time-out on the unit's poll ticks and the
// prompt after it: Retry connects the unit again (and a second silence times
// out again), Skip and Cancel hand the unit back to the procedure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/configtargetfakes.h"
#include "comm/configchecktargets.h"
#include "device/devicefirmwareload.h"
#include "platform/nestedloops.h"
#include "tests/support/devicetestsupport.h"

namespace {

// Drives the session's time-out counter tick by tick and checks when it expires, what the prompt
// says and what each answer leads to. A count above zero is armed, and the tick that takes it to
// zero closes the link and prompts; zero is idle. The counting tests share a small tool session
// and call the tick handler directly, while the table goes through the link's detect timer, and
// the last test enters by the bootloader's time-out. The events of frame, target and unit go into
// one list, so their order is checked too.
class TimeoutFrame : public RecordingFrame {
public:
    int RunStepPrompt(const StepPromptRequest& r) override
    {
        // Both text lines, the caption of the continue button and the presence of Skip are
        // recorded, since these are what differ between the procedures. The add and remove
        // sessions expect no Skip.
        events.push_back("prompt " + r.caption.ToUtf8() + " / " + r.lines[0].ToUtf8() + " / " + r.lines[1].ToUtf8() +
                         " / " + r.continueCaption.ToUtf8() + ((r.buttons & StepPromptRequest::SHOW_SKIP) ? " +skip" : ""));
        return answer;
    }
    // Given to each prompt until a test changes it; there is no queue to run out.
    int answer = STEP_PROMPT_CANCEL;
};

// Counts by prefix, so that a test can check how often it was asked without repeating the text.
int PromptsIn(const std::vector<std::string>& events)
{
    int n = 0;
    for (const std::string& e : events)
        n += e.rfind("prompt ", 0) == 0 ? 1 : 0;
    return n;
}

// A unit of a tool session waiting on its unit (type code 0, session mode 1).
struct ToolSession {
    ScriptedDeviceUi ui;
    // Declared before the target and the unit because both take a reference to its event list, and
    // members are built in the order of declaration.
    TimeoutFrame frame;
    FakeConfigTarget tool{frame.events};
    ConfigUnit unit{frame.events};
    ToolSession()
    {
        unit.SetOwner(&frame);
        unit.SessionMode = 1;
        unit.ConfigWizard = &tool;
    }
    // Calls the handler without a timer, so 300 ticks take no real time.
    void Tick(int n)
    {
        for (int i = 0; i < n; ++i)
            unit.Configuration().OnConfigTimeoutTick();
    }
};

// Put together as the frame records it: caption, two lines, continue caption and the Skip mark.
const std::string kToolPrompt =
    "prompt Timeout Error! / Timeout Error in Device Configuration. / Please re-configure it / Retry +skip";

}  // namespace

// Covers the edges of the counter. Armed with 300, 299 ticks leave 1 and no prompt; the next one
// prompts and leaves 0.
TEST(ConfigTimeout, ExpiresOnTheLastArmedTickAndPausesWhileAPromptIsOpen)
{
    ToolSession s;
    s.unit.Configuration().ConfigTimeoutTicks = 300;
    s.Tick(299);
    EXPECT_EQ(s.unit.Configuration().ConfigTimeoutTicks, 1);
    EXPECT_EQ(PromptsIn(s.frame.events), 0);
    s.Tick(1);  // the 300th tick after arming
    EXPECT_EQ(PromptsIn(s.frame.events), 1);
    EXPECT_EQ(s.unit.Configuration().ConfigTimeoutTicks, 0);
    // At zero further ticks must neither count below zero nor prompt again.
    s.Tick(10);  // idle
    EXPECT_EQ(PromptsIn(s.frame.events), 1);

    s.unit.Configuration().ConfigTimeoutTicks = 5;
    // An open prompt holds the count: ten ticks leave 5 at 5. Once the flag is down, three ticks
    // bring it to 2, so the count resumes where it stopped.
    s.unit.UsbPromptFlag = 1;
    s.Tick(10);
    EXPECT_EQ(s.unit.Configuration().ConfigTimeoutTicks, 5);
    s.unit.UsbPromptFlag = 0;
    s.Tick(3);
    EXPECT_EQ(s.unit.Configuration().ConfigTimeoutTicks, 2);

    // A negative count is not a time-out: one tick sets it to 0 and no prompt appears.
    s.unit.Configuration().ConfigTimeoutTicks = -5;
    s.Tick(1);
    EXPECT_EQ(s.unit.Configuration().ConfigTimeoutTicks, 0);
    EXPECT_EQ(PromptsIn(s.frame.events), 1);
}

// A tick that comes inside a step's wait (the step still works on the
// unit's link) does not close the link under it: the prompt waits for the
// first tick outside any wait.
TEST(ConfigTimeout, ATimeOutInsideAStepsWaitPromptsOnlyOnceTheWaitHasEnded)
{
    ToolSession s;
    s.unit.Configuration().ConfigTimeoutTicks = 3;
    {
        // Marks a wait as running until the closing brace. Five ticks take the count from 3 to 2
        // to 1 and then hold it there.
        platform::NestedLoopScope waiting;
        s.Tick(5);
        EXPECT_EQ(PromptsIn(s.frame.events), 0);
        // Held at 1 and not 0, because 0 means idle and the time-out would then be lost once the
        // wait ended.
        EXPECT_EQ(s.unit.Configuration().ConfigTimeoutTicks, 1);
    }
    s.Tick(1);
    EXPECT_EQ(PromptsIn(s.frame.events), 1);
    EXPECT_EQ(s.unit.Configuration().ConfigTimeoutTicks, 0);
}

// A unit that stays silent after Retry times out again: the reconnection's
// count is not wiped by the time-out that caused it.
TEST(ConfigTimeout, RetryRearmsSoASecondSilenceTimesOutAgain)
{
    ToolSession s;
    s.frame.answer = STEP_PROMPT_CONTINUE;
    // Makes the fake reconnection arm the counter again. Zeroing the count after the reconnection
    // instead of before it would wipe this value, and a second silence would never end.
    s.unit.armOnReconnect = 300;
    DeviceController* controller = AttachController(s.unit);
    // Non-zero codes on both sides, so that their reset by Retry can be seen; without the reset
    // the unit would not be identified afresh.
    s.unit.DeviceType = 37;
    controller->TypeCode = 37;
    s.unit.Configuration().ConfigTimeoutTicks = 300;
    s.Tick(300);
    EXPECT_EQ(PromptsIn(s.frame.events), 1);
    EXPECT_EQ(s.unit.Configuration().ConfigTimeoutTicks, 300);
    EXPECT_EQ(s.unit.DeviceType, 0);
    EXPECT_EQ(controller->TypeCode, 0);
    // The new count runs in full: 299 ticks leave 1, and the one after Skip is set brings the
    // second prompt.
    s.Tick(299);
    EXPECT_EQ(PromptsIn(s.frame.events), 1);
    s.frame.answer = STEP_PROMPT_SKIP;
    s.Tick(1);
    EXPECT_EQ(PromptsIn(s.frame.events), 2);
    EXPECT_EQ(s.frame.events.back(), "step");
}

TEST(ConfigTimeout, PromptAnswersByProcedure)
{
    // Add and remove sessions ask for the cable instead of a new configuration; the name of the
    // unit's row follows.
    const std::string editorPrompt = "prompt Timeout Error! / Please connect the USB cable to / ";
    struct Case {
        const char* what;
        bool editor;
        // Chooses the ending: 0 reports progress 8, the system-ID session leaves that out, and add
        // and remove have their own prompt and results.
        int purpose;
        int family;
        // Counts from zero, so 3 is named as encoder 4. With 4 the output row is named instead; it
        // is set to 1 for all cases, which gives decoder 2.
        int inputRow;
        int answer;
        std::vector<std::string> events;
        // The prompt flag expected afterwards; it stays up only for the cancelled add.
        int promptFlag;
    } cases[] = {
        {"tool, Retry", false, 0, 1, 0, STEP_PROMPT_CONTINUE,
         {"close", "forget", "status Timeout Error in Device Configuration.", "progress 8", kToolPrompt,
          "reconnect tool 0"}, 0},
        {"tool, Skip: the unit failed, the next one follows", false, 0, 1, 0, STEP_PROMPT_SKIP,
         {"close", "forget", "status Timeout Error in Device Configuration.", "progress 8", kToolPrompt,
          "terminated", "step"}, 0},
        {"tool, Cancel: the pending units go too", false, 0, 1, 0, STEP_PROMPT_CANCEL,
         {"close", "forget", "status Timeout Error in Device Configuration.", "progress 8", kToolPrompt,
          "terminated", "clear", "step"}, 0},
        {"editor procedure, Retry on the editor's link choice", true, 0, 1, 0, STEP_PROMPT_CONTINUE,
         {"close", "forget", "status Timeout Error in Device Configuration.", "progress 8", kToolPrompt,
          "reconnect editor 1 0"}, 0},
        {"editor system-ID session, Skip: no progress step", true, USB_SESSION_AUTOCONFIG, 1, 0, STEP_PROMPT_SKIP,
         {"close", "forget", "status Timeout Error in Device Configuration.", kToolPrompt, "terminated", "step"}, 0},
        {"editor add, Cancel: the add failed", true, USB_SESSION_ADD_UNIT, 2, 3, STEP_PROMPT_CANCEL,
         {"close", "close", editorPrompt + "ZV-NX5700 Encoder 4 / Retry", "added 37 0"}, 1},
        {"editor remove, Retry: the session again", true, USB_SESSION_REMOVE_UNIT, 2, 4, STEP_PROMPT_CONTINUE,
         {"close", "close", editorPrompt + "ZV-NX5700 Decoder 2 / Retry", "restart remove"}, 0},
        {"editor add, Retry", true, USB_SESSION_ADD_UNIT, 1, 0, STEP_PROMPT_CONTINUE,
         {"close", "close", editorPrompt + "ZV-NX470/370 Encoder 1 / Retry", "restart add"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDeviceUi ui;
        TimeoutFrame frame;
        frame.answer = c.answer;
        FakeConfigTarget target(frame.events);
        target.family = c.family;
        target.inputRow = c.inputRow;
        target.outputRow = 1;
        ConfigUnit d(frame.events);
        d.SetOwner(&frame);
        // Seen again in "added 37 0", the report of a failed add.
        d.DeviceType = 37;
        d.SessionMode = 1;
        d.UsbSessionPurpose = c.purpose;
        d.Configuration().EditorConnectionChoice = 1;
        if (c.editor)
            d.ConfigEditor = &target;
        else
            d.ConfigWizard = &target;
        // One tick before the end, so a single timer call below expires it.
        d.Configuration().ConfigTimeoutTicks = 1;
        // Enters by the link's poll timer, which shows that the counter is really driven from
        // there.
        d.Link().OnDetectTimer();
        EXPECT_EQ(frame.events, c.events);
        EXPECT_EQ(d.UsbPromptFlag, c.promptFlag);
        // Holds for Retry too, since the fake reconnection was not told to arm the counter here.
        EXPECT_EQ(d.Configuration().ConfigTimeoutTicks, 0);
    }
}

// The bootloader time-out of a firmware update inside the procedure ends in
// the same prompt with its own cause.
TEST(ConfigTimeout, BootloaderTimeoutAsksTheSameWay)
{
    ToolSession s;
    s.frame.answer = STEP_PROMPT_SKIP;
    s.unit.DeviceType = 37;
    // The session mode of a firmware update, in which the bootloader's own time-out is the one
    // that ends the session.
    s.unit.SessionMode = 6;
    s.unit.FirmwareLoad().EndBootSessionByTimeout();
    // Only the closing seven events are compared, as the end of the load may record others before
    // them.
    const std::vector<std::string> tail = {
        "close",
        "forget",
        "status Timeout Error in Firmware Loading.",
        "progress 8",
        "prompt Timeout Error! / Timeout Error in Firmware Loading. / Please re-configure it / Retry +skip",
        "terminated",
        "step"};
    // Must be fatal: stepping back seven entries from the end of a shorter list is undefined
    // behaviour.
    ASSERT_GE(s.frame.events.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(s.frame.events.end() - static_cast<long>(tail.size()), s.frame.events.end()),
              tail);
}
