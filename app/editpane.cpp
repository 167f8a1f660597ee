/*
 * Holds one plain text box that Create makes hidden under its parent. The parent owns the box;
 * once it is deleted the QPointer reads null, and the methods that style or fill it return early.
 */
#include "app/editpane.h"

#include <QPlainTextEdit>

bool CEditPane::Create(QWidget* parent, int id)
{
    // A second call fails while the first box lives.
    if (m_pWnd || !parent)
        return false;
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(QStringLiteral("EditPane%1").arg(id));
    edit->setVisible(false);
    m_pWnd = edit;
    return true;
}

void CEditPane::SetBorderStyle(bool thin, bool staticEdge, bool clientEdge)
{
    if (!m_pWnd)
        return;
    // The strongest edge wins: client, then static, then thin.
    if (clientEdge)
        m_pWnd->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    else if (staticEdge)
        m_pWnd->setFrameStyle(QFrame::Box | QFrame::Plain);  // its own one-pixel frame
    else if (thin)
        m_pWnd->setFrameStyle(QFrame::Box | QFrame::Plain);
    else
        m_pWnd->setFrameStyle(QFrame::NoFrame);
}

QString CEditPane::TrackingSizeText(QSize minSize, QSize maxSize, QSize current)
{
    return QStringLiteral("Tracking Size:\r\nMin (%1, %2)\r\nMax (%3, %4)\r\nCurrent (%5, %6)")
        .arg(minSize.width())
        .arg(minSize.height())
        .arg(maxSize.width())
        .arg(maxSize.height())
        .arg(current.width())
        .arg(current.height());
}

void CEditPane::ShowTrackingSizes(bool limitsOn, QSize minSize, QSize maxSize, QSize current)
{
    if (!m_pWnd)
        return;
    // One direction is enough: a minimum of (0, 40) tints, (0, 0) does not.
    const bool tinted = limitsOn && (minSize.width() > 0 || minSize.height() > 0);
    // An empty sheet removes the tint; with limits off the old text stays.
    m_pWnd->setStyleSheet(tinted ? QStringLiteral("background: rgb(255, 229, 191);") : QString());
    if (limitsOn)
        m_pWnd->setPlainText(TrackingSizeText(minSize, maxSize, current));
}
