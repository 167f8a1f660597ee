/*
 * Copies input, output and video wall records field by field, so whatever is not listed here stays
 * as the target had it. A row keeps its tree items and its preview and second-input state through
 * a copy, while a wall comes out with no tree item and expanded. A new wall starts with its full
 * set of windows filled in. A field added to either record has to be added to its copy method too,
 * or copies will silently lack it.
 */
#include "device/switcherrecords.h"

void IODeviceInfo::CopyFrom(const IODeviceInfo& s, bool copyTail)
{
    Name = s.Name;
    IP = s.IP;
    MAC = s.MAC;
    Index = s.Index;
    Input = s.Input;
    SysID = s.SysID;
    Link = s.Link;
    dtype = s.dtype;
    Volume = s.Volume;
    Balance = s.Balance;
    Bass = s.Bass;
    Middle = s.Middle;
    Treble = s.Treble;
    LipSync = s.LipSync;
    Mute = s.Mute;
    Reserved1 = s.Reserved1;
    LinkStatus = s.LinkStatus;
    VType = s.VType;
    AType = s.AType;
    AFormat = s.AFormat;
    Mono = s.Mono;
    HPD = s.HPD;
    HDCP = s.HDCP;
    Enable = s.Enable;
    Debug = s.Debug;
    AudInput = s.AudInput;
    USBInput = s.USBInput;
    Reserved2 = s.Reserved2;
    Trigger = s.Trigger;
    Reserved3 = s.Reserved3;
    for (int i = 0; i < 4; ++i)
        Texts[i] = s.Texts[i];
    isVW = s.isVW;
    VW_ID = s.VW_ID;
    VW_MainHor = s.VW_MainHor;
    VW_MainVer = s.VW_MainVer;
    VW_MainPos = s.VW_MainPos;
    VW_SubHor = s.VW_SubHor;
    VW_SubVer = s.VW_SubVer;
    VW_SubPos = s.VW_SubPos;
    VW_BezelWidth = s.VW_BezelWidth;
    VW_BezelHeight = s.VW_BezelHeight;
    VW_ScreenWidth = s.VW_ScreenWidth;
    VW_ScreenHeight = s.VW_ScreenHeight;
    VW_ScaleWidth = s.VW_ScaleWidth;
    VW_ScaleHeight = s.VW_ScaleHeight;
    VW_MoveLeft = s.VW_MoveLeft;
    VW_MoveRight = s.VW_MoveRight;
    VW_MoveUp = s.VW_MoveUp;
    VW_MoveDown = s.VW_MoveDown;
    VW_Rotate = s.VW_Rotate;
    VW_Resolution = s.VW_Resolution;
    MosaicType = s.MosaicType;
    Local_In = s.Local_In;
    // Without copyTail the target's own AutoVSwitch, CtrlDisp and DispIP survive the copy.
    if (copyTail) {
        AutoVSwitch = s.AutoVSwitch;
        CtrlDisp = s.CtrlDisp;
        DispIP = s.DispIP;
    }
}

VideoWallInfo::VideoWallInfo()
{
    // Number counts from 1 and Source from 0: the first window is number 1 with source 0, the last
    // is number 100 with source 99.
    for (int i = 0; i < WINDOW_COUNT; ++i)
        Windows[i] = VideoWallWindow{i + 1, i, 1, 1, 0, 1, 255};
}

void VideoWallInfo::Assign(const VideoWallInfo& other)
{
    if (&other != this) {
        Name = other.Name;
        ID = other.ID;
        MainHor = other.MainHor;
        MainVer = other.MainVer;
        MainFirst = other.MainFirst;
        for (int i = 0; i < WINDOW_COUNT; ++i)
            Windows[i] = other.Windows[i];
        for (int i = 0; i < 6; ++i)
            EnableFlags[i] = other.EnableFlags[i];
        for (int i = 0; i < 4; ++i)
            Values[i] = other.Values[i];
        MosaicType = other.MosaicType;
        Reserved = other.Reserved;
    }
    // Outside the block above, so assigning a wall to itself still drops its tree item.
    TreeItem = nullptr;
    Expanded = 1;
}
