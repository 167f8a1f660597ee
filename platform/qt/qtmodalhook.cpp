/*
 * Runs message boxes and dialogs modally on the UI thread and refuses them from other threads. The
 * type bits of a message box choose its buttons, icon and default in MakeMessageBox; after exec(),
 * MessageBoxResult maps the clicked button back to an ID. Both read the same ButtonsOf table, so
 * they must be given the same type.
 */
#include "platform/qt/qtmodalhook.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <cstdio>

#include <vector>

#include "platform/qt/qtconvert.h"

namespace platform::qt {

namespace {

struct ButtonAnswer {
    QMessageBox::StandardButton button;
    int result;
};

// Buttons in Windows' order, so MB_DEFBUTTON2 picks the second.
std::vector<ButtonAnswer> ButtonsOf(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    // MB_OK and unlisted types get a single OK button, so the list is never empty and index 0 is
    // valid for the default button.
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

QMessageBox::Icon IconOf(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(const CString& text, const CString& caption, UINT type, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(parent);
    QString body = ToQString(text);
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Without this Qt guesses the format, and text that looks like HTML would be rendered as
    // markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(body);
    box->setWindowTitle(ToQString(caption));
    box->setIcon(IconOf(type));
    const auto buttons = ButtonsOf(type);
    QMessageBox::StandardButtons set;
    for (const auto& b : buttons)
        set |= b.button;
    box->setStandardButtons(set);
    // The bits become a zero-based index: MB_DEFBUTTON2 (0x100) gives 1, which is No for MB_YESNO;
    // MB_DEFBUTTON3 gives 2, past the end there, and falls back to Yes.
    size_t def = (type & MB_DEFMASK) >> 8;
    if (def >= buttons.size())
        def = 0;
    box->setDefaultButton(buttons[def].button);
    // Esc answers as on Windows: Cancel where there is one, OK on a plain box.
    if (set & QMessageBox::Cancel)
        box->setEscapeButton(QMessageBox::Cancel);
    else if (buttons.size() == 1)
        box->setEscapeButton(QMessageBox::Ok);
    return box;
}

int MessageBoxResult(const QMessageBox& box, UINT type)
{
    // Null when the box ended without a button being clicked; the unanswered result for this type
    // is then returned.
    QAbstractButton* clicked = box.clickedButton();
    if (clicked)
        for (const auto& b : ButtonsOf(type))
            if (box.button(b.button) == clicked)
                return b.result;
    return UnansweredMessageBoxResult(type);
}

namespace {
// Windows belong to the UI thread; a prompt from a worker is refused, not shown.
bool OnUiThread(const CString& what)
{
    // With no application object the prompt is refused too, as there is no UI thread to compare
    // with.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        return true;
    std::fprintf(stderr, "prompt refused off the UI thread: %s\n", what.ToUtf8().c_str());
    return false;
}
}  // namespace

int QtModalHook::ShowMessageBox(const CString& text, const CString& caption, UINT type)
{
    if (!OnUiThread(text))
        return UnansweredMessageBoxResult(type);
    auto box = MakeMessageBox(text, caption, type, QApplication::activeWindow());
    box->exec();
    return MessageBoxResult(*box, type);
}

INT_PTR QtModalHook::RunDialog(ModalDialog& dialog)
{
    // The dialog ID serves only the refusal line on stderr; a refused dialog returns -1 and its
    // loop never starts.
    if (!OnUiThread(CString::Formatted(u"dialog %u", dialog.GetDialogId())))
        return -1;
    return dialog.RunModalLoop({});
}

}  // namespace platform::qt
