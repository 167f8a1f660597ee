// The program's style: the platform's own, with the tool bars' extension
// arrow drawn by the program. The platform style reads that arrow from a
// picture with format detection, which loads every image plug-in before the
// window's first paint.
//
// A main-window tool bar of the Fusion style is a gradient across the bar
// with half-transparent lines along it. Qt's raster engine blends such a line
// as one span per pixel and hands a long line's spans to worker threads, so a
// bar as wide as the window would start threads and wait for them at the
// first paint. The program draws the same pixels as one opaque line per pixel
// row (or column) of the bar, which the engine fills on the UI thread.
//
// Fusion's pictures of a pane's title bar buttons are made once.
//
// A hidden header gives its sections no size of its own, so that a tree
// sized by its contents (the Devices tree) is sized by its rows alone and
// does not load the bold font a header's caption is measured in.
#pragma once

#include <QIcon>
#include <QProxyStyle>

#include <map>

class CProgramStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;

private:
    mutable std::map<StandardPixmap, QIcon> m_titleBarIcons;
    // Draws a main-window tool bar as described above; false where it cannot
    // (another base style, a scaled or translucent painter), and nothing is drawn.
    bool DrawToolBarByLines(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
};
