// CMosaicGraphicView: a static control that draws a text of value pairs
// ("a-b a-b ...", see ParseMosaicPairs) as a trace along a time axis, with a
// time scale, tick marks, the pair count and a selection dragged along x.
// Nothing in this configuration creates it.
//
// The mouse functions are plain functions: the control's own mouse events do
// not reach them, its owner calls them.
#pragma once

#include <QWidget>

#include <vector>

#include "platform/cstring.h"
#include "shell/shelldormant.h"

class QPainter;

class CMosaicGraphicView : public QWidget {
public:
    // Margins of the drawing area, pixels.
    static constexpr int LEFT_MARGIN = 50;
    static constexpr int RIGHT_MARGIN = 25;

    explicit CMosaicGraphicView(QWidget* parent = nullptr);

    // Resets the selection, then takes the text and its pairs; a text that does
    // not parse leaves no text and no pairs.
    void SetText(const CString& text);
    const CString& GetText() const { return m_strText; }
    const std::vector<MosaicPair>& GetPairs() const { return m_arrPairs; }
    int GetPairCount() const { return m_nPairCount; }

    // The graph is drawn only while the show flag is set.
    void SetShow(bool show);
    bool GetShow() const { return m_bShow; }

    // A press inside the control starts a selection at its x (ending at the
    // right edge) and takes the focus; a move while selecting moves the end,
    // clamped to the control; a release away from the start x ends it.
    void OnLButtonDown(const QPoint& point);
    void OnMouseMove(const QPoint& point);
    void OnLButtonUp(const QPoint& point);
    // Clears the selection, sets both markers to -1 and repaints.
    void ResetSelection();

    int m_nScale = 2;  // time scale selector 0..4 (MosaicTimeScaleFor); nothing sets it
    int m_nSelStartX = 0;
    int m_nSelEndX = 0;
    bool m_bDragging = false;
    bool m_bSelected = false;
    int m_nMarker1 = -1;
    int m_nMarker2 = -1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int ClampX(int x) const;
    void DrawGraph(QPainter& p);

    CString m_strText;
    std::vector<MosaicPair> m_arrPairs;
    int m_nPairCount = 0;
    bool m_bShow = false;
};
