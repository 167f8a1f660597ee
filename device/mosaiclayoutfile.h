// Mosaic layout files: a JSON document that names a switcher's mosaic,
// describes its displays and gives every display the window its decoder
// shows. The program only reads them: the file is checked as a whole first
// (nothing changes when it is refused: also for a name the decoders' console
// would not take whole, and for more than 128 displays), then imported into
// the switcher's selected mosaic, its output entries and its decoders, and
// each decoder is sent its window over the frame's shared TCP link.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/cstring.h"

class CSDevice;
struct CSDeviceRecord;
struct IODeviceInfo;
struct VideoWallInfo;

// Why a file was refused, in the order the checks run.
enum class MosaicFileError {
    None,
    CannotOpen,     // the file cannot be read
    UnknownFormat,  // not a JSON document
    Structure,      // the root is no object, or a top-level member is missing or null
    Name,           // "Mosaic Name" holds what a unit's console does not take (IsConsoleSafeText)
    TotalDisplay,   // "Total Display" differs from the mosaic's number of outputs, or is
                    // above MOSAIC_MAX_DISPLAYS
    DisplayInfo,    // "Display Info" is no object, or one of its members is missing or null
    VirtualScreen,  // "Virtual Screen" is no object, or "Grid X"/"Grid Y" is missing or null
    Displays,       // a display member "1".."N" is missing, null, not an array of five
                    // numbers or texts
};

// The most displays a file may describe.
constexpr int MOSAIC_MAX_DISPLAYS = 128;

// What a checked file holds. Numbers the file gives in another type keep
// the defaults (the mosaic's own ID and count, 0 for the sizes, bezels and grid).
struct MosaicLayout {
    // The file's name of the mosaic; unset when "Mosaic Name" is no text.
    bool hasName = false;
    CString name;
    int id = 0;
    int totalDisplays = 0;
    // "Outer Width", "Outer Height", "Screen Width", "Screen Height", "Top Bezel",
    // "Left Bezel", "Bottom Bezel", "Right Bezel", in this order.
    std::array<int, 8> displayInfo{};
    int gridX = 0;
    int gridY = 0;
    // Row n-1 for display n: rotation index, x, y, width, height (ten-thousandths of the canvas).
    std::vector<std::array<int, 5>> displays;
};

// Checks the document against `mosaic` (its ID and count are the defaults,
// its count the one the file must match); `out` is complete only with None.
MosaicFileError ParseMosaicLayout(const std::string& text, const VideoWallInfo& mosaic, MosaicLayout& out);
// The same for a file on disk.
MosaicFileError ReadMosaicLayoutFile(const CString& path, const VideoWallInfo& mosaic, MosaicLayout& out);
// The message that tells the user why the file `fileName` (without its folder) was refused.
CString MosaicFileMessage(MosaicFileError error, const CString& fileName);

// The switcher's selected mosaic (the video wall its panel shows); null when none.
VideoWallInfo* SelectedMosaic(CSDevice& switcher);

// The decoder's rotation code for a file's rotation index (1, 2, 3: 90, 180,
// 270 degrees; anything else 0 degrees).
int MosaicRotationCode(int rotationIndex);
// True when `decoder` (type code 40) is the unit of the output entry: by IP
// address when the entry's MAC text carries the placeholder byte "FF"/"ff"
// in its fourth place, otherwise by MAC address.
bool IsMosaicDecoderOf(const IODeviceInfo& entry, const CSDeviceRecord& decoder);
// The three texts a decoder is sent once its fields hold the import: its
// window, its place in the layout, and (first display only) its name.
CString MosaicWindowCommand(const CSDeviceRecord& decoder);
CString MosaicLayoutCommand(const CSDeviceRecord& decoder);
CString MosaicNameCommand(const CSDeviceRecord& decoder);

// A decoder of the mosaic that did not get all of its commands: its name and
// its address as the user knows them.
struct MosaicDecoderFailure {
    CString name;
    CString address;
};

// How an import ended.
struct MosaicImportResult {
    // False when the switcher went during a wait: the import stopped there
    // and touched it no more.
    bool switcherShown = true;
    // The decoders whose connect or send failed, in the order of their displays.
    std::vector<MosaicDecoderFailure> unreached;

    bool Sent() const { return switcherShown && unreached.empty(); }
};

// The longest wait for one decoder's console to accept the connection.
constexpr int MOSAIC_DECODER_CONNECT_TIMEOUT_MS = 1000;

// Stores a checked layout in the switcher and sends every decoder of the
// mosaic its window, one decoder after the other, over the switcher's owner
// frame's shared TCP link (the switcher's own link is closed meanwhile and
// opened again at the end). A decoder that cannot be reached is noted and
// the others still get theirs. The waits keep the event loop running:
// `stillShown` is asked after each of them and, when it says the switcher is
// gone, the import stops without touching it again.
MosaicImportResult ImportMosaicLayout(CSDevice& switcher, VideoWallInfo& mosaic, const MosaicLayout& layout,
                                      const std::function<bool()>& stillShown);
// What the user is told about the decoders that did not get their
// commands; empty when there are none.
CString MosaicUnreachedMessage(const std::vector<MosaicDecoderFailure>& unreached);
