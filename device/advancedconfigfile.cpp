/*
 * Saves a switcher together with the units linked to its inputs and outputs, and reads such a file
 * back. Writing settles the links first, by matching addresses or by insisting that each one is
 * valid, then collects the devices in a fixed order and writes them as one document. Reading
 * bounds the size, turns the text into devices, checks the leading switcher and only then hands
 * the devices over. A row's Index is the link itself: a position in the encoder list for inputs
 * and in the decoder list for outputs.
 */
#include "device/advancedconfigfile.h"

#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "device/csdevice.h"
#include "device/deviceconfigfile.h"
#include "device/switchfile.h"
#include "platform/files.h"

namespace {

using Rows = std::vector<std::unique_ptr<IODeviceInfo>>;

// Limits the declared count to the rows present: 8 declared with 4 rows gives 4, and -1 gives 0.
// The loops here index rows without a check of their own and depend on this.
int SlotCount(const Rows& rows, int declared)
{
    const int size = static_cast<int>(rows.size());
    return declared < 0 ? 0 : declared < size ? declared : size;
}

// The unit an entry's link names in the list, or null.
CSDevice* LinkedUnit(const IODeviceInfo* row, const std::vector<CSDevice*>& units)
{
    if (!row || row->Index < 0 || row->Index >= static_cast<int>(units.size()))
        return nullptr;
    // The list may hold null at this position, so a null result covers a missing row, an index out
    // of range and an empty place alike.
    return units[static_cast<size_t>(row->Index)];
}

// Changes the switcher's own rows, so the new links remain after the call, even if the file cannot
// be written.
void Relink(Rows& rows, int slots, const std::vector<CSDevice*>& units)
{
    for (int i = 0; i < slots; ++i) {
        IODeviceInfo* row = rows[static_cast<size_t>(i)].get();
        if (!row)
            continue;
        for (size_t u = 0; u < units.size(); ++u) {
            if (units[u] && IsSameIp(units[u]->MainIPAddress, row->IP)) {
                row->Index = static_cast<int>(u);
                break;
            }
        }
    }
}

// The number (from 1) of the last slot without a valid link, 0 when none.
int LastUnlinkedSlot(const Rows& rows, int slots, const std::vector<CSDevice*>& units)
{
    int last = 0;
    for (int i = 0; i < slots; ++i)
        if (!LinkedUnit(rows[static_cast<size_t>(i)].get(), units))
            last = i + 1;
    return last;
}

}  // namespace

AscWriteResult WriteAscFileTo(CSDevice* switcher, const std::vector<CSDevice*>& encoders,
                              const std::vector<CSDevice*>& decoders, const CString& folder,
                              const CString& fileName, bool relink)
{
    AscWriteResult result;
    if (!switcher || (switcher->DeviceType != DEVTYPE_NX470_SWITCHER && switcher->DeviceType != DEVTYPE_NX5700_SWITCHER))
        return result;
    // Tested before any relinking, so a bad name leaves the links as they were.
    if (!IsPlainFileName(fileName) || folder.IsEmpty()) {
        result.status = AscWriteStatus::BadName;
        return result;
    }
    const int inputs = SlotCount(switcher->Inputs, switcher->NumInputs);
    const int outputs = SlotCount(switcher->Outputs, switcher->NumOutputs);
    if (relink) {
        Relink(switcher->Inputs, inputs, encoders);
        Relink(switcher->Outputs, outputs, decoders);
    } else {
        // A failing output is named rather than any input.
        const int input = LastUnlinkedSlot(switcher->Inputs, inputs, encoders);
        const int output = LastUnlinkedSlot(switcher->Outputs, outputs, decoders);
        if (output > 0 || input > 0) {
            result.status = AscWriteStatus::Refused;
            result.message = output > 0
                                 ? CString::Formatted(u"Advanced Switcher Configurations file can't be created. "
                                                      u"Output %d not found or not linked.",
                                                      output)
                                 : CString::Formatted(u"Advanced Switcher Configurations file can't be created. "
                                                      u"Input %d not found or not linked.",
                                                      input);
            return result;
        }
    }

    // The switcher must come first, as ParseAscFileText accepts nothing else in front.
    std::vector<const CSDevice*> devices{switcher};
    // After a relink some slots may still have no unit; they are skipped without a gap, so a
    // unit's place in the file need not equal its slot. A unit linked to two slots is listed
    // twice.
    for (int i = 0; i < inputs; ++i)
        if (CSDevice* unit = LinkedUnit(switcher->Inputs[static_cast<size_t>(i)].get(), encoders))
            devices.push_back(unit);
    for (int i = 0; i < outputs; ++i)
        if (CSDevice* unit = LinkedUnit(switcher->Outputs[static_cast<size_t>(i)].get(), decoders))
            devices.push_back(unit);

    platform::CreateFolders(folder);  // a missing folder makes the write below fail
    result.status = platform::WriteWholeFile(folder + fileName, WriteDeviceConfigDocument(devices, false))
                        ? AscWriteStatus::Written
                        : AscWriteStatus::WriteFailed;
    return result;
}

AscReadStatus ParseAscFileText(const std::string& text, std::vector<std::unique_ptr<CSDevice>>& devices,
                               CDeviceSessionRoles* roles)
{
    // Checked here as well as in ReadAscFileFrom, since this function can be called directly with
    // a text from elsewhere.
    if (text.size() > static_cast<size_t>(ASC_FILE_MAX_BYTES))
        return AscReadStatus::Damaged;
    // Devices gather in a local list, so each failing return below frees them and leaves the
    // caller's list alone.
    std::vector<std::unique_ptr<CSDevice>> read;
    const ConfigDocumentResult result = ReadDeviceConfigDocument(text, read, roles);
    switch (result.status) {
    case ConfigDocumentStatus::Ok:
        break;
    case ConfigDocumentStatus::CannotOpen:
        return AscReadStatus::CannotOpen;
    case ConfigDocumentStatus::NotJson:
        return AscReadStatus::NotJson;
    case ConfigDocumentStatus::WrongFormat:
        return AscReadStatus::NoDevices;
    }
    if (read.empty())
        return AscReadStatus::NoDevices;
    const CSDevice& sw = *read.front();
    if (sw.DeviceType != DEVTYPE_NX470_SWITCHER && sw.DeviceType != DEVTYPE_NX5700_SWITCHER)
        return AscReadStatus::NoSwitcher;
    // Exactly the maximum still passes. Only the switcher's counts are checked, not those of the
    // units after it.
    if (sw.NumInputs < 0 || sw.NumInputs > SWITCH_FILE_MAX_ENTRIES || sw.NumOutputs < 0 ||
        sw.NumOutputs > SWITCH_FILE_MAX_ENTRIES || sw.VideoWalls.size() > static_cast<size_t>(SWITCH_FILE_MAX_WALLS))
        return AscReadStatus::Damaged;
    // Appended after whatever the caller's list already holds, so the switcher is at index 0 only
    // if that list was empty.
    for (auto& device : read)
        devices.push_back(std::move(device));
    return AscReadStatus::Ok;
}

AscReadStatus ReadAscFileFrom(const CString& folder, const CString& fileName,
                              std::vector<std::unique_ptr<CSDevice>>& devices, CDeviceSessionRoles* roles)
{
    std::string text;
    switch (ReadFolderFile(folder, fileName, static_cast<size_t>(ASC_FILE_MAX_BYTES), text)) {
    case FolderFileRead::BadName:
        return AscReadStatus::BadName;
    case FolderFileRead::CannotOpen:
        return AscReadStatus::CannotOpen;
    case FolderFileRead::TooLarge:
        return AscReadStatus::Damaged;
    case FolderFileRead::Ok:
        break;
    }
    return ParseAscFileText(text, devices, roles);
}
