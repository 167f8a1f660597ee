// Small value types of the controller GUI document: rectangles and points in
// GUI pixels, the element kinds and the element change flags.
#pragma once

#include <cstdint>

// Left and top inclusive, right and bottom exclusive.
struct CGuiRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    CGuiRect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    bool operator==(const CGuiRect&) const = default;
};

struct CGuiPoint {
    int x = 0;
    int y = 0;
    bool operator==(const CGuiPoint&) const = default;
};

// "No point": the reset value of drag points and the point with which a
// cancel ends a list or slider drag.
constexpr int GUI_NO_COORD = -2048;
constexpr CGuiPoint GUI_NO_POINT{GUI_NO_COORD, GUI_NO_COORD};
// The whole drawing area; the clip rectangle of an element no container narrows.
constexpr CGuiRect GUI_FULL_AREA{0, 0, 2048, 2048};

enum GuiElementKind {
    GUI_KIND_NONE = 0,
    GUI_KIND_IMAGE = 1,
    GUI_KIND_TEXT = 2,
    GUI_KIND_BUTTON = 3,
    GUI_KIND_GROUP = 4,
    GUI_KIND_LIST = 5,
    GUI_KIND_SLIDER = 6,
    GUI_KIND_ANIMATION = 7,
    GUI_KIND_SPECIAL = 8,
    GUI_KIND_GRAPHIC = 9,
};

// Element change flags (CElement::Update).
enum GuiChangeFlags : uint16_t {
    GUI_CHANGE_DEPTH = 0x1,
    GUI_CHANGE_NAME = 0x2,
    GUI_CHANGE_VISIBILITY = 0x4,
    GUI_CHANGE_ACTIVATION = 0x8,
    GUI_CHANGE_VALUE = 0x10,
    GUI_CHANGE_CHILDREN = 0x40,
    GUI_CHANGE_APPEARANCE = 0x80,
    GUI_CHANGE_GEOMETRY = 0x400,
    GUI_CHANGE_ALL = 0xFFFF,
};

// The activation owner of the project's current page; the pages behind it
// are activated with null.
inline void* const GUI_CURRENT_PAGE_OWNER = reinterpret_cast<void*>(1);
