// The presets file of a device, Presets_<twelve hex digits of a MAC>.prs in
// the presets folder:
//
//   {"presets": [{"aud_outs", "name", "number", "outputs", "usb_outs"}]}
//
// "presets" only when the device has any. jsoncpp's styled form, members by
// key; route lists are texts "3,1,2," (see ParseRouteList).
//
// Reading is all or nothing: the text is parsed into a table of its own and
// only a complete table replaces the device's. The read is bounded (file
// size, number of presets), so a damaged file costs little.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/switcherrecords.h"
#include "platform/cstring.h"

struct CSDeviceRecord;

constexpr int PRESETS_FILE_MAX_BYTES = 16 * 1024 * 1024;
constexpr int PRESETS_FILE_MAX_PRESETS = 1024;
// "New Preset%d" names are looked for up to this number.
constexpr int PRESET_NEW_NAME_LIMIT = 128;

enum class PresetsFileStatus {
    Ok,
    CannotOpen,  // missing, not a regular file, unreadable
    NotJson,     // not JSON, or cut short
    NoPresets,   // JSON object without a "presets" member (or null)
    Damaged,     // JSON of another shape, or beyond the bounds above
};

using PresetTable = std::vector<std::unique_ptr<Switcher_Preset>>;

// "Presets_" + MacToHex12(mac) + ".prs": only hexadecimal digits come from the
// MAC text, so the name is always one plain file name. Empty for an empty MAC.
CString PresetsFileNameForMac(const CString& mac);

// The first `count` routes (at most Switcher_Preset::LIST_SIZE), each "%d,".
CString MakeRouteListText(const int* routes, int count);

// The file's text for the table. Rebuilds the three list texts of every
// preset from its routes first, as the file records them.
std::string MakePresetsFileText(PresetTable& presets);

// Parses a file's text. On any status but Ok, `presets` is left empty.
PresetsFileStatus ParsePresetsFileText(const std::string& text, PresetTable& presets);

// The first "New Preset%d" (1 .. PRESET_NEW_NAME_LIMIT) that no preset bears
// exactly; the last one when all are taken.
CString FirstFreePresetName(const PresetTable& presets);

// True when a preset bears exactly this name.
bool IsPresetNameUsed(const PresetTable& presets, const CString& name);

// The presets of a device and its presets file. The preset table is the
// device's Presets, the current preset its CurrentPreset (1 for the first, 0
// for none). The device holds one, made with it (CSDevice::SwitcherPresets).
class CSwitcherPresets {
public:
    explicit CSwitcherPresets(CSDeviceRecord& device) : m_device(device) {}

    // The file is PresetsFilePath in the presets folder, named once from the
    // MAC of output 1 (type codes 43, 44) or MainMAC (any other); false when
    // that MAC is empty.
    bool MakePresetsFileName();
    // Replaces the table with the file's. False without an owner, when
    // the name cannot be made, the file cannot be opened or has no "presets"
    // (all silent), or is not JSON or is damaged ("Unknown format of '...'");
    // the table is then unchanged.
    bool ReadPresetsFile();
    // Writes the table through a temporary file, so a failed write keeps the
    // old file (the failure is shown). False when the name cannot be made.
    bool WritePresetsFile();
    // The preset CurrentPreset names; null for none.
    Switcher_Preset* GetCurrentPreset() const;
    // A preset of the present routing, appended, written and made current.
    void NewPreset();
    // The current preset's routes into the device's routing (no unit is told).
    void ApplyPreset();
    void DeletePreset();
    // Ask a name (the owner's preset-name dialog); a name in use is refused.
    void RenamePreset();
    void EditNewPresetName();
    // Makes preset `number` current (none for a number outside the table)
    // and refreshes the page without rebuilding it.
    void SelectPreset(int number);
    // The presets page of the device's controller GUI; with `rebuild` its
    // preset groups are made again from the template group first.
    void RefreshPresetsPage(bool rebuild);

    CString PresetsFilePath;  // "Presets_" + MAC
    // The name the next new preset takes.
    CString NewPresetName = u"New Preset1";

private:
    CSDeviceRecord& m_device;
};
