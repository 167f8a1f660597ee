/*
 * Shows a fixed one-group task panel with an address edit that no device fills. OnInitDialog
 * builds it and RecalcLayout later fits it to the host's window; both use the host pointer, so
 * SetHost has to come before Create for the host's theme to apply from the start.
 */
#include "ui/taskemptyproperties.h"

#include <QLineEdit>

#include "ui/proppanel.h"

using platform::qt::CXTPTaskPanelGroup;

CTaskEmptyProperties::CTaskEmptyProperties() : CDialog(IDD_PROPERTIES_PANEL) {}

CTaskEmptyProperties::~CTaskEmptyProperties() = default;

BOOL CTaskEmptyProperties::Create(QWidget* parent) { return CDialog::Create(parent); }

BOOL CTaskEmptyProperties::OnInitDialog()
{
    CDialog::OnInitDialog();
    QRect client = rect();
    // A starting width only; RecalcLayout replaces the whole geometry.
    client.setRight(PANEL_TASK_PANEL_WIDTH);
    m_wndTaskPanel.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP, client, this, 0);
    const bool hasFrame = m_pHost && m_pHost->HasMainFrame();
    m_wndTaskPanel.SetTheme(hasFrame ? m_pHost->GetTaskPanelTheme() : DEFAULT_TASK_PANEL_THEME);
    m_wndTaskPanel.SetTabItems(TRUE);

    CXTPTaskPanelGroup* group = m_wndTaskPanel.AddGroup(0);
    group->SetIconIndex(PANEL_GROUP_ICON);
    group->SetCaption(u"Device Information.");
    group->AddTextItem(u"IP Address:");
    // Its notifications go nowhere: the plain task panel forwards nothing.
    m_pIpEdit = new QLineEdit(&m_wndTaskPanel);
    m_pIpEdit->resize(0, PANEL_CONTROL_HEIGHT);
    group->AddControlItem(m_pIpEdit, 1522);
    group->SetExpandable(FALSE);
    return TRUE;
}

bool CTaskEmptyProperties::PreTranslateKeyDown(UINT vkey)
{
    // Enter and Esc never close the panel.
    return vkey == VK_RETURN || vkey == VK_ESCAPE || CDialog::PreTranslateKeyDown(vkey);
}

void CTaskEmptyProperties::RecalcLayout()
{
    QWidget* host = m_pHost ? m_pHost->GetHostWindow() : nullptr;
    // The task panel has no parent until OnInitDialog creates it, so an earlier layout call does
    // nothing.
    if (!host || !m_wndTaskPanel.parentWidget())
        return;
    // A child's geometry is relative to this dialog, so the host's origin is converted first: with
    // the dialog at (0, 20) in the host, the panel goes to (0, -20).
    m_wndTaskPanel.setGeometry(QRect(mapFrom(host, QPoint(0, 0)), host->size()));
    m_wndTaskPanel.update();
}

void CTaskEmptyProperties::SetPanelTheme(int theme) { m_wndTaskPanel.SetTheme(theme); }
