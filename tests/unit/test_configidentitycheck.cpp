// A unit of the configuration tool's or editor's procedure has told who it
// is: the kind, MAC and firmware checks with their prompts and answers, the
// firmware update they may start, and the parameter setting that hands the
// unit to the configuration write.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "tests/support/configtargetfakes.h"
#include "comm/configchecktargets.h"
#include "tests/support/devicetestsupport.h"

namespace {

// Runs the identity check of a unit under configuration against a scripted frame and fake targets,
// and compares the trail of events it leaves with the expected one. The frame, the fake tool and
// editor, the unit and the scripted waits write into one event list, so a single comparison covers
// both what was done and in which order. Answers to prompts are queued beforehand and used up from
// the front. The table calls the check directly on a fresh unit per case; the second test goes
// through the identity report twice on one unit, since a refused unit must be able to pass later.
class CheckFrame : public RecordingFrame {
public:
    // Only the caption and the second line are recorded; that line names the expected row, such as
    // the second decoder, so a prompt naming the wrong row fails the comparison.
    int RunStepPrompt(const StepPromptRequest& r) override
    {
        events.push_back("prompt " + r.caption.ToUtf8() + " / " + r.lines[1].ToUtf8());
        return NextAnswer();
    }
    // Stands in for the firmware dialog: besides the button it hands back the Apply for All choice
    // through applyForAll, which the check then stores with the target.
    int RunFirmwarePrompt(const FirmwarePromptRequest& r, CSDevice*, int& applyForAll) override
    {
        // The current version stands one line lower in the unsupported-firmware prompt than in the
        // update request, hence index 2 or 1. Both record the same kind of text, "Currently it is
        // 1.4.6." for instance.
        events.push_back("fw " + r.caption.ToUtf8() + " / " + r.lines[r.kind == FirmwarePromptRequest::UNSUPPORTED ? 2 : 1].ToUtf8());
        applyForAll = fwApplyForAll;
        return NextAnswer();
    }
    int NextAnswer()
    {
        // A prompt with no scripted answer is cancelled rather than reading an empty queue. Cases
        // that expect no prompt leave the queue empty; an unexpected one still shows up as an
        // extra event.
        if (answers.empty())
            return STEP_PROMPT_CANCEL;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    // Used up from the front, one entry for each prompt of either kind.
    std::deque<int> answers;
    int fwApplyForAll = 0;
};

// Static storage, because a unit is given only a pointer to these bytes and a length that must
// match the array.
const BYTE kImage[4] = {1, 2, 3, 4};

}  // namespace

// The checks run in a fixed order: kind, MAC, firmware, then parameters. A case fails at one of
// them and its events stop there, so the later settings of that row only need to be acceptable
// values.
TEST(ConfigIdentityCheck, ToolAndEditorChecksByUnitAndAnswer)
{
    // The start of every successful parameter setting. The case with purpose 7 leaves out the last
    // entry, since progress is expected only in the ordinary procedure.
    const std::string params[] = {"apply", "status Get Device Status Successfully.", "progress 2"};
    struct Case {
        const char* what;
        bool editor;
        // 0 is the ordinary procedure. In the editor's system-ID session, Continue after a wrong
        // unit restarts that session instead of reconnecting the unit.
        int purpose;
        // Decides which type codes fit a row: 37 passes on an encoder row of family 1 and is
        // refused on one of family 2. In the editor it also decides whether a wrong kind is
        // prompted for (family 2) or ends the unit unasked (family 1).
        int family;
        // Counts from zero while prompts count from one, so row 1 is named as encoder 2. With -1
        // or 4 here the unit is expected to be a decoder, and outputRow names it.
        int inputRow;
        int outputRow;
        // The table accepts 37 and 41 as encoders and 38 and 42 as decoders of family 1, and 40 as
        // a decoder of family 2.
        int type;
        // Goes to SpecControl. Type 40 with 1 here is the -II unit, which passes with 1.0.0, while
        // the units with 0 are refused at 1.4.6 and pass at 1.4.7.
        int variant;
        // Major times 10000 plus minor times 100 plus patch: 10407 is 1.4.7.
        int version;
        int earlier;    // an earlier unit of the run has the MAC
        int wrongUnit;  // the editor's FindUnitWithMac
        // Asks for the update question even though the firmware is supported. The check must use
        // the flag up: it is expected to be 0 after each case.
        int askFlag;
        // 1 replaces the prompt by a 500 ms wait. Without an image the two paths differ:
        // unsupported firmware ends as a failed load, while a mere request falls back to the
        // prompt.
        int updateAll;  // the answer for the unit's kind
        bool image;
        std::deque<int> answers;
        // What the firmware prompt hands back; it is seen again as the last number of "update-all
        // enc 1".
        int applyForAll;
        std::vector<std::string> events;
        // The mode after the check: 3 once parameters are being set, 6 once a firmware update was
        // entered, 1 where the unit was refused and the mode left as it was.
        int sessionMode;
    } cases[] = {
        {"tool: right encoder, supported firmware", false, 0, 1, 0, -1, 37, 0, 10407, 0, 0, 0, 0, false, {}, 0,
         {params[0], params[1], params[2], "log [ts] AutoConfig: Set Parameters\r\n"}, 3},
        {"tool: encoder on a decoder row, Continue connects it again", false, 0, 1, 4, 1, 37, 0, 10407, 0, 0, 0, 0,
         false, {STEP_PROMPT_CONTINUE}, 0,
         {"close", "prompt Wrong device type! / ZV-NX470/370 Decoder 2", "log [ts] AutoConfig: Wrong device type.\r\n",
          "result 0", "status Error: Wrong device type.", "reconnect tool 0"}, 1},
        {"tool NX5700: a 37 on an encoder row, Skip", false, 0, 2, 0, -1, 37, 0, 10407, 0, 0, 0, 0, false,
         {STEP_PROMPT_SKIP}, 0,
         {"close", "prompt Wrong device type! / ZV-NX5700 Encoder 1", "terminated",
          "log [ts] AutoConfig: Wrong device type.\r\n", "result 0", "status Error: Wrong device type.", "step"}, 1},
        {"tool: MAC of an earlier unit, Cancel", false, 0, 1, 1, -1, 41, 0, 10407, 2, 0, 0, 0, false,
         {STEP_PROMPT_CANCEL}, 0,
         {"close", "log [ts] AutoConfig: MAC Address Duplication.\r\n", "result 0",
          "status Error: MAC Address Duplication.", "prompt MAC Address Duplication! / ZV-NX470/370 Encoder 2",
          "terminated", "clear", "step"}, 1},
        {"tool: 1.4.6 skipped", false, 0, 1, 0, -1, 37, 0, 10406, 0, 0, 0, 0, true, {STEP_PROMPT_SKIP}, 0,
         {"log [ts] AutoConfig: Unsupported Firmware.\r\n", "result 0", "status Error: Unsupported Firmware.",
          "fw Unsupported Firmware! / Currently it is 1.4.6.", "close", "terminated", "step"}, 1},
        {"tool: 1.4.6 updated, Apply for All kept", false, 0, 1, 0, -1, 37, 0, 10406, 0, 0, 0, 0, true,
         {STEP_PROMPT_CONTINUE}, 1,
         {"log [ts] AutoConfig: Unsupported Firmware.\r\n", "result 0", "status Error: Unsupported Firmware.",
          "fw Unsupported Firmware! / Currently it is 1.4.6.", "update-all enc 1",
          "log [ts] AutoConfig: Update Firmware.\r\n", "status Update Firmware."}, 6},
        {"tool: 1.4.6 with update-all answered: 500 ms, no prompt", false, 0, 1, 0, -1, 37, 0, 10406, 0, 0, 0, 1, true,
         {}, 0,
         {"log [ts] AutoConfig: Unsupported Firmware.\r\n", "result 0", "status Error: Unsupported Firmware.",
          "wait 500", "log [ts] AutoConfig: Update Firmware.\r\n", "status Update Firmware."}, 6},
        {"tool: update-all but no image: the unit fails as a failed load", false, 0, 1, -1, 0, 38, 0, 10406, 0, 0, 0,
         1, false, {}, 0,
         {"log [ts] AutoConfig: Unsupported Firmware.\r\n", "result 0", "status Error: Unsupported Firmware.",
          "wait 500", "load failed"}, 6},
        {"tool: a -II unit with 1.0.0 is supported", false, 0, 2, -1, 0, 40, 1, 10000, 0, 0, 0, 0, false, {}, 0,
         {params[0], params[1], params[2], "log [ts] AutoConfig: Set Parameters\r\n"}, 3},
        {"tool: asked on supported firmware, Skip Update", false, 0, 2, -1, 0, 40, 1, 10500, 0, 0, 1, 0, true,
         {STEP_PROMPT_CANCEL}, 0,
         {"log [ts] AutoConfig: Request to update Firmware.\r\n", "result 0", "status Request: Is update Firmware.",
          "fw Request to update ZV-NX5700DEC-II Firmware. / Currently it is 1.5.0.", params[0], params[1],
          params[2], "log [ts] AutoConfig: Set Parameters\r\n"}, 3},
        {"tool: asked, update-all and an image: 500 ms, no prompt", false, 0, 1, 0, -1, 41, 0, 10500, 0, 0, 1, 1,
         true, {}, 0,
         {"log [ts] AutoConfig: Request to update Firmware.\r\n", "result 0", "status Request: Is update Firmware.",
          "wait 500", "log [ts] AutoConfig: Update Firmware.\r\n", "status Update Firmware."}, 6},
        {"tool: asked, update-all without an image: asked all the same", false, 0, 1, 0, -1, 41, 0, 10500, 0, 0, 1, 1,
         false, {STEP_PROMPT_CANCEL}, 0,
         {"log [ts] AutoConfig: Request to update Firmware.\r\n", "result 0", "status Request: Is update Firmware.",
          "fw Request to update ZV-NX370ENC Firmware. / Currently it is 1.5.0.", params[0], params[1], params[2],
          "log [ts] AutoConfig: Set Parameters\r\n"}, 3},
        {"editor NX470: wrong kind ends the unit unasked", true, 0, 1, 0, -1, 38, 0, 10407, 0, 0, 0, 0, false, {}, 0,
         {"close", "log [ts] EditConfig: Wrong device type.\r\n", "result 0", "status Error: Wrong device type.",
          "step"}, 1},
        {"editor NX5700: wrong kind, Continue connects it again", true, 0, 2, 0, -1, 40, 0, 10407, 0, 0, 0, 0, false,
         {STEP_PROMPT_CONTINUE}, 0,
         {"close", "prompt Wrong device type! / ZV-NX5700 Encoder 1", "log [ts] EditConfig: Wrong device type.\r\n",
          "result 0", "status Error: Wrong device type.", "reconnect editor 1 0"}, 1},
        {"editor: a unit of another row, Skip", true, 0, 1, 0, -1, 37, 0, 10407, 0, 3, 0, 0, false,
         {STEP_PROMPT_SKIP}, 0,
         {"close", "log [ts] EditConfig: Connected with Wrong Device.\r\n", "result 0",
          "status Error: Connected with Wrong Device.",
          "prompt MAC Address Duplication or Wrong Device! / ZV-NX470/370 Encoder 1", "terminated", "step"}, 1},
        {"editor: a duplicate MAC names the duplication", true, 0, 1, 0, -1, 37, 0, 10407, 1, 3, 0, 0, false,
         {STEP_PROMPT_CANCEL}, 0,
         {"close", "log [ts] EditConfig: MAC Address Duplication.\r\n", "result 0",
          "status Error: MAC Address Duplication.",
          "prompt MAC Address Duplication or Wrong Device! / ZV-NX470/370 Encoder 1", "terminated", "clear",
          "step"}, 1},
        {"editor: 1.4.6 with update-all answered", true, 0, 1, 0, -1, 37, 0, 10406, 0, 0, 0, 1, true, {}, 0,
         {"log [ts] EditConfig: Unsupported Firmware.\r\n", "result 0", "status Error: Unsupported Firmware.",
          "wait 500", "log [ts] EditConfig: Update Firmware.\r\n", "status Update Firmware."}, 6},
        {"editor: asked and updated (these lines say AutoConfig)", true, 0, 1, 0, -1, 37, 0, 10500, 0, 0, 1, 0, true,
         {STEP_PROMPT_CONTINUE}, 0,
         {"log [ts] AutoConfig: Request to update Firmware.\r\n", "result 0", "status Request: Is update Firmware.",
          "fw Request to update ZV-NX470ENC Firmware. / Currently it is 1.5.0.", "update-all enc 0",
          "log [ts] AutoConfig: Update Firmware.\r\n", "status Update Firmware."}, 6},
        {"editor: parameters of its ordinary procedure", true, 0, 1, -1, 0, 42, 0, 10407, 0, 0, 0, 0, false, {}, 0,
         {params[0], params[1], params[2], "log [ts] EditConfig: Set Parameters\r\n"}, 3},
        {"editor: another purpose sets parameters without progress", true, 7, 1, -1, 0, 42, 0, 10407, 0, 0, 0, 0,
         false, {}, 0, {params[0], params[1], "log [ts] EditConfig: Set Parameters\r\n"}, 3},
        {"editor system-ID session: a unit of another row, Continue", true, USB_SESSION_AUTOCONFIG, 1, 0, -1, 37, 0,
         10407, 0, 2, 0, 0, false, {STEP_PROMPT_CONTINUE}, 0,
         {"close", "log [ts] EditConfig: Connected with Wrong Device.\r\n", "result 0",
          "status Error: Connected with Wrong Device.", "prompt Wrong Device recognized! / ZV-NX470/370 Encoder 1",
          "restart autoconfig"}, 1},
        {"editor system-ID session: a unit of another row, Cancel", true, USB_SESSION_AUTOCONFIG, 1, 0, -1, 37, 0,
         10407, 0, 2, 0, 0, false, {STEP_PROMPT_CANCEL}, 0,
         {"close", "log [ts] EditConfig: Connected with Wrong Device.\r\n", "result 0",
          "status Error: Connected with Wrong Device.", "prompt Wrong Device recognized! / ZV-NX470/370 Encoder 1",
          "terminated", "clear", "step"}, 1},
    };
    // Frame, targets and unit are made anew for each case, so no queued answer, flag or event
    // carries over. The unit is declared last and so destroyed first, while the frame and targets
    // it points to still exist.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDeviceUi ui;
        CheckFrame frame;
        // Puts the scripted waits into the same list, which is how "wait 500" gets its place
        // between the other events.
        ui.log = &frame.events;
        frame.answers = c.answers;
        frame.fwApplyForAll = c.applyForAll;
        FakeConfigTarget tool(frame.events);
        FakeConfigTarget editor(frame.events);
        FakeConfigTarget& target = c.editor ? editor : tool;
        target.family = c.family;
        target.inputRow = c.inputRow;
        target.outputRow = c.outputRow;
        // The editor has two lookups, one for earlier units and one for any row, while the tool
        // has just one. The same case value therefore goes to earlierMac in the editor and to
        // unitWithMac in the tool.
        editor.earlierMac = c.earlier;
        tool.unitWithMac = c.earlier;
        // Both kinds get the answer, so a case need not say whether its unit is an encoder or a
        // decoder.
        target.updateAll[0] = target.updateAll[1] = c.updateAll;
        editor.unitWithMac = c.wrongUnit;
        ConfigUnit d(frame.events);
        d.SetOwner(&frame);
        d.DeviceType = c.type;
        DeviceController* controller = AttachController(d);
        d.SpecControl = c.variant;
        d.MainVersionNumber = c.version;
        // The text must agree with the number, as the prompts quote it: 10406 gives 10406 / 10000
        // = 1, 104 % 100 = 4 and 10406 % 100 = 6, so "1.4.6".
        d.MainVersion = CString::Formatted(u"%d.%d.%d", c.version / 10000, c.version / 100 % 100, c.version % 100);
        d.Configuration().FirmwareQuestionFlag = c.askFlag;
        if (c.image) {
            d.FirmwareImage = kImage;
            d.FirmwareImageLength = 4;
        }
        d.SessionMode = 1;
        d.UsbSessionPurpose = c.purpose;
        // Comes back as the 1 in "reconnect editor 1 0", which shows that the editor's own choice
        // of link is used to reconnect.
        d.Configuration().EditorConnectionChoice = 1;
        // The same address in all cases: whether it counts as a duplicate is decided by the rows
        // the fakes were given above.
        d.MainMAC = u"3A:C4:17:00:01:02";
        // Just one of the two owners is set, and ConfigPlan below must point to the same target,
        // or rows and callbacks would belong to different procedures.
        if (c.editor)
            d.ConfigEditor = &editor;
        else
            d.ConfigWizard = &tool;
        d.ConfigPlan = c.editor ? &editor : &tool;

        d.Configuration().CheckConfigUnitIdentity();

        EXPECT_EQ(frame.events, c.events);
        EXPECT_EQ(d.SessionMode, c.sessionMode);
        // The prompt flag must be down again after each answer, because the session's time-out
        // does not count while it is set.
        EXPECT_EQ(d.UsbPromptFlag, 0);
        EXPECT_EQ(d.Configuration().FirmwareQuestionFlag, 0);
        // rfind from position 0 tests for a prefix, and the empty test keeps back() off an empty
        // list. "restart autoconfig" does not match, so that case expects the type codes to be
        // kept; a reconnection expects both to be 0.
        const bool reconnected = !c.events.empty() && c.events.back().rfind("reconnect", 0) == 0;
        EXPECT_EQ(d.DeviceType, reconnected ? 0 : c.type);
        EXPECT_EQ(controller->TypeCode, reconnected ? 0 : c.type);
        // Setting parameters must leave exactly the configuration write queued and the time-out
        // armed, so that a unit that never acknowledges does not hold up the procedure.
        if (c.sessionMode == 3) {
            EXPECT_EQ(d.Configuration().ConfigTimeoutTicks, 1500);
            // A refused unit must have no operation waiting.
            EXPECT_EQ(PendingEntries(*controller), std::vector<int>{MC_OP_SPM});
        } else if (c.sessionMode == 1) {
            EXPECT_TRUE(PendingEntries(*controller).empty());
        }
        // Entering mode 6 is not enough for an update: the controller must also be told to jump to
        // the bootloader. The case without an image reaches mode 6 as well, but ends as a failed
        // load.
        if (c.sessionMode == 6 && c.image) {
            EXPECT_EQ(controller->PendingAction, SESSION_JUMP_BOOTLOADER);
        }
    }
}

// A unit refused and answered Continue is identified from scratch when its
// new session reports: both type codes were reset, so the check runs again.
TEST(ConfigIdentityCheck, ARefusedUnitIsCheckedAgainOnItsNextReport)
{
    ScriptedDeviceUi ui;
    CheckFrame frame;
    // One answer only, for the refusal. The second report is expected to pass without a prompt.
    frame.answers = {STEP_PROMPT_CONTINUE};
    FakeConfigTarget tool(frame.events);
    tool.family = 1;
    tool.inputRow = 0;
    ConfigUnit d(frame.events);
    d.SetOwner(&frame);
    d.DeviceType = 38;  // a decoder on the encoder row
    DeviceController* controller = AttachController(d);
    // A supported version, so that the kind is the one thing wrong with the first unit.
    d.MainVersionNumber = 10500;
    d.SessionMode = 1;
    d.ConfigWizard = &tool;
    d.ConfigPlan = &tool;
    d.OnIdentityReceived();
    // Fatal on failure, since the second half means nothing unless both codes were reset.
    ASSERT_EQ(d.DeviceType, 0);
    ASSERT_EQ(controller->TypeCode, 0);

    // Drops the events of the refusal, so the last event below can only come from the second
    // report.
    frame.events.clear();
    d.DeviceType = 37;  // the right unit is plugged in and reports
    d.OnIdentityReceived();
    EXPECT_EQ(controller->TypeCode, 37);
    // The test does not set the mode again between the reports, so the refusal must have left the
    // session in a state from which the check can go on.
    EXPECT_EQ(d.SessionMode, 3);
    EXPECT_EQ(frame.events.back(), "log [ts] AutoConfig: Set Parameters\r\n");
    EXPECT_EQ(PendingEntries(*controller), std::vector<int>{MC_OP_SPM});
}
