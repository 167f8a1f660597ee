/*
 * A click runs the modal colour dialog on the current colour, and an accepted choice goes through
 * SetColor, which keeps the value and redraws the swatch.
 */
#include "platform/qt/xtpcolorpicker.h"

#include <QPixmap>

#include "platform/qt/ccolordialog.h"
#include "platform/qt/qtconvert.h"

namespace platform::qt {

CXTPColorPicker::CXTPColorPicker(QWidget* parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, [this] { Choose(); });
}

void CXTPColorPicker::SetColor(COLORREF colour)
{
    m_color = colour;
    if (colour == NO_COLOR) {
        setIcon(QIcon());
        return;
    }
    QPixmap swatch(16, 10);
    swatch.fill(ToQColor(colour));
    setIcon(QIcon(swatch));
    setIconSize(swatch.size());
}

void CXTPColorPicker::Choose()
{
    // With no colour yet the dialog starts on black.
    CColorDialog dlg(m_color == NO_COLOR ? RGB(0, 0, 0) : m_color, window());
    if (dlg.DoModal() != IDOK)
        return;
    // The colour is stored before the callback runs, so GetColor() already gives the new one
    // there.
    SetColor(dlg.GetColor());
    if (m_onChosen)
        m_onChosen();
}

}  // namespace platform::qt
