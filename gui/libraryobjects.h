// The controller-GUI pages and elements as the element library holds them:
// least forms until the document model lands. Each keeps the JSON object it
// was read from, so whatever it does not know yet is written back unchanged.
#pragma once

#include <json/json.h>

#include <memory>

#include "platform/cstring.h"

class CDeviceProject;
class CLibPage;

struct ElementRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const ElementRect&) const = default;
};

// Image body (kind 1): the picture named by its "value".
class CLibImageElement {
public:
    CString m_strImage;
};

// Text body (kind 2): its colour components, 0..1.
class CLibTextElement {
public:
    double m_fRed = 0;
    double m_fGreen = 0;
    double m_fBlue = 0;
    double GetBrightness() const { return (m_fRed + m_fGreen + m_fBlue) / 3.0; }
};

class CLibElement {
public:
    CLibElement(CLibPage* ownerPage, CDeviceProject* project, CLibElement* parent);
    virtual ~CLibElement() = default;
    CLibElement(const CLibElement&) = delete;
    CLibElement& operator=(const CLibElement&) = delete;

    // Reads "name" (required), "type", "x", "y", "width", "height" and the "body".
    bool ReadJson(const Json::Value& value, int, int);
    // Into `value` itself (index -1) or into the array entry at `index`.
    void WriteJson(Json::Value& value, int index, int) const;
    ElementRect GetRect() const { return m_rect; }
    // "name", "x" and "y" by text; false for a property it does not know.
    bool SetProperty(const CString& name, const CString& value, int);
    void StoreState() { m_rectSaved = m_rect; }
    void RestoreBodies() {}
    void RefreshRenderObjects() {}
    void Update(int, int) {}
    // Adds the picture files the element uses.
    bool CollectImages(void* argument, bool (*collector)(void* argument, const CString& image)) const;
    // Makes an image body (kind 1) with that picture.
    CLibImageElement* NewImageBody(const CString& image);

    CString m_strName;
    int m_nKind = 0;
    ElementRect m_rect;
    ElementRect m_rectSaved;
    ElementRect m_rectOffset;
    int m_nLibrary = 0;
    CLibPage* m_pOwnerPage = nullptr;
    CDeviceProject* m_pProject = nullptr;
    CLibElement* m_pParent = nullptr;
    std::unique_ptr<CLibImageElement> m_pImageBody;
    std::unique_ptr<CLibTextElement> m_pTextBody;

private:
    Json::Value m_json;  // the object as read, written back under the known keys
};

class CLibPage {
public:
    CLibPage(void* screen, CDeviceProject* project, CLibPage* parent);
    virtual ~CLibPage() = default;
    CLibPage(const CLibPage&) = delete;
    CLibPage& operator=(const CLibPage&) = delete;

    // Reads "name" (required), "x", "y", "width", "height" (missing: the parent's rectangle).
    bool ReadJson(const Json::Value& value, int, int);
    void WriteJson(Json::Value& value, int index, int, int) const;

    CString m_strName = u"New Page";
    ElementRect m_rect;
    CLibPage* m_pParent = nullptr;
    CDeviceProject* m_pProject = nullptr;

private:
    Json::Value m_json;
};

// Texts of the library's documents: written as UTF-8, read as UTF-8 or, when
// the bytes are not UTF-8, one character per byte.
Json::Value LibraryJsonText(const CString& text);
bool LibraryJsonString(const Json::Value& object, const char* key, CString& text);
