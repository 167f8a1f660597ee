// The configuration procedures that the console session hands to the unit
// (operations 152 and 154), the session start of a configuration session
// and the configuration editor's USB sessions, with the system ID clear that
// ends a removal.
#include "comm/mc_consolewords.h"
#include "comm/mc_controller.h"
#include "comm/configchecktargets.h"
#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"
#include "device/unitconfiguration.h"

namespace {

constexpr int CONFIG_SESSION_TICKS = 500;
// Poll ticks an editor's USB session may take to find and read its unit.
constexpr int USB_SESSION_TICKS = 300;
constexpr int CLEAR_SYSTEM_ID_PAUSE_MS = 20;

}  // namespace

void CUnitConfiguration::WriteConfigurationToSwitcher()
{
    WriteUnitConfiguration(m_device.SwitcherLink);
}

void CUnitConfiguration::CollectConfigByMac(int argument)
{
    CDeviceSessionRoles* roles = m_device.Owner;
    const int before = m_device.MacCheckCounter;
    RequestDeviceConfigByMac(argument);
    if (m_device.MacCheckCounter != before && roles) {
        roles->Panes().RefreshProjectTree(0);
        roles->Selection().ShowDevicePanel(&m_device);
    }
}

void CUnitConfiguration::StartConfigSession()
{
    // (Creating the controller link cannot fail short of running out of memory.)
    if (!m_device.Controller)
        m_device.Controller = new DeviceController(&m_device, m_device.DeviceType);
    m_device.SessionMode = 2;
    ConfigTimeoutTicks = CONFIG_SESSION_TICKS;
    m_device.Owner->Log().LogTimed(u"AutoConfig: Get Status\r\n");
    m_device.Controller->OpenSession(SESSION_CLOSE_READ_STATUS);
}

void CUnitConfiguration::StartEditorUsbSession(CConfigEditorTarget* editor, int purpose)
{
    m_device.ConfigEditor = editor;
    if (!editor)
        return;
    if (m_device.Owner)
        m_device.Owner->Devices().SetCurrentDevice(&m_device);
    m_device.UsbSessionPurpose = purpose;
    m_device.DeviceType = 0;
    if (m_device.Controller)
        m_device.Controller->TypeCode = 0;
    m_device.SessionMode = 1;
    ConfigTimeoutTicks = USB_SESSION_TICKS;
    if (m_device.Owner)
        m_device.Owner->UsbPorts().ChooseUsbPort();
    m_device.Link().OpenSerialPort(u"Auto");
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
    m_device.Link().SendCommand(u"SPC SID 0000\r");
    DeviceUi().Wait(CLEAR_SYSTEM_ID_PAUSE_MS);
    m_device.SystemID = 0;
    m_device.Link().CloseConnection();
    m_device.SessionMode = 0;
    if (m_device.Controller)
        m_device.Controller->TypeCode = 0;
    m_device.UsbSessionPurpose = 0;
    if (m_device.Owner)
        m_device.Owner->Log().LogTimed(u"Set Device (" + m_device.MainIPAddress + u") SysID to 0\r\n");
    if (m_device.ConfigEditor)
        return m_device.ConfigEditor->PromptReconnectUnit(m_device.DeviceType);
    return 0;
}
