/*
 * Reads the library's pages and elements from JSON, lets an element's name and position be changed
 * by text, and writes both back. ReadJson keeps the whole source object in m_json; WriteJson first
 * copies its members out and then overwrites the ones held as fields, so the fields win and the
 * rest survives. Rectangles are held as edges but stored as position and size, and ReadRect and
 * WriteRect convert between the two.
 */
#include "gui/libraryobjects.h"

#include "common/addresshelpers.h"
#include "common/guivocab.h"
#include "common/wordlookup.h"
#include "platform/files.h"

Json::Value LibraryJsonText(const CString& text)
{
    return Json::Value(text.ToUtf8());
}

bool LibraryJsonString(const Json::Value& object, const char* key, CString& text)
{
    if (!object.isObject() || !object.isMember(key) || !object[key].isString())
        return false;
    const std::string bytes = object[key].asString();
    text = platform::IsValidUtf8(bytes) ? CString::FromUtf8(bytes) : CString::FromLatin1(bytes);
    return true;
}

namespace {

// An integer member; anything else leaves `out`.
void ReadInt(const Json::Value& object, const char* key, int& out)
{
    // A whole real such as 5.0 passes too, while 3000000000 does not fit an int and leaves `out`
    // alone.
    if (object.isMember(key) && object[key].isIntegral() && object[key].isInt())
        out = object[key].asInt();
}

// "x", "y", "width", "height" into `rect`, each missing one from `fallback`.
void ReadRect(const Json::Value& object, const ElementRect& fallback, ElementRect& rect)
{
    // The fallback serves as position and size, not as edges: with a fallback of 0..100 and a
    // stored x of 20 alone, the result is 20..120.
    int x = fallback.left, y = fallback.top, w = fallback.Width(), h = fallback.Height();
    ReadInt(object, "x", x);
    ReadInt(object, "y", y);
    ReadInt(object, "width", w);
    ReadInt(object, "height", h);
    rect = {x, y, x + w, y + h};
}

void WriteRect(Json::Value& object, const ElementRect& rect)
{
    object["x"] = rect.left;
    object["y"] = rect.top;
    object["width"] = rect.Width();
    object["height"] = rect.Height();
}

// A null body, as ReadJson passes when the entry has none, gives 0.0 as well.
double ReadComponent(const Json::Value& body, const char* key)
{
    return body.isMember(key) && body[key].isNumeric() ? body[key].asDouble() : 0.0;
}

Json::Value& Target(Json::Value& value, int index)
{
    return index < 0 ? value : value[static_cast<Json::ArrayIndex>(index)];
}

}  // namespace

CLibElement::CLibElement(CLibPage* ownerPage, CDeviceProject* project, CLibElement* parent)
    : m_pOwnerPage(ownerPage), m_pProject(project), m_pParent(parent)
{
}

bool CLibElement::ReadJson(const Json::Value& value, int, int)
{
    CString name;
    if (!LibraryJsonString(value, "name", name))
        return false;
    // Nothing is changed before the name has been read, so a refused entry leaves the element as
    // it was.
    m_json = value;
    m_strName = name;
    CString kind;
    if (JsonWordMember(value, "type", kind))
        FindElementTypeRow(kind, ELEMENT_TYPE_READ_LAST, m_nKind);
    ReadRect(value, ElementRect{}, m_rect);
    m_rectSaved = m_rect;
    // Both bodies go first, so reading a text entry into a former image element leaves no image
    // body behind.
    m_pImageBody.reset();
    m_pTextBody.reset();
    const Json::Value body = value.isMember("body") ? value["body"] : Json::Value();
    if (m_nKind == 1) {
        m_pImageBody = std::make_unique<CLibImageElement>();
        LibraryJsonString(body, "value", m_pImageBody->m_strImage);
    } else if (m_nKind == 2) {
        m_pTextBody = std::make_unique<CLibTextElement>();
        m_pTextBody->m_fRed = ReadComponent(body, "r");
        m_pTextBody->m_fGreen = ReadComponent(body, "g");
        m_pTextBody->m_fBlue = ReadComponent(body, "b");
    }
    return true;
}

void CLibElement::WriteJson(Json::Value& value, int index, int) const
{
    Json::Value& out = Target(value, index);
    for (const auto& key : m_json.getMemberNames())
        out[key] = m_json[key];
    out["name"] = LibraryJsonText(m_strName);
    // A kind outside the table is written as the word of row 0.
    out["type"] = LibraryJsonText(CString(ElementTypeNames[m_nKind >= 0 && m_nKind < ELEMENT_TYPE_COUNT ? m_nKind : 0].word));
    WriteRect(out, m_rect);
    // Setting the one member keeps the rest of the body copied from m_json. Text colours go out as
    // they were read.
    if (m_pImageBody)
        out["body"]["value"] = LibraryJsonText(m_pImageBody->m_strImage);
    else if (!out.isMember("body"))
        out["body"] = Json::Value(Json::objectValue);
}

bool CLibElement::SetProperty(const CString& name, const CString& value, int)
{
    const bool isNumber = LeadingNumberLength(value) > 0;
    const int number = isNumber ? ParseLeadingInt(value) : 0;
    if (name == u"name") {
        m_strName = value;
    } else if (name == u"x" && isNumber) {
        // The element moves without changing size: with edges 10..60, x = 30 gives 30..80. The
        // right edge must be moved first, since the step is taken from the old left edge.
        m_rect.right += number - m_rect.left;
        m_rect.left = number;
    } else if (name == u"y" && isNumber) {
        m_rect.bottom += number - m_rect.top;
        m_rect.top = number;
    } else {
        return false;
    }
    return true;
}

bool CLibElement::CollectImages(void* argument, bool (*collector)(void*, const CString&)) const
{
    // An element without a picture counts as success, so a caller that stops on false goes on.
    if (!m_pImageBody || m_pImageBody->m_strImage.IsEmpty())
        return true;
    return collector(argument, m_pImageBody->m_strImage);
}

CLibImageElement* CLibElement::NewImageBody(const CString& image)
{
    // The former image body is destroyed here, so pointers to it from earlier calls end. m_nKind
    // stays as it is, and WriteJson takes the type word from it.
    m_pImageBody = std::make_unique<CLibImageElement>();
    m_pImageBody->m_strImage = image;
    return m_pImageBody.get();
}

CLibPage::CLibPage(void*, CDeviceProject* project, CLibPage* parent) : m_pParent(parent), m_pProject(project) {}

bool CLibPage::ReadJson(const Json::Value& value, int, int)
{
    CString name;
    if (!LibraryJsonString(value, "name", name))
        return false;
    m_json = value;
    m_strName = name;
    // The parent's rectangle is copied at this moment; later changes to the parent do not reach
    // the page.
    ReadRect(value, m_pParent ? m_pParent->m_rect : ElementRect{}, m_rect);
    return true;
}

void CLibPage::WriteJson(Json::Value& value, int index, int, int) const
{
    Json::Value& out = Target(value, index);
    for (const auto& key : m_json.getMemberNames())
        out[key] = m_json[key];
    out["name"] = LibraryJsonText(m_strName);
    WriteRect(out, m_rect);
}
