// The toolbar resources of the docking panes' views: the command ids of each
// toolbar in order (with its separators), and the controls that a pane view
// turns into a combo box or a label when it builds the toolbar. Tool tips are
// the command ids' strings in the string table; pictures are the command
// rows' pictures (app/mainfrm_commands.cpp).
#pragma once

#include <vector>

#include "platform/types.h"

namespace PaneToolbars {

inline constexpr UINT ID_SEPARATOR = 0;
// Button pictures and button size of every pane toolbar.
inline constexpr int IMAGE_SIZE = 16;
inline constexpr int BUTTON_SIZE = 23;
// The framework's control id of a toolbar window.
inline constexpr int AFX_IDW_TOOLBAR = 0xE800;

// Toolbar resource ids of the panes' views.
inline constexpr int IDR_DEVICES = 360;
inline constexpr int IDR_OVER_IP = 362;
inline constexpr int IDR_IP_SYSTEM = 364;
inline constexpr int IDR_TOOL8 = 368;
inline constexpr int IDR_STATUS = 369;
inline constexpr int IDR_PROPERTIES = 370;
inline constexpr int IDR_LIB_DEVICES = 393;

struct Resource {
    int id;
    std::vector<UINT> buttons;  // ID_SEPARATOR: a separator
};
// The resource `id`, or nullptr when there is none.
const Resource* FindResource(int id);

enum class ControlKind { Combo, Label };

// One control of a toolbar that is not a button. Indexes count the toolbar's
// controls without separators.
struct Adjustment {
    int toolbarId;
    int index;
    ControlKind kind;
    int width;
    int dropWidth = 0;                      // combo: width of its drop-down list
    bool dropList = true;                   // combo: no edit field
    std::vector<const char16_t*> entries = {};  // combo: its first entries
    const char16_t* editText = nullptr;     // combo: the text it shows at first
};
// The adjustment of control `index` of toolbar `toolbarId`, or nullptr for a button.
const Adjustment* FindAdjustment(int toolbarId, int index);

// Combo entry that FillCombo adds when the index to select is out of range.
inline constexpr const char16_t* NOT_SELECTED = u"Not Selected";

}  // namespace PaneToolbars
