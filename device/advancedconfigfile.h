// The advanced switcher configuration file (<name>.asc in the switchers
// folder): {"Devices": [switcher, units of the inputs in input order, units of
// the outputs in output order]}, each device in its full configuration form
// (device/deviceconfigfile.h reads each device back).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/cstring.h"

class CSDevice;
class CDeviceSessionRoles;

enum class AscWriteStatus {
    NotA4kSwitcher,  // no switcher, or not of type code 43 or 44: nothing done
    Refused,         // a slot without a valid link; `message` says which
    BadName,         // not one plain file name
    WriteFailed,     // the file could not be written; the old one is kept
    Written,
};

struct AscWriteResult {
    AscWriteStatus status = AscWriteStatus::NotA4kSwitcher;
    CString message;  // the refusal text (Refused)
};

// Writes the file for the switcher with the units of the session's encoder and
// decoder lists (entries may be null). With `relink` each entry first takes
// the first unit whose main IP address is its address (an entry without one
// keeps its link); without it every slot must be linked, else the last
// failing slot (outputs after inputs) is named and nothing is written.
AscWriteResult WriteAscFileTo(CSDevice* switcher, const std::vector<CSDevice*>& encoders,
                              const std::vector<CSDevice*>& decoders, const CString& folder,
                              const CString& fileName, bool relink);

// Bound of what a file may hold; more is a damaged file.
constexpr int ASC_FILE_MAX_BYTES = 64 * 1024 * 1024;

enum class AscReadStatus {
    Ok,
    BadName,     // not one plain file name
    CannotOpen,  // missing or unreadable
    NotJson,     // not JSON, or cut short
    NoDevices,   // no "Devices" array of objects, or an empty one
    NoSwitcher,  // the first device is not a switcher of type code 43 or 44
    Damaged,     // larger than the bound, or the switcher's counts beyond the switch file's
};

// Reads the file `folder` + `fileName`: the switcher first, then the units
// in file order, each a new device owned by `roles` (both configuration
// forms are read). All or nothing: on any status but Ok `devices` is left as
// it was.
AscReadStatus ReadAscFileFrom(const CString& folder, const CString& fileName,
                              std::vector<std::unique_ptr<CSDevice>>& devices, CDeviceSessionRoles* roles = nullptr);
AscReadStatus ParseAscFileText(const std::string& text, std::vector<std::unique_ptr<CSDevice>>& devices,
                               CDeviceSessionRoles* roles = nullptr);
