// The IP-address control and the masked MAC-address edit: what typed keys and
// pasted text they accept and refuse, and what they show afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/qt/cdialog.h"
#include "platform/qt/qtconvert.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/widgetgrab.h"
#include "ui/ipaddrctl.h"
#include "ui/macaddredit.h"

using platform::qt::FromQString;

namespace {

// One key as the keyboard gives it: its key code and the character it types.
void Press(QWidget* to, int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // sendEvent delivers at once and does not take the event over, so both events can live on the
    // stack and the effect is there when Press returns. The release goes to the same widget even
    // if the press moved the focus.
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(to, &release);
}

// Types `keys` into the focused widget, one character at a time; "\b" is
// Backspace, "<" and ">" the Left and Right arrows, "\t" Tab, "\r" Enter.
void Type(const std::string& keys)
{
    // The focus widget is looked up again for each character, because a key may move the focus: in
    // "1234" typed into field 3 the last digit must go to field 4.
    for (char c : keys) {
        QWidget* to = QApplication::focusWidget();
        // A failed ASSERT leaves only Type; the calling test goes on with its own checks.
        ASSERT_NE(to, nullptr) << "no focus before '" << c << "'";
        // Qt numbers its digit and letter keys in sequence, so '7' gives Key_0 + 7. Both cases of
        // a letter share one key code and differ in their text and the Shift modifier. A character
        // without a branch of its own, such as '-', still carries its text under Key_unknown.
        if (c == '\b')
            Press(to, Qt::Key_Backspace, QStringLiteral("\b"));
        else if (c == '<')
            Press(to, Qt::Key_Left);
        else if (c == '>')
            Press(to, Qt::Key_Right);
        else if (c == '\t')
            Press(to, Qt::Key_Tab, QStringLiteral("\t"));
        else if (c == '\r')
            Press(to, Qt::Key_Return, QStringLiteral("\r"));
        else if (c == '.')
            Press(to, Qt::Key_Period, QStringLiteral("."));
        else if (c == ' ')
            Press(to, Qt::Key_Space, QStringLiteral(" "));
        else if (c == ':')
            Press(to, Qt::Key_Colon, QStringLiteral(":"));
        else if (c >= '0' && c <= '9')
            Press(to, Qt::Key_0 + (c - '0'), QString(QChar(c)));
        else if (c >= 'a' && c <= 'z')
            Press(to, Qt::Key_A + (c - 'a'), QString(QChar(c)));
        else if (c >= 'A' && c <= 'Z')
            Press(to, Qt::Key_A + (c - 'A'), QString(QChar(c)), Qt::ShiftModifier);
        else
            Press(to, Qt::Key_unknown, QString(QChar(c)));
    }
}

// The comparison is with the whole text, so the two blanks after the first sentence belong to it.
const CString kOutOfRange256 =
    u"256 is not a valid entry.  Please specify a value between 0 and 255 for this field.";

}  // namespace

// ---- CIPAddrCtl ------------------------------------------------------------------------

class IpAddrTest : public ::testing::Test {
protected:
    // Tests call this themselves, because the style has to be known when the control is created.
    // The edits on both sides give Tab and Shift+Tab a place to go, and the default button counts
    // the Enter keys that get through.
    void Build(DWORD style = 0)
    {
        before = new QLineEdit(&window);
        ctl = new CIPAddrCtl(&window, style);
        after = new QLineEdit(&window);
        ok = new QPushButton(QStringLiteral("OK"), &window);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, [this] { ++okClicks; });
        before->setGeometry(4, 4, 120, 22);
        ctl->setGeometry(4, 30, 160, 24);
        after->setGeometry(4, 58, 120, 22);
        ok->setGeometry(130, 58, 60, 22);
        // The chain is before, ctl, after, whatever order the widgets were created in.
        QWidget::setTabOrder(before, ctl);
        QWidget::setTabOrder(ctl, after);
        ctl->SetCommandHandler([this](UINT id) { commands.push_back(id); });
        window.resize(200, 90);
        window.show();
        window.activateWindow();
        // A widget reports keyboard focus only in an active window, and activation arrives through
        // the event loop, so later focus checks depend on this wait.
        ASSERT_TRUE(zvtest::PumpUntil([&] { return window.isActiveWindow(); }));
    }
    // Fields are numbered from 1 to 4. The wait makes sure that the keys typed next find the field
    // focused.
    void FocusField(int field)
    {
        ctl->GetField(field)->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(zvtest::PumpUntil([&] { return ctl->GetField(field)->hasFocus(); }));
    }
    // The field that has the focus (1..4), 0 when none of them has it.
    int FocusedField() const
    {
        for (int f = 1; f <= 4; ++f)
            if (QApplication::focusWidget() == ctl->GetField(f))
                return f;
        return 0;
    }
    std::vector<std::string> Fields() const
    {
        std::vector<std::string> texts;
        for (int f = 1; f <= 4; ++f)
            texts.push_back(ctl->GetField(f)->text().toStdString());
        return texts;
    }

    // As their Qt parent the window deletes the widgets below; the raw pointers stay null until
    // Build has run.
    QDialog window;
    QLineEdit* before = nullptr;
    CIPAddrCtl* ctl = nullptr;
    QLineEdit* after = nullptr;
    QPushButton* ok = nullptr;
    int okClicks = 0;
    // One id for each notification, in the order they came; a test that runs several cases empties
    // it between them.
    std::vector<UINT> commands;
};

// All cases run on one control, so each starts by blanking the fields and placing the focus.
TEST_F(IpAddrTest, TypedKeysAreAcceptedOrRefusedAsTheFieldsSay)
{
    // Only keys that change a text count as notifications. "10.0 0.1" has five digits and so gives
    // 5, while its dots and its space just move the focus. "12\b" gives 3, since the Backspace
    // changes the text too. With "1234" in field 3 the third digit moves the focus on, so the 4
    // lands in field 4.
    struct Case {
        const char* what;
        int startField;
        std::string keys;
        std::vector<std::string> fields;
        int focus;        // field with the focus afterwards
        int commands;     // change notifications (1200)
    } cases[] = {
        {"a full field moves on", 1, "192", {"192", "", "", ""}, 2, 3},
        {"dots and spaces move on", 1, "10.0 0.1", {"10", "0", "0", "1"}, 4, 5},
        {"a letter is refused", 1, "1x", {"1", "", "", ""}, 1, 1},
        {"Backspace is accepted", 1, "12\b", {"1", "", "", ""}, 1, 3},
        {"dot and space in field 4 do nothing", 4, "7. ", {"", "", "", "7"}, 4, 1},
        {"Left at the start of field 1 does nothing", 1, "<", {"", "", "", ""}, 1, 0},
        {"Right at the end moves on", 1, "5>", {"5", "", "", ""}, 2, 1},
        {"Left at the start moves back", 2, "<", {"", "", "", ""}, 1, 0},
        {"Right inside the text stays", 2, "34<>", {"", "34", "", ""}, 2, 2},
        {"a fourth digit is refused", 3, "1234", {"", "", "123", "4"}, 4, 4},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int f = 1; f <= 4; ++f)
            ctl->GetField(f)->clear();
        // Emptied after the fields are cleared, so that changes reported by the clearing itself
        // are not counted in the case.
        commands.clear();
        FocusField(c.startField);
        Type(c.keys);
        EXPECT_EQ(Fields(), c.fields);
        EXPECT_EQ(FocusedField(), c.focus);
        EXPECT_EQ(commands.size(), static_cast<size_t>(c.commands));
        for (UINT id : commands)
            EXPECT_EQ(id, IDC_IPADDR_CHANGED);
    }
}

// The range is checked as soon as the third digit fills the field, without waiting for the focus
// to leave it.
TEST_F(IpAddrTest, AnOutOfRangeFieldIsRefusedWithTheMessageAndKeepsTheFocus)
{
    Build();
    zvtest::ScriptedPrompts prompts;
    // The answer must be queued before typing, because the box comes up while the last key is
    // still being handled.
    prompts.Answer(IDOK);
    FocusField(1);
    Type("256");
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text, kOutOfRange256);
    EXPECT_EQ(prompts.Prompts()[0].caption, u"Error");
    EXPECT_EQ(prompts.Prompts()[0].type, MB_ICONWARNING);
    EXPECT_EQ(FocusedField(), 1);
    // The refused text stays in place and is selected, so the next digit typed replaces it.
    EXPECT_EQ(ctl->GetField(1)->selectedText(), QStringLiteral("256"));
    // One notification for each digit: the change to "256" is reported although the value is
    // refused.
    EXPECT_EQ(commands.size(), 3u);
}

// The style lifts the range check from typing only. 999 moves the focus on to field 2, but reading
// the address still fails, names field 1 and takes the focus back there.
TEST_F(IpAddrTest, WithoutValidationTypingAcceptsWhatReadingStillRefuses)
{
    Build(IPAS_NOVALIDATE);
    zvtest::ScriptedPrompts prompts;  // no box may show
    FocusField(1);
    Type("999");
    EXPECT_EQ(FocusedField(), 2);
    IPAddrValue value;
    // A value that is neither the typed one nor 0, so the check below can tell a cleared record
    // from an untouched one.
    value.nAddr1 = 7;
    EXPECT_FALSE(ctl->SendMessage(WM_IPADDR_GETADDRESS, 0, reinterpret_cast<LPARAM>(&value)));
    EXPECT_EQ(value.nInField, 1);
    EXPECT_EQ(value.nAddr1, 0);  // the record is cleared
    EXPECT_EQ(FocusedField(), 1);
    EXPECT_TRUE(prompts.Prompts().empty());
}

// In the read message the first parameter chooses whether an error shows a box: 0 fails silently,
// 1 tells the user. Both forms return false.
TEST_F(IpAddrTest, SetAndGetTheAddressAndReportTheFieldInError)
{
    Build();
    const BYTE address[4] = {10, 0, 0, 1};
    EXPECT_TRUE(ctl->SendMessage(WM_IPADDR_SETADDRESS, 0, reinterpret_cast<LPARAM>(address)));
    EXPECT_EQ(Fields(), (std::vector<std::string>{"10", "0", "0", "1"}));
    zvtest::KeepScreenshot(&window, u"ipaddrctl");
    IPAddrValue value;
    // Set to a number that is no field, to show that a successful read writes 0 here itself.
    value.nInField = 9;
    ASSERT_TRUE(ctl->SendMessage(WM_IPADDR_GETADDRESS, 1, reinterpret_cast<LPARAM>(&value)));
    EXPECT_EQ(value.nAddr1, 10);
    EXPECT_EQ(value.nAddr2, 0);
    EXPECT_EQ(value.nAddr3, 0);
    EXPECT_EQ(value.nAddr4, 1);
    EXPECT_EQ(value.nInField, 0);
    // A null record is refused with false instead of being written to.
    EXPECT_FALSE(ctl->SendMessage(WM_IPADDR_GETADDRESS, 1, 0));

    ctl->GetField(3)->clear();
    {
        // The block ends this recorder before the next one starts, so each sees just the boxes of
        // its own read.
        zvtest::ScriptedPrompts prompts;
        EXPECT_FALSE(ctl->SendMessage(WM_IPADDR_GETADDRESS, 0, reinterpret_cast<LPARAM>(&value)));
        EXPECT_EQ(value.nInField, 3);
        EXPECT_TRUE(prompts.Prompts().empty());
    }
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    EXPECT_FALSE(ctl->SendMessage(WM_IPADDR_GETADDRESS, 1, reinterpret_cast<LPARAM>(&value)));
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text, u"Missing value in IP address");
    // After the message the focus goes to the empty field, where the user has to type.
    EXPECT_EQ(FocusedField(), 3);

    EXPECT_TRUE(ctl->SendMessage(WM_IPADDR_SETREADONLY, 1, 0));
    EXPECT_TRUE(ctl->IsReadOnly());
    for (int f = 1; f <= 4; ++f)
        EXPECT_TRUE(ctl->GetField(f)->isReadOnly());
    // A read-only field can still take the focus, so the key does reach it; the 10 set at the
    // start of the test has to survive.
    FocusField(1);
    Type("5");
    EXPECT_EQ(ctl->GetField(1)->text(), QStringLiteral("10"));
}

// The four fields act as one tab stop: Tab from field 2 skips fields 3 and 4, and Shift+Tab from
// field 3 skips 2 and 1.
TEST_F(IpAddrTest, TabLeavesTheControlEnterPressesTheDefaultButtonFocusGoesToField1)
{
    Build();
    FocusField(2);
    Type("\t");
    EXPECT_EQ(QApplication::focusWidget(), after);
    FocusField(3);
    Press(ctl->GetField(3), Qt::Key_Backtab, QStringLiteral("\t"), Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
    FocusField(4);
    Type("\r");
    EXPECT_EQ(okClicks, 1);

    ctl->GetField(1)->setText(QStringLiteral("172"));
    // The focus has to leave the control first; otherwise the next step would be a move between
    // its fields and not an entry from outside.
    after->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return after->hasFocus(); }));
    // Focus given to the control itself is passed to field 1, whose text is selected as when
    // tabbing into an ordinary edit.
    ctl->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return FocusedField() == 1; }));
    EXPECT_EQ(ctl->GetField(1)->selectedText(), QStringLiteral("172"));
}

TEST_F(IpAddrTest, DataExchangeSplitsTheTextAtItsDots)
{
    Build();
    // The exchange functions find a control by this id. A control made in code gets it by hand,
    // and 1109 below belongs to none.
    ctl->setProperty("zvId", 1107);
    struct Case {
        const char16_t* text;
        std::vector<std::string> fields;
        const char16_t* saved;
    } cases[] = {
        {u"192.168.1.50", {"192", "168", "1", "50"}, u"192.168.1.50"},
        {u"10.1", {"10", "0", "0", "1"}, u"10.0.0.1"},
        {u"010.001.002.003", {"10", "1", "2", "3"}, u"10.1.2.3"},  // decimal, never octal
        {u"300.2.3.4", {"44", "2", "3", "4"}, u"44.2.3.4"},         // the low byte
    };
    for (const Case& c : cases) {
        CString text = c.text;
        ASSERT_TRUE(ExchangeIPAddressText(window, 1107, false, text)) << text;
        EXPECT_EQ(Fields(), c.fields) << text;
        CString saved;
        ASSERT_TRUE(ExchangeIPAddressText(window, 1107, true, saved)) << text;
        EXPECT_EQ(saved, CString(c.saved));
    }
    // Values that differ from the control's content, so a failed exchange that wrote anything to
    // the first octet would show.
    BYTE octets[4] = {1, 2, 3, 4};
    EXPECT_FALSE(ExchangeIPAddress(window, 1109, false, octets));  // no such control
    // One empty field makes the whole read fail, and the caller's octets are not filled in part
    // way.
    ctl->GetField(2)->clear();
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    EXPECT_FALSE(ExchangeIPAddress(window, 1107, true, octets));
    EXPECT_EQ(octets[0], 1);  // left as it was
}

namespace {

struct CancelCountingDlg : platform::qt::CDialog {
    using CDialog::CDialog;
    // The base method is not called, so a cancel is counted and the dialog stays as it is.
    void OnCancel() override { ++cancels; }
    int cancels = 0;
};

}  // namespace

// Escape typed in a field goes past the dialog that holds the control to the one around it.
// Neither dialog is shown: the key is sent straight to the field, so no focus is needed.
TEST(IpAddrEscape, InADialogInsideAnotherItCancelsTheOuterDialog)
{
    CancelCountingDlg outer(100);
    CancelCountingDlg inner(100, &outer);
    auto* ctl = new CIPAddrCtl(&inner);
    Press(ctl->GetField(2), Qt::Key_Escape, QStringLiteral("\x1b"));
    EXPECT_EQ(outer.cancels, 1);
    EXPECT_EQ(inner.cancels, 0);
}

// Templates name the control by a class string, so the class must be registered before a dialog
// that uses it is created. The test writes its own templates to a temporary folder and creates
// dialogs from them.
TEST(IpAddrClass, TemplatesHoldTheControlByItsRegisteredWindowClass)
{
    ASSERT_TRUE(CIPAddrCtl::RegisterClass());
    EXPECT_TRUE(CIPAddrCtl::RegisterClass());  // kept, not registered twice
    // The templates below spell the name "IPAddr", so letter case does not matter in the lookup.
    EXPECT_TRUE(platform::qt::CDialog::IsControlClassRegistered(u"ipaddr"));

    zvtest::TempFolder res;
    // The resource folder is a setting shared beyond this test, so the old one is kept and put
    // back once the dialogs are done.
    const CString before = platform::ResourceFolder();
    ASSERT_TRUE(platform::CreateFolders(res.Path() + u"dialogs"));
    // The two controls differ in classStyle: left out, typed values are checked; with 1 they are
    // not, as IsNoValidate reports below.
    ASSERT_TRUE(platform::WriteWholeFile(res.File(u"dialogs/1041.json"), R"({
      "id": 1041, "caption": "Controller", "size": [160, 60], "style": ["caption"],
      "controls": [
        {"id": 1107, "kind": "custom", "class": "IPAddr", "rect": [5, 5, 80, 12]},
        {"id": 1109, "kind": "custom", "class": "IPAddr", "classStyle": 1, "rect": [5, 20, 80, 12]}
      ]})"));
    ASSERT_TRUE(platform::WriteWholeFile(res.File(u"dialogs/1046.json"), R"({
      "id": 1046, "caption": "Other", "size": [160, 60],
      "controls": [{"id": 1111, "kind": "custom", "class": "NoSuchClass", "rect": [5, 5, 80, 12]}]})"));
    platform::SetResourceFolderForTest(res.Path());

    platform::qt::CDialog dlg(1041);
    ASSERT_TRUE(dlg.Create());
    auto* checked = dlg.GetDlgItemAs<CIPAddrCtl>(1107);
    auto* unchecked = dlg.GetDlgItemAs<CIPAddrCtl>(1109);
    ASSERT_NE(checked, nullptr);
    ASSERT_NE(unchecked, nullptr);
    EXPECT_FALSE(checked->IsNoValidate());
    EXPECT_TRUE(unchecked->IsNoValidate());
    CString text = u"192.168.1.50";
    // The exchange finds a control made from a template by its template id, with no further setup.
    ASSERT_TRUE(ExchangeIPAddressText(dlg, 1109, false, text));
    EXPECT_EQ(unchecked->GetField(4)->text(), QStringLiteral("50"));
    dlg.DestroyWindow();

    platform::qt::CDialog other(1046);
    // One unknown class makes Create fail for the whole dialog, and the error names that class so
    // the template can be corrected.
    EXPECT_FALSE(other.Create());
    EXPECT_NE(other.TemplateError().find("NoSuchClass"), std::string::npos) << other.TemplateError();
    platform::SetResourceFolderForTest(before);

    platform::DialogTemplate t;
    std::string error;
    // A custom control without any class is already refused while the template is parsed, before a
    // window is made.
    EXPECT_FALSE(platform::ParseDialogTemplate(
        R"({"id": 1, "size": [10, 10], "controls": [{"id": 5, "kind": "custom", "rect": [0, 0, 5, 5]}]})", t, error));
    EXPECT_NE(error.find("class"), std::string::npos) << error;
}

// ---- CMACAddrEdit ----------------------------------------------------------------------

class MacEditTest : public ::testing::Test {
protected:
    // googletest does not allow ASSERT in a constructor, so the results of the waits are not
    // checked here; if the focus is missing, Type reports it at its first key.
    MacEditTest()
    {
        edit = new CMACAddrEdit(&window);
        edit->setGeometry(4, 4, 200, 24);
        window.resize(210, 32);
        window.show();
        window.activateWindow();
        zvtest::PumpUntil([&] { return window.isActiveWindow(); });
        edit->setFocus(Qt::OtherFocusReason);
        zvtest::PumpUntil([&] { return edit->hasFocus(); });
    }
    // Puts the edit into a known state. The text has to be set first, because setText moves the
    // caret to the end and drops the selection. An end not beyond start means a bare caret at
    // start.
    void Start(const char16_t* text, int start, int end)
    {
        edit->setText(platform::qt::ToQString(CString(text)));
        if (end > start)
            edit->setSelection(start, end - start);
        else
            edit->setCursorPosition(start);
    }
    // Without a selection both numbers are the caret position, as Qt gives -1 for selectionStart
    // then. The end is one past the last selected character.
    std::pair<int, int> Selection() const
    {
        if (!edit->hasSelectedText())
            return {edit->cursorPosition(), edit->cursorPosition()};
        return {edit->selectionStart(), edit->selectionEnd()};
    }

    QWidget window;
    CMACAddrEdit* edit = nullptr;
};

// In the default mask positions 2, 5, 8, 11 and 14 are separators and the rest are placeholders.
// Typing writes over a position and does not shift what follows.
TEST_F(MacEditTest, TypedKeysWriteOverThePlaceholdersAndTheSeparatorsComeFromTheMask)
{
    // Backspace shortens the text only at its end. For AA:BB:CC with 1 to 4 selected it writes 0
    // at positions 1 and 3 and keeps the separator at 2, giving A0:0B:CC. With 4 to 8 selected the
    // tail goes and AA:B remains. A lower-case digit is stored in upper case.
    struct Case {
        const char* what;
        const char16_t* text;
        int start, end;
        std::string keys;
        const char16_t* shown;
        int caret;
    } cases[] = {
        {"twelve digits fill the mask", u"", 0, 0, "aabbccddeeff", u"AA:BB:CC:DD:EE:FF", 17},
        {"a thirteenth is dropped", u"", 0, 0, "aabbccddeeff1", u"AA:BB:CC:DD:EE:FF", 17},
        {"a letter outside the set is dropped", u"", 0, 0, "G", u"", 0},
        {"the separator is typed over", u"AA", 2, 2, ":", u"AA:", 3},
        {"a placeholder char writes the separator first", u"AA", 2, 2, "b", u"AA:B", 4},
        {"a colon on a placeholder is dropped", u"A", 1, 1, ":", u"A", 1},
        {"typing writes over, never inserts", u"AA:BB", 0, 0, "1", u"1A:BB", 1},
        {"a selection is typed over from its start", u"AA:BB", 1, 4, "c", u"AC:BB", 2},
        {"Backspace at the end deletes", u"AA:BB", 5, 5, "\b", u"AA:B", 4},
        {"Backspace inside writes 0", u"AA:BB", 1, 1, "\b", u"0A:BB", 0},
        {"Backspace at 0 does nothing", u"AA:BB", 0, 0, "\b", u"AA:BB", 0},
        {"Backspace on a selection inside", u"AA:BB:CC", 1, 4, "\b", u"A0:0B:CC", 1},
        {"Backspace on a selection to the end", u"AA:BB:CC", 4, 8, "\b", u"AA:B", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(c.text, c.start, c.end);
        Type(c.keys);
        EXPECT_EQ(FromQString(edit->text()), CString(c.shown));
        // The same number twice means that no selection is left after the keys.
        EXPECT_EQ(Selection(), std::make_pair(c.caret, c.caret));
    }
}

// Four ways to delete must do the same: placeholders in the selection become 0, separators stay.
// Unlike Backspace they keep the selection, here 1 to 4.
TEST_F(MacEditTest, DeleteCutAndClearZeroTheSelectedPlaceholdersAndCopyNothing)
{
    enum How { DeleteKey, CtrlX, Clear, Cut };
    for (How how : {DeleteKey, CtrlX, Clear, Cut}) {
        SCOPED_TRACE(how);
        // Set again for each way, so that any one of them that copied the selection would be
        // caught, the two cut commands included.
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        Start(u"AA:BB:CC", 1, 4);
        switch (how) {
        case DeleteKey: Press(edit, Qt::Key_Delete, QStringLiteral("\x7f")); break;
        case CtrlX: Press(edit, Qt::Key_X, QStringLiteral("\x18"), Qt::ControlModifier); break;
        case Clear: edit->SendMessage(WM_CLEAR); break;
        case Cut: edit->SendMessage(WM_CUT); break;
        }
        EXPECT_EQ(FromQString(edit->text()), u"A0:0B:CC");
        EXPECT_EQ(Selection(), std::make_pair(1, 4));
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
    }
    // A selection that reaches the end is removed instead of zeroed, together with the separator
    // at its start.
    Start(u"AA:BB:CC", 5, 8);
    Press(edit, Qt::Key_Delete, QStringLiteral("\x7f"));
    EXPECT_EQ(FromQString(edit->text()), u"AA:BB");
    Start(u"AA:BB", 2, 2);
    // With no selection the call still reports success and changes nothing.
    EXPECT_TRUE(edit->ClearSelection());
    EXPECT_EQ(FromQString(edit->text()), u"AA:BB");
    Press(edit, Qt::Key_Insert);
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_EQ(FromQString(edit->text()), u"AA:BB");
}

// Pasted characters are matched with mask positions one to one, and a character that meets a
// separator position is lost. From AABBCCDDEEFF the characters at 2, 5, 8 and 11 give way to
// colons, which leaves AA:BC:DD:EF: with twelve positions.
TEST_F(MacEditTest, PastedTextLinesUpWithTheMask)
{
    // The selection marks where the paste went. With 3 to 5 selected two of the four nines are
    // used. In the longest paste only the front changes: 1, 1, a 2 lost on the colon, then 2 and 3
    // give 11:23, and CC:DD is kept.
    struct Case {
        const char* what;
        const char16_t* text;
        int start, end;
        const char* pasted;
        const char16_t* shown;
        std::pair<int, int> selection;
    } cases[] = {
        {"formatted text lands exactly", u"", 0, 0, "aa:bb:cc:dd:ee:ff", u"AA:BB:CC:DD:EE:FF", {0, 16}},
        {"raw text skips the separator positions", u"", 0, 0, "AABBCCDDEEFF", u"AA:BC:DD:EF:", {0, 12}},
        {"invalid characters become 0", u"", 0, 0, "zz-x", u"00:0", {0, 4}},
        {"a selection takes only its positions", u"AA:BB:CC", 3, 5, "9999", u"AA:99:CC", {3, 5}},
        {"the room left in the mask bounds it", u"AA:BB:CC:DD", 0, 0, "1122334455667788", u"11:23:CC:DD", {0, 5}},
        {"from the caret to the end", u"AA:BB", 5, 5, ":1", u"AA:BB:1", {5, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        Start(c.text, c.start, c.end);
        Press(edit, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
        EXPECT_EQ(FromQString(edit->text()), CString(c.shown));
        EXPECT_EQ(Selection(), c.selection);
    }
    QApplication::clipboard()->clear();
    Start(u"AA", 2, 2);
    // An empty clipboard gives false and leaves the text alone.
    EXPECT_FALSE(edit->Paste());
    EXPECT_EQ(FromQString(edit->text()), u"AA");
}

// GetText and SetText work on the bare characters, while the Qt text carries the separators.
// SetText writes 0 for a character outside the set, so A?C becomes A0:C.
TEST_F(MacEditTest, RawTextMasksAndCharacterSets)
{
    edit->setText(QStringLiteral("AA:BB:CC:DD:EE:FF"));
    EXPECT_EQ(edit->GetText(), u"AABBCCDDEEFF");
    EXPECT_TRUE(edit->SetText(u"aabbccddeeff"));
    EXPECT_EQ(FromQString(edit->text()), u"AA:BB:CC:DD:EE:FF");
    edit->SetText(u"A?C");
    EXPECT_EQ(FromQString(edit->text()), u"A0:C");
    EXPECT_EQ(edit->GetText(), u"A0C");

    for (const char16_t* bad : {u"", u"#", u"no placeholder"})
        EXPECT_FALSE(edit->SetMask(bad)) << CString(bad);
    // Together with the last line of the test this fixes the upper limit: 254 characters are
    // accepted, 255 are not.
    EXPECT_FALSE(edit->SetMask(CString(u'#', 255)));
    EXPECT_EQ(edit->GetMask(), u"##:##:##:##:##:##");
    EXPECT_EQ(FromQString(edit->text()), u"A0:C");  // a refused mask keeps the text
    // An empty set is refused and the earlier one stays in force, so F is still valid.
    EXPECT_FALSE(edit->SetValidChars({}));
    EXPECT_TRUE(edit->IsValidChar(u'F'));

    // A mask that is accepted empties the edit, since the old text was laid out for another
    // pattern.
    EXPECT_TRUE(edit->SetMask(u"###-##"));
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(edit->SetValidChars({u'0', u'1'}));
    EXPECT_FALSE(edit->IsValidChar(u'2'));
    Start(u"", 0, 0);
    // 1 and 0 are written, 2 is dropped as outside the set, 1 fills the third placeholder, the
    // dash is typed over the separator and 0 and 1 finish: 101-01.
    Type("1021-01");
    EXPECT_EQ(FromQString(edit->text()), u"101-01");
    EXPECT_EQ(edit->GetText(), u"10101");
    EXPECT_TRUE(edit->SetMask(CString(u'#', 254)));
}
