/*
 * Sets a device's defaults, ties its helper objects to it and takes its links down again. The
 * helpers hold the work itself, such as writing the configuration as JSON, and are handed the
 * device by reference. Owner may be null: it comes from the creator or later through SetOwner, and
 * a link state change refreshes the panel only when it is set.
 */
#include "device/csdevice.h"


#include "common/linkvocab.h"
#include "device/csdeviceconfigwrite.h"
#include "device/csdeviceneighbours.h"
#include "device/devicefirmwareload.h"
#include "device/devicetftplink.h"
#include "device/guieventwatcher.h"
#include "device/modeltitle.h"
#include "device/switcherlinks.h"
#include "device/switcherpresets.h"

// These three helpers receive the device before the constructor body has run, so their
// constructors cannot count on the defaults set below; the three roles made at the end can.
CSDevice::CSDevice(CDeviceCreator* creator)
    : m_firmwareLoad(std::make_unique<CDeviceFirmwareLoad>(*this)),
      m_tftpLink(std::make_unique<CDeviceTftpLink>(*this)),
      m_configuration(std::make_unique<CUnitConfiguration>(*this))
{
    Creator = creator;
    for (int row = 0; row < DEVICE_PORT_ROWS; ++row) {
        // Each New value starts equal to its counterpart, so comparing the two shows no difference
        // until one is written.
        NewPortMode[row] = PortMode[row] = 2;
        NewAPIMode[row] = APIMode[row] = 2;
        NewIRType[row] = IRType[row] = 1;
        NewIroValue[row] = IroValue[row] = 7.0f;
        NewLevel[row] = Level[row] = 7.0f;
        NewTroValue[row] = TroValue[row] = 7.0f;
        NewFactor[row] = Factor[row] = 1.0f;
        NewRSBaudrate[row] = RSBaudrate[row] = 57600;
        NewRSLength[row] = RSLength[row] = 8;
        NewRSParity[row] = RSParity[row] = 0;
        NewRSStop[row] = RSStop[row] = 0;
        // Each row gets its own port: row 0 has 4580, row 1 has 4581.
        NewAPIPort[row] = APIPort[row] = 4580 + row;
        NewTxGID[row] = TxGID[row] = 0;
        NewRxGID[row] = RxGID[row] = 0;
    }
    for (int i = 0; i < 16; ++i)
        Btn_Name[i].Format(u"Button %d", i + 1);
    for (auto& address : GuiAddresses) {
        address[0] = 127;
        address[1] = 0;
        address[2] = 0;
        address[3] = 1;
    }
    ComPortPath = ComPortPaths[0];
    if (creator)
        Owner = creator->Owner;
    ModelTitleRole = std::make_unique<CModelTitle>(*this);
    SwitcherLinksRole = std::make_unique<CSwitcherLinks>(*this);
    SwitcherPresetsRole = std::make_unique<CSwitcherPresets>(*this);
}

void CSDevice::WriteConfigJson(Json::Value& target, int index) const
{
    WriteDeviceConfigJson(*this, target, index, false);
}

void CSDevice::WriteConfigJsonAvoip(Json::Value& target, int index) const
{
    WriteDeviceConfigJson(*this, target, index, true);
}

// Null is ignored, so this call cannot leave the device without a title role; a replaced one is
// destroyed, along with any pointer's claim to it.
void CSDevice::SetModelTitleRole(std::unique_ptr<CModelTitle> title)
{
    if (title)
        ModelTitleRole = std::move(title);
}

void CSDevice::SetConfiguration(std::unique_ptr<CUnitConfiguration> configuration)
{
    // A device always has its procedures: a null one leaves the present one.
    if (configuration)
        m_configuration = std::move(configuration);
}

CSDevice::~CSDevice()
{
    // Runs first, while links, lists and helpers still exist. The unique_ptr helpers are destroyed
    // only after this body ends.
    NoteDeviceGone(*this);
    // A poll timer must not fire for a device that is gone.
    if (Link().PollTimerRunning)
        Link().StopPollTimer();
    // No pause here: a wait would run the event loop inside the deletion.
    // ClosePort joins the port's reader thread.
    if (SerialThread) {
        SerialThread->ClosePort();
        delete SerialThread;
        SerialThread = nullptr;
    }
    if (Controller) {
        delete Controller;
        Controller = nullptr;
    }
    // The device owns its TCP client and GUI project too; the client's
    // receive thread must not outlive the device.
    if (TcpClient) {
        if (TcpClient->IsConnected())
            TcpClient->Disconnect();
        delete TcpClient;
        TcpClient = nullptr;
    }
    DeleteGuiProject();
    ClearIoLists(0);
    VideoWalls.clear();
    Children.clear();
    Children2.clear();
}

// Only NewDeviceName is archived; a further field must be read in the order it is written.
void CSDevice::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar.WriteText(NewDeviceName);
    else
        NewDeviceName = ar.ReadText();
}

int CSDevice::InsertTreeItem(int, int)
{
    return 0;
}

void CSDevice::SetLinkState(int state)
{
    if (state == LinkState)
        return;
    // Stored before the refresh, so a panel redrawn from it sees the new state.
    LinkState = state;
    if (Owner)
        Owner->Panes().RefreshDevicePanelIfCurrent(this);
}

void CSDevice::SetOwner(CDeviceSessionRoles* roles)
{
    Owner = roles;
    // The controller keeps its own log settings, so they are set again whenever the owner changes.
    if (Controller) {
        Controller->LogOwner = LinkLog();
        Controller->LogSwitches = LinkLogSwitches();
    }
}

