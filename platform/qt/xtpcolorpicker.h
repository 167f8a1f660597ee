// CXTPColorPicker: a push button that shows a colour and lets the user choose
// another one in the colour dialog (platform/qt/ccolordialog.h). A dialog
// puts one in the place of a template button (CDialog::SubclassDlgItem) and
// has it report a chosen colour as CPN_XTP_SELENDOK of that button:
//
//   auto* picker = new CXTPColorPicker;
//   picker->SetColor(m_crBorder);
//   picker->SetOnChosen([this] { SendNotify(IDC_COLOR, CPN_XTP_SELENDOK); });
//   SubclassDlgItem(IDC_COLOR, picker);
//
// Cancelling the colour dialog changes nothing and reports nothing.
#pragma once

#include <QPushButton>

#include <functional>

#include "platform/types.h"

// Notification code of a colour chosen in the picker.
constexpr UINT CPN_XTP_SELENDOK = 10028;

namespace platform::qt {

class CXTPColorPicker : public QPushButton {
public:
    // No colour: the button shows no swatch.
    static constexpr COLORREF NO_COLOR = static_cast<COLORREF>(-1);

    explicit CXTPColorPicker(QWidget* parent = nullptr);

    // Shows `colour` (NO_COLOR: none); reports nothing.
    void SetColor(COLORREF colour);
    COLORREF GetColor() const { return m_color; }
    // Runs after the user chose a colour (GetColor() gives it).
    void SetOnChosen(std::function<void()> onChosen) { m_onChosen = std::move(onChosen); }

private:
    void Choose();

    COLORREF m_color = NO_COLOR;
    std::function<void()> m_onChosen;
};

}  // namespace platform::qt
