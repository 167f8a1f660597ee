// The frame's side of the console session's calls: the session knows its
// device as a McLinkDevice, which is always a CSDevice.
#include "device/neighbours/deviceownerframe.h"

#include "device/csdevice.h"

namespace {

// The cast is unchecked: a null pointer stays null, but a link device that is not a CSDevice would
// give undefined behaviour in the frame method that receives it. It compiles only where CSDevice
// is fully defined, hence the include of its header.
CSDevice* DeviceOf(McLinkDevice* device)
{
    return static_cast<CSDevice*>(device);
}

}  // namespace

McLinkDevice* CDeviceOwnerFrame::GetCurrentGuiLinkDevice() const
{
    // The way back to the link type is an implicit conversion to the base, so no cast is needed
    // and null stays null.
    return GetCurrentGuiDevice();
}

void CDeviceOwnerFrame::LinkShowLoadProgress(int percent, McLinkDevice* device)
{
    ShowLoadProgress(percent, DeviceOf(device));
}

void CDeviceOwnerFrame::LinkSelectDevice(McLinkDevice* device, int showPanel)
{
    SelectDevice(DeviceOf(device), showPanel);
}

void CDeviceOwnerFrame::LinkRefreshDeviceTree(McLinkDevice* device)
{
    RefreshDeviceTree(DeviceOf(device));
}

void CDeviceOwnerFrame::LinkOpenDeviceGui(McLinkDevice* device, int flag)
{
    OpenDeviceGui(DeviceOf(device), flag);
}

void CDeviceOwnerFrame::LinkShowDevicePanel(McLinkDevice* device)
{
    ShowDevicePanel(DeviceOf(device));
}

int CDeviceOwnerFrame::LinkUnitSwitcherSize(McLinkDevice* device)
{
    return GetUnitSwitcherSize(DeviceOf(device));
}

bool CDeviceOwnerFrame::HasSwitchFileSourceUnit() const
{
    return GetSwitchFileSourceUnit() != nullptr;
}

void CDeviceOwnerFrame::LinkSetSwitchFileSourceUnit(McLinkDevice* unit)
{
    // A null unit passes through DeviceOf unchanged and reaches the frame's setter as null.
    SetSwitchFileSourceUnit(DeviceOf(unit));
}

void CDeviceOwnerFrame::LinkAdoptUnitSwitchFile(McLinkDevice* unit, int flag)
{
    AdoptUnitSwitchFile(DeviceOf(unit), flag);
}

void CDeviceOwnerFrame::LinkCheckSwitchFileCompatibility(McLinkDevice* unit)
{
    CheckSwitchFileCompatibility(DeviceOf(unit));
}
