// CMACAddrEdit: a single-line edit that enforces a character mask, by default
// a MAC address "##:##:##:##:##:##".
//
// Each "#" is a placeholder for one valid character (by default 0-9 and A-F),
// every other mask character a separator the control writes itself. Typing
// writes over placeholders instead of inserting, lower case becomes upper case,
// and characters outside the valid set are dropped silently. Cut and Delete
// turn selected placeholders into "0" (nothing goes to the clipboard), and a
// paste lines the pasted text up with the mask.
#pragma once

#include <QLineEdit>

#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

// The edit messages the control answers in its own way (SendMessage).
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;

class CMACAddrEdit : public QLineEdit {
public:
    explicit CMACAddrEdit(QWidget* parent = nullptr);
    ~CMACAddrEdit() override;

    // A mask of 2..254 characters holding at least one "#"; FALSE (old mask kept) otherwise.
    // A new mask empties the text.
    BOOL SetMask(const CString& mask);
    CString GetMask() const { return m_strMask; }
    // FALSE (old set kept) for an empty set; a new set empties the text.
    BOOL SetValidChars(const std::vector<UINT>& chars);
    const std::vector<UINT>& GetValidChars() const { return m_arrValidChars; }
    BOOL IsValidChar(UINT ch) const;
    // Shows the raw characters (no separators) through the mask: AABBCC shows as AA:BB:CC.
    BOOL SetText(const CString& raw);
    // The raw characters of the shown text, separators left out.
    CString GetText() const;

    // WM_CUT and WM_CLEAR: selected placeholders become "0" (at the end of the text
    // they are deleted); nothing is copied.
    BOOL ClearSelection();
    // WM_PASTE: the clipboard's text lined up with the mask from the caret; FALSE
    // when the clipboard holds no text.
    BOOL Paste();
    // WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR as the control answers them; 0.
    LRESULT SendMessage(UINT message);

    // One typed character, as WM_CHAR brings it (8 is Backspace).
    void OnChar(UINT ch);

    BOOL m_bCtrlDown = FALSE;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    bool IsPlaceholder(int pos) const { return pos >= 0 && pos < m_strMask.GetLength() && m_strMask[pos] == u'#'; }
    // Replaces the character at `pos` inside the text, or appends it.
    static void PutChar(CString& text, int pos, char16_t ch);
    CString CurrentText() const;
    void GetSel(int& start, int& end) const;
    void WriteBack(const CString& text, int start, int end);
    char16_t PlaceholderChar(char16_t ch) const;

    CString m_strMask;
    std::vector<UINT> m_arrValidChars;
};
