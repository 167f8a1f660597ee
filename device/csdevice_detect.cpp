// The device's poll timer tick: a configuration session's count, a
// bootloader session's tick, the search for the device's serial/USB port, or
// the controller link's tick. The port search tries one port per tick and
// reports into the frame's USB scan dialog when one is shown.
#include <vector>

#include "comm/configchecktargets.h"
#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"
#include "device/devicefirmwareload.h"
#include "device/devicetftplink.h"
#include "comm/scanprogress.h"

namespace {

bool IsAvoipUnit(int typeCode) { return typeCode >= 37 && typeCode <= 42; }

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
    return CUnitConfiguration::UsbUnitPrompt(u"USB connection not DETECTED!", unitLine, withSkip);
}

}  // namespace

void CSDevice::OnDetectTimer()
{
    if (!Owner)
        return;
    if ((DeviceType == 0 || IsAvoipUnit(DeviceType)) && SessionMode > 0 && SessionMode != 6 &&
        (ConfigWizard || ConfigEditor))
        Configuration().OnConfigTimeoutTick();
    if (FirmwareLoadingActive && FirmwareImageLength > 0) {
        m_firmwareLoad->OnLoadingTick();
        return;
    }
    if (SingleLoadingModal)
        return;
    if (SerialThread && PortSearchStepFlag) {
        RunDetectionStep();
        return;
    }
    // A link reopening after a restart, or a TFTP upload over it, holds the
    // serial/USB controller link.
    if (SerialThread && (RetryWaitFlag || m_tftpLink->TftpOverSerialActive))
        return;
    if (Controller)
        Controller->OnTick();
}

void CSDevice::RunDetectionStep()
{
    CScanProgressView* dialog = Owner->UsbPorts().GetUsbScanDialog();
    const int count = SearchPortCount > 0 ? SearchPortCount : 1;
    const bool listSearch = RetryNextPortFlag != 0;
    // The list is read afresh at every step: ports come and go.
    const std::vector<CString> ports = listSearch ? Owner->UsbPorts().GetUsbPortList() : std::vector<CString>();
    CString candidate;
    if (!listSearch)
        candidate = ComPortPath;
    else if (ComPortIndex >= 0 && ComPortIndex < static_cast<int>(ports.size()))
        candidate = DevicePath(ports[static_cast<size_t>(ComPortIndex)]);
    const CString portName = candidate.Mid(DEVICE_PATH_PREFIX);

    if (!candidate.IsEmpty() && SerialThread->OpenPort(candidate, static_cast<DWORD>(BaudRate), DETECT_PORT_ID)) {
        Owner->Log().LogTimed(CString::Formatted(u"USB[%s][%d] DETECTED.\r\n", candidate, BaudRate));
        ComPortPath = candidate;
        if (dialog) {
            UsbScanProgress = ComPortIndex * 100 / count;
            if (!listSearch && BaudRate != FIRST_BAUD_RATE)
                UsbScanProgress += 100 / (count * 2);  // half-way through the port's share
            dialog->SetProgress(UsbScanProgress);
            dialog->SetCurrentPort(portName);
            dialog->SetStatusText(CString::Formatted(u"Checking %s [%d]", portName, BaudRate), 0);
        }
        PortSearchStepFlag = 0;
        PortOpenFlag = true;
        Connect(1, 0);
        return;
    }
    SerialThread->ClosePort();
    if (dialog) {
        UsbScanProgress = ComPortIndex * 100 / count;
        dialog->SetProgress(UsbScanProgress);
        dialog->SetStatusText(u"Can't open " + portName, 0);
    }
    DeviceUi().Wait(FAILED_PORT_PAUSE_MS);
    if (listSearch) {
        ++ComPortIndex;
        if (ComPortIndex < static_cast<int>(ports.size()))
            return;  // the next tick tries the next port
        ReportNotDetected(u"Not found");
        return;
    }
    ReportNotDetected(ComPortPath.Mid(DEVICE_PATH_PREFIX));
}

void CSDevice::ReportNotDetected(const CString& currentPort)
{
    StopPollTimer();
    ComPortIndex = 0;
    Owner->Log().LogTimed(u"USB connection not DETECTED.\r\n");
    if (CScanProgressView* dialog = Owner->UsbPorts().GetUsbScanDialog()) {
        dialog->SetCurrentPort(currentPort);
        UsbScanProgress = 100;
        dialog->SetProgress(100);
        dialog->SetFound(0);
        dialog->SetStatusText(u"USB connection not DETECTED", 0);
        dialog->OnScanFinished(0, 0);
    }
    if (SessionMode <= 0 || SessionMode == 6)
        return;
    if (ConfigWizard) {
        if (RunProcedureDetectionPrompt(*ConfigWizard))
            Configuration().ConnectUsbForConfig(ConfigWizard, 0);
        return;
    }
    CConfigEditorTarget* editor = ConfigEditor;
    if (!editor)
        return;
    const int purpose = UsbSessionPurpose;
    if (purpose == USB_SESSION_REMOVE_UNIT || purpose == USB_SESSION_ADD_UNIT) {
        UsbPromptFlag = 1;
        CloseConnection();
        const int answer = Owner->Prompts().RunStepPrompt(DetectionPrompt(EditorUnitLine(*editor), false));
        UsbPromptFlag = 0;
        if (answer == STEP_PROMPT_CANCEL) {
            if (purpose == USB_SESSION_ADD_UNIT)
                editor->OnUnitConnectedForAdd(DeviceType, 0);
            else
                editor->OnUnitRemoved(DeviceType, 0);
        } else if (purpose == USB_SESSION_ADD_UNIT) {
            Configuration().ConnectUsbToAddUnit(editor);
        } else {
            Configuration().ConnectUsbToRemoveUnit(editor);
        }
        return;
    }
    if (RunProcedureDetectionPrompt(*editor))
        Configuration().ConnectForConfigEdit(editor, Configuration().EditorConnectionChoice, 0);
}

bool CSDevice::RunProcedureDetectionPrompt(CConfigToolTarget& target)
{
    target.SetUnitResult(0);
    target.SetStatusText(u"Warning: USB connection not DETECTED.");
    CString line;
    if (ProcedureUnitLine(target, line)) {
        UsbPromptFlag = 1;
        CloseConnection();
        const int answer = Owner->Prompts().RunStepPrompt(DetectionPrompt(line, true));
        if (answer != STEP_PROMPT_CONTINUE) {
            // Skip leaves the unit failed and moves on; Cancel ends the run.
            target.OnProcedureTerminated(CString());
            if (answer == STEP_PROMPT_CANCEL)
                target.ClearPendingUnits();
            UsbPromptFlag = 0;
            target.RunProcedureStep();
            return false;
        }
        UsbPromptFlag = 0;
    }
    DeviceType = 0;
    if (Controller)
        Controller->TypeCode = 0;
    return true;
}

void CSDevice::EndSilentNamedPort()
{
    if (!Owner)
        return;
    CloseSerialPort();
    BaudRate = FIRST_BAUD_RATE;
    ReportNotDetected(ComPortPath.Mid(DEVICE_PATH_PREFIX));
}
