// The moment a controlled unit has told who it is: its first status report of
// a controller session was parsed into the device. The session learns the
// unit's type code here, so that its later status replies take the ordinary
// path, and the unit is announced in the log and in the Devices tree.
//
// An AV-over-IP unit of a configuration session of the configuration tool or
// editor goes through that dialog's checks (device/unitconfiguration_identity.cpp).
#include "comm/mc_controller.h"
#include "common/devicemodels.h"
#include "common/linkvocab.h"
#include "comm/configchecktargets.h"
#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"

namespace {

// Models whose "Device found" line names the serial port.
bool LogsPortName(int typeCode)
{
    return typeCode == 34 || typeCode == 32 || typeCode == 11 || typeCode == 28 || typeCode == 31;
}

constexpr int LINK_KIND_RS232 = 2;
constexpr int LINK_KIND_TCP = 3;

}  // namespace

void CSDevice::OnIdentityReceived()
{
    if (!Owner || DeviceType == 0)
        return;
    StampReplyTime();

    // The identification parsers wrote the unit's network settings into the
    // as-read copy only.
    NewDeviceName = DeviceName;
    NewMainMAC = MainMAC;
    NewVideoMAC = VideoMAC;
    NewMainIPAddress = MainIPAddress;
    NewMainIPMask = MainIPMask;
    NewMainIPGateway = MainIPGateway;
    NewMainIPPort = MainIPPort;
    NewVideoValid = VideoValid;
    NewVideoIPAddress = VideoIPAddress;
    NewVideoIPMask = VideoIPMask;
    NewVideoIPGateway = VideoIPGateway;

    CString line = Owner->Log().MakeLogTimestamp();
    line += ConnectionKind == LINK_KIND_RS232 ? u"RS232" : ConnectionKind == LINK_KIND_TCP ? u"IP" : u"USB";
    if (LogsPortName(DeviceType)) {
        const bool known = ComPortIndex >= 0 && ComPortIndex < COM_PORT_COUNT;
        line += CString::Formatted(u"[%s] - ", CString(known ? ComPortNames[ComPortIndex] : u"")) + u"\"";
    }
    line += u" \"" + ModelName + u"\" Device found\r\n";
    Owner->Log().AppendLog(line);

    if (Controller)
        Controller->TypeCode = DeviceType;
    if (!IsAvoipType(DeviceType)) {
        Owner->Canvas().OpenDeviceGui(this, 1);
    } else if (SessionMode > 0 && SessionMode != 6 && (ConfigWizard || ConfigEditor)) {
        Configuration().CheckConfigUnitIdentity();
        return;
    } else {
        Owner->Selection().SelectDevice(this, 1);
        if (ConnectionKind == LINK_KIND_TCP && Controller)
            Controller->QueueReadStatusAll();
    }
    Owner->Selection().RefreshDeviceTree(nullptr);
}
