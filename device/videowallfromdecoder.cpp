// A video wall rebuilt from what its decoders report in their own entries:
// the wall's size, place and geometry, and each decoder's window row.
#include <algorithm>

#include "device/switcherrecords.h"

void VideoWallInfo::SetFromDecoder(const IODeviceInfo& decoder)
{
    MainHor = decoder.VW_MainHor;
    MainVer = decoder.VW_MainVer;
    MainFirst = std::max(decoder.SysID - decoder.VW_MainPos + 1, 1);
    ID = decoder.VW_ID;
    EnableFlags[0] = decoder.VW_BezelWidth;
    EnableFlags[1] = decoder.VW_BezelHeight;
    EnableFlags[2] = decoder.VW_ScreenWidth;
    EnableFlags[3] = decoder.VW_ScreenHeight;
    EnableFlags[4] = decoder.VW_ScaleWidth;
    EnableFlags[5] = decoder.VW_ScaleHeight;
    Values[0] = decoder.VW_MoveLeft;
    Values[1] = decoder.VW_MoveRight;
    Values[2] = decoder.VW_MoveUp;
    Values[3] = decoder.VW_MoveDown;
    MosaicType = decoder.MosaicType;
    Reserved = 0;
    Expanded = 1;
}

void VideoWallInfo::SetWindowFromDecoder(const IODeviceInfo& decoder)
{
    const long long pos = decoder.VW_MainPos;
    if (pos < 1 || pos > WINDOW_COUNT)
        return;
    // A sub-grid reported with no columns counts as one column.
    const long long columns = decoder.VW_SubHor > 0 ? decoder.VW_SubHor : 1;
    const long long subPos = decoder.VW_SubPos;
    const long long origin = pos - subPos % columns - (subPos / columns) * decoder.VW_MainHor + 1;
    VideoWallWindow& win = Windows[pos - 1];
    win.Number = static_cast<int>(pos);
    win.Source = static_cast<int>(origin);
    win.Width = decoder.VW_SubHor;
    win.Height = decoder.VW_SubVer;
    win.Layer = decoder.VW_SubPos;
    win.Enable = decoder.Input;
    win.Alpha = 0;
}
