// An edit control shown as a pane: only two of the frame's 22 are ever made.
// It draws its own one-pixel frame and, while the pane size limits are on,
// shows the pane's tracking sizes.
#pragma once

#include <QPointer>
#include <QSize>
#include <QString>

#include <QPlainTextEdit>
class QWidget;

class CEditPane {
public:
    CEditPane() = default;
    CEditPane(const CEditPane&) = delete;
    CEditPane& operator=(const CEditPane&) = delete;

    bool Create(QWidget* parent, int id);
    bool HasWindow() const { return !m_pWnd.isNull(); }
    QPlainTextEdit* GetWindow() const { return m_pWnd.data(); }
    void SetBorderStyle(bool thin, bool staticEdge, bool clientEdge);
    // While the limits are on: light orange when the pane has a minimum size,
    // and the tracking-size text.
    void ShowTrackingSizes(bool limitsOn, QSize minSize, QSize maxSize, QSize current);

    static QString TrackingSizeText(QSize minSize, QSize maxSize, QSize current);

private:
    QPointer<QPlainTextEdit> m_pWnd;
};
