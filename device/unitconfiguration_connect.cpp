// The start of a unit's configuration session for the configuration tool or
// the configuration editor: the unit is bound to its owner, becomes the
// frame's current device and gets a fresh configuration time-out, then its
// link is started. Nothing here waits for the unit: the detection step (USB)
// or the controller session (IP) carries the session on, and the later steps
// call these again whenever the unit has to be reconnected.
#include "comm/configchecktargets.h"
#include "device/csdevicerecord.h"
#include "device/devicelink.h"
#include "device/unit.h"
#include "device/unitconfiguration.h"
#include "device/csdeviceneighbours.h"

namespace {

// Poll ticks a configuration session may run before it times out.
constexpr int CONFIG_CONNECT_TICKS = 300;

// The session state every configuration connect starts from; the firmware
// question is kept off when the caller already has the installer's answer.
void BeginConfigSession(CUnit& unit, CUnitConfiguration& procedures, const CConfigToolTarget& owner, int keepFirmwareAnswer)
{
    CSDeviceRecord& d = unit.Record();
    procedures.FirmwareQuestionFlag = keepFirmwareAnswer ? 0 : owner.GetAlwaysAskFirmware();
    if (d.Owner)
        d.Owner->Devices().SetCurrentDevice(&unit.Device());
    d.UsbSessionPurpose = 0;
    d.SessionMode = 1;
    procedures.ConfigTimeoutTicks = CONFIG_CONNECT_TICKS;
}

}  // namespace

void CUnitConfiguration::ConnectUsbForConfig(CConfigToolTarget* tool, int flag)
{
    m_record.ConfigWizard = tool;
    if (!tool)
        return;
    BeginConfigSession(m_unit, *this, *tool, flag);
    if (m_record.Owner)
        m_record.Owner->Log().LogTimed(u"AutoConfig: Connect USB\r\n");
    m_unit.Link().OpenSerialPort(u"Auto");
}

void CUnitConfiguration::ConnectForConfigEdit(CConfigEditorTarget* editor, int connection, int flag)
{
    m_record.ConfigEditor = editor;
    if (!editor)
        return;
    BeginConfigSession(m_unit, *this, *editor, flag);
    EditorConnectionChoice = connection;
    if (connection > 0) {
        if (m_record.Owner)
            m_record.Owner->Log().LogTimed(u"AutoConfig: Connect USB\r\n");
        m_unit.Link().OpenSerialPort(u"Auto");
        return;
    }
    if (m_record.Owner)
        m_record.Owner->Log().LogTimed(u"EditConfig: Connect IP\r\n");
    m_record.ReceivedText.Empty();
    if (m_unit.Link().Connect(1, 0))
        return;
    if (m_record.Owner)
        m_record.Owner->Log().LogTimed(u"Can't connect to Device (" + m_record.MainIPAddress + u").\r\n");
    // The editor may have been unbound while the connection was tried.
    if (CConfigEditorTarget* owner = m_record.ConfigEditor) {
        owner->OnProcedureTerminated(u"Can't connect to Device");
        owner->RunProcedureStep();
    }
}
