// The ring that shows which control has the keyboard focus where the style
// shows none: the trees, lists and text views of the panes, the Properties
// pane's scroll area, the canvas and the fields of the address controls
// draw their focus, if at all, on a current item they may not have. While
// such a control has the focus, a ring of its highlight colour lies over
// its edge; the ring takes no input and goes with the focus.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class CFocusFrame : public QObject {
public:
    // Follows the application's focus from now on, in every window.
    explicit CFocusFrame(QObject* parent = nullptr);
    ~CFocusFrame() override;
    CFocusFrame(const CFocusFrame&) = delete;
    CFocusFrame& operator=(const CFocusFrame&) = delete;

    static constexpr int RING_WIDTH = 2;
    // The controls that get the ring; the style marks the focus of the others.
    static bool NeedsRing(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnFocusChanged(QWidget* now);
    void Place();

    QPointer<QWidget> m_target;
    QPointer<QWidget> m_ring;  // a child of the target while it has the focus
};
