// Synthetic mouse and key input for window tests: events are sent straight to
// a widget, as the platform would deliver them.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace zvtest {

inline void SendMouse(QWidget* w, QEvent::Type type, const QPoint& p, Qt::MouseButton button,
                      Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

inline void Press(QWidget* w, const QPoint& p, Qt::KeyboardModifiers mods = Qt::NoModifier,
                  Qt::MouseButton button = Qt::LeftButton)
{
    SendMouse(w, QEvent::MouseButtonPress, p, button, button, mods);
}

inline void Release(QWidget* w, const QPoint& p, Qt::KeyboardModifiers mods = Qt::NoModifier,
                    Qt::MouseButton button = Qt::LeftButton)
{
    SendMouse(w, QEvent::MouseButtonRelease, p, button, Qt::NoButton, mods);
}

// A move with the left button held (or with `buttons`).
inline void Move(QWidget* w, const QPoint& p, Qt::MouseButtons buttons = Qt::LeftButton,
                 Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    SendMouse(w, QEvent::MouseMove, p, Qt::NoButton, buttons, mods);
}

inline void Click(QWidget* w, const QPoint& p, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    Press(w, p, mods);
    Release(w, p, mods);
}

// Press, release, double click, release: what the platform delivers for a double click.
inline void DoubleClick(QWidget* w, const QPoint& p)
{
    Click(w, p);
    SendMouse(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    Release(w, p);
}

inline void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &release);
}

}  // namespace zvtest
