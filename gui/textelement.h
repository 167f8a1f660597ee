// Text body (kind 2): a text with font, colour and alignment, optionally filled from a template.
#pragma once

#include "gui/elementbody.h"
#include "gui/textnode.h"

class ESObject;

class CTextElement : public CElementBody, public CTextNode {
public:
    // Bits of m_nFlags.
    static constexpr uint16_t FLAG_CAPTION = 0x1;    // the caption is written to the document
    static constexpr uint16_t FLAG_PASSWORD = 0x2;   // shown and entered as one "*" per character
    static constexpr uint16_t FLAG_MULTILINE = 0x4;  // otherwise only the first line is shown
    static constexpr uint16_t FLAG_WORDWRAP = 0x10;

    CTextElement(CElement* element, CElementPage* page, CElementHost* project);
    ~CTextElement() override;

    void WriteJson(Json::Value& target, int index, bool noChildren) const override;
    bool ReadJson(const Json::Value& value, int ignored, bool noRenderObjects) override;
    CElementBody* CopyInto(CElement* owner) const override;
    CElementBody* CopyTree(CElement* owner) const override;

    // ---- called by the element node and the scene ----
    std::unique_ptr<ESString> NewString() const override;
    bool FitsToText() const override { return m_nAuto != 0; }
    int ShownAlign() const override { return m_nShownAlign; }
    bool KeepShownSize() override;
    bool RevertShownSize() override;

    // ---- text body ----
    bool SetProperty(const CString& name, const CString& value) override;
    CString GetProperty(const CString& name) const override;
    void ListVariables(CGuiComboBox* combo, uint16_t flags) const override;
    void Update(unsigned flags) override;
    void RefreshRenderObjects() override;
    void RemoveRenderObjects() override;
    bool AssignFrom(const CElementBody& other) override;
    void SaveState() override;
    bool HasEditableText() const override { return true; }
    CString GetDisplayText() const override { return m_strShownText; }
    // Every field back to its default; the owners and the render object stay.
    void Reset();
    // (red + green + blue) / 3 of the design colour.
    double GetBrightness() const;
    // Follows a renamed element in the link ("name" or "name.rest").
    void RenameLinkTarget(const CString& newName, const CString& oldName);
    // The text as drawn: one "*" per character for a password text.
    CString GetDrawnText() const;

    // ---- text helpers for button and graphic children ----
    // Template, value and shown text := text; size and align, design and shown.
    void InitChildText(const CString& text, double size, int align);
    // Template, texts, align, font, size, colour and style, each with its shown copy.
    void CopyStateText(const CTextElement& from);
    // A graphic's caption: text, colour (design and shown), size 16, auto on.
    void InitCaption(const CString& text, double r, double g, double b, double a) override;
    // Shown size := design size x factor.
    void ScaleShownSize(double factor);

    // Design values (what the document holds).
    CString m_strValue;
    CString m_strCaption = u"Edit text";
    CString m_strFormat;  // the template that "format" fills; "value" is written from it
    int m_nType = 0;      // row of TextFormatNames
    int m_nAlign = 0;     // row of HorizontalAlignNames
    int m_nVertAlign = 0; // row of VerticalAlignNames; no shown copy
    CString m_strFont = u"HelveticaNeue";
    double m_fSize = 8.0;
    double m_fRed = 0.0, m_fGreen = 0.0, m_fBlue = 0.0, m_fAlpha = 1.0;
    int m_nBold = 0, m_nItalic = 0, m_nUnderline = 0;
    int m_nAuto = 0;      // fit the element's rectangle to the text
    uint16_t m_nFlags = 0;
    int m_nLinked = 0;    // the document holds a "link"
    CString m_strLink;
    CString m_strLinkKey = u"value";
    int m_nInterLine = 1;

    // Shown values (what the render object draws).
    CString m_strShownText;
    int m_nShownAlign = 0;
    CString m_strShownFont = u"HelveticaNeue";
    double m_fShownSize = 8.0;
    double m_fShownRed = 0.0, m_fShownGreen = 0.0, m_fShownBlue = 0.0, m_fShownAlpha = 1.0;
    int m_nShownBold = 0, m_nShownItalic = 0, m_nShownUnderline = 0;


private:
    CTextElement(const CTextElement&) = default;  // for CopyTree
    void ShowDesign();
    bool ApplyShownText(const CString& text);
    CString FormatShown(const CString& value) const;
    void RebuildText();
};
