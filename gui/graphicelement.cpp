// Graphic body: a shape from a point list, with outline, fill, gradient and
// an optional caption text child. The body keeps the data; the scene's
// shape renderer draws it.
#include "gui/graphicelement.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <cmath>
#include <limits>

#include "common/guivocab.h"
#include "common/strutil.h"
#include "gui/structuregeneration.h"
#include "platform/hexdigits.h"
#include "gui/element.h"
#include "gui/elementhost.h"
#include "gui/esscene.h"
#include "gui/guijson.h"
#include "gui/guiservices.h"
#include "gui/texturecache.h"
#include "gui/textnode.h"

namespace {

constexpr int CAPTION_TREE_ICON = 27;
// SetPath stops reading at this many points and ignores the rest of the text.
constexpr size_t MAX_PATH_POINTS = 256;

// Edges are kept in 64 bits so that adding a radius, a pen or an offset to a coordinate near the
// int limits cannot overflow. Right and bottom lie one past the last pixel.
struct Box64 {
    long long left, top, right, bottom;
};

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
int ClampInt(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The leading integer of a text as "%d" reads it; 0 when there is none.
int LeadingInt(const CString& text)
{
    // Read as a 64-bit number so that a value beyond the int range ends at the nearest limit
    // rather than as 0.
    long long v = 0;
    if (!FromString(v, ToStdString(text), std::dec))
        return 0;
    return ClampInt(v);
}

// A component setter's number, truncated and kept within 0..255.
bool ReadComponent(const CString& text, int& component)
{
    double v = 0.0;
    if (!FromString(v, ToStdString(text), std::dec) || std::isnan(v))
        return false;
    // "127.9" gives 127, "-3.7" gives 0 and "300" gives 255. NaN is refused above because the
    // clamp would let it through to the cast, which has no defined result for it.
    component = static_cast<int>(std::clamp(std::trunc(v), 0.0, 255.0));
    return true;
}

// Replaces the digit pair `pair` (0 red .. 3 alpha) of a colour text.
CString ReplacePair(const CString& colour, int pair, int component)
{
    // The component must lie in 0..255, as ReadComponent ensures, or it would take more than two
    // digits and shift the pairs behind it. Pair 1 set to 128 turns "000000FF" into "008000FF".
    const CString digits = CString::Formatted(u"%02X", component);
    switch (pair) {
    case 0: return digits + colour.Mid(2);
    case 1: return colour.Left(2) + digits + colour.Mid(4);
    case 2: return colour.Left(4) + digits + colour.Mid(6);
    default: return colour.Left(6) + digits;
    }
}

// Gives the component as a fraction of 255: pair 3 of "808080C0" is 192 / 255, printed as
// "0.752941". A text that is no colour gives "0.000000", since ReadColour clears its output first.
CString PairFraction(const CString& colour, int pair)
{
    int rgba[4] = {};
    CGraphicElement::ReadColour(colour, rgba);
    return CString::Formatted(u"%f", rgba[pair] / 255.0);
}

// Which colour and which pair a property name addresses ("stroke_g": stroke, 1).
struct ColourProperty {
    const char16_t* prefix;
    CString CGraphicElement::*current;
    CString CGraphicElement::*stored;
};
// Pairs the colour in force, which is drawn and read back, with the stored one, which WriteJson
// saves. "fill" may stand before "fill2": for "fill2_color" it leaves the rest "2_color", which
// matches no suffix, and the search goes on.
const ColourProperty ColourProperties[] = {
    {u"caption_bg", &CGraphicElement::m_strCurrentBgColor, &CGraphicElement::m_strBgColor},
    {u"stroke", &CGraphicElement::m_strCurrentStrokeColor, &CGraphicElement::m_strStrokeColor},
    {u"fill", &CGraphicElement::m_strCurrentFillColor, &CGraphicElement::m_strFillColor},
    {u"fill2", &CGraphicElement::m_strCurrentFill2Color, &CGraphicElement::m_strFill2Color},
};
const char16_t* const ComponentSuffixes[4] = {u"_r", u"_g", u"_b", u"_a"};

// Finds the colour of a name "<prefix>_color" (pair -1) or "<prefix>_r".."_a"
// (pair 0..3). "fill2" has only the whole colour.
const ColourProperty* FindColourProperty(const CString& name, int& pair)
{
    for (const ColourProperty& p : ColourProperties) {
        const CString prefix(p.prefix);
        if (name.GetLength() <= prefix.GetLength() || name.Left(prefix.GetLength()) != prefix)
            continue;
        const CString rest = name.Mid(prefix.GetLength());
        if (rest == u"_color") {
            pair = -1;
            return &p;
        }
        if (prefix == u"fill2")
            continue;
        for (int i = 0; i < 4; ++i)
            if (rest == ComponentSuffixes[i]) {
                pair = i;
                return &p;
            }
    }
    return nullptr;
}

// Caption names the caption's text body answers: "caption_r" -> "r".
CString CaptionPropertyName(const CString& name)
{
    // "caption_bg" names are left out on purpose of this list: the background belongs to this body
    // and is found through the colour table.
    static const char16_t* const names[] = {u"caption_r", u"caption_g", u"caption_b", u"caption_a",
                                            u"caption_color"};
    for (const char16_t* n : names)
        if (name == n)
            return name.Mid(8);
    // The empty text tells the callers that the name is not one for the caption.
    return {};
}

}  // namespace

CGraphicElement::CGraphicElement(CElement* element, CElementPage* page, CElementHost* project)
    : CElementBody(element, element, page, project)
{
}

// The body owns its caption and deletes it here. DetachChild clears the pointer first, which is
// how a caption outlives the body.
CGraphicElement::~CGraphicElement()
{
    DropRenderObject();
    delete m_pCaption;
    m_pCaption = nullptr;
}

bool CGraphicElement::IsColourText(const CString& text)
{
    // Just the first eight characters are tested, and a longer text passes if they are digits.
    if (text.GetLength() < 8)
        return false;
    for (int i = 0; i < 8; ++i)
        if (platform::HexDigitValue(text[i]) < 0)
            return false;
    return true;
}

bool CGraphicElement::ReadColour(const CString& text, int rgba[4])
{
    // Cleared before the test, so a caller that ignores the result works with zeros instead of
    // unset numbers. "808080C0" reads as 128, 128, 128, 192.
    for (int i = 0; i < 4; ++i)
        rgba[i] = 0;
    if (!IsColourText(text))
        return false;
    for (int i = 0; i < 4; ++i)
        rgba[i] = platform::HexDigitValue(text[2 * i]) * 16 + platform::HexDigitValue(text[2 * i + 1]);
    return true;
}

// A body without a project counts as not in preview, so its changes are stored.
bool CGraphicElement::IsPreview() const
{
    return m_pProject && m_pProject->IsPreviewMode();
}

void CGraphicElement::Rebuild()
{
    if (m_pRenderObject)
        m_pRenderObject->BuildGraphic();
}

// ---- JSON ----

void CGraphicElement::WriteJson(Json::Value& target, int index, bool noChildren) const
{
    // The count is corrected in the member itself, although the method is const, because the loop
    // below uses it to index m_points.
    m_nCornerCount = std::clamp(m_nCornerCount, 0, static_cast<int>(m_points.size()));
    // A negative index writes into the target itself, any other into that entry of it.
    Json::Value& out = index < 0 ? target : target[index];
    auto word = [](const char16_t* const* words, int count, int row) {
        // A number outside its word table is written as the table's first word.
        return ToStdString(words[(row >= 0 && row < count) ? row : 0]);
    };
    out["value"] = EscapeUnicode(m_strValue);
    out["mask"] = EscapeUnicode(m_strMask);
    out["g_type"] = word(GraphicShapeNames, 6, m_nShapeType);
    out["c_type"] = word(GraphicCornerNames, 5, m_nCaptionCorner);
    out["s_type"] = word(GraphicLineModes, 3, m_nStrokeType);
    out["gradient"] = word(GraphicGradientNames, 5, m_nGradient);
    out["bg_color"] = ToStdString(m_strBgColor);
    out["st_color"] = ToStdString(m_strStrokeColor);
    out["fl_color"] = ToStdString(m_strFillColor);
    out["fl2_color"] = ToStdString(m_strFill2Color);
    out["offset"] = m_nOffset;
    out["radius"] = m_nRadius;
    out["n_corners"] = m_nCornerCount;
    out["flags"] = static_cast<int>(m_nFlags);
    if (m_pCaption && m_nCaptionCorner != 0)
        m_pCaption->WriteJson(out["caption"], -1, noChildren);
    // Points beyond the corner count are not written. With a count of 0 there is no "points"
    // member, and reading that back starts from the default square but with no corners.
    if (m_nCornerCount != 0) {
        Json::Value& points = out["points"];
        points = Json::Value(Json::arrayValue);
        for (int i = 0; i < m_nCornerCount; ++i) {
            Json::Value p(Json::objectValue);
            p["x"] = m_points[static_cast<size_t>(i)].x;
            p["y"] = m_points[static_cast<size_t>(i)].y;
            points.append(std::move(p));
        }
    }
}

bool CGraphicElement::ReadJson(const Json::Value& value, int, bool noRenderObjects)
{
    // Refused before anything is changed, so after false the body still holds its former data.
    if (!value.isObject() || !value.isMember("value") || !value["value"].isString())
        return false;

    // All defaults are set first, so a key that is absent or unusable leaves its default and
    // nothing of an earlier load remains.
    m_strValue = m_strCurrentValue = u"Caption";
    m_nShapeType = 3;
    m_nCaptionCorner = 0;
    m_nOffset = 12;
    m_nRadius = 10;
    m_nCornerCount = 4;
    m_nStrokeType = 0;
    m_nGradient = 0;
    m_strBgColor = m_strCurrentBgColor = u"00000000";
    m_strStrokeColor = m_strCurrentStrokeColor = u"000000FF";
    m_strFillColor = m_strCurrentFillColor = u"808080C0";
    m_strFill2Color = m_strCurrentFill2Color = u"808080C0";
    m_strMask.Empty();
    m_nGrabbedPoint = 0;
    m_points = {{0, 0}, {199, 0}, {199, 199}, {0, 199}};
    m_savedPoints.clear();
    // A second load frees the caption of the first; pointers to it are invalid from here on.
    delete m_pCaption;
    m_pCaption = nullptr;
    m_hTreeItem = nullptr;
    m_nFlags = 0;

    m_strValue = UnescapeUnicode(value["value"].asString());
    int flags = 0;
    if (GuiJsonInt(value, "flags", flags))
        m_nFlags = static_cast<uint16_t>(flags & 0xFFFF);
    GuiJsonInt(value, "offset", m_nOffset);
    GuiJsonInt(value, "radius", m_nRadius);
    // A negative count would outline nothing and make the count of drawn points negative.
    int corners = 0;
    if (GuiJsonInt(value, "n_corners", corners))
        m_nCornerCount = std::max(0, corners);

    auto text = [&](const char* key, CString& out, bool escaped) {
        if (value.isMember(key) && value[key].isString())
            out = escaped ? UnescapeUnicode(value[key].asString()) : CString(value[key].asString());
    };
    text("mask", m_strMask, true);
    // A colour that is not eight hexadecimal digits keeps the default.
    auto colour = [&](const char* key, CString& out) {
        CString c;
        text(key, c, false);
        if (IsColourText(c))
            out = c;
    };
    colour("bg_color", m_strBgColor);
    colour("st_color", m_strStrokeColor);
    colour("fl_color", m_strFillColor);
    colour("fl2_color", m_strFill2Color);

    ReadJsonWord(value, "g_type", GraphicShapeNames, 5, m_nShapeType);
    ReadJsonWord(value, "c_type", GraphicCornerNames, 4, m_nCaptionCorner);
    ReadJsonWord(value, "s_type", GraphicLineModes, 2, m_nStrokeType);
    ReadJsonWord(value, "gradient", GraphicGradientNames, 4, m_nGradient);

    // "points" of another kind than an array keeps the default square.
    if (value.isMember("points") && value["points"].isArray()) {
        // An empty array replaces the square as well and leaves the body without points;
        // FitToPoints then does nothing.
        m_points.clear();
        for (const Json::Value& p : value["points"]) {
            CGuiPoint pt;
            GuiJsonInt(p, "x", pt.x);
            GuiJsonInt(p, "y", pt.y);
            m_points.push_back(pt);
        }
    }
    if (value.isMember("caption") && !value["caption"].isNull()) {
        // Any "caption" other than null creates the element, but only an object is read into it.
        m_pCaption = new CElement(*m_pElement->m_pKinds, m_pPage, m_pProject, m_pElement);
        if (value["caption"].isObject())
            m_pCaption->ReadJson(value["caption"], 0, noRenderObjects);
    }

    // Has to come before CommitValue below, which copies the value in force over the stored one
    // and would otherwise save "Caption" in place of the text just read.
    ShowDesignValues();
    // Checked again now that the points are known: "n_corners" 6 with four points becomes 4.
    m_nCornerCount = std::min(m_nCornerCount, static_cast<int>(m_points.size()));

    if (m_pProject && !noRenderObjects) {
        RenewRenderObject();
    }
    if (!noRenderObjects) {
        CommitValue();
        FitToPoints();
    }
    return true;
}

// Puts the stored value and colours in force. Changes made in preview live only in the current
// members and are dropped by this.
void CGraphicElement::ShowDesignValues()
{
    m_strCurrentValue = m_strValue;
    m_strCurrentBgColor = m_strBgColor;
    m_strCurrentStrokeColor = m_strStrokeColor;
    m_strCurrentFillColor = m_strFillColor;
    m_strCurrentFill2Color = m_strFill2Color;
}

CElementBody* CGraphicElement::CopyTree(CElement* owner) const
{
    // The copy constructor also copies the caption pointer. It must be replaced below before the
    // copy is used or destroyed, or both bodies would delete the same element.
    auto* copy = new CGraphicElement(*this);
    copy->TakeOwner(owner, owner);
    copy->m_hTreeItem = nullptr;
    copy->m_pCaption = m_pCaption ? m_pCaption->CopyTree(owner) : nullptr;
    return owner->AdoptBody(&CElement::m_pGraphicBody, copy);
}

// Copies the body's own data but neither the caption nor a saved shape. If the caption corner is
// not 0, the copy's first Update with a matching flag creates a fresh caption from the value.
CElementBody* CGraphicElement::CopyInto(CElement* owner) const
{
    auto* copy = new CGraphicElement(owner, m_pPage, m_pProject);
    copy->m_strValue = m_strValue;
    copy->m_nShapeType = m_nShapeType;
    copy->m_nCaptionCorner = m_nCaptionCorner;
    copy->m_nOffset = m_nOffset;
    copy->m_nRadius = m_nRadius;
    copy->m_nCornerCount = m_nCornerCount;
    copy->m_nStrokeType = m_nStrokeType;
    copy->m_nStrokeMask = m_nStrokeMask;
    copy->m_nGradient = m_nGradient;
    copy->m_strBgColor = m_strBgColor;
    copy->m_strStrokeColor = m_strStrokeColor;
    copy->m_strFillColor = m_strFillColor;
    copy->m_strFill2Color = m_strFill2Color;
    copy->m_points = m_points;
    copy->m_strMask = m_strMask;
    copy->m_nFlags = m_nFlags;
    // The copy shows what it stores: with the new body's values in force its
    // first commit would overwrite the copied value with "Caption".
    copy->ShowDesignValues();
    // Without an owner the new body is handed to the caller, who then has to delete it.
    return owner ? owner->AdoptBody(&CElement::m_pGraphicBody, copy, this) : copy;
}

bool CGraphicElement::AssignFrom(const CElementBody& other)
{
    const auto* from = dynamic_cast<const CGraphicElement*>(&other);
    if (!from)
        return false;
    // Compared before the assignment below, after which the two values would be equal and the
    // change would go unnoticed.
    if (m_pElement && m_strValue != from->m_strValue)
        m_pElement->m_nChangeFlags |= GUI_CHANGE_VALUE;
    m_strValue = from->m_strValue;
    m_nFlags = from->m_nFlags;
    m_nShapeType = from->m_nShapeType;
    m_nCaptionCorner = from->m_nCaptionCorner;
    m_nOffset = from->m_nOffset;
    m_nRadius = from->m_nRadius;
    m_nCornerCount = from->m_nCornerCount;
    m_nStrokeMask = from->m_nStrokeMask;
    m_nStrokeType = from->m_nStrokeType;
    m_nGradient = from->m_nGradient;
    m_strBgColor = from->m_strBgColor;
    m_strStrokeColor = from->m_strStrokeColor;
    m_strFillColor = from->m_strFillColor;
    m_strFill2Color = from->m_strFill2Color;
    m_strMask = from->m_strMask;
    m_points = from->m_points;
    // Set even if nothing differs, so the next update fits and rebuilds the shape. The caption of
    // the other body is not taken over.
    if (m_pElement)
        m_pElement->m_nChangeFlags |= GUI_CHANGE_APPEARANCE;
    ShowDesignValues();
    return true;
}

// ---- value, caption, shape ----

void CGraphicElement::CommitValue()
{
    // In preview the typed value stays in m_strCurrentValue alone, so the stored one survives for
    // ShowDesignValues and for saving.
    if (!IsPreview())
        m_strValue = m_strCurrentValue;
}

void CGraphicElement::CreateCaption()
{
    // Calling this repeatedly is harmless: an existing caption is kept, and corner 0 means that
    // none is wanted.
    if (!m_pElement || m_nCaptionCorner == 0 || m_pCaption)
        return;
    auto* caption = new CElement(*m_pElement->m_pKinds, m_pPage, m_pProject, m_pElement);
    caption->m_strName = u"Caption";
    caption->m_strPrevName = caption->m_strName;
    // The kind is set before CreateBody, and the text node that InitCaption fills below is used
    // only after it.
    caption->m_nKind = GUI_KIND_TEXT;
    caption->m_nDepth = m_pElement->m_nDepth + 1;
    caption->m_nRunDepth = caption->m_nDepth;
    caption->m_rect = {20, -10, 50, 10};
    caption->m_rectRun = caption->m_rect;
    caption->CreateBody();
    int rgba[4] = {};
    // The caption starts in the stroke colour, scaled to 0..1: "000000FF" gives black with alpha
    // 1.0. Later stroke changes do not reach it from here.
    ReadColour(m_strCurrentStrokeColor, rgba);
    caption->m_pTextNode->InitCaption(m_strCurrentValue, rgba[0] / 255.0, rgba[1] / 255.0, rgba[2] / 255.0, rgba[3] / 255.0);
    m_pCaption = caption;
    NoteStructureChanged();
    caption->RefreshRenderObjects();
}

void CGraphicElement::Update(unsigned flags)
{
    if (flags & GUI_CHANGE_VALUE)
        CommitValue();
    // With the three flags below all clear there is nothing to lay out or draw again.
    if (!(flags & (GUI_CHANGE_VALUE | GUI_CHANGE_CHILDREN | GUI_CHANGE_APPEARANCE)))
        return;
    // The order matters: the caption must exist before FitToPoints counts its rectangle, and the
    // shape is rebuilt only after its points have been shifted.
    CreateCaption();
    if (m_pCaption)
        m_pCaption->Update(GUI_CHANGE_VALUE, false);
    FitToPoints();
    Rebuild();
    if (m_pElement) {
        m_pElement->UpdateRenderObject();
        // Repeated here because CreateCaption may just have made a caption that no activation has
        // reached yet.
        if (m_pElement->IsActive())
            Activate(m_pElement->m_pActivationOwner);
    }
}

// Moves the points so that their bounding box starts at 0,0 and moves the element's rectangle the
// opposite way, so the shape stays where it was on screen. Points (-10,5) and (20,30) with radius
// 0, no outline and no caption in an element at 100,100 give the box -10,5,21,31. The points
// become (0,0) and (30,25), and the element spans 90,105 to 121,131.
void CGraphicElement::FitToPoints()
{
    if (!m_pElement || m_points.empty())
        return;
    // In 64 bits: document coordinates may lie at the ends of the int range.
    const CGuiPoint p0 = m_points[0];
    Box64 box{p0.x, p0.y, p0.x + 1LL, p0.y + 1LL};
    // Two points with a radius get a margin of that radius on all sides: (0,0) and (100,0) with
    // radius 10 give -10,-10,111,11.
    if (m_points.size() == 2 && m_nRadius > 0) {
        const CGuiPoint p1 = m_points[1];
        if (p1.x < p0.x)
            box.left = p1.x;
        else
            box.right = p1.x + 1LL;
        if (p1.y < p0.y)
            box.top = p1.y;
        else
            box.bottom = p1.y + 1LL;
        box = {box.left - m_nRadius, box.top - m_nRadius, box.right + m_nRadius, box.bottom + m_nRadius};
    } else {
        // Points past the corner count do not widen the box. The lower bound of 0 keeps a negative
        // count from turning into a huge unsigned one.
        const size_t outline = std::min(m_points.size(), static_cast<size_t>(std::max(m_nCornerCount, 0)));
        for (size_t i = 1; i < outline; ++i) {
            box.left = std::min<long long>(box.left, m_points[i].x);
            box.top = std::min<long long>(box.top, m_points[i].y);
            box.right = std::max(box.right, m_points[i].x + 1LL);
            box.bottom = std::max(box.bottom, m_points[i].y + 1LL);
        }
    }
    // Bit 0x01 means that an outline is drawn. Its pen needs room to the right and below: one
    // pixel for stroke type 0, two for the others.
    if (m_nFlags & 0x01) {
        const int pen = m_nStrokeType != 0 ? 2 : 1;
        box.right += pen;
        box.bottom += pen;
    }
    // A caption widens the box only while a corner is chosen, but it is shifted below in either
    // case, so its place relative to the shape is kept.
    if (m_nCaptionCorner != 0 && m_pCaption) {
        const CGuiRect c = m_pCaption->m_rect;
        box = {std::min<long long>(box.left, c.left), std::min<long long>(box.top, c.top),
               std::max<long long>(box.right, c.right), std::max<long long>(box.bottom, c.bottom)};
    }

    // Points beyond the corner count move too, or they would be out of place once the count grows.
    for (CGuiPoint& p : m_points) {
        p.x = ClampInt(p.x - box.left);
        p.y = ClampInt(p.y - box.top);
    }
    auto shift = [&](const CGuiRect& r) {
        return CGuiRect{ClampInt(r.left - box.left), ClampInt(r.top - box.top), ClampInt(r.right - box.left),
                        ClampInt(r.bottom - box.top)};
    };
    if (m_pCaption) {
        m_pCaption->m_rect = shift(m_pCaption->m_rect);
        m_pCaption->m_rectRun = shift(m_pCaption->m_rectRun);
    }
    // During a gesture the start rectangle is the base. MovePoint restarts from the saved points
    // on each call, so shifting the already moved rectangle would add the same offset again and
    // again.
    const CGuiRect base = m_pElement->m_rectGesture.IsEmpty() ? m_pElement->m_rect : m_pElement->m_rectGesture;
    const long long left = base.left + box.left;
    const long long top = base.top + box.top;
    const CGuiRect fitted{ClampInt(left), ClampInt(top), ClampInt(left + (box.right - box.left)),
                          ClampInt(top + (box.bottom - box.top))};
    m_pElement->m_rect = fitted;
    m_pElement->m_rectRun = fitted;
}

// Keeps what has no separate current and stored form. The value and the colours are not saved here
// because Revert takes them from their stored members.
void CGraphicElement::SaveShape()
{
    m_savedPoints = m_points;
    m_nSavedFlags = m_nFlags;
    m_nSavedStrokeType = m_nStrokeType;
    m_nSavedStrokeMask = m_nStrokeMask;
    m_bShapeSaved = true;
}

void CGraphicElement::Revert()
{
    // Compared first, because ShowDesignValues makes both values equal.
    if (m_pElement && m_strValue != m_strCurrentValue)
        m_pElement->m_nChangeFlags |= GUI_CHANGE_VALUE;
    ShowDesignValues();
    if (m_pElement)
        m_pElement->m_nChangeFlags |= GUI_CHANGE_APPEARANCE;
    // Without a saved shape there is nothing to go back to.
    if (m_bShapeSaved) {
        m_nFlags = m_nSavedFlags;
        m_nStrokeType = m_nSavedStrokeType;
        m_nStrokeMask = m_nSavedStrokeMask;
    }
    if (m_pCaption)
        m_pCaption->SaveState();
    // The points are restored once per save; a second Revert finds the list empty and leaves them
    // alone.
    if (!m_savedPoints.empty()) {
        m_points = m_savedPoints;
        m_savedPoints.clear();
        // The points are fitted before the render objects are made anew, so these start from the
        // final position.
        FitToPoints();
        RemoveRenderObjects();
        RefreshRenderObjects();
        if (m_pElement)
            m_pElement->UpdateRenderObject();
    }
}

// The cache is used without a test and must not be null.
bool CGraphicElement::CollectImages(void* argument, ESTextureCache* cache) const
{
    return cache->AcquireByName(argument, m_strMask, 0);
}

// Brings back the points alone and reports whether there were any. Fitting and redrawing are left
// to the caller.
bool CGraphicElement::RestoreSavedPoints()
{
    if (m_savedPoints.empty())
        return false;
    m_points = std::move(m_savedPoints);
    // A vector that was moved from has no guaranteed content, and emptiness is the sign for
    // "nothing saved".
    m_savedPoints.clear();
    return true;
}

// The offsets count from the start of the drag, not from the last call: a point at x 10 moved by 5
// and then by 8 ends at 18, not 23, apart from the shift of the fit.
void CGraphicElement::MovePoint(int dl, int dt, int, int, int grab)
{
    if (m_savedPoints.empty())
        m_savedPoints = m_points;
    if (m_nGrabbedPoint < 0 || m_nGrabbedPoint >= static_cast<int>(m_points.size()))
        return;
    m_points = m_savedPoints;
    const size_t i = static_cast<size_t>(m_nGrabbedPoint);
    // Grab 1 moves the grabbed point, grab 3 the edge from it to the next one. The remainder
    // closes the outline: with four points, index 3 is followed by index 0.
    if (i < m_points.size() && (grab == 1 || grab == 3)) {
        m_points[i].x += dl;
        m_points[i].y += dt;
        if (grab == 3) {
            CGuiPoint& next = m_points[(i + 1) % m_points.size()];
            next.x += dl;
            next.y += dt;
        }
    }
    if (m_pCaption) {
        // The first step notes where the caption stood. Later steps go back to it, since
        // FitToPoints shifts the caption each time.
        if (m_pCaption->m_rectGesture.IsEmpty())
            m_pCaption->m_rectGesture = m_pCaption->m_rect;
        m_pCaption->m_rect = m_pCaption->m_rectGesture;
        m_pCaption->m_rectRun = m_pCaption->m_rectGesture;
    }
    FitToPoints();
}

// ---- named properties ----

bool CGraphicElement::SetPath(const CString& value)
{
    // The shortest pair with its semicolon, "0,0;", has four characters. Shorter text changes no
    // points.
    if (value.GetLength() < 4) {
        Rebuild();
        return false;
    }
    std::vector<CGuiPoint> pairs;
    CString rest = value;
    while (pairs.size() < MAX_PATH_POINTS && rest.GetLength() >= 4) {
        const int comma = rest.Find(u',');
        // A missing or leading comma ends the reading, but the pairs read so far are still used.
        if (comma <= 0)
            break;
        CGuiPoint p;
        p.x = LeadingInt(rest.Left(comma));
        rest = rest.Mid(comma + 1);
        const int semicolon = rest.Find(u';');
        // The last pair may lack its semicolon: "10,20;30,40" ends with the point 30,40.
        if (semicolon < 0) {
            p.y = LeadingInt(rest);
            rest.Empty();
        } else {
            p.y = LeadingInt(rest.Left(semicolon));
            rest = rest.Mid(semicolon + 1);
        }
        pairs.push_back(p);
    }
    // Text without one readable pair leaves the present points as they are.
    if (pairs.empty())
        return false;
    m_points = std::move(pairs);
    CommitValue();
    LayoutChildren();
    FitToPoints();
    RemoveRenderObjects();
    RefreshRenderObjects();
    if (m_pElement)
        m_pElement->UpdateRenderObject();
    return true;
}

// True is returned only for a changed value or an accepted path. The other properties return false
// even when they were applied, so false does not mean refused.
bool CGraphicElement::SetProperty(const CString& name, const CString& value)
{
    if (name == u"value") {
        // The caption gets the text even if this body already holds it, because the caption's own
        // text may differ.
        if (m_pCaption)
            m_pCaption->SetProperty(u"value", value, 0);
        if (value != m_strCurrentValue) {
            m_strCurrentValue = value;
            CommitValue();
            LayoutChildren();
            return true;
        }
        Rebuild();
        return false;
    }
    if (name == u"path")
        return SetPath(value);
    if (name == u"stroke_mask") {
        int mask = 0;
        // The low 16 bits are kept, so both 65535 and -1 give 0xFFFF. Text that is no number
        // leaves the mask unchanged.
        if (FromString(mask, ToStdString(value), std::dec))
            m_nStrokeMask = static_cast<uint32_t>(mask) & 0xFFFF;
        Rebuild();
        return false;
    }
    if (name == u"stroke_type") {
        int type = 0;
        if (FromString(type, ToStdString(value), std::dec)) {
            // The property counts from 1 where the member counts from 0: "2" turns the outline on
            // with type 1. "0" only clears the outline bit and keeps the type, and other numbers
            // are ignored.
            if (type == 0) {
                m_nFlags &= static_cast<uint16_t>(~0x01u);
            } else if (type == 1 || type == 2) {
                m_nFlags |= 0x01;
                m_nStrokeType = type - 1;
            }
        }
        Rebuild();
        return false;
    }
    const CString captionName = CaptionPropertyName(name);
    if (!captionName.IsEmpty()) {
        // Without a caption the value is dropped, not kept for one created later.
        if (m_pCaption)
            m_pCaption->SetProperty(captionName, value, 0);
        Rebuild();
        return false;
    }
    int pair = -1;
    if (const ColourProperty* colour = FindColourProperty(name, pair)) {
        CString next;
        if (pair < 0) {
            // A colour that is not eight hexadecimal digits is refused, as is an unparsable component.
            if (!IsColourText(value))
                return false;
            next = value;
        } else {
            int component = 0;
            if (!ReadComponent(value, component))
                return false;
            // Built on the colour in force, so components set one after another in preview add up.
            next = ReplacePair(this->*colour->current, pair, component);
        }
        this->*colour->current = next;
        // In preview the stored colour stays, and ShowDesignValues can bring it back.
        if (!IsPreview())
            this->*colour->stored = next;
        Rebuild();
        return false;
    }
    Rebuild();
    return false;
}

CString CGraphicElement::GetProperty(const CString& name) const
{
    // The caption's text takes precedence, since it can be changed without passing through this
    // body.
    if (name == u"value")
        return m_pCaption ? m_pCaption->GetProperty(u"value") : m_strCurrentValue;
    if (name == u"path") {
        // Lists all points, including those past the corner count, each closed by a semicolon as
        // SetPath expects: "0,0;199,0;".
        CString out;
        for (const CGuiPoint& p : m_points)
            out += CString::Formatted(u"%d,%d;", p.x, p.y);
        return out;
    }
    if (name == u"stroke_type")
        return (m_nFlags & 0x01) ? CString::Formatted(u"%d", m_nStrokeType + 1) : CString(u"0");
    const CString captionName = CaptionPropertyName(name);
    if (!captionName.IsEmpty())
        return m_pCaption ? m_pCaption->GetProperty(captionName) : CString();
    int pair = -1;
    if (const ColourProperty* colour = FindColourProperty(name, pair))
        return pair < 0 ? this->*colour->current : PairFraction(this->*colour->current, pair);
    return {};
}

bool CGraphicElement::SetChildProperty(int mode, const CString& element, const CString& property,
                                       const CString& value, int)
{
    // The caption is the only child, and it is addressed by its exact name.
    if (!m_pCaption || !CompareExact(m_pCaption->m_strName, element))
        return false;
    m_pCaption->SetProperty(property, value, mode);
    return true;
}

bool CGraphicElement::CollectSearchTargets(std::vector<CElement*>& out) const
{
    if (m_pCaption)
        out.push_back(m_pCaption);
    return true;
}

bool CGraphicElement::HasEditableText() const
{
    return m_nCaptionCorner != 0 && m_pCaption;
}

CString CGraphicElement::GetDisplayText() const
{
    return m_pCaption ? m_pCaption->GetDisplayText() : CString();
}

void CGraphicElement::ListVariables(CGuiComboBox* combo, uint16_t flags) const
{
    if (!combo || !(flags & 0x8))
        return;
    for (const char16_t* name : {u" (S) value", u" (S) caption_color", u" (S) caption_bg_color", u" (S) stroke_color",
                                 u" (S) fill_color", u" (S) fill2_color"})
        combo->AddString(name);
}

// ---- owners, render objects, tree ----

CGraphicShapeData CGraphicElement::Shape() const
{
    CGraphicShapeData shape;
    shape.flags = m_nFlags;
    shape.hasCaption = m_nCaptionCorner != 0;
    shape.backColour = m_strCurrentBgColor;
    shape.strokeColour = m_strCurrentStrokeColor;
    shape.fillColour = m_strCurrentFillColor;
    shape.fill2Colour = m_strCurrentFill2Color;
    shape.radius = m_nRadius;
    shape.gradient = m_nGradient;
    shape.strokeType = m_nStrokeType;
    shape.strokeMask = m_nStrokeMask;
    const size_t corners = m_nCornerCount > 0 ? static_cast<size_t>(m_nCornerCount) : 0;
    // At most as many points as exist are copied: a count of 6 with four points gives four, and a
    // negative count none.
    const size_t count = std::min(m_points.size(), corners);
    shape.points.assign(m_points.begin(), m_points.begin() + static_cast<std::ptrdiff_t>(count));
    // The caption's rectangle is in screen coordinates, unlike the points, which are relative to
    // the element.
    if (m_pCaption)
        shape.captionRect = m_pCaption->GetScreenRect();
    return shape;
}

void CGraphicElement::SetOwners(CElementPage* page, CElementHost* project)
{
    CElementBody::SetOwners(page, project);
    if (m_pCaption)
        m_pCaption->SetOwners(page, project, m_pElement, false);
}

void CGraphicElement::SetFixType(int fixtype, bool recurse)
{
    if (m_pCaption)
        m_pCaption->SetFixType(fixtype, recurse);
}

void CGraphicElement::RemoveRenderObjects()
{
    if (m_pProject) {
        DropRenderObject();
    }
    if (m_pCaption)
        m_pCaption->RemoveRenderObjects();
}

void CGraphicElement::RefreshRenderObjects()
{
    if (m_pCaption)
        m_pCaption->RefreshRenderObjects();
    if (m_pProject) {
        RenewRenderObject();
    }
    // Outside preview a refresh therefore also stores the value in force.
    CommitValue();
}

void CGraphicElement::InsertTreeItems(CGuiTreeCtrl* tree, HTREEITEM parent)
{
    // The body has no tree row of its own and remembers the item it was given.
    m_hTreeItem = parent;
    if (m_nCaptionCorner == 0 || !tree)
        return;
    if (m_pCaption)
        m_pCaption->InsertTreeItem(tree, parent, CAPTION_TREE_ICON);
    else
        tree->InsertItem(u"    ", CAPTION_TREE_ICON, CAPTION_TREE_ICON, parent);
}

// ---- activation, layout, structure ----

void CGraphicElement::Activate(void* owner)
{
    if (!m_pCaption)
        return;
    // With corner 0 an existing caption is switched off, even if it was active before.
    if (m_nCaptionCorner != 0)
        m_pCaption->Activate(owner);
    else
        m_pCaption->Deactivate();
}

void CGraphicElement::Deactivate()
{
    if (m_pCaption)
        m_pCaption->Deactivate();
}

// Passes the element's clip area and screen position on to the caption, so it has to run again
// after either has changed.
void CGraphicElement::LayoutChildren()
{
    if (!m_pElement || !m_pCaption)
        return;
    m_pCaption->SetOffset(m_pElement->GetClipRect());
    const CGuiPoint origin = m_pElement->GetScreenPos();
    m_pCaption->SetOrigin(origin.x, origin.y);
}

void CGraphicElement::NumberChildren(int)
{
    // Index 0 is the one DetachChild and AttachChild accept.
    if (m_pCaption)
        m_pCaption->m_nIndex = 0;
}

bool CGraphicElement::DetachChild(int index, int)
{
    if (index != 0 || !m_pCaption)
        return false;
    // The caption is released, not deleted; whoever detaches it must keep or delete it.
    m_pCaption = nullptr;
    NoteStructureChanged();
    return true;
}

bool CGraphicElement::AttachChild(CElement* child, int index, int)
{
    // One child fits, at index 0, and it must have a text body. On false the caller still owns the
    // child; on true this body does.
    if (!m_pElement || !child || index != 0 || m_pCaption || !child->m_pTextBody)
        return false;
    m_pCaption = child;
    NoteStructureChanged();
    child->SetOwners(m_pPage, m_pProject, m_pElement, true);
    LayoutChildren();
    // Ends any activation brought along from elsewhere before the child is activated under this
    // element's owner.
    child->Deactivate();
    if (m_pElement->IsActive())
        child->Activate(m_pElement->m_pActivationOwner);
    return true;
}

// ---- depth, lock ----

int CGraphicElement::MaxDepth(int ownDepth) const
{
    // Never below 1, even without a caption and with a smaller own depth.
    return std::max({1, ownDepth, m_pCaption ? m_pCaption->MaxDepth() : 1});
}

int CGraphicElement::ClampDepth(int change) const
{
    // Without a caption nothing here limits the change.
    return m_pCaption ? m_pCaption->ClampDepth(change) : change;
}

void CGraphicElement::AddDepth(int change)
{
    if (m_pCaption)
        m_pCaption->AddDepth(change);
}

int CGraphicElement::SetDepth(int depth)
{
    // The caption lies one level above the shape, and the deepest level used is returned: for
    // depth 3, a caption that reports 4 gives 4.
    return m_pCaption ? std::max(depth, m_pCaption->SetDepth(depth + 1)) : depth;
}

void CGraphicElement::SetLock(int lock, bool, bool)
{
    if (m_pCaption)
        m_pCaption->SetLock(lock, false, true);
}
