#include "scan/loadeddecoderwall.h"

#include "common/addresshelpers.h"
#include "device/csdevice.h"

namespace {

CSDevice* LinkedDecoder(const IODeviceInfo& entry, const std::vector<CSDevice*>& decoders)
{
    if (entry.Index < 0 || static_cast<size_t>(entry.Index) >= decoders.size())
        return nullptr;
    return decoders[static_cast<size_t>(entry.Index)];
}

long long WallEnd(const VideoWallInfo& wall)
{
    return static_cast<long long>(wall.MainFirst) + static_cast<long long>(wall.MainHor) * wall.MainVer;
}

}  // namespace

LoadedDecoderWall FindLoadedDecoderWall(const CSDevice& switcher, const std::vector<CSDevice*>& decoders,
                                        const CString& ip)
{
    LoadedDecoderWall found;
    const auto& walls = switcher.VideoWalls;
    size_t current = 0;
    const auto wallAt = [&](size_t i) -> const VideoWallInfo* { return i < walls.size() ? walls[i].get() : nullptr; };
    int n = 0;
    for (const auto& entry : switcher.Outputs) {
        ++n;
        if (!entry)
            continue;
        CSDevice* unit = LinkedDecoder(*entry, decoders);
        const VideoWallInfo* wall = wallAt(current);
        if (!unit || !wall)
            continue;
        if (n == WallEnd(*wall))
            wall = wallAt(++current);
        if (!wall || n < wall->MainFirst || n >= WallEnd(*wall))
            continue;
        if (IsSameIp(unit->MainIPAddress, ip)) {
            found.output = entry.get();
            found.unit = unit;
            found.wall = wall;
            return found;
        }
    }
    for (const auto& entry : switcher.Outputs) {
        CSDevice* unit = entry ? LinkedDecoder(*entry, decoders) : nullptr;
        if (unit && IsSameIp(unit->MainIPAddress, ip)) {
            found.output = entry.get();
            found.unit = unit;
            return found;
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
        if (mosaic) {
            e.isVW = 2;
            e.VW_MainHor = own.VW_MainHor = 1;
            e.MosaicType = own.MosaicType = wall->MosaicType;
        } else {
            e.VW_MainHor = own.VW_MainHor = wall->MainHor;
        }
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
    IODeviceInfo record = e;
    if (found.wall && found.wall->MosaicType > 0) {
        record.VW_ID = found.wall->ID <= 100 ? found.wall->ID + 100 : found.wall->ID;
        record.VW_MainHor = found.wall->MosaicType;
    }
    return BuildSvwPacket(record);
}
