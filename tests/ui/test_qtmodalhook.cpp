/*
 * Checks how Windows message box flags turn into a QMessageBox, and how AfxMessageBox and
 * MessageBox return the ID of the pressed button through an installed QtModalHook. The first test
 * inspects boxes without showing them. The second shows real modal boxes, so each press has to be
 * scheduled before the call that blocks on the box.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <thread>

#include "platform/qt/qtconvert.h"
#include "platform/qt/qtmodalhook.h"

namespace {

using platform::qt::MakeMessageBox;
using platform::qt::QtModalHook;

TEST(QtModalHook, BoxesHaveTheButtonsIconAndDefaultOfTheirType)
{
    // The default flag picks by position: MB_DEFBUTTON2 on Yes, No gives No, and MB_DEFBUTTON3 on
    // Yes, No, Cancel gives Cancel. Without a flag, or with a position the box lacks, the first
    // button is the default.
    struct Case {
        UINT type;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton def;
    } cases[] = {
        {MB_OK, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok},
        {MB_OKCANCEL | MB_ICONINFORMATION, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Information,
         QMessageBox::Ok},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
         QMessageBox::No},
        {MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON3, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::Warning, QMessageBox::Cancel},
        {MB_RETRYCANCEL | MB_ICONERROR, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Critical,
         QMessageBox::Retry},
        {MB_ABORTRETRYIGNORE | MB_ICONSTOP, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
         QMessageBox::Critical, QMessageBox::Abort},
        {MB_OK | MB_DEFBUTTON3, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok},  // no third button
    };
    for (const Case& c : cases) {
        auto box = MakeMessageBox(u"text", u"caption", c.type, nullptr);
        EXPECT_EQ(box->standardButtons(), c.buttons) << c.type;
        EXPECT_EQ(box->icon(), c.icon) << c.type;
        EXPECT_EQ(box->defaultButton(), box->button(c.def)) << c.type;
    }
    // Line ends become a single newline, and the plain text format keeps tags in a message as
    // literal characters.
    auto box = MakeMessageBox(u"Line one\r\n<b>not bold</b>", u"ZVMS Pro", MB_OK, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Line one\n<b>not bold</b>"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("ZVMS Pro"));
}

// Presses `button` on the message box once it is open.
void PressWhenShown(QMessageBox::StandardButton button, CString* text)
{
    // Fires inside the modal box's own event loop, after this function has returned; hence the
    // captures by value, and the caller's string must still exist then.
    QTimer::singleShot(10, [button, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        *text = platform::qt::FromQString(box->text());
        box->button(button)->click();
    });
}

TEST(QtModalHook, ShowsARealBoxAndReturnsThePressedButton)
{
    QtModalHook hook;
    // The hook is a local object, so the previous one is kept and put back at the end, before the
    // local is destroyed.
    platform::ModalHook* before = platform::SetModalHook(&hook);
    CString shown;
    PressWhenShown(QMessageBox::No, &shown);
    EXPECT_EQ(AfxMessageBox(u"Delete the preset?", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(shown, u"Delete the preset?");
    PressWhenShown(QMessageBox::Retry, &shown);
    EXPECT_EQ(MessageBox(u"Port busy", u"COM3", MB_RETRYCANCEL), IDRETRY);
    PressWhenShown(QMessageBox::Ok, &shown);
    // The number selects a string resource, whose text the next check expects in the box.
    EXPECT_EQ(AfxMessageBox(101), IDOK);
    EXPECT_EQ(shown, u"OLE initialization failed.  Make sure that the OLE libraries are the correct version.");

    int fromWorker = 0;
    // The UI thread waits in join without running events, so a call that needed it to show a box
    // would hang here. Starting from 0 shows that IDNO really came from the call.
    std::thread worker([&] { fromWorker = AfxMessageBox(u"from a worker", MB_YESNO); });
    worker.join();
    EXPECT_EQ(fromWorker, IDNO);  // refused: no window is made off the UI thread
    platform::SetModalHook(before);
}

}  // namespace
