// What the controller GUI document needs of windows: the canvas's timer
// service, tree controls, combo boxes and the one-line entry prompt. The
// canvas and the panes implement these; tests implement them by hand.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

// The canvas that runs a project: lends timer slots to elements. Key 15 is
// the element timer (a deferred press, a list's glide, a list's refresh).
class CGuiCanvas {
public:
    static constexpr int ELEMENT_TIMER_KEY = 15;

    virtual ~CGuiCanvas() = default;
    // A second start for the same object and key leaves the running timer as it is.
    virtual void StartElementTimer(void* object, double seconds, int key) = 0;
    // Stops the first timer that holds the object, whatever its key.
    virtual void StopObjectTimer(void* object) = 0;
    virtual void StopKeyTimer(int key) = 0;
};

// A tree control as the document's objects insert themselves into it.
class CGuiTreeCtrl {
public:
    virtual ~CGuiTreeCtrl() = default;
    // Inserts a last child of `parent` (null: a root item); null on failure.
    virtual HTREEITEM InsertItem(const CString& text, int image, int selectedImage, HTREEITEM parent) = 0;
    virtual void Expand(HTREEITEM item, bool expand) = 0;
    virtual void SetItemState(HTREEITEM item, UINT state, UINT mask) = 0;
    virtual void SetItemData(HTREEITEM item, void* data) = 0;
};

// Marks a tree item (1 or 2) in the state bits under 0xC000.
inline void SetTreeItemCheckState(CGuiTreeCtrl* tree, HTREEITEM item, int state)
{
    if (tree && item)
        tree->SetItemState(item, static_cast<UINT>(state) << 14, 0xC000);
}

// A combo box that name lists are added to.
class CGuiComboBox {
public:
    virtual ~CGuiComboBox() = default;
    virtual int AddString(const CString& text) = 0;
};

// The one-line entry dialog that the "edit" property of buttons and texts
// opens: title, initial text, password flag (each character shown as "*").
// True with the new text when the user chose OK.
class CGuiTextPrompt {
public:
    virtual ~CGuiTextPrompt() = default;
    virtual bool AskText(const CString& title, CString& text, bool password) = 0;
};
