// A general tree of items in memory, each carrying one untyped data pointer
// (never owned), with an optional mirror into a tree control. Items are
// doubly linked among their siblings and know their parent, first and last
// child and owning tree. Every walk runs on an explicit stack, so long
// sibling chains and deep nesting cannot exhaust the call stack.
#pragma once

#include <functional>

#include "platform/types.h"

class CGuiTreeCtrl;
class CVirtualTree;

// Inserts an item's data into a tree control under `parent`; returns the new
// node or null. The tree's owner sets it: the items' data is untyped.
using CVirtualTreeInserter = std::function<HTREEITEM(void* data, CGuiTreeCtrl* control, HTREEITEM parent)>;

struct CVirtualTreeItem {
    explicit CVirtualTreeItem(void* data = nullptr);
    virtual ~CVirtualTreeItem() = default;
    CVirtualTreeItem(const CVirtualTreeItem&) = delete;
    CVirtualTreeItem& operator=(const CVirtualTreeItem&) = delete;

    virtual CVirtualTreeItem* Hook();
    // Takes the item out of its sibling chain and parent; its children stay.
    virtual CVirtualTreeItem* Unlink();
    virtual CVirtualTreeItem* LinkBefore(CVirtualTreeItem* sibling);
    virtual CVirtualTreeItem* LinkAfter(CVirtualTreeItem* sibling);
    virtual CVirtualTreeItem* LinkAsFirstChild(CVirtualTreeItem* parent);
    // Out of the parent, right behind it.
    virtual CVirtualTreeItem* Outdent();
    // Last (first) child of the previous sibling.
    virtual CVirtualTreeItem* Indent();
    virtual CVirtualTreeItem* IndentAsFirstChild();
    // Swaps places with the previous (next) sibling.
    virtual CVirtualTreeItem* MoveUp();
    virtual CVirtualTreeItem* MoveDown();
    // Mirrors the item, its children and its following siblings; the node of
    // this item, null without data (its following siblings are then skipped).
    virtual HTREEITEM InsertIntoTreeCtrl(CGuiTreeCtrl* control, LPARAM passThrough, HTREEITEM parent);
    // Expanded flag of the item, its following siblings and all their descendants.
    virtual CVirtualTreeItem* ExpandAll();
    virtual CVirtualTreeItem* CollapseAll();
    virtual CVirtualTreeItem* SetTree(CVirtualTree* tree);
    // Expanded flag and links (previous, next, parent, first and last child,
    // tree, level); not the data, the node or the visited mark.
    virtual CVirtualTreeItem* CopyTo(CVirtualTreeItem* other);
    virtual CVirtualTreeItem* CopyFrom(CVirtualTreeItem* other);

    // Unlinks every occurrence of `target` reachable from this item (first
    // children and next siblings), marking what it visits.
    CVirtualTreeItem* DetachFromSubtree(CVirtualTreeItem* target);
    CVirtualTreeItem* ClearVisited();

    HTREEITEM m_hTreeItem = nullptr;
    void* m_pData = nullptr;
    BYTE m_bExpanded = 1;
    CVirtualTreeItem* m_pPrev = nullptr;
    CVirtualTreeItem* m_pNext = nullptr;
    CVirtualTreeItem* m_pParent = nullptr;
    CVirtualTreeItem* m_pFirstChild = nullptr;
    CVirtualTreeItem* m_pLastChild = nullptr;
    CVirtualTree* m_pTree = nullptr;
    int m_nLevel = 0;
    BYTE m_bVisited = 0;

private:
    void LeaveChainUnderPrevious(CVirtualTreeItem* prev);
};

class CVirtualTree {
public:
    CVirtualTree() = default;
    virtual ~CVirtualTree();  // deletes every item (never their data)
    CVirtualTree(const CVirtualTree&) = delete;
    CVirtualTree& operator=(const CVirtualTree&) = delete;

    virtual HTREEITEM InsertIntoTreeCtrl(CGuiTreeCtrl* control, LPARAM passThrough, HTREEITEM parent);
    virtual void ExpandAll();
    virtual void CollapseAll();

    // A new item before `sibling` (then `parent` must be the sibling's
    // parent), else as first child of `parent`, else as first root item.
    // Null when no memory is left (the tree is then unchanged).
    CVirtualTreeItem* InsertBefore(void* data, CVirtualTreeItem* parent, CVirtualTreeItem* sibling);
    // A new item after `sibling`, else as last child of `parent`, else as last root item.
    CVirtualTreeItem* InsertAfter(void* data, CVirtualTreeItem* parent, CVirtualTreeItem* sibling);
    // Deletes the item with its subtree; 0 for a null item, else 1.
    int DeleteItem(CVirtualTreeItem* item);
    int DeleteAll();
    // Unlinks the item wherever it stands, without deleting it; the count stays.
    void Detach(CVirtualTreeItem* item);

    void* GetItemData(const CVirtualTreeItem* item) const { return item ? item->m_pData : nullptr; }
    CVirtualTreeItem* GetFirstItem() const { return m_pFirst; }
    CVirtualTreeItem* GetLastItem() const { return m_pLast; }
    CVirtualTreeItem* GetPrevSibling(const CVirtualTreeItem* item) const { return item ? item->m_pPrev : nullptr; }
    CVirtualTreeItem* GetNextSibling(const CVirtualTreeItem* item) const { return item ? item->m_pNext : nullptr; }
    CVirtualTreeItem* GetParent(const CVirtualTreeItem* item) const { return item ? item->m_pParent : nullptr; }
    CVirtualTreeItem* GetFirstChild(const CVirtualTreeItem* item) const { return item ? item->m_pFirstChild : nullptr; }
    CVirtualTreeItem* GetLastChild(const CVirtualTreeItem* item) const { return item ? item->m_pLastChild : nullptr; }
    // The previous sibling (level change 0), else the parent (1), else null (0).
    CVirtualTreeItem* GetPrevOrParent(const CVirtualTreeItem* item, int& levelChange) const;
    // The next item in pre-order: first child (-1), next sibling (0), or the
    // next sibling of the nearest ancestor that has one (levels climbed); null (0).
    CVirtualTreeItem* GetNextItem(const CVirtualTreeItem* item, int& levelChange) const;

    int GetCount() const { return m_nCount; }

    // How InsertIntoTreeCtrl inserts an item's data; without it nothing is mirrored.
    void SetInserter(CVirtualTreeInserter inserter) { m_inserter = std::move(inserter); }
    const CVirtualTreeInserter& GetInserter() const { return m_inserter; }

    int m_nCount = 0;
    CVirtualTreeItem* m_pFirst = nullptr;
    CVirtualTreeItem* m_pLast = nullptr;

private:
    void DeleteSubtree(CVirtualTreeItem* item);
    CVirtualTreeInserter m_inserter;
};
