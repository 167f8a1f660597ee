/*
 * Builds an IPv4 entry box out of four digit-only line edits inside one frame, which paints the
 * dots between them. Each edit sends its navigation keys and finished keystrokes up to the frame,
 * which moves the focus, checks full fields and notifies the owner. Dialog code reaches the
 * address through window-style messages, wrapped by the two exchange functions at the end. Range
 * checks happen twice: while typing, unless the style turns that off, and again whenever the
 * address is read.
 */
#include "ui/ipaddrctl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <cstdlib>

#include "platform/modal.h"
#include "platform/qt/cdialog.h"

namespace {

constexpr int kEdge = 2;  // the system's 3-D edge height
constexpr int kFieldLimit = 3;

const char16_t* const kMissingValue = u"Missing value in IP address";

CString OutOfRangeText(long value)
{
    return CString::Formatted(u"%d is not a valid entry.  Please specify a value between 0 and 255 for this field.",
                           static_cast<int>(value));
}

// Empty text converts to 0, so a caller that must tell an empty field from a zero has to test for
// emptiness first.
long FieldNumber(const QString& text) { return std::strtol(text.toLatin1().constData(), nullptr, 10); }

}  // namespace

// ---- CIPAddrEdit -----------------------------------------------------------------------

CIPAddrEdit::CIPAddrEdit(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    setMaxLength(kFieldLimit);
    // Digits only, whatever way they come in (typed keys are filtered before).
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), this));
    // Click focus only: the four edits stay out of the Tab order, and the whole control counts as
    // one tab stop.
    setFocusPolicy(Qt::ClickFocus);
}

// Qt's default event handling spends Tab on moving the focus before keyPressEvent sees it, so
// plain Tab and Backtab are diverted here. With Ctrl or Alt held they keep the default handling.
bool CIPAddrEdit::event(QEvent* e)
{
    if (m_pParent && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(e);
}

void CIPAddrEdit::keyPressEvent(QKeyEvent* e)
{
    // Without an owning control the edit behaves as an ordinary line edit.
    if (!m_pParent) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    const int key = e->key();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        m_pParent->OnChildChar(this, CIPAddrCtl::Nav::Tab, shift || key == Qt::Key_Backtab);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_pParent->OnChildChar(this, CIPAddrCtl::Nav::Enter, shift);
        return;
    case Qt::Key_Space:
    case Qt::Key_Period:
        m_pParent->OnChildChar(this, CIPAddrCtl::Nav::NextField, shift);
        return;
    case Qt::Key_Escape:
        if (!m_pParent->OnFieldEscape())
            QLineEdit::keyPressEvent(e);
        return;
    // The arrows leave the field only when the caret already stands at its edge; elsewhere they
    // move the caret within the digits.
    case Qt::Key_Left:
        if (CaretAtStart())
            m_pParent->OnChildChar(this, CIPAddrCtl::Nav::ArrowLeft, shift);
        else
            QLineEdit::keyPressEvent(e);
        return;
    case Qt::Key_Right:
        if (CaretAtEnd())
            m_pParent->OnChildChar(this, CIPAddrCtl::Nav::ArrowRight, shift);
        else
            QLineEdit::keyPressEvent(e);
        return;
    default:
        break;
    }
    const QString text = e->text();
    if (text.size() != 1) {
        // Keys without a character (Home, End, Delete, ...): the edit's own handling.
        QLineEdit::keyPressEvent(e);
        return;
    }
    const QChar c = text.front();
    // Control characters such as Backspace pass along with the digits, because they edit the text
    // too and the owner must hear of the change.
    if ((c >= u'0' && c <= u'9') || c.category() == QChar::Other_Control) {
        QLineEdit::keyPressEvent(e);
        // The length is read after the base class has applied the key, so the third digit already
        // counts: "25" plus "5" reports the field as full, while "2" plus "5" passes null.
        m_pParent->OnFieldTyped(QLineEdit::text().size() == kFieldLimit ? this : nullptr);
        return;
    }
    QApplication::beep();
}

// ---- CIPAddrCtl ------------------------------------------------------------------------

CIPAddrCtl::CIPAddrCtl(QWidget* parent, DWORD style)
    : QFrame(parent), m_bNoValidate((style & IPAS_NOVALIDATE) ? TRUE : FALSE)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    setAutoFillBackground(true);
    // The frame is the Qt parent of the edits and so deletes them. The back pointer has to be set
    // before any key arrives, since it switches on the routing of keys to this control.
    for (size_t i = 0; i < m_Addr.size(); ++i) {
        m_Addr[i] = new CIPAddrEdit(this);
        m_Addr[i]->m_pParent = this;
        m_Addr[i]->setProperty("zvId", static_cast<int>(i + 1));
    }
    // Comes after the loop because it also recolours all four fields.
    ApplyColors();
}

BOOL CIPAddrCtl::RegisterClass()
{
    // The static makes the registration run once; later calls return the first result.
    static const BOOL registered =
        platform::qt::CDialog::RegisterControlClass(u"IPAddr", [](QWidget* parent, DWORD style) -> QWidget* {
            return new CIPAddrCtl(parent, style);
        }) ? TRUE : FALSE;
    return registered;
}

// Field numbers here run from 1 to 4, as in nInField, while FieldIndex and the internal helpers
// count from 0.
CIPAddrEdit* CIPAddrCtl::GetField(int field) const
{
    if (field < 1 || field > 4)
        return nullptr;
    return m_Addr[static_cast<size_t>(field - 1)];
}

int CIPAddrCtl::FieldIndex(const CIPAddrEdit* field) const
{
    for (size_t i = 0; i < m_Addr.size(); ++i)
        if (m_Addr[i] == field)
            return static_cast<int>(i);
    return -1;
}

LRESULT CIPAddrCtl::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_IPADDR_GETADDRESS:
        return GetAddress(wParam != 0, reinterpret_cast<IPAddrValue*>(lParam));
    case WM_IPADDR_SETADDRESS: {
        const auto* bytes = reinterpret_cast<const BYTE*>(lParam);
        if (!bytes)
            return FALSE;
        // Text set here does not pass through keyPressEvent, so filling the control neither moves
        // the focus nor notifies the owner.
        for (size_t i = 0; i < m_Addr.size(); ++i)
            m_Addr[i]->setText(QString::number(static_cast<unsigned>(bytes[i])));
        return TRUE;
    }
    case WM_IPADDR_SETREADONLY:
        m_bReadOnly = wParam != 0 ? TRUE : FALSE;
        for (CIPAddrEdit* field : m_Addr)
            field->setReadOnly(m_bReadOnly);
        ApplyColors();
        update();
        return TRUE;
    default:
        return 0;
    }
}

// Reads the fields from left to right and stops at the first bad one, which gets the focus even
// when no message is wanted. For 10, 300, 0, 1 it sets nInField to 2 and returns FALSE. The octets
// gathered so far are not copied out, so the caller never gets half an address.
LRESULT CIPAddrCtl::GetAddress(bool showMessage, IPAddrValue* value)
{
    if (!value)
        return FALSE;
    *value = IPAddrValue();
    BYTE octets[4] = {};
    for (size_t i = 0; i < m_Addr.size(); ++i) {
        const QString text = m_Addr[i]->text();
        // An empty field becomes -1, which fails the range test and selects the "Missing value"
        // text instead of being read as 0.
        const long number = text.isEmpty() ? -1 : FieldNumber(text);
        if (number >= 0 && number <= 255) {
            octets[i] = static_cast<BYTE>(number);
            continue;
        }
        value->nInField = static_cast<int>(i + 1);
        if (showMessage)
            MessageBox(number < 0 ? CString(kMissingValue) : OutOfRangeText(number), u"Error", MB_ICONWARNING);
        FocusField(static_cast<int>(i), true);
        return FALSE;
    }
    value->nAddr1 = octets[0];
    value->nAddr2 = octets[1];
    value->nAddr3 = octets[2];
    value->nAddr4 = octets[3];
    return TRUE;
}

// Selecting the whole field lets the next digit replace its content; the arrow keys pass false so
// that they only move between fields.
void CIPAddrCtl::FocusField(int index, bool selectAll)
{
    CIPAddrEdit* field = m_Addr[static_cast<size_t>(index)];
    field->setFocus(Qt::OtherFocusReason);
    if (selectAll)
        field->selectAll();
}

void CIPAddrCtl::OnChildChar(CIPAddrEdit* field, Nav nav, bool shift)
{
    const int index = FieldIndex(field);
    if (index < 0)
        return;
    // The first and last fields are hard stops: moving left from index 0 or right from index 3
    // does nothing.
    switch (nav) {
    case Nav::Tab:
        MoveToTabStop(shift);
        break;
    case Nav::Enter:
        PressDefaultButton();
        break;
    case Nav::NextField:
        if (index < 3)
            FocusField(index + 1, true);
        break;
    case Nav::ArrowRight:
        if (index < 3)
            FocusField(index + 1, false);
        break;
    case Nav::ArrowLeft:
        if (index > 0)
            FocusField(index - 1, false);
        break;
    }
}

// Called after each digit or control key, with null while the field holds fewer than three digits.
// Typing 255 in the first field moves on to the second; 256 shows the message and stays, selected
// for retyping. The owner is notified in either case.
void CIPAddrCtl::OnFieldTyped(CIPAddrEdit* fullField)
{
    if (fullField) {
        const int index = FieldIndex(fullField);
        if (index >= 0 && CheckFullField(index) && index < 3)
            FocusField(index + 1, true);
    }
    Notify();
}

bool CIPAddrCtl::CheckFullField(int index)
{
    // The style skips only this check during typing; GetAddress still refuses values above 255.
    if (m_bNoValidate)
        return true;
    const long number = FieldNumber(m_Addr[static_cast<size_t>(index)]->text());
    if (number >= 0 && number <= 255)
        return true;
    MessageBox(OutOfRangeText(number), u"Error", MB_ICONWARNING);
    FocusField(index, true);
    return false;
}

bool CIPAddrCtl::OnFieldEscape()
{
    // Only a control inside a dialog that sits in another dialog (a sub-dialog)
    // hands Escape to the outer one.
    auto* inner = dynamic_cast<platform::qt::CDialog*>(parentWidget());
    auto* outer = inner ? dynamic_cast<platform::qt::CDialog*>(inner->parentWidget()) : nullptr;
    // Returning false gives the key back to the line edit.
    if (!outer)
        return false;
    outer->SendNotify(IDCANCEL, BN_CLICKED);
    return true;
}

// Walks Qt's focus chain, which is a ring, so coming back to this control means there is no other
// stop and the focus stays put. The walk starts from the control rather than from the active
// field, which makes Tab leave the address as a whole.
void CIPAddrCtl::MoveToTabStop(bool previous)
{
    QWidget* w = this;
    for (;;) {
        w = previous ? w->previousInFocusChain() : w->nextInFocusChain();
        if (!w || w == this)
            return;
        // Skips the control's own fields and whatever is hidden, disabled or not reachable by Tab.
        if (isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(window()) || !w->isEnabled())
            continue;
        w->setFocus(previous ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return;
    }
}

void CIPAddrCtl::PressDefaultButton()
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    // Stands in for the dialog's Enter handling, since the field consumes the key. The first
    // enabled default button below the direct parent is clicked; if there is none, nothing
    // happens.
    for (QPushButton* button : parent->findChildren<QPushButton*>())
        if (button->isDefault() && button->isEnabled()) {
            button->click();
            return;
        }
}

void CIPAddrCtl::Notify()
{
    // An installed handler replaces the dialog notification. Without one, the message goes out
    // only if the direct parent is a CDialog.
    if (m_commandHandler) {
        m_commandHandler(IDC_IPADDR_CHANGED);
        return;
    }
    if (auto* dialog = dynamic_cast<platform::qt::CDialog*>(parentWidget()))
        dialog->SendNotify(static_cast<int>(IDC_IPADDR_CHANGED), 0);
}

void CIPAddrCtl::ApplyColors()
{
    // Window colour while editable, the 3-D face colour while disabled or read-only.
    const QPalette::ColorRole role = m_bEnabled && !m_bReadOnly ? QPalette::Base : QPalette::Button;
    QPalette pal = palette();
    const QColor back = QApplication::palette().color(role);
    pal.setColor(QPalette::Window, back);
    setPalette(pal);
    // The fields get the same background as the frame, so that the five widgets look like one box.
    for (CIPAddrEdit* field : m_Addr) {
        QPalette fp = field->palette();
        fp.setColor(QPalette::Base, back);
        field->setPalette(fp);
    }
}

void CIPAddrCtl::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    const QRect client = contentsRect();
    const int dw = fontMetrics().horizontalAdvance(QLatin1Char('.'));
    // Three dots and four equal fields share the width. With 172 pixels and a dot 4 wide, fw is
    // 40: the fields start at 0, 44, 88 and 132, the dots at 40, 84 and 128. A remainder of up to
    // three pixels stays free on the right.
    const int fw = (client.width() - 3 * dw) / 4;
    const int h = client.height();
    for (int i = 0; i < 4; ++i) {
        // QRect takes its second point as inclusive, hence the step back by (1, 1). The stored
        // rectangles are relative to the contents area and are shifted by its origin when placed
        // or painted.
        m_rcFields[static_cast<size_t>(i)] = QRect(QPoint(i * (fw + dw), kEdge), QPoint(i * (fw + dw) + fw, h) - QPoint(1, 1));
        m_Addr[static_cast<size_t>(i)]->setGeometry(m_rcFields[static_cast<size_t>(i)].translated(client.topLeft()));
    }
    for (int j = 0; j < 3; ++j)
        m_rcDots[static_cast<size_t>(j)] =
            QRect(QPoint(fw + j * (fw + dw), 0), QPoint(fw + dw + j * (fw + dw), h) - QPoint(1, 1));
}

void CIPAddrCtl::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    p.setPen(palette().color(m_bEnabled ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    for (const QRect& dot : m_rcDots)
        p.drawText(dot.translated(contentsRect().topLeft()), Qt::AlignBottom | Qt::AlignHCenter | Qt::TextSingleLine,
                   QStringLiteral("."));
}

// The frame never keeps the focus; arriving by Tab or by a click beside the fields lands in the
// first field with its content selected.
void CIPAddrCtl::focusInEvent(QFocusEvent* e)
{
    QFrame::focusInEvent(e);
    FocusField(0, true);
}

void CIPAddrCtl::changeEvent(QEvent* e)
{
    QFrame::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) {
        // Qt enables and disables the fields with the control.
        m_bEnabled = isEnabled() ? TRUE : FALSE;
        ApplyColors();
        update();
    }
}

// ---- data exchange ---------------------------------------------------------------------

namespace {

// Searches all levels below the parent. The edits carry a zvId of their own, 1 to 4, but cannot
// match because only CIPAddrCtl objects are considered.
CIPAddrCtl* FindIpControl(QWidget& parent, int id)
{
    for (CIPAddrCtl* ctl : parent.findChildren<CIPAddrCtl*>())
        if (ctl->property("zvId").toInt() == id)
            return ctl;
    return nullptr;
}

}  // namespace

// Loads the control from value or, when saving, reads it back. A failed save leaves value
// untouched.
bool ExchangeIPAddress(QWidget& parent, int id, bool saving, BYTE (&value)[4])
{
    CIPAddrCtl* ctl = FindIpControl(parent, id);
    if (!ctl)
        return false;
    if (!saving)
        return ctl->SendMessage(WM_IPADDR_SETADDRESS, 0, reinterpret_cast<LPARAM>(value)) != FALSE;
    IPAddrValue read;
    // The 1 asks for the error message, so by the time this fails the user has been told and the
    // faulty field has the focus.
    if (!ctl->SendMessage(WM_IPADDR_GETADDRESS, 1, reinterpret_cast<LPARAM>(&read)))
        return false;
    value[0] = read.nAddr1;
    value[1] = read.nAddr2;
    value[2] = read.nAddr3;
    value[3] = read.nAddr4;
    return true;
}

bool ExchangeIPAddressText(QWidget& parent, int id, bool saving, CString& value)
{
    BYTE octets[4] = {};
    if (saving) {
        if (!ExchangeIPAddress(parent, id, true, octets))
            return false;
        value = CString::Formatted(u"%d.%d.%d.%d", int(octets[0]), int(octets[1]), int(octets[2]), int(octets[3]));
        return true;
    }
    std::string rest = value.ToUtf8();
    for (int i = 0; i < 3; ++i) {
        const size_t dot = rest.find('.');
        if (dot == std::string::npos)
            continue;
        octets[i] = static_cast<BYTE>(std::strtol(rest.substr(0, dot).c_str(), nullptr, 10) & 0xFF);
        rest = rest.substr(dot + 1);
    }
    octets[3] = static_cast<BYTE>(std::strtol(rest.c_str(), nullptr, 10) & 0xFF);
    return ExchangeIPAddress(parent, id, false, octets);
}
