// The step after an AV-over-IP unit acknowledged its configuration write
// ("DONE" to SPM): the written values become the unit's known values, and the
// unit is finished by whoever wrote it. The configuration tool and editor
// wait for the unit's restart and report it configured (or failed, when the
// write did not verify); the tool in
// one-to-one mode first reconnects over TCP at the unit's new address and has
// the configuration checked. A write from a property panel reopens the link
// after the restart and reads the whole configuration again.
//
// The waits hold the calling thread, as the restart of the unit takes that
// long anyway; the poll timer is stopped meanwhile.
#include "comm/mc_controller.h"
#include "comm/configchecktargets.h"
#include "device/csdevicerecord.h"
#include "device/devicelink.h"
#include "device/unit.h"
#include "device/unitconfiguration.h"
#include "device/csdeviceneighbours.h"
#include "device/modeltitle.h"

namespace {

constexpr int CONFIG_CHECK_TICKS = 300;
constexpr int CHECK_SESSION_MODE = 5;
constexpr int LINK_KIND_USB = 0;
constexpr int LINK_KIND_RS232 = 2;
constexpr int LINK_KIND_TCP = 3;
constexpr double TCP_POLL_SECONDS = 0.01;
// Port rows whose settings the configuration write carries.
constexpr int WRITTEN_PORT_ROWS = 3;
// The restart countdown after a property panel's write.
constexpr int RESTART_COUNTDOWN_KIND = 1;
constexpr int RESTART_COUNTDOWN_SECONDS = 30;
constexpr int NO_FRAME_RESTART_MS = 5000;

void Wait(int ms) { DeviceUi().Wait(ms); }

void Log(const CSDeviceRecord& d, const CString& text)
{
    if (d.Owner)
        d.Owner->Log().LogTimed(text);
}

// The unit now holds what was written to it: after a write that verified,
// every written setting; after one that failed, only the groups its last
// read-back confirmed (the port rows are not read back, so they stay as the
// unit last reported them).
void AcceptWrittenSettings(CSDeviceRecord& d, bool writeFailed, const CUnitConfiguration::ConfirmedSettings& confirmed)
{
    if (!writeFailed || confirmed.main) {
        d.DeviceName = d.NewDeviceName;
        d.MainIPAddress = d.NewMainIPAddress;
        d.MainIPMask = d.NewMainIPMask;
        d.MainIPGateway = d.NewMainIPGateway;
    }
    if (!writeFailed || confirmed.video) {
        d.VideoIPAddress = d.NewVideoIPAddress;
        d.VideoIPMask = d.NewVideoIPMask;
        d.VideoIPGateway = d.NewVideoIPGateway;
    }
    if (!writeFailed || confirmed.systemId)
        d.SystemID = d.NewSystemID;
    if (writeFailed)
        return;
    d.Main_APIPort = d.NewMain_APIPort;
    for (int p = 0; p < WRITTEN_PORT_ROWS; ++p) {
        d.Level[p] = d.NewLevel[p];
        d.APIMode[p] = d.NewAPIMode[p];
        d.PortMode[p] = d.NewPortMode[p];
        d.APIPort[p] = d.NewAPIPort[p];
        d.TxGID[p] = d.NewTxGID[p];
        d.RxGID[p] = d.NewRxGID[p];
        d.RSBaudrate[p] = d.NewRSBaudrate[p];
        d.RSLength[p] = d.NewRSLength[p];
        d.RSParity[p] = d.NewRSParity[p];
        d.RSStop[p] = d.NewRSStop[p];
    }
}

// The tool's or editor's progress bar; the editor's add and remove sessions
// keep theirs.
struct OwnerProgress {
    CConfigToolTarget& owner;
    bool shown;
    void operator()(int step) const
    {
        if (shown)
            owner.UpdateProgress(step);
    }
};

// The rest of the unit's restart, then the unit is reported configured, or
// failed when its write did not verify: a unit that acknowledged the write
// but sent back differences or nothing is never reported configured.
void EndAfterRestart(CUnit& unit, const OwnerProgress& progress, bool writeFailed)
{
    CSDeviceRecord& d = unit.Record();
    Wait(3000);
    progress(5);
    Wait(3000);
    progress(6);
    Wait(2000);
    progress(7);
    Wait(2000);
    if (writeFailed) {
        Log(d, u"AutoConfig: Configuration failed.\r\n");
        progress.owner.SetUnitResult(0);
        progress.owner.SetStatusText(u"Error: Device Configuration failed.");
    } else {
        Log(d, u"AutoConfig: Successfully Done.\r\n");
        progress.owner.SetUnitResult(1);
        progress.owner.SetStatusText(u"Set Device Configuration Successfully.");
    }
    progress.owner.RunProcedureStep();
}

// The unit is reconnected over TCP at its new address and its configuration
// is checked; the check ends the unit at the tool. A unit that cannot be
// reached is prompted for until it answers or the installer gives up.
void CheckOverIp(CUnit& unit, CUnitConfiguration& procedures, CConfigToolTarget& tool)
{
    CSDeviceRecord& d = unit.Record();
    Wait(8000);
    tool.UpdateProgress(5);
    Log(d, u"AutoConfig: Check Configuration via IP.\r\n");
    tool.SetStatusText(u"Check Configuration via IP.");
    if (d.Controller)
        d.Controller->ResetQueue();
    Wait(8000);
    tool.UpdateProgress(6);
    Wait(8000);
    tool.UpdateProgress(7);

    d.SessionMode = CHECK_SESSION_MODE;
    procedures.ConfigTimeoutTicks = CONFIG_CHECK_TICKS;
    Log(d, u"AutoConfig: Connect TCPIP\r\n");
    procedures.SetConfigCheckTcpTarget();
    // Only the check can mark this unit configured.
    tool.SetUnitResult(0);
    while (!unit.Link().ConnectTcp()) {
        unit.Link().CloseConnection();
        tool.SetUnitResult(0);
        tool.SetStatusText(u"Timeout Error in Device Configuration Checking.");
        tool.UpdateProgress(8);
        // Without a frame there is neither a link nor anyone to ask: the unit
        // ends as failed, as if skipped.
        const int answer = d.Owner ? d.Owner->Prompts().RunStepPrompt(ConfigCheckRetryPrompt()) : STEP_PROMPT_SKIP;
        if (!AnswerConfigCheckRetryPrompt(tool, answer))
            return;
        procedures.SetConfigCheckTcpTarget();
    }
    Wait(50);
    unit.Link().StartPollTimer(TCP_POLL_SECONDS);
    if (!d.Controller)
        d.Controller = new DeviceController(&unit.LinkUnit(), d.DeviceType);
    d.Controller->OpenSession(SESSION_SRP);
}

// The tool or the editor: the restart is waited for, then the unit ends
// configured (or failed), or (tool in one-to-one mode) its configuration is
// checked. A write that did not verify ends the unit failed on every path:
// a check over IP could only confirm what the unit failed to store.
void FinishOwnedUnit(CUnit& unit, CUnitConfiguration& procedures, const OwnerProgress& progress, bool checkOverIp, bool writeFailed)
{
    CSDeviceRecord& d = unit.Record();
    unit.Link().StopPollTimer();
    Wait(2000);
    Log(d, u"AutoConfig: All Parameters Set.\r\n");
    progress.owner.SetStatusText(u"All Parameters Set.");
    unit.Link().CloseConnection();
    progress(3);
    Wait(3000);
    progress(4);
    if (checkOverIp && !writeFailed)
        CheckOverIp(unit, procedures, progress.owner);
    else
        EndAfterRestart(unit, progress, writeFailed);
}

// A property panel's write: the link is closed through the unit's restart,
// reopened and the whole configuration read again, so that the panel shows
// what the unit holds. A write that did not verify is logged as failed.
void ReopenAfterRestart(CUnit& unit, bool writeFailed)
{
    CSDeviceRecord& d = unit.Record();
    Log(d, writeFailed ? u"Error: Not all Parameters were set.\r\n" : u"All Parameters Successfully Set.\r\n");
    unit.Link().StopPollTimer();
    Wait(500);
    unit.Link().CloseSerialLink();
    if (d.Owner) {
        d.Owner->Panes().RefreshDevicePanelIfCurrent(&unit.Device());
        d.Owner->Selection().RefreshDeviceTree(nullptr);
        // The write's last reply is still being handled: the countdown opens
        // once it is over, and the link reads the unit again when it ends.
        unit.Link().ContinueAfterCountdown(CDeviceLink::AfterCountdown::ReadAfterWrite);
        d.Owner->Waits().PostWaitCountdown(RESTART_COUNTDOWN_KIND, RESTART_COUNTDOWN_SECONDS, &unit);
        return;
    }
    Wait(NO_FRAME_RESTART_MS);
    unit.Configuration().ReadAgainAfterRestart();
}

}  // namespace

void CUnitConfiguration::ReadAgainAfterRestart()
{
    CUnit& unit = m_unit;
    CSDeviceRecord& d = m_record;
    unit.Link().OpenLinkForSettings();
    const bool serialLink = d.ConnectionKind == LINK_KIND_USB || d.ConnectionKind == LINK_KIND_RS232;
    // A serial/USB port that did not open was reported: no session on it.
    if (serialLink && !(d.SerialThread && d.SerialThread->IsConnected()))
        return;
    if (d.Controller)
        d.Controller->OpenSession(SESSION_READ_CONFIGURATION);
    if (d.Owner) {
        d.Owner->Selection().RefreshDeviceTree(nullptr);
        d.Owner->Selection().RefreshIpSystemSwitcher();
        unit.ModelTitle().SetModelTitle();
        d.Owner->Canvas().InvalidateCanvas();
        d.Owner->Panes().RefreshDevicePanelIfCurrent(&unit.Device());
    }
}

void CUnitConfiguration::SetConfigCheckTcpTarget()
{
    m_record.MainIPAddress = m_record.NewMainIPAddress;
    m_record.NewMainIPPort = u"23";
    m_record.MainIPPort = u"23";
    m_record.ReceivedText.Empty();
    m_record.ConnectionKind = LINK_KIND_TCP;
}

void CUnitConfiguration::OnAutoConfigStep()
{
    ConfigTimeoutTicks = 0;
    m_record.SessionMode = 0;
    const bool writeFailed = ConfigWriteFailed != 0;
    AcceptWrittenSettings(m_record, writeFailed, ConfigWriteConfirmed);
    ConfigWriteFailed = 0;
    ConfigWriteConfirmed = {};
    if (CConfigToolTarget* tool = m_record.ConfigWizard) {
        FinishOwnedUnit(m_unit, *this, {*tool, true}, tool->GetProcedureMode() == 1, writeFailed);
    } else if (CConfigEditorTarget* editor = m_record.ConfigEditor) {
        FinishOwnedUnit(m_unit, *this, {*editor, m_record.UsbSessionPurpose == 0}, false, writeFailed);
    } else {
        ReopenAfterRestart(m_unit, writeFailed);
    }
}
