// Auto Configurator pane (136): toolbar 393 over a tab control (704) that
// holds 49 device lists, one per category slot. A refresh removes every tab
// and empties every list, so the pane shows an empty tab control; the
// toolbar keeps its check marks and switches the Devices pane's view, and the
// rename path stops while no tab is selected.
#pragma once

#include <QLineEdit>
#include <QPointer>

#include <array>
#include <memory>

#include "ui/paneview.h"

class CDragDropListCtrl;
class CLibDeviceView;
class QTabWidget;

// The in-place edit that gives a list item a new name (control id 1).
class CMyEditBox : public QLineEdit {
public:
    CMyEditBox(const CString& initialText, CLibDeviceView* pane, int item);
    ~CMyEditBox() override;
    // Creates the edit over `parent` at `rect`, with the initial text, and focused.
    BOOL Create(const QRect& rect, QWidget* parent);

    BYTE m_bDone = 0;
    BYTE m_bCancelled = 0;
    CString m_strInitial;
    int m_nItem = -1;
    CLibDeviceView* m_pPane = nullptr;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

class CLibDeviceView : public CPaneView {
public:
    static constexpr int LIST_COUNT = 49;
    static constexpr int IDC_TAB_CONTROL = 704;
    static constexpr int IDC_DEVICE_LIST = 745;

    CLibDeviceView();
    ~CLibDeviceView() override;

    void SetServices(const CPaneServices* services) override;
    // The holder's project and edit focus while it gave every role the pane
    // takes (null: no holder).
    CLibraryPaneHost* LibraryHost() const
    {
        const CPaneServices* s = m_pServices;
        return s && s->miscCommands && s->canvasTool ? s->library : nullptr;
    }
    // The category number of the selected tab; -1 when no tab is selected.
    int GetSelectedCategory() const;
    void Refresh();
    void UpdateToolbarStates();
    // True when a rename of `item` in the selected category's list to `text`
    // changes the device's name; neither the device nor the list changes.
    bool CommitRename(int item, const CString& text);

    QTabWidget* TabControl() const;
    CDragDropListCtrl* List(int number) const;
    // The rename edit open now (null when none).
    CMyEditBox* RenameEdit() const;

    int m_nTabCategories[LIST_COUNT];
    int m_nSeparationMode = 3;  // 0 all, 1 used, 2 common AV categories, 3 no separation
    int m_bShowUnassigned = 0;

protected:
    QWidget* OnCreateView(QWidget* parent) override;
    bool OnCmdMsg(UINT id) override;
    bool OnUpdateCmdUI(CCmdUI& cmd) override;
    const char* ViewName() const override { return "CLibDeviceView"; }

private:
    bool OnViewCommand(UINT id);
    void OnListCommand(UINT id);
    void OnRenameItem();

    QPointer<QTabWidget> m_wndTabControl;
    std::array<QPointer<CDragDropListCtrl>, LIST_COUNT> m_lists;
    QPointer<CMyEditBox> m_pRenameEdit;
};
