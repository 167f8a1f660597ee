/*
 * Maps between the row numbers the program works with and the words and fonts stored in GUI
 * documents. Everything here is constant and the functions keep no state, so they can be called in
 * any order. The position of a word is its meaning: callers index the tables by row, and some rows
 * are taken apart by arithmetic or bit tests, so inserting or moving a word changes what existing
 * rows stand for.
 */
#include "common/guivocab.h"

const char16_t* const PageAnimationNames[4] = {u"normal", u"anmStart", u"anmEnd", u"anmBoth"};
const char16_t* const PageAnmTypeNames[6] = {u"none", u"", u"", u"", u"", u""};

// The kind must equal the row, because ElementTreeImages indexes by kind without comparing it. The
// image numbers are listed since they do not follow from the row: row 8 has 9, row 9 has 13.
const ElementTypeRow ElementTypeNames[ELEMENT_TYPE_COUNT] = {
    {0, u"none", 0, 1},      {1, u"image", 2, 2},     {2, u"text", 3, 3},     {3, u"button", 4, 4},
    {4, u"group", 5, 5},     {5, u"list", 6, 6},      {6, u"slider", 7, 7},   {7, u"animation", 8, 8},
    {8, u"special", 9, 9},   {9, u"graphic", 13, 13}, {10, u"items", 11, 11}, {11, u"", 12, 12},
    {12, u"common", 14, 15},
};

// Rows after lastRow are not compared, so "items" is found as row 10 with lastRow 12 but not with
// lastRow 9. On failure row keeps the caller's value.
bool FindElementTypeRow(const CString& word, int lastRow, int& row)
{
    for (int i = 0; i <= lastRow && i < ELEMENT_TYPE_COUNT; ++i) {
        if (word == ElementTypeNames[i].word) {
            row = i;
            return true;
        }
    }
    return false;
}

void ElementTreeImages(int kind, int callerImage, int& image, int& selectedImage)
{
    // An image from the caller wins even over a valid kind. An unknown kind with callerImage -1
    // gives -1 for both images; kind 12 with -1 gives 14 and 15.
    if (callerImage >= 0 || kind < 0 || kind >= ELEMENT_TYPE_COUNT) {
        image = selectedImage = callerImage;
        return;
    }
    image = ElementTypeNames[kind].image;
    selectedImage = ElementTypeNames[kind].selectedImage;
}

const char16_t* const ObjectKindNames[OBJECT_KIND_COUNT] = {
    u"none",   u"scan",    u"system",  u"device",  u"zone",     u"controller", u"RQ 1",    u"RQ 2",
    u"RQ 3",   u"RQ 0",    u"RQ GC",   u"SubSys",  u"port",     u"screen",     u"page",    u"element",
    u"vert_tx", u"vert_rx", u"event",  u"action",  u"variable", u"driver",     u"macros",  u"d_brand",
    u"d_type", u"d_model", u"hard btn", u"module", u"ip_tx",    u"ip_rx",      u"",
};
const char16_t* const LibraryPreviewSizes[6] = {u"original", u"zoom", u"16x16", u"32x32", u"48x48", u"64x64"};

const char16_t* const TextFormatNames[2] = {u"string", u"html"};
const char16_t* const HorizontalAlignNames[3] = {u"left", u"center", u"right"};
const char16_t* const VerticalAlignNames[3] = {u"center", u"top", u"bottom"};

const FontNamePair FontNameMap[FONT_NAME_MAP_COUNT] = {
    {u"HelveticaNeue", u"Roman"},
    {u"HelveticaNeue-Light", u"Roman"},
    {u"HelveticaNeue-Medium", u"Kartika"},
    {u"Arial", u"Arial"},
    {u"ArialMT", u"Arial"},
    {u"Arial-BoldMT", u"Arial Black"},
    {u"BanglaSangamMN", u"Corbel"},
    {u"BanglaSangamMN-Bold", u"Corbel"},
    {u"Helvetica", u"Roman"},
    {u"Helvetica-Light", u"Roman"},
    {u"Helvetica-Bold", u"Kartika"},
    {u"KannadaSangamMN", u"Corbel"},
    {u"KannadaSangamMN-Bold", u"Corbel"},
    {u"SinhalaSangamMN", u"Latha"},
    {u"SinhalaSangamMN-Bold", u"Gautami"},
    {u"Thonburi", u"Lucida Sans"},
    {u"Thonburi-Bold", u"Lucida Sans"},
    {u"Verdana", u"Verdana"},
    {u"STHeitiSC-Light", u"Roman"},
    {u"STHeitiSC-Medium", u"Arial"},
    {u"STHeitiTC-Light", u"Roman"},
    {u"STHeitiTC-Medium", u"Arial"},
};

CString MapControllerFont(const CString& name)
{
    for (const auto& pair : FontNameMap)
        if (name == pair.controllerFont)
            return pair.windowsFont;
    // A name outside the map may already be a usable font, so it passes through.
    return name;
}

const char16_t* const ButtonModeNames[2] = {u"normal", u"indicator"};
const char16_t* const ButtonStateNames[4] = {u"up", u"down", u"over", u"disable"};
const char16_t* const ButtonSoundNames[9] = {u"default", u"none", u"s1", u"s2", u"s3", u"s4", u"s5", u"s6", u"s7"};

CString ButtonValueWord(const CString& text)
{
    // The length test comes first so that an empty text is not indexed. "1" gives "up" and "4"
    // gives "disable", while "0", "12" and "up" come back as they are.
    if (text.GetLength() == 1 && text[0] >= u'1' && text[0] <= u'4')
        return ButtonStateNames[text[0] - u'1'];
    return text;
}

const char16_t* const ListLayoutNames[LIST_LAYOUT_COUNT] = {
    u"hfield",     u"vfield",     u"hvfield",     u"hfieldp",  u"vfieldp",  u"hvfieldp",  u"hfieldm",
    u"vfieldm",    u"hvfieldm",   u"hfieldpm",    u"vfieldpm", u"hvfieldpm", u"hfreefield", u"vfreefield",
    u"hvfreefield", u"hfix",      u"vfix",        u"hvfix",    u"hfreefix", u"vfreefix",  u"hvfreefix",
};

// Row 10, "vfieldpm", is family 3 and direction 1, with p and m set. Row 18, "hfreefix", is family
// 6 and direction 0, with free and fix set.
ListLayout ListLayoutOf(int row)
{
    ListLayout l;
    // A bad row gives the same result as row 0, so a caller that must tell them apart checks the
    // row itself.
    if (row < 0 || row >= LIST_LAYOUT_COUNT)
        return l;
    const int family = row / 3;
    l.direction = row % 3;
    l.p = family == 1 || family == 3;
    l.m = family == 2 || family == 3;
    l.free = family == 4 || family == 6;
    l.fix = family == 5 || family == 6;
    return l;
}

// Bit 0 of the row means vertical and bit 1 stepped, as the header's helpers test: row 3,
// "vsteps", is both.
const char16_t* const SliderLayoutNames[8] = {u"hfield", u"vfield", u"hsteps",    u"vsteps",
                                              u"hfix",   u"vfix",   u"hfixsteps", u"vfixsteps"};
const char16_t* const SliderMoveModes[4] = {u"fix", u"uvfix", u"move", u"uvmove"};

const char16_t* const GraphicShapeNames[6] = {u"custom", u"line", u"triangle", u"rectangle", u"advanced", u"hexagon"};
const char16_t* const GraphicCornerNames[5] = {u"none", u"left_top", u"right_top", u"left_bottom", u"right_bottom"};
const char16_t* const GraphicLineModes[3] = {u"line", u"two", u"group"};
const char16_t* const GraphicGradientNames[5] = {u"none", u"hor", u"ver", u"fdiag", u"bdiag"};

const char16_t* const AnimationSourceNames[2] = {u"fileList", u"anmFile"};
const char16_t* const SpecialElementKinds[2] = {u"mediaPlayer", u"webBrowser"};
