// An edit that paints itself in a text colour and a background colour of its
// own. The panels set the two colours each time they compare a field's edited
// value with the reported one (changed: CHANGED_TEXT on CHANGED_BACK,
// unchanged: black on white); the control keeps and paints what it is given.
// Its notifications are those of a plain edit (textChanged, focus loss).
#pragma once

#include <QBrush>
#include <QLineEdit>

#include "platform/types.h"

class CColorEdit : public QLineEdit {
public:
    // The colours the panels use for a value that differs from the reported one.
    static constexpr COLORREF CHANGED_TEXT = RGB(220, 0, 24);
    static constexpr COLORREF CHANGED_BACK = RGB(180, 255, 180);
    static constexpr COLORREF PLAIN_TEXT = RGB(0, 0, 0);
    static constexpr COLORREF PLAIN_BACK = RGB(255, 255, 255);

    // Black text on the 3-D face colour of the moment.
    explicit CColorEdit(QWidget* parent = nullptr);
    ~CColorEdit() override;

    // Each setter stores the colour and repaints the control at once.
    void SetTextColor(COLORREF color);
    void SetBkColor(COLORREF color);
    // Read-only keeps the stored background; editable makes white the stored background.
    void SetReadOnly(BOOL readOnly);

    COLORREF GetTextColor() const { return m_crTextColor; }
    COLORREF GetBkColor() const { return m_crBkColor; }
    // The brush the background is painted with: always solid, of GetBkColor().
    const QBrush& GetBkBrush() const { return m_brBkgnd; }

private:
    void ApplyColors();

    QBrush m_brBkgnd;
    COLORREF m_crBkColor;
    COLORREF m_crTextColor;
};
