// The tree control and combo boxes that the device library fills. The tree
// goes through the panes' tree sink (CUnitTreeSink); what an item stands for
// is kept beside it as the serial of a brand, device type or record and the
// uid of a key, never as a pointer, so an item outliving its object names
// nothing. The catalogue resolves them (CSLibraryManager::Find*BySerial).
//
// Image numbers: 0 plain, 71 catalogue, 72 brand, 73 device type, 74 record,
// 75 group, 76 + control kind for a key (76 "IR" .. 82 "Other"); device
// pictures by the DeviceModelTable image columns.
#pragma once

#include <cstdint>
#include <map>

#include "gui/guiservices.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CUnitTreeSink;

struct LibraryItemData {
    enum Kind { None, Brand, Type, Record, Key };
    Kind kind = None;
    uint32_t serial = 0;  // the brand, type or record (for a key: its record)
    uint32_t key = 0;     // a key's uid in its record

    bool operator==(const LibraryItemData& o) const
    {
        return kind == o.kind && serial == o.serial && key == o.key;
    }
};

constexpr int LIBRARY_IMAGE_PLAIN = 0;
constexpr int LIBRARY_IMAGE_CATALOGUE = 71;
constexpr int LIBRARY_IMAGE_BRAND = 72;
constexpr int LIBRARY_IMAGE_TYPE = 73;
constexpr int LIBRARY_IMAGE_RECORD = 74;
constexpr int LIBRARY_IMAGE_GROUP = 75;
constexpr int LIBRARY_IMAGE_KEY = 76;  // + control kind 0..6

class CLibraryTree {
public:
    explicit CLibraryTree(CUnitTreeSink& sink) : m_sink(sink) {}
    CLibraryTree(const CLibraryTree&) = delete;
    CLibraryTree& operator=(const CLibraryTree&) = delete;

    // A last child of `parent` (null: the tree's root, a top-level item); null on failure.
    HTREEITEM InsertItem(const CString& text, int image, int selectedImage, HTREEITEM parent);
    // Child `index` (0 .. ChildCount) of `parent`.
    HTREEITEM InsertItemAt(const CString& text, int image, int selectedImage, HTREEITEM parent, int index);
    // Among the children of `parent` in the sink's sorted order (letter case aside).
    HTREEITEM InsertItemSorted(const CString& text, int image, int selectedImage, HTREEITEM parent);
    void SetItemData(HTREEITEM item, const LibraryItemData& data);
    void Expand(HTREEITEM item, bool expand);

    int ChildCount(HTREEITEM parent);
    HTREEITEM ChildAt(HTREEITEM parent, int index);
    CString ItemText(HTREEITEM item);
    // What SetItemData gave the item; None for an item without data.
    LibraryItemData ItemData(HTREEITEM item) const;
    // The sink keeps one picture per item; the selected picture is kept here.
    int SelectedImage(HTREEITEM item) const;

    // Empties the control. Callers also clear the handles kept in the
    // catalogue and records (CSLibraryManager::ClearTree does both).
    void DeleteAllItems();

    CUnitTreeSink& Sink() { return m_sink; }

private:
    struct Extra {
        LibraryItemData data;
        int selectedImage = 0;
    };
    HTREEITEM Remember(HTREEITEM item, int selectedImage);

    CUnitTreeSink& m_sink;
    std::map<HTREEITEM, Extra> m_extra;
};

// A combo box the library adds names to; an entry's data names what it shows.
class CLibraryComboBox : public CGuiComboBox {
public:
    // False when there is no entry `index`.
    virtual bool SetItemData(int index, const LibraryItemData& data) = 0;
};
