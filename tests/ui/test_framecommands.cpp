// The frame's command table and its commands as the user meets them: every
// ribbon button, menu item, status bar button and key command that is enabled
// does something that shows; a command whose work is not built yet is disabled
// and says so.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "dialogs/aboutdlg.h"
#include "app/enterpassworddlg.h"
#include "app/framecommands.h"
#include "app/mainfrm.h"
#include "tests/support/mainframepeer.h"
#include "app/ribbonbar.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "dialogs/confirmprompts.h"
#include "dialogs/dialogconfigwizard.h"
#include "dialogs/dialogselectswedit.h"
#include "dialogs/dialogquicksetup.h"
#include "dialogs/newsystemdialogs.h"
#include "platform/profile.h"
#include "platform/qt/cfiledialog.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "platform/timers.h"

namespace {

// The tool tip that an action without a built handler must carry, compared word for word in the
// table test.
const QString kNotBuilt = QStringLiteral("Not available in this version.");

// A created frame in a program folder of its own.
struct Frame {
    // Members are destroyed in reverse order, so being declared first keeps this directory on disk
    // until the frame and the folder override are gone.
    QTemporaryDir dir;
    // Optional because it can only be made in the constructor body, from the path of the directory
    // above, and because the destructor ends it at a chosen moment.
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;

    // The order matters: the program folders are redirected before the frame is constructed, so
    // whatever it reads or writes there stays in the temporary directory. The closing update
    // brings the actions to their real enabled states, which the tests read straight away. A
    // failing OnCreate is recorded with EXPECT, since a fatal ASSERT cannot be used in a
    // constructor.
    Frame()
    {
        folders.emplace(CString::FromUtf8(dir.path().toStdString() + "/"));
        frame = std::make_unique<CMainFrame>();
        EXPECT_EQ(frame->OnCreate(), 0);
        frame->UpdateAllCommandUI();
    }
    ~Frame()
    {
        // The frame goes first, while the folders still point to the temporary directory, so a
        // write during its teardown cannot land elsewhere.
        frame.reset();
        folders.reset();
    }
    CMainFrame* operator->() const { return frame.get(); }
    CMainFrame& operator*() const { return *frame; }
};

// An action carries its command id in its data. Data that is not a number gives 0, so callers that
// may meet such actions test for an id above 0 first.
UINT IdOf(const QAction* a) { return static_cast<UINT>(a->data().toInt()); }

// Walks a menu recursively and grows the description on the way down, so an entry in a submenu
// reads like: menu Panes > Sub "Entry". A null menu is accepted, because a button without a menu
// and a failed findChild both hand one in.
void AddMenu(const QMenu* menu, std::map<UINT, std::string>& out, const std::string& where)
{
    if (!menu)
        return;
    for (QAction* a : menu->actions()) {
        // An entry that opens a submenu counts only through what the submenu holds; its own id is
        // not collected.
        if (a->menu())
            AddMenu(a->menu(), out, where + " > " + a->text().toStdString());
        else if (!a->isSeparator() && a->data().toInt() > 0)
            out.emplace(IdOf(a), where + " \"" + a->text().toStdString() + "\"");
    }
}

// Every command the window offers: ribbon buttons, the system button's and the
// Options menus, the pane menu, the status bar's buttons and the key commands.
std::map<UINT, std::string> VisibleCommands(CMainFrame& f)
{
    // Keyed by id, and emplace keeps the first description, so a command offered in several places
    // is listed once, under the place searched first. The ascending order matters too: the list of
    // unbuilt commands and the split into shards both rest on it.
    std::map<UINT, std::string> out;
    CRibbonBar* ribbon = f.GetRibbonBar();
    // Must come before the search, since findChildren returns only the buttons that exist at that
    // moment.
    ribbon->FillAllPages();
    for (QToolButton* b : ribbon->findChildren<QToolButton*>()) {
        // A button without a default action has no command of its own, but its menu is still
        // searched below.
        if (QAction* a = b->defaultAction())
            out.emplace(IdOf(a), "ribbon \"" + a->text().toStdString() + "\"");
        AddMenu(b->menu(), out, "menu " + b->text().toStdString());
    }
    // The menu is found by its object name; if no child has that name, the result is null and
    // nothing is added.
    AddMenu(f.findChild<QMenu*>(QStringLiteral("Menu400")), out, "menu Panes");
    for (QToolButton* b : f.statusBar()->findChildren<QToolButton*>())
        if (QAction* a = b->defaultAction())
            out.emplace(IdOf(a), "status bar \"" + a->toolTip().toStdString() + "\"");
    // Only the actions added to the frame widget itself are looked at. Coming last, they add just
    // the commands that no button or menu above has already named.
    for (QAction* a : f.actions())
        if (!a->shortcuts().isEmpty())
            out.emplace(IdOf(a), "keys " + a->shortcut().toString().toStdString());
    return out;
}

// What a user or a later step could see of the frame: log, panes, check marks
// and enabled states, themes and options, modes, files written.
std::string Snapshot(CMainFrame& f, const QString& folder)
{
    // The state is written out as text so that two snapshots can be compared with one string
    // comparison, and a failing test prints the line that differs. A command whose effect lies in
    // a field not written here looks as if it did nothing, so a new kind of effect needs a line of
    // its own.
    std::ostringstream s;
    s << "log " << f.Session().m_log.m_strLog.ToUtf8() << "\n";
    // Sorting by id makes the text independent of the order in which findChildren returns the
    // actions. Where several actions share an id, the last one found stands for it.
    std::map<int, QAction*> actions;
    for (QAction* a : f.findChildren<QAction*>())
        if (a->data().toInt() > 0)
            actions[a->data().toInt()] = a;
    for (const auto& [id, a] : actions)
        s << "action " << id << " " << a->isChecked() << a->isEnabled() << "\n";
    // The eight panes have the ids 130 to 137. FindPane's result is used unchecked, so each of
    // them must exist in a created frame.
    for (int id = 130; id <= 137; ++id) {
        QDockWidget* d = f.PaneManager().FindPane(id);
        s << "pane " << id << " " << d->isHidden() << f.PaneManager().IsAutoHidden(id) << d->isFloating() << " "
          << int(d->features()) << " " << int(f.dockWidgetArea(d)) << " " << d->minimumWidth() << "x" << d->minimumHeight()
          << " " << d->maximumWidth() << "x" << d->maximumHeight() << "\n";
    }
    const CDockingPaneManager& m = f.PaneManager();
    s << "docking " << m.GetCurrentTheme() << " " << m.m_bAlphaContext << m.m_bStickers << m.m_bSideDocking
      << m.m_bShowContentsWhileDragging << m.m_bStickyFrames << " " << m.m_nFloatingOpacity << " " << m.m_nDefaultPaneOptions
      << "\n";
    s << "looks " << f.Themes().GetPaneBorderStyle() << " " << f.Themes().GetCommandBarsTheme() << " " << f.Themes().GetTaskPanelTheme() << " "
      << f.Layouts().IsRightToLeft() << " " << f.GetRibbonBar()->isHidden() << f.GetRibbonBar()->IsMinimized() << "\n";
    s << "modes " << f.Modes().m_nControlMode << " " << f.Service().m_bServiceMode << " " << f.Themes().m_nThemeCommand << " " << f.Themes().m_nOffice2007Style
      << "\n";
    // The peer reads frame members that the tests cannot reach through the frame's own interface.
    s << "layout " << f.Layouts().m_bStoreLayoutArmed << CMainFrameTestPeer(f).m_bPanesFloatable << CMainFrameTestPeer(f).m_bLayoutFlag << CMainFrameTestPeer(f).m_bToggle32807 << CMainFrameTestPeer(f).m_bToggle32808
      << g_bPaneSizeLimits << " " << f.StatusBar().MarkedLayoutButton() << f.StatusBar().IsStoreLayoutChecked() << "\n";
    s << "view " << f.Zoom().m_nZoom << " " << f.Zoom().m_bFitToWindow << " " << f.Commands().m_nDeviceFilter << " " << f.Commands().m_nTreeMode << " "
      << f.Session().m_waits.m_nStatusReadFlag << " " << CMainFrameTestPeer(f).m_bLanControl << "\n";
    // With an error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    std::error_code ec;
    // A file shows by its path and size, so one that is rewritten at the same length leaves the
    // snapshot unchanged. Directories are listed with size 0.
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder.toStdString(), ec))
        s << "file " << e.path().string() << " " << (e.is_regular_file() ? e.file_size() : 0) << "\n";
    return s.str();
}

// The other starting point: every pane hidden, another theme and layout
// button, the alpha context on, so that a command whose effect is already
// the state of a fresh frame (the default layout, the current theme) shows it.
void Disturb(CMainFrame& f)
{
    // Hiding all the panes lets a command that shows one, or restores a layout, make a visible
    // difference.
    for (int id = 130; id <= 137; ++id)
        f.PaneManager().HidePane(id);
    f.Themes().OnThemeCommand(2788);
    f.StatusBar().MarkLayoutButton(4205);
    f.PaneManager().m_bAlphaContext = true;
    // The lines above change state directly. Without this update the actions would still show the
    // old marks, and their later refresh would be taken for the effect of the command under test.
    f.UpdateAllCommandUI();
}

// The prompts a command shows, answered here; any other prompt fails the test.
void Script(zvtest::ScriptedPrompts& prompts, UINT id)
{
    // The walk counts a prompt as a command's effect, so it is enough that the dialog appears. All
    // but the about box are cancelled, which keeps the work behind them from starting. A command
    // that gains a dialog needs a branch here, or its prompt is unexpected.
    if (id == ID_APP_ABOUT)
        prompts.AnswerDialog(IDD_ABOUTBOX, IDOK);
    else if (id == ID_SERVICE_MODE)
        prompts.AnswerDialog(IDD_ENTER_PASSWORD, IDCANCEL);
    else if (id == ID_OPEN_SYSTEM_FILE)
        prompts.AnswerDialog(IDD_OPEN_SWITCHER, IDCANCEL);
    else if (id == ID_BUILD_FROM_SCAN)
        prompts.AnswerDialog(IDD_AUTO_SWITCHER, IDCANCEL);
    else if (id == ID_COLLECT_SYSTEM_FILE)
        prompts.AnswerDialog(IDD_EXISTING_SWITCHER, IDCANCEL);
    else if (id == ID_MANUAL_BUILD)
        prompts.AnswerDialog(IDD_NEW_SWITCHER, IDCANCEL);
    else if (id == ID_BUILD_VIA_USB)
        prompts.AnswerDialog(IDD_CONFIG_WIZARD, IDCANCEL);
    else if (id == ID_SYSTEM_EDITOR)
        prompts.AnswerDialog(IDD_SELECT_SW_EDIT, IDCANCEL);
}

// Commands that scan, connect or open ports are never pressed here: their
// handlers run in the network namespace tests.
bool TouchesNetwork(UINT id)
{
    // For these ids the walk checks only that the table has a built handler, and then moves on.
    for (UINT x : {ID_NETWORK_SCAN, ID_NEW_NETWORK_SCAN, ID_ADD_TO_SCAN, ID_CONNECT_BY_IP, ID_USB_DEVICE, ID_RS232_DEVICE,
                   ID_TB_NETWORK_SCAN, ID_TB_ADD_TO_SCAN, ID_TB_USB_DEVICE})
        if (x == id)
            return true;
    return false;
}

// A controller of type 44 with `inputs` x `outputs` entries, made the selected one.
void SelectController(CMainFrame& f, int inputs, int outputs)
{
    // The third of the switchers a fresh frame holds. The frame's session keeps the object; this
    // helper only fills it and points the selection at it.
    CSDevice* c = f.Session().m_scan.m_arrSwitchers[2];
    // A failed ASSERT leaves this helper only, not the test that called it, so the caller carries
    // on without the controller selected.
    ASSERT_EQ(c->DeviceType, 44);
    // Emptied first so that a test can call this repeatedly on one frame: 4 x 2 followed by 4 x 3
    // gives 3 outputs, not 5.
    c->Inputs.clear();
    c->Outputs.clear();
    for (int i = 0; i < inputs; ++i)
        c->Inputs.push_back(std::make_unique<IODeviceInfo>());
    for (int i = 0; i < outputs; ++i)
        c->Outputs.push_back(std::make_unique<IODeviceInfo>());
    // Only the selection changes here. The enabled states follow when the caller runs
    // UpdateAllCommandUI.
    f.Session().m_scan.m_pSelectedController = c;
}

}  // namespace

// ---------------------------------------------------------------------------
// The table

TEST(FrameCommandTable, RowsDoNotOverlapAndEveryActionHasOne)
{
    const std::vector<FrameCommand>& rows = CMainFrame::CommandTable();
    // Remembers for each command id the row that claimed it, so that a clash can name both rows.
    std::map<UINT, size_t> owner;
    for (size_t i = 0; i < rows.size(); ++i) {
        const FrameCommand& r = rows[i];
        EXPECT_TRUE(r.lastId == 0 || r.lastId > r.id) << r.id;
        // A row covers the ids from id to lastId inclusive, and a lastId of 0 means a single
        // command. With id 10 and lastId 12 it claims 10, 11 and 12; with id 10 and lastId 0, the
        // max makes it claim 10 alone.
        for (UINT id = r.id; id <= std::max(r.id, r.lastId); ++id) {
            // The insertion fails when an earlier row holds the id, and the iterator then points
            // at that row's entry.
            auto [it, fresh] = owner.emplace(id, i);
            EXPECT_TRUE(fresh) << "command " << id << " is in rows " << it->second << " and " << i;
        }
        EXPECT_FALSE(r.look == CommandLook::TipOnly && !r.caption) << r.id << ": a tool tip needs a caption";
    }
    // The second half goes the other way, from the actions of a real frame back to the table.
    Frame f;
    for (QAction* a : f->findChildren<QAction*>()) {
        // Actions without a positive id do not stand for frame commands, so no row is asked for.
        if (a->data().toInt() <= 0)
            continue;
        const FrameCommand* row = CMainFrame::FindCommand(IdOf(a));
        ASSERT_NE(row, nullptr) << "action " << IdOf(a) << " has no row";
        // Any look other than Plain, TipOnly included, must give a checkable action, and Plain
        // must not.
        EXPECT_EQ(a->isCheckable(), row->look != CommandLook::Plain) << IdOf(a);
    }
}

TEST(FrameCommandTable, CommandsNotBuiltAreDisabledSayWhyAndDoNothing)
{
    Frame f;
    // Filled in ascending order because the command map is sorted. The exact comparison below
    // means that building one of these commands, or offering another unbuilt one, must be followed
    // by a change to the expected list.
    std::vector<UINT> notBuilt;
    for (const auto& [id, where] : VisibleCommands(*f)) {
        const FrameCommand* row = CMainFrame::FindCommand(id);
        ASSERT_NE(row, nullptr) << where;
        if (row->IsBuilt())
            continue;
        notBuilt.push_back(id);
        QAction* a = f->FindAction(id);
        EXPECT_FALSE(a->isEnabled()) << where;
        EXPECT_EQ(a->toolTip(), kNotBuilt) << where;
        // Both ways to a command are tried against this one snapshot: the direct call, which must
        // report that nobody took it, and the press on its action.
        const std::string before = Snapshot(*f, f.dir.path());
        EXPECT_FALSE(f->OnCmdMsg(id)) << where;
        a->trigger();  // a disabled action ignores it
        EXPECT_EQ(Snapshot(*f, f.dir.path()), before) << where;
    }
    // The entry keys and the pane keys.
    EXPECT_EQ(notBuilt, (std::vector<UINT>{57680, 57681}));
    // Commands without any button whose work is not built either.
    for (UINT id : {32878u, 32791u, 32805u, 32801u}) {
        // With no button to read a state from, the update rule is asked directly, the way the
        // frame asks it for its own actions.
        CCmdUI cmd;
        cmd.m_nID = id;
        f->OnUpdateCmdUI(cmd);
        EXPECT_FALSE(cmd.m_bEnabled) << id;
        EXPECT_FALSE(f->OnCmdMsg(id)) << id;
    }
}

// Every enabled command of the window, pressed on a fresh frame (and, when that
// shows nothing, on a frame whose state differs from the fresh one), shows an
// effect: a prompt, a log line, a pane, a check mark, a state, a file. Each
// press needs a new frame, so the commands are walked in a few shards that can
// run side by side.
class FrameCommandWalk : public ::testing::TestWithParam<int> {};
// Used both for the parameter range and for the remainder that deals out the commands. The two
// must agree, or some commands would be pressed twice or not at all.
constexpr int kWalkShards = 4;

TEST_P(FrameCommandWalk, EveryEnabledCommandDoesSomething)
{
    std::map<UINT, std::string> commands;
    {
        // Used only to learn which commands exist. Its block ends before the walk, so its folder
        // override is gone when the next frame sets up its own.
        Frame probe;
        commands = VisibleCommands(*probe);
    }
    // Guards against a walk that passes because it found next to nothing to press.
    ASSERT_GT(commands.size(), 40u);
    int index = -1;
    for (const auto& [id, where] : commands) {
        // The index advances before any command is skipped, so all shards number the commands
        // alike. Shard 1 takes those at 1, 5, 9 and so on.
        if (++index % kWalkShards != GetParam())
            continue;
        SCOPED_TRACE(where + " (" + std::to_string(id) + ")");
        const FrameCommand* row = CMainFrame::FindCommand(id);
        ASSERT_NE(row, nullptr);
        if (TouchesNetwork(id)) {
            EXPECT_TRUE(row->IsBuilt());
            continue;
        }
        if (!row->IsBuilt())
            continue;  // the test above
        // The two flags separate a command that was enabled without effect, which fails, from one
        // that was disabled on both frames, which passes without being pressed.
        bool everEnabled = false, did = false;
        // The fresh frame comes first, and the disturbed one is built only if the first press
        // showed nothing or the command was disabled. Each round has its own frame, so no effect
        // carries over.
        for (bool disturbed : {false, true}) {
            Frame f;
            if (disturbed)
                Disturb(*f);
            QAction* a = f->FindAction(id);
            ASSERT_NE(a, nullptr);
            if (!a->isEnabled())
                continue;
            everEnabled = true;
            // Taken after the disturbance, so that only what the press changes can differ.
            const std::string before = Snapshot(*f, f.dir.path());
            zvtest::ScriptedPrompts prompts;
            Script(prompts, id);
            a->trigger();
            // A prompt settles it alone, and the second snapshot is then not taken. Without one,
            // the two texts must differ.
            did = !prompts.Prompts().empty() || Snapshot(*f, f.dir.path()) != before;
            if (did)
                break;
        }
        EXPECT_TRUE(did || !everEnabled) << "enabled, and does nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, FrameCommandWalk, ::testing::Range(0, kWalkShards));

// ---------------------------------------------------------------------------
// Update rules that follow the frame's state

TEST(FrameCommandRules, QuickSetupNeedsASelectedDevice)
{
    Frame f;
    QAction* quick = f->FindAction(ID_QUICK_SETUP);
    // The frame has already run its update once, so this shows the rule at work and not merely an
    // action's initial state.
    EXPECT_FALSE(quick->isEnabled());
    CSDevice* device = f->Session().m_scan.m_arrSwitchers[1];
    f->Session().m_scan.m_pSelectedDevice = device;
    f->show();
    // Nothing but the frame's own update on idle enables it.
    EXPECT_TRUE(zvtest::PumpUntil([&] { return quick->isEnabled(); }));
    // The script must exist before the press, as the dialog is answered while trigger is still
    // running.
    zvtest::ScriptedPrompts prompts;
    prompts.AnswerDialog(IDD_QUICK_SETUP, IDCANCEL);
    quick->trigger();
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    // Taking the selection away must switch the command off again, so the rule is checked in both
    // directions.
    f->Session().m_scan.m_pSelectedDevice = nullptr;
    f->UpdateAllCommandUI();
    EXPECT_FALSE(quick->isEnabled());
}

// The frame's quick setup checks the entries against the units of its scan:
// another encoder's name is a warning, and Cancel there keeps the dialog open.
TEST(FrameCommandRules, QuickSetupWarnsOfANameAnotherScannedUnitUses)
{
    Frame f;
    // Adds a unit to the frame's scan list and returns it. Both units get system ID 1 and differ
    // in name and address, so the warning below can be matched to one of them.
    auto unit = [&](const char16_t* name, const char16_t* ip) {
        auto* d = new CSDevice();
        d->DeviceType = 37;
        d->DeviceName = name;
        d->SystemID = 1;
        d->MainIPAddress = ip;
        d->VideoIPAddress = ip;
        f->Session().m_scan.m_arrEncoders.push_back(d);
        return d;
    };
    CSDevice* self = unit(u"Lobby TX", u"010.000.000.005");
    unit(u"Hall TX", u"010.000.000.007");
    f->Session().m_scan.m_pSelectedDevice = self;
    f->show();
    QAction* quick = f->FindAction(ID_QUICK_SETUP);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return quick->isEnabled(); }));
    zvtest::ScriptedPrompts prompts;
    // Runs while the dialog is open. OK brings up the warning, whose scripted Cancel must leave
    // the dialog open with nothing stored; the dialog's own Cancel then ends it.
    prompts.DriveDialog(IDD_QUICK_SETUP, [&](platform::ModalDialog& d) {
        EXPECT_TRUE(d.TypeItemText(IDC_QSETUP_NAME, u"Hall TX"));
        EXPECT_TRUE(d.ClickItem(IDOK));
        EXPECT_FALSE(d.IsDialogEnded());
        EXPECT_TRUE(d.ClickItem(IDCANCEL));
    });
    // Queued after the dialog's script but used up inside it, when OK raises the warning. That is
    // why the dialog is prompt 0 and the warning prompt 1.
    prompts.Answer(IDCANCEL);
    quick->trigger();
    const auto& p = prompts.Prompts();
    ASSERT_EQ(p.size(), 2u);
    // Name, ID and address in the text are those of the second unit, the one already using the
    // name, and not those of the unit being edited.
    EXPECT_EQ(p[1].text, u"Name \"Hall TX\" already used by Device:\n (name: Hall TX, ID: 1, IP: 010.000.000.007).\n Do "
                         u"you realy want to set this Name?");
    EXPECT_EQ(self->DeviceName, u"Lobby TX");
    f->Session().m_scan.m_pSelectedDevice = nullptr;
}

TEST(FrameCommandRules, SpecialUisNeedAControllerWithEnoughEntries)
{
    Frame f;
    // The rows pin down least sizes. Medical needs 4 inputs and 2 outputs, and 4 x 3 still passes;
    // Courtroom needs 4 and 3. At 3 x 3 both are off for want of one input, while the default UI
    // asks only for a selected controller, even an empty one.
    struct Case {
        int inputs, outputs;
        bool medical, courtroom, defaultUi;
    };
    for (const Case& c : {Case{0, 0, false, false, true}, Case{4, 2, true, false, true}, Case{4, 3, true, true, true},
                          Case{3, 3, false, false, true}}) {
        SelectController(*f, c.inputs, c.outputs);
        f->UpdateAllCommandUI();
        EXPECT_EQ(f->FindAction(ID_UI_MEDICAL_BUTTON)->isEnabled(), c.medical) << c.inputs << "x" << c.outputs;
        EXPECT_EQ(f->FindAction(ID_UI_COURTROOM_BUTTON)->isEnabled(), c.courtroom) << c.inputs << "x" << c.outputs;
        EXPECT_EQ(f->FindAction(ID_UI_DEFAULT_BUTTON)->isEnabled(), c.defaultUi) << c.inputs << "x" << c.outputs;
    }
    // With no controller at all even the default UI goes off, which no size in the table above
    // shows.
    f->Session().m_scan.m_pSelectedController = nullptr;
    f->UpdateAllCommandUI();
    for (UINT id : {ID_UI_MEDICAL_BUTTON, ID_UI_COURTROOM_BUTTON, ID_UI_DEFAULT_BUTTON})
        EXPECT_FALSE(f->FindAction(id)->isEnabled()) << id;
}

// A disabled ribbon command's tip is its caption, and why it is off on a
// second line; once it can run, the caption alone.
TEST(FrameCommandRules, ADisabledRibbonCommandSaysWhyOnASecondLineOfItsTip)
{
    Frame f;
    CScanContext& scan = f->Session().m_scan;
    struct Case {
        const char* what;
        // Brings the frame to the state the case needs. An empty one keeps the state left by the
        // case before it.
        std::function<void()> arrange;
        UINT id;
        const char* caption;
        const char* why;  // nullptr: enabled
    };
    // The cases run in this order on one frame and build on each other, so a row must not be moved
    // away from the one that arranged its state. "Courtroom" at 3 x 3, for instance, relies on the
    // "Medical" row just above it.
    const Case cases[] = {
        {"no units found", [] {}, ID_SYSTEM_FIRMWARE, "System Firmware", FIRMWARE_NO_UNITS_TIP},
        {"a unit found",
         [&] {
             auto* unit = new CSDevice();  // the frame's list owns it
             unit->DeviceType = 37;
             scan.m_arrEncoders.push_back(unit);
         },
         ID_SYSTEM_FIRMWARE, "System Firmware", nullptr},
        {"no system open", [] {}, ID_LOAD_TO_UNITS, "Load to Units", NO_SYSTEM_TIP},
        {"a system open",
         [&] {
             auto* system = new CSDevice();  // the frame's list owns it
             system->DeviceType = 43;
             scan.m_arrSwitchers.push_back(system);
         },
         ID_LOAD_TO_UNITS, "Load to Units", nullptr},
        {"no controller", [&] { scan.m_pSelectedController = nullptr; }, ID_UI_MEDICAL_BUTTON, "Medical",
         SPECIAL_UI_NO_SYSTEM_TIP},
        {"no controller", [] {}, ID_UI_COURTROOM_BUTTON, "Courtroom", SPECIAL_UI_NO_SYSTEM_TIP},
        {"no controller", [] {}, ID_UI_DEFAULT_BUTTON, "Default UI", SPECIAL_UI_NO_SYSTEM_TIP},
        {"a 3x3 system", [&] { SelectController(*f, 3, 3); }, ID_UI_MEDICAL_BUTTON, "Medical", MEDICAL_UI_SIZE_TIP},
        {"a 3x3 system", [] {}, ID_UI_COURTROOM_BUTTON, "Courtroom", COURTROOM_UI_SIZE_TIP},
        {"a 3x3 system", [] {}, ID_UI_DEFAULT_BUTTON, "Default UI", nullptr},
        {"a 4x2 system", [&] { SelectController(*f, 4, 2); }, ID_UI_MEDICAL_BUTTON, "Medical", nullptr},
        {"a 4x2 system", [] {}, ID_UI_COURTROOM_BUTTON, "Courtroom", COURTROOM_UI_SIZE_TIP},
        {"a 4x3 system", [&] { SelectController(*f, 4, 3); }, ID_UI_COURTROOM_BUTTON, "Courtroom", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << ": " << c.caption);
        // The state is changed first and the update run second, because button and tip change only
        // with the update.
        c.arrange();
        f->UpdateAllCommandUI();
        QToolButton* button = f->GetRibbonBar()->FindButton(static_cast<int>(c.id));
        ASSERT_NE(button, nullptr);
        // The expected reason decides both checks: a null reason means an enabled button with the
        // bare caption, any other means a disabled one with the reason after a line break.
        EXPECT_EQ(button->isEnabled(), c.why == nullptr);
        const QString caption = QString::fromLatin1(c.caption);
        EXPECT_EQ(button->toolTip(), c.why ? caption + u'\n' + QString::fromUtf8(c.why) : caption);
    }
    // Leaves no controller selected when the frame is taken down.
    scan.m_pSelectedController = nullptr;
}

TEST(FrameCommandRules, StopControlNeedsTrafficToStop)
{
    Frame f;
    QAction* stop = f->FindAction(ID_STOP_CONTROL);
    EXPECT_FALSE(stop->isEnabled());
    // Any pending bit should count as traffic; a single one is enough to enable the command.
    f->Session().m_scan.m_nRxPendingMask = 8;  // a unit read still owed
    f->UpdateAllCommandUI();
    ASSERT_TRUE(stop->isEnabled());
    stop->trigger();
    EXPECT_EQ(f->Session().m_scan.m_nRxPendingMask, 0);
    // No update is run by the test after the press, so the command itself has to bring its action
    // up to date.
    EXPECT_FALSE(stop->isEnabled());
}

// A click on a check button changes its mark only through the frame: a layout
// button pressed while the layouts are locked keeps the marks as they were.
TEST(FrameCommandRules, ClickDoesNotToggleAMarkTheCommandDidNotSet)
{
    Frame f;
    // Sent straight to the command table, since only the resulting lock matters here.
    f->OnCmdMsg(ID_COURT_MODE);  // locks the layout commands
    f->UpdateAllCommandUI();
    QAction* layout3 = f->FindAction(ID_STATUS_USER_LAYOUT + 2);
    // Qt flips the mark of a checkable action before it reports the trigger. The frame therefore
    // has to put the mark back when the command is refused, and that is what the next checks look
    // for.
    layout3->trigger();
    EXPECT_FALSE(layout3->isChecked());
    // 4200 is the default layout's button, which was marked before the press.
    EXPECT_EQ(f->StatusBar().MarkedLayoutButton(), 4200);
    EXPECT_TRUE(f->FindAction(ID_STATUS_DEFAULT_LAYOUT)->isChecked());
    // The same holds for the store button, where a mark left behind would claim that storing is
    // armed while the flag is off.
    QAction* store = f->FindAction(ID_STATUS_STORE_LAYOUT);
    store->trigger();
    EXPECT_FALSE(store->isChecked());
    EXPECT_FALSE(f->Layouts().m_bStoreLayoutArmed);
}

// ---------------------------------------------------------------------------
// The frame's own commands that no button shows, run through the command table

CCmdUI UpdateOf(CMainFrame& f, UINT id)
{
    // Starts from a fresh CCmdUI on each call, so nothing from an earlier question shows in the
    // answer. It asks the rule itself and thus works for commands that have no action.
    CCmdUI cmd;
    cmd.m_nID = id;
    f.OnUpdateCmdUI(cmd);
    return cmd;
}

TEST(FrameCommandHandlers, ZoomStepsFitAndRedraw)
{
    Frame f;
    // The expected values fit a step that first drops to whole tens: 123 becomes 120, then 130
    // going in or 110 going out. The range ends at 10 and 500, so 15 going out stops at 10. A step
    // that changes the zoom clears the fit flag, while one that is already at the limit leaves it
    // alone.
    struct Step {
        int zoom, fit;
        UINT id;
        int wantZoom, wantFit;
    };
    const Step steps[] = {
        {123, 0, ID_ZOOM_IN, 130, 0},  {495, 1, ID_ZOOM_IN, 500, 0}, {500, 1, ID_ZOOM_IN, 500, 1},
        {15, 1, ID_ZOOM_OUT, 10, 0},   {10, 1, ID_ZOOM_OUT, 10, 1},  {123, 0, ID_ZOOM_OUT, 110, 0},
        {250, 1, ID_ACTUAL_SIZE, 100, 0}, {250, 1, ID_ACTUAL_SIZE_2, 100, 0},
        {100, 0, ID_FIT_TO_WINDOW, 100, 1}, {100, 1, ID_FIT_TO_WINDOW_2, 100, 0},
    };
    for (const Step& s : steps) {
        // Zoom and fit are held twice, by the zoom object and by the canvas. Both are set here,
        // and both are checked below, so a command that updates only one is caught.
        f->Zoom().m_nZoom = f->Canvas().m_nZoom = s.zoom;
        f->Zoom().m_bFitToWindow = f->Canvas().m_bFitToWindow = s.fit;
        ASSERT_TRUE(f->OnCmdMsg(s.id)) << s.id;
        EXPECT_EQ(f->Zoom().m_nZoom, s.wantZoom) << s.id << " from " << s.zoom;
        EXPECT_EQ(f->Canvas().m_nZoom, s.wantZoom) << s.id << " from " << s.zoom;
        EXPECT_EQ(f->Zoom().m_bFitToWindow, s.wantFit) << s.id << " from " << s.zoom;
        EXPECT_EQ(f->Canvas().m_bFitToWindow, s.wantFit) << s.id << " from " << s.zoom;
    }
    // The last step left the fit flag at 0, so the next command has to switch it on.
    EXPECT_FALSE(UpdateOf(*f, ID_FIT_TO_WINDOW).m_bChecked);
    f->OnCmdMsg(ID_FIT_TO_WINDOW);
    EXPECT_TRUE(UpdateOf(*f, ID_FIT_TO_WINDOW).m_bChecked);

    // Compared below as "more than", since the exact number of repaints is not part of the rule.
    const int repaints = f->Canvas().m_nRepaintCount;
    ASSERT_TRUE(f->OnCmdMsg(ID_REDRAW_VIEW));
    EXPECT_EQ(f->Canvas().m_bRedrawPage, 1);
    EXPECT_EQ(f->Canvas().m_bRedrawBackground, 1);
    EXPECT_GT(f->Canvas().m_nRepaintCount, repaints);
}

TEST(FrameCommandHandlers, DesignerCommandsEndTheCanvasModesFirst)
{
    Frame f;
    // Preview mode needs a project on the canvas: a device's GUI.
    auto* device = new CSDevice();
    device->DeviceType = 8;
    // The session's list holds the device before its GUI is opened.
    f->Session().m_scan.m_arrProducts.push_back(device);
    f->ControllerGui().OpenDeviceGui(device, 0);
    for (UINT id : {216u, 217u, 218u, 220u, 240u, 241u, 366u, 491u, 821u, 822u}) {
        // Both modes are set up again for each command, because the previous one has just ended
        // them.
        f->Canvas().m_nArrangeMode = 1;
        f->ControllerGui().EnterPreviewMode();
        ASSERT_TRUE(f->Canvas().IsPreviewMode());
        f->UpdateAllCommandUI();
        // Some of these commands have no action in the window; for those only the direct call
        // counts.
        EXPECT_TRUE(f->FindAction(id) == nullptr || f->FindAction(id)->isEnabled()) << id;
        ASSERT_TRUE(f->OnCmdMsg(id)) << id;
        EXPECT_EQ(f->Canvas().m_nLastDesignerCommand, id);
        EXPECT_FALSE(f->Canvas().IsPreviewMode()) << id;
        EXPECT_EQ(f->Canvas().m_nArrangeMode, 0) << id;
    }
    // Duplicate, undo and redo stay disabled.
    for (UINT id : {219u, 222u, 223u, 225u, 234u, 237u, 259u, 298u})
        EXPECT_FALSE(UpdateOf(*f, id).m_bEnabled) << id;
}

TEST(FrameCommandHandlers, EmptyCommandsAreTakenAndDoNothing)
{
    Frame f;
    // One snapshot serves the whole list, so a change made by any of the commands shows in the
    // comparison at the end.
    const std::string before = Snapshot(*f, f.dir.path());
    zvtest::ScriptedPrompts prompts;  // any prompt fails the test
    // Being taken means that OnCmdMsg returns true, unlike the unbuilt commands, for which it
    // returns false.
    for (UINT id : {207u, 208u, 598u, 297u, 328u, 329u, 330u, 394u, 395u, 396u, 397u, 554u, 555u, 558u, 560u, 571u,
                    573u, 575u, 579u, 581u, 583u, 591u, 593u, 594u, 604u, 820u, 32888u, 533u})
        EXPECT_TRUE(f->OnCmdMsg(id)) << id;
    EXPECT_EQ(Snapshot(*f, f.dir.path()), before);
    // These three are disabled by their update rule although OnCmdMsg takes them, so the two
    // answers are checked separately.
    for (UINT id : {207u, 208u, 328u})
        EXPECT_FALSE(UpdateOf(*f, id).m_bEnabled) << id;
}

TEST(FrameCommandHandlers, ExportLibrariesMakesTheChosenFile)
{
    Frame f;
    // Ends in a slash so that file names can simply be appended.
    const CString folder = CString::FromUtf8(f.dir.path().toStdString() + "/");
    {
        // Each part has a script of its own, ended by its block, so prompts and answers do not mix
        // between the parts.
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_FILEDIALOG, [&](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetDialogCaption(), u"Export Libraries");
            // Typed without an extension; the path checked below ends in .ldx, so the command has
            // to add it.
            d.TypeItemText(IDC_FILEDIALOG_NAME, folder + u"libs");
            d.ClickItem(IDOK);
        });
        ASSERT_TRUE(f->OnCmdMsg(ID_EXPORT_LIBRARIES));
    }
    EXPECT_EQ(f->Commands().m_strLibraryExportFile, folder + u"libs.ldx");
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::is_regular_file((folder + u"libs.ldx").ToUtf8(), ec));
    // The export only creates the file, which is empty.
    EXPECT_EQ(std::filesystem::file_size((folder + u"libs.ldx").ToUtf8(), ec), 0u);
    {  // a file that cannot be made says so
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_FILEDIALOG, [&](platform::ModalDialog& d) {
            // The folder "missing" does not exist, so the file cannot be created there.
            d.TypeItemText(IDC_FILEDIALOG_NAME, folder + u"missing/libs.ldx");
            d.ClickItem(IDOK);
        });
        prompts.Answer(IDOK);
        f->OnCmdMsg(ID_EXPORT_LIBRARIES);
        // The file dialog is the first prompt and the error message the second.
        ASSERT_EQ(prompts.Prompts().size(), 2u);
        EXPECT_EQ(prompts.Prompts()[1].text, u"Library Export file create failed!");
    }
    {  // cancelled: nothing
        zvtest::ScriptedPrompts prompts;
        // Only the file dialog is scripted, so an error message after Cancel would fail the test.
        prompts.AnswerDialog(IDD_FILEDIALOG, IDCANCEL);
        f->OnCmdMsg(ID_EXPORT_LIBRARIES);
    }
}

TEST(FrameCommandHandlers, CheckVersionSaysWhatTheCheckFound)
{
    Frame f;
    struct Case {
        int result;
        const char16_t* message;
    };
    for (const Case& c : {Case{0, nullptr}, Case{2, u"Connection with \"Vantrel\" Server failed."},
                          Case{3, u"Can not recognize Tessaro Suite version on \"Vantrel\" Server."}}) {
        // Replaces the real check with a fixed result. The value is copied into the closure
        // because the frame keeps the function after this round of the loop.
        f->Commands().m_versionCheck = [r = c.result] { return r; };
        zvtest::ScriptedPrompts prompts;
        // An answer is queued only where a message is expected. Result 0 must stay silent, and a
        // prompt there would find no answer.
        if (c.message)
            prompts.Answer(IDOK);
        ASSERT_TRUE(f->OnCmdMsg(ID_CHECK_VERSION));
        ASSERT_EQ(prompts.Prompts().size(), c.message ? 1u : 0u) << c.result;
        if (c.message) {
            EXPECT_EQ(prompts.Prompts()[0].text, CString(c.message));
        }
    }
    // The same version: the dialog's "Auto-Check for Updates." choice comes back.
    f->Commands().m_versionCheck = [] { return 4; };
    // Starting from 0, the box must open unchecked; one click and OK then bring back 1, so the
    // value is seen travelling both ways.
    f->Commands().m_nAutoCheck = 0;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_VERSION_SAME, [](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetItemCheck(IDC_VERSION_AUTOCHECK), static_cast<UINT>(BST_UNCHECKED));
        d.ClickItem(IDC_VERSION_AUTOCHECK);
        d.ClickItem(IDOK);
    });
    f->OnCmdMsg(ID_CHECK_VERSION);
    EXPECT_EQ(f->Commands().m_nAutoCheck, 1);
}

TEST(FrameCommandHandlers, TitleTimersAndPlaceholders)
{
    // The canvas's timers on a test clock; the host outlives the frame.
    platform::TestClock clock;
    platform::TestTimerHost host(clock);
    Frame f;
    EXPECT_EQ(f->windowTitle(), QStringLiteral("ZVMS Pro v.1.3.05"));
    // Done right after creation, with no start call in between, so the refresh timer must already
    // be running on the new host when its period is read.
    f->Canvas().SetTimerHost(&host);
    // The canvas's minute tick sets the title anew: the same one.
    EXPECT_EQ(host.Period(CChildView::REFRESH_TIMER_ID), 60000u);
    // One millisecond short of the minute. The title is then changed by hand, so that the tick at
    // 59999 + 1 = 60000 can be seen to put it back.
    host.Advance(59999);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("ZVMS Pro v.1.3.05"));
    f->setWindowTitle(QStringLiteral("changed"));
    host.Advance(1);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("ZVMS Pro v.1.3.05"));
    // This takes seconds, while the period is reported in milliseconds: 60 gives 60000.
    f->Canvas().StartRefreshTimer(60);
    EXPECT_EQ(f->Canvas().TimerPeriodMs(CChildView::REFRESH_TIMER_ID), 60000);

    // Timer key 22 runs only while the configuration tool or editor is open.
    f->ConfigTool().StartWizardTimer();
    f->ConfigTool().StartEditorTimer();
    EXPECT_FALSE(f->FrameTimers().IsTimerRunning(TIMER_KEY_EMPTY_STEP));
    // Any widget will do for the open tool. It lives on this test's stack, so the pointer to it is
    // cleared again before the test ends.
    QWidget tool;
    f->ConfigTool().m_pConfigToolDlg = &tool;
    f->ConfigTool().StartWizardTimer();
    EXPECT_TRUE(f->FrameTimers().IsTimerRunning(TIMER_KEY_EMPTY_STEP));
    f->ConfigTool().m_pConfigToolDlg = nullptr;
    const std::string before = Snapshot(*f, f.dir.path());
    // Called directly instead of waiting for the timer; the step must leave no trace in the
    // snapshot.
    f->OnFrameTimer(TIMER_KEY_EMPTY_STEP);
    EXPECT_EQ(Snapshot(*f, f.dir.path()), before);
    f->FrameTimers().KillTimer(TIMER_KEY_EMPTY_STEP);
}

TEST(FrameCommandHandlers, LinkModeFollowsTheOpenSystem)
{
    Frame f;
    ASSERT_EQ(f->Session().m_scan.m_arrSwitchers.size(), 3u);
    // Only the three fixed switchers: the button is unchecked and nothing changes.
    ASSERT_TRUE(f->OnCmdMsg(ID_LINK_IO));
    EXPECT_FALSE(UpdateOf(*f, ID_LINK_IO).m_bChecked);
    EXPECT_FALSE(f->Commands().IsIoLinkModeOn());

    // Becomes the fourth entry, after the three fixed ones, and so counts as the open system.
    auto* system = new CSDevice();
    system->DeviceType = 43;
    f->Session().m_scan.m_arrSwitchers.push_back(system);
    f->OnCmdMsg(ID_LINK_IO);
    EXPECT_EQ(system->IoLinkFlag, 1);
    EXPECT_TRUE(UpdateOf(*f, ID_LINK_IO).m_bChecked);
    EXPECT_TRUE(UpdateOf(*f, ID_LINK_IO).m_bEnabled);
    f->OnCmdMsg(ID_LINK_IO);
    EXPECT_EQ(system->IoLinkFlag, 0);
    EXPECT_FALSE(UpdateOf(*f, ID_LINK_IO).m_bChecked);
    // Set by hand so that the reset is seen to clear the flag itself, apart from the toggling
    // above.
    system->IoLinkFlag = 1;
    f->Commands().ResetIoLinkMode();
    EXPECT_EQ(system->IoLinkFlag, 0);
}

TEST(FrameCommandHandlers, SpecializedUiButtonsFollowTheControlMode)
{
    Frame f;
    SelectController(*f, 4, 3);
    // At most one button is marked: modes 0 and 4 mark the default UI, 1 Medical and 2 Courtroom,
    // while 16 marks none.
    struct Case {
        int mode;
        bool medical, court, standard;
    };
    for (const Case& c : {Case{0, false, false, true}, Case{4, false, false, true}, Case{2, false, true, false},
                          Case{1, true, false, false}, Case{16, false, false, false}}) {
        f->Modes().m_nControlMode = c.mode;
        f->Modes().UpdateSpecializedUiButtons();
        EXPECT_EQ(f->FindAction(ID_UI_MEDICAL_BUTTON)->isChecked(), c.medical) << c.mode;
        EXPECT_EQ(f->FindAction(ID_UI_COURTROOM_BUTTON)->isChecked(), c.court) << c.mode;
        EXPECT_EQ(f->FindAction(ID_UI_DEFAULT_BUTTON)->isChecked(), c.standard) << c.mode;
    }
    // Without a controller of type 43 or 44 the marks stay as they are.
    f->Session().m_scan.m_pSelectedController = nullptr;
    // Mode 2 would mark Courtroom if a controller were selected. The last case above left all
    // marks off, so a mark appearing here would mean that the missing controller was ignored.
    f->Modes().m_nControlMode = 2;
    f->Modes().UpdateSpecializedUiButtons();
    EXPECT_FALSE(f->FindAction(ID_UI_COURTROOM_BUTTON)->isChecked());
}

// ---------------------------------------------------------------------------
// The window around the commands

TEST(FrameWindow, StatusLayoutCommandMarksItsButton)
{
    Frame f;
    f->Layouts().OnStatusLayoutCommand(4203);
    EXPECT_EQ(f->StatusBar().MarkedLayoutButton(), 4203);
    f->Layouts().OnStatusLayoutCommand(4300);  // not a layout button
    EXPECT_EQ(f->StatusBar().MarkedLayoutButton(), 4203);
}

TEST(FrameWindow, FocusGoesToTheCanvas)
{
    Frame f;
    f->show();
    f->activateWindow();
    // Another widget takes the focus first, so the canvas cannot pass merely by having had it from
    // the start.
    QWidget* other = f->StatusBar().FindButton(4220);
    ASSERT_NE(other, nullptr);
    other->setFocus();
    f->setFocus(Qt::OtherFocusReason);
    // Focus moves with window activation, which arrives through the event loop, so the test waits
    // for it instead of checking at once.
    EXPECT_TRUE(zvtest::PumpUntil([&] { return f->Canvas().GetWindow()->hasFocus(); }));
}

TEST(FrameWindow, PrintPreviewPutsBarsAndPanesAsideAndBack)
{
    Frame f;
    f->show();
    // Records which panes were visible before the preview, because only those have to come back.
    std::vector<int> shown;
    for (int id = 130; id <= 137; ++id)
        if (f->PaneManager().FindPane(id)->isVisible())
            shown.push_back(id);
    // With no visible pane the last loop would check nothing.
    ASSERT_FALSE(shown.empty());
    f->OnSetPreviewMode(true);
    EXPECT_TRUE(f->IsInPrintPreview());
    EXPECT_FALSE(f->GetRibbonBar()->isVisible());
    EXPECT_FALSE(f->statusBar()->isVisible());
    for (int id = 130; id <= 137; ++id)
        EXPECT_FALSE(f->PaneManager().FindPane(id)->isVisible()) << id;
    f->OnSetPreviewMode(false);
    EXPECT_TRUE(f->GetRibbonBar()->isVisible());
    EXPECT_TRUE(f->statusBar()->isVisible());
    for (int id : shown)
        EXPECT_TRUE(f->PaneManager().FindPane(id)->isVisible()) << id;
}

TEST(FrameWindow, PaneSizeLimitsSetTheLeastWindowSize)
{
    Frame f;
    f->show();
    // No limit applies until the command is given. The command is a toggle, so the second call
    // below must bring the frame back to no minimum.
    EXPECT_EQ(f->Layouts().MinimumTrackingSize(), QSize(0, 0));
    f->Layouts().OnPaneSizeLimits();
    const QSize least = f->Layouts().MinimumTrackingSize();
    EXPECT_GE(least.width(), 100);
    EXPECT_GE(least.height(), 100);
    EXPECT_EQ(f->minimumSize(), least);
    f->Layouts().OnPaneSizeLimits();
    EXPECT_EQ(f->minimumSize(), QSize(0, 0));
}

TEST(FrameCommandHandlers, WebPagesOpenOnlyTheSitesAddresses)
{
    Frame f;
    std::vector<QString> opened;
    // Takes the place of the real opener, so no browser starts, and records each address it is
    // handed.
    f->Commands().m_openUrl = [&](const QUrl& url) {
        opened.push_back(url.toString());
        return true;
    };
    const CString ini = f->SettingsFile();
    // Accepted sites show how the address is built: a slash at the end is not doubled, a port is
    // kept, and a bare host gets http. The refused ones must reach the log and not the opener.
    struct Case {
        const char16_t* site;
        UINT id;
        const char* want;  // nullptr: refused
    };
    for (const Case& c : {Case{u"https://vendor.test", ID_SOFTWARE_DOWNLOADS, "https://vendor.test/tessaro/downloads.htm"},
                          Case{u"http://vendor.test:8080/", ID_TECH_GUIDES, "http://vendor.test:8080/tessaro/techguide.htm"},
                          Case{u"vendor.test", ID_WEBSITE, "http://vendor.test/"},
                          Case{u"file:///etc/passwd", ID_WEBSITE, nullptr},
                          Case{u"javascript:alert(1)", ID_QUICK_OVERVIEW, nullptr},
                          Case{u"https://vendor.test\"; rm -rf ~", ID_UPDATE_HISTORY, nullptr},
                          Case{u"", ID_WEBSITE, nullptr}}) {
        // Written to the settings file before each press, so the command must read the site anew
        // instead of keeping an earlier one.
        ASSERT_TRUE(WritePrivateProfileString(u"Project", u"web_site", c.site, ini));
        // The list and the log are emptied so that each case is judged by its own press.
        opened.clear();
        f->Session().m_log.m_strLog.Empty();
        // A refused address still counts as a command taken; the refusal shows only in the log.
        ASSERT_TRUE(f->OnCmdMsg(c.id));
        if (c.want) {
            ASSERT_EQ(opened.size(), 1u) << CString(c.site).ToUtf8();
            EXPECT_EQ(opened[0].toStdString(), c.want);
        } else {
            EXPECT_TRUE(opened.empty()) << CString(c.site).ToUtf8();
            EXPECT_NE(f->Session().m_log.m_strLog.Find(u"[Project] web_site"), -1) << CString(c.site).ToUtf8();
        }
    }
}

// Ctrl+Alt+L with no sound server to reach: the lists say so and nothing runs.
TEST(FrameCommandHandlers, AudioChordWithoutASoundServerOnlyLogs)
{
    const char* before = std::getenv("PULSE_SERVER");
    // Copied because setenv may invalidate the text that getenv points to. Afterwards the old
    // pointer is used only to tell whether the variable was set.
    const std::string saved = before ? before : "";
    const QTemporaryDir none;
    // The new directory is empty, so the socket named here does not exist. The variable is set
    // before the frame is made, so it already holds for whatever the frame starts.
    setenv("PULSE_SERVER", ("unix:" + none.path().toStdString() + "/no-server").c_str(), 1);
    {
        // The block ends the frame before the variable is put back.
        Frame f;
        f->Session().m_log.m_strLog.Empty();
        QKeyEvent chord(QEvent::KeyPress, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
        // sendEvent delivers the key at once, so the log can be read on the next line without
        // running the event loop.
        QApplication::sendEvent(f->Canvas().GetWindow(), &chord);
        const CString log = f->Session().m_log.m_strLog;
        EXPECT_NE(log.Find(u"Microphones:"), -1);
        EXPECT_NE(log.Find(u"No endpoints found."), -1);
        EXPECT_FALSE(f->FrameTimers().IsTimerRunning(24));
        f->Session().m_audioLoopback.StopAudioLoopback();
    }
    // A variable that was not set before is removed again instead of being left empty, so later
    // tests in this process find the environment as it was.
    if (before)
        setenv("PULSE_SERVER", saved.c_str(), 1);
    else
        unsetenv("PULSE_SERVER");
}

