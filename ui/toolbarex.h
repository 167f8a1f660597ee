// CToolBarEx: a toolbar carrying two editable combo boxes (CSmartComboBox).
// Enter in either echoes the typed command in a message box and adds it to
// that combo's list.
//
// CSmartComboBox keeps its list as most-recently-used first, at most ten items.
#pragma once

#include <QComboBox>
#include <QFont>
#include <QToolBar>

#include "platform/cstring.h"
#include "platform/types.h"

class CSmartComboBox : public QComboBox {
public:
    explicit CSmartComboBox(QWidget* parent = nullptr);

    // The combo's font: `height` below 0 is the character height in pixels,
    // above 0 the cell height; `weight` 400 normal, 700 bold.
    BOOL CreateFont(int height, int weight, const CString& face);
    // Puts `text` at the top, removing an equal item (case ignored) and, with
    // the list full, the last one. Returns the new index; -1 for empty text.
    int AddString(const CString& text);
    // The same at `index` (-1 or past the end: at the end).
    int InsertString(int index, const CString& text);

    int GetMaxItems() const { return m_nMaxItems; }
    const QFont& GetCreatedFont() const { return m_font; }
    // The edit's selection as CB_GETEDITSEL gives it: start in the low word, end in the high word.
    DWORD GetEditSel() const;
    CString GetItemText(int index) const;

private:
    // Removes the item equal to `text` and, with the list still full, the last
    // one; returns where the equal item stood (-1: none).
    int MakeRoomFor(const CString& text);

    QFont m_font;
    int m_nMaxItems = 10;
    int m_nFontHeight = -10;
    int m_nFontWeight = 400;
    CString m_strFontFace = u"MS Sans Serif";
};

class CToolBarEx : public QToolBar {
public:
    explicit CToolBarEx(QWidget* parent = nullptr);

    // Button `index` becomes a slot `width` pixels wide holding `combo` with id
    // `id`; its list drops `dropHeight` pixels. FALSE without such a button.
    BOOL CreateComboBox(CSmartComboBox& combo, int index, UINT id, int width, int dropHeight);
    // IDOK (Enter in a combo) reports and keeps each combo's typed command.
    // Returns FALSE: every command goes on to the toolbar's own handling.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public:
    CSmartComboBox m_wndCombo1;
    CSmartComboBox m_wndCombo2;
};
