// The ribbon: a system button with its popup, a row of tabs, pages of groups
// of large buttons, and an "Options" popup and an About button at the right
// end of the tab row. Buttons show the frame's command actions. A page can be
// filled when it first shows: the pages a start does not show cost nothing.
#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>

class QAction;
class QHBoxLayout;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;

class CRibbonBar : public QWidget {
    Q_OBJECT
public:
    explicit CRibbonBar(QWidget* parent);

    QToolButton* SetSystemButton(const QString& caption, const QIcon& icon, QMenu* popup);
    int AddTab(int id, const QString& caption);
    QWidget* AddGroup(int tabIndex, int id, const QString& caption);
    QToolButton* AddButton(QWidget* group, QAction* action);
    QToolButton* AddRightButton(QAction* action);
    QToolButton* AddRightPopup(const QString& caption, QMenu* popup);
    // The page of the tab is filled (its groups and buttons added) when the
    // tab is first made current, or when groups or buttons are looked up.
    void SetPageFiller(int tabIndex, std::function<void()> fill);
    // Fills every page not filled yet.
    void FillAllPages();

    QToolButton* SystemButton() const { return m_pSystemButton; }
    QTabBar* TabBar() const { return m_pTabs; }
    int TabCount() const;
    QString TabCaption(int index) const;
    QWidget* FindGroup(int id);
    QToolButton* FindButton(int id);

    void SetMinimized(bool minimized);
    bool IsMinimized() const { return m_bMinimized; }

private:
    QToolButton* m_pSystemButton = nullptr;
    QTabBar* m_pTabs = nullptr;
    QHBoxLayout* m_pTopRow = nullptr;
    QStackedWidget* m_pPages = nullptr;
    std::map<int, QWidget*> m_groups;
    std::map<int, QToolButton*> m_buttons;
    std::map<int, std::function<void()>> m_fillers;  // by tab index, until filled
    void FillPage(int tabIndex);
    bool m_bMinimized = false;
};
