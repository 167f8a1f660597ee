/*
 * Shows Qt's colour dialog as a modal dialog that can also be driven by item ids. RunModalLoop
 * keeps the widget on its stack and publishes it through m_widget for the length of the run; the
 * item methods work on that pointer and refuse or return empty text without it. The chosen colour
 * reaches m_color only when the run ends with IDOK.
 */
#include "platform/qt/ccolordialog.h"

#include <QApplication>
#include <QColorDialog>

#include "platform/qt/modalrun.h"
#include "platform/qt/qtconvert.h"

namespace platform::qt {

namespace {

bool IsChannel(int id)
{
    return id == IDC_COLORDIALOG_RED || id == IDC_COLORDIALOG_GREEN || id == IDC_COLORDIALOG_BLUE;
}

}  // namespace

// The mask drops the top byte, which is not part of the colour: 0xFF102030 becomes 0x102030.
CColorDialog::CColorDialog(COLORREF initial, QWidget* parent) : m_color(initial & 0xFFFFFF), m_parent(parent) {}

CColorDialog::~CColorDialog() = default;

INT_PTR CColorDialog::DoModal()
{
    return platform::RunModalDialog(*this);
}

INT_PTR CColorDialog::RunModalLoop(const std::function<void()>& onShown)
{
    // A nested run of the same object is refused, since m_widget can point to one dialog at a
    // time.
    if (m_widget)
        return -1;
    m_ended = false;
    m_result = IDCANCEL;

    QColorDialog w(ToQColor(m_color), m_parent ? m_parent : QApplication::activeWindow());
    // Qt's own dialog: the same on every desktop, and its edits are ours to drive.
    w.setOption(QColorDialog::DontUseNativeDialog, true);
    w.setWindowTitle(ToQString(GetDialogCaption()));
    w.setWindowModality(Qt::ApplicationModal);

    // Set before the loop so that the item methods can reach the dialog while it runs, and cleared
    // after it because w dies with this function.
    m_widget = &w;
    ExecModal(w, onShown, m_ended, m_result);
    m_widget = nullptr;
    if (m_result == IDOK)
        m_color = FromQColor(w.currentColor());
    return m_result;
}

void CColorDialog::EndDialog(int result)
{
    // The result is recorded before the widget closes. Any result other than IDOK closes it as
    // rejected, but m_result keeps the exact value.
    m_ended = true;
    m_result = result;
    if (m_widget && result == IDOK)
        m_widget->accept();
    else if (m_widget)
        m_widget->reject();
}

bool CColorDialog::HasItem(int id) const
{
    return m_widget && (id == IDOK || id == IDCANCEL || IsChannel(id));
}

CString CColorDialog::GetItemText(int id) const
{
    if (!m_widget)
        return CString();
    const QColor c = m_widget->currentColor();
    switch (id) {
    case IDC_COLORDIALOG_RED: return CString::Formatted(u"%d", c.red());
    case IDC_COLORDIALOG_GREEN: return CString::Formatted(u"%d", c.green());
    case IDC_COLORDIALOG_BLUE: return CString::Formatted(u"%d", c.blue());
    case IDOK: return CString(u"OK");
    case IDCANCEL: return CString(u"Cancel");
    default: return CString();
    }
}

bool CColorDialog::ClickItem(int id)
{
    if (!m_widget || m_ended || (id != IDOK && id != IDCANCEL))
        return false;
    EndDialog(id);
    return true;
}

bool CColorDialog::TypeItemText(int id, const CString& text)
{
    if (!m_widget || !IsChannel(id))
        return false;
    bool ok = false;
    // Surrounding blanks are allowed: " 200 " gives 200, while "256", "-1" and "abc" are refused
    // and leave the colour unchanged.
    const int value = ToQString(text).trimmed().toInt(&ok, 10);
    if (!ok || value < 0 || value > 255)
        return false;
    // Starts from the current colour so that the other two channels keep their values.
    QColor c = m_widget->currentColor();
    if (id == IDC_COLORDIALOG_RED)
        c.setRed(value);
    else if (id == IDC_COLORDIALOG_GREEN)
        c.setGreen(value);
    else
        c.setBlue(value);
    m_widget->setCurrentColor(c);
    return true;
}

}  // namespace platform::qt
