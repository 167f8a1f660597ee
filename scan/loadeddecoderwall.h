// The video-wall settings of a decoder that the system configuration download
// has just loaded (4K switcher kinds): the decoder is found among the
// switcher's outputs by its address, the output entry and the unit's own
// wall values are brought in line, and the SVW packet is built from the
// entry. Window-free; the download sends the packet.
#pragma once

#include <vector>

#include "device/svwpacket.h"
#include "platform/cstring.h"

class CSDevice;
struct IODeviceInfo;
struct VideoWallInfo;

struct LoadedDecoderWall {
    IODeviceInfo* output = nullptr;     // the output whose linked decoder answers at the address
    CSDevice* unit = nullptr;           // that decoder
    const VideoWallInfo* wall = nullptr;  // its wall or mosaic; null: in no wall
};

// The output of `switcher` whose linked decoder (its link index into
// `decoders`) has the main IP `ip`, with the wall that covers its output
// number (the last of the table when several do); an output in a wall is
// preferred to one in none. `output` stays null when no linked decoder has
// the address.
LoadedDecoderWall FindLoadedDecoderWall(const CSDevice& switcher, const std::vector<CSDevice*>& decoders,
                                        const CString& ip);

// Updates the output entry and the unit for `found` (which must have an
// output) and returns the packet built from the entry; a mosaic's packet
// carries the wall id (+100 up to 100) and the mosaic type in bytes 5 and 6.
SvwPacket ApplyLoadedDecoderWall(const LoadedDecoderWall& found);
