// Rows of a switcher's tables: inputs and outputs, video walls, presets.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

struct IODeviceInfo {
    CString Name;
    CString IP;
    CString MAC;
    int Index = -1;
    int Input = 0;
    int SysID = 0;
    int Link = 0;
    int dtype = 0;  // unit family: 0 NX470, 1 NX370, 2 NX5700, 3 NX2800/NX230
    int Volume = 0;
    int Balance = 20;
    int Bass = 0;
    int Middle = 0;
    int Treble = 0;
    int LipSync = 0;
    int Mute = 0;
    int Reserved1 = 0;
    int LinkStatus = 0;
    int VType = 0;
    int AType = 0;
    int AFormat = 0;
    int Mono = 0;
    int HPD = 0;
    int HDCP = 0;
    int Enable = 0;
    int Debug = 0;
    int AudInput = 0;
    int USBInput = 0;
    int Reserved2 = 0;
    int Trigger = 0;
    int Reserved3 = 0;
    CString Texts[4];
    int isVW = 0;
    int VW_ID = 0;
    int VW_MainHor = 1;
    int VW_MainVer = 1;
    int VW_MainPos = 1;
    int VW_SubHor = 1;
    int VW_SubVer = 1;
    int VW_SubPos = 1;
    int VW_BezelWidth = 1;
    int VW_BezelHeight = 1;
    int VW_ScreenWidth = 1;
    int VW_ScreenHeight = 1;
    int VW_ScaleWidth = 1;
    int VW_ScaleHeight = 1;
    int VW_MoveLeft = 0;
    int VW_MoveRight = 0;
    int VW_MoveUp = 0;
    int VW_MoveDown = 0;
    int VW_Rotate = 0;
    int VW_Resolution = 0;
    int MosaicType = 0;
    int Local_In = 0;
    int AutoVSwitch = 0;
    int CtrlDisp = 0;
    CString DispIP;
    // Preview captures: the MMS mode last read from the input's unit (bit 0)
    // and a request to reset that mode with the next capture.
    int MmsMode = 0;
    int MmsResetRequest = 0;
    // Courtroom status poll: the second input an output's unit last reported.
    int SecondInput = 0;
    HTREEITEM TreeItem = nullptr;
    HTREEITEM WallTreeItem = nullptr;

    // Copies the row's values; the tail (AutoVSwitch, CtrlDisp, DispIP) only
    // when asked. Tree items stay with their row.
    void CopyFrom(const IODeviceInfo& source, bool copyTail);
};

// One window of a video wall or mosaic.
struct VideoWallWindow {
    int Number;
    int Source;
    int Width;
    int Height;
    int Layer;
    int Enable;
    int Alpha;
};

struct VideoWallInfo {
    static constexpr int WINDOW_COUNT = 100;

    CString Name = u"Video Wall";
    int ID = 1;
    int MainHor = 2;
    int MainVer = 2;
    int MainFirst = 1;
    VideoWallWindow Windows[WINDOW_COUNT];
    int EnableFlags[6] = {1, 1, 1, 1, 1, 1};
    int Values[4] = {0, 0, 0, 0};
    int MosaicType = 0;
    HTREEITEM TreeItem = nullptr;
    int Expanded = 1;
    int Reserved = 0;

    VideoWallInfo();
    // Copies the wall's values (name, ID, size, first output, windows,
    // geometry, mosaic type); the copy keeps no tree item and is expanded.
    void Assign(const VideoWallInfo& other);

    // ---- building switchers from scans ----
    // The wall as one of its decoders reports it in its own entry: size, first
    // decoder, ID, geometry and mosaic type.
    void SetFromDecoder(const IODeviceInfo& decoder);
    // The decoder's window row (its position on the wall); a position outside
    // the wall's rows changes nothing.
    void SetWindowFromDecoder(const IODeviceInfo& decoder);
};

struct Switcher_Preset {
    static constexpr int LIST_SIZE = 1024;

    CString Name;
    CString OutputsText;
    CString AudOutsText;
    CString UsbOutsText;
    int Number = 0;
    // Only the first Number entries of each list are meaningful.
    int Outputs[LIST_SIZE] = {};
    int AudOuts[LIST_SIZE] = {};
    int UsbOuts[LIST_SIZE] = {};
};
