// CCommonDlg: a dialog base that sits in a task-panel group as the panels'
// sub-dialogs do (the group's client colour behind it and its labels and
// buttons, Enter and Esc never closing it), but leaves every key to the
// focused control: no Tab navigation of its own, no default button.
#pragma once

#include "ui/taskpaneldlg.h"

class CCommonDlg : public CTaskPanelDlg {
public:
    // Template id 0: the subclass names its template in Create.
    explicit CCommonDlg(QWidget* parent = nullptr);

    // The plain window's key handling: nothing is taken from the focused control.
    bool PreTranslateKeyDown(UINT vkey) override;

protected:
    // Keys that the focused control left alone (Enter, Esc) press no default
    // button and cancel nothing.
    void keyPressEvent(QKeyEvent* event) override;
    // Tab stays with the focused control.
    bool focusNextPrevChild(bool next) override;
};
