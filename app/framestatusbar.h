// The frame's status bar: the stretched message pane 0, the "Store Layout"
// button pane 4220, the "&View Layouts" switch pane 4209 with the buttons
// 4200..4208, and the CAP, NUM and SCRL indicators.
#pragma once

#include <QPointer>
#include <QString>

#include <map>

class QAction;
#include <QLabel>
class QMainWindow;
#include <QStatusBar>
#include <QToolButton>

class CFrameStatusBar {
public:
    static constexpr int ID_PANE_TEXT = 0;
    static constexpr int ID_STORE_LAYOUT = 4220;
    static constexpr int ID_VIEW_LAYOUTS = 4209;
    static constexpr int ID_FIRST_LAYOUT_BUTTON = 4200;
    static constexpr int ID_STATUSBAR = 59393;

    CFrameStatusBar() = default;
    CFrameStatusBar(const CFrameStatusBar&) = delete;
    CFrameStatusBar& operator=(const CFrameStatusBar&) = delete;

    // `actions` gives the command actions of 4220 and 4200..4208.
    bool Create(QMainWindow* frame, const std::map<int, QAction*>& actions);
    QStatusBar* GetWindow() const { return m_pBar.data(); }

    void SetPaneText(int id, const QString& text);
    QString GetPaneText(int id) const;
    void SetStoreLayoutChecked(bool checked);
    bool IsStoreLayoutChecked() const;
    // Marks one button of the switch pane.
    void MarkLayoutButton(int id);
    int MarkedLayoutButton() const { return m_nMarked; }
    QToolButton* FindButton(int id) const;

private:
    QPointer<QStatusBar> m_pBar;
    QPointer<QLabel> m_pText;
    QPointer<QToolButton> m_pStore;
    std::map<int, QPointer<QToolButton>> m_switch;
    std::map<int, QPointer<QLabel>> m_indicators;
    int m_nMarked = 0;
};
