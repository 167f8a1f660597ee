/*
 * Holds a library of reusable GUI objects grouped in named tabs, and keeps it in a JSON file with
 * a small preview bitmap per object. Tab i owns slot i, and within a slot the objects, preview
 * names and images share one position, so each edit has to touch them together. Load checks the
 * whole document before Clear empties the old content, then rebuilds the slots and draws previews
 * through the preview window; Serialize and Save go the other way. Objects are stored as untyped
 * pointers, so the library's type decides how they are cast, drawn, written and deleted.
 */
#include "gui/library.h"

#include <algorithm>
#include <memory>

#include "common/devicemodels.h"
#include "common/guivocab.h"
#include "common/wordlookup.h"
#include "device/csdevice.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/imageelement.h"
#include "gui/libraryjson.h"
#include "gui/page.h"
#include "gui/textelement.h"
#include "platform/files.h"
#include "platform/modal.h"

// ---- image list ----

void CLibraryImageList::Insert(size_t position, CLibraryBitmap bitmap)
{
    // A position past the end is clamped to the end: with 3 images, position 7 inserts at 3. The
    // iterator arithmetic would otherwise run outside the vector.
    m_images.insert(m_images.begin() + static_cast<std::ptrdiff_t>(std::min(position, m_images.size())),
                    std::move(bitmap));
}

void CLibraryImageList::Remove(size_t position)
{
    // Out-of-range positions are ignored because RemoveObject calls this for slots without an
    // image list too, where there is nothing to erase.
    if (position < m_images.size())
        m_images.erase(m_images.begin() + static_cast<std::ptrdiff_t>(position));
}

void CLibraryImageList::Swap(size_t a, size_t b)
{
    // Both positions must exist, so that moving objects in a slot without images leaves the empty
    // list alone.
    if (a < m_images.size() && b < m_images.size())
        std::swap(m_images[a], m_images[b]);
}

namespace {

// The name prompt's caption by element kind.
CString ElementNameCaption(int kind)
{
    // Kinds not listed here get an empty caption.
    switch (kind) {
    case 1: return u"Image Element Name";
    case 2: return u"Text Element Name";
    case 3: return u"Button Element Name";
    case 5: return u"List Element Name";
    case 6: return u"Slider Element Name";
    case 7: return u"Animation Element Name";
    case 8: return u"Spetial Element Name";
    default: return CString();
    }
}

CString PreviewName(const CString& name)
{
    // Only the name is composed here: an object called "logo" gives "_logo.bmp".
    return CString(u"_") + name + u".bmp";
}

// Parses library JSON text; false (and `error` says why) when it is not JSON.
bool ParseLibraryText(const std::string& text, Json::Value& root, std::string& error)
{
    // jsoncpp reports a syntax error through parse's return value, but throws when the text is
    // nested deeper than its stack limit. The catch turns both into the same false result, so
    // callers need a single check.
    try {
        Json::CharReaderBuilder builder;
        builder["collectComments"] = true;
        std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        return reader->parse(text.data(), text.data() + text.size(), &root, &error);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

// The "tabs" array of a library document, or why the document cannot be taken:
// its root is not an object, "tabs" is not an array of objects, or it holds
// more tabs than the library has slots for (one slot stays free).
const char* TabsFault(const Json::Value& root)
{
    if (!root.isObject())
        return "it does not hold a library";
    // Missing or null tabs are accepted and mean a library without tabs.
    if (!root.isMember("tabs") || root["tabs"].isNull())
        return nullptr;
    const Json::Value& tabs = root["tabs"];
    if (!tabs.isArray())
        return "its tabs are not a list";
    // Load indexes the fixed slot array by tab number without a further check, so this limit is
    // what keeps it inside the array.
    if (tabs.size() >= LIBRARY_TAB_SLOTS)
        return "it holds more than 31 tabs";
    for (const auto& tab : tabs) {
        if (!tab.isObject())
            return "a tab is not an object";
        // A tab may leave out its objects or hold null; other values must be a list, because Load
        // and ImportText iterate over them directly.
        if (tab.isMember("objects") && !tab["objects"].isNull() && !tab["objects"].isArray())
            return "the objects of a tab are not a list";
    }
    return nullptr;
}

void ShowLibraryFault(const CString& path, const char* action, const CString& why)
{
    // The action is a fragment that ends just before the quoted path, for example: The library
    // could not be saved to "x": reason.
    AfxMessageBox(CString(u"The library ") + CString(action) + u" \"" + path + u"\": " + why, MB_OK | MB_ICONERROR);
}

// The preview background of a text element follows its colour's brightness.
double LibraryTextBrightness(const CTextElement& text)
{
    // Plain mean of the three channels, compared with 0.5 in RenderPreview: red 1, green 1, blue 0
    // gives about 0.67 and counts as bright.
    return (text.m_fRed + text.m_fGreen + text.m_fBlue) / 3.0;
}

// Hands the collector the picture of an image element.
bool CollectElementImage(const CElement& element, void* argument, bool (*collector)(void*, const CString&))
{
    // An element without an image body or with an empty picture name counts as success, since
    // there is nothing to collect.
    if (!element.m_pImageBody || element.m_pImageBody->m_strValue.IsEmpty())
        return true;
    return collector(argument, element.m_pImageBody->m_strValue);
}

}  // namespace

// Turns an element into an image element showing the given picture, and returns its body, which
// the element keeps. The kind has to be set before CreateBody, because the image body is used
// straight afterwards without a null check. The document's name and the shown name start out
// equal.
CImageElement* MakeLibraryImage(CElement& element, const CString& image)
{
    element.m_nKind = GUI_KIND_IMAGE;
    element.CreateBody();
    element.m_pImageBody->m_strValue = image;
    element.m_pImageBody->m_strShown = image;
    return element.m_pImageBody;
}

// The page is built from the project, so m_pProject has to be declared before m_pPage in the
// class: members are initialised in declaration order, not in the order written here.
CLibrary::CLibrary() : m_pProject(new CDeviceProject()), m_pPage(new CPage(m_pProject->s_kinds, nullptr, m_pProject, nullptr)) {}

// Goes from the dependants inwards: the elements were built with pointers to the page and the
// project, and the page with one to the project, so each is deleted before what it points to.
CLibrary::~CLibrary()
{
    Clear();
    delete m_pPage;
    delete m_pProject;
}

// Casts the untyped pointer back to its real class so that the right destructor runs; deleting
// through void* would be undefined. m_nType must therefore still be the type under which the
// object was stored. Null is ignored.
void CLibrary::DeleteObject(void* object) const
{
    if (!object)
        return;
    switch (m_nType) {
    case OBJECT_KIND_DEVICE: delete static_cast<CSDevice*>(object); break;
    case OBJECT_KIND_PAGE: delete static_cast<CPage*>(object); break;
    case OBJECT_KIND_ELEMENT: delete static_cast<CElement*>(object); break;
    default: break;
    }
}

// Deletes the objects and returns the name, file and preview size to their defaults. The type and
// subtype stay as they are, and so does the modified flag, which Load resets itself.
void CLibrary::Clear()
{
    for (auto& slot : m_slots) {
        for (void* object : slot.m_arrObjects)
            DeleteObject(object);
        slot.m_arrObjects.clear();
        slot.m_arrPreviews.clear();
        if (slot.m_bImageList)
            slot.m_imageList.m_images.clear();
        slot.m_bImageList = 0;
    }
    m_arrTabs.clear();
    m_arrTabPreviews.clear();
    m_strName = u"common";
    m_strFile.Empty();
    m_nPreviewSize = 5;
}

int CLibrary::GetPreviewPixelSize() const
{
    // The steps match RenderPreview, which computes 16 * (size - 1) for sizes 2 to 5: size 4 gives
    // 48 in both places. If they differed, the drawn bitmaps would not fit the cells of the image
    // list.
    switch (m_nPreviewSize) {
    case 2: return 16;
    case 3: return 32;
    case 4: return 48;
    case 5: return 64;
    default: return 32;
    }
}

// The cell size is taken from m_nPreviewSize at this moment, so the size must be known before the
// list is created. Load reads "size" ahead of the tabs for this reason.
void CLibrary::CreateImageList(int slot)
{
    m_slots[slot].m_imageList.Create(GetPreviewPixelSize());
    m_slots[slot].m_bImageList = 1;
}

// Returns the index of the first tab with this name, or appends an empty tab and returns its
// index. The result is -1, after a message, when the slots are used up, so callers must test it
// before using it as an index.
int CLibrary::FindOrAddTab(const CString& name)
{
    for (size_t i = 0; i < m_arrTabs.size(); ++i)
        if (m_arrTabs[i] == name)
            return static_cast<int>(i);
    if (m_arrTabs.size() >= LIBRARY_TAB_SLOTS) {
        AfxMessageBox(CString(u"The library already holds 32 tabs: the tab \"") + name + u"\" was not added.",
                      MB_OK | MB_ICONWARNING);
        return -1;
    }
    // The new tab takes the slot whose number equals the current tab count; name, preview name and
    // image list are added together to keep the indexes aligned.
    const int index = static_cast<int>(m_arrTabs.size());
    CreateImageList(index);
    m_arrTabs.push_back(name);
    m_arrTabPreviews.push_back(CString());
    m_bModified = 1;
    return index;
}

// Builds the document that Load reads back. Type, subtype and preview size are written as words
// from the name tables, with range checks in front because the numbers are used as table indexes;
// a subtype outside its table becomes "none".
std::string CLibrary::Serialize() const
{
    Json::Value root(Json::objectValue);
    root["name"] = LibraryJsonText(m_strName);
    root["type"] = LibraryJsonText(m_nType >= 0 && m_nType < OBJECT_KIND_COUNT ? ObjectKindNames[m_nType] : u"");
    root["subtype"] = LibraryJsonText(m_nSubType >= 0 && m_nSubType <= ELEMENT_TYPE_READ_LAST
                                          ? ElementTypeNames[m_nSubType].word
                                          : u"none");
    root["size"] = LibraryJsonText(m_nPreviewSize >= 0 && m_nPreviewSize < 6 ? LibraryPreviewSizes[m_nPreviewSize] : u"");
    root["protect"] = 0;
    Json::Value tabs(Json::arrayValue);
    for (size_t t = 0; t < m_arrTabs.size(); ++t) {
        Json::Value tab(Json::objectValue);
        tab["name"] = LibraryJsonText(m_arrTabs[t]);
        tab["preview"] = LibraryJsonText(t < m_arrTabPreviews.size() ? m_arrTabPreviews[t] : CString());
        Json::Value objects(Json::arrayValue);
        const TabSlot& slot = m_slots[t];
        for (size_t i = 0; i < slot.m_arrObjects.size(); ++i) {
            const int index = static_cast<int>(i);
            // Assigning the preview name first creates the array entry, which WriteJson then
            // receives by its index. Reading m_arrPreviews[i] relies on that list being as long as
            // the object list.
            objects[index]["preview"] = LibraryJsonText(slot.m_arrPreviews[i]);
            // Elements are written whatever the subtype, so that a library of
            // mixed kinds keeps them on the next load.
            if (m_nType == OBJECT_KIND_PAGE)
                static_cast<const CPage*>(slot.m_arrObjects[i])->WriteJson(objects, index, false, false);
            else if (m_nType == OBJECT_KIND_ELEMENT)
                static_cast<const CElement*>(slot.m_arrObjects[i])->WriteJson(objects, index, false);
        }
        tab["objects"] = objects;
        tabs.append(tab);
    }
    root["tabs"] = tabs;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, root) + "\n";
}

void CLibrary::Save(const CString& path)
{
    // A non-empty path becomes the library's file from now on, even if the write below fails. An
    // empty path means the current file, and without one the call does nothing.
    if (!path.IsEmpty())
        m_strFile = path;
    if (m_strFile.IsEmpty())
        return;
    if (!platform::WriteWholeFile(m_strFile, Serialize())) {
        // The changes are still unsaved: the flag stays.
        ShowLibraryFault(m_strFile, "could not be saved to", CString::FromUtf8(platform::LastFileError()));
        return;
    }
    m_bModified = 0;
}

// Makes a library element from its JSON, tied to the library's own page and project. The caller
// owns the result. On unreadable JSON it returns null and the half-read element is freed by the
// unique_ptr.
CElement* CLibrary::ReadElement(const Json::Value& entry) const
{
    auto element = std::make_unique<CElement>(*m_pPage->m_pKinds, m_pPage, m_pProject, nullptr);
    if (!element->ReadJson(entry, 0, false))
        return nullptr;
    element->m_nLibrary = 1;
    return element.release();
}

bool CLibrary::Load(const CString& path)
{
    if (path.IsEmpty())
        return false;
    // The file is read and checked before anything is cleared, so that a
    // missing or damaged file leaves the library as it was.
    std::string text;
    if (!platform::ReadWholeFile(path, text)) {
        ShowLibraryFault(path, "could not be read from", CString::FromUtf8(platform::LastFileError()));
        return false;
    }
    Json::Value root;
    std::string error;
    if (!ParseLibraryText(text, root, error)) {
        ShowLibraryFault(path, "file is damaged and was not loaded:", CString(u"it is not JSON text (") +
                                                                           CString::FromUtf8(error) + u")");
        return false;
    }
    if (const char* fault = TabsFault(root)) {
        ShowLibraryFault(path, "file is damaged and was not loaded:", CString(fault));
        return false;
    }

    // Must run before m_nType is replaced below, because Clear deletes the old objects according
    // to the old type.
    Clear();
    m_bModified = 0;
    m_strFile = path;
    CString word;
    if (LibraryJsonString(root, "name", word))
        m_strName = word;
    // An unknown word, or one that matches row 0, leaves the type or subtype as it was before the
    // load.
    int row = 0;
    if (LibraryJsonString(root, "type", word) && FindWordRow(word, ObjectKindNames, OBJECT_KIND_COUNT - 1, row) &&
        row != 0)
        m_nType = row;
    if (LibraryJsonString(root, "subtype", word) && FindElementTypeRow(word, ELEMENT_TYPE_READ_LAST, row) && row != 0)
        m_nSubType = row;
    // The row is written straight into m_nPreviewSize, which Clear has just set to 5, the value
    // used when the document names no size.
    if (LibraryJsonString(root, "size", word))
        FindWordRow(word, LibraryPreviewSizes, 5, m_nPreviewSize);

    bool rendered = false;
    if (root.isMember("tabs") && !root["tabs"].isNull()) {
        for (const auto& entry : root["tabs"]) {
            // The tab count before the push is the index of the new tab, and so of its slot.
            const int t = static_cast<int>(m_arrTabs.size());
            CString name;
            LibraryJsonString(entry, "name", name);
            m_arrTabs.push_back(name);
            bool renderTab = false;
            // Clear has dropped the image lists, so the list is created anew here and the previews
            // are drawn as the objects arrive.
            if (!m_slots[t].m_bImageList) {
                CreateImageList(t);
                renderTab = true;
            }
            TabSlot& slot = m_slots[t];
            const Json::Value objects = entry.isMember("objects") ? entry["objects"] : Json::Value();
            for (const auto& object : objects) {
                void* made = nullptr;
                if (m_nType == OBJECT_KIND_DEVICE) {
                    made = new CSDevice();
                } else if (m_nType == OBJECT_KIND_PAGE) {
                    auto page = std::make_unique<CPage>(*m_pPage->m_pKinds, nullptr, m_pProject, m_pPage);
                    if (page->ReadJson(object, 0, false))
                        made = page.release();
                } else if (m_nType == OBJECT_KIND_ELEMENT) {
                    CElement* element = ReadElement(object);
                    // An element that carries no kind of its own takes the library's subtype.
                    if (element && element->m_nKind == 0)
                        element->m_nKind = m_nSubType;
                    made = element;
                }
                // An entry that gives no object is skipped in both lists, so objects and preview
                // names keep equal lengths.
                if (!made)
                    continue;
                slot.m_arrObjects.push_back(made);
                CString preview;
                if (renderTab && m_nType != OBJECT_KIND_DEVICE) {
                    // The tab name and the object have to be stored by now: GetObjectName checks
                    // both indexes and would return an empty name otherwise.
                    const CString objectName = GetObjectName(t, static_cast<int>(slot.m_arrObjects.size()) - 1);
                    preview = AddPreview(t, slot.m_arrObjects.size() - 1, made, objectName);
                    rendered = rendered || !preview.IsEmpty();
                }
                slot.m_arrPreviews.push_back(preview);
            }
            m_arrTabPreviews.push_back(CString());
        }
    }
    // Newly drawn previews change the recorded preview names, so loading a library can write its
    // file again.
    if (rendered)
        Save(m_strFile);
    return true;
}

// Merges the tabs and elements of a JSON text into this library and saves it. Tabs with a known
// name are reused, and an element whose name the tab already holds is skipped, so existing
// elements are never replaced. No bytes count as success; a library without a file refuses, since
// the merge ends in a save.
bool CLibrary::ImportText(const char* data, uint64_t count)
{
    if (count == 0)
        return true;
    if (m_strFile.IsEmpty() || !data)
        return false;
    Json::Value root;
    std::string error;
    // Passing the copy through c_str() ends the text at its first zero byte, so anything after a
    // terminator is not parsed.
    if (!ParseLibraryText(std::string(data, static_cast<size_t>(count)).c_str(), root, error) || TabsFault(root))
        return false;
    const Json::Value tabs = root.isMember("tabs") ? root["tabs"] : Json::Value();
    // Tabs the merge would add must fit the free slots: refuse the whole merge otherwise.
    std::vector<CString> names;
    for (const auto& entry : tabs) {
        CString name;
        LibraryJsonString(entry, "name", name);
        // A new name that occurs twice in the incoming text is counted once, because FindOrAddTab
        // will put both entries into the same tab.
        if (std::find(m_arrTabs.begin(), m_arrTabs.end(), name) == m_arrTabs.end() &&
            std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    // Checked before the first change. With 32 slots, 30 tabs held and 3 new names make 33 and
    // nothing is merged.
    if (m_arrTabs.size() + names.size() > LIBRARY_TAB_SLOTS) {
        AfxMessageBox(u"The library has room for 32 tabs only: nothing was imported.", MB_OK | MB_ICONWARNING);
        return false;
    }
    for (const auto& entry : tabs) {
        CString name;
        LibraryJsonString(entry, "name", name);
        const int t = FindOrAddTab(name);
        if (t < 0 || m_nType != OBJECT_KIND_ELEMENT)
            continue;
        const Json::Value objects = entry.isMember("objects") ? entry["objects"] : Json::Value();
        for (const auto& object : objects) {
            std::unique_ptr<CElement> element(ReadElement(object));
            if (!element || HasElementNamed(t, element->m_strName))
                continue;
            element->RefreshRenderObjects();
            element->StoreState();
            TabSlot& slot = m_slots[t];
            // The pointer is stored before the unique_ptr lets go of it, so the element is still
            // freed if push_back throws.
            slot.m_arrObjects.push_back(element.get());
            CElement* added = element.release();
            slot.m_arrPreviews.push_back(AddPreview(t, slot.m_arrObjects.size() - 1, added, added->m_strName));
        }
    }
    Save(m_strFile);
    return true;
}

// The library is saved first and the chunk is filled from the file on disk, so it carries the same
// bytes as the file. A library without a file cannot be exported, and a failed read closes the
// chunk file.
bool CLibrary::Export(CLibraryChunkFile& file, const CString& chunkName)
{
    if (m_strFile.IsEmpty())
        return false;
    Save(m_strFile);
    std::string data;
    if (!platform::ReadWholeFile(m_strFile, data)) {
        AfxMessageBox(u"Library export failed!");
        file.Close();
        return false;
    }
    return file.WriteNamedChunk(chunkName, data);
}

void CLibrary::AskToSave()
{
    // Asks only when there are unsaved changes, a file to write and a window to ask through. Any
    // answer but yes leaves the modified flag set.
    if (!m_bModified || m_strFile.IsEmpty() || !m_pPreviewWnd)
        return;
    if (m_pPreviewWnd->AskToSave() == IDYES)
        Save(m_strFile);
}

void CLibrary::SaveIfModified(const CString& path)
{
    // An empty path is allowed here: Save then uses the library's current file.
    if (m_bModified)
        Save(path);
}

// Fills the bitmap with the background and lets the preview window draw the object over it.
// Returns false without a window, for devices, and for objects with an empty rectangle, which
// would also make the scale divide by zero.
bool CLibrary::RenderPreview(const void* object, CLibraryBitmap* bitmap, int previewSize)
{
    if (!m_pPreviewWnd || !object || !bitmap)
        return false;
    CLibraryPreviewJob job;
    CGuiRect rect;
    if (m_nType == OBJECT_KIND_PAGE) {
        job.page = static_cast<const CPage*>(object);
        rect = job.page->m_rect;
    } else if (m_nType == OBJECT_KIND_ELEMENT) {
        job.element = static_cast<const CElement*>(object);
        rect = job.element->GetRect();
        // Bright text gets a dark grey ground and dark text a light one, so that it stays
        // readable: white averages 1.0 and is drawn on 64, black averages 0 and is drawn on 192.
        if (job.element->m_pTextBody)
            job.background = LibraryTextBrightness(*job.element->m_pTextBody) > 0.5 ? RGB(64, 64, 64) : RGB(192, 192, 192);
    } else {
        return false;
    }
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return false;
    job.sourceLeft = rect.left;
    job.sourceTop = rect.top;
    if (previewSize >= 2 && previewSize <= 5) {
        // The smaller ratio makes the whole object fit the square. At size 5, n is 64, and an
        // object of 200 by 100 gets min(0.32, 0.64) = 0.32, which draws it 64 by 32.
        const int n = 16 * (previewSize - 1);
        job.width = job.height = n;
        job.scale = std::min(static_cast<double>(n) / rect.Width(), static_cast<double>(n) / rect.Height());
    } else {
        job.width = rect.Width();
        job.height = rect.Height();
    }
    bitmap->width = job.width;
    bitmap->height = job.height;
    bitmap->pixels.assign(static_cast<size_t>(job.width) * static_cast<size_t>(job.height), job.background);
    return m_pPreviewWnd->DrawPreview(job, *bitmap);
}

// Draws the object and inserts its image at the given position, then returns the preview name, or
// an empty string if drawing failed. It changes only the image list: the caller stores the
// returned name at the same position in m_arrPreviews.
CString CLibrary::AddPreview(int tab, size_t position, const void* object, const CString& name)
{
    TabSlot& slot = m_slots[tab];
    CLibraryBitmap bitmap;
    const bool ok = RenderPreview(object, &bitmap, m_nPreviewSize);
    if (slot.m_bImageList) {
        // A preview that cannot be drawn leaves a blank cell, so that the
        // images stay at their objects' positions.
        if (!ok) {
            bitmap.width = bitmap.height = slot.m_imageList.m_cx;
            bitmap.pixels.assign(static_cast<size_t>(bitmap.width) * bitmap.height, RGB(255, 255, 255));
        }
        slot.m_imageList.Insert(position, std::move(bitmap));
    }
    return ok ? PreviewName(name) : CString();
}

// ---- browsing and editing ----

bool CLibrary::ValidIndex(int tab, int index) const
{
    // The tab is tested first, so the slot array is not read with a bad index.
    return tab >= 0 && tab < GetTabCount() && index >= 0 &&
           index < static_cast<int>(m_slots[tab].m_arrObjects.size());
}

int CLibrary::GetObjectCount(int tab) const
{
    return tab >= 0 && tab < GetTabCount() ? static_cast<int>(m_slots[tab].m_arrObjects.size()) : 0;
}

CString CLibrary::GetTabName(int index) const
{
    return index >= 0 && index < GetTabCount() ? m_arrTabs[index] : CString();
}

CString CLibrary::GetObjectName(int tab, int index) const
{
    if (!ValidIndex(tab, index))
        return CString();
    const void* object = m_slots[tab].m_arrObjects[index];
    switch (m_nType) {
    case OBJECT_KIND_DEVICE: return static_cast<const CSDevice*>(object)->DeviceName;
    case OBJECT_KIND_PAGE: return static_cast<const CPage*>(object)->m_strName;
    case OBJECT_KIND_ELEMENT: return static_cast<const CElement*>(object)->m_strName;
    default: return CString();
    }
}

CString CLibrary::GetElementName(int tab, int index) const
{
    return m_nType == OBJECT_KIND_ELEMENT ? GetObjectName(tab, index) : CString();
}

void CLibrary::RenameElement(const CString& name, int index, int tab)
{
    if (!ValidIndex(tab, index))
        return;
    if (m_nType == OBJECT_KIND_ELEMENT)
        static_cast<CElement*>(m_slots[tab].m_arrObjects[index])->m_strName = name;
    m_bModified = 1;
}

CElement* CLibrary::FindElement(const CString& tabName, const CString& elementName) const
{
    if (m_nType != OBJECT_KIND_ELEMENT)
        return nullptr;
    // Only the first tab with this name is searched.
    const auto it = std::find(m_arrTabs.begin(), m_arrTabs.end(), tabName);
    if (it == m_arrTabs.end())
        return nullptr;
    for (void* object : m_slots[it - m_arrTabs.begin()].m_arrObjects) {
        auto* element = static_cast<CElement*>(object);
        if (element->m_strName == elementName)
            return element;
    }
    return nullptr;
}

// Checks neither the tab index nor the library type, yet casts every object to an element, so
// callers must have made sure of both.
bool CLibrary::HasElementNamed(int tab, const CString& name) const
{
    for (void* object : m_slots[tab].m_arrObjects)
        if (static_cast<const CElement*>(object)->m_strName == name)
            return true;
    return false;
}

size_t CLibrary::InsertPosition(int tab, int position) const
{
    // A negative position or one beyond the end means append: with 3 objects, -1 and 5 both give
    // 3, while 1 stays 1.
    const size_t count = m_slots[tab].m_arrObjects.size();
    return position < 0 || count < static_cast<size_t>(position) ? count : static_cast<size_t>(position);
}

// A page is stored as the very pointer passed in and goes to the end of the tab. An element is
// copied instead, so the caller keeps its own, and the copy goes to the requested position after
// the user has confirmed a name that is new to the tab.
void CLibrary::AddObject(void* object, int tab, int position)
{
    if (!object || tab < 0 || tab >= GetTabCount())
        return;
    TabSlot& slot = m_slots[tab];
    if (m_nType == OBJECT_KIND_PAGE) {
        auto* page = static_cast<CPage*>(object);
        slot.m_arrObjects.push_back(page);
        slot.m_arrPreviews.push_back(AddPreview(tab, slot.m_arrObjects.size() - 1, page, page->m_strName));
    } else if (m_nType == OBJECT_KIND_ELEMENT) {
        auto* source = static_cast<CElement*>(object);
        const size_t at = InsertPosition(tab, position);
        CString name = source->m_strName;
        if (source->m_nKind == 1 && source->m_pImageBody) {
            const CString& image = source->m_pImageBody->m_strValue;
            // Suggests the picture's file name without a three-letter extension: "logo.png" has
            // its dot at 8 - 4 = 4 and gives "logo", while "photo.jpeg" has no dot at that place
            // and leaves the element's own name.
            if (image.GetLength() >= 4 && image[image.GetLength() - 4] == u'.')
                name = image.Left(image.GetLength() - 4);
        }
        // Without a preview window there is nobody to ask, and nothing is added; a declined prompt
        // ends the same way.
        if (!m_pPreviewWnd || !m_pPreviewWnd->AskName(ElementNameCaption(source->m_nKind), name))
            return;
        if (HasElementNamed(tab, name)) {
            AfxMessageBox(u"Element already exist in Library!");
            return;
        }
        // The copy is made by writing the element to JSON and reading it back, which ties it to
        // the library's page and project instead of those of the source.
        Json::Value saved(Json::objectValue);
        source->WriteJson(saved, -1, false);
        source->RestoreBodies();
        std::unique_ptr<CElement> copy(ReadElement(saved));
        if (!copy)
            return;
        copy->m_strName = name;
        // m_rectSaved takes the rectangle while it still has the original position; afterwards x
        // and y go to 0 so that the library copy sits at the origin.
        copy->m_rectSaved = copy->m_rect;
        copy->SetProperty(u"x", u"0", 0);
        copy->SetProperty(u"y", u"0", 0);
        CElement* added = copy.release();
        slot.m_arrObjects.insert(slot.m_arrObjects.begin() + static_cast<std::ptrdiff_t>(at), added);
        added->RefreshRenderObjects();
        added->StoreState();
        // Drawn only after the render objects were refreshed, and inserted at the same position as
        // the object, so that all three lists stay aligned.
        const CString preview = AddPreview(tab, at, added, name);
        slot.m_arrPreviews.insert(slot.m_arrPreviews.begin() + static_cast<std::ptrdiff_t>(at), preview);
    }
    m_bModified = 1;
}

void CLibrary::AddImageFile(const CString& path, int tab, int position)
{
    if (path.IsEmpty() || tab < 0 || tab >= GetTabCount())
        return;
    if (m_nType == OBJECT_KIND_ELEMENT) {
        const size_t at = InsertPosition(tab, position);
        // Cuts the last four characters, so "logo.png" becomes the element name "logo".
        const CString name = path.Left(path.GetLength() - 4);
        if (HasElementNamed(tab, name)) {
            AfxMessageBox(u"Element already exist in Library!");
            return;
        }
        int width = 0, height = 0;
        // This and the checks above can still refuse, so they come before the element is allocated
        // with a plain new. The picture's size becomes the element's size below.
        if (!m_pPreviewWnd || !m_pPreviewWnd->LoadPictureSize(path, width, height))
            return;
        auto* element = new CElement(*m_pPage->m_pKinds, m_pPage, m_pProject, nullptr);
        MakeLibraryImage(*element, path);
        element->m_nLibrary = 1;
        element->m_strName = name;
        element->m_rect = element->m_rectSaved = element->m_rectRun = CGuiRect{0, 0, width, height};
        TabSlot& slot = m_slots[tab];
        slot.m_arrObjects.insert(slot.m_arrObjects.begin() + static_cast<std::ptrdiff_t>(at), element);
        element->Update(GUI_CHANGE_GEOMETRY, false);
        const CString preview = AddPreview(tab, at, element, name);
        slot.m_arrPreviews.insert(slot.m_arrPreviews.begin() + static_cast<std::ptrdiff_t>(at), preview);
    }
    Save(m_strFile);
}

void CLibrary::RemoveObject(void* object, int tab)
{
    if (!object || tab < 0 || tab >= GetTabCount())
        return;
    TabSlot& slot = m_slots[tab];
    bool found = false;
    // Walks backwards so that erasing an item does not shift those still to be visited. The
    // pointer is only compared, not followed, and every occurrence is removed.
    for (size_t i = slot.m_arrObjects.size(); i-- > 0;) {
        if (slot.m_arrObjects[i] != object)
            continue;
        found = true;
        slot.m_arrObjects.erase(slot.m_arrObjects.begin() + static_cast<std::ptrdiff_t>(i));
        slot.m_arrPreviews.erase(slot.m_arrPreviews.begin() + static_cast<std::ptrdiff_t>(i));
        slot.m_imageList.Remove(i);
    }
    // Deleted once, after the loop, and only if this tab really held it, so a pointer the tab does
    // not know is left alone.
    if (found && m_nType == OBJECT_KIND_ELEMENT)
        delete static_cast<CElement*>(object);
    m_bModified = 1;
}

void CLibrary::RemoveObjectAt(int index, int tab)
{
    if (ValidIndex(tab, index))
        RemoveObject(m_slots[tab].m_arrObjects[index], tab);
}

void CLibrary::MoveObjectUp(int index, int tab)
{
    // Moving an object up is the same swap as moving its predecessor down.
    if (ValidIndex(tab, index) && index >= 1)
        MoveObjectDown(index - 1, tab);
}

void CLibrary::MoveObjectDown(int index, int tab)
{
    // The lower neighbour must exist too: with 3 objects, index 2 is refused because 3 is not
    // valid. The separate test for a negative index is needed because -1 + 1 = 0 would pass as
    // valid.
    if (!ValidIndex(tab, index + 1) || index < 0)
        return;
    if (m_nType == OBJECT_KIND_ELEMENT) {
        TabSlot& slot = m_slots[tab];
        std::swap(slot.m_arrObjects[index], slot.m_arrObjects[index + 1]);
        std::swap(slot.m_arrPreviews[index], slot.m_arrPreviews[index + 1]);
        slot.m_imageList.Swap(index, index + 1);
    }
    m_bModified = 1;
}

void CLibrary::MoveTabUp(int index)
{
    if (index >= 1 && index < GetTabCount())
        MoveTabDown(index - 1);
}

void CLibrary::MoveTabDown(int index)
{
    if (index < 0 || index + 1 >= GetTabCount())
        return;
    // Name, preview name and the entire slot trade places together, so the objects and images stay
    // with their tab.
    std::swap(m_arrTabs[index], m_arrTabs[index + 1]);
    std::swap(m_arrTabPreviews[index], m_arrTabPreviews[index + 1]);
    std::swap(m_slots[index], m_slots[index + 1]);
    m_bModified = 1;
}

void CLibrary::RemoveTab(int index)
{
    if (index < 0 || index >= GetTabCount())
        return;
    // Objects are deleted first, since the slot holds plain pointers and resetting it would lose
    // them.
    TabSlot& removed = m_slots[index];
    for (void* object : removed.m_arrObjects)
        DeleteObject(object);
    removed = TabSlot();
    // Closes the gap so that slot numbers match tab numbers again: with 4 tabs, removing tab 1
    // moves slot 2 to 1 and slot 3 to 2.
    for (int i = index + 1; i < LIBRARY_TAB_SLOTS; ++i)
        m_slots[i - 1] = std::move(m_slots[i]);
    // The last slot has no successor to overwrite it and a moved-from slot is not guaranteed to be
    // empty, so it is reset explicitly.
    m_slots[LIBRARY_TAB_SLOTS - 1] = TabSlot();
    m_arrTabs.erase(m_arrTabs.begin() + index);
    if (index < static_cast<int>(m_arrTabPreviews.size()))
        m_arrTabPreviews.erase(m_arrTabPreviews.begin() + index);
    m_bModified = 1;
}

bool CLibrary::FillListCtrl(CLibraryListTarget& list, int tab) const
{
    if (tab < 0 || tab >= GetTabCount())
        return false;
    const TabSlot& slot = m_slots[tab];
    if (slot.m_bImageList)
        list.SetImageList(slot.m_imageList);
    for (size_t i = 0; i < slot.m_arrObjects.size(); ++i) {
        // The object's position doubles as its image index, which is why AddPreview inserts a
        // blank cell when drawing fails. Devices use the icon number from the model table instead,
        // or 0 for an unknown model code.
        int image = static_cast<int>(i);
        if (m_nType == OBJECT_KIND_DEVICE) {
            const int code = static_cast<const CSDevice*>(slot.m_arrObjects[i])->DeviceType;
            image = code >= 0 && code < DEVICE_MODEL_COUNT ? DeviceModelTable[code].icon : 0;
        }
        list.AppendItem(GetObjectName(tab, static_cast<int>(i)), image, slot.m_arrObjects[i]);
    }
    return true;
}

bool CLibrary::CollectImages(void* argument, bool (*collector)(void*, const CString&)) const
{
    if (m_nType != OBJECT_KIND_ELEMENT)
        return true;
    // The collector call stands before "&& ok", so later pictures are still collected after one
    // has failed; the result is true only if none failed.
    bool ok = true;
    for (int t = 0; t < GetTabCount(); ++t)
        for (void* object : m_slots[t].m_arrObjects)
            ok = CollectElementImage(*static_cast<const CElement*>(object), argument, collector) && ok;
    return ok;
}
