/*
 * Finds the switcher output whose linked decoder has a given address, and the wall that covers it,
 * then brings the output entry and the decoder's own values into line and builds the packet. The
 * pointers in LoadedDecoderWall lead into the switcher and the decoder list, so a result is good
 * only while those stay unchanged. The caller must test output for null before applying it.
 */
#include "scan/loadeddecoderwall.h"

#include "common/addresshelpers.h"
#include "device/csdevice.h"

namespace {

// The link is an index from 0; a negative one or one past the end means no decoder.
CSDevice* LinkedDecoder(const IODeviceInfo& entry, const std::vector<CSDevice*>& decoders)
{
    if (entry.Index < 0 || static_cast<size_t>(entry.Index) >= decoders.size())
        return nullptr;
    return decoders[static_cast<size_t>(entry.Index)];
}

// One past the last output covered: a 2 by 2 wall with MainFirst 3 ends at 7 and covers outputs 3
// to 6. The wider type keeps large sizes from overflowing.
long long WallEnd(const VideoWallInfo& wall)
{
    return static_cast<long long>(wall.MainFirst) + static_cast<long long>(wall.MainHor) * wall.MainVer;
}

}  // namespace

LoadedDecoderWall FindLoadedDecoderWall(const CSDevice& switcher, const std::vector<CSDevice*>& decoders,
                                        const CString& ip)
{
    // The wall of output n is the one that covers it (the last of the table
    // when several do, as the output numbering decides), whatever the
    // outputs before it are linked to: a member of a wall is never told it
    // is in none because an output in front of it has no unit.
    const auto wallOf = [&](int n) -> const VideoWallInfo* {
        const VideoWallInfo* covering = nullptr;
        for (const auto& wall : switcher.VideoWalls)
            if (wall && n >= wall->MainFirst && n < WallEnd(*wall))
                covering = wall.get();
        return covering;
    };
    LoadedDecoderWall found;
    int n = 0;
    for (const auto& entry : switcher.Outputs) {
        // Counted before the checks, so entries without a decoder still use up their number.
        ++n;
        CSDevice* unit = entry ? LinkedDecoder(*entry, decoders) : nullptr;
        if (!unit || !IsSameIp(unit->MainIPAddress, ip))
            continue;
        if (const VideoWallInfo* wall = wallOf(n)) {
            found.output = entry.get();
            found.unit = unit;
            found.wall = wall;
            return found;
        }
        // Keeps the first match outside a wall as a fallback while the search goes on for one
        // inside.
        if (!found.output) {
            found.output = entry.get();
            found.unit = unit;
        }
    }
    return found;
}

SvwPacket ApplyLoadedDecoderWall(const LoadedDecoderWall& found)
{
    IODeviceInfo& e = *found.output;
    IODeviceInfo& own = found.unit->OwnIo;
    if (const VideoWallInfo* wall = found.wall) {
        const bool mosaic = wall->MosaicType > 0;
        e.VW_ID = own.VW_ID = wall->ID;
        e.VW_MainVer = own.VW_MainVer = wall->MainVer;
        // A mosaic is stored as a single column, and its type is kept separately.
        if (mosaic) {
            e.isVW = 2;
            e.VW_MainHor = own.VW_MainHor = 1;
            e.MosaicType = own.MosaicType = wall->MosaicType;
        } else {
            e.VW_MainHor = own.VW_MainHor = wall->MainHor;
        }
        // The position comes from the entry, while the picture corrections below go the other way.
        own.VW_MainPos = e.VW_MainPos;
        own.VW_SubHor = e.VW_SubHor;
        own.VW_SubVer = e.VW_SubVer;
        own.VW_SubPos = e.VW_SubPos;
    } else {
        e.VW_ID = own.VW_ID = 0;
        for (int IODeviceInfo::*f : {&IODeviceInfo::VW_MainHor, &IODeviceInfo::VW_MainVer, &IODeviceInfo::VW_MainPos,
                                      &IODeviceInfo::VW_SubHor, &IODeviceInfo::VW_SubVer, &IODeviceInfo::VW_SubPos})
            e.*f = own.*f = 1;
    }
    // The picture corrections are the decoder's own.
    for (int IODeviceInfo::*f :
         {&IODeviceInfo::VW_BezelWidth, &IODeviceInfo::VW_BezelHeight, &IODeviceInfo::VW_ScreenWidth,
          &IODeviceInfo::VW_ScreenHeight, &IODeviceInfo::VW_MoveLeft, &IODeviceInfo::VW_MoveRight,
          &IODeviceInfo::VW_MoveUp, &IODeviceInfo::VW_MoveDown, &IODeviceInfo::VW_ScaleWidth,
          &IODeviceInfo::VW_ScaleHeight, &IODeviceInfo::VW_Rotate})
        e.*f = own.*f;
    // A copy, so the values meant only for the packet don't reach the stored entry.
    IODeviceInfo record = e;
    if (found.wall && found.wall->MosaicType > 0) {
        // Mosaic 3 is sent as 103 and 100 as 200, while 101 stays 101.
        record.VW_ID = found.wall->ID <= 100 ? found.wall->ID + 100 : found.wall->ID;
        record.VW_MainHor = found.wall->MosaicType;
    }
    return BuildSvwPacket(record);
}
