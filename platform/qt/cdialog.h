// CDialog: a dialog built from its template (res/dialogs/<id>.json).
//
// The controls are created from the template's table and found by id; their
// notifications reach handlers registered by (id, notification code), as a
// message map does:
//
//   CMyDlg::CMyDlg(QWidget* parent) : CDialog(IDD, parent)
//   {
//       AddNotifyHandler(IDC_APPLY, BN_CLICKED, [this] { OnApply(); });
//       AddNotifyHandler(IDC_NAME, EN_CHANGE, [this] { OnNameChange(); });
//   }
//
// DoModal runs through the modal hook (platform/modal.h), so tests answer or
// drive dialogs by ids. A click on IDOK / IDCANCEL with no handler of its own
// runs OnOK / OnCancel; Esc and the close box run OnCancel. The controls are
// made anew on every DoModal or Create, and OnInitDialog runs each time.
// Posted messages (MessageHandle()) and timers (SetTimer) reach OnPostedMessage
// and OnTimer on the UI thread.
#pragma once

#include <QDialog>
#include <QFont>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/dialogtemplate.h"
#include "platform/modal.h"
#include "platform/qt/qtmessagetarget.h"
#include "platform/qt/qttimerhost.h"

class QButtonGroup;
class QLineEdit;

namespace platform::qt {

// The font of dialogs built from templates, for a size in points.
QFont DialogFont(int points);

class CDialog : public QDialog, public platform::ModalDialog {
public:
    explicit CDialog(UINT templateId, QWidget* parent = nullptr);
    ~CDialog() override;

    // Runs the dialog modally through the modal hook; the EndDialog result, -1 when the template cannot be loaded.
    INT_PTR DoModal();
    // Creates the dialog modeless (controls, OnInitDialog) and shows it; FALSE when the template cannot be loaded.
    // A "child" template is placed inside `parent`.
    BOOL Create(QWidget* parent = nullptr);
    virtual BOOL Create(UINT templateId, QWidget* parent);
    // Hides a modeless dialog and removes its controls.
    void DestroyWindow();

    // Called after the controls exist, before the dialog shows; TRUE lets the first control take the focus.
    virtual BOOL OnInitDialog();
    // Default: EndDialog(IDOK) / EndDialog(IDCANCEL).
    virtual void OnOK();
    virtual void OnCancel();
    // Ends the modal run (or hides a modeless dialog) with `result`.
    void EndDialog(int result) override;
    // A key press before the focused control handles it; return true to swallow it (VK_ESCAPE, VK_RETURN, ...).
    virtual bool PreTranslateKeyDown(UINT vkey);
    // A timer of this dialog expired.
    virtual void OnTimer(UINT id);
    // A message posted to this dialog arrived; default: the handler added for it.
    virtual void OnPostedMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // A trackbar `id` moved (WM_HSCROLL: TB_... code, the new position); default: nothing.
    virtual void OnHScroll(UINT code, int pos, int id);

    // Message map: `handler` runs when control `id` sends `code`.
    void AddNotifyHandler(int id, UINT code, std::function<void()> handler);
    // The same for every id in [firstId, lastId]; the handler gets the id.
    void AddNotifyRangeHandler(int firstId, int lastId, UINT code, std::function<void(int id)> handler);
    // Handler of a posted message (ON_MESSAGE).
    void AddMessageHandler(UINT message, std::function<void(WPARAM, LPARAM)> handler);
    // Delivers a notification as if control `id` sent it.
    void SendNotify(int id, UINT code);

    // Posting side for worker threads; valid after the dialog is gone (posts then fail).
    std::shared_ptr<MessageTarget> MessageHandle() const { return m_messages.Handle(); }
    // Window timers of this dialog (period at least 10 ms).
    bool SetTimer(UINT id, UINT periodMs) { return m_timers.SetTimer(id, periodMs); }
    bool KillTimer(UINT id) { return m_timers.KillTimer(id); }

    // The template the controls came from (empty before the first run).
    const DialogTemplate& Template() const { return m_template; }
    UINT GetTemplateId() const { return m_templateId; }
    // Why the template could not be loaded (after DoModal returned -1).
    const std::string& TemplateError() const { return m_templateError; }

    // Controls by id. GetDlgItem gives nullptr when there is no such control.
    QWidget* GetDlgItem(int id) const;
    template <class W>
    W* GetDlgItemAs(int id) const
    {
        return dynamic_cast<W*>(GetDlgItem(id));
    }
    CString GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const CString& text);
    // The text read as a decimal number; *translated (when given) is FALSE for text that is not one.
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    // Checks `checkId` and clears the other radio buttons in [firstId, lastId].
    void CheckRadioButton(int firstId, int lastId, int checkId);
    // The checked radio button in [firstId, lastId], 0 when none.
    int GetCheckedRadioButton(int firstId, int lastId) const;
    void EnableDlgItem(int id, BOOL enable);
    BOOL IsDlgItemEnabled(int id) const;
    void ShowDlgItem(int id, BOOL show);
    // Combo boxes and list boxes (programmatic changes send no notification, as on Windows).
    int ItemAddString(int id, const CString& text);
    void ItemResetContent(int id);
    int ItemGetCount(int id) const;
    int ItemGetCurSel(int id) const;
    void ItemSetCurSel(int id, int index);
    CString ItemGetText(int id, int index) const;
    // Progress bars and trackbars (programmatic changes send no WM_HSCROLL).
    void ItemSetRange(int id, int lower, int upper);
    void ItemSetPos(int id, int pos);
    int ItemGetPos(int id) const;
    // Caption.
    void SetWindowText(const CString& text);
    CString GetWindowText() const;

    // ---- control subclassing ----
    // Puts `replacement` (made with any parent) in the place of control `id`, as
    // data exchange subclasses a template's control with a class of its own: same
    // geometry, visibility, enabled state and tab order; found by the id from then
    // on. The old widget is deleted. False (and `replacement` deleted) when the
    // dialog has no control `id`. Controls are made anew on each run, so a dialog
    // subclasses in OnInitDialog.
    bool SubclassDlgItem(int id, QWidget* replacement);
    // Window classes of the templates' custom controls, registered at start-up (names
    // match without regard to case); the factory makes the control with the
    // template's class style bits. A template with an unregistered class does not load.
    using ControlClassFactory = std::function<QWidget*(QWidget* parent, DWORD classStyle)>;
    static bool RegisterControlClass(const CString& name, ControlClassFactory factory);
    static bool IsControlClassRegistered(const CString& name);

    // platform::ModalDialog
    UINT GetDialogId() const override { return m_templateId; }
    CString GetDialogCaption() const override { return GetWindowText(); }
    INT_PTR RunModalLoop(const std::function<void()>& onShown) override;
    bool IsDialogEnded() const override { return m_ended; }
    bool HasItem(int id) const override { return GetDlgItem(id) != nullptr; }
    CString GetItemText(int id) const override { return GetDlgItemText(id); }
    bool IsItemEnabled(int id) const override;
    bool IsItemVisible(int id) const override;
    bool ClickItem(int id) override;
    bool TypeItemText(int id, const CString& text) override;
    bool ChooseItem(int id, int index) override;
    UINT GetItemCheck(int id) const override { return IsDlgButtonChecked(id); }

protected:
    // The widget of a single-line edit of the template; a dialog may give one of its own class.
    virtual QLineEdit* CreateEditControl(int id);
    void accept() override;
    void reject() override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Item {
        int id;
        ControlKind kind;
        QWidget* widget;
    };
    const Item* FindItem(int id) const;
    bool BuildControls();
    void ClearControls();
    QWidget* MakeControl(const ControlTemplate& c);
    QWidget* MakeCustomControl(const ControlTemplate& c);  // cdialog_subclass.cpp
    void Dispatch(int id, UINT code);
    bool HandleKey(int qtKey);

    UINT m_templateId;
    DialogTemplate m_template;
    std::string m_templateError;
    std::vector<Item> m_items;
    std::vector<QButtonGroup*> m_groups;
    std::map<std::pair<int, UINT>, std::function<void()>> m_handlers;
    struct RangeHandler {
        int first, last;
        UINT code;
        std::function<void(int)> handler;
    };
    std::vector<RangeHandler> m_rangeHandlers;
    std::map<UINT, std::function<void(WPARAM, LPARAM)>> m_messageHandlers;
    int m_quiet = 0;  // >0 while our own calls change a list, so it sends no LBN_SELCHANGE
    bool m_running = false;
    bool m_ended = false;
    int m_result = IDCANCEL;
    QtMessageTarget m_messages;
    QtTimerHost m_timers;
};

}  // namespace platform::qt
