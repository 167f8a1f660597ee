// Tab stops only where the user sees the focus. Qt's main window does not hide
// the panes behind the current one of a tab group, nor the tab bar of a group
// it shows no tabs for: it moves them far outside the window, where they stay
// in the Tab chain, so Tab would take the focus to places nobody can see. A
// control outside its window that Tab (Shift+Tab) gives the focus hands it on
// to the next (previous) control of the chain that lies within the window.
#pragma once

#include <QObject>

class QWidget;

namespace platform::qt {

class CFocusInSight : public QObject {
public:
    // Watches the focus in `window` from now on; a child of the window.
    explicit CFocusInSight(QWidget* window);

    // Whether `w` lies, at least in part, within its window.
    static bool InSight(const QWidget* w);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The control after (before) `from` in the chain that Tab would stop on
    // and that is in sight; null when there is none.
    static QWidget* NextInSight(QWidget* from, bool backwards);
};

}  // namespace platform::qt
