/*
 * Keeps a text colour, a background colour and a solid brush of the background, and writes them
 * into the widget's palette whenever one changes. The constructor and both setters end in
 * ApplyColors; SetReadOnly reaches it through SetBkColor.
 */
#include "ui/coloredit.h"

#include <QApplication>
#include <QPalette>

#include "platform/qt/xtptaskpanel.h"

using platform::qt::ColorFromColorref;
using platform::qt::ColorrefFromColor;

CColorEdit::CColorEdit(QWidget* parent)
    : QLineEdit(parent),
      m_crBkColor(ColorrefFromColor(QApplication::palette().color(QPalette::Active, QPalette::Button))),
      m_crTextColor(RGB(0, 0, 0))
{
    m_brBkgnd = QBrush(ColorFromColorref(m_crBkColor), Qt::SolidPattern);
    ApplyColors();
}

CColorEdit::~CColorEdit() = default;

void CColorEdit::SetTextColor(COLORREF color)
{
    m_crTextColor = color;
    ApplyColors();
}

void CColorEdit::SetBkColor(COLORREF color)
{
    m_crBkColor = color;
    m_brBkgnd = QBrush(ColorFromColorref(color), Qt::SolidPattern);
    ApplyColors();
}

void CColorEdit::SetReadOnly(BOOL readOnly)
{
    // White replaces the stored colour, so a control that was editable once stays white when it
    // turns read-only again.
    SetBkColor(readOnly ? m_crBkColor : RGB(255, 255, 255));
    setReadOnly(readOnly != FALSE);
}

void CColorEdit::ApplyColors()
{
    // Editable and read-only, focused or not: the same two colours.
    QPalette p = palette();
    const QColor text = ColorFromColorref(m_crTextColor);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        p.setBrush(g, QPalette::Base, m_brBkgnd);
        p.setBrush(g, QPalette::Window, m_brBkgnd);
        p.setColor(g, QPalette::Text, text);
        p.setColor(g, QPalette::WindowText, text);
    }
    setPalette(p);
    // A hidden control needs no immediate repaint; Qt paints it when it is shown.
    if (isVisible())
        repaint();
}
