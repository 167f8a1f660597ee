// Least form of the switcher set-up that the identification reply needs; the
// switcher configuration replaces it with its own (families, link indexes).
#include "common/filenames.h"
#include "device/csdevice.h"

bool CSDevice::InitSwitcher(CString name, int inputCount, int outputCount, int firstId)
{
    // The name may come from a unit or a dialog: only a safe file name is
    // made of it.
    SwitchFilePath = SanitizeFileName(name) + ((DeviceType == 43 || DeviceType == 44) ? u".zsw" : u".swt");
    NewDeviceName = name;
    NumInputs = inputCount;
    NumOutputs = outputCount;
    FirstRowNumber = firstId;
    Outputs.clear();
    Inputs.clear();
    for (int k = 0; k < inputCount; ++k) {
        auto row = std::make_unique<IODeviceInfo>();
        row->Name.Format(u"Input %d", k + 1);
        row->MAC = u"00:00:00:00:00:00";
        row->IP = u"0.0.0.0";
        row->Input = row->SysID = firstId + k;
        Inputs.push_back(std::move(row));
    }
    for (int k = 0; k < outputCount; ++k) {
        auto row = std::make_unique<IODeviceInfo>();
        row->Name.Format(u"Output %d", k + 1);
        row->MAC = u"00:00:00:00:00:00";
        row->IP = u"0.0.0.0";
        row->SysID = firstId + k;
        row->Input = row->AudInput = row->USBInput = firstId;
        Outputs.push_back(std::move(row));
    }
    Modified = 1;
    return true;
}
