// The time-out of a configuration session of the configuration tool or
// editor, counted in the device's poll ticks, and the prompt that follows it:
// the unit's link is closed and the user tries the unit again, skips it or
// cancels the run. The same prompt follows a bootloader time-out of a
// firmware update inside the procedure.
#include "comm/mc_controller.h"
#include "comm/configchecktargets.h"
#include "device/csdevicerecord.h"
#include "device/devicelink.h"
#include "device/unit.h"
#include "device/unitconfiguration.h"
#include "device/csdeviceneighbours.h"
#include "device/usbunitprompt.h"
#include "platform/nestedloops.h"

namespace {

constexpr int PROGRESS_TIMED_OUT = 8;

StepPromptRequest TimeoutPrompt(const CString& cause)
{
    StepPromptRequest r;
    r.caption = u"Timeout Error!";
    r.continueCaption = u"Retry";
    r.lines[0] = cause;
    r.lines[1] = u"Please re-configure it";
    r.lines[2] = u"now or after all other devices are done.";
    return r;
}

}  // namespace

void CUnitConfiguration::OnConfigTimeoutTick()
{
    if (ConfigTimeoutTicks >= 2) {
        if (m_record.UsbPromptFlag != 1)
            --ConfigTimeoutTicks;
        return;
    }
    const bool expired = ConfigTimeoutTicks == 1;
    // The prompt closes the link and may start the next unit: not inside a
    // wait of a step that still works on this one. A tick outside any wait shows it.
    if (expired && !platform::AtTopOfLoop())
        return;
    // Cleared before the prompt: a Retry's reconnection arms the count anew.
    ConfigTimeoutTicks = 0;
    if (expired)
        RunConfigTimeoutPrompt(u"Timeout Error in Device Configuration.");
}

void CUnitConfiguration::RunConfigTimeoutPrompt(const CString& cause)
{
    m_unit.Link().CloseConnection();
    if (!m_record.Owner)
        return;
    CConfigToolTarget* procedure = m_record.ConfigWizard;
    CConfigEditorTarget* editor = m_record.ConfigWizard ? nullptr : m_record.ConfigEditor;
    if (!procedure && !editor)
        return;
    const int purpose = m_record.UsbSessionPurpose;
    if (editor && (purpose == USB_SESSION_REMOVE_UNIT || purpose == USB_SESSION_ADD_UNIT)) {
        m_record.UsbPromptFlag = 1;
        m_unit.Link().CloseConnection();
        const CString line = UsbPromptUnitLine(editor->GetFamily(), editor->GetCurrentInputRow(),
                                               editor->GetInputCount(), editor->GetCurrentOutputRow());
        const int answer = m_record.Owner->Prompts().RunStepPrompt(UsbUnitPrompt(u"Timeout Error!", line, false));
        const bool adding = purpose == USB_SESSION_ADD_UNIT;
        if (answer == STEP_PROMPT_CANCEL) {
            // The prompt flag stays set: the session is over.
            if (adding)
                editor->OnUnitConnectedForAdd(m_record.DeviceType, 0);
            else
                editor->OnUnitRemoved(m_record.DeviceType, 0);
            return;
        }
        m_record.UsbPromptFlag = 0;
        if (adding)
            ConnectUsbToAddUnit(editor);
        else
            ConnectUsbToRemoveUnit(editor);
        return;
    }
    if (!procedure)
        procedure = editor;
    procedure->ForgetCurrentUnit();
    procedure->SetStatusText(cause);
    if (!editor || purpose == 0)
        procedure->UpdateProgress(PROGRESS_TIMED_OUT);
    const int answer = m_record.Owner->Prompts().RunStepPrompt(TimeoutPrompt(cause));
    if (answer == STEP_PROMPT_CONTINUE) {
        ConfigTimeoutTicks = 0;
        m_record.DeviceType = 0;
        if (m_record.Controller)
            m_record.Controller->TypeCode = 0;
        if (editor)
            ConnectForConfigEdit(editor, EditorConnectionChoice, 0);
        else
            ConnectUsbForConfig(procedure, 0);
        return;
    }
    procedure->OnProcedureTerminated(CString());
    if (answer == STEP_PROMPT_CANCEL)
        procedure->ClearPendingUnits();
    procedure->RunProcedureStep();
}
