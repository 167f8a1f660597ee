/*
 * Builds the frame's status bar and keeps guarded pointers to its widgets, so the later calls find
 * null rather than a dangling pointer once Qt has destroyed the bar. Create runs first and fills
 * the button and indicator maps; the setters, getters and MarkLayoutButton then look ids up there
 * and ignore unknown ones. Where a button has a command action, the check state is kept on the
 * action, otherwise on the button itself.
 */
#include "app/framestatusbar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolButton>

bool CFrameStatusBar::Create(QMainWindow* frame, const std::map<int, QAction*>& actions)
{
    // A second call fails while the first bar is alive, so the maps are not filled twice.
    if (!frame || m_pBar)
        return false;
    auto* bar = new QStatusBar(frame);
    bar->setObjectName(QStringLiteral("StatusBar%1").arg(ID_STATUSBAR));
    m_pBar = bar;

    m_pText = new QLabel(bar);
    m_pText->setObjectName(QStringLiteral("StatusPane0"));
    bar->addWidget(m_pText, 1);

    auto findAction = [&actions](int id) -> QAction* {
        auto it = actions.find(id);
        return it == actions.end() ? nullptr : it->second;
    };
    m_pStore = new QToolButton(bar);
    m_pStore->setObjectName(QStringLiteral("StatusPane%1").arg(ID_STORE_LAYOUT));
    if (QAction* a = findAction(ID_STORE_LAYOUT))
        m_pStore->setDefaultAction(a);
    // Text and tooltip follow setDefaultAction, which copies the action's own onto the button and
    // would overwrite these.
    m_pStore->setText(QStringLiteral("Store Layout"));
    m_pStore->setToolTip(QStringLiteral("none"));
    m_pStore->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_pStore->setContentsMargins(4, 0, 4, 0);
    m_pStore->setAutoRaise(true);
    bar->addPermanentWidget(m_pStore);

    auto* sw = new QWidget(bar);
    sw->setObjectName(QStringLiteral("StatusPane%1").arg(ID_VIEW_LAYOUTS));
    sw->setAccessibleName(QStringLiteral("&View Layouts"));
    auto* row = new QHBoxLayout(sw);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < 9; ++i) {
        const int id = ID_FIRST_LAYOUT_BUTTON + i;
        auto* b = new QToolButton(sw);
        b->setObjectName(QStringLiteral("StatusButton%1").arg(id));
        if (QAction* a = findAction(id))
            b->setDefaultAction(a);
        // Needed for a button without an action, as MarkLayoutButton then checks the button
        // itself.
        b->setCheckable(true);
        b->setAutoRaise(true);
        row->addWidget(b);
        m_switch[id] = b;
    }
    bar->addPermanentWidget(sw);

    const struct {
        int id;
        const char* text;
    } indicators[] = {{59137, "CAP"}, {59138, "NUM"}, {59139, "SCRL"}};
    for (const auto& ind : indicators) {
        auto* label = new QLabel(QString::fromLatin1(ind.text), bar);
        label->setObjectName(QStringLiteral("StatusPane%1").arg(ind.id));
        // Disabled only greys the label; SetPaneText can still change its text.
        label->setEnabled(false);
        bar->addPermanentWidget(label);
        m_indicators[ind.id] = label;
    }
    frame->setStatusBar(bar);
    // Runs after the loop has filled m_switch, since an id missing there is ignored. The first
    // layout, 4200, starts out marked.
    MarkLayoutButton(ID_FIRST_LAYOUT_BUTTON);
    return true;
}

void CFrameStatusBar::SetPaneText(int id, const QString& text)
{
    if (id == ID_PANE_TEXT && m_pText)
        m_pText->setText(text);
    else if (auto it = m_indicators.find(id); it != m_indicators.end() && it->second)
        it->second->setText(text);
}

QString CFrameStatusBar::GetPaneText(int id) const
{
    if (id == ID_PANE_TEXT && m_pText)
        return m_pText->text();
    if (auto it = m_indicators.find(id); it != m_indicators.end() && it->second)
        return it->second->text();
    return QString();
}

void CFrameStatusBar::SetStoreLayoutChecked(bool checked)
{
    if (m_pStore && m_pStore->defaultAction())
        m_pStore->defaultAction()->setChecked(checked);
    else if (m_pStore)
        m_pStore->setChecked(checked);
}

bool CFrameStatusBar::IsStoreLayoutChecked() const
{
    if (m_pStore && m_pStore->defaultAction())
        return m_pStore->defaultAction()->isChecked();
    return m_pStore && m_pStore->isChecked();
}

void CFrameStatusBar::MarkLayoutButton(int id)
{
    if (!m_switch.count(id))
        return;
    m_nMarked = id;
    // Clears the other buttons as well as setting the marked one, so the exclusive choice needs no
    // button group. Marking 4202 unchecks 4200, 4201 and 4203 to 4208.
    for (auto& [bid, b] : m_switch) {
        if (!b)
            continue;
        if (QAction* a = b->defaultAction())
            a->setChecked(bid == id);
        else
            b->setChecked(bid == id);
    }
}

QToolButton* CFrameStatusBar::FindButton(int id) const
{
    if (id == ID_STORE_LAYOUT)
        return m_pStore;
    auto it = m_switch.find(id);
    return it == m_switch.end() ? nullptr : it->second.data();
}
