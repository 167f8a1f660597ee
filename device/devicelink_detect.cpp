// The device's poll timer tick: a configuration session's count, a
// bootloader session's tick, the search for the device's serial/USB port, or
// the controller link's tick. The port search tries one port per tick and
// reports into the frame's USB scan dialog when one is shown.
#include <vector>

#include "comm/configchecktargets.h"
#include "common/devicemodels.h"
#include "device/csdevicerecord.h"
#include "device/linkconfigsteps.h"
#include "device/unit.h"
#include "device/usbunitprompt.h"
#include "device/devicelink.h"
#include "device/csdeviceneighbours.h"
#include "device/linkfirmwaresteps.h"
#include "comm/scanprogress.h"

namespace {

constexpr WORD DETECT_PORT_ID = 8;
constexpr int FIRST_BAUD_RATE = 115200;
constexpr int FAILED_PORT_PAUSE_MS = 50;
// "\\.\" in front of a port name.
constexpr int DEVICE_PATH_PREFIX = 4;

CString DevicePath(const CString& portName) { return u"\\\\.\\" + portName; }

// The editor's prompt line for the unit it adds or removes.
CString EditorUnitLine(const CConfigEditorTarget& editor)
{
    return UsbPromptUnitLine(editor.GetFamily(), editor.GetCurrentInputRow(), editor.GetInputCount(),
                             editor.GetCurrentOutputRow());
}

// The procedure's unit: its encoder when that is a row of the inputs, else
// its decoder when that is a row of the outputs; false for neither.
bool ProcedureUnitLine(const CConfigToolTarget& target, CString& line)
{
    const int input = target.GetProcedureInputRow();
    const int output = target.GetProcedureOutputRow();
    const bool validInput = input >= 0 && input < target.GetInputCount();
    if (!validInput && !(output >= 0 && output < target.GetOutputCount()))
        return false;
    line = UsbPromptUnitLine(target.GetFamily(), input, target.GetInputCount(), output);
    return true;
}

StepPromptRequest DetectionPrompt(const CString& unitLine, bool withSkip)
{
    return UsbUnitPrompt(u"USB connection not DETECTED!", unitLine, withSkip);
}

}  // namespace

void CDeviceLink::OnDetectTimer()
{
    CSDeviceRecord& d = m_unit.Record();
    if (!d.Owner)
        return;
    if ((d.DeviceType == 0 || IsAvoipType(d.DeviceType)) && d.SessionMode > 0 && d.SessionMode != 6 &&
        (d.ConfigWizard || d.ConfigEditor))
        m_unit.Configuration().OnConfigTimeoutTick();
    if (d.FirmwareLoadingActive && d.FirmwareImageLength > 0) {
        m_unit.FirmwareLoad().OnLoadingTick();
        return;
    }
    if (d.SingleLoadingModal)
        return;
    if (d.SerialThread && d.PortSearchStepFlag) {
        RunDetectionStep();
        return;
    }
    // A link reopening after a restart, or a TFTP upload over it, holds the
    // serial/USB controller link.
    if (d.SerialThread && (RetryWaitFlag || TftpOverSerialActive))
        return;
    // A countdown (a restart, a new system ID) holds every controller link:
    // nothing is sent to a unit that is restarting, and no reply is given up.
    if (d.Owner->Waits().HoldsUnitTicks())
        return;
    if (d.Controller)
        d.Controller->OnTick();
}

void CDeviceLink::RunDetectionStep()
{
    CSDeviceRecord& d = m_unit.Record();
    CScanProgressView* dialog = d.Owner->UsbPorts().GetUsbScanDialog();
    const int count = d.SearchPortCount > 0 ? d.SearchPortCount : 1;
    const bool listSearch = d.RetryNextPortFlag != 0;
    // The list is read afresh at every step: ports come and go.
    const std::vector<CString> ports = listSearch ? d.Owner->UsbPorts().GetUsbPortList() : std::vector<CString>();
    CString candidate;
    if (!listSearch)
        candidate = d.ComPortPath;
    else if (d.ComPortIndex >= 0 && d.ComPortIndex < static_cast<int>(ports.size()))
        candidate = DevicePath(ports[static_cast<size_t>(d.ComPortIndex)]);
    const CString portName = candidate.Mid(DEVICE_PATH_PREFIX);

    if (!candidate.IsEmpty() && d.SerialThread->OpenPort(candidate, static_cast<DWORD>(d.BaudRate), DETECT_PORT_ID)) {
        d.Owner->Log().LogTimed(CString::Formatted(u"USB[%s][%d] DETECTED.\r\n", candidate, d.BaudRate));
        d.ComPortPath = candidate;
        if (dialog) {
            d.UsbScanProgress = d.ComPortIndex * 100 / count;
            if (!listSearch && d.BaudRate != FIRST_BAUD_RATE)
                d.UsbScanProgress += 100 / (count * 2);  // half-way through the port's share
            dialog->SetProgress(d.UsbScanProgress);
            dialog->SetCurrentPort(portName);
            dialog->SetStatusText(CString::Formatted(u"Checking %s [%d]", portName, d.BaudRate), 0);
        }
        d.PortSearchStepFlag = 0;
        PortOpenFlag = true;
        Connect(1, 0);
        return;
    }
    d.SerialThread->ClosePort();
    if (dialog) {
        d.UsbScanProgress = d.ComPortIndex * 100 / count;
        dialog->SetProgress(d.UsbScanProgress);
        dialog->SetStatusText(u"Can't open " + portName, 0);
    }
    DeviceUi().Wait(FAILED_PORT_PAUSE_MS);
    if (listSearch) {
        ++d.ComPortIndex;
        if (d.ComPortIndex < static_cast<int>(ports.size()))
            return;  // the next tick tries the next port
        ReportNotDetected(u"Not found");
        return;
    }
    ReportNotDetected(d.ComPortPath.Mid(DEVICE_PATH_PREFIX));
}

void CDeviceLink::ReportNotDetected(const CString& currentPort)
{
    CSDeviceRecord& d = m_unit.Record();
    StopPollTimer();
    d.ComPortIndex = 0;
    d.Owner->Log().LogTimed(u"USB connection not DETECTED.\r\n");
    if (CScanProgressView* dialog = d.Owner->UsbPorts().GetUsbScanDialog()) {
        dialog->SetCurrentPort(currentPort);
        d.UsbScanProgress = 100;
        dialog->SetProgress(100);
        dialog->SetFound(0);
        dialog->SetStatusText(u"USB connection not DETECTED", 0);
        dialog->OnScanFinished(0, 0);
    }
    if (d.SessionMode <= 0 || d.SessionMode == 6)
        return;
    if (d.ConfigWizard) {
        if (RunProcedureDetectionPrompt(*d.ConfigWizard))
            m_unit.Configuration().ConnectUsbForConfig(d.ConfigWizard, 0);
        return;
    }
    CConfigEditorTarget* editor = d.ConfigEditor;
    if (!editor)
        return;
    const int purpose = d.UsbSessionPurpose;
    if (purpose == USB_SESSION_REMOVE_UNIT || purpose == USB_SESSION_ADD_UNIT) {
        d.UsbPromptFlag = 1;
        CloseConnection();
        const int answer = d.Owner->Prompts().RunStepPrompt(DetectionPrompt(EditorUnitLine(*editor), false));
        d.UsbPromptFlag = 0;
        if (answer == STEP_PROMPT_CANCEL) {
            if (purpose == USB_SESSION_ADD_UNIT)
                editor->OnUnitConnectedForAdd(d.DeviceType, 0);
            else
                editor->OnUnitRemoved(d.DeviceType, 0);
        } else if (purpose == USB_SESSION_ADD_UNIT) {
            m_unit.Configuration().ConnectUsbToAddUnit(editor);
        } else {
            m_unit.Configuration().ConnectUsbToRemoveUnit(editor);
        }
        return;
    }
    if (RunProcedureDetectionPrompt(*editor))
        m_unit.Configuration().ConnectForConfigEdit(editor, m_unit.Configuration().EditorLinkChoice(), 0);
}

bool CDeviceLink::RunProcedureDetectionPrompt(CConfigToolTarget& target)
{
    CSDeviceRecord& d = m_unit.Record();
    target.SetUnitResult(0);
    target.SetStatusText(u"Warning: USB connection not DETECTED.");
    CString line;
    if (ProcedureUnitLine(target, line)) {
        d.UsbPromptFlag = 1;
        CloseConnection();
        const int answer = d.Owner->Prompts().RunStepPrompt(DetectionPrompt(line, true));
        if (answer != STEP_PROMPT_CONTINUE) {
            // Skip leaves the unit failed and moves on; Cancel ends the run.
            target.OnProcedureTerminated(CString());
            if (answer == STEP_PROMPT_CANCEL)
                target.ClearPendingUnits();
            d.UsbPromptFlag = 0;
            target.RunProcedureStep();
            return false;
        }
        d.UsbPromptFlag = 0;
    }
    d.DeviceType = 0;
    if (d.Controller)
        d.Controller->TypeCode = 0;
    return true;
}

void CDeviceLink::EndSilentNamedPort()
{
    if (!m_unit.Record().Owner)
        return;
    CloseSerialPort();
    m_unit.Record().BaudRate = FIRST_BAUD_RATE;
    ReportNotDetected(m_unit.Record().ComPortPath.Mid(DEVICE_PATH_PREFIX));
}
