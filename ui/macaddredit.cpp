/*
 * Keeps the text of a line edit in step with a mask by routing each change through code that works
 * on character positions. Keys, composed text and menu commands end in OnChar, ClearSelection or
 * Paste; these take a copy of the text, change it by position and store it with WriteBack, which
 * also restores the caret. Position n of the text always belongs to position n of the mask, so
 * characters are removed only at the end of the text, and elsewhere they are overwritten.
 */
#include "ui/macaddredit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

#include "platform/qt/qtconvert.h"

namespace {

constexpr char16_t kBackspace = 8;

char16_t Upper(char16_t ch) { return (ch >= u'a' && ch <= u'z') ? static_cast<char16_t>(ch - u'a' + u'A') : ch; }

// Capitals are enough, since input is converted to upper case before it is looked up. For the same
// reason a lower-case letter in a set given to SetValidChars never matches.
std::vector<UINT> DefaultValidChars()
{
    std::vector<UINT> chars;
    for (char16_t c = u'0'; c <= u'9'; ++c)
        chars.push_back(c);
    for (char16_t c = u'A'; c <= u'F'; ++c)
        chars.push_back(c);
    return chars;
}

}  // namespace

CMACAddrEdit::CMACAddrEdit(QWidget* parent)
    : QLineEdit(parent), m_strMask(u"##:##:##:##:##:##"), m_arrValidChars(DefaultValidChars())
{
    // Text only ever arrives through the mask.
    setAcceptDrops(false);
    setDragEnabled(false);
}

CMACAddrEdit::~CMACAddrEdit() { m_arrValidChars.clear(); }

BOOL CMACAddrEdit::SetMask(const CString& mask)
{
    if (mask.GetLength() < 2 || mask.GetLength() > 254 || mask.Find(u'#') < 0)
        return FALSE;
    m_strMask = mask;
    // The old text was laid out for the old mask, so its positions would no longer fit.
    setText(QString());
    return TRUE;
}

BOOL CMACAddrEdit::SetValidChars(const std::vector<UINT>& chars)
{
    if (chars.empty())
        return FALSE;
    m_arrValidChars = chars;
    setText(QString());
    return TRUE;
}

BOOL CMACAddrEdit::IsValidChar(UINT ch) const
{
    return std::find(m_arrValidChars.begin(), m_arrValidChars.end(), ch) != m_arrValidChars.end() ? TRUE : FALSE;
}

// Replaces an invalid character instead of dropping it, so that those after it keep their places:
// "b" gives "B", and with the default set "g" gives "0".
char16_t CMACAddrEdit::PlaceholderChar(char16_t ch) const
{
    const char16_t upper = Upper(ch);
    return IsValidChar(upper) ? upper : u'0';
}

// Stops as soon as the raw characters run out, so no separator trails: "aabbc" shows as "AA:BB:C".
// Characters beyond the mask are ignored. A separator in the input would use up a placeholder, so
// "AA:B" would show as "AA:0B".
BOOL CMACAddrEdit::SetText(const CString& raw)
{
    CString shown;
    int next = 0;
    for (int pos = 0; pos < m_strMask.GetLength() && next < raw.GetLength(); ++pos) {
        if (IsPlaceholder(pos))
            shown += CString(PlaceholderChar(raw[next++]));
        else
            shown += CString(m_strMask[pos]);
    }
    setText(platform::qt::ToQString(shown));
    return TRUE;
}

CString CMACAddrEdit::GetText() const
{
    const CString text = CurrentText();
    CString raw;
    for (int pos = 0; pos < text.GetLength(); ++pos)
        if (IsPlaceholder(pos))
            raw += CString(PlaceholderChar(text[pos]));
    return raw;
}

void CMACAddrEdit::PutChar(CString& text, int pos, char16_t ch)
{
    if (pos < text.GetLength())
        text.SetAt(pos, ch);
    else
        text.Insert(text.GetLength(), ch);
}

CString CMACAddrEdit::CurrentText() const { return platform::qt::FromQString(text()); }

// Without a selection both ends are the caret position, so callers test start == end.
void CMACAddrEdit::GetSel(int& start, int& end) const
{
    if (hasSelectedText()) {
        start = selectionStart();
        end = selectionEnd();
    } else {
        start = end = cursorPosition();
    }
}

void CMACAddrEdit::WriteBack(const CString& text, int start, int end)
{
    // setText drops the selection and moves the caret to the end, so both are set again below.
    // Clamping start first keeps the range for end valid when the text has become shorter.
    setText(platform::qt::ToQString(text));
    const int length = text.GetLength();
    start = std::clamp(start, 0, length);
    end = std::clamp(end, start, length);
    if (end > start)
        setSelection(start, end - start);
    else
        setCursorPosition(start);
}

void CMACAddrEdit::OnChar(UINT code)
{
    CString text = CurrentText();
    int start = 0, end = 0;
    GetSel(start, end);
    const char16_t ch = Upper(static_cast<char16_t>(code));
    if (ch == kBackspace) {
        // With no selection, Backspace works on the one character left of the caret.
        if (start == end && start > 0)
            --start;
        // At the end of the text characters can really go: "AA:BB" becomes "AA:B". Further left
        // they turn into "0" and separators stay, so Backspace after the second "A" gives "A0:BB"
        // with the caret at 1.
        if (end == text.GetLength()) {
            text.Delete(start, end - start);
        } else {
            for (int pos = start; pos < end; ++pos)
                if (IsPlaceholder(pos))
                    text.SetAt(pos, u'0');
        }
        WriteBack(text, start, start);
        return;
    }
    const int maskLength = m_strMask.GetLength();
    if (IsValidChar(ch)) {
        if (start >= maskLength)
            return;
        // A separator due at this position is written first: typing "c" after "AA" gives "AA:C".
        if (!IsPlaceholder(start)) {
            PutChar(text, start, m_strMask[start]);
            ++start;
        }
        if (IsPlaceholder(start)) {
            PutChar(text, start, ch);
            ++start;
        }
        WriteBack(text, start, start);
        return;
    }
    // A typed separator counts only where the mask has that same character; anything else is
    // dropped here.
    if (start < maskLength && !IsPlaceholder(start) && ch == m_strMask[start]) {
        PutChar(text, start, ch);
        ++start;
        WriteBack(text, start, start);
    }
}

// Inside the text the length is kept: with "BB" selected, "AA:BB:CC" becomes "AA:00:CC" and the
// selection remains. When the selection reaches the end of the text it is deleted, and WriteBack
// reduces the range to a caret.
BOOL CMACAddrEdit::ClearSelection()
{
    CString text = CurrentText();
    int start = 0, end = 0;
    GetSel(start, end);
    if (start == end)
        return TRUE;
    if (end == text.GetLength()) {
        text.Delete(start, end - start);
    } else {
        for (int pos = start; pos < end; ++pos)
            text.SetAt(pos, IsPlaceholder(pos) ? u'0' : m_strMask[pos]);
    }
    WriteBack(text, start, end);
    return TRUE;
}

BOOL CMACAddrEdit::Paste()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const CString pasted = clipboard ? platform::qt::FromQString(clipboard->text()) : CString();
    if (pasted.IsEmpty())
        return FALSE;
    CString text = CurrentText();
    int start = 0, end = 0;
    GetSel(start, end);
    const bool selection = start != end;
    const int textLength = text.GetLength();
    // A paste over a selection stops at its end; otherwise it may cover as many positions as the
    // mask has left. An empty text with the default mask gives a limit of 17.
    const int limit = selection ? end : start + (m_strMask.GetLength() - textLength);
    for (int k = 0; k < pasted.GetLength(); ++k) {
        const int pos = start + k;
        if (pos >= limit || pos > text.GetLength())
            break;
        // Each pasted character uses up one position, even where the mask puts its own separator.
        // "aa-bb" pasted into an empty field gives "AA:BB", but "aabb" gives "AA:B", because its
        // third character falls on the separator.
        PutChar(text, pos, IsPlaceholder(pos) ? PlaceholderChar(pasted[k]) : m_strMask[pos]);
    }
    if (selection)
        WriteBack(text, start, end);
    else
        WriteBack(text, start, start + m_strMask.GetLength() - textLength - 1);
    return TRUE;
}

LRESULT CMACAddrEdit::SendMessage(UINT message)
{
    switch (message) {
    case WM_CUT:
    case WM_CLEAR:
        ClearSelection();
        break;
    case WM_PASTE:
        Paste();
        break;
    case WM_COPY:
        copy();
        break;
    default:
        break;
    }
    return 0;
}

void CMACAddrEdit::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    if (key == Qt::Key_Control)
        m_bCtrlDown = TRUE;
    const bool ctrl = m_bCtrlDown || (e->modifiers() & Qt::ControlModifier);
    if (key == Qt::Key_Insert)
        return;  // never overtype mode, and no Shift+Insert paste either
    // Handled before the editing keys below, so a read-only field can still copy and move the
    // caret, while Delete and Backspace are swallowed.
    if (isReadOnly()) {
        if (ctrl && key == Qt::Key_C)
            SendMessage(WM_COPY);
        else if (key != Qt::Key_Delete && key != Qt::Key_Backspace)
            QLineEdit::keyPressEvent(e);
        return;
    }
    if (key == Qt::Key_Delete) {
        SendMessage(WM_CUT);
        return;
    }
    if (ctrl && (key == Qt::Key_X || key == Qt::Key_C || key == Qt::Key_V)) {
        SendMessage(key == Qt::Key_X ? WM_CUT : key == Qt::Key_C ? WM_COPY : WM_PASTE);
        return;
    }
    if (key == Qt::Key_Backspace) {
        OnChar(kBackspace);
        return;
    }
    const QString text = e->text();
    // Enter, Tab and Escape also carry text, but as control characters, so the category test lets
    // them through to the base class.
    if (!text.isEmpty() && !ctrl && text.front().category() != QChar::Other_Control) {
        for (QChar c : text)
            OnChar(c.unicode());
        return;
    }
    // Editing shortcuts that would bypass the mask are dropped; caret keys,
    // Select All, Enter, Tab and Escape take the edit's own path.
    if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo) || e->matches(QKeySequence::Cut) ||
        e->matches(QKeySequence::Paste) || e->matches(QKeySequence::DeleteEndOfWord) ||
        e->matches(QKeySequence::DeleteStartOfWord) || e->matches(QKeySequence::DeleteEndOfLine) ||
        e->matches(QKeySequence::DeleteCompleteLine))
        return;
    QLineEdit::keyPressEvent(e);
}

void CMACAddrEdit::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Control)
        m_bCtrlDown = FALSE;
    QLineEdit::keyReleaseEvent(e);
}

void CMACAddrEdit::inputMethodEvent(QInputMethodEvent* e)
{
    // Composed characters are typed one by one through the mask.
    for (QChar c : e->commitString())
        OnChar(c.unicode());
    // The base class is not called, as it would insert the composed text without the mask.
    e->accept();
}

void CMACAddrEdit::contextMenuEvent(QContextMenuEvent* e)
{
    // Takes the place of Qt's standard menu, whose actions would edit the text directly. The
    // entries go through SendMessage like the keys do, so Cut and Delete both end in
    // ClearSelection.
    QMenu menu(this);
    const bool selection = hasSelectedText();
    menu.addAction(QStringLiteral("Cu&t"), this, [this] { SendMessage(WM_CUT); })->setEnabled(selection && !isReadOnly());
    menu.addAction(QStringLiteral("&Copy"), this, [this] { SendMessage(WM_COPY); })->setEnabled(selection);
    menu.addAction(QStringLiteral("&Paste"), this, [this] { SendMessage(WM_PASTE); })->setEnabled(!isReadOnly());
    menu.addAction(QStringLiteral("&Delete"), this, [this] { SendMessage(WM_CLEAR); })->setEnabled(selection && !isReadOnly());
    menu.addSeparator();
    menu.addAction(QStringLiteral("Select &All"), this, [this] { selectAll(); });
    menu.exec(e->globalPos());
}
