/*
 * Draws value pairs as a square-wave trace over a time axis, with a selection band behind it.
 * SetText parses and stores the pairs, the mouse functions move the ends of the selection, and
 * these changes only store state and call update(), so the drawing itself happens in paintEvent. A
 * press has to come first: m_bDragging gates both the moves and the release.
 */
#include "ui/mosaicgraphicview.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cstdint>

#include "platform/qt/qtconvert.h"

namespace {

const QColor BackColor(0, 0, 0);
const QColor SelectionColor(0, 64, 128);
const QColor ScaleColor(192, 192, 192);
const QColor TraceColor(0, 224, 0);

// Tick marks at each tenth of the drawing area: long at the ends, middling in the middle.
int TickLength(int i)
{
    if (i == 0 || i == 10)
        return 7;
    return i == 5 ? 5 : 3;
}

}  // namespace

CMosaicGraphicView::CMosaicGraphicView(QWidget* parent) : QWidget(parent)
{
    // The paint fills every pixel itself: no separate erase of the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
}

void CMosaicGraphicView::SetText(const CString& text)
{
    ResetSelection();
    // Text and pairs are kept or dropped together, so an old trace never stays behind after a
    // rejected text.
    if (ParseMosaicPairs(text, m_arrPairs)) {
        m_strText = text;
    } else {
        m_strText.Empty();
        m_arrPairs.clear();
    }
    m_nPairCount = static_cast<int>(m_arrPairs.size());
    update();
}

void CMosaicGraphicView::SetShow(bool show)
{
    m_bShow = show;
    update();
}

int CMosaicGraphicView::ClampX(int x) const
{
    // The inner max keeps the upper bound at 0 for a control of no width; std::clamp needs its low
    // bound not above the high one.
    return std::clamp(x, 0, std::max(0, width() - 1));
}

void CMosaicGraphicView::OnLButtonDown(const QPoint& point)
{
    if (!rect().contains(point))
        return;
    m_nSelStartX = point.x();
    m_nSelEndX = std::max(0, width() - 1);
    m_bDragging = true;
    m_bSelected = false;
    setFocus(Qt::MouseFocusReason);
    update();
}

void CMosaicGraphicView::OnMouseMove(const QPoint& point)
{
    if (!m_bDragging)
        return;
    m_nSelEndX = ClampX(point.x());
    update();
}

void CMosaicGraphicView::OnLButtonUp(const QPoint& point)
{
    if (!m_bDragging || point.x() == m_nSelStartX)
        return;
    m_nSelEndX = ClampX(point.x());
    m_bDragging = false;
    m_bSelected = true;
    update();
}

void CMosaicGraphicView::ResetSelection()
{
    m_nSelStartX = 0;
    m_nSelEndX = 0;
    m_bDragging = false;
    m_bSelected = false;
    m_nMarker1 = -1;
    m_nMarker2 = -1;
    update();
}

void CMosaicGraphicView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    update();
}

void CMosaicGraphicView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), BackColor);
    if (m_bDragging || m_bSelected) {
        // A drag may run leftwards, so the ends are put in order first. Both end columns are
        // painted: from 30 back to 10 gives left 10 and width 21.
        const int left = std::min(m_nSelStartX, m_nSelEndX);
        const int right = std::max(m_nSelStartX, m_nSelEndX);
        p.fillRect(QRect(left, 0, right - left + 1, height()), SelectionColor);
    }
    if (!m_strText.IsEmpty() && m_nPairCount > 0 && m_bShow)
        DrawGraph(p);
}

void CMosaicGraphicView::DrawGraph(QPainter& p)
{
    const MosaicTimeScale scale = MosaicTimeScaleFor(m_nScale);
    const int h = height();
    const int areaLeft = LEFT_MARGIN;
    const int areaWidth = width() - LEFT_MARGIN - RIGHT_MARGIN;
    // At 75 pixels or narrower the margins leave no area, and the scale and labels are skipped
    // too.
    if (areaWidth <= 0 || h <= 0)
        return;

    p.setPen(ScaleColor);
    for (int i = 0; i <= 10; ++i) {
        // Multiplying before dividing puts the last tick exactly on the right edge: 205 * 10 / 10
        // is 205, while 205 / 10 * 10 would be 200.
        const int x = areaLeft + areaWidth * i / 10;
        const int len = TickLength(i);
        p.drawLine(x, 0, x, len - 1);
        p.drawLine(x, h - 1, x, h - len);
    }
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(12);
    p.setFont(font);
    const QRect labelBox(2, 0, LEFT_MARGIN - 4, h);
    p.drawText(labelBox, Qt::AlignLeft | Qt::AlignTop, platform::qt::ToQString(scale.label));
    p.drawText(labelBox, Qt::AlignLeft | Qt::AlignBottom, QString::asprintf("%d p.", m_nPairCount));

    // Each pair is a high stretch of its first number and a low one of its
    // second, in time units; the area is ten times the scale factor wide.
    const int64_t span = static_cast<int64_t>(scale.factor) * 10;
    // Times past the span are pinned to the right edge. With a factor of 10 the span is 100, so in
    // an area 400 wide t = 25 lands at 50 + 100 = 150.
    auto xAt = [&](int64_t t) {
        return areaLeft + static_cast<int>(std::min(t, span) * areaWidth / span);
    };
    const int high = h / 4;
    const int low = h - 1 - h / 4;
    QPolygon trace;
    trace << QPoint(areaLeft, low);
    int64_t t = 0;
    for (const MosaicPair& pair : m_arrPairs) {
        // Further pairs would all collapse onto the right edge.
        if (t >= span)
            break;
        const int x0 = xAt(t);
        t += pair.first;
        const int x1 = xAt(t);
        t += pair.second;
        const int x2 = xAt(t);
        trace << QPoint(x0, low) << QPoint(x0, high) << QPoint(x1, high) << QPoint(x1, low) << QPoint(x2, low);
    }
    // The extra column is the right edge itself, where xAt puts the end of the span.
    p.setClipRect(QRect(areaLeft, 0, areaWidth + 1, h));
    p.setPen(QPen(TraceColor, 1));
    p.drawPolyline(trace);
}
