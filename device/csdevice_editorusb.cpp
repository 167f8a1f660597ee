// The configuration editor's USB sessions that add a unit to its plan or take
// one out of the switch. The unit on the USB port is whatever the installer
// plugged in: it is accepted only when the editor recognises it as the unit
// of the pending operation, so that a removal never erases another unit.
#include "comm/configchecktargets.h"
#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"

namespace {

constexpr int ERASE_PAUSE_MS = 20;

// The editor's "connect the USB cable" prompt for the unit it adds or
// removes, titled `caption`, with Retry and Cancel.
StepPromptRequest RetryUnitPrompt(const CConfigEditorTarget& editor, const CString& caption)
{
    return CSDevice::UsbUnitPrompt(caption,
                                   UsbPromptUnitLine(editor.GetFamily(), editor.GetCurrentInputRow(),
                                                     editor.GetInputCount(), editor.GetCurrentOutputRow()),
                                   false);
}

}  // namespace

void CSDevice::OnEditorUsbUnitIdentified()
{
    CConfigEditorTarget* editor = ConfigEditor;
    if (!editor || !Owner)
        return;
    const int purpose = UsbSessionPurpose;
    const bool adding = purpose == USB_SESSION_ADD_UNIT;
    if (editor->FindUnitWithMac(MainMAC) > 0) {
        UsbPromptFlag = 1;
        Link().CloseConnection();
        Owner->Log().LogTimed(u"EditConfig: Connected with Wrong Device.\r\n");
        editor->SetUnitResult(0);
        editor->SetStatusText(u"Error: Connected with Wrong Device.");
        const int answer = Owner->Prompts().RunStepPrompt(RetryUnitPrompt(*editor, u"Wrong Device recognized!"));
        UsbPromptFlag = 0;
        if (answer == STEP_PROMPT_CANCEL) {
            if (adding)
                editor->OnUnitConnectedForAdd(DeviceType, 0);
            else
                editor->OnUnitRemoved(DeviceType, 0);
        } else if (adding) {
            ConnectUsbToAddUnit(editor);
        } else {
            ConnectUsbToRemoveUnit(editor);
        }
        return;
    }
    if (adding) {
        Link().CloseConnection();
        // The unit now waits in the editor's plan: its session is over.
        SessionMode = 0;
        UsbSessionPurpose = 0;
        Owner->Log().LogTimed(u"Device Parameters have been Read via USB\r\n");
        editor->OnUnitConnectedForAdd(DeviceType, 1);
        return;
    }
    Link().SendCommand(u"SPCSWERASE\r\nSPC SID 0000\r\n");
    DeviceUi().Wait(ERASE_PAUSE_MS);
    SystemID = 0;
    Link().CloseConnection();
    SessionMode = 0;
    UsbSessionPurpose = 0;
    Owner->Log().LogTimed(u"Device (" + MainIPAddress + u") has been Removed\r\n");
    editor->OnUnitRemoved(DeviceType, 1);
}
