/*
 * Stamps the last reply time and resets the switcher lists; the reported and the new numbers go to
 * zero together, so no difference between them is left.
 */
#include "device/csdevicerecord.h"

#include <ctime>

int64_t CSDeviceRecord::StampReplyTime()
{
    LastReplyTime = static_cast<int64_t>(std::time(nullptr));
    return LastReplyTime;
}

void CSDeviceRecord::ClearIoLists(int)
{
    // The lists own their rows, so pointers to them become invalid here.
    for (auto& row : Outputs)
        row.reset();
    Outputs.clear();
    for (auto& row : Inputs)
        row.reset();
    Inputs.clear();
    for (auto& preset : Presets)
        preset.reset();
    Presets.clear();
    NewExpInputsNum = 0;
    NewExpOutputsNum = 0;
    NewExpDevicesNum = 0;
    NewSystemID = 0;
    ExpInputsNum = 0;
    ExpOutputsNum = 0;
    ExpDevicesNum = 0;
    SystemID = 0;
}
