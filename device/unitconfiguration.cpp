// The configuration procedures that the console session hands to the unit
// (operations 152 and 154), the session start of a configuration session
// and the configuration editor's USB sessions, with the system ID clear that
// ends a removal.
#include "comm/mc_consolewords.h"
#include "comm/mc_controller.h"
#include "comm/configchecktargets.h"
#include "device/csdevicerecord.h"
#include "device/devicelink.h"
#include "device/unit.h"
#include "device/csdeviceneighbours.h"
#include "device/unitconfiguration.h"

namespace {

constexpr int CONFIG_SESSION_TICKS = 500;
// Poll ticks an editor's USB session may take to find and read its unit.
constexpr int USB_SESSION_TICKS = 300;
constexpr int CLEAR_SYSTEM_ID_PAUSE_MS = 20;

}  // namespace

CUnitConfiguration::CUnitConfiguration(CUnit& unit) : m_unit(unit), m_record(unit.Record()) {}

void CUnitConfiguration::WriteConfigurationToSwitcher()
{
    WriteUnitConfiguration(m_record.SwitcherLink);
}

void CUnitConfiguration::CollectConfigByMac(int argument)
{
    CDeviceSessionRoles* roles = m_record.Owner;
    const int before = m_record.MacCheckCounter;
    RequestDeviceConfigByMac(argument);
    if (m_record.MacCheckCounter != before && roles) {
        roles->Panes().RefreshProjectTree(0);
        roles->Selection().ShowDevicePanel(&m_unit.Device());
    }
}

void CUnitConfiguration::StartConfigSession()
{
    // (Creating the controller link cannot fail short of running out of memory.)
    if (!m_record.Controller)
        m_record.Controller = new DeviceController(&m_unit.LinkUnit(), m_record.DeviceType);
    m_record.SessionMode = 2;
    ConfigTimeoutTicks = CONFIG_SESSION_TICKS;
    m_record.Owner->Log().LogTimed(u"AutoConfig: Get Status\r\n");
    m_record.Controller->OpenSession(SESSION_CLOSE_READ_STATUS);
}

void CUnitConfiguration::StartEditorUsbSession(CConfigEditorTarget* editor, int purpose)
{
    m_record.ConfigEditor = editor;
    if (!editor)
        return;
    if (m_record.Owner)
        m_record.Owner->Devices().SetCurrentDevice(&m_unit.Device());
    m_record.UsbSessionPurpose = purpose;
    m_record.DeviceType = 0;
    if (m_record.Controller)
        m_record.Controller->TypeCode = 0;
    m_record.SessionMode = 1;
    ConfigTimeoutTicks = USB_SESSION_TICKS;
    if (m_record.Owner)
        m_record.Owner->UsbPorts().ChooseUsbPort();
    m_unit.Link().OpenSerialPort(u"Auto");
}

void CUnitConfiguration::ConnectUsbToAddUnit(CConfigEditorTarget* editor)
{
    StartEditorUsbSession(editor, USB_SESSION_ADD_UNIT);
}

void CUnitConfiguration::ConnectUsbToRemoveUnit(CConfigEditorTarget* editor)
{
    StartEditorUsbSession(editor, USB_SESSION_REMOVE_UNIT);
}

void CUnitConfiguration::ConnectUsbForAutoConfig(CConfigEditorTarget* editor)
{
    StartEditorUsbSession(editor, USB_SESSION_AUTOCONFIG);
}

int CUnitConfiguration::ClearSystemId()
{
    m_unit.Link().SendCommand(u"SPC SID 0000\r");
    DeviceUi().Wait(CLEAR_SYSTEM_ID_PAUSE_MS);
    m_record.SystemID = 0;
    m_unit.Link().CloseConnection();
    m_record.SessionMode = 0;
    if (m_record.Controller)
        m_record.Controller->TypeCode = 0;
    m_record.UsbSessionPurpose = 0;
    if (m_record.Owner)
        m_record.Owner->Log().LogTimed(u"Set Device (" + m_record.MainIPAddress + u") SysID to 0\r\n");
    if (m_record.ConfigEditor)
        return m_record.ConfigEditor->PromptReconnectUnit(m_record.DeviceType);
    return 0;
}
