// The ring that shows which control has the keyboard focus. The style's own
// marks are faint (a light border about 1.6:1 against its ground) or missing
// (the trees, lists and text views of the panes, the Properties pane's scroll
// area, the canvas and the fields of the address controls draw their focus,
// if at all, on a current item they may not have). While a control has the
// focus, a ring lies over its edge (over the current tab of a tab bar); the
// ring takes no input and goes with the focus. Its colour is a dark shade of
// the highlight that stands out 3:1 or more from every ground the program's
// dark text reads on.
#pragma once

#include <QColor>
#include <QMetaObject>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QRect>
#include <QWidget>

class CFocusFrame : public QObject {
public:
    // Follows the application's focus from now on, in every window; the ring
    // waits hidden under `parent` (a widget) while no control has the focus.
    explicit CFocusFrame(QObject* parent = nullptr);
    ~CFocusFrame() override;
    CFocusFrame(const CFocusFrame&) = delete;
    CFocusFrame& operator=(const CFocusFrame&) = delete;

    static constexpr int RING_WIDTH = 2;
    // The controls that get the ring: all but windows themselves and the
    // controls of popups (a drop-down list or a menu marks its current row).
    static bool NeedsRing(const QWidget* widget);
    // The ring's colour: the palette's highlight, darkened to a relative
    // luminance of at most MAX_RING_LUMINANCE. Such a colour has 3:1 or more
    // against every ground of luminance 0.175 or more, which is every ground
    // on which black text reads at 4.5:1.
    static constexpr double MAX_RING_LUMINANCE = 0.025;
    static QColor RingColour(const QPalette& palette);
    // Where the ring lies on `widget`, in its coordinates.
    static QRect RingRect(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnFocusChanged(QWidget* now);
    void Place();

    QPointer<QWidget> m_target;
    QPointer<QWidget> m_ring;  // a child of the target while it has the focus, else hidden
    QMetaObject::Connection m_tabMoves;  // a tab bar's current tab
};
