/*
 * Switches off dialog key handling; accepting leftover keys keeps Qt from passing them to the
 * parent.
 */
#include "ui/commondlg.h"

#include <QKeyEvent>

CCommonDlg::CCommonDlg(QWidget* parent) : CTaskPanelDlg(parent) {}

bool CCommonDlg::PreTranslateKeyDown(UINT)
{
    return false;
}

void CCommonDlg::keyPressEvent(QKeyEvent* event)
{
    event->accept();
}

bool CCommonDlg::focusNextPrevChild(bool)
{
    return false;
}
