// The frame's designer commands and its keyboard filter: the update rules of
// the Element and New Element commands (all off while the canvas emulates and
// nothing is selected), the arrange-mode arrow table, the function keys, the
// editing keys that need the canvas's focus, "Default Depth" on "Yes" only,
// the text change record and the Ctrl+Alt+O service word.
#include <gtest/gtest.h>
#include <json/json.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framecommands.h"
#include "app/mainfrm.h"
#include "tests/support/mainframepeer.h"
#include "comm/mc_controller.h"
#include "dialogs/confirmprompts.h"
#include "dialogs/nameprompts.h"
#include "gui/buttonelement.h"
#include "gui/deviceproject.h"
#include "gui/element.h"
#include "gui/page.h"
#include "gui/textelement.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/testkinds.h"

namespace {

Json::Value Parse(const char* text)
{
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    const std::string s(text);
    EXPECT_TRUE(reader->parse(s.data(), s.data() + s.size(), &value, &errors)) << errors;
    return value;
}

const char* const kTextDoc =
    R"({"name":"Title","type":"text","x":10,"y":20,"width":120,"height":30,"depth":5,"body":{"value":"Old"}})";
const char* const kButtonDoc = R"({"name":"Power","type":"button","x":10,"y":20,"width":120,"height":40,"depth":2,
  "body":{"value":"up","flags":15,
    "textUp":{"name":"Text Up","type":"text","x":0,"y":0,"width":120,"height":40,"depth":3,"body":{"value":"On"}},
    "textDown":{"name":"Text Down","type":"text","x":0,"y":0,"width":120,"height":40,"depth":3,"body":{"value":"On"}}}})";
const char* const kImageDoc =
    R"({"name":"Logo","type":"image","x":0,"y":0,"width":20,"height":20,"depth":4,"body":{"value":"logo.png"}})";

// A created frame in a program folder of its own, with a project the canvas
// shows and elements a test may select.
struct DesignerFrame {
    QTemporaryDir dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<CDeviceProject> project;

    DesignerFrame()
    {
        folders.emplace(CString::FromUtf8(dir.path().toStdString() + "/"));
        frame = std::make_unique<CMainFrame>();
        EXPECT_EQ(frame->OnCreate(), 0);
        project = std::make_unique<CDeviceProject>(nullptr, frame->DeviceOwner(), frame->DeviceWindow().GetTextureCache());
    }
    ~DesignerFrame()
    {
        frame->Canvas().m_pProject = nullptr;
        frame->DesignerCommands().m_pSelectedElement = nullptr;
        frame->DesignerCommands().m_pDesignerPage = nullptr;
        frame->DesignerCommands().m_pNewestElement = nullptr;
        frame.reset();
        project.reset();
        folders.reset();
        ConsoleServiceFlag = 0;
    }
    CMainFrame* operator->() const { return frame.get(); }
    CMainFrame& operator*() const { return *frame; }

    std::unique_ptr<CElement> Element(const char* doc)
    {
        auto e = std::make_unique<CElement>(TestKinds(), nullptr, project.get(), nullptr);
        EXPECT_TRUE(e->ReadJson(Parse(doc), 0, true));
        return e;
    }
    void Select(CElement* e)
    {
        frame->DesignerCommands().m_nEditState = 15;
        frame->DesignerCommands().m_pSelectedElement = e;
    }
    void ShowProject() { frame->Canvas().m_pProject = project.get(); }

    // Shows the frame and gives the canvas the keyboard focus.
    bool FocusCanvas()
    {
        frame->show();
        frame->activateWindow();
        QWidget* canvas = frame->Canvas().GetWindow();
        if (!canvas)
            return false;
        canvas->setFocus(Qt::OtherFocusReason);
        return zvtest::PumpUntil([&] { return frame->Keys().CanvasHasFocus(); });
    }
};

CCmdUI Update(CMainFrame& f, UINT id)
{
    CCmdUI cmd;
    cmd.m_nID = id;
    f.OnUpdateCmdUI(cmd);
    return cmd;
}

bool SendKey(QWidget* to, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    press.ignore();
    QApplication::sendEvent(to, &press);
    return press.isAccepted();
}

}  // namespace

// ---------------------------------------------------------------------------
// Update rules

TEST(DesignerCommands, UpdateRulesWhileEmulatingAndWithASelectedElement)
{
    DesignerFrame f;
    std::unique_ptr<CElement> text = f.Element(kTextDoc);
    std::unique_ptr<CElement> image = f.Element(kImageDoc);
    // none: fresh frame (emulating, nothing selected); text / image: a selected element in state 15.
    enum Check { NoMark, Marked, Unmarked };
    struct Row {
        UINT id;
        bool none, withText, withImage;
        Check check;  // with the text element selected
    };
    const Row rows[] = {
        {401, false, true, true, NoMark},   {402, true, true, true, Marked},
        {403, false, false, false, NoMark}, {404, false, false, false, NoMark},
        {405, false, true, true, Marked},   {448, false, true, true, NoMark},
        {406, false, false, false, NoMark}, {407, true, true, true, Unmarked},
        {424, true, true, true, Unmarked},  {425, true, true, true, Marked},
        {426, true, true, true, Unmarked},  {429, true, true, true, Unmarked},
        {430, false, true, false, NoMark},  {431, false, true, true, NoMark},
        {432, false, true, true, NoMark},   {433, false, true, true, NoMark},
        {434, false, true, true, NoMark},   {435, false, true, true, NoMark},
        {436, false, true, true, NoMark},   {437, false, false, false, NoMark},
        {438, false, false, false, NoMark}, {479, false, false, false, NoMark},
        {630, true, true, true, NoMark},    {642, true, true, true, NoMark},
        {643, true, true, true, NoMark},    {647, true, true, true, NoMark},
        {648, true, true, true, NoMark},    {651, true, true, true, NoMark},
        {468, true, true, true, NoMark},    {820, false, false, false, NoMark},
        {821, true, true, true, NoMark},    {822, true, true, true, NoMark},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        ASSERT_NE(CMainFrame::FindCommand(row.id), nullptr);
        f->DesignerCommands().m_nEditState = 0;
        f->DesignerCommands().m_pSelectedElement = nullptr;
        EXPECT_EQ(Update(*f, row.id).m_bEnabled, row.none);
        f.Select(image.get());
        EXPECT_EQ(Update(*f, row.id).m_bEnabled, row.withImage);
        f.Select(text.get());
        const CCmdUI cmd = Update(*f, row.id);
        EXPECT_EQ(cmd.m_bEnabled, row.withText);
        EXPECT_EQ(cmd.m_bCheckSet, row.check != NoMark);
        if (row.check != NoMark) {
            EXPECT_EQ(cmd.m_bChecked, row.check == Marked);
        }
    }
    // A selection outside state 15 counts as none.
    f->DesignerCommands().m_nEditState = 14;
    EXPECT_FALSE(Update(*f, 432).m_bEnabled);

    // Marks follow the hidden element, the arrange mode and the row setting;
    // Escape needs an arrange mode, Undo and Redo their lists.
    f.Select(text.get());
    text->m_fVisible = 0.0;
    EXPECT_FALSE(Update(*f, 405).m_bChecked);
    f->Canvas().m_nArrangeMode = 3;
    f->Canvas().m_nMatrixRows = 4;
    EXPECT_TRUE(Update(*f, 406).m_bEnabled);
    EXPECT_TRUE(Update(*f, 409).m_bChecked);
    EXPECT_FALSE(Update(*f, 407).m_bChecked);
    EXPECT_TRUE(Update(*f, 428).m_bChecked);
    EXPECT_FALSE(Update(*f, 425).m_bChecked);
    f->DesignerCommands().PushHistory(std::make_unique<EditHistoryEntry>());
    EXPECT_TRUE(Update(*f, 437).m_bEnabled);
    EXPECT_FALSE(Update(*f, 438).m_bEnabled);
    f->OnCmdMsg(437);
    EXPECT_FALSE(Update(*f, 437).m_bEnabled);
    EXPECT_TRUE(Update(*f, 438).m_bEnabled);
    // Duplicate also serves a device kind with a current GUI device, and "Save as
    // Module" a page being edited.
    f->DesignerCommands().m_pSelectedElement = nullptr;
    f->DesignerCommands().m_nEditState = 3;
    EXPECT_FALSE(Update(*f, 431).m_bEnabled);
    CPage page(TestKinds(), nullptr, f.project.get(), nullptr);
    f->DesignerCommands().m_nEditState = 14;
    f->DesignerCommands().m_pDesignerPage = &page;
    EXPECT_TRUE(Update(*f, 820).m_bEnabled);
}

TEST(DesignerCommands, ElementCommandsActOnlyOnASelectedElement)
{
    DesignerFrame f;
    std::unique_ptr<CElement> text = f.Element(kTextDoc);
    // Nothing selected: "Visible" records nothing.
    f->OnCmdMsg(405);
    EXPECT_EQ(f->DesignerCommands().m_history.UndoCount(), 0u);
    // Selected: a sibling copy with the visibility inverted, the element untouched.
    f.Select(text.get());
    f->OnCmdMsg(405);
    ASSERT_EQ(f->DesignerCommands().m_history.UndoCount(), 1u);
    const EditHistoryEntry* entry = f->DesignerCommands().m_history.NewestUndo();
    EXPECT_EQ(entry->m_nActionKind, 4);
    EXPECT_EQ(entry->m_nTargetKind, 15);
    ASSERT_EQ(entry->m_oldElements.size(), 1u);
    EXPECT_EQ(entry->m_oldElements[0], text.get());
    const auto* copy = static_cast<const CElement*>(entry->m_newElements[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_fVisible, 0.0);
    EXPECT_EQ(text->m_fVisible, 1.0);

    // The row settings and the arrange modes.
    f->OnCmdMsg(427);
    EXPECT_EQ(f->Canvas().m_nMatrixRows, 3);
    f->OnCmdMsg(425);
    EXPECT_EQ(f->Canvas().m_nMatrixRows, 1);
    f->OnCmdMsg(411);
    EXPECT_EQ(f->Canvas().m_nArrangeMode, 5);
    f->OnCmdMsg(406);
    EXPECT_EQ(f->Canvas().m_nArrangeMode, 0);
    EXPECT_EQ(f->Canvas().m_nPrevArrangeMode, 5);
}

// The canvas designer and the devices record into the one history of the
// frame's designer commands, whose Undo and Redo commands step it; the edit
// state the canvas sets is theirs as well.
TEST(DesignerCommands, CanvasAndDevicesShareTheDesignersHistoryAndEditState)
{
    DesignerFrame f;
    CDesignerHost* host = f->Canvas().GetDesignerHost();
    ASSERT_EQ(host, &f->DesignerCommands());
    host->SetEditState(14, false);
    host->SetEditState(3, false);
    EXPECT_EQ(f->DesignerCommands().m_nEditState, 3);
    EXPECT_EQ(f->DesignerCommands().m_nLastEditState, 14);
    EXPECT_EQ(host->GetEditState(), 3);

    host->PushHistory(std::make_unique<EditHistoryEntry>());
    f->DesignerCommands().PushHistory(std::make_unique<EditHistoryEntry>());
    EXPECT_EQ(f->DesignerCommands().m_history.UndoCount(), 2u);
    f->OnCmdMsg(437);  // Undo
    EXPECT_EQ(f->DesignerCommands().m_history.UndoCount(), 1u);
    EXPECT_TRUE(f->DesignerCommands().m_history.HasRedo());
    f->OnCmdMsg(438);  // Redo: the entry holds no change, so it is not kept
    EXPECT_FALSE(f->DesignerCommands().m_history.HasRedo());
}

// "Default Depth" sets depth 100 after "Yes" only: "No" and a closed box keep it.
TEST(DesignerCommands, DefaultDepthOnYesOnly)
{
    DesignerFrame f;
    std::unique_ptr<CElement> text = f.Element(kTextDoc);
    f.Select(text.get());
    struct Row {
        const char* name;
        int click;  // control to click; 0: the box is closed
        int depth;
    };
    const Row rows[] = {{"No", IDC_PROMPT_NO, 5}, {"closed", 0, 5}, {"Yes", IDOK, 100}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_IS_CUSTOM, [&](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetDialogCaption(), u"Customizing Project.");
            EXPECT_EQ(d.GetItemText(IDC_PROMPT_TEXT), u"Are you sure you want to Customize this Project?");
            EXPECT_EQ(d.GetItemText(IDC_PROMPT_QUESTION), u"This action can not be undone.");
            if (row.click)
                EXPECT_TRUE(d.ClickItem(row.click));
            else
                d.EndDialog(IDCANCEL);
        });
        f->OnCmdMsg(448);
        EXPECT_EQ(text->m_nDepth, row.depth);
    }
}

TEST(DesignerCommands, ChangeElementTextRecordsCopiesWithTheNewText)
{
    DesignerFrame f;
    std::unique_ptr<CElement> text = f.Element(kTextDoc);
    std::unique_ptr<CElement> button = f.Element(kButtonDoc);
    std::unique_ptr<CElement> image = f.Element(kImageDoc);
    auto answer = [](zvtest::ScriptedPrompts& prompts, const CString& shown, const CString& typed) {
        prompts.DriveDialog(IDD_PARAM1, [=](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetDialogCaption(), u"Change Element Text");
            EXPECT_EQ(d.GetItemText(IDC_PARAM_EDIT1), shown);
            EXPECT_TRUE(d.TypeItemText(IDC_PARAM_EDIT1, typed));
            EXPECT_TRUE(d.ClickItem(IDOK));
        });
    };
    {
        // A text element: one copy; the element keeps its text.
        zvtest::ScriptedPrompts prompts;
        answer(prompts, u"Old", u"New");
        f.Select(text.get());
        f->OnCmdMsg(430);
        const EditHistoryEntry* entry = f->DesignerCommands().m_history.NewestUndo();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->m_nActionKind, 5);
        EXPECT_EQ(entry->m_nTargetKind, 15);
        ASSERT_EQ(entry->m_newElements.size(), 1u);
        const auto* copy = static_cast<const CElement*>(entry->m_newElements[0]);
        EXPECT_EQ(copy->m_pTextBody->m_strValue, u"New");
        EXPECT_EQ(copy->m_pTextBody->m_strShownText, u"New");
        EXPECT_EQ(text->m_pTextBody->m_strValue, u"Old");
    }
    {
        // A button: a copy of each state text it has (up and down here).
        zvtest::ScriptedPrompts prompts;
        answer(prompts, u"On", u"Off");
        f.Select(button.get());
        f->OnCmdMsg(430);
        const EditHistoryEntry* entry = f->DesignerCommands().m_history.NewestUndo();
        ASSERT_EQ(entry->m_newElements.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(static_cast<const CElement*>(entry->m_newElements[i])->m_pTextBody->m_strValue, u"Off");
            EXPECT_EQ(static_cast<const CElement*>(entry->m_oldElements[i])->GetProperty(u"value"), u"On");
        }
    }
    {
        // Cancel records nothing; an image has no text to change (no prompt).
        zvtest::ScriptedPrompts prompts;
        prompts.AnswerDialog(IDD_PARAM1, IDCANCEL);
        f.Select(text.get());
        f->DesignerCommands().OnChangeElementText();
        f.Select(image.get());
        f->DesignerCommands().OnChangeElementText();
        EXPECT_EQ(f->DesignerCommands().m_history.UndoCount(), 2u);
    }
}

TEST(DesignerCommands, NewElementGoesOnTheDesignerPageAboveItsElements)
{
    DesignerFrame f;
    // Without a designer page nothing is made.
    f->OnCmdMsg(634);
    EXPECT_EQ(f->DesignerCommands().m_nEditState, 0);
    CPage page(TestKinds(), nullptr, f.project.get(), nullptr);
    page.InsertElement(f.Element(kImageDoc).release(), -1);  // depth 4
    f->DesignerCommands().m_pDesignerPage = &page;
    f->OnCmdMsg(634);
    ASSERT_EQ(page.m_elements.size(), 2u);
    CElement* made = page.m_elements[1];
    EXPECT_EQ(made->m_nKind, GUI_KIND_TEXT);
    EXPECT_EQ(made->m_pPage, &page);
    EXPECT_EQ(made->m_rect.left, 0);
    EXPECT_EQ(made->m_rect.top, 0);
    EXPECT_EQ(made->m_nDepth, 4);  // largest depth + 1, lowered by 1
    EXPECT_EQ(f->DesignerCommands().m_nEditState, 15);
    EXPECT_EQ(f->DesignerCommands().m_pNewestElement, made);
    // 643..651 make nothing.
    f->OnCmdMsg(645);
    EXPECT_EQ(page.m_elements.size(), 2u);
}

TEST(DesignerCommands, MenusCarryTheCommandsAndTheirStates)
{
    DesignerFrame f;
    f->Canvas().m_nArrangeMode = 2;
    std::unique_ptr<QMenu> element(f->DesignerCommands().BuildElementMenu(nullptr));
    std::unique_ptr<QMenu> fresh(f->DesignerCommands().BuildNewElementMenu(nullptr));
    std::map<int, QAction*> actions;
    for (QMenu* menu : {element.get(), fresh.get()})
        for (QAction* a : menu->findChildren<QAction*>())
            if (a->data().toInt() > 0)
                actions[a->data().toInt()] = a;
    for (int id = 401; id <= 438; ++id)
        EXPECT_EQ(actions.count(id), 1u) << id;
    for (int id = 630; id <= 651; ++id)
        EXPECT_EQ(actions.count(id), 1u) << id;
    EXPECT_EQ(actions.at(408)->text(), QStringLiteral("Horizontal Center\tF5"));
    EXPECT_TRUE(actions.at(408)->isChecked());
    EXPECT_FALSE(actions.at(401)->isEnabled());
    EXPECT_EQ(actions.at(646)->text(), QStringLiteral("Multi Player (iPad)"));
    actions.at(415)->trigger();
    EXPECT_EQ(f->Canvas().m_nArrangeMode, 9);
    // While the preview flag is on, neither menu is shown.
    f->ControllerGui().m_nPreviewState = 1;
    f->DesignerCommands().ShowElementMenu();
    f->DesignerCommands().ShowNewElementMenu();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    f->ControllerGui().m_nPreviewState = 0;
}

// ---------------------------------------------------------------------------
// Keyboard filter

TEST(DesignerKeys, ArrowKeysStepBetweenArrangeModes)
{
    DesignerFrame f;
    f.ShowProject();
    CChildView& canvas = f->Canvas();
    canvas.m_bPointerInside = 1;
    // mode: Left, Up, Right, Down.
    const int table[18][5] = {
        {1, 5, 3, 5, 2},     {2, 5, 1, 5, 3},     {3, 5, 2, 5, 1},     {4, 6, 2, 5, 2},     {5, 4, 2, 6, 2},
        {6, 5, 2, 4, 2},     {7, 9, 11, 8, 11},   {8, 7, 11, 9, 11},   {9, 8, 11, 7, 11},   {10, 8, 12, 8, 11},
        {11, 8, 10, 8, 12},  {12, 8, 11, 8, 10},  {13, 16, 18, 14, 14}, {14, 13, 13, 15, 15}, {15, 14, 14, 18, 16},
        {16, 17, 15, 13, 17}, {17, 18, 16, 16, 18}, {18, 15, 17, 17, 13},
    };
    const int keys[4] = {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down};
    for (const auto& row : table) {
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE("mode " + std::to_string(row[0]) + " key " + std::to_string(k));
            canvas.m_nArrangeMode = row[0];
            SendKey(canvas.GetWindow(), keys[k]);
            EXPECT_EQ(canvas.m_nArrangeMode, row[k + 1]);
            canvas.m_nArrangeMode = row[0];
            EXPECT_TRUE(f->Keys().PreTranslateMessage(keys[k], Qt::NoModifier));
        }
    }
    // Mode 19 (Ctrl+click selection): swallowed, nothing changes.
    canvas.m_nArrangeMode = 19;
    EXPECT_TRUE(f->Keys().PreTranslateMessage(Qt::Key_Left, Qt::NoModifier));
    EXPECT_EQ(canvas.m_nArrangeMode, 19);
    // Pointer outside, a gesture running, or no project: the key goes on.
    struct Off {
        const char* name;
        int inside, pressed;
        bool project;
    };
    for (const Off& off : {Off{"outside", 0, 0, true}, Off{"gesture", 1, 1, true}, Off{"no project", 1, 0, false}}) {
        SCOPED_TRACE(off.name);
        canvas.m_bPointerInside = off.inside;
        canvas.m_bPressed = off.pressed;
        canvas.m_pProject = off.project ? f.project.get() : nullptr;
        canvas.m_nArrangeMode = 4;
        EXPECT_FALSE(f->Keys().PreTranslateMessage(Qt::Key_Left, Qt::NoModifier));
        EXPECT_EQ(canvas.m_nArrangeMode, 4);
    }
    canvas.m_bPressed = 0;
}

TEST(DesignerKeys, FunctionKeysReturnToTheRememberedModeAndGoOn)
{
    DesignerFrame f;
    ASSERT_TRUE(f.FocusCanvas());
    CChildView& canvas = f->Canvas();
    QWidget* w = canvas.GetWindow();
    struct Row {
        int before;  // arrange mode that Esc ends (0: none set)
        int key;
        int after;
    };
    const Row rows[] = {
        {3, Qt::Key_F5, 3},  {0, Qt::Key_F5, 2},   {5, Qt::Key_F5, 2},   {6, Qt::Key_F6, 6},  {1, Qt::Key_F6, 5},
        {7, Qt::Key_F7, 7},  {12, Qt::Key_F7, 8},  {12, Qt::Key_F8, 12}, {9, Qt::Key_F8, 11}, {17, Qt::Key_F9, 17},
        {2, Qt::Key_F9, 14},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.before) + " -> " + std::to_string(row.key));
        canvas.m_nPrevArrangeMode = 0;
        canvas.m_nArrangeMode = row.before;
        SendKey(w, Qt::Key_Escape);
        EXPECT_EQ(canvas.m_nArrangeMode, 0);
        EXPECT_FALSE(f->Keys().PreTranslateMessage(row.key, Qt::NoModifier));  // not swallowed
        EXPECT_EQ(canvas.m_nArrangeMode, row.after);
        canvas.m_nArrangeMode = 0;
    }
}

// Delete, Backspace, Ctrl+C/V/X/D/Z/Y and Esc are the canvas's only while it
// has the focus; the text-edit flag keeps the first six for the text box.
TEST(DesignerKeys, EditingKeysNeedTheCanvasFocus)
{
    DesignerFrame f;
    ASSERT_TRUE(f.FocusCanvas());
    struct Row {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        bool withTextEdit;  // still taken while a text box of the edit class is open
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier;
    const Row rows[] = {
        {"Delete", Qt::Key_Delete, none, false}, {"Backspace", Qt::Key_Backspace, none, false},
        {"Ctrl+C", Qt::Key_C, ctrl, false},      {"Ctrl+V", Qt::Key_V, ctrl, false},
        {"Ctrl+X", Qt::Key_X, ctrl, false},      {"Ctrl+D", Qt::Key_D, ctrl, false},
        {"Ctrl+Z", Qt::Key_Z, ctrl, true},       {"Ctrl+Y", Qt::Key_Y, ctrl, true},
        {"Esc", Qt::Key_Escape, none, true},
    };
    auto* other = new QLineEdit(&*f);
    other->show();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(f.FocusCanvas());
        EXPECT_TRUE(f->Keys().PreTranslateMessage(row.key, row.mods));
        CMainFrameTestPeer(*f).m_bEditFocus = 1;
        EXPECT_EQ(f->Keys().PreTranslateMessage(row.key, row.mods), row.withTextEdit);
        CMainFrameTestPeer(*f).m_bEditFocus = 0;
        other->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(zvtest::PumpUntil([&] { return QApplication::focusWidget() == other; }));
        EXPECT_FALSE(f->Keys().PreTranslateMessage(row.key, row.mods));
    }
    // What the keys do: Ctrl+Z undoes only from the canvas.
    f->DesignerCommands().PushHistory(std::make_unique<EditHistoryEntry>());
    SendKey(other, Qt::Key_Z, ctrl);
    EXPECT_EQ(f->DesignerCommands().m_history.UndoCount(), 1u);
    ASSERT_TRUE(f.FocusCanvas());
    SendKey(f->Canvas().GetWindow(), Qt::Key_Z, ctrl);
    EXPECT_EQ(f->DesignerCommands().m_history.RedoCount(), 1u);
    SendKey(f->Canvas().GetWindow(), Qt::Key_Y, ctrl);
    EXPECT_EQ(f->DesignerCommands().m_history.UndoCount(), 1u);
    // Delete reaches a text box that has the focus.
    other->setText(QStringLiteral("abc"));
    other->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return QApplication::focusWidget() == other; }));
    other->setCursorPosition(0);
    SendKey(other, Qt::Key_Delete);
    EXPECT_EQ(other->text(), QStringLiteral("bc"));
}

// A key the filter takes is claimed at its shortcut check, so a frame
// shortcut on the same key (Ctrl+S "Save", Ctrl+X "Delete") does not run;
// keys the filter leaves go on to the shortcuts.
TEST(DesignerKeys, TakenKeysClaimTheirShortcutCheck)
{
    DesignerFrame f;
    ASSERT_TRUE(f.FocusCanvas());
    QWidget* canvas = f->Canvas().GetWindow();
    auto overrideAccepted = [](QWidget* to, int key, Qt::KeyboardModifiers mods) {
        QKeyEvent check(QEvent::ShortcutOverride, key, mods);
        check.ignore();
        QApplication::sendEvent(to, &check);
        return check.isAccepted();
    };
    EXPECT_TRUE(overrideAccepted(canvas, Qt::Key_S, Qt::ControlModifier));
    // A key press is asked about as a shortcut first (Qt sends the check for
    // a sent key press too): the key acts there, and its press is swallowed.
    f->DesignerCommands().PushHistory(std::make_unique<EditHistoryEntry>());
    f->DesignerCommands().PushHistory(std::make_unique<EditHistoryEntry>());
    EXPECT_TRUE(overrideAccepted(canvas, Qt::Key_Z, Qt::ControlModifier));
    EXPECT_EQ(f->DesignerCommands().m_history.UndoCount(), 1u);
    f->DesignerCommands().PushHistory(std::make_unique<EditHistoryEntry>());
    EXPECT_TRUE(SendKey(canvas, Qt::Key_Z, Qt::ControlModifier));
    EXPECT_EQ(f->DesignerCommands().m_history.UndoCount(), 1u);  // once, not again at the press
    // Away from the canvas Ctrl+X is left to the frame's shortcut.
    auto* other = new QLineEdit(&*f);
    other->show();
    other->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return QApplication::focusWidget() == other; }));
    QWidget plain(&*f);
    EXPECT_FALSE(overrideAccepted(&plain, Qt::Key_X, Qt::ControlModifier));
    EXPECT_FALSE(overrideAccepted(&plain, Qt::Key_N, Qt::ControlModifier));
}

// Ctrl+Alt+O switches the console service word like the other service
// options: on only in service mode, shown in the title while on, and off
// again when service mode ends.
TEST(DesignerKeys, ServiceWordChordFollowsServiceMode)
{
    DesignerFrame f;
    QWidget* canvas = f->Canvas().GetWindow();
    const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier;
    f->DeviceWindow().UpdateTitle(1);
    const QString plainTitle = f->windowTitle();
    SendKey(canvas, Qt::Key_O, chord);
    EXPECT_EQ(ConsoleServiceFlag, 0);
    EXPECT_EQ(f->windowTitle(), plainTitle);
    f->Service().Enter();
    SendKey(canvas, Qt::Key_O, chord);
    EXPECT_EQ(ConsoleServiceFlag, 1);
    EXPECT_EQ(f->windowTitle(), plainTitle + QStringLiteral(" (Service)"));
    SendKey(canvas, Qt::Key_O, chord);
    EXPECT_EQ(ConsoleServiceFlag, 0);
    EXPECT_EQ(f->windowTitle(), plainTitle);
    SendKey(canvas, Qt::Key_O, chord);
    ASSERT_EQ(ConsoleServiceFlag, 1);
    f->OnCmdMsg(ID_SERVICE_MODE);  // leaving service mode: no prompt
    EXPECT_EQ(ConsoleServiceFlag, 0);
    EXPECT_EQ(f->windowTitle(), plainTitle);
    // Ctrl+Alt+A switches the fourth option; Ctrl+O without Alt is not the chord.
    SendKey(canvas, Qt::Key_A, chord);
    EXPECT_EQ(f->Keys().m_bOptionFlag4, 1);
    EXPECT_TRUE(f->DeviceWindow().IsDirectSwitchMode());  // as the GUIs' routing keys read it
    SendKey(canvas, Qt::Key_A, chord);
    EXPECT_EQ(f->Keys().m_bOptionFlag4, 0);
    EXPECT_FALSE(f->DeviceWindow().IsDirectSwitchMode());
    f->Service().Enter();
    EXPECT_FALSE(f->Keys().PreTranslateMessage(Qt::Key_O, Qt::ControlModifier));
    EXPECT_EQ(ConsoleServiceFlag, 0);
}

// A key handler that runs a dialog is not filtered again from inside it.
TEST(DesignerKeys, KeyBusyWhileAKeyIsFiltered)
{
    DesignerFrame f;
    std::unique_ptr<CElement> button = f.Element(kButtonDoc);
    f.Select(button.get());
    bool innerTaken = true;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_PARAM1, [&](platform::ModalDialog& d) {
        innerTaken = f->Keys().PreTranslateMessage(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
        d.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(f->Keys().PreTranslateMessage(Qt::Key_T, Qt::ControlModifier));  // Ctrl+T: change the button's text
    EXPECT_FALSE(innerTaken);
    EXPECT_EQ(f->Keys().m_bOptionFlag4, 0);
    EXPECT_EQ(f->Keys().m_nKeyState, 0);
}

// Ctrl+E toggles the preview; with no project shown the canvas refuses and
// the frame's preview flag stays off.
TEST(DesignerKeys, PreviewToggleWithoutAProjectStaysOff)
{
    DesignerFrame f;
    EXPECT_TRUE(SendKey(f->Canvas().GetWindow(), Qt::Key_E, Qt::ControlModifier));
    EXPECT_EQ(f->ControllerGui().m_nPreviewState, 0);
    EXPECT_FALSE(f->Canvas().IsPreviewMode());
}
