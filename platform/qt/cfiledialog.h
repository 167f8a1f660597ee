// CFileDialog: the open / save file dialog.
//
//   CFileDialog dlg(FALSE, u"txt", u"", OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
//                   u"System Error file (*.txt)|*.txt||");
//   dlg.SetTitle(u"Save System Error file");
//   dlg.SetInitialDir(folder);
//   if (dlg.DoModal() == IDOK) Write(dlg.GetPathName());
//
// DoModal goes through the modal hook (platform/modal.h) like every dialog, as
// dialog IDD_FILEDIALOG. A test drives it by ids: IDC_FILEDIALOG_NAME is the
// file-name edit (a relative name is taken in the shown folder, an absolute
// path as it is), IDOK and IDCANCEL its buttons. The path and overwrite
// questions are message boxes through the hook, so tests answer them too.
#pragma once

#include <memory>

#include "platform/cstring.h"
#include "platform/modal.h"
#include "platform/types.h"

class QWidget;

// Option bits, as on Windows.
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_NONETWORKBUTTON = 0x00020000;

// Id under which the modal hook sees a file dialog, and its file-name edit.
constexpr UINT IDD_FILEDIALOG = 1536;
constexpr int IDC_FILEDIALOG_NAME = 1152;

namespace platform::qt {

class FileDialogWidget;

class CFileDialog : public platform::ModalDialog {
public:
    // `filter` as on Windows: "Text (*.txt)|*.txt|All (*.*)|*.*||".
    CFileDialog(BOOL openFileDialog, const CString& defaultExt = CString(), const CString& fileName = CString(),
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const CString& filter = CString(),
                QWidget* parent = nullptr);
    ~CFileDialog() override;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    void SetTitle(const CString& title) { m_title = title; }
    void SetInitialDir(const CString& folder) { m_initialDir = folder; }

    // IDOK with the chosen path, IDCANCEL.
    INT_PTR DoModal();
    // The chosen path (empty until a run ended with IDOK).
    CString GetPathName() const { return m_pathName; }
    // The file name part of it.
    CString GetFileName() const;

    // platform::ModalDialog
    UINT GetDialogId() const override { return IDD_FILEDIALOG; }
    CString GetDialogCaption() const override;
    INT_PTR RunModalLoop(const std::function<void()>& onShown) override;
    void EndDialog(int result) override;
    bool IsDialogEnded() const override { return m_ended; }
    bool HasItem(int id) const override;
    CString GetItemText(int id) const override;
    bool IsItemEnabled(int id) const override { return HasItem(id); }
    bool IsItemVisible(int id) const override { return HasItem(id); }
    bool ClickItem(int id) override;
    bool TypeItemText(int id, const CString& text) override;
    bool ChooseItem(int, int) override { return false; }
    UINT GetItemCheck(int) const override { return BST_UNCHECKED; }

    // The checks of the OK button on a chosen path; true when the dialog may end with it.
    bool AcceptPath(const CString& path);

private:
    bool m_open;
    CString m_defaultExt;
    CString m_fileName;
    DWORD m_flags;
    CString m_filter;
    QWidget* m_parent;
    CString m_title;
    CString m_initialDir;
    CString m_pathName;
    bool m_ended = false;
    int m_result = IDCANCEL;
    FileDialogWidget* m_widget = nullptr;  // while running
};

}  // namespace platform::qt
