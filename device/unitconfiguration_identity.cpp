// The checks that the configuration tool and the configuration editor run on
// an AV-over-IP unit of their procedure once its first status report told
// who it is: the right kind of unit for the row, a MAC address no earlier
// unit of the run reported, firmware 1.4.7 or newer (or "-II" hardware), and
// the optional firmware update. A unit that passes gets its planned settings
// and the configuration write (SPM); a refused unit is either connected again
// (Continue) or ended through the dialog's procedure step.
//
// Every prompt runs modally on the user-interface thread; while one is open
// the unit's prompt flag pauses the configuration time-out.
#include "comm/mc_controller.h"
#include "common/devicemodels.h"
#include "comm/configchecktargets.h"
#include "device/configplansource.h"
#include "device/csdevicerecord.h"
#include "device/devicelink.h"
#include "device/unit.h"
#include "device/unitconfiguration.h"
#include "device/csdeviceneighbours.h"
#include "device/devicefirmware.h"
#include "device/firmwareloading.h"
#include "device/usbunitprompt.h"

namespace {

constexpr int SUPPORTED_FIRMWARE = 10407;  // 1.4.7
constexpr int UPDATE_START_PAUSE_MS = 500;
constexpr int SET_PARAMETERS_TICKS = 1500;
constexpr int SESSION_SET_PARAMETERS = 3;
constexpr int SESSION_BOOTLOADER = 6;

// The caption of the update request for the unit's model.
CString UpdateRequestCaption(int typeCode, int variant)
{
    const bool second = variant == 1;
    switch (typeCode) {
    case 40:
        return second ? u"Request to update ZV-NX5700DEC-II Firmware." : u"Request to update ZV-NX5700DEC Firmware.";
    case 39:
        return second ? u"Request to update ZV-NX5700ENC-II Firmware." : u"Request to update ZV-NX5700ENC Firmware.";
    case 42:
        return u"Request to update ZV-NX370DEC Firmware.";
    case 41:
        return u"Request to update ZV-NX370ENC Firmware.";
    case 37:
        return second ? u"Request to update ZV-NX470ENC-II Firmware." : u"Request to update ZV-NX470ENC Firmware.";
    case 38:
        return second ? u"Request to update ZV-NX470DEC-II Firmware." : u"Request to update ZV-NX470DEC Firmware.";
    default:
        return u"Request to update Firmware.";
    }
}

// One run of the checks for the tool or the editor (`editor` set).
class IdentityCheck {
public:
    IdentityCheck(CUnit& checked, CUnitConfiguration& unitProcedures, CConfigToolTarget& procedure,
                  CConfigEditorTarget* configEditor)
        : unit(checked), d(checked.Record()), procedures(unitProcedures), roles(*d.Owner), target(procedure),
          editor(configEditor),
          prefix(editor ? u"EditConfig: " : u"AutoConfig: ")
    {
    }

    void RunProcedureChecks()
    {
        if (CheckKind() || CheckMac() || CheckFirmwareSupport() || AskFirmwareUpdate())
            return;
        SetParameters();
    }

    // The editor's session that clears the system ID of the unit before its
    // run: only the unit the editor expects is touched.
    void RunAutoConfigSession()
    {
        if (editor->FindUnitWithMac(d.MainMAC) <= 0) {
            procedures.ClearSystemId();
            return;
        }
        Hold();
        Fail(u"Connected with Wrong Device.");
        const CString line = UsbPromptUnitLine(editor->GetFamily(), editor->GetCurrentInputRow(),
                                               editor->GetInputCount(), editor->GetCurrentOutputRow());
        const int answer = roles.Prompts().RunStepPrompt(UsbUnitPrompt(u"Wrong Device recognized!", line, true));
        Terminate(answer);
        d.UsbPromptFlag = 0;
        if (answer == STEP_PROMPT_CONTINUE)
            procedures.ConnectUsbForAutoConfig(editor);
        else
            target.RunProcedureStep();
    }

private:
    CUnit& unit;
    CSDeviceRecord& d;
    CUnitConfiguration& procedures;
    CDeviceSessionRoles& roles;
    CConfigToolTarget& target;
    CConfigEditorTarget* editor;
    CString prefix;

    void Hold()
    {
        d.UsbPromptFlag = 1;
        unit.Link().CloseConnection();
    }

    // The log line, the failed result and the status of a refusal.
    void Fail(const CString& what)
    {
        roles.Log().LogTimed(prefix + what + u"\r\n");
        target.SetUnitResult(0);
        target.SetStatusText(u"Error: " + what);
    }

    int AskUnit(const CString& caption)
    {
        const CString line = UsbPromptUnitLine(target.GetFamily(), target.GetProcedureInputRow(),
                                               target.GetInputCount(), target.GetProcedureOutputRow());
        return roles.Prompts().RunStepPrompt(UsbUnitPrompt(caption, line, true));
    }

    // Skip ends the unit, Cancel the whole run.
    void Terminate(int answer)
    {
        if (answer == STEP_PROMPT_CONTINUE)
            return;
        target.OnProcedureTerminated(CString());
        if (answer == STEP_PROMPT_CANCEL)
            target.ClearPendingUnits();
    }

    // After a refusal's prompt: the unit ends, or (Continue) it is identified
    // again from scratch on a new connection.
    void Refuse(int answer)
    {
        d.UsbPromptFlag = 0;
        if (answer != STEP_PROMPT_CONTINUE) {
            target.RunProcedureStep();
            return;
        }
        d.DeviceType = 0;
        if (d.Controller)
            d.Controller->TypeCode = 0;
        if (editor)
            procedures.ConnectForConfigEdit(editor, procedures.EditorConnectionChoice, 0);
        else
            procedures.ConnectUsbForConfig(&target, 0);
    }

    bool KindMismatch() const
    {
        const int input = target.GetProcedureInputRow();
        const int output = target.GetProcedureOutputRow();
        const bool encoderRow = input >= 0 && input < target.GetInputCount();
        const bool decoderRow = !encoderRow && output >= 0 && output < target.GetOutputCount();
        const int t = d.DeviceType;
        switch (target.GetFamily()) {
        case 2:
            return (encoderRow && t != 39) || (decoderRow && t != 40);
        case 1:
            return (encoderRow && t != 37 && t != 41) || (decoderRow && t != 38 && t != 42);
        default:
            return false;
        }
    }

    bool CheckKind()
    {
        if (!KindMismatch())
            return false;
        Hold();
        // The editor asks nothing about a unit of the NX470/370 family.
        const bool ask = !editor || target.GetFamily() == 2;
        const int answer = ask ? AskUnit(u"Wrong device type!") : STEP_PROMPT_SKIP;
        if (ask)
            Terminate(answer);
        Fail(u"Wrong device type.");
        Refuse(answer);
        return true;
    }

    bool CheckMac()
    {
        // The tool's FindUnitWithMac searches the units of the run before this
        // one; the editor's names the unit it expects.
        const int earlier = editor ? editor->FindEarlierUnitWithMac(d.MainMAC) : target.FindUnitWithMac(d.MainMAC);
        const int wrongUnit = editor ? editor->FindUnitWithMac(d.MainMAC) : 0;
        if (earlier <= 0 && wrongUnit <= 0)
            return false;
        Hold();
        Fail(earlier > 0 ? u"MAC Address Duplication." : u"Connected with Wrong Device.");
        const int answer = AskUnit(editor ? u"MAC Address Duplication or Wrong Device!" : u"MAC Address Duplication!");
        Terminate(answer);
        Refuse(answer);
        return true;
    }

    // Firmware older than 1.4.7 on original hardware: updated, or the unit ends.
    bool CheckFirmwareSupport()
    {
        if (d.MainVersionNumber >= SUPPORTED_FIRMWARE || UnitHardwareVariant(d) != 0)
            return false;
        if (d.Controller)
            d.Controller->ClearTickCount();
        d.UsbPromptFlag = 1;
        Fail(u"Unsupported Firmware.");
        const bool decoders = IsDecoderType(d.DeviceType);
        CDeviceFirmware(unit).ReadFirmwareDescriptor();
        if (target.GetUpdateAllFirmware(decoders)) {
            StartUpdate(true, prefix);
            return true;
        }
        FirmwarePromptRequest r;
        r.kind = FirmwarePromptRequest::UNSUPPORTED;
        r.caption = u"Unsupported Firmware!";
        r.lines[0] = u"Device firmware has to be";
        r.lines[1] = u"1.4.7 or newer.";
        r.lines[2] = u"Currently it is " + d.MainVersion + u".";
        int applyForAll = 0;
        const int answer = roles.Prompts().RunFirmwarePrompt(r, &unit.Device(), applyForAll);
        if (answer == STEP_PROMPT_CONTINUE) {
            target.SetUpdateAllFirmware(decoders, applyForAll);
            StartUpdate(false, prefix);
            return true;
        }
        unit.Link().CloseConnection();
        Terminate(answer);
        d.UsbPromptFlag = 0;
        target.RunProcedureStep();
        return true;
    }

    // The always-ask question on supported firmware; false when the unit goes
    // on to its parameters.
    bool AskFirmwareUpdate()
    {
        if (procedures.FirmwareQuestionFlag != 1)
            return false;
        procedures.FirmwareQuestionFlag = 0;
        if (d.Controller)
            d.Controller->ClearTickCount();
        d.UsbPromptFlag = 1;
        // These lines name the tool's procedure in the editor too.
        roles.Log().LogTimed(u"AutoConfig: Request to update Firmware.\r\n");
        target.SetUnitResult(0);
        target.SetStatusText(u"Request: Is update Firmware.");
        const bool decoders = IsDecoderType(d.DeviceType);
        CDeviceFirmware(unit).ReadFirmwareDescriptor();
        if (target.GetUpdateAllFirmware(decoders) && HoldsImage()) {
            StartUpdate(true, u"AutoConfig: ");
            return true;
        }
        FirmwarePromptRequest r;
        r.kind = FirmwarePromptRequest::UPDATE_REQUEST;
        r.caption = UpdateRequestCaption(d.DeviceType, UnitHardwareVariant(d));
        r.lines[0] = u"Do you want to Update Device Firmware?";
        r.lines[1] = u"Currently it is " + d.MainVersion + u".";
        r.lines[2] = u"Release date is " + d.ReleaseDate + u".";
        int applyForAll = 0;
        if (roles.Prompts().RunFirmwarePrompt(r, &unit.Device(), applyForAll) == STEP_PROMPT_CONTINUE) {
            target.SetUpdateAllFirmware(decoders, applyForAll);
            StartUpdate(false, u"AutoConfig: ");
            return true;
        }
        d.UsbPromptFlag = 0;
        return false;
    }

    bool HoldsImage() const { return d.FirmwareImage && d.FirmwareImageLength > 0; }

    // The unit goes into its bootloader session for the update; without a
    // firmware image to load the update cannot start, and the unit fails as
    // a load that failed (instead of waiting for a load that never comes).
    void StartUpdate(bool pause, const CString& logPrefix)
    {
        d.SessionMode = SESSION_BOOTLOADER;
        if (d.Controller)
            d.Controller->ClearTickCount();
        d.UsbPromptFlag = 0;
        if (pause)
            DeviceUi().Wait(UPDATE_START_PAUSE_MS);
        if (!HoldsImage()) {
            unit.LinkUnit().OnFirmwareLoadFailed();
            return;
        }
        roles.Log().LogTimed(logPrefix + u"Update Firmware.\r\n");
        target.SetStatusText(u"Update Firmware.");
        CDeviceFirmware(unit).StartFirmwareUpdate();
    }

    void SetParameters()
    {
        if (d.ConfigPlan)
            d.ConfigPlan->ApplyPlannedSettings(&unit.Device());
        target.SetStatusText(u"Get Device Status Successfully.");
        if (!editor || d.UsbSessionPurpose == 0)
            target.UpdateProgress(2);
        d.SessionMode = SESSION_SET_PARAMETERS;
        procedures.ConfigTimeoutTicks = SET_PARAMETERS_TICKS;
        roles.Log().LogTimed(prefix + u"Set Parameters\r\n");
        // The configuration is written and read back when SPM reaches the
        // head of the controller link's queue.
        if (d.Controller)
            d.Controller->QueueSpm();
    }
};

}  // namespace

void CUnitConfiguration::CheckConfigUnitIdentity()
{
    if (!m_record.Owner)
        return;
    if (m_record.ConfigWizard) {
        IdentityCheck(m_unit, *this, *m_record.ConfigWizard, nullptr).RunProcedureChecks();
        return;
    }
    if (!m_record.ConfigEditor)
        return;
    switch (m_record.UsbSessionPurpose) {
    case USB_SESSION_REMOVE_UNIT:
    case USB_SESSION_ADD_UNIT:
        OnEditorUsbUnitIdentified();
        break;
    case USB_SESSION_AUTOCONFIG:
        IdentityCheck(m_unit, *this, *m_record.ConfigEditor, m_record.ConfigEditor).RunAutoConfigSession();
        break;
    default:
        IdentityCheck(m_unit, *this, *m_record.ConfigEditor, m_record.ConfigEditor).RunProcedureChecks();
        break;
    }
}
