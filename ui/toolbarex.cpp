/*
 * Runs a toolbar with two editable combo boxes, from placing them to handling Enter. Both combos
 * start hidden, and CreateComboBox swaps an existing toolbar button for one, so the buttons must
 * be added first. A key press in a combo's line edit passes through eventFilter, which turns Enter
 * into an IDOK call to OnCommand; that looks at both combos, not just the one that had the key.
 */
#include "ui/toolbarex.h"

#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <cstdlib>

#include "platform/modal.h"
#include "platform/qt/qtconvert.h"

using platform::qt::FromQString;
using platform::qt::ToQString;

// ---- CSmartComboBox -------------------------------------------------------------

CSmartComboBox::CSmartComboBox(QWidget* parent) : QComboBox(parent)
{
    // This creates the line edit that GetEditSel reads and on which the toolbar installs its event
    // filter.
    setEditable(true);
    // The list changes only through AddString and InsertString.
    setInsertPolicy(QComboBox::NoInsert);
    CreateFont(m_nFontHeight, m_nFontWeight, m_strFontFace);
}

BOOL CSmartComboBox::CreateFont(int height, int weight, const CString& face)
{
    QFont font(ToQString(face));
    // Either sign ends as a positive pixel size, so -10 gives 10 pixels; 0 leaves QFont's default
    // size.
    if (height < 0)
        font.setPixelSize(-height);
    else if (height > 0)
        font.setPixelSize(height);
    // A weight of 0 becomes 400, and the clamp keeps the rest within the 1 to 1000 that QFont
    // accepts.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight == 0 ? 400 : weight, 1, 1000)));
    m_font = font;
    setFont(m_font);
    return TRUE;
}

CString CSmartComboBox::GetItemText(int index) const
{
    return FromQString(itemText(index));
}

DWORD CSmartComboBox::GetEditSel() const
{
    const QLineEdit* edit = lineEdit();
    if (!edit)
        return 0;
    // Without a selection both words hold the caret position: a caret after "abc" gives
    // 0x00030003, while selecting its last two characters gives 0x00030001.
    int start = edit->cursorPosition(), end = start;
    if (edit->hasSelectedText()) {
        start = edit->selectionStart();
        end = edit->selectionEnd();
    }
    return static_cast<DWORD>(start & 0xFFFF) | (static_cast<DWORD>(end & 0xFFFF) << 16);
}

int CSmartComboBox::MakeRoomFor(const CString& text)
{
    // An exact match as the combo box finds one: the whole text, case ignored.
    const int found = findText(ToQString(text), Qt::MatchFixedString);
    // Removing the equal item first takes a full list from ten to nine, so the check below then
    // spares the last item.
    if (found >= 0)
        removeItem(found);
    if (count() >= m_nMaxItems)
        removeItem(m_nMaxItems - 1);
    return found;
}

int CSmartComboBox::AddString(const CString& text)
{
    return InsertString(0, text);
}

int CSmartComboBox::InsertString(int index, const CString& text)
{
    // Leaves before MakeRoomFor, so empty text never costs the list an item.
    if (text.IsEmpty())
        return -1;
    const int found = MakeRoomFor(text);
    if (found >= 0 && index >= 0 && found <= index)
        --index;
    if (index < 0 || index > count())
        index = count();
    insertItem(index, ToQString(text));
    return index;
}

// ---- CToolBarEx -----------------------------------------------------------------

CToolBarEx::CToolBarEx(QWidget* parent) : QToolBar(parent), m_wndCombo1(this), m_wndCombo2(this)
{
    m_wndCombo1.hide();
    m_wndCombo2.hide();
    // Enter in a combo's edit is the toolbar's IDOK command.
    for (CSmartComboBox* combo : {&m_wndCombo1, &m_wndCombo2})
        combo->lineEdit()->installEventFilter(this);
}

bool CToolBarEx::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnCommand(IDOK, 0);
            // Consumes the key, so the line edit does not handle Enter as well.
            return true;
        }
    }
    return QToolBar::eventFilter(watched, event);
}

BOOL CToolBarEx::CreateComboBox(CSmartComboBox& combo, int index, UINT id, int width, int dropHeight)
{
    const QList<QAction*> buttons = actions();
    if (index < 0 || index >= buttons.size())
        return FALSE;
    QAction* button = buttons[index];
    combo.setObjectName(QString::number(id));
    combo.setFixedWidth(width);
    // The list shows as many rows as fit in the drop-down height.
    const int row = std::max(1, combo.fontMetrics().height() + 2);
    // With a row of 15 pixels, a drop height of 100 shows 6 rows; at least one always shows.
    combo.setMaxVisibleItems(std::max(1, dropHeight / row));
    // The button marks the insertion place, so it can be removed only afterwards; the combo then
    // stands at the button's index.
    QAction* slot = insertWidget(button, &combo);
    slot->setData(static_cast<int>(id));
    removeAction(button);
    combo.show();
    return TRUE;
}

BOOL CToolBarEx::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (wParam == static_cast<WPARAM>(IDOK) && lParam == 0) {
        CSmartComboBox* combos[2] = {&m_wndCombo1, &m_wndCombo2};
        for (int i = 0; i < 2; ++i) {
            CSmartComboBox& combo = *combos[i];
            // An empty edit has its caret at 0 and is skipped.
            if (combo.GetEditSel() == 0)
                continue;
            const CString text = FromQString(combo.currentText());
            AfxMessageBox(CString::Formatted(u"Command from ComboBox[%d]: %s", i + 1, text));
            combo.addItem(ToQString(text));
            combo.clearEditText();
        }
    }
    return FALSE;
}
