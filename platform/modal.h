// Prompts and modal dialogs, all through one hook.
//
// Message boxes (AfxMessageBox, MessageBox) and every modal DoModal go to the
// installed ModalHook. The program installs one that shows real Qt boxes and
// runs real dialogs (platform/qt/qtmodalhook.h); a test installs a scripted one
// that answers in order and records what was shown (tests/support/scriptedprompts.h).
#pragma once

#include <functional>

#include "platform/cstring.h"
#include "platform/types.h"

namespace platform {

// What a hook sees of a dialog: its template id and caption, the modal run,
// and driving by control ids (as a user would: clicks, typing, choosing).
class ModalDialog {
public:
    virtual ~ModalDialog() = default;
    // Dialog template (resource) id.
    virtual UINT GetDialogId() const = 0;
    // Caption as shown (after OnInitDialog when running).
    virtual CString GetDialogCaption() const = 0;
    // Creates and shows the dialog modally and returns its EndDialog result (-1 when it
    // cannot be created); `onShown`, when given, runs once inside the modal loop after OnInitDialog.
    virtual INT_PTR RunModalLoop(const std::function<void()>& onShown) = 0;
    // Ends the running dialog with `result` (no OnOK/OnCancel).
    virtual void EndDialog(int result) = 0;
    // True once EndDialog ran in the current run.
    virtual bool IsDialogEnded() const = 0;

    // True when the dialog has a control with that id.
    virtual bool HasItem(int id) const = 0;
    virtual CString GetItemText(int id) const = 0;
    virtual bool IsItemEnabled(int id) const = 0;
    virtual bool IsItemVisible(int id) const = 0;
    // Clicks a button, check box or radio button as the user would; false when it is
    // missing, disabled or hidden.
    virtual bool ClickItem(int id) = 0;
    // Replaces an edit's text as typing would (EN_CHANGE follows); false when not possible.
    virtual bool TypeItemText(int id, const CString& text) = 0;
    // Chooses entry `index` of a combo or list as the user would (CBN_/LBN_SELCHANGE follows).
    virtual bool ChooseItem(int id, int index) = 0;
    // BST_CHECKED / BST_UNCHECKED / BST_INDETERMINATE of a check or radio button.
    virtual UINT GetItemCheck(int id) const = 0;
};

class ModalHook {
public:
    virtual ~ModalHook() = default;
    // Shows a message box; returns IDOK, IDCANCEL, IDYES, IDNO, ...
    virtual int ShowMessageBox(const CString& text, const CString& caption, UINT type) = 0;
    // Runs a modal dialog; returns what DoModal returns.
    virtual INT_PTR RunDialog(ModalDialog& dialog) = 0;
};

// Installs the hook (nullptr: none) and returns the one it replaces. UI thread.
ModalHook* SetModalHook(ModalHook* hook);
ModalHook* GetModalHook();

// DoModal's road: the hook's RunDialog, or the dialog's own modal run when no hook is installed.
INT_PTR RunModalDialog(ModalDialog& dialog);

// The answer a box gets when no hook is installed (Qt-free tests that did not
// script it): OK, Cancel, No or Abort by the buttons; the text goes to stderr.
int UnansweredMessageBoxResult(UINT type);

}  // namespace platform

constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;
constexpr UINT BST_INDETERMINATE = 2;

// A message box with the program's name as caption (platform::ProfileAppName()).
int AfxMessageBox(const CString& text, UINT type = MB_OK);
// The same with string `stringId` of the string table.
int AfxMessageBox(UINT stringId, UINT type = MB_OK);
// A message box with its own caption (an empty caption shows "Error", as on Windows).
int MessageBox(const CString& text, const CString& caption = CString(), UINT type = MB_OK);
