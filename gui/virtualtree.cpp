/*
 * Keeps an ordered tree as linked items. Siblings form a doubly linked chain whose two ends are
 * held by their parent or, for top-level items, by the tree object, so each structural change has
 * to mend neighbours and chain ends together. Items relink themselves; the tree object creates,
 * counts and deletes them. Whole-tree walks run on explicit stacks, so deep nesting does not use
 * up the call stack. Detaching relies on a visited mark per item, which has to be clear before the
 * walk starts.
 */
#include "gui/virtualtree.h"

#include <new>
#include <vector>

#include "gui/guiservices.h"

namespace {

// The chain the item stands in gets `first` as its first item.
void SetChainFirst(CVirtualTreeItem* item, CVirtualTreeItem* first)
{
    // The parent is asked first: the tree's own ends belong to the top-level chain, so a nested
    // item must not change them.
    if (item->m_pParent)
        item->m_pParent->m_pFirstChild = first;
    else if (item->m_pTree)
        item->m_pTree->m_pFirst = first;
}

void SetChainLast(CVirtualTreeItem* item, CVirtualTreeItem* last)
{
    if (item->m_pParent)
        item->m_pParent->m_pLastChild = last;
    else if (item->m_pTree)
        item->m_pTree->m_pLast = last;
}

// Sets the expanded flag of `start`, its following siblings and all their
// descendants.
void SetExpandedFrom(CVirtualTreeItem* start, BYTE expanded)
{
    // Null links are pushed as they are and dropped when popped, so the pushes below need no
    // tests.
    std::vector<CVirtualTreeItem*> stack{start};
    while (!stack.empty()) {
        CVirtualTreeItem* item = stack.back();
        stack.pop_back();
        if (!item)
            continue;
        item->m_bExpanded = expanded;
        stack.push_back(item->m_pNext);
        stack.push_back(item->m_pFirstChild);
    }
}

}  // namespace

CVirtualTreeItem::CVirtualTreeItem(void* data) : m_pData(data) {}

CVirtualTreeItem* CVirtualTreeItem::Hook()
{
    return this;
}

// Closes the gap this item leaves and clears its own outward links. The item is not deleted and
// keeps its children. A second call finds no links and changes nothing.
CVirtualTreeItem* CVirtualTreeItem::Unlink()
{
    if (m_pPrev)
        m_pPrev->m_pNext = m_pNext;
    else if (m_pParent) {
        // The end is moved only if it really is this item, so an item whose links disagree with
        // its parent cannot overwrite a valid end.
        if (m_pParent->m_pFirstChild == this)
            m_pParent->m_pFirstChild = m_pNext;
    } else if (m_pTree && m_pTree->m_pFirst == this)
        m_pTree->m_pFirst = m_pNext;

    if (m_pNext)
        m_pNext->m_pPrev = m_pPrev;
    else if (m_pParent) {
        if (m_pParent->m_pLastChild == this)
            m_pParent->m_pLastChild = m_pPrev;
    } else if (m_pTree && m_pTree->m_pLast == this)
        m_pTree->m_pLast = m_pPrev;

    // Cleared last, because both halves above read these links to find the neighbours.
    m_pPrev = m_pNext = m_pParent = nullptr;
    m_pTree = nullptr;
    return this;
}

// Takes level, tree and parent from the sibling. The item should be unlinked beforehand: its old
// links are overwritten here without closing the gap they would leave. A null sibling changes
// nothing.
CVirtualTreeItem* CVirtualTreeItem::LinkBefore(CVirtualTreeItem* sibling)
{
    if (!sibling)
        return this;
    m_nLevel = sibling->m_nLevel;
    m_pTree = sibling->m_pTree;
    m_pParent = sibling->m_pParent;
    m_pPrev = sibling->m_pPrev;
    if (m_pPrev)
        m_pPrev->m_pNext = this;
    else if (m_pParent)
        m_pParent->m_pFirstChild = this;
    m_pNext = sibling;
    sibling->m_pPrev = this;
    // A nested sibling is not the tree's first item, so this applies to the top-level chain.
    if (m_pTree && m_pTree->m_pFirst == sibling)
        m_pTree->m_pFirst = this;
    return this;
}

// The mirror image of LinkBefore, with the same need to unlink first; here the last ends are
// mended.
CVirtualTreeItem* CVirtualTreeItem::LinkAfter(CVirtualTreeItem* sibling)
{
    if (!sibling)
        return this;
    m_nLevel = sibling->m_nLevel;
    m_pTree = sibling->m_pTree;
    m_pParent = sibling->m_pParent;
    m_pNext = sibling->m_pNext;
    if (m_pNext)
        m_pNext->m_pPrev = this;
    else if (m_pParent)
        m_pParent->m_pLastChild = this;
    m_pPrev = sibling;
    sibling->m_pNext = this;
    if (m_pTree && m_pTree->m_pLast == sibling)
        m_pTree->m_pLast = this;
    return this;
}

// The former first child becomes the second; in an empty parent the item becomes the last child as
// well. The level is one below the parent's, so a parent at level 2 gives 3.
CVirtualTreeItem* CVirtualTreeItem::LinkAsFirstChild(CVirtualTreeItem* parent)
{
    if (!parent)
        return this;
    m_nLevel = parent->m_nLevel + 1;
    m_pTree = parent->m_pTree;
    m_pParent = parent;
    m_pPrev = nullptr;
    m_pNext = parent->m_pFirstChild;
    if (m_pNext)
        m_pNext->m_pPrev = this;
    else
        parent->m_pLastChild = this;
    parent->m_pFirstChild = this;
    return this;
}

// Moves the item one level out, directly behind its old parent: with A(b, c, d), outdenting c
// gives A(b, d), c. Siblings that followed it stay with the old parent. A top-level item is left
// alone.
CVirtualTreeItem* CVirtualTreeItem::Outdent()
{
    CVirtualTreeItem* parent = m_pParent;
    if (!parent)
        return this;
    // Out of the parent's children.
    if (m_pPrev)
        m_pPrev->m_pNext = m_pNext;
    else
        parent->m_pFirstChild = m_pNext;
    if (m_pNext)
        m_pNext->m_pPrev = m_pPrev;
    else
        parent->m_pLastChild = m_pPrev;
    parent->m_bExpanded = 1;
    // Right behind the old parent.
    m_pParent = parent->m_pParent;
    m_pPrev = parent;
    m_pNext = parent->m_pNext;
    // Without a follower the item becomes the end of its new chain, which is the grandparent's or,
    // at top level, the tree's. The tree is taken from the old parent if the item has none.
    if (m_pNext)
        m_pNext->m_pPrev = this;
    else if (m_pParent)
        m_pParent->m_pLastChild = this;
    else if (CVirtualTree* tree = m_pTree ? m_pTree : parent->m_pTree)
        tree->m_pLast = this;
    // Set after the old parent's follower was read above; the other way round the rest of the
    // chain would be lost.
    parent->m_pNext = this;
    return this;
}

// Takes the item out of its sibling chain and makes its previous sibling,
// expanded, its parent; the caller links it among that parent's children.
void CVirtualTreeItem::LeaveChainUnderPrevious(CVirtualTreeItem* prev)
{
    // Runs while the item's own links are still the old ones. It leaves m_pNext and m_pPrev stale,
    // and both callers set them straight afterwards.
    if (m_pTree && m_pTree->m_pLast == this)
        m_pTree->m_pLast = prev;
    prev->m_pNext = m_pNext;
    if (m_pNext)
        m_pNext->m_pPrev = prev;
    else if (m_pParent && m_pParent->m_pLastChild == this)
        m_pParent->m_pLastChild = prev;
    prev->m_bExpanded = 1;
    // The parent changes last, since the test above needs the old one to mend its last child.
    m_pParent = prev;
}

// Makes the item the last child of its previous sibling: a(x), b, c becomes a(x, b), c when b is
// indented. The first item of a chain has no such sibling and stays put.
CVirtualTreeItem* CVirtualTreeItem::Indent()
{
    CVirtualTreeItem* prev = m_pPrev;
    if (!prev)
        return this;
    LeaveChainUnderPrevious(prev);
    m_pNext = nullptr;
    m_pPrev = prev->m_pLastChild;
    if (m_pPrev)
        m_pPrev->m_pNext = this;
    else
        prev->m_pFirstChild = this;
    prev->m_pLastChild = this;
    return this;
}

// Like Indent, but in front of the existing children: a(x), b becomes a(b, x).
CVirtualTreeItem* CVirtualTreeItem::IndentAsFirstChild()
{
    CVirtualTreeItem* prev = m_pPrev;
    if (!prev)
        return this;
    LeaveChainUnderPrevious(prev);
    m_pPrev = nullptr;
    m_pNext = prev->m_pFirstChild;
    if (m_pNext)
        m_pNext->m_pPrev = this;
    else
        prev->m_pLastChild = this;
    prev->m_pFirstChild = this;
    return this;
}

// Swaps the item with its previous sibling by relinking four items at most. For c in a, b, c, d,
// before is a and after is d, and the result is a, c, b, d. Children travel with their items, as
// their links are not touched.
CVirtualTreeItem* CVirtualTreeItem::MoveUp()
{
    CVirtualTreeItem* prev = m_pPrev;
    if (!prev)
        return this;
    CVirtualTreeItem* before = prev->m_pPrev;
    CVirtualTreeItem* after = m_pNext;
    m_pPrev = before;
    // With nothing before the pair, the item is the new head of the chain.
    if (before)
        before->m_pNext = this;
    else
        SetChainFirst(this, this);
    m_pNext = prev;
    prev->m_pPrev = this;
    prev->m_pNext = after;
    if (after)
        after->m_pPrev = prev;
    else
        SetChainLast(this, prev);
    return this;
}

CVirtualTreeItem* CVirtualTreeItem::MoveDown()
{
    CVirtualTreeItem* next = m_pNext;
    if (!next)
        return this;
    // Swapping with the next sibling is the next sibling moving up.
    CVirtualTreeItem* before = m_pPrev;
    // Read before next->m_pNext is redirected to this item, or the followers would be lost.
    CVirtualTreeItem* after = next->m_pNext;
    next->m_pPrev = before;
    if (before)
        before->m_pNext = next;
    else
        SetChainFirst(this, next);
    next->m_pNext = this;
    m_pPrev = next;
    m_pNext = after;
    if (after)
        after->m_pPrev = this;
    else
        SetChainLast(this, this);
    return this;
}

// Adds this item, its descendants and its following siblings with theirs to the control, a parent
// before its children. The frame at the bottom of the stack finishes last, so the result is this
// item's own node.
HTREEITEM CVirtualTreeItem::InsertIntoTreeCtrl(CGuiTreeCtrl* control, LPARAM passThrough, HTREEITEM parent)
{
    (void)passThrough;  // handed on unchanged; nothing uses it
    // One frame per pending call: the item, the node to insert under, the
    // node made for it, and how far it got (0 insert, 1 children done,
    // 2 following siblings done).
    struct Frame {
        CVirtualTreeItem* item;
        HTREEITEM parent;
        HTREEITEM handle;
        int stage;
    };
    std::vector<Frame> stack{{this, parent, nullptr, 0}};
    HTREEITEM result = nullptr;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        CVirtualTreeItem* item = frame.item;
        if (frame.stage == 0) {
            // An item without data ends its branch: neither its children nor the siblings behind
            // it are inserted.
            if (!item->m_pData) {
                result = nullptr;
                stack.pop_back();
                continue;
            }
            const CVirtualTreeInserter* inserter = item->m_pTree ? &item->m_pTree->GetInserter() : nullptr;
            // With no inserter set the node is null; the children are then skipped, but the
            // following siblings are still visited.
            frame.handle = inserter && *inserter ? (*inserter)(item->m_pData, control, frame.parent) : nullptr;
            frame.stage = 1;
            if (frame.handle && item->m_pFirstChild) {
                // The push may move the stack's storage and leave `frame` dangling, so the stage
                // is set beforehand, the node is copied, and the loop fetches the frame again.
                const HTREEITEM handle = frame.handle;
                stack.push_back({item->m_pFirstChild, handle, nullptr, 0});
            }
            continue;
        }
        if (frame.stage == 1) {
            frame.stage = 2;
            if (item->m_pNext) {
                const HTREEITEM under = frame.parent;
                stack.push_back({item->m_pNext, under, nullptr, 0});
            }
            continue;
        }
        // A null node is stored too, which clears a handle left from an earlier insertion.
        item->m_hTreeItem = frame.handle;
        if (frame.handle && control) {
            // The item pointer on the node leads from the control back to the item. Expansion
            // waits until here because the children have been inserted by now.
            control->SetItemData(frame.handle, item);
            control->Expand(frame.handle, item->m_bExpanded != 0);
        }
        result = frame.handle;
        stack.pop_back();
    }
    return result;
}

// Covers the following siblings as well as the descendants, so a call on the tree's first item
// reaches the whole tree.
CVirtualTreeItem* CVirtualTreeItem::ExpandAll()
{
    SetExpandedFrom(this, 1);
    return this;
}

CVirtualTreeItem* CVirtualTreeItem::CollapseAll()
{
    SetExpandedFrom(this, 0);
    return this;
}

CVirtualTreeItem* CVirtualTreeItem::SetTree(CVirtualTree* tree)
{
    m_pTree = tree;
    return this;
}

CVirtualTreeItem* CVirtualTreeItem::CopyTo(CVirtualTreeItem* other)
{
    if (other)
        other->CopyFrom(this);
    return this;
}

// Copies links, level and expansion, but not the data pointer, the control node or the visited
// mark. The neighbours keep pointing at the other item; none of them is redirected here.
CVirtualTreeItem* CVirtualTreeItem::CopyFrom(CVirtualTreeItem* other)
{
    if (!other)
        return this;
    m_bExpanded = other->m_bExpanded;
    m_pPrev = other->m_pPrev;
    m_pNext = other->m_pNext;
    m_pParent = other->m_pParent;
    m_pFirstChild = other->m_pFirstChild;
    m_pLastChild = other->m_pLastChild;
    m_pTree = other->m_pTree;
    m_nLevel = other->m_nLevel;
    return this;
}

// Walks from this item through children and following siblings and cuts the target out wherever a
// link leads to it. Marks must be clear at the start, as a marked item is not entered; they are
// left set for the caller to clear.
CVirtualTreeItem* CVirtualTreeItem::DetachFromSubtree(CVirtualTreeItem* target)
{
    if (!target)
        return this;
    // Stage 0: first child checked, its walk pending; 1: next siblings
    // checked, their walk pending.
    struct Frame {
        CVirtualTreeItem* item;
        int stage;
    };
    std::vector<Frame> stack{{this, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        CVirtualTreeItem* item = frame.item;
        if (frame.stage == 0) {
            // The mark also ends the walk when damaged links form a loop.
            if (item->m_bVisited) {
                stack.pop_back();
                continue;
            }
            item->m_bVisited = 1;
            if (item->m_pFirstChild == target) {
                target->Unlink();
                // Unlink works from the target's own links. If those do not lead back to this
                // item, the link is still there and is cut here.
                if (item->m_pFirstChild == target)
                    item->m_pFirstChild = nullptr;
            }
            frame.stage = 1;
            // Read after the cut, so the walk goes on with the child that took the target's place.
            if (CVirtualTreeItem* child = item->m_pFirstChild)
                stack.push_back({child, 0});
            continue;
        }
        if (frame.stage == 1) {
            frame.stage = 2;
            while (item->m_pNext == target) {
                target->Unlink();
                if (item->m_pNext == target)  // links that do not agree: cut the target out here
                    item->m_pNext = nullptr;
            }
            if (CVirtualTreeItem* next = item->m_pNext)
                stack.push_back({next, 0});
            continue;
        }
        stack.pop_back();
    }
    return this;
}

// Goes on from marked items and stops at unmarked ones. Clearing the mark before following the
// links makes it end on looped links too.
CVirtualTreeItem* CVirtualTreeItem::ClearVisited()
{
    std::vector<CVirtualTreeItem*> stack{this};
    while (!stack.empty()) {
        CVirtualTreeItem* item = stack.back();
        stack.pop_back();
        if (!item || !item->m_bVisited)
            continue;
        item->m_bVisited = 0;
        stack.push_back(item->m_pNext);
        stack.push_back(item->m_pFirstChild);
    }
    return this;
}

// ---- the tree ----

CVirtualTree::~CVirtualTree()
{
    DeleteAll();
}

HTREEITEM CVirtualTree::InsertIntoTreeCtrl(CGuiTreeCtrl* control, LPARAM passThrough, HTREEITEM parent)
{
    return m_pFirst ? m_pFirst->InsertIntoTreeCtrl(control, passThrough, parent) : nullptr;
}

void CVirtualTree::ExpandAll()
{
    if (m_pFirst)
        m_pFirst->ExpandAll();
}

void CVirtualTree::CollapseAll()
{
    if (m_pFirst)
        m_pFirst->CollapseAll();
}

// Places the new item before the sibling if one is given, else as the parent's first child, else
// at the head of the top level. Returns null when memory runs out, with the tree unchanged.
CVirtualTreeItem* CVirtualTree::InsertBefore(void* data, CVirtualTreeItem* parent, CVirtualTreeItem* sibling)
{
    auto* item = new (std::nothrow) CVirtualTreeItem(data);
    if (!item)
        return nullptr;
    if (sibling) {
        // The sibling's own parent: a caller's parent that does not match it
        // would tear the chain.
        item->m_pParent = sibling->m_pParent;
        item->m_pPrev = sibling->m_pPrev;
        if (item->m_pPrev)
            item->m_pPrev->m_pNext = item;
        else if (item->m_pParent)
            item->m_pParent->m_pFirstChild = item;
        item->m_pNext = sibling;
        sibling->m_pPrev = item;
        // Needed for a top-level sibling, where there is no parent whose first child could be
        // mended.
        if (m_pFirst == sibling)
            m_pFirst = item;
    } else if (parent) {
        item->m_pParent = parent;
        item->m_pNext = parent->m_pFirstChild;
        if (item->m_pNext)
            item->m_pNext->m_pPrev = item;
        else
            parent->m_pLastChild = item;
        parent->m_pFirstChild = item;
    } else {
        item->m_pNext = m_pFirst;
        if (m_pFirst)
            m_pFirst->m_pPrev = item;
        else
            m_pLast = item;
        m_pFirst = item;
    }
    item->SetTree(this);
    ++m_nCount;
    return item;
}

// The counterpart of InsertBefore: behind the sibling, else as the parent's last child, else at
// the end of the top level. A parent is expanded when the item becomes its last child.
CVirtualTreeItem* CVirtualTree::InsertAfter(void* data, CVirtualTreeItem* parent, CVirtualTreeItem* sibling)
{
    auto* item = new (std::nothrow) CVirtualTreeItem(data);
    if (!item)
        return nullptr;
    if (sibling) {
        item->m_pParent = sibling->m_pParent;
        item->m_pNext = sibling->m_pNext;
        if (item->m_pNext)
            item->m_pNext->m_pPrev = item;
        else if (item->m_pParent) {
            item->m_pParent->m_pLastChild = item;
            item->m_pParent->m_bExpanded = 1;
        }
        item->m_pPrev = sibling;
        sibling->m_pNext = item;
        if (m_pLast == sibling)
            m_pLast = item;
    } else if (parent) {
        item->m_pParent = parent;
        item->m_pPrev = parent->m_pLastChild;
        if (item->m_pPrev)
            item->m_pPrev->m_pNext = item;
        else
            parent->m_pFirstChild = item;
        parent->m_pLastChild = item;
        parent->m_bExpanded = 1;
    } else {
        item->m_pPrev = m_pLast;
        if (m_pLast)
            m_pLast->m_pNext = item;
        else
            m_pFirst = item;
        m_pLast = item;
    }
    item->SetTree(this);
    item->m_bExpanded = 1;
    ++m_nCount;
    return item;
}

// Deletes the descendants but leaves the item itself, childless, for DeleteItem. For A(b(c), d)
// the order is c, b, d, and the count falls by 3.
void CVirtualTree::DeleteSubtree(CVirtualTreeItem* item)
{
    // Children first, each with its own subtree, always the current first
    // child: down the first children to a leaf, delete it, go on with its
    // parent's new first child. The path down is kept on an explicit stack.
    std::vector<CVirtualTreeItem*> path{item};
    while (!path.empty()) {
        CVirtualTreeItem* top = path.back();
        if (CVirtualTreeItem* child = top->m_pFirstChild) {
            path.push_back(child);
            continue;
        }
        if (top == item)
            break;
        path.pop_back();
        CVirtualTreeItem* parent = path.back();
        // top was reached as a first child, so nothing stands before it and its follower becomes
        // the new first child.
        parent->m_pFirstChild = top->m_pNext;
        if (top->m_pNext)
            top->m_pNext->m_pPrev = nullptr;
        else
            parent->m_pLastChild = nullptr;
        delete top;
        --m_nCount;
    }
}

// The item must belong to this tree, since this tree's ends and count are adjusted. Its pointer is
// invalid afterwards. Returns 0 for null and 1 otherwise.
int CVirtualTree::DeleteItem(CVirtualTreeItem* item)
{
    if (!item)
        return 0;
    DeleteSubtree(item);
    CVirtualTreeItem* prev = item->m_pPrev;
    CVirtualTreeItem* next = item->m_pNext;
    if (prev)
        prev->m_pNext = next;
    if (next)
        next->m_pPrev = prev;
    if (CVirtualTreeItem* parent = item->m_pParent) {
        // Two separate tests, because an only child is both first and last.
        if (parent->m_pFirstChild == item)
            parent->m_pFirstChild = next;
        if (parent->m_pLastChild == item)
            parent->m_pLastChild = prev;
    } else {
        if (m_pFirst == item)
            m_pFirst = next;
        if (m_pLast == item)
            m_pLast = prev;
    }
    delete item;
    --m_nCount;
    return 1;
}

int CVirtualTree::DeleteAll()
{
    if (m_pFirst) {
        // Each call moves m_pFirst on to the next top-level item, which ends the loop.
        while (m_pFirst)
            DeleteItem(m_pFirst);
    } else {
        while (m_pLast)
            DeleteItem(m_pLast);
    }
    m_pFirst = m_pLast = nullptr;
    m_nCount = 0;
    return 1;
}

// Takes the item out of the tree without deleting it; its children stay attached to it.
void CVirtualTree::Detach(CVirtualTreeItem* item)
{
    if (!item || !m_pFirst)
        return;
    // Marks left from before would make the walk below skip items.
    m_pFirst->ClearVisited();
    // The first item has no predecessor whose link the walk could find it by, so it is taken out
    // here. If Unlink did not move the tree's start, that is cut by hand.
    if (item == m_pFirst) {
        item->Unlink();
        if (m_pFirst == item)
            m_pFirst = nullptr;
    }
    if (m_pFirst) {
        m_pFirst->DetachFromSubtree(item);
        m_pFirst->ClearVisited();
    }
}

// levelChange is 1 for a step up to the parent and 0 for a sibling or when there is nowhere to go.
CVirtualTreeItem* CVirtualTree::GetPrevOrParent(const CVirtualTreeItem* item, int& levelChange) const
{
    levelChange = 0;
    if (!item)
        return nullptr;
    if (item->m_pPrev)
        return item->m_pPrev;
    if (item->m_pParent) {
        levelChange = 1;
        return item->m_pParent;
    }
    return nullptr;
}

// Gives the next item in top-down display order, whether or not items are expanded. levelChange is
// -1 for a step down to a child, 0 for a sibling, and otherwise the number of levels climbed.
CVirtualTreeItem* CVirtualTree::GetNextItem(const CVirtualTreeItem* item, int& levelChange) const
{
    levelChange = 0;
    if (!item)
        return nullptr;
    if (item->m_pFirstChild) {
        levelChange = -1;
        return item->m_pFirstChild;
    }
    if (item->m_pNext)
        return item->m_pNext;
    int climbed = 1;
    // For A(b(c)), D starting at c: b has no follower, A has D, so D is returned with levelChange
    // 2. At the end of the tree the result is null with levelChange 0.
    for (const CVirtualTreeItem* up = item->m_pParent; up; up = up->m_pParent, ++climbed) {
        if (up->m_pNext) {
            levelChange = climbed;
            return up->m_pNext;
        }
    }
    return nullptr;
}
