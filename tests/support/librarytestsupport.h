// A tree and a combo box in memory for the device library's fills: the tree is
// a CUnitTreeSink as the panes' trees are, the combo keeps texts and data.
#pragma once

#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "library/librarytree.h"
#include "scan/unittrees.h"

// Keeps a pane tree in memory so that the library fills can run against it and a test can read the
// result. Every insert goes through Insert, which hangs an owned node under its parent and hands
// back the node's address as the handle. N turns a handle back into its node, with null standing
// for the hidden root, so top-level rows need no special case. A handle stays good until its row
// or an ancestor is deleted.
class LibraryModelTree : public CUnitTreeSink {
public:
    struct Node {
        UnitTreeRow row;
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
        bool expanded = false;
        // Tells an explicit collapse from a row on which Expand was never called; both leave
        // expanded false.
        bool expandCalled = false;
    };

    HTREEITEM InsertItem(const CString& text, int image, HTREEITEM parent) override
    {
        return Insert(text, image, parent, N(parent).children.size());
    }
    // Places the row before the first sibling that TreeTextBefore ranks after it, or last if there
    // is none. This keeps the order only if the siblings are already sorted.
    HTREEITEM InsertItemSorted(const CString& text, int image, HTREEITEM parent) override
    {
        const auto& siblings = N(parent).children;
        size_t at = 0;
        while (at < siblings.size() && !TreeTextBefore(text, siblings[at]->row.text))
            ++at;
        return Insert(text, image, parent, at);
    }
    void SetItemColor(HTREEITEM item, COLORREF color) override { N(item).row.color = color; }
    void SetItemData(HTREEITEM item, const DeviceTreeItemData& data) override { N(item).row.data = data; }
    void SetItemState(HTREEITEM item, UINT state, UINT mask) override
    {
        // Changes only the bits in mask: state 3 with mask 2 and new state 0 becomes 1.
        N(item).row.state = (N(item).row.state & ~mask) | (state & mask);
    }
    void Expand(HTREEITEM item, bool expand) override
    {
        N(item).expanded = expand;
        N(item).expandCalled = true;
    }
    int ChildCount(HTREEITEM parent) override { return static_cast<int>(N(parent).children.size()); }
    HTREEITEM ChildAt(HTREEITEM parent, int index) override
    {
        Node& p = N(parent);
        return index >= 0 && index < static_cast<int>(p.children.size()) ? p.children[static_cast<size_t>(index)].get()
                                                                           : nullptr;
    }
    HTREEITEM ParentOf(HTREEITEM item) override
    {
        Node* p = N(item).parent;
        // The root is never handed out as a handle, so a top-level row answers null.
        return p == &m_root ? nullptr : p;
    }
    // Needs a real item: null would select the root, which has no parent to search.
    int IndexOf(HTREEITEM item) override
    {
        const auto& siblings = N(item).parent->children;
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == item)
                return static_cast<int>(i);
        return -1;
    }
    HTREEITEM FindItem(const void*) override { return nullptr; }
    UnitTreeRow RowOf(HTREEITEM item) override { return N(item).row; }
    void SetRow(HTREEITEM item, const UnitTreeRow& row) override { N(item).row = row; }
    HTREEITEM InsertRow(HTREEITEM parent, int index, const UnitTreeRow& row) override
    {
        // A negative index turns into a huge size_t, which Insert clamps, so -1 appends.
        HTREEITEM item = Insert(row.text, row.image, parent, static_cast<size_t>(index));
        N(item).row = row;
        return item;
    }
    void MoveRow(HTREEITEM, HTREEITEM, int) override {}
    void DeleteRow(HTREEITEM item) override
    {
        Node& n = N(item);
        auto& siblings = n.parent->children;
        for (auto it = siblings.begin(); it != siblings.end(); ++it)
            if (it->get() == &n) {
                // Erasing destroys the node and its whole subtree, so n and the iterator are dead
                // from here and the loop must end.
                siblings.erase(it);
                return;
            }
    }

    // One line per item: texts indented two spaces per level, depth first.
    std::string Outline(HTREEITEM parent = nullptr, int depth = 0)
    {
        std::string out;
        for (auto& c : N(parent).children) {
            out += std::string(static_cast<size_t>(depth) * 2, ' ') + c->row.text.ToUtf8() + "\n";
            out += Outline(c.get(), depth + 1);
        }
        return out;
    }
    std::vector<std::string> ChildTexts(HTREEITEM parent)
    {
        std::vector<std::string> out;
        for (auto& c : N(parent).children)
            out.push_back(c->row.text.ToUtf8());
        return out;
    }
    Node& N(HTREEITEM item) { return item ? *static_cast<Node*>(item) : m_root; }
    bool failInserts = false;

private:
    HTREEITEM Insert(const CString& text, int image, HTREEITEM parent, size_t at)
    {
        if (failInserts)
            return nullptr;
        Node& under = N(parent);
        auto node = std::make_unique<Node>();
        node->parent = &under;
        node->row.text = text;
        node->row.image = image;
        // Taken before the move empties node. The vector holds pointers, so later inserts shift
        // those but leave the nodes in place.
        Node* raw = node.get();
        // Position 5 among two children becomes 2, the end.
        under.children.insert(under.children.begin() + static_cast<std::ptrdiff_t>(std::min(at, under.children.size())),
                              std::move(node));
        return raw;
    }
    // Top-level nodes point to this member, so the tree must stay at one address while it has
    // rows.
    Node m_root;
};

class LibraryRecordingCombo : public CLibraryComboBox {
public:
    int AddString(const CString& text) override
    {
        if (failAdds)
            return -1;
        strings.push_back(text.ToUtf8());
        // Adds an empty data slot for each text, keeping both vectors equally long so that the
        // returned index suits SetItemData.
        data.emplace_back();
        return static_cast<int>(strings.size()) - 1;
    }
    bool SetItemData(int index, const LibraryItemData& d) override
    {
        if (index < 0 || index >= static_cast<int>(data.size()))
            return false;
        data[static_cast<size_t>(index)] = d;
        return true;
    }
    std::vector<std::string> strings;
    std::vector<LibraryItemData> data;
    bool failAdds = false;
};

inline Json::Value ParseLibraryJson(const std::string& text)
{
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    Json::Value v;
    std::string err;
    // Unparsable text gives a null value without failing the test, so the caller has to check for
    // it.
    if (!r->parse(text.data(), text.data() + text.size(), &v, &err))
        return Json::Value();
    return v;
}

inline std::string LibraryJsonText(const Json::Value& v)
{
    Json::StreamWriterBuilder w;
    // An empty indentation puts the whole document on one line, handy for comparing as a string.
    w["indentation"] = "";
    return Json::writeString(w, v);
}
