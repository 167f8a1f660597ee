// The sessions of the configuration procedures on the device's link: the
// configuration session's start, the editor's USB sessions and the system
// ID's clearing.
#include "comm/configchecktargets.h"
#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"

namespace {

constexpr int CONFIG_SESSION_TICKS = 500;
// Poll ticks an editor's USB session may take to find and read its unit.
constexpr int USB_SESSION_TICKS = 300;
constexpr int CLEAR_SYSTEM_ID_PAUSE_MS = 20;

}  // namespace

void CSDevice::StartConfigSession()
{
    // (Creating the controller link cannot fail short of running out of memory.)
    if (!Controller)
        Controller = new DeviceController(this, DeviceType);
    SessionMode = 2;
    ConfigTimeoutTicks = CONFIG_SESSION_TICKS;
    Owner->Log().LogTimed(u"AutoConfig: Get Status\r\n");
    Controller->OpenSession(SESSION_CLOSE_READ_STATUS);
}

void CSDevice::StartEditorUsbSession(CConfigEditorTarget* editor, int purpose)
{
    ConfigEditor = editor;
    if (!editor)
        return;
    if (Owner)
        Owner->Devices().SetCurrentDevice(this);
    UsbSessionPurpose = purpose;
    DeviceType = 0;
    if (Controller)
        Controller->TypeCode = 0;
    SessionMode = 1;
    ConfigTimeoutTicks = USB_SESSION_TICKS;
    if (Owner)
        Owner->UsbPorts().ChooseUsbPort();
    Link().OpenSerialPort(u"Auto");
}

void CSDevice::ConnectUsbToAddUnit(CConfigEditorTarget* editor)
{
    StartEditorUsbSession(editor, USB_SESSION_ADD_UNIT);
}

void CSDevice::ConnectUsbToRemoveUnit(CConfigEditorTarget* editor)
{
    StartEditorUsbSession(editor, USB_SESSION_REMOVE_UNIT);
}

void CSDevice::ConnectUsbForAutoConfig(CConfigEditorTarget* editor)
{
    StartEditorUsbSession(editor, USB_SESSION_AUTOCONFIG);
}

int CSDevice::ClearSystemId()
{
    Link().SendCommand(u"SPC SID 0000\r");
    DeviceUi().Wait(CLEAR_SYSTEM_ID_PAUSE_MS);
    SystemID = 0;
    Link().CloseConnection();
    SessionMode = 0;
    if (Controller)
        Controller->TypeCode = 0;
    UsbSessionPurpose = 0;
    if (Owner)
        Owner->Log().LogTimed(u"Set Device (" + MainIPAddress + u") SysID to 0\r\n");
    if (ConfigEditor)
        return ConfigEditor->PromptReconnectUnit(DeviceType);
    return 0;
}
