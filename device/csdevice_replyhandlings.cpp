// The replies the controller link hands the device by name: the serial
// settings of a port, the name the unit gives itself, the first output's
// video mute and the auto-sensing mode; each is stored in both copies where
// it has two and the device's panel refreshed.
#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"
#include "device/modeltitle.h"

void CSDevice::ShowPropertyPanel()
{
    if (Owner)
        Owner->Panes().RefreshDevicePanelIfCurrent(this);
}

void CSDevice::OnReadRSReply(int port, int baud, int length, int parity, int stop)
{
    if (port < 0 || port >= DEVICE_PORT_ROWS)
        return;
    RSBaudrate[port] = NewRSBaudrate[port] = baud;
    RSLength[port] = NewRSLength[port] = length;
    RSParity[port] = NewRSParity[port] = parity;
    RSStop[port] = NewRSStop[port] = stop;
    ShowPropertyPanel();
}

void CSDevice::StoreReportedName(CString name)
{
    DeviceName = NewDeviceName = name;
    ModelTitle().SetModelTitle();
    if (Owner)
        Owner->Selection().RefreshDeviceTree(nullptr);
    ShowPropertyPanel();
}

void CSDevice::OnVideoMuteReply(int muted)
{
    Sw_OutMute[0] = muted;
    ShowPropertyPanel();
}

void CSDevice::SetAutoSensingMode(int mode)
{
    AutoSense = mode;
    if (Owner) {
        if (CLinkUnitGui* gui = LinkGui())
            gui->RefreshGui();
        RepaintWindow();
    }
    ShowPropertyPanel();
}
