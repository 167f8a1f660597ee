// Words of the controller GUI documents and the element library: each
// enumerated property is stored as the word of its row (see wordlookup.h for
// how a word becomes a row again).
#pragma once

#include "common/wordlookup.h"
#include "platform/cstring.h"

// Page ("type", "anmType").
extern const char16_t* const PageAnimationNames[4];  // "normal", "anmStart", "anmEnd", "anmBoth"
extern const char16_t* const PageAnmTypeNames[6];    // "none", then five empty words

// Element kinds ("type" of an element; "subtype" of a library).
struct ElementTypeRow {
    int kind;  // equal to the row
    const char16_t* word;
    int image;
    int selectedImage;
};
constexpr int ELEMENT_TYPE_COUNT = 13;
constexpr int ELEMENT_TYPE_READ_LAST = 9;  // readers compare rows 0..9 only
extern const ElementTypeRow ElementTypeNames[ELEMENT_TYPE_COUNT];
bool FindElementTypeRow(const CString& word, int lastRow, int& row);
// Tree images of an element: its row's pair unless the caller gives one (>= 0).
void ElementTreeImages(int kind, int callerImage, int& image, int& selectedImage);

// Element library ("type", "size").
constexpr int OBJECT_KIND_COUNT = 31;
extern const char16_t* const ObjectKindNames[OBJECT_KIND_COUNT];  // row 30 is an empty word
extern const char16_t* const LibraryPreviewSizes[6];
enum { OBJECT_KIND_DEVICE = 3, OBJECT_KIND_PAGE = 14, OBJECT_KIND_ELEMENT = 15 };

// Text body ("type", "align", "al_vert").
extern const char16_t* const TextFormatNames[2];
extern const char16_t* const HorizontalAlignNames[3];
extern const char16_t* const VerticalAlignNames[3];

// Text renderer: controller-platform font and the font drawn for it.
struct FontNamePair {
    const char16_t* controllerFont;
    const char16_t* windowsFont;
};
constexpr int FONT_NAME_MAP_COUNT = 22;
extern const FontNamePair FontNameMap[FONT_NAME_MAP_COUNT];
// The font drawn for a controller font: the first pair whose name is equal
// (exact, with case), else the name unchanged.
CString MapControllerFont(const CString& name);

// Button body ("type", "value"; "sound" is free text).
extern const char16_t* const ButtonModeNames[2];
extern const char16_t* const ButtonStateNames[4];  // "up", "down", "over", "disable"
extern const char16_t* const ButtonSoundNames[9];
// The button property "value": "1".."4" stand for the state words of rows 0..3.
CString ButtonValueWord(const CString& text);

// List body ("type"): row = 3 x family + direction.
constexpr int LIST_LAYOUT_COUNT = 21;
extern const char16_t* const ListLayoutNames[LIST_LAYOUT_COUNT];
struct ListLayout {
    int direction = 0;  // 0 "h", 1 "v", 2 "hv"
    bool p = false;     // families 1, 3
    bool m = false;     // families 2, 3
    bool free = false;  // families 4, 6
    bool fix = false;   // families 5, 6
};
ListLayout ListLayoutOf(int row);

// Slider body ("type", "textType").
extern const char16_t* const SliderLayoutNames[8];
extern const char16_t* const SliderMoveModes[4];
constexpr bool SliderIsVertical(int layoutRow) { return (layoutRow & 1) != 0; }
constexpr bool SliderIsStepped(int layoutRow) { return (layoutRow & 2) != 0; }
constexpr bool SliderTextMovesWithKnob(int moveRow) { return (moveRow & 2) != 0; }
constexpr bool SliderTextOnlyWhileHeld(int moveRow) { return (moveRow & 1) != 0; }

// Graphic body ("g_type", "c_type", "s_type", "gradient").
extern const char16_t* const GraphicShapeNames[6];
extern const char16_t* const GraphicCornerNames[5];
extern const char16_t* const GraphicLineModes[3];
extern const char16_t* const GraphicGradientNames[5];
// GDI+-style linear gradient mode (0 horizontal .. 3 backward diagonal) of a
// gradient row, or -1 for row 0 (solid fill).
constexpr int GradientModeOf(int gradientRow) { return gradientRow >= 1 && gradientRow <= 4 ? gradientRow - 1 : -1; }

// Animation and special bodies ("type").
extern const char16_t* const AnimationSourceNames[2];
extern const char16_t* const SpecialElementKinds[2];
