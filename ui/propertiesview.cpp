/*
 * Connects the Properties toolbar to the panel host that shows the selected object's settings. A
 * selection clears the button states and goes to the host, and the shown panel then asks for its
 * own states through the button interface. Those states are kept in one array, which feeds the
 * toolbar actions directly, answers the command-update pass and decides whether a command is
 * accepted. Accepted commands go back to the host, which runs them.
 */
#include "ui/propertiesview.h"

#include <QAction>
#include <QDebug>

#include "scan/scanhost.h"
#include "ui/cmdui.h"
#include "ui/commandids.h"
#include "ui/panetoolbars.h"

namespace {
// -1 marks a command that is not this toolbar's, so the message handlers can decline it.
int IndexOfCommand(UINT id)
{
    switch (id) {
    case ID_PROP_READ:
        return CPropertiesView::BUTTON_READ;
    case ID_PROP_UPDATE:
        return CPropertiesView::BUTTON_UPDATE;
    case ID_PROP_LABEL:
        return CPropertiesView::BUTTON_LABEL;
    case ID_PROP_REWRITE:
        return CPropertiesView::BUTTON_REWRITE;
    default:
        return -1;
    }
}
}  // namespace

CPropertiesView::CPropertiesView() { m_nToolBarID = PaneToolbars::IDR_PROPERTIES; }

QWidget* CPropertiesView::OnCreateView(QWidget* parent)
{
    QWidget* host = m_wndProperties.CreateWnd(parent);
    if (!host)
        qDebug("%s", "Unable to create Properties Dialog.\n");
    return host;
}

void CPropertiesView::SetServices(const CPaneServices* services)
{
    // The panels reach the pane's buttons, the theme and the device context
    // only under a holder that gives the two it owns.
    if (services && services->panelTheme && services->deviceOwner)
        m_wndProperties.SetHost({.buttons = this, .theme = services->panelTheme, .deviceOwner = services->deviceOwner});
    else
        m_wndProperties.SetHost({});
    CPaneView::SetServices(services);
}

int CPropertiesView::ShowObjectProperties(int kind, void* object)
{
    ++m_nShowCount;
    // The reset must come before the panel is shown: the panel sets its button states while it
    // binds, and a later reset would wipe them.
    ResetPropertyButtons();
    return m_wndProperties.ShowProperties(kind, object);
}

void CPropertiesView::RefreshDeviceProperties(CSDevice* device)
{
    if (!device || m_wndProperties.GetSelectionKind() != PANEL_DEVICE || m_wndProperties.GetSelectionObject() != device)
        return;
    // The fallback is a full new showing, so it also clears the buttons and raises m_nShowCount.
    if (!m_wndProperties.RefreshShownDevice(device))
        ShowObjectProperties(PANEL_DEVICE, device);
}

void CPropertiesView::ResetPropertyButtons()
{
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        m_nButtonState[i] = 0;
        // Applied even when the stored state was already 0, so a control that has drifted from the
        // array is brought back in line.
        ApplyButtonState(i);
    }
}

void CPropertiesView::SetPropertyButtonState(int index, int state)
{
    if (index < 0 || index >= BUTTON_COUNT || m_nButtonState[index] == state)
        return;
    m_nButtonState[index] = state;
    ApplyButtonState(index);
}

int CPropertiesView::GetPropertyButtonState(int index) const
{
    return index >= 0 && index < BUTTON_COUNT ? m_nButtonState[index] : 0;
}

void CPropertiesView::ApplyButtonState(int index)
{
    QAction* control = GetControl(index);
    if (!control)
        return;
    const int state = m_nButtonState[index];
    // A QAction reports a check only while checkable, so this comes before setChecked. Going from
    // state 3 to 1 leaves the control enabled, unchecked and still checkable.
    if (state & STATE_CHECKED)
        control->setCheckable(true);
    control->setChecked((state & STATE_CHECKED) != 0);
    control->setEnabled((state & STATE_ENABLED) != 0);
}

void CPropertiesView::SetPanelTheme(int theme)
{
    m_nPanelTheme = theme;
    m_wndProperties.SetPanelTheme(theme);
}

void CPropertiesView::OnPropertiesCommand(UINT id)
{
    switch (id) {
    case ID_PROP_READ:
        m_wndProperties.OnReadSettings();
        break;
    case ID_PROP_UPDATE:
        m_wndProperties.OnUpdateChanged();
        break;
    case ID_PROP_REWRITE:
        m_wndProperties.OnRewriteAll();
        break;
    default:
        break;  // 373 is the label
    }
}

bool CPropertiesView::OnCmdMsg(UINT id)
{
    const int index = IndexOfCommand(id);
    if (index < 0)
        return false;
    // A disabled button's command is not taken: it did not come from the user.
    if (index == BUTTON_LABEL || !(m_nButtonState[index] & STATE_ENABLED))
        return false;
    OnPropertiesCommand(id);
    return true;
}

bool CPropertiesView::OnUpdateCmdUI(CCmdUI& cmd)
{
    // The states are the panels' own; the frame's update rules keep out of them.
    const int index = IndexOfCommand(cmd.m_nID);
    if (index < 0)
        return false;
    const int state = m_nButtonState[index];
    cmd.Enable((state & STATE_ENABLED) != 0);
    // With bit 1 clear, the mark is removed only from a control that is already checkable; a plain
    // button gets no SetCheck call.
    if (state & STATE_CHECKED)
        cmd.SetCheck(true);
    else if (QAction* control = GetControl(index); control && control->isCheckable())
        cmd.SetCheck(false);
    return true;
}
