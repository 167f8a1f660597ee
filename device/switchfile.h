// The switch file of an AV-over-IP switcher (<name>.zsw for the 4K and NX5700
// lines, <name>.swt for the RU-Rivaduro) in the switchers folder:
//
//   {"switcher": {"name", "n_in", "n_out", "start", "type",
//                 "inputs": [{"name", "mac", "host", "id", "sysid", "dtype"}],
//                 "outputs": [...], "videowalls": [{"name", "first", "nh", "nv"}]},
//    "presets": [{"name", "number", "outputs"}]}
//
// "sysid" and "dtype" only for type codes 43 and 44; "videowalls" and
// "presets" only when there are any. jsoncpp's styled form, members by key.
//
// Reading is all or nothing: the text is parsed into a SwitchFileContent
// first, and only a complete content replaces the switcher's tables. The read
// is bounded (file size, counts, elements), so a damaged file costs little.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/scannedunits.h"
#include "device/switcherrecords.h"
#include "platform/cstring.h"

struct CSDeviceRecord;

// Bounds of what a switch file may hold; more is a damaged file.
constexpr int SWITCH_FILE_MAX_BYTES = 8 * 1024 * 1024;
constexpr int SWITCH_FILE_MAX_ENTRIES = 1024;  // inputs, outputs (counts and elements)
constexpr int SWITCH_FILE_MAX_WALLS = 1024;
constexpr int SWITCH_FILE_MAX_PRESETS = 1024;
// The start ID is a group ID (0..1023, as every dialog that sets one keeps
// it); a wall's first output is counted from 1 within the entry bound, and a
// wall is at most 256 displays across and down.
constexpr int SWITCH_FILE_MAX_START = 1023;
constexpr int SWITCH_FILE_MAX_WALL_SIDE = 256;

enum class SwitchFileStatus {
    Ok,
    BadName,     // not one plain file name: empty, ".", "/", "\", "..", or a NUL
    CannotOpen,  // missing, not a regular file, unreadable
    NotJson,     // not JSON, or cut short
    NoSwitcher,  // JSON object without a "switcher" member (or null)
    Damaged,     // JSON of another shape, or a count, start ID or wall beyond the bounds above
};

// The switcher as a file holds it, not yet in any device.
struct SwitchFileContent {
    CString Name;
    bool HasName = false;
    int NumInputs = 0;
    int NumOutputs = 0;
    int StartId = 1;
    int DeviceType = 0;  // the caller's type code, or 44 for "type" 2
    std::vector<std::unique_ptr<IODeviceInfo>> Inputs;
    std::vector<std::unique_ptr<IODeviceInfo>> Outputs;
    std::vector<std::unique_ptr<VideoWallInfo>> VideoWalls;
    std::vector<std::unique_ptr<Switcher_Preset>> Presets;
};

// True when the name can only mean a file directly inside a folder: not
// empty, not ".", no "/", "\" or NUL, and no "..".
bool IsPlainFileName(const CString& name);

enum class FolderFileRead { Ok, BadName, CannotOpen, TooLarge };
// Reads the file `folder` + `fileName` (one plain file name) whole, but no
// more than `limit` bytes.
FolderFileRead ReadFolderFile(const CString& folder, const CString& fileName, size_t limit, std::string& text);

// Fills `routes[0 .. count-1]` from a route list text ("3,1,2,"): each part up
// to the next "," (the rest when there is none) gives its leading decimal
// number (blanks and a sign allowed), 0 for a part without digits or for a
// route the text does not reach. `count` is at most Switcher_Preset::LIST_SIZE.
void ParseRouteList(const CString& text, int count, int* routes);

// The file's text for the switcher. Sets bit 1 of the link state of every
// written entry whose state is above 0, as the file records it.
std::string MakeSwitchFileText(CSDeviceRecord& switcher);

// Parses a file's text for a switcher of type code `typeCode` (it decides
// whether "sysid" and "dtype" are read, and "type" 2 makes it 44). On any
// status but Ok, `content` is left empty.
SwitchFileStatus ParseSwitchFileText(const std::string& text, int typeCode, SwitchFileContent& content);

// Replaces the switcher's name, counts, start ID, type, tables, walls and
// presets with the content's (which is emptied) and stores `fileName` as its
// switch-file name.
void ApplySwitchFileContent(CSDeviceRecord& switcher, const CString& fileName, SwitchFileContent&& content);

// Binds the switcher's entries to the scanned units by exact MAC text: each
// record's in-switcher bit (file_flag bit 0) is cleared, then set again on the
// record that the first input (output) with its MAC takes; that entry gets
// link state 2, the record's index, name and address, and an input its ID
// from the start ID. Counts are clamped to the tables.
void LinkSwitchFileEntries(CSDeviceRecord& switcher, ScannedTxTable* tx, int txCount, ScannedRxTable* rx, int rxCount);

// The whole read of `folder` + `fileName` into the switcher (no owner
// needed, no message shown); on any status but Ok the switcher is unchanged.
// Binding to the scan is left to the caller.
SwitchFileStatus ReadSwitchFileFrom(CSDeviceRecord& switcher, const CString& folder, const CString& fileName);

// Writes the switcher to `folder` + `fileName` (the folder is made when
// missing) through a temporary file, so a failed write keeps the old file.
bool WriteSwitchFileTo(CSDeviceRecord& switcher, const CString& folder, const CString& fileName);

// The switcher's own switch file in the switchers folder; a name is one
// plain file name there (no "/", "\\" or ".."), anything else is refused.
// Callers make one on the spot for the switcher they work on.
class CSwitchFile {
public:
    explicit CSwitchFile(CSDeviceRecord& switcher) : m_device(switcher) {}

    // Writes the switcher (name, counts, entries, walls, presets) to its switch
    // file; a non-empty name becomes SwitchFilePath first. False without a
    // word when the switcher has no outputs; false with the reason shown when
    // the name is refused or the file cannot be written (the old file stays).
    bool WriteSwitchFile(CString name);
    // Replaces the switcher's tables with the file's and binds the entries to
    // the owner's scanned units. False when there is no owner, the
    // name is refused, the file cannot be opened or has no "switcher" (all
    // silent), or is not JSON or is damaged ("Unknown format of '...'"); the
    // device is then unchanged.
    bool ReadSwitchFile(CString name);

private:
    CSDeviceRecord& m_device;
};
