// The mosaic window of a ZV-NX5700DEC output: its rectangle, layouts and the
// commands that carry them to the unit.
//
// The sub-dialog holds the window's edges in canvas units (the canvas size
// the user gives); the device holds them in 1/10000 of the canvas, which is
// what the unit takes. The sub-dialog clamps what is typed and reports each
// change; the operations here store it, refill the panel where the layout,
// total or position changed, and send only from the arrow buttons (and from
// the video-wall send's mosaic branch).
#include "ui/panels/tasknx470rxproperties.h"

#include <algorithm>
#include <iterator>

namespace {

using MOSAIC = CNX470VWMosaicTaskPanelDlg;

// The canvas size at which canvas units and 1/10000 of the canvas agree.
constexpr int MOSAIC_CANVAS_UNITS = 10000;
constexpr int MOSAIC_NEAR_EDGE_MAX = 9998;
constexpr int MOSAIC_FAR_EDGE_MAX = 9999;
constexpr int MOSAIC_ID_MAX = 132;
// Window numbers of the unit: an ID up to 100 is sent 100 higher.
constexpr int MOSAIC_WINDOW_BASE = 100;

struct MosaicPresetWindow {
    int left, top, right, bottom, rotate;
};

struct MosaicPresetLayout {
    int count;
    MosaicPresetWindow windows[9];
};

// The windows of layouts 2 ("Frame") to 9 ("Zipper 4-Ver") by position, in
// 1/10000 of the canvas, with their rotation codes.
constexpr MosaicPresetLayout kPresetLayouts[] = {
    {4,
     {{2188, 88, 5730, 3647, 0},
      {5860, 0, 7762, 6298, 6},
      {2238, 3702, 4140, 9999, 6},
      {4270, 6353, 7812, 9912, 0}}},
    {4,
     {{3356, 0, 4939, 4944, 6},
      {5031, 2081, 7814, 4874, 0},
      {2185, 5125, 4968, 7918, 0},
      {5070, 5055, 6643, 9999, 6}}},
    {4,
     {{3356, 0, 4939, 4944, 6},
      {5031, 2081, 7814, 4874, 3},
      {2185, 5125, 4968, 7918, 0},
      {5070, 5055, 6643, 9999, 5}}},
    {4,
     {{0, 857, 3946, 4821, 0},
      {4035, 857, 7982, 4821, 0},
      {2017, 5177, 5964, 9141, 0},
      {6053, 5177, 9999, 9141, 0}}},
    {6,
     {{1033, 0, 4164, 3144, 0},
      {4234, 0, 7365, 3144, 0},
      {2633, 3427, 5764, 6571, 0},
      {5834, 3427, 8965, 6571, 0},
      {1033, 6854, 4164, 9999, 0},
      {4234, 6854, 7365, 9999, 0}}},
    {9,
     {{0, 509, 2811, 3333, 0},
      {2875, 509, 5687, 3333, 0},
      {5750, 509, 8562, 3333, 0},
      {1436, 3587, 4248, 6411, 0},
      {4311, 3587, 7123, 6411, 0},
      {7187, 3587, 9999, 6411, 0},
      {0, 6665, 2811, 9489, 0},
      {2875, 6665, 5687, 9489, 0},
      {5750, 6665, 8562, 9489, 0}}},
    {4,
     {{476, 0, 2595, 6666, 6},
      {2786, 3333, 4904, 9999, 6},
      {5094, 0, 7212, 6666, 6},
      {7403, 3333, 9522, 9999, 6}}},
    {4,
     {{3251, 0, 5581, 2341, 0},
      {4417, 2552, 6747, 4894, 0},
      {3251, 5104, 5581, 7446, 0},
      {4417, 7657, 6747, 9999, 0}}},
};
constexpr int FIRST_PRESET_LAYOUT = 2;

// One axis of the window: the sub-dialog's near and far edge clamped to the
// canvas `canvas`, then stored in 1/10000 of it. A canvas of 0 or less (never
// stored by the sub-dialog) leaves both sides as they are. True when the
// clamp changed one of the sub-dialog's numbers.
bool StoreMosaicAxis(int& nearEdge, int& farEdge, int canvas, int& deviceNear, int& deviceFar)
{
    if (canvas <= 0)
        return false;
    bool changed = false;
    if (nearEdge > canvas - 1) {
        nearEdge = canvas - 1;
        changed = true;
    }
    if (farEdge > canvas) {
        farEdge = canvas;
        changed = true;
    }
    if (canvas == MOSAIC_CANVAS_UNITS) {
        deviceNear = nearEdge;
        deviceFar = farEdge;
        return changed;
    }
    auto scaled = [canvas](int edge) {
        return static_cast<int>(static_cast<double>(edge) * MOSAIC_CANVAS_UNITS / canvas + 0.5);
    };
    deviceNear = std::min(scaled(nearEdge), MOSAIC_NEAR_EDGE_MAX);
    deviceFar = scaled(farEdge);
    if (deviceFar == MOSAIC_CANVAS_UNITS)
        deviceFar = MOSAIC_FAR_EDGE_MAX;
    return changed;
}

}  // namespace

int CTaskNX470RXProperties::MosaicWindowNumber(int id)
{
    return id <= MOSAIC_WINDOW_BASE ? id + MOSAIC_WINDOW_BASE : id;
}

// ---- layout, total, position, ID, rotation ---------------------------------------

void CTaskNX470RXProperties::OnMosaicTypeSelected()
{
    CSDevice* d = GetDevice();
    if (!d || m_nFilling > 0)
        return;
    const int index = m_wndMosaic.ItemGetCurSel(MOSAIC::IDC_MOSAIC);
    if (index < 0)
        return;
    if (!StoreChangedValue(d->OwnIo.MosaicType, index + 1, PASS_GATE))
        return;
    ApplyMosaicPreset();
    RefillPanel();
}

void CTaskNX470RXProperties::OnMosaicTotalChanged()
{
    CSDevice* d = GetDevice();
    if (!d || m_nFilling > 0)
        return;
    IODeviceInfo& own = d->OwnIo;
    const int total = m_wndMosaic.m_nTotal;
    if (total == own.VW_MainVer)
        return;
    if (own.MosaicType == 0)
        own.MosaicType = 1;
    if (StoreChangedValue(own.VW_MainVer, total, PASS_GATE))
        RefillPanel();
}

void CTaskNX470RXProperties::OnMosaicPositionChanged()
{
    CSDevice* d = GetDevice();
    if (!d || m_nFilling > 0)
        return;
    IODeviceInfo& own = d->OwnIo;
    const int position = m_wndMosaic.m_nPosition;
    if (position == own.VW_MainPos)
        return;
    if (own.MosaicType == 0)
        own.MosaicType = 1;
    if (!StoreChangedValue(own.VW_MainPos, position, PASS_GATE))
        return;
    ApplyMosaicPreset();
    RefillPanel();
}

void CTaskNX470RXProperties::ApplyMosaicId()
{
    CSDevice* d = GetDevice();
    if (!d || m_nFilling > 0 || m_bApplyingMosaicId)
        return;
    // Rewriting the edit reports a change again: that one is ours.
    m_bApplyingMosaicId = true;
    int id = ReadNumberEdit(m_wndMosaic, MOSAIC::IDC_ID, 0, MOSAIC_ID_MAX);
    // IDs 101 to 132 name the windows that IDs 1 to 32 are sent as: kept in
    // the short form, so that two decoders never hold different IDs for
    // one window.
    if (id > MOSAIC_WINDOW_BASE) {
        id -= MOSAIC_WINDOW_BASE;
        m_wndMosaic.SetDlgItemText(MOSAIC::IDC_ID, CString::Formatted(u"%d", id));
    }
    m_bApplyingMosaicId = false;
    StoreChangedValue(d->OwnIo.VW_ID, id, PASS_GATE);
}

void CTaskNX470RXProperties::StoreMosaicRotation(int index)
{
    CSDevice* d = GetDevice();
    if (!d || !IsMosaicCondition() || index < 0 || index >= static_cast<int>(std::size(NX470_MOSAIC_ROTATIONS)))
        return;
    if (StoreChangedValue(d->OwnIo.VW_Rotate, NX470_MOSAIC_ROTATIONS[index].code, PASS_GATE))
        RefillPanel();
}

void CTaskNX470RXProperties::ApplyMosaicPreset()
{
    CSDevice* d = GetDevice();
    if (!d)
        return;
    IODeviceInfo& own = d->OwnIo;
    if (own.MosaicType == 0)
        own.MosaicType = 1;
    const int slot = own.MosaicType - FIRST_PRESET_LAYOUT;
    if (slot < 0 || slot >= static_cast<int>(std::size(kPresetLayouts)))
        return;
    const MosaicPresetLayout& layout = kPresetLayouts[slot];
    own.VW_MainVer = layout.count;
    if (own.VW_MainPos > layout.count)
        own.VW_MainPos = layout.count;
    if (own.VW_MainPos <= 0)
        return;
    const MosaicPresetWindow& w = layout.windows[own.VW_MainPos - 1];
    own.VW_MoveLeft = w.left;
    own.VW_MoveUp = w.top;
    own.VW_MoveRight = w.right;
    own.VW_MoveDown = w.bottom;
    own.VW_Rotate = w.rotate;
}

// ---- geometry, canvas and sending ------------------------------------------------

bool CTaskNX470RXProperties::StoreMosaicGeometry(CSDevice& device)
{
    IODeviceInfo& own = device.OwnIo;
    if (own.MosaicType == 0)
        own.MosaicType = 1;
    CNX470VWMosaicTaskPanelDlg& m = m_wndMosaic;
    // The horizontal axis completely before the vertical one.
    const bool horizontal =
        StoreMosaicAxis(m.m_nLeft, m.m_nRight, own.VW_ScreenWidth, own.VW_MoveLeft, own.VW_MoveRight);
    const bool vertical = StoreMosaicAxis(m.m_nTop, m.m_nBottom, own.VW_ScreenHeight, own.VW_MoveUp, own.VW_MoveDown);
    return horizontal || vertical;
}

void CTaskNX470RXProperties::UpdateMosaicWindowGeometry()
{
    if (m_nFilling > 0 || !IsMosaicCondition())
        return;
    if (StoreMosaicGeometry(*GetDevice()))
        m_wndMosaic.WriteEdits();
}

void CTaskNX470RXProperties::SendMosaicWindow()
{
    if (m_nFilling > 0 || !IsMosaicCondition())
        return;
    CSDevice& d = *GetDevice();
    const WallValues kept = WallBeforeStep(d);
    const bool clamped = StoreMosaicGeometry(d);
    if (!SendMosaicCommands(d)) {
        TellWallNotSent(d, kept);
        return;
    }
    WallSent();
    if (clamped)
        m_wndMosaic.WriteEdits();
}

void CTaskNX470RXProperties::SetMosaicCanvasSize(int width, int height)
{
    if (m_nFilling > 0 || !IsMosaicCondition())
        return;
    // The stored edges stay as they are: in 1/10000 of the canvas the window
    // keeps its place on a canvas of another size.
    IODeviceInfo& own = GetDevice()->OwnIo;
    own.VW_ScreenWidth = width;
    own.VW_ScreenHeight = height;
    if (own.MosaicType == 0)
        own.MosaicType = 1;
}

bool CTaskNX470RXProperties::SendMosaicWindowAndLayout()
{
    CSDevice* d = GetDevice();
    if (!d)
        return false;
    IODeviceInfo& own = d->OwnIo;
    if (own.MosaicType == 0)
        own.MosaicType = 1;
    // The unit needs a window at least one unit wide and high.
    if (own.VW_MoveLeft >= own.VW_MoveRight)
        own.VW_MoveRight = own.VW_MoveLeft + 1;
    if (own.VW_MoveUp >= own.VW_MoveDown)
        own.VW_MoveDown = own.VW_MoveUp + 1;
    return SendMosaicCommands(*d);
}

bool CTaskNX470RXProperties::SendMosaicCommands(CSDevice& device)
{
    const IODeviceInfo& own = device.OwnIo;
    const CString window =
        CString::Formatted(u"SPO%04dMVW%d,%d,%d,%d,%d,%d\r\n", own.SysID, MosaicWindowNumber(own.VW_ID),
                           own.VW_MoveLeft, own.VW_MoveUp, own.VW_MoveRight, own.VW_MoveDown, own.VW_Rotate);
    if (device.Link().SendCommand(window) == 0)
        return false;
    return device.Link().SendCommand(CString::Formatted(u"SPO%04dMVT%d,%d,%d,%d,%d\r\n", own.SysID, own.MosaicType,
                                                 own.VW_MainVer, own.VW_MainPos, own.VW_ScreenWidth,
                                                 own.VW_ScreenHeight)) != 0;
}
