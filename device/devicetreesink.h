// The tree control a device inserts itself into. The device tree window
// implements it; the device layer only sees this interface.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

struct IODeviceInfo;
struct VideoWallInfo;
class CSDevice;

// What an item stands for: the device (its own item and its branches), an
// input or output row, or a video wall.
struct DeviceTreeItemData {
    enum Kind { None, Device, Row, VideoWall };
    Kind kind = None;
    void* pointer = nullptr;
};

constexpr UINT TREE_STATE_IMAGE_MASK = 0xF000;
constexpr COLORREF TREE_COLOR_BLACK = RGB(0, 0, 0);
constexpr COLORREF TREE_COLOR_GREEN = RGB(0, 158, 0);
constexpr COLORREF TREE_COLOR_RED = RGB(255, 0, 0);
constexpr COLORREF TREE_COLOR_BLUE = RGB(32, 32, 240);
constexpr COLORREF TREE_COLOR_PURPLE = RGB(235, 0, 185);

// Order of the rows a tree keeps sorted: by text, letter case aside; a row
// goes after the rows whose text equals its own.
inline bool TreeTextBefore(const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; }

class CDeviceTreeSink {
public:
    virtual ~CDeviceTreeSink() = default;
    // Inserts a last child of `parent` (null: a root item); null on failure.
    virtual HTREEITEM InsertItem(const CString& text, int image, HTREEITEM parent) = 0;
    // Inserts a child of `parent` among children kept in TreeTextBefore
    // order: before the first whose text sorts after `text`.
    virtual HTREEITEM InsertItemSorted(const CString& text, int image, HTREEITEM parent) = 0;
    virtual void SetItemColor(HTREEITEM item, COLORREF color) = 0;
    virtual void SetItemData(HTREEITEM item, const DeviceTreeItemData& data) = 0;
    virtual void SetItemState(HTREEITEM item, UINT state, UINT mask) = 0;
    virtual void Expand(HTREEITEM item, bool expand) = 0;
};
