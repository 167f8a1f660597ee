// A GUI-element library: reusable devices, GUI pages or GUI elements kept in
// up to 32 tabs, each object with a preview picture, stored as one JSON file.
// Window-free; the window side gives it a preview window (drawing, the name
// prompt, the save question, picture sizes) and list controls to fill.
#pragma once

#include <json/json.h>

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

class CElement;
class CImageElement;
class CPage;
class CSDevice;
class CDeviceProject;

// A 24-bit picture, row by row, COLORREF pixels.
struct CLibraryBitmap {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
};

// A tab's previews in object order; cells of `m_cx` pixels, `m_mask` transparent.
class CLibraryImageList {
public:
    int m_cx = 32;
    COLORREF m_mask = RGB(255, 255, 255);
    std::vector<CLibraryBitmap> m_images;

    void Create(int cx) { m_cx = cx; m_images.clear(); }
    void Insert(size_t position, CLibraryBitmap bitmap);
    void Remove(size_t position);
    void Swap(size_t a, size_t b);
};

// What a preview shows: the object at `scale` from `source`'s top left corner,
// on `background`, in a `width` x `height` picture.
struct CLibraryPreviewJob {
    const CElement* element = nullptr;
    const CPage* page = nullptr;
    int sourceLeft = 0;
    int sourceTop = 0;
    int width = 0;
    int height = 0;
    double scale = 1.0;
    COLORREF background = RGB(255, 255, 255);
};

// The window services of a library. Without one, previews are not rendered,
// names are not asked (nothing is added) and nothing asks to save.
class CLibraryWnd {
public:
    virtual ~CLibraryWnd() = default;
    // Draws the job into `bitmap` (already sized and filled); false when it cannot.
    virtual bool DrawPreview(const CLibraryPreviewJob& job, CLibraryBitmap& bitmap) = 0;
    // The element-name prompt; false unless the user chose OK.
    virtual bool AskName(const CString& caption, CString& name) = 0;
    // "Library was not Saved!": IDYES, IDNO or IDCANCEL.
    virtual int AskToSave() = 0;
    // The size of the picture file; false when it does not load.
    virtual bool LoadPictureSize(const CString& path, int& width, int& height) = 0;
};

// A list control as `CLibrary::FillListCtrl` fills it.
class CLibraryListTarget {
public:
    virtual ~CLibraryListTarget() = default;
    virtual void SetImageList(const CLibraryImageList& images) = 0;
    virtual void AppendItem(const CString& text, int image, void* data) = 0;
};

// The caller's open file that `CLibrary::Export` writes its chunk into.
class CLibraryChunkFile {
public:
    virtual ~CLibraryChunkFile() = default;
    virtual bool WriteNamedChunk(const CString& name, const std::string& data) = 0;
    virtual void Close() = 0;
};

constexpr int LIBRARY_TAB_SLOTS = 32;

class CLibrary {
public:
    CLibrary();
    virtual ~CLibrary();
    CLibrary(const CLibrary&) = delete;
    CLibrary& operator=(const CLibrary&) = delete;

    virtual void Save(const CString& path);
    virtual bool Load(const CString& path);

    void SetPreviewWindow(CLibraryWnd* wnd) { m_pPreviewWnd = wnd; }
    void Clear();
    bool ImportText(const char* data, uint64_t count);
    bool Export(CLibraryChunkFile& file, const CString& chunkName);
    void AskToSave();
    void SaveIfModified(const CString& path);
    // The tab's index; -1 when a new tab would be the 33rd (refused with a message).
    int FindOrAddTab(const CString& name);
    int GetPreviewPixelSize() const;
    bool RenderPreview(const void* object, CLibraryBitmap* bitmap, int previewSize);

    // ---- browsing and editing ----
    int GetTabCount() const { return static_cast<int>(m_arrTabs.size()); }
    int GetObjectCount(int tab) const;
    CString GetTabName(int index) const;
    void RemoveTab(int index);
    CString GetObjectName(int tab, int index) const;
    CString GetElementName(int tab, int index) const;
    void RenameElement(const CString& name, int index, int tab);
    CElement* FindElement(const CString& tabName, const CString& elementName) const;
    void AddObject(void* object, int tab, int position);
    void AddImageFile(const CString& path, int tab, int position);
    void RemoveObject(void* object, int tab);
    void RemoveObjectAt(int index, int tab);
    void MoveObjectUp(int index, int tab);
    void MoveObjectDown(int index, int tab);
    void MoveTabUp(int index);
    void MoveTabDown(int index);
    bool FillListCtrl(CLibraryListTarget& list, int tab) const;
    bool CollectImages(void* argument, bool (*collector)(void* argument, const CString& image)) const;

    struct TabSlot {
        int m_bImageList = 0;
        std::vector<void*> m_arrObjects;
        std::vector<CString> m_arrPreviews;
        CLibraryImageList m_imageList;
    };

    CString m_strName;
    CString m_strFile;
    std::vector<CString> m_arrTabs;
    std::vector<CString> m_arrTabPreviews;
    TabSlot m_slots[LIBRARY_TAB_SLOTS];
    int m_nType = 0;
    int m_nSubType = 0;
    int m_nPreviewSize = 5;
    int m_bModified = 0;
    CLibraryWnd* m_pPreviewWnd = nullptr;
    CDeviceProject* m_pProject = nullptr;
    CPage* m_pPage = nullptr;

private:
    bool ValidIndex(int tab, int index) const;
    void DeleteObject(void* object) const;
    // A new element read from a library entry; null when the entry does not read.
    CElement* ReadElement(const Json::Value& entry) const;
    // Renders the object's preview into the tab's image list at `position`; its name.
    CString AddPreview(int tab, size_t position, const void* object, const CString& name);
    // The position a new entry of the tab takes: the end, or `position` when the tab holds that many.
    size_t InsertPosition(int tab, int position) const;
    bool HasElementNamed(int tab, const CString& name) const;
    std::string Serialize() const;
    void CreateImageList(int slot);
};

// Makes the element an image element (kind 1) showing that picture; its body.
CImageElement* MakeLibraryImage(CElement& element, const CString& image);
