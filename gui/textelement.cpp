// The text body: design and shown appearance, its JSON object, its named
// properties and what it hands to the text renderer.
#include "gui/textelement.h"

#include <cmath>
#include <climits>

#include "common/guivocab.h"
#include "common/strutil.h"
#include "platform/hexdigits.h"
#include "common/wordlookup.h"
#include "gui/bodyjson.h"
#include "gui/guijson.h"
#include "gui/element.h"
#include "gui/elementhost.h"
#include "gui/esscene.h"
#include "gui/esstring.h"
#include "gui/guiservices.h"
#include "gui/texttemplate.h"

namespace {

// Colour components stay within 0..1 (a NaN counts as 0), so that x 255
// always gives a byte.
double ClampComponent(double v)
{
    // Written as a negated test because each comparison with a NaN is false: a plain v <= 0.0
    // would let the NaN through both tests and return it.
    if (!(v > 0.0))
        return 0.0;
    return v > 1.0 ? 1.0 : v;
}

// A double truncated toward zero into an int, saturating (never a NaN made an int).
int TruncToInt(double v)
{
    // Only a NaN differs from itself. This and the two limit tests must come before the cast,
    // since casting a NaN or an out-of-range double to int is undefined behaviour. Inside the
    // range 8.9 gives 8 and -8.9 gives -8.
    if (!(v == v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

// "biu" packs bold, italic and underline as 100, 10 and 1.
void DecodeStyle(int v, int& bold, int& italic, int& underline)
{
    // For 110, bold is 1 and 10 remains, so italic is 1 and 0 remains, so underline is 0. A digit
    // above 1 counts as set, so 250 also reads as bold and italic; a negative number sets none.
    bold = v >= 100 ? 1 : 0;
    v %= 100;
    italic = v >= 10 ? 1 : 0;
    v %= 10;
    underline = v >= 1 ? 1 : 0;
}

int EncodeStyle(int bold, int italic, int underline)
{
    // Each argument must be 0 or 1, as DecodeStyle delivers them, or the digits would run into
    // each other. Bold with underline gives 101.
    return 100 * bold + 10 * italic + underline;
}

// One two-digit hex pair of a colour text as 0..1; a non-hex pair gives 0.
double HexPairComponent(const CString& text, int first)
{
    // The caller must make sure that first + 1 is still inside the text; SetProperty does so by
    // asking for eight characters. The pair "80" gives 128 / 255, about 0.502.
    int hi = platform::HexDigitValue(text[first]);
    int lo = platform::HexDigitValue(text[first + 1]);
    if (hi < 0 || lo < 0)
        return 0.0;
    return (hi * 16 + lo) / 255.0;
}

std::string WordOf(const char16_t* const* words, int count, int row)
{
    // A row outside the table falls back to the first word, so the JSON object gets a word from
    // the table whatever the field holds.
    return ToStdString(row >= 0 && row < count ? words[row] : words[0]);
}

bool ReadDecimalReal(const CString& text, double& out)
{
    return FromString(out, ToStdString(text), std::dec);
}

bool ReadDecimalInt(const CString& text, int& out)
{
    return FromString(out, ToStdString(text), std::dec);
}

// A colour component 0..1 as 0..255, truncated.
int ComponentByte(double v)
{
    // Truncation makes 0.5 into 127 (from 127.5). The byte limits also cover components that were
    // never clamped.
    int b = TruncToInt(v * 255.0);
    return b < 0 ? 0 : (b > 255 ? 255 : b);
}

}  // namespace

CTextElement::CTextElement(CElement* element, CElementPage* page, CElementHost* project)
    : CElementBody(element, element, page, project)
{
}

CTextElement::~CTextElement()
{
    // A virtual call in a destructor runs this class's own version, as any derived part is already
    // gone by then.
    RemoveRenderObjects();
}

void CTextElement::Reset()
{
    // ReadJson starts from these defaults, so they are also what a JSON object without the
    // matching members ends up with.
    m_strValue.Empty();
    m_strCaption = u"Edit text";
    m_strFormat.Empty();
    m_nType = 0;
    m_nAlign = 0;
    m_nVertAlign = 0;
    m_strFont = u"HelveticaNeue";
    m_fSize = 8.0;
    m_fRed = m_fGreen = m_fBlue = 0.0;
    m_fAlpha = 1.0;
    m_nBold = m_nItalic = m_nUnderline = 0;
    m_nAuto = 0;
    m_nFlags = 0;
    m_nLinked = 0;
    m_strLink.Empty();
    m_strLinkKey = u"value";
    m_nInterLine = 1;
    ShowDesign();
}

void CTextElement::ShowDesign()
{
    // Copies design values over the shown ones, dropping whatever a preview had changed. The shown
    // text comes from m_strValue, not from the template in m_strFormat. Nothing is redrawn here;
    // that takes RebuildText or a renewed render object.
    m_strShownText = m_strValue;
    m_nShownAlign = m_nAlign;
    m_strShownFont = m_strFont;
    m_fShownSize = m_fSize;
    m_fShownRed = m_fRed;
    m_fShownGreen = m_fGreen;
    m_fShownBlue = m_fBlue;
    m_fShownAlpha = m_fAlpha;
    m_nShownBold = m_nBold;
    m_nShownItalic = m_nItalic;
    m_nShownUnderline = m_nUnderline;
}

void CTextElement::WriteJson(Json::Value& target, int index, bool) const
{
    Json::Value& obj = BodyJsonTarget(target, index);
    // The template is saved under "value", not the text it last produced. ReadJson puts that one
    // member back into both m_strValue and m_strFormat.
    obj["value"] = EscapeUnicode(m_strFormat);
    if (m_nFlags & FLAG_CAPTION)
        obj["caption"] = EscapeUnicode(m_strCaption);
    obj["type"] = WordOf(TextFormatNames, 2, m_nType);
    obj["align"] = WordOf(HorizontalAlignNames, 3, m_nAlign);
    obj["al_vert"] = WordOf(VerticalAlignNames, 3, m_nVertAlign);
    obj["font"] = ToStdString(m_strFont);
    // Saved as a whole number because ReadJson reads an int: 12.75 is stored as 12.
    obj["size"] = TruncToInt(m_fSize);
    obj["r"] = m_fRed;
    obj["g"] = m_fGreen;
    obj["b"] = m_fBlue;
    obj["a"] = m_fAlpha;
    obj["biu"] = EncodeStyle(m_nBold, m_nItalic, m_nUnderline);
    obj["flags"] = static_cast<int>(m_nFlags);
    obj["auto"] = m_nAuto ? 1 : 0;
    obj["interLine"] = m_nInterLine;
    // The link members are written only for a linked text, since ReadJson takes the mere presence
    // of "link" as the sign that the text is linked.
    if (m_nLinked) {
        obj["link"] = EscapeUnicode(m_strLink);
        obj["lkey"] = EscapeUnicode(m_strLinkKey);
    }
}

bool CTextElement::ReadJson(const Json::Value& value, int, bool noRenderObjects)
{
    CString text;
    // Checked before Reset, so an object without "value" is refused and the body keeps all it had.
    if (!JsonWordMember(value, "value", text))
        return false;
    Reset();
    m_strValue = text;
    m_strFormat = text;
    if (JsonWordMember(value, "link", m_strLink))
        m_nLinked = 1;
    JsonWordMember(value, "lkey", m_strLinkKey);
    JsonWordMember(value, "caption", m_strCaption);
    int number = 0;
    // Reset has just cleared the flags, so the OR leaves exactly the bits from the file, cut to
    // 16.
    if (GuiJsonInt(value, "flags", number))
        m_nFlags |= static_cast<uint16_t>(number);
    ReadJsonWord(value, "type", TextFormatNames, 1, m_nType);
    ReadJsonWord(value, "align", HorizontalAlignNames, 2, m_nAlign);
    ReadJsonWord(value, "al_vert", VerticalAlignNames, 2, m_nVertAlign);
    std::string font;
    if (BodyJsonBytes(value, "font", font))
        m_strFont = CString(font);
    if (GuiJsonInt(value, "size", number))
        m_fSize = number;
    double* colour[4] = {&m_fRed, &m_fGreen, &m_fBlue, &m_fAlpha};
    const char* keys[4] = {"r", "g", "b", "a"};
    for (int i = 0; i < 4; ++i) {
        double component = 0.0;
        if (BodyJsonReal(value, keys[i], component))
            *colour[i] = ClampComponent(component);
    }
    GuiJsonInt(value, "interLine", m_nInterLine);
    if (GuiJsonInt(value, "biu", number))
        DecodeStyle(number, m_nBold, m_nItalic, m_nUnderline);
    // Only the number 1 turns this on; any other number counts as 0.
    if (GuiJsonInt(value, "auto", number))
        m_nAuto = number == 1 ? 1 : 0;
    // Must follow the last design field read, or the shown values would still be the defaults from
    // Reset when the render object is renewed.
    ShowDesign();
    if (!noRenderObjects && m_pProject)
        RefreshRenderObjects();
    return true;
}

CElementBody* CTextElement::CopyTree(CElement* owner) const
{
    // The copy constructor takes over the shown values along with the design, whereas CopyInto
    // starts a fresh body and ends with ShowDesign, so a preview change is not carried along
    // there. The owner must not be null here.
    auto* copy = new CTextElement(*this);
    copy->TakeOwner(owner, owner);
    return owner->AdoptBody(&CElement::m_pTextBody, copy);
}

CElementBody* CTextElement::CopyInto(CElement* owner) const
{
    if (!owner)
        return nullptr;
    auto* copy = new CTextElement(owner, m_pPage, m_pProject);
    copy->m_strValue = m_strValue;
    copy->m_strCaption = m_strCaption;
    copy->m_strFormat = m_strFormat;
    copy->m_nType = m_nType;
    copy->m_nAlign = m_nAlign;
    copy->m_nVertAlign = m_nVertAlign;
    copy->m_strFont = m_strFont;
    copy->m_fSize = m_fSize;
    copy->m_fRed = m_fRed;
    copy->m_fGreen = m_fGreen;
    copy->m_fBlue = m_fBlue;
    copy->m_fAlpha = m_fAlpha;
    copy->m_nBold = m_nBold;
    copy->m_nItalic = m_nItalic;
    copy->m_nUnderline = m_nUnderline;
    copy->m_nFlags = m_nFlags;
    copy->m_nAuto = m_nAuto;
    copy->m_nLinked = m_nLinked;
    copy->m_strLink = m_strLink;
    copy->m_nInterLine = m_nInterLine;
    // A copy shows what it holds.
    copy->ShowDesign();
    return owner->AdoptBody(&CElement::m_pTextBody, copy, this);
}

bool CTextElement::AssignFrom(const CElementBody& other)
{
    // A body of another kind is refused before anything is touched.
    const auto* from = dynamic_cast<const CTextElement*>(&other);
    if (!from)
        return false;
    unsigned flags = 0;
    // The differences must be collected before the fields are overwritten below, because
    // afterwards both sides are equal. A changed text raises 0x90, which includes the 0x80 used
    // for changes of format or appearance.
    if (m_strValue != from->m_strValue)
        flags |= 0x90;
    if (m_strFormat != from->m_strFormat || m_nAlign != from->m_nAlign || m_nVertAlign != from->m_nVertAlign ||
        m_strFont != from->m_strFont || m_fSize != from->m_fSize || m_fRed != from->m_fRed ||
        m_fGreen != from->m_fGreen || m_fBlue != from->m_fBlue || m_fAlpha != from->m_fAlpha ||
        m_nBold != from->m_nBold || m_nItalic != from->m_nItalic || m_nUnderline != from->m_nUnderline ||
        m_nAuto != from->m_nAuto || m_nFlags != from->m_nFlags || m_nInterLine != from->m_nInterLine)
        flags |= 0x80;
    // ORed in, so bits noted by earlier changes stay pending.
    if (m_pElement)
        m_pElement->m_nChangeFlags |= static_cast<uint16_t>(flags);
    m_strValue = from->m_strValue;
    m_strCaption = from->m_strCaption;
    m_strFormat = from->m_strFormat;
    m_nType = from->m_nType;
    m_nAlign = from->m_nAlign;
    m_nVertAlign = from->m_nVertAlign;
    m_strFont = from->m_strFont;
    m_fSize = from->m_fSize;
    m_fRed = from->m_fRed;
    m_fGreen = from->m_fGreen;
    m_fBlue = from->m_fBlue;
    m_fAlpha = from->m_fAlpha;
    m_nBold = from->m_nBold;
    m_nItalic = from->m_nItalic;
    m_nUnderline = from->m_nUnderline;
    m_nFlags = from->m_nFlags;
    m_nAuto = from->m_nAuto;
    m_nLinked = from->m_nLinked;
    m_strLink = from->m_strLink;
    m_nInterLine = from->m_nInterLine;
    ShowDesign();
    return true;
}

void CTextElement::SaveState()
{
    // Compares the design with what is shown, notes the differences on the element and then puts
    // the design back on show. With a design size of 8 and a shown size of 12, 0x80 is raised and
    // the shown size returns to 8; the 12 is not kept.
    unsigned flags = 0;
    if (m_strValue != m_strShownText)
        flags |= 0x90;
    if (m_nAlign != m_nShownAlign || m_strFont != m_strShownFont || m_fSize != m_fShownSize ||
        m_fRed != m_fShownRed || m_fGreen != m_fShownGreen || m_fBlue != m_fShownBlue ||
        m_fAlpha != m_fShownAlpha || m_nBold != m_nShownBold || m_nItalic != m_nShownItalic ||
        m_nUnderline != m_nShownUnderline)
        flags |= 0x80;
    if (m_pElement)
        m_pElement->m_nChangeFlags |= static_cast<uint16_t>(flags);
    // Has to come last: it makes both sides equal, and the comparisons above would then find
    // nothing.
    ShowDesign();
}

void CTextElement::RebuildText()
{
    if (m_pRenderObject)
        m_pRenderObject->BuildString();
}

bool CTextElement::ApplyShownText(const CString& text)
{
    // Compared with the shown text only; an equal text reports no change, which spares the caller
    // a rebuild.
    if (text == m_strShownText)
        return false;
    m_strShownText = text;
    // In preview only the shown text changes, so ShowDesign can bring the design text back later.
    // Otherwise the new text also becomes both value and template, and WriteJson will save it.
    if (!(m_pProject && m_pProject->IsPreviewMode())) {
        m_strFormat = text;
        m_strValue = text;
    }
    return true;
}

CString CTextElement::FormatShown(const CString& value) const
{
    if (m_strFormat == u"%pb") {
        // A 0..255 value as a percentage.
        long long percent = 0;
        double real = 0.0;
        int whole = 0;
        // A text of "64" gives 25.09 and so 25; "255" gives 100. A text that reads neither as a
        // real nor as an integer leaves 0. The integer path multiplies as long long, so that times
        // 100 cannot overflow.
        if (ReadDecimalReal(value, real))
            percent = TruncToInt(real * 100.0 / 255.0);
        else if (ReadDecimalInt(value, whole))
            percent = static_cast<long long>(whole) * 100 / 255;
        return CString::Formatted(u"%d", static_cast<int>(percent));
    }
    // Without a project the template is not applied and the result is empty.
    if (m_pProject)
        return FormatTemplateText(m_strFormat, value, CString(), CString(), CString());
    return CString();
}

bool CTextElement::SetProperty(const CString& name, const CString& value)
{
    const bool preview = m_pProject && m_pProject->IsPreviewMode();
    bool changed = false;
    if (name == u"value") {
        changed = ApplyShownText(value);
    } else if (name == u"format") {
        // The value is run through the template already held; it does not replace it. Only the
        // shown text changes, in preview or not, so the same template is ready for the next value.
        // GetProperty gives back the template for this name, not the result.
        CString text = FormatShown(value);
        if (text != m_strShownText) {
            m_strShownText = text;
            changed = true;
        }
    } else if (name == u"edit") {
        CGuiTextPrompt* prompt = m_pProject ? m_pProject->TextPrompt() : nullptr;
        // Starts as the shown text and comes back as the entry; a refused or empty one leaves the
        // body unchanged.
        CString text = m_strShownText;
        // The entry dialog never accepts an empty entry.
        if (prompt && prompt->AskText(value, text, (m_nFlags & FLAG_PASSWORD) != 0) && !text.IsEmpty())
            changed = ApplyShownText(text);
    } else if (name == u"r" || name == u"g" || name == u"b" || name == u"a") {
        // The outer test admits only four names, so whatever is not r, g or b must be a. Both
        // pointers have to be picked in the same way, or a colour would be shown in one component
        // and stored in another.
        double* shown = name == u"r" ? &m_fShownRed : name == u"g" ? &m_fShownGreen
                      : name == u"b" ? &m_fShownBlue : &m_fShownAlpha;
        double* design = name == u"r" ? &m_fRed : name == u"g" ? &m_fGreen : name == u"b" ? &m_fBlue : &m_fAlpha;
        double number = 0.0;
        if (ReadDecimalReal(value, number)) {
            // Clamped before the comparison: "5" on a component already at 1.0 becomes 1.0 and is
            // no change.
            number = ClampComponent(number);
            if (number != *shown) {
                *shown = number;
                if (!preview)
                    *design = *shown;
                changed = true;
            }
        }
    } else if (name == u"color") {
        // Eight hex digits RRGGBBAA; a shorter text is refused.
        if (value.GetLength() >= 8) {
            // "FF8000FF" gives 1, about 0.502, 0 and 1. Characters after the eighth are ignored,
            // and a change is reported even when the colour was the same.
            m_fShownRed = HexPairComponent(value, 0);
            m_fShownGreen = HexPairComponent(value, 2);
            m_fShownBlue = HexPairComponent(value, 4);
            m_fShownAlpha = HexPairComponent(value, 6);
            if (!preview) {
                m_fRed = m_fShownRed;
                m_fGreen = m_fShownGreen;
                m_fBlue = m_fShownBlue;
                m_fAlpha = m_fShownAlpha;
            }
            changed = true;
        }
    } else if (name == u"align") {
        int row = -1;
        if (FindWordRow(value, HorizontalAlignNames, 2, row) && row != m_nShownAlign) {
            m_nShownAlign = row;
            if (!preview)
                m_nAlign = row;
            changed = true;
        }
    } else if (name == u"size") {
        int number = 0;
        if (ReadDecimalInt(value, number) && number != m_fShownSize) {
            m_fShownSize = number;
            if (!preview)
                m_fSize = m_fShownSize;
            changed = true;
        }
    } else if (name == u"font") {
        if (value != m_strShownFont) {
            m_strShownFont = value;
            if (!preview)
                m_strFont = value;
            changed = true;
        }
    } else if (name == u"biu") {
        int number = 0;
        if (ReadDecimalInt(value, number)) {
            int bold = 0, italic = 0, underline = 0;
            DecodeStyle(number, bold, italic, underline);
            // Compared as separate flags and not as numbers, so "200" is no change on a text that
            // is only bold.
            if (bold != m_nShownBold || italic != m_nShownItalic || underline != m_nShownUnderline) {
                m_nShownBold = bold;
                m_nShownItalic = italic;
                m_nShownUnderline = underline;
                if (!preview) {
                    m_nBold = bold;
                    m_nItalic = italic;
                    m_nUnderline = underline;
                }
                changed = true;
            }
        }
    }
    // The branches only set fields and note the change, so the render string is rebuilt at most
    // once per call. An unknown name falls through to here and returns false.
    if (changed)
        RebuildText();
    return changed;
}

CString CTextElement::GetProperty(const CString& name) const
{
    // The answers come from the shown values, so a preview change is visible to the asker at once;
    // "format" alone reads a design field.
    if (name == u"value")
        return m_strShownText;
    if (name == u"format")
        return m_strFormat;
    if (name == u"r")
        return CString::Formatted(u"%f", m_fShownRed);
    if (name == u"g")
        return CString::Formatted(u"%f", m_fShownGreen);
    if (name == u"b")
        return CString::Formatted(u"%f", m_fShownBlue);
    if (name == u"a")
        return CString::Formatted(u"%f", m_fShownAlpha);
    // Components within 0..1 give at most 255, so each takes exactly two digits and the text can
    // go back into SetProperty: 0.5 becomes 127, written 7F.
    if (name == u"color")
        return CString::Formatted(u"%02X%02X%02X%02X", TruncToInt(m_fShownRed * 255), TruncToInt(m_fShownGreen * 255),
                                  TruncToInt(m_fShownBlue * 255), TruncToInt(m_fShownAlpha * 255));
    // The row is checked before it indexes the table; one outside 0..2 gives the first word.
    if (name == u"align")
        return CString(HorizontalAlignNames[m_nShownAlign >= 0 && m_nShownAlign < 3 ? m_nShownAlign : 0]);
    if (name == u"size")
        return CString::Formatted(u"%d", TruncToInt(m_fShownSize));
    if (name == u"font")
        return m_strShownFont;
    if (name == u"biu")
        return CString::Formatted(u"%d", EncodeStyle(m_nShownBold, m_nShownItalic, m_nShownUnderline));
    return CString();
}

void CTextElement::ListVariables(CGuiComboBox* combo, uint16_t flags) const
{
    // SetProperty also accepts color, align, size, font and biu, which are not offered in this
    // list.
    if (!combo || !(flags & 0x8))
        return;
    for (const char16_t* text : {u" (S) value", u" (S) format", u" (S) edit", u" (D) r", u" (D) g", u" (D) b", u" (D) a"})
        combo->AddString(text);
}

void CTextElement::Update(unsigned flags)
{
    // An edited value also becomes the template. WriteJson saves m_strFormat, so without this step
    // the edit would be missing from the saved object.
    if (flags & GUI_CHANGE_VALUE)
        m_strFormat = m_strValue;
    if (flags & (GUI_CHANGE_VALUE | GUI_CHANGE_APPEARANCE)) {
        // The string is rebuilt first, so that the element updates its render object with the new
        // text already in it.
        RebuildText();
        if (m_pElement)
            m_pElement->UpdateRenderObject();
        // The caption of a graphic: the shape leaves the caption's area out.
        CElement* parent = m_pElement ? m_pElement->m_pParent : nullptr;
        if (parent && parent->m_pGraphicBody && parent->m_pRenderObject)
            parent->m_pRenderObject->BuildGraphic();
    }
}

void CTextElement::RefreshRenderObjects()
{
    RenewRenderObject();
}

void CTextElement::RemoveRenderObjects()
{
    DropRenderObject();
}

double CTextElement::GetBrightness() const
{
    // Plain average of the design colour: (1, 0.5, 0) gives 0.5. Alpha and colours set during a
    // preview do not count.
    return (m_fRed + m_fGreen + m_fBlue) / 3.0;
}

void CTextElement::RenameLinkTarget(const CString& newName, const CString& oldName)
{
    // The target name is the part before the first dot. Renaming Lamp to Light turns "Lamp.value"
    // into "Light.value", as Mid(dot) keeps the dot; "Lamp2.value" stays, because the whole part
    // must match.
    int dot = m_strLink.Find(u'.');
    if (dot < 0) {
        if (CompareExact(m_strLink, oldName))
            m_strLink = newName;
    } else if (CompareExact(m_strLink.Left(dot), oldName)) {
        m_strLink = newName + m_strLink.Mid(dot);
    }
}

CString CTextElement::GetDrawnText() const
{
    if (m_nFlags & FLAG_PASSWORD)
        return CString(u'*', m_strShownText.GetLength());
    return m_strShownText;
}

std::unique_ptr<ESString> CTextElement::NewString() const
{
    // These bits are not the "biu" digits: bold with underline is 5 here and 101 there. The
    // alignment argument below packs two rows into one number, the vertical one times 16, so rows
    // 2 and 1 give 33. The vertical row comes from the design field, as ShowDesign keeps no shown
    // counterpart of it.
    const int style = (m_nShownBold ? 1 : 0) | (m_nShownItalic ? 2 : 0) | (m_nShownUnderline ? 4 : 0);
    // A password text is drawn (and measured) as one "*" per character.
    return std::make_unique<ESString>(GetDrawnText(), m_strShownFont, TruncToInt(m_fShownSize),
                                      ComponentByte(m_fShownRed), ComponentByte(m_fShownGreen),
                                      ComponentByte(m_fShownBlue), ComponentByte(m_fShownAlpha),
                                      m_nVertAlign * 16 | m_nShownAlign, style, static_cast<double>(m_nInterLine),
                                      m_nFlags);
}

bool CTextElement::KeepShownSize()
{
    // Ends a scaling by making the shown size the design size; RevertShownSize ends it the other
    // way. Both return false when the sizes were already equal, so there is nothing to redraw or
    // record.
    if (m_fShownSize == m_fSize)
        return false;
    m_fSize = m_fShownSize;
    return true;
}

bool CTextElement::RevertShownSize()
{
    if (m_fShownSize == m_fSize)
        return false;
    m_fShownSize = m_fSize;
    return true;
}

void CTextElement::InitChildText(const CString& text, double size, int align)
{
    // Design and shown fields are set together, so a later SaveState finds no difference in them
    // and raises no change bits.
    m_strFormat = m_strValue = m_strShownText = text;
    m_fSize = m_fShownSize = size;
    m_nAlign = m_nShownAlign = align;
}

void CTextElement::CopyStateText(const CTextElement& from)
{
    // Shown values are copied from the source's shown values, not by ShowDesign, so a preview
    // difference between the two sets survives. Type, vertical alignment, flags, caption, link and
    // line spacing stay as they are in this body.
    m_strFormat = from.m_strFormat;
    m_strValue = from.m_strValue;
    m_strShownText = from.m_strShownText;
    m_nAlign = from.m_nAlign;
    m_nShownAlign = from.m_nShownAlign;
    m_strFont = from.m_strFont;
    m_strShownFont = from.m_strShownFont;
    m_fSize = from.m_fSize;
    m_fShownSize = from.m_fShownSize;
    m_fRed = from.m_fRed;
    m_fGreen = from.m_fGreen;
    m_fBlue = from.m_fBlue;
    m_fAlpha = from.m_fAlpha;
    m_fShownRed = from.m_fShownRed;
    m_fShownGreen = from.m_fShownGreen;
    m_fShownBlue = from.m_fShownBlue;
    m_fShownAlpha = from.m_fShownAlpha;
    m_nBold = from.m_nBold;
    m_nItalic = from.m_nItalic;
    m_nUnderline = from.m_nUnderline;
    m_nShownBold = from.m_nShownBold;
    m_nShownItalic = from.m_nShownItalic;
    m_nShownUnderline = from.m_nShownUnderline;
}

void CTextElement::InitCaption(const CString& text, double r, double g, double b, double a)
{
    m_strValue = m_strShownText = text;
    // Clamped once and stored in both fields, so a component of 1.4 is 1.0 in the design as well
    // as on show.
    m_fRed = m_fShownRed = ClampComponent(r);
    m_fGreen = m_fShownGreen = ClampComponent(g);
    m_fBlue = m_fShownBlue = ClampComponent(b);
    m_fAlpha = m_fShownAlpha = ClampComponent(a);
    m_fSize = m_fShownSize = 16.0;
    m_nAuto = 1;
}

void CTextElement::ScaleShownSize(double factor)
{
    // Works from the design size each time, so repeated calls do not build up: with a design size
    // of 8, factors 1.5 and then 2 give 12 and then 16, not 24. The design stays untouched until
    // KeepShownSize, and the caller has to trigger the redraw.
    m_fShownSize = m_fSize * factor;
}
