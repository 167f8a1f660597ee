// Image body (kind 1): a picture, optionally taking touch in the emulator.
#pragma once

#include "gui/elementbody.h"
#include "gui/imagenode.h"

class ESObject;

class CImageElement : public CElementBody, public CImageNode {
public:
    CImageElement(CElement* element, CElementPage* page, CElementHost* project);
    ~CImageElement() override;

    void WriteJson(Json::Value& target, int index, bool noChildren) const override;
    bool ReadJson(const Json::Value& value, int ignored, bool noRenderObjects) override;
    CElementBody* CopyInto(CElement* owner) const override;
    CElementBody* CopyTree(CElement* owner) const override;

    // ---- called by the element node ----
    // Points relative to the element's origin; each reports only when the image takes touch.
    bool TakesTouch() const override;
    void PreviewPress(int x, int y) override;
    void PreviewMove(int x, int y) override;
    void PreviewRelease(int x, int y) override;
    // The picture the image shows, loaded into the cache.
    bool CollectImages(void* argument, ESTextureCache* cache) const override;

    // ---- image body ----
    bool SetProperty(const CString& name, const CString& value) override;
    CString GetProperty(const CString& name) const override;
    void ListVariables(CGuiComboBox* combo, uint16_t flags) const override;
    void Update(unsigned flags) override;
    void RefreshRenderObjects() override;
    void RemoveRenderObjects() override;
    bool AssignFrom(const CElementBody& other) override;
    void SaveState() override;
    void RestoreState() override;
    // Follows a renamed element in the link and, for touch images, in xvar and yvar.
    void RenameReferences(const CString& newName, const CString& oldName);
    // Back to the values of a new body (the owners and the render object stay).
    void Reset();
    // Whether a picture name may come from a document or a property: one
    // plain file name inside the image folders (no separator, drive, ".."),
    // or empty for no picture.
    static bool IsAcceptedImageName(const CString& name);

    CString m_strValue;           // the document's image name
    CString m_strShown;           // the image being shown
    int m_nLinkFlag = 0;          // 1 when the document holds a "link"
    CString m_strLink;
    CString m_strLinkKey = u"value";
    int m_nTouch = 0;             // not 0: the image takes the pointer
    CString m_strXVar;
    CString m_strYVar;
    int m_nXVarType = 1;
    int m_nYVarType = 1;
    int m_nRType = 0;
    double m_fTime = static_cast<double>(0.3f);

private:
    CImageElement(const CImageElement&) = default;  // for CopyTree
};
