/*
 * Builds the ribbon as a top row of tabs and end buttons above a stack of pages. A tab and its
 * page share one index, since AddTab appends to both, so a change of the current tab fills and
 * shows the page of the same number. Callers add a tab first, then its groups, then buttons into a
 * group, as each step uses the layout made by the one before. Groups and buttons are kept by id in
 * two maps, and a lookup runs the waiting fillers first.
 */
#include "app/ribbonbar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

CRibbonBar::CRibbonBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("The Ribbon"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(0);
    m_pTopRow = new QHBoxLayout;
    m_pTopRow->setSpacing(4);
    m_pTabs = new QTabBar(this);
    m_pTabs->setObjectName(QStringLiteral("RibbonTabs"));
    m_pTabs->setDrawBase(false);
    m_pTopRow->addWidget(m_pTabs);
    m_pTopRow->addStretch(1);
    outer->addLayout(m_pTopRow);
    m_pPages = new QStackedWidget(this);
    m_pPages->setObjectName(QStringLiteral("RibbonPages"));
    outer->addWidget(m_pPages);
    connect(m_pTabs, &QTabBar::currentChanged, this, [this](int index) {
        // Filling comes before the switch, so that the page has its groups when it is shown.
        FillPage(index);
        m_pPages->setCurrentIndex(index);
    });
    setAutoFillBackground(true);
}

QToolButton* CRibbonBar::SetSystemButton(const QString& caption, const QIcon& icon, QMenu* popup)
{
    if (!m_pSystemButton) {
        m_pSystemButton = new QToolButton(this);
        m_pSystemButton->setObjectName(QStringLiteral("RibbonSystemButton"));
        m_pSystemButton->setPopupMode(QToolButton::InstantPopup);
        m_pSystemButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_pTopRow->insertWidget(0, m_pSystemButton);
    }
    m_pSystemButton->setText(caption);
    m_pSystemButton->setIcon(icon);
    m_pSystemButton->setMenu(popup);
    return m_pSystemButton;
}

int CRibbonBar::AddTab(int id, const QString& caption)
{
    auto* page = new QWidget(m_pPages);
    page->setObjectName(QStringLiteral("RibbonTab%1").arg(id));
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(2, 2, 2, 2);
    row->addStretch(1);
    // The page goes in before its tab: the first tab of an empty bar becomes current at once, and
    // the currentChanged handler then looks for a page at that index.
    m_pPages->addWidget(page);
    const int index = m_pTabs->addTab(caption);
    m_pTabs->setTabData(index, id);
    return index;
}

QWidget* CRibbonBar::AddGroup(int tabIndex, int id, const QString& caption)
{
    QWidget* page = m_pPages->widget(tabIndex);
    if (!page)
        return nullptr;
    auto* group = new QFrame(page);
    group->setObjectName(QStringLiteral("RibbonGroup%1").arg(id));
    group->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    auto* column = new QVBoxLayout(group);
    column->setContentsMargins(3, 3, 3, 1);
    column->setSpacing(1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    column->addLayout(buttons);
    auto* label = new QLabel(caption, group);
    label->setObjectName(QStringLiteral("RibbonGroupCaption"));
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    auto* row = static_cast<QHBoxLayout*>(page->layout());
    // The last item of the row is AddTab's stretch, so the group goes in just before it: with two
    // groups there, count() is 3 and the new one lands at 2.
    row->insertWidget(row->count() - 1, group);
    m_groups[id] = group;
    return group;
}

// The group must come from AddGroup: the casts are unchecked and rely on the button row being item
// 0 of the column, above the caption.
QToolButton* CRibbonBar::AddButton(QWidget* group, QAction* action)
{
    auto* column = static_cast<QVBoxLayout*>(group->layout());
    auto* buttons = static_cast<QHBoxLayout*>(column->itemAt(0)->layout());
    auto* button = new QToolButton(group);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(32, 32));
    button->setAutoRaise(true);
    button->setObjectName(QStringLiteral("RibbonButton%1").arg(action->data().toInt()));
    buttons->addWidget(button);
    // An action without data counts as id 0, and a later button with the same id replaces the
    // earlier one in the map.
    m_buttons[action->data().toInt()] = button;
    return button;
}

QToolButton* CRibbonBar::AddRightButton(QAction* action)
{
    auto* button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setObjectName(QStringLiteral("RibbonButton%1").arg(action->data().toInt()));
    m_pTopRow->addWidget(button);
    m_buttons[action->data().toInt()] = button;
    return button;
}

QToolButton* CRibbonBar::AddRightPopup(const QString& caption, QMenu* popup)
{
    auto* button = new QToolButton(this);
    button->setText(caption);
    button->setMenu(popup);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setAutoRaise(true);
    button->setObjectName(QStringLiteral("RibbonOptions"));
    m_pTopRow->addWidget(button);
    return button;
}

void CRibbonBar::SetPageFiller(int tabIndex, std::function<void()> fill)
{
    if (!fill || !m_pPages->widget(tabIndex))
        return;
    // The current tab sends no currentChanged when its filler arrives late, so its page is filled
    // here.
    if (tabIndex == m_pTabs->currentIndex()) {
        fill();
        return;
    }
    m_fillers[tabIndex] = std::move(fill);
}

void CRibbonBar::FillPage(int tabIndex)
{
    auto it = m_fillers.find(tabIndex);
    if (it == m_fillers.end())
        return;
    // The filler leaves the map before it runs, so that a lookup inside it, which calls
    // FillAllPages, cannot start it a second time.
    const std::function<void()> fill = std::move(it->second);
    m_fillers.erase(it);
    fill();
}

void CRibbonBar::FillAllPages()
{
    // Starts from begin() each time, since FillPage erases the entry and a filler may change the
    // map.
    while (!m_fillers.empty())
        FillPage(m_fillers.begin()->first);
}

int CRibbonBar::TabCount() const { return m_pTabs->count(); }
QString CRibbonBar::TabCaption(int index) const { return m_pTabs->tabText(index); }

QWidget* CRibbonBar::FindGroup(int id)
{
    FillAllPages();
    auto it = m_groups.find(id);
    return it == m_groups.end() ? nullptr : it->second;
}

QToolButton* CRibbonBar::FindButton(int id)
{
    FillAllPages();
    auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

void CRibbonBar::SetMinimized(bool minimized)
{
    m_bMinimized = minimized;
    m_pPages->setVisible(!minimized);
}
