// Dialog templates: a dialog described as a table of controls, kept as JSON
// under res/dialogs/<id>.json and loaded at run time. Positions and sizes are
// in dialog units, as in a Windows resource script ("rect": [x, y, cx, cy]).
//
//   { "id": 100, "name": "IDD_ABOUTBOX", "caption": "About ZVMS Pro",
//     "size": [235, 62], "style": ["caption", "sysmenu"], "font": ["MS Shell Dlg", 8],
//     "controls": [ { "id": 1, "kind": "defpushbutton", "text": "OK",
//                     "rect": [178, 41, 50, 14], "style": ["group"] } ] }
//
// Control kinds: static, button, defpushbutton, edit, combo, list, check,
// radio, group, progress, tree, picture ("image": a file under res/), trackbar.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

// Notification codes sent by controls, numbered as on Windows.
constexpr UINT BN_CLICKED = 0;
constexpr UINT BN_DOUBLECLICKED = 5;
constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_SETFOCUS = 3;
constexpr UINT CBN_KILLFOCUS = 4;
constexpr UINT CBN_EDITCHANGE = 5;
constexpr UINT CBN_SELENDOK = 9;
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
constexpr UINT TVN_SELCHANGED = static_cast<UINT>(-451);

// A trackbar reports its moves to its dialog as WM_HSCROLL with one of these codes.
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT TB_LINEUP = 0;
constexpr UINT TB_LINEDOWN = 1;
constexpr UINT TB_PAGEUP = 2;
constexpr UINT TB_PAGEDOWN = 3;
constexpr UINT TB_THUMBPOSITION = 4;
constexpr UINT TB_THUMBTRACK = 5;
constexpr UINT TB_TOP = 6;
constexpr UINT TB_BOTTOM = 7;
constexpr UINT TB_ENDTRACK = 8;

namespace platform {

enum class ControlKind {
    Static, Button, DefPushButton, Edit, Combo, List, Check, Radio, Group, Progress, Tree, Picture, Trackbar,
    Custom  // a control of a registered window class ("class")
};

// Control style words of the templates, as bits.
enum ControlStyle : UINT {
    CTL_DISABLED = 1u << 0,   // "disabled"
    CTL_HIDDEN = 1u << 1,     // "hidden"
    CTL_GROUP = 1u << 2,      // "group": starts a group (radio buttons are exclusive within one)
    CTL_CENTER = 1u << 3,     // "center": text centred
    CTL_RIGHT = 1u << 4,      // "right": text right-aligned
    CTL_NOPREFIX = 1u << 5,   // "noprefix": '&' in a static shows as it is
    CTL_BORDER = 1u << 6,     // "border"
    CTL_READONLY = 1u << 7,   // "readonly" (edit)
    CTL_PASSWORD = 1u << 8,   // "password" (edit)
    CTL_NUMBER = 1u << 9,     // "number": digits only (edit)
    CTL_MULTILINE = 1u << 10, // "multiline" (edit)
    CTL_DROPDOWN = 1u << 11,  // "dropdown": combo with an edit field (default: drop-down list)
    CTL_SORT = 1u << 12,      // "sort" (combo, list)
    CTL_MULTISEL = 1u << 13,  // "multisel" (list)
    CTL_LINESATROOT = 1u << 14, // "linesatroot" (tree)
    CTL_UPPERCASE = 1u << 15, // "uppercase" (edit)
    CTL_VSCROLL = 1u << 16,   // "vscroll" (multiline edit)
};

// Dialog style words.
enum DialogStyle : UINT {
    DLG_CAPTION = 1u << 0,  // "caption": title bar (without it the dialog has no frame)
    DLG_SYSMENU = 1u << 1,  // "sysmenu": close box
    DLG_CHILD = 1u << 2,    // "child": placed inside another window
};

struct ControlTemplate {
    int id = -1;  // -1: no id (IDC_STATIC)
    ControlKind kind = ControlKind::Static;
    CString text;
    UINT style = 0;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    CString image;                     // picture: path under res/
    CString windowClass;               // custom: the window class ("class")
    DWORD classStyle = 0;              // custom: the class's own style bits ("classStyle")
};

struct DialogTemplate {
    UINT id = 0;
    CString name;
    CString caption;
    int cx = 0, cy = 0;  // dialog units
    UINT style = 0;
    CString fontFace;
    int fontSize = 8;
    std::vector<ControlTemplate> controls;

    // The first control with that id, or nullptr.
    const ControlTemplate* Find(int controlId) const;
};

// Fixed dialog-unit base (MS Shell Dlg 8 at 96 dpi).
constexpr double DLU_X_PIXELS = 1.5;
constexpr double DLU_Y_PIXELS = 1.625;
// Dialog units to pixels.
int DluToPixelsX(int dlu);
int DluToPixelsY(int dlu);

// Parses a template; false with a readable `error` on bad JSON, wrong types, unknown kinds or style words.
bool ParseDialogTemplate(std::string_view json, DialogTemplate& out, std::string& error);
// Path of template `id`: ResourceFolder() + "dialogs/<id>.json".
CString DialogTemplatePath(UINT id);
// Loads template `id` from the resource folder; its "id" must be `id`.
bool LoadDialogTemplate(UINT id, DialogTemplate& out, std::string& error);

// Name of a kind as the templates write it, and back.
const char* ControlKindName(ControlKind kind);
bool ControlKindFromName(std::string_view name, ControlKind& kind);

}  // namespace platform
