// The configuration editor's USB add and remove sessions once the unit on the
// port has told who it is: only the unit the editor expects is taken or
// erased; another one is refused with a Retry prompt.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "comm/configchecktargets.h"
#include "tests/support/scriptedconfiguration.h"
#include "tests/support/configtargethost.h"
#include "tests/support/devicetestsupport.h"

namespace {

// Stands in for the main window: each prompt is kept as one line of text and answered at once with
// a preset reply, so a refused session runs to its end without a user.
class SessionFrame : public RecordingFrame {
public:
    bool IsTcpConnectedTo(const CString&, const CString&) const override { return true; }
    int RunStepPrompt(const StepPromptRequest& r) override
    {
        // Joins the caption, the second text line and the continue button's caption. A request
        // with fewer than two lines would be read out of range here.
        prompts.push_back(r.caption.ToUtf8() + " / " + r.lines[1].ToUtf8() + " / " + r.continueCaption.ToUtf8());
        return answer;
    }
    std::vector<std::string> prompts;
    int answer = STEP_PROMPT_CANCEL;
};

// Status, result, added and removed calls go into one shared list, so the test checks their order
// across kinds as well as their texts.
struct Editor : ConfigTargetHost {
    void SetRunningFlag(int) override {}
    void SetStatusText(const CString& text) override { calls.push_back("status " + text.ToUtf8()); }
    void UpdateProgress(int) override {}
    void OnProcedureTerminated(const CString&) override {}
    void ClearPendingUnits() override {}
    void RunProcedureStep() override {}
    void SetUnitResult(int result) override { calls.push_back("result " + std::to_string(result)); }
    int GetFamily() const override { return 1; }
    int GetInputCount() const override { return 3; }
    int GetCurrentInputRow() const override { return 1; }
    int GetCurrentOutputRow() const override { return -1; }
    // The expected address gives index 0 and every other address 2, so the foreign address in the
    // table plays a unit that belongs to another row.
    int FindUnitWithMac(const CString& mac) override { return mac == accepted ? 0 : 2; }
    void OnUnitConnectedForAdd(int type, int found) override { calls.push_back("added " + std::to_string(type) + " " + std::to_string(found)); }
    void OnUnitRemoved(int type, int found) override { calls.push_back("removed " + std::to_string(type) + " " + std::to_string(found)); }
    CString accepted = u"3A:C4:17:00:01:02";
    std::vector<std::string> calls;
};

// A session unit whose restarts are recorded instead of searching the ports.
class Unit : public CSDevice {
public:
    Unit() { SetConfiguration(std::make_unique<ScriptedConfiguration<Unit>>(*this)); }
    void ConnectUsbToAddUnit(CConfigEditorTarget*) { restarts.push_back("add"); }
    void ConnectUsbToRemoveUnit(CConfigEditorTarget*) { restarts.push_back("remove"); }
    std::vector<std::string> restarts;
};

}  // namespace

TEST(EditorUsbSession, OnlyTheExpectedUnitIsTakenOrErased)
{
    const std::string wrong = "Wrong Device recognized! / ZV-NX470/370 Encoder 2 / Retry";
    // After a refusal the answer decides the ending. Cancel in the add session still reports
    // "added 37 0", with found 0, and restarts nothing. Retry in the remove session reports no
    // removal and starts the remove search once more.
    struct Case {
        const char* what;
        int purpose;
        const char16_t* mac;
        int answer;
        std::vector<std::string> calls;
        std::vector<std::string> restarts;
        std::vector<CString> sent;
        const char16_t* lastLog;
    } cases[] = {
        {"add: the right unit", USB_SESSION_ADD_UNIT, u"3A:C4:17:00:01:02", STEP_PROMPT_CANCEL, {"added 37 1"}, {}, {},
         u"[ts] Device Parameters have been Read via USB\r\n"},
        {"add: a unit of another row, given up", USB_SESSION_ADD_UNIT, u"3A:C4:17:00:09:09", STEP_PROMPT_CANCEL,
         {"result 0", "status Error: Connected with Wrong Device.", "added 37 0"}, {}, {},
         u"[ts] EditConfig: Connected with Wrong Device.\r\n"},
        {"remove: the right unit is erased", USB_SESSION_REMOVE_UNIT, u"3A:C4:17:00:01:02", STEP_PROMPT_CANCEL,
         {"removed 37 1"}, {}, {u"SPCSWERASE\r\nSPC SID 0000\r\n"},
         u"[ts] Device (192.168.001.053) has been Removed\r\n"},
        {"remove: another unit is not erased, Retry", USB_SESSION_REMOVE_UNIT, u"3A:C4:17:00:09:09",
         STEP_PROMPT_CONTINUE, {"result 0", "status Error: Connected with Wrong Device."}, {"remove"}, {},
         u"[ts] EditConfig: Connected with Wrong Device.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built afresh for each case, so no recorded call carries over. The frame and the editor
        // are declared before the unit, which holds pointers to both, and are therefore destroyed
        // after it.
        ScriptedDeviceUi ui;
        SessionFrame frame;
        frame.answer = c.answer;
        Editor editor;
        Unit d;
        d.SetOwner(&frame);
        d.ConfigEditor = &editor;
        d.SessionMode = 1;
        d.UsbSessionPurpose = c.purpose;
        d.DeviceType = 37;
        d.SystemID = 2;
        d.MainIPAddress = u"192.168.001.053";
        // With the purpose, this address is what separates the cases; the type, system ID and IP
        // address are the same in all four.
        d.MainMAC = c.mac;
        d.OnIdentityReceived();
        EXPECT_EQ(editor.calls, c.calls);
        EXPECT_EQ(d.restarts, c.restarts);
        EXPECT_EQ(frame.sentTexts, c.sent);
        // An accepted unit records exactly one editor call, while a refusal records at least the
        // result and the status. More than one call therefore marks the cases that must have
        // prompted, once.
        EXPECT_EQ(frame.prompts, c.calls.size() > 1 ? std::vector<std::string>{wrong} : std::vector<std::string>{});
        EXPECT_EQ(frame.logLines.back(), c.lastLog);
        // Erasing is the one case that sends text, and it also resets the unit's own ID to 0. A
        // refused unit must keep its 2.
        EXPECT_EQ(d.SystemID, c.sent.empty() ? 2 : 0);
        // The prompt flag must be down again after either answer, and also where no prompt was
        // shown.
        EXPECT_EQ(d.UsbPromptFlag, 0);
    }
}
