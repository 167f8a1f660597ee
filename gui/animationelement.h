// Animation body (kind 7) and special body (kind 8): stored and written back;
// they draw nothing in the emulator and accept every property name.
#pragma once

#include "gui/elementbody.h"

class ESObject;

class CAnimationElement : public CElementBody {
public:
    CAnimationElement(CElement* element, CElementPage* page, CElementHost* project);
    ~CAnimationElement() override;

    void WriteJson(Json::Value& target, int index, bool noChildren) const override;
    bool ReadJson(const Json::Value& value, int ignored, bool noRenderObjects) override;
    CElementBody* CopyInto(CElement* owner) const override;
    CElementBody* CopyTree(CElement* owner) const override;

    // ---- animation body ----
    bool SetProperty(const CString& name, const CString& value) override;
    CString GetProperty(const CString& name) const override;
    void ListVariables(CGuiComboBox* combo, uint16_t flags) const override;
    void RemoveRenderObjects() override;
    void RefreshRenderObjects() override;
    bool AssignFrom(const CElementBody& other) override;
    void Reset() { m_strValue.Empty(); }

    CString m_strValue;  // the source name
    int m_nType = 0;     // row of AnimationSourceNames

private:
    CAnimationElement(const CAnimationElement&) = default;  // for CopyTree
};

class CSpecialElement : public CElementBody {
public:
    CSpecialElement(CElement* element, CElementPage* page, CElementHost* project);
    ~CSpecialElement() override;

    void WriteJson(Json::Value& target, int index, bool noChildren) const override;
    bool ReadJson(const Json::Value& value, int ignored, bool noRenderObjects) override;
    CElementBody* CopyInto(CElement* owner) const override;
    CElementBody* CopyTree(CElement* owner) const override;

    // ---- special body ----
    bool SetProperty(const CString& name, const CString& value) override;
    CString GetProperty(const CString& name) const override;
    void ListVariables(CGuiComboBox* combo, uint16_t flags) const override;
    void RemoveRenderObjects() override;
    void RefreshRenderObjects() override;
    bool AssignFrom(const CElementBody& other) override;
    void Reset() { m_strValue.Empty(); }

    CString m_strValue;  // the embedded control's value
    int m_nType = 0;     // row of SpecialElementKinds

private:
    CSpecialElement(const CSpecialElement&) = default;  // for CopyTree
};
