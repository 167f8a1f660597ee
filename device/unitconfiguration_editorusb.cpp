// The configuration editor's USB sessions that add a unit to its plan or take
// one out of the switch. The unit on the USB port is whatever the installer
// plugged in: it is accepted only when the editor recognises it as the unit
// of the pending operation, so that a removal never erases another unit.
#include "comm/configchecktargets.h"
#include "device/csdevicerecord.h"
#include "device/devicelink.h"
#include "device/unit.h"
#include "device/unitconfiguration.h"
#include "device/csdeviceneighbours.h"
#include "device/usbunitprompt.h"

namespace {

constexpr int ERASE_PAUSE_MS = 20;

// The editor's "connect the USB cable" prompt for the unit it adds or
// removes, titled `caption`, with Retry and Cancel.
StepPromptRequest RetryUnitPrompt(const CConfigEditorTarget& editor, const CString& caption)
{
    return UsbUnitPrompt(caption,
                                             UsbPromptUnitLine(editor.GetFamily(), editor.GetCurrentInputRow(),
                                                               editor.GetInputCount(), editor.GetCurrentOutputRow()),
                                             false);
}

}  // namespace

void CUnitConfiguration::OnEditorUsbUnitIdentified()
{
    CConfigEditorTarget* editor = m_record.ConfigEditor;
    if (!editor || !m_record.Owner)
        return;
    const int purpose = m_record.UsbSessionPurpose;
    const bool adding = purpose == USB_SESSION_ADD_UNIT;
    if (editor->FindUnitWithMac(m_record.MainMAC) > 0) {
        m_record.UsbPromptFlag = 1;
        m_unit.Link().CloseConnection();
        m_record.Owner->Log().LogTimed(u"EditConfig: Connected with Wrong Device.\r\n");
        editor->SetUnitResult(0);
        editor->SetStatusText(u"Error: Connected with Wrong Device.");
        const int answer = m_record.Owner->Prompts().RunStepPrompt(RetryUnitPrompt(*editor, u"Wrong Device recognized!"));
        m_record.UsbPromptFlag = 0;
        if (answer == STEP_PROMPT_CANCEL) {
            if (adding)
                editor->OnUnitConnectedForAdd(m_record.DeviceType, 0);
            else
                editor->OnUnitRemoved(m_record.DeviceType, 0);
        } else if (adding) {
            ConnectUsbToAddUnit(editor);
        } else {
            ConnectUsbToRemoveUnit(editor);
        }
        return;
    }
    if (adding) {
        m_unit.Link().CloseConnection();
        // The unit now waits in the editor's plan: its session is over.
        m_record.SessionMode = 0;
        m_record.UsbSessionPurpose = 0;
        m_record.Owner->Log().LogTimed(u"Device Parameters have been Read via USB\r\n");
        editor->OnUnitConnectedForAdd(m_record.DeviceType, 1);
        return;
    }
    m_unit.Link().SendCommand(u"SPCSWERASE\r\nSPC SID 0000\r\n");
    DeviceUi().Wait(ERASE_PAUSE_MS);
    m_record.SystemID = 0;
    m_unit.Link().CloseConnection();
    m_record.SessionMode = 0;
    m_record.UsbSessionPurpose = 0;
    m_record.Owner->Log().LogTimed(u"Device (" + m_record.MainIPAddress + u") has been Removed\r\n");
    editor->OnUnitRemoved(m_record.DeviceType, 1);
}
