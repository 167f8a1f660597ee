// The wheel rule of the value controls in a scrolled pane: combo boxes, spin
// boxes, sliders and dials. A wheel turned over a control that the user did
// not click into or reach with Tab belongs to the scrolling of the pane: a
// value changed by passing the pointer over it is a value the user never
// chose, and would reach the unit as if chosen. A control keeps the wheel
// while it holds a focus that a click or Tab gave it; the focus that a popup
// or the window's activation takes away and gives back keeps the rule's
// answer as it was.
#pragma once

#include <QObject>

class QWidget;

namespace platform::qt {

class CWheelGuard : public QObject {
public:
    explicit CWheelGuard(QObject* parent) : QObject(parent) {}

    // Guards `root`, when it is a value control, and every value control
    // under it; a control is guarded once however often it is passed. A wheel
    // refused goes to the nearest scroll area that holds the control.
    void Guard(QWidget* root);

    // A control whose value the wheel changes: combo box, spin box, slider or
    // dial (a scroll bar scrolls, and keeps the wheel).
    static bool IsValueControl(const QWidget* w);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void GuardControl(QWidget* control);
};

}  // namespace platform::qt
