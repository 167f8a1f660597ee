// CColorDialog: the colour choice dialog.
//
//   CColorDialog dlg(current);
//   if (dlg.DoModal() == IDOK) Use(dlg.GetColor());
//
// DoModal goes through the modal hook (platform/modal.h) like every dialog, as
// dialog IDD_COLORDIALOG. A test drives it by ids: the red, green and blue
// edits take 0..255 (anything else is refused), IDOK and IDCANCEL its buttons.
#pragma once

#include "platform/cstring.h"
#include "platform/modal.h"
#include "platform/types.h"

class QColorDialog;
class QWidget;

// Id under which the modal hook sees a colour dialog, and its channel edits.
constexpr UINT IDD_COLORDIALOG = 10;
constexpr int IDC_COLORDIALOG_RED = 706;
constexpr int IDC_COLORDIALOG_GREEN = 707;
constexpr int IDC_COLORDIALOG_BLUE = 708;

namespace platform::qt {

class CColorDialog : public platform::ModalDialog {
public:
    explicit CColorDialog(COLORREF initial = RGB(0, 0, 0), QWidget* parent = nullptr);
    ~CColorDialog() override;
    CColorDialog(const CColorDialog&) = delete;
    CColorDialog& operator=(const CColorDialog&) = delete;

    // IDOK with the chosen colour, IDCANCEL (the colour stays the initial one).
    INT_PTR DoModal();
    COLORREF GetColor() const { return m_color; }

    // platform::ModalDialog
    UINT GetDialogId() const override { return IDD_COLORDIALOG; }
    CString GetDialogCaption() const override { return CString(u"Color"); }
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

private:
    COLORREF m_color;
    QWidget* m_parent;
    bool m_ended = false;
    int m_result = IDCANCEL;
    QColorDialog* m_widget = nullptr;  // while running
};

}  // namespace platform::qt
