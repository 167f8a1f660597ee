/*
 * Builds a task panel with a single search group and hands out its input fields through accessors.
 * OnCreateView creates the controls as children of the panel and keeps them in QPointers, so the
 * accessors return null before the view exists and again once the panel is destroyed. The pane
 * claims its own range of toolbar commands without acting on them.
 */
#include "ui/libgroupview.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>

#include "platform/qt/xtptaskpanel.h"
#include "ui/panetoolbars.h"

using platform::qt::CXTPTaskPanel;
using platform::qt::CXTPTaskPanelGroup;

CLibGroupView::CLibGroupView() { m_nToolBarID = PaneToolbars::IDR_TOOL8; }

CXTPTaskPanel* CLibGroupView::TaskPanel() const { return m_wndTaskPanel.data(); }
QLineEdit* CLibGroupView::FileNameEdit() const { return m_wndEditName.data(); }
QLineEdit* CLibGroupView::PhraseEdit() const { return m_wndEditPhrase.data(); }
QComboBox* CLibGroupView::LookInCombo() const { return m_wndLookIn.data(); }

CLibGroupView::~CLibGroupView() = default;

void CLibGroupView::SetServices(const CPaneServices* services)
{
    // Read before the base call, which receives the new pointer and may replace the member being
    // compared.
    const bool changed = services != m_pServices;
    CPaneView::SetServices(services);
    if (changed)
        Refresh();
}

QWidget* CLibGroupView::OnCreateView(QWidget* parent)
{
    auto* panel = new CXTPTaskPanel(parent);
    QRect rect = ClientRect();
    // Only the width is fixed; the position and height come from the client area.
    rect.setWidth(260);
    panel->Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP, rect, parent, 0);
    panel->SetTheme(6);  // the plain Explorer look
    panel->SetTabItems(TRUE);
    m_wndTaskPanel = panel;

    CXTPTaskPanelGroup* group = panel->AddGroup(0);
    group->SetCaption(u"Search by any or all of the criteria below.");
    const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    auto edit = [&] {
        auto* e = new QLineEdit(panel);
        e->setFont(font);
        e->resize(0, 20);
        return e;
    };
    group->AddTextItem(u"All or part of the file name:");
    m_wndEditName = edit();
    group->AddControlItem(m_wndEditName);
    group->AddTextItem(u"A word or phrase in the file:");
    m_wndEditPhrase = edit();
    group->AddControlItem(m_wndEditPhrase);
    group->AddTextItem(u"Look in:");
    auto* combo = new QComboBox(panel);
    combo->setEditable(true);  // a drop-down with its own edit
    combo->setFont(font);
    combo->addItems({QStringLiteral("C:\\"), QStringLiteral("X:\\")});
    // Qt selects the first item when an empty combo box is filled, so the index is reset to leave
    // the field blank.
    combo->setCurrentIndex(-1);
    combo->resize(0, combo->sizeHint().height());
    m_wndLookIn = combo;
    group->AddControlItem(combo);
    group->SetExpandable(FALSE);
    return panel;
}

bool CLibGroupView::OnCmdMsg(UINT id)
{
    // The range is this view's own: it takes the commands and does nothing.
    return id >= FIRST_COMMAND && id <= LAST_COMMAND;
}
