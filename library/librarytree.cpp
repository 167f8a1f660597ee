/*
 * Passes tree operations on to the sink and keeps in m_extra what the sink does not store: the
 * selected picture and the item's data. The three insert methods end in Remember, which creates
 * that record, so SetItemData works only on items inserted through this class and ignores others.
 */
#include "library/librarytree.h"

#include "device/unittreesink.h"

// A fresh record replaces an old one under the same handle, so no earlier data is inherited. A
// failed insert leaves no record.
HTREEITEM CLibraryTree::Remember(HTREEITEM item, int selectedImage)
{
    if (item)
        m_extra[item] = Extra{{}, selectedImage};
    return item;
}

HTREEITEM CLibraryTree::InsertItem(const CString& text, int image, int selectedImage, HTREEITEM parent)
{
    return Remember(m_sink.InsertItem(text, image, parent), selectedImage);
}

HTREEITEM CLibraryTree::InsertItemAt(const CString& text, int image, int selectedImage, HTREEITEM parent, int index)
{
    // An index outside 0 to ChildCount appends: with 3 children, both -1 and 7 become 3.
    const int count = m_sink.ChildCount(parent);
    if (index < 0 || index > count)
        index = count;
    UnitTreeRow row;
    row.text = text;
    row.image = image;
    return Remember(m_sink.InsertRow(parent, index, row), selectedImage);
}

HTREEITEM CLibraryTree::InsertItemSorted(const CString& text, int image, int selectedImage, HTREEITEM parent)
{
    return Remember(m_sink.InsertItemSorted(text, image, parent), selectedImage);
}

void CLibraryTree::SetItemData(HTREEITEM item, const LibraryItemData& data)
{
    auto it = m_extra.find(item);
    if (it != m_extra.end())
        it->second.data = data;
}

void CLibraryTree::Expand(HTREEITEM item, bool expand)
{
    if (item)
        m_sink.Expand(item, expand);
}

int CLibraryTree::ChildCount(HTREEITEM parent) { return m_sink.ChildCount(parent); }

HTREEITEM CLibraryTree::ChildAt(HTREEITEM parent, int index) { return m_sink.ChildAt(parent, index); }

CString CLibraryTree::ItemText(HTREEITEM item) { return item ? m_sink.RowOf(item).text : CString(); }

LibraryItemData CLibraryTree::ItemData(HTREEITEM item) const
{
    auto it = m_extra.find(item);
    return it == m_extra.end() ? LibraryItemData{} : it->second.data;
}

int CLibraryTree::SelectedImage(HTREEITEM item) const
{
    auto it = m_extra.find(item);
    return it == m_extra.end() ? 0 : it->second.selectedImage;
}

void CLibraryTree::DeleteAllItems()
{
    // Going from the last row to the first keeps the remaining indexes valid. Deleted handles must
    // not keep their data, hence the clear.
    for (int n = m_sink.ChildCount(nullptr); n > 0; --n)
        m_sink.DeleteRow(m_sink.ChildAt(nullptr, n - 1));
    m_extra.clear();
}
