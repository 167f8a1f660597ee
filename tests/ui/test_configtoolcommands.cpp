// The frame's configuration-tool commands (247, 248, 249) and the System
// Editor (269): the choice of the switch file, the copies into the switchers
// folder, the collecting dialog, the editor's file name taken back, the check
// mark of the running command and the scan that follows. The scan itself is
// replaced by a counter; every dialog is answered by the test.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

#include "app/framecommands.h"
#include "app/mainfrm.h"
#include "common/devicemodels.h"
#include "common/programfolders.h"
#include "device/csdevice.h"
#include "dialogs/dialogallswreading.h"
#include "dialogs/dialogconfigeditor.h"
#include "dialogs/dialogconfigwizard.h"
#include "dialogs/dialogselectswedit.h"
#include "dialogs/guistepprompts.h"
#include "platform/files.h"
#include "platform/qt/cfiledialog.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedconfiguration.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/widgetgrab.h"

namespace {

// The scripted prompts, with the large dialogs (the tool, the editor, the
// collecting dialog) handed to the test's functions instead: they see the
// dialog object the frame prepared and give its result.
class ConfigDialogs : public platform::ModalHook {
public:
    using Handler = std::function<INT_PTR(platform::ModalDialog&)>;

    // Members are initialised in declaration order, so m_prompts has already installed itself when
    // this hook replaces it. The value returned here is therefore the hook of m_prompts.
    ConfigDialogs() : m_previous(platform::SetModalHook(this)) {}
    // Puts the hook of m_prompts back before that member is destroyed, so the hooks are undone in
    // reverse order. A handler still in the map means that an expected dialog did not appear,
    // which fails the test.
    ~ConfigDialogs() override
    {
        platform::SetModalHook(m_previous);
        for (const auto& [id, handler] : m_handlers)
            ADD_FAILURE() << "dialog " << id << " was scripted and never shown";
    }
    // The hook is registered by its address, so a copy would not be the installed one.
    ConfigDialogs(const ConfigDialogs&) = delete;
    ConfigDialogs& operator=(const ConfigDialogs&) = delete;

    zvtest::ScriptedPrompts& Prompts() { return m_prompts; }
    // Sets the handler for the next showing of dialog `id`. It serves one showing only, and a
    // second call for the same id before that replaces the first.
    void On(UINT id, Handler handler) { m_handlers[id] = std::move(handler); }

    int ShowMessageBox(const CString& text, const CString& caption, UINT type) override
    {
        return m_prompts.ShowMessageBox(text, caption, type);
    }
    // Dialogs without a handler go to the scripted prompts and appear in their record; those
    // handled here do not. The counts of shown prompts in the tests below depend on this.
    INT_PTR RunDialog(platform::ModalDialog& dialog) override
    {
        auto it = m_handlers.find(dialog.GetDialogId());
        if (it == m_handlers.end())
            return m_prompts.RunDialog(dialog);
        // The handler is taken out of the map before it runs, so it may register another for the
        // same id without destroying itself while executing.
        Handler handler = std::move(it->second);
        m_handlers.erase(it);
        return handler(dialog);
    }

private:
    zvtest::ScriptedPrompts m_prompts;  // installed first, replaced by this hook
    platform::ModalHook* m_previous;
    std::map<UINT, Handler> m_handlers;
};

// Inode number of the file, or 0 when stat fails. A new file renamed over an old one brings
// another number, which a comparison of equal contents would not reveal.
ino_t InodeOf(const CString& path)
{
    struct stat st {};
    return ::stat(platform::PathBytes(path).c_str(), &st) == 0 ? st.st_ino : 0;
}

std::string ReadAll(const CString& path)
{
    std::string data;
    platform::ReadWholeFile(path, data);
    return data;
}

// An advanced switcher configuration file: a switcher of `switcherType`.
std::string AscText(const char* switcherType)
{
    return std::string("{\"Devices\": [{\"DeviceType\": \"") + switcherType + "\", \"DeviceName\": \"Sys\"}]}";
}

// Each test gets a frame whose program folders lie in a temporary folder and whose rescan only
// raises `scans`. The temporary folder is declared first and so outlives the folder redirection
// and the frame.
struct ConfigToolCommands : ::testing::Test {
    zvtest::TempFolder dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> frame;
    int scans = 0;

    void SetUp() override
    {
        // The redirection has to be in force before the frame is created, so that the frame works
        // with the temporary folders from the start.
        folders.emplace(dir.Path());
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        // From here on a command that wants a rescan calls this counter instead of scanning.
        frame->ConfigTool().m_rescanAfterConfig = [this] { ++scans; };
        ASSERT_TRUE(platform::CreateFolders(Switchers()));
    }
    void TearDown() override
    {
        // The frame goes first, while the redirected folders still apply to whatever it does on
        // closing.
        frame.reset();
        folders.reset();
    }
    CScanContext& Scan() { return frame->Session().m_scan; }
    // The result ends in a path separator; the tests append file names to it directly.
    CString Switchers() const { return ProgramFolders().SwitchersFolder; }
    // The command's button is checked (247 and 249 have none).
    bool Checked(UINT id) const
    {
        const QAction* a = frame->FindAction(id);
        // A command without an action also counts as unchecked, so a false result alone does not
        // show that a button exists.
        return a && a->isChecked();
    }
    // Creates a unit and files it under the encoders or decoders by its type. The frame's list
    // takes ownership, so tests must not delete the returned pointer.
    CSDevice* Unit(int type)
    {
        auto* d = new CSDevice();
        d->SetOwner(frame->DeviceOwner());
        d->DeviceType = type;
        (IsEncoderType(type) ? Scan().m_arrEncoders : Scan().m_arrDecoders).push_back(d);
        return d;
    }
    // The choice dialog, run for real: `choice` is clicked after `check` ran.
    void Choose(ConfigDialogs& dialogs, int button, std::function<void(CDialogSelectSwEdit&)> check = {})
    {
        dialogs.Prompts().DriveDialog(IDD_SELECT_SW_EDIT, [this, button, check](platform::ModalDialog& d) {
            auto& dlg = dynamic_cast<CDialogSelectSwEdit&>(d);
            // The command's mark is already set while the choice is being made, and the tests
            // check that it is gone after the command.
            EXPECT_TRUE(Checked(ID_SYSTEM_EDITOR));
            if (check)
                check(dlg);
            // ClickItem returns false for a disabled item, so this also proves that the chosen
            // button was usable.
            EXPECT_TRUE(d.ClickItem(button));
        });
    }
    // A file dialog answered with `path`.
    static void PickFile(ConfigDialogs& dialogs, const CString& path)
    {
        dialogs.Prompts().DriveDialog(IDD_FILEDIALOG, [path](platform::ModalDialog& d) {
            EXPECT_TRUE(d.TypeItemText(IDC_FILEDIALOG_NAME, path));
            EXPECT_TRUE(d.ClickItem(IDOK));
        });
    }
    // The editor's run: it sees `expectedFile` and ends with `result`,
    // leaving `fileAfter` as its file name.
    static void Editor(ConfigDialogs& dialogs, const CString& expectedFile, INT_PTR result, const CString& fileAfter)
    {
        dialogs.On(IDD_CONFIG_EDITOR, [=](platform::ModalDialog& d) {
            auto& editor = dynamic_cast<CDialogConfigEditor&>(d);
            EXPECT_EQ(editor.m_strFileName, expectedFile);
            editor.m_strFileName = fileAfter;
            return result;
        });
    }
};

// ---------------------------------------------------------------------------
// Configuration tool

TEST_F(ConfigToolCommands, ToolRunsInTheCommandsModeAndOnlyOkOf247And248Scans)
{
    // One run of a tool command: the mode remembered before it, the mode the tool must receive,
    // how the tool ends, and the number of scans that must follow.
    struct Case {
        UINT id;
        int rememberedMode;
        int modeGiven;
        INT_PTR result;
        int toolEndsInMode;
        int scans;
    };
    // Command 247 passes on the remembered mode, while 248 starts in mode 0 and 249 in mode 1
    // whatever was remembered. In the fourth row the tool gets 0, ends in 1, and 1 is remembered.
    const Case cases[] = {
        {ID_EASY_WIZARD, 1, 1, IDOK, 1, 1},
        {ID_EASY_WIZARD, 0, 0, IDCANCEL, 0, 0},
        {ID_BUILD_VIA_USB, 1, 0, IDCANCEL, 0, 0},  // cancelled: mode 0 remembered, no scan
        {ID_BUILD_VIA_USB, 0, 0, IDOK, 1, 1},      // the tool's own mode is taken back
        {ID_BUILD_AND_VERIFY, 0, 1, IDOK, 1, 0},   // never scans
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.result);
        // Reset per case, so the expected count is that of a single command.
        scans = 0;
        frame->ConfigTool().m_nConfigToolMode = c.rememberedMode;
        frame->ConfigTool().m_strLastConfigFile = u"Old.asc";
        // Created anew in each round; its destructor at the end of the round reports a tool that
        // was not shown.
        ConfigDialogs dialogs;
        dialogs.On(IDD_CONFIG_WIZARD, [&](platform::ModalDialog& d) {
            auto& tool = dynamic_cast<CDialogConfigWizard&>(d);
            // The tool is handed the frame and the objects that do its work.
            EXPECT_TRUE(tool.m_roles.pFrame && tool.m_roles.pFrame->DeviceOwner() == frame->DeviceOwner());
            EXPECT_EQ(tool.m_roles.pSelection, &frame->Session().m_selection);
            EXPECT_EQ(tool.m_roles.pTimer, &frame->ConfigTool());
            EXPECT_EQ(tool.m_roles.pScan, &frame->Session().m_scan);
            EXPECT_EQ(tool.m_nProcedureMode, c.modeGiven);
            EXPECT_EQ(tool.m_strExistingFile, u"Old.asc");
            // The frame publishes the running tool through this pointer, and the check after the
            // command shows that it is cleared again.
            EXPECT_EQ(frame->ConfigTool().m_pConfigToolDlg.data(), &tool);
            // Of the three commands only 248 shows a check mark while its tool is open.
            EXPECT_EQ(Checked(c.id), c.id == ID_BUILD_VIA_USB);
            // Mode and file name are changed as the tool would leave them. The frame must take
            // both back even when the result is Cancel, as the second and third cases show.
            tool.m_nProcedureMode = c.toolEndsInMode;
            tool.m_strExistingFile = u"New.asc";
            return c.result;
        });
        ASSERT_TRUE(frame->OnCmdMsg(c.id));
        EXPECT_FALSE(Checked(c.id));
        EXPECT_EQ(frame->ConfigTool().m_nConfigToolMode, c.toolEndsInMode);
        EXPECT_EQ(frame->ConfigTool().m_strLastConfigFile, u"New.asc");
        EXPECT_TRUE(frame->ConfigTool().m_pConfigToolDlg.isNull());
        EXPECT_EQ(scans, c.scans);
    }
}

TEST_F(ConfigToolCommands, TheToolOpensOnItsTemplateWithThePrefilledPlan)
{
    // Plain scripted prompts are used here, so the lambda works on the actual tool dialog with its
    // controls instead of replacing the run.
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_CONFIG_WIZARD, [](platform::ModalDialog& d) {
        auto& tool = dynamic_cast<CDialogConfigWizard&>(d);
        EXPECT_EQ(d.GetDialogCaption(), u"NX5700/NX470/NX370 Switcher Configuration Tool");
        // Item 1617 is the tool's "Start"; the run tests below click it.
        EXPECT_TRUE(d.IsItemEnabled(1617));
        ASSERT_TRUE(tool.m_arrInputs[0]);
        // The first planned input is there before anything was entered, with its address in the
        // three-digit form.
        EXPECT_EQ(tool.m_arrInputs[0]->MainIPAddress, u"192.168.001.051");
        d.EndDialog(IDCANCEL);
    });
    ASSERT_TRUE(frame->OnCmdMsg(ID_BUILD_VIA_USB));
    EXPECT_FALSE(Checked(ID_BUILD_VIA_USB));
    EXPECT_EQ(scans, 0);
    // Find gives -1 when the text is absent, so the log must hold no complaint about a file that
    // failed to open.
    EXPECT_EQ(frame->Session().m_log.m_strLog.Find(u"could not be opened"), -1);
}

// Escape leaves the tool before a run and after one (when "Cancel" is off);
// Enter never does.
TEST_F(ConfigToolCommands, EscapeLeavesTheToolBeforeAndAfterARunAndEnterNever)
{
    // Sends the key to the widget with the focus, as a real key press would go, or to the modal
    // dialog when nothing has the focus. sendEvent returns after the key was handled, so the
    // caller can check the effect at once.
    auto press = [](int key) {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeModalWidget();
        ASSERT_NE(to, nullptr);
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(to, &down);
    };
    zvtest::ScriptedPrompts prompts;
    // Two drives are queued for the same dialog id, and each run of the command below uses up one
    // of them in this order.
    prompts.DriveDialog(IDD_CONFIG_WIZARD, [&](platform::ModalDialog& d) {
        ASSERT_TRUE(d.IsItemEnabled(IDC_CW_CANCEL));
        press(Qt::Key_Escape);
        EXPECT_TRUE(d.IsDialogEnded());
    });
    prompts.DriveDialog(IDD_CONFIG_WIZARD, [&](platform::ModalDialog& d) {
        // Calling the step's end directly brings the tool into its state after a run, with
        // "Cancel" disabled, without configuring a unit.
        dynamic_cast<CDialogConfigWizard&>(d).OnStepFinished();
        ASSERT_FALSE(d.IsItemEnabled(IDC_CW_CANCEL));
        // Enter comes first because Escape ends the dialog; the check in between proves that Enter
        // left it open.
        press(Qt::Key_Return);
        EXPECT_FALSE(d.IsDialogEnded());
        press(Qt::Key_Escape);
        EXPECT_TRUE(d.IsDialogEnded());
    });
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(frame->OnCmdMsg(ID_BUILD_VIA_USB));
        EXPECT_FALSE(Checked(ID_BUILD_VIA_USB));
        EXPECT_TRUE(frame->ConfigTool().m_pConfigToolDlg.isNull());
    }
    ASSERT_EQ(prompts.Prompts().size(), 2u);
    // Escape must give the Cancel result in both runs, also where the button itself is disabled.
    // This is why no scan follows.
    EXPECT_EQ(prompts.Prompts()[0].result, IDCANCEL);
    EXPECT_EQ(prompts.Prompts()[1].result, IDCANCEL);
    EXPECT_EQ(scans, 0);
}

// A planned encoder whose USB connect the test holds: it stays the unit in
// work until the test ends it, configured.
class HeldUnit : public CSDevice {
public:
    HeldUnit() { SetConfiguration(std::make_unique<ScriptedConfiguration<HeldUnit>>(*this)); }
    // Keeps the tool and returns without any USB traffic, which leaves the procedure waiting on
    // this unit.
    void ConnectUsbForConfig(CConfigToolTarget* tool, int) { m_tool = tool; }
    bool Connected() const { return m_tool != nullptr; }
    // Result and text are set before the step is run, because the step goes on from what the unit
    // reported. The result 1 leads to a row marked as done.
    void EndConfigured()
    {
        m_tool->SetUnitResult(1);
        m_tool->SetStatusText(u"Set Device Configuration Successfully.");
        m_tool->RunProcedureStep();
    }

private:
    // Not owned; it is the tool that in turn owns this unit.
    CConfigToolTarget* m_tool = nullptr;
};

// The tool over its own event loop, with a run started by its "Start": while
// the run goes on, Escape and the close box ask first (No keeps the run, Yes
// ends it as terminated and closes the tool); once the run has finished,
// either leaves at once. The tool never closes with the OK result here, so
// no scan follows.
TEST_F(ConfigToolCommands, EscapeAndTheCloseBoxAskDuringARunAndLeaveAFinishedOne)
{
    auto press = [](int key) {
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeModalWidget();
        ASSERT_NE(to, nullptr);
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(to, &down);
    };
    // The dialog object is also a QWidget, reached by a cross cast. close() delivers the close
    // event before it returns, so any question has been answered by then.
    auto closeBox = [](platform::ModalDialog& d) { dynamic_cast<QWidget&>(d).close(); };
    // The first input alone is ticked, its unit held; the run starts.
    auto start = [](CDialogConfigWizard& tool) -> HeldUnit* {
        auto unit = std::make_unique<HeldUnit>();
        HeldUnit* held = unit.get();
        // This reference is to the device that the assignment to m_arrInputs[0] destroys, so all
        // values must be copied before that line.
        const CSDevice& planned = *tool.m_arrInputs[0];
        unit->SetOwner(planned.Owner);
        unit->DeviceType = planned.DeviceType;
        unit->SystemID = unit->NewSystemID = planned.SystemID;
        unit->MainIPAddress = unit->NewMainIPAddress = planned.MainIPAddress;
        unit->VideoIPAddress = unit->NewVideoIPAddress = planned.VideoIPAddress;
        unit->DeviceName = unit->NewDeviceName = planned.DeviceName;
        unit->SwitchMAC = planned.SwitchMAC;
        tool.m_arrInputs[0] = std::move(unit);
        // The second input and both outputs are unticked, otherwise the run would go on to units
        // that the test does not hold.
        tool.m_nChecked[WIZARD_INPUTS][1] = 0;
        tool.m_nChecked[WIZARD_OUTPUTS][0] = tool.m_nChecked[WIZARD_OUTPUTS][1] = 0;
        EXPECT_TRUE(tool.TypeItemText(2978, u"Lobby"));
        EXPECT_TRUE(tool.ClickItem(1617));
        // The run advances through the event loop, so events are pumped until the unit has been
        // asked to connect. EXPECT is used because the ASSERT macros do not compile in a function
        // that returns a value.
        EXPECT_TRUE(zvtest::PumpUntil([&] { return held->Connected(); }));
        EXPECT_TRUE(tool.IsProcedureRunning());
        return held;
    };
    const CString question = u"The configuration of the units is still running.\nStop it and close the tool?";

    zvtest::ScriptedPrompts prompts;
    // First run: the tool is asked to close three times while the unit is held, and only the third
    // time, answered Yes, may end it.
    prompts.DriveDialog(IDD_CONFIG_WIZARD, [&](platform::ModalDialog& d) {
        auto& tool = dynamic_cast<CDialogConfigWizard&>(d);
        ASSERT_NE(start(tool), nullptr);
        ASSERT_FALSE(d.IsItemEnabled(IDC_CW_CANCEL));
        press(Qt::Key_Escape);  // answered No
        EXPECT_FALSE(d.IsDialogEnded());
        EXPECT_TRUE(tool.IsProcedureRunning());
        closeBox(d);  // answered No
        EXPECT_FALSE(d.IsDialogEnded());
        EXPECT_TRUE(tool.IsProcedureRunning());
        closeBox(d);  // answered Yes
        EXPECT_TRUE(d.IsDialogEnded());
        EXPECT_FALSE(tool.IsProcedureRunning());
        // Stopping counts as a failure of the unit in work, and its row gives the reason.
        EXPECT_EQ(tool.m_nRowState[WIZARD_INPUTS][0], WIZARD_ROW_FAILED);
        EXPECT_EQ(tool.m_strRowResult[WIZARD_INPUTS][0], u"Terminated by user");
    });
    // The answers must stand in the order of the questions: the step prompt at the start, No to
    // Escape, No to the first close and Yes to the second.
    prompts.AnswerDialog(IDD_GUI_STEP, IDOK).Answer(IDNO).Answer(IDNO).Answer(IDYES);
    for (const bool escape : {true, false}) {
        // The drive runs after this loop has ended, so escape is captured by value; the helper
        // lambdas and the prompts outlive it and are captured by reference.
        prompts.DriveDialog(IDD_CONFIG_WIZARD, [&, escape](platform::ModalDialog& d) {
            auto& tool = dynamic_cast<CDialogConfigWizard&>(d);
            HeldUnit* held = start(tool);
            ASSERT_NE(held, nullptr);
            held->EndConfigured();
            // The finished run is also processed through the event loop, so the end state is
            // waited for before the rows are checked.
            ASSERT_TRUE(zvtest::PumpUntil([&] { return !tool.IsProcedureRunning(); }));
            ASSERT_EQ(tool.m_nRowState[WIZARD_INPUTS][0], WIZARD_ROW_DONE);
            // "Cancel" stays disabled after the run as well, so Escape and the close box are the
            // ways out tested here.
            ASSERT_FALSE(d.IsItemEnabled(IDC_CW_CANCEL));
            if (escape)
                press(Qt::Key_Escape);
            else
                closeBox(d);
            EXPECT_TRUE(d.IsDialogEnded());
        });
        // Each further run shows the step prompt once and needs its own OK. No answer is queued
        // for the closing question, as it must not appear.
        prompts.AnswerDialog(IDD_GUI_STEP, IDOK);
    }
    // Three runs use up the three queued drives: the stopped run, then the finished ones left by
    // Escape and by the close box.
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(frame->OnCmdMsg(ID_BUILD_VIA_USB));
        EXPECT_TRUE(frame->ConfigTool().m_pConfigToolDlg.isNull());
    }
    std::vector<CString> boxes;
    std::vector<INT_PTR> tools;
    // Sorts the record into message boxes and results of the tool; the step prompts belong to
    // neither list and are passed over.
    for (const auto& p : prompts.Prompts())
        if (!p.isDialog)
            boxes.push_back(p.text);
        else if (p.dialogId == IDD_CONFIG_WIZARD)
            tools.push_back(p.result);
    // Exactly three questions, all from the first run, prove that leaving a finished run asks
    // nothing.
    EXPECT_EQ(boxes, std::vector<CString>(3, question));
    EXPECT_EQ(tools, std::vector<INT_PTR>(3, IDCANCEL));
    EXPECT_NE(frame->Session().m_log.m_strLog.Find(u"AutoConfig: Terminated by user"), -1);
    EXPECT_EQ(scans, 0);
}

// ---------------------------------------------------------------------------
// System Editor: the choice dialog

TEST_F(ConfigToolCommands, ChoiceDialogTextsFollowTheUnitsAndTheSelectedController)
{
    struct Case {
        const char* what;
        std::vector<int> units;
        int controllerType;  // 0: none selected
        const char16_t* network;
        const char16_t* scanned;
    };
    // The sizes read inputs x outputs and count only units of the named family. With {37, 41, 39,
    // 38} the encoders 37 and 41 and the decoder 38 give 2x1, and 39 is left out. With {39, 37,
    // 40, 38, 40} the encoder 39 and the two decoders 40 give 1x2.
    const Case cases[] = {
        {"nothing found", {}, 0, u"Not enough Devices on the Network", u"Scaned AVOIP Switch not Selected"},
        {"decoders only", {38, 40}, 43, u"Not enough Devices on the Network",
         u"Existing from Scanned NX470/370 - AVOIP Switcher 3x2"},
        {"4K units", {37, 41, 39, 38}, 0, u"New From Network NX470/370 - AVOIP Switcher 2x1",
         u"Scaned AVOIP Switch not Selected"},
        {"NX5700 first", {39, 37, 40, 38, 40}, 44, u"New From Network NX5700 - AVOIP Switcher 1x2",
         u"Existing from Scanned NX5700 - AVOIP Switcher 3x2"},
        {"no decoder of the family", {39, 38}, 45, u"Not enough Devices on the Network",
         u"Scaned AVOIP Switch not Selected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scan().m_arrEncoders.clear();  // the frame's lists own their units: these stay with the test
        Scan().m_arrDecoders.clear();
        std::vector<std::unique_ptr<CSDevice>> owned;
        for (int type : c.units) {
            owned.push_back(std::make_unique<CSDevice>());
            owned.back()->DeviceType = type;
            (IsEncoderType(type) ? Scan().m_arrEncoders : Scan().m_arrDecoders).push_back(owned.back().get());
        }
        CSDevice controller;
        controller.DeviceType = c.controllerType;
        // Three inputs and two outputs are the source of the "3x2" in the expected controller
        // texts.
        for (int i = 0; i < 3; ++i)
            controller.Inputs.push_back(std::make_unique<IODeviceInfo>());
        for (int i = 0; i < 2; ++i)
            controller.Outputs.push_back(std::make_unique<IODeviceInfo>());
        // Type 0 stands for no selection at all, so the frame gets a null pointer and not a
        // controller of type 0.
        Scan().m_pSelectedController = c.controllerType ? &controller : nullptr;
        // A last file left in place would enable the button that is expected to be disabled below.
        frame->ConfigTool().m_strLastSwEditFile.Empty();
        frame->ConfigTool().m_bCollectDeviceInfo = 0;

        ConfigDialogs dialogs;
        Choose(dialogs, IDCANCEL, [&](CDialogSelectSwEdit& dlg) {
            EXPECT_EQ(dlg.m_strNetworkText, c.network);
            EXPECT_EQ(dlg.GetDlgItemText(IDC_SELSW_SWITCH_TEXT), c.scanned);
            // The button for the scanned switch follows the text: it is usable in the second and
            // fourth cases and disabled where no suitable controller was selected.
            EXPECT_EQ(dlg.IsDlgItemEnabled(IDC_SELSW_COLLECT_SCANNED), c.scanned != CString(SELECT_SW_NO_SWITCH));
            // Without a last file only the browse button and Cancel can be used.
            EXPECT_FALSE(dlg.IsDlgItemEnabled(IDC_SELSW_LAST_USED));
            EXPECT_TRUE(dlg.IsDlgItemEnabled(IDC_SELSW_BROWSE));
            EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SELSW_COLLECT_INFO), BST_UNCHECKED);
            zvtest::KeepScreenshot(&dlg, u"selectswedit");
        });
        ASSERT_TRUE(frame->OnCmdMsg(ID_SYSTEM_EDITOR));
        EXPECT_FALSE(Checked(ID_SYSTEM_EDITOR));
        // The scan must let go of the controller and the units before this round destroys them;
        // otherwise the frame would keep dangling pointers to objects it does not own.
        Scan().m_pSelectedController = nullptr;
        Scan().m_arrEncoders.clear();
        Scan().m_arrDecoders.clear();
    }
    EXPECT_EQ(scans, 0);
}

TEST_F(ConfigToolCommands, RefusedChoicesStopBeforeAnyFileDialog)
{
    // Choice 0 without a 4K or NX5700 controller, choice 3 without units:
    // refused although the dialog ended with OK.
    for (int choice : {CDialogSelectSwEdit::COLLECT_FROM_SCANNED, CDialogSelectSwEdit::NEW_FROM_NETWORK}) {
        ConfigDialogs dialogs;
        dialogs.Prompts().DriveDialog(IDD_SELECT_SW_EDIT, [choice](platform::ModalDialog& d) {
            auto& dlg = dynamic_cast<CDialogSelectSwEdit&>(d);
            EXPECT_FALSE(d.ClickItem(IDC_SELSW_COLLECT_SCANNED));  // disabled
            // The button is disabled, so the choice is written into the dialog and OK is forced.
            // This reaches the check the command makes after the dialog has closed.
            dlg.m_nFileChoice = choice;
            dlg.EndDialog(IDOK);
        });
        ASSERT_TRUE(frame->OnCmdMsg(ID_SYSTEM_EDITOR));
        // The choice dialog is the only prompt on record; a file dialog or a message box would
        // make it two.
        EXPECT_EQ(dialogs.Prompts().Prompts().size(), 1u) << choice;
        EXPECT_FALSE(Checked(ID_SYSTEM_EDITOR));
    }
    EXPECT_TRUE(frame->ConfigTool().m_pConfigEditorDlg.isNull());
    EXPECT_EQ(scans, 0);
}

// ---------------------------------------------------------------------------
// System Editor: the file chosen

TEST_F(ConfigToolCommands, BrowsedFileIsCopiedIntoTheSwitchersFolderUnlessItIsThere)
{
    const CString inside = Switchers() + u"Hall.asc";
    ASSERT_TRUE(platform::WriteWholeFile(inside, AscText("NX470-Switcher")));
    // Taken before the command, so that a rewrite of the file with the same contents can still be
    // noticed.
    const ino_t before = InodeOf(inside);
    {
        ConfigDialogs dialogs;
        Choose(dialogs, IDC_SELSW_BROWSE);
        PickFile(dialogs, inside);
        Editor(dialogs, u"Hall.asc", IDCANCEL, u"Hall.asc");
        // With collecting off, the command goes from the file straight to the editor and opens no
        // reading dialog.
        frame->ConfigTool().m_bCollectDeviceInfo = 0;
        ASSERT_TRUE(frame->OnCmdMsg(ID_SYSTEM_EDITOR));
    }
    EXPECT_EQ(InodeOf(inside), before) << "the file in the switchers folder was written again";
    EXPECT_EQ(frame->ConfigTool().m_strLastSwEditFile, u"Hall.asc");

    // A file of the same name elsewhere replaces the copy.
    zvtest::TempFolder other;
    const CString outside = other.File(u"Hall.asc");
    // The switcher type differs from that of the file inside, so the contents tell which of the
    // two files is there afterwards.
    ASSERT_TRUE(platform::WriteWholeFile(outside, AscText("NX5700-Switcher")));
    {
        ConfigDialogs dialogs;
        Choose(dialogs, IDC_SELSW_BROWSE);
        PickFile(dialogs, outside);
        // The editor gets the bare file name in both parts, as it works on the copy in the
        // switchers folder.
        Editor(dialogs, u"Hall.asc", IDOK, u"Hall.asc");
        ASSERT_TRUE(frame->OnCmdMsg(ID_SYSTEM_EDITOR));
    }
    EXPECT_EQ(ReadAll(inside), AscText("NX5700-Switcher"));
    // Only the second run counts: the first editor ended with Cancel and the second with OK.
    EXPECT_EQ(scans, 1);
    EXPECT_FALSE(Checked(ID_SYSTEM_EDITOR));
    EXPECT_TRUE(frame->ConfigTool().m_pConfigEditorDlg.isNull());
}

TEST_F(ConfigToolCommands, OnlyAnAscFileIsTaken)
{
    zvtest::TempFolder other;
    // The extension is compared with its case, so "plan.Asc" is refused just like "plan.txt".
    for (const char16_t* name : {u"plan.txt", u"plan.Asc"}) {
        SCOPED_TRACE(CString(name).ToUtf8());
        ASSERT_TRUE(platform::WriteWholeFile(other.File(name), AscText("NX470-Switcher")));
        ConfigDialogs dialogs;
        Choose(dialogs, IDC_SELSW_BROWSE);
        PickFile(dialogs, other.File(name));
        // Answers the message box that follows the file dialog.
        dialogs.Prompts().Answer(IDOK);
        ASSERT_TRUE(frame->OnCmdMsg(ID_SYSTEM_EDITOR));
        const auto& shown = dialogs.Prompts().Prompts();
        // Choice dialog, file dialog and message, in this order, which makes the message entry 2.
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[2].text, u"Wrong file selected! Please select Advanced Switcher Configuration file.");
        // The refusal comes before the copy, so nothing is left in the switchers folder.
        EXPECT_FALSE(platform::FileExists(Switchers() + name));
        EXPECT_FALSE(Checked(ID_SYSTEM_EDITOR));
    }
    EXPECT_TRUE(frame->ConfigTool().m_pConfigEditorDlg.isNull());
}

TEST_F(ConfigToolCommands, LastUsedFileIsReadWhereItIsAndADeletedOneFallsBackToBrowsing)
{
    ASSERT_TRUE(platform::WriteWholeFile(Switchers() + u"Last.asc", AscText("NX470-Switcher")));
    frame->ConfigTool().m_strLastSwEditFile = u"Last.asc";
    frame->ConfigTool().m_bCollectDeviceInfo = 0;
    {
        ConfigDialogs dialogs;
        Choose(dialogs, IDC_SELSW_LAST_USED, [](CDialogSelectSwEdit& dlg) {
            EXPECT_EQ(dlg.GetDlgItemText(IDC_SELSW_LAST_FILE), u"Last.asc");
        });
        // The editor leaves unsaved edits marked: the name comes back without the star.
        Editor(dialogs, u"Last.asc", IDCANCEL, u"Last.asc*");
        ASSERT_TRUE(frame->OnCmdMsg(ID_SYSTEM_EDITOR));
        // The editor is answered by its own handler and is not in this record, so the choice
        // dialog is the only entry.
        EXPECT_EQ(dialogs.Prompts().Prompts().size(), 1u);  // no file dialog
    }
    EXPECT_EQ(frame->ConfigTool().m_strLastSwEditFile, u"Last.asc");
    EXPECT_EQ(scans, 0);

    // Deleted since, or a name that is no plain file name (an edited settings
    // file): the open dialog is asked instead.
    ASSERT_TRUE(platform::DeleteFile(Switchers() + u"Last.asc"));
    ASSERT_TRUE(platform::WriteWholeFile(dir.File(u"Outside.asc"), AscText("NX470-Switcher")));
    // The first name has no file any more, and the second contains a path. Both must lead to the
    // same open dialog.
    for (const char16_t* last : {u"Last.asc", u"../Outside.asc"}) {
        SCOPED_TRACE(CString(last).ToUtf8());
        frame->ConfigTool().m_strLastSwEditFile = last;
        ConfigDialogs dialogs;
        Choose(dialogs, IDC_SELSW_LAST_USED);
        dialogs.Prompts().DriveDialog(IDD_FILEDIALOG, [](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetDialogCaption(), u"Select Advanced Switcher Configuration file");
            // Cancelling here ends the command without the editor; no handler for it is scripted.
            EXPECT_TRUE(d.ClickItem(IDCANCEL));
        });
        ASSERT_TRUE(frame->OnCmdMsg(ID_SYSTEM_EDITOR));
        EXPECT_FALSE(Checked(ID_SYSTEM_EDITOR));
    }
    // The file named by the path must not have been copied in either.
    EXPECT_FALSE(platform::FileExists(Switchers() + u"Outside.asc"));
}

TEST_F(ConfigToolCommands, CollectingFromTheSelectedSwitcherWritesItsFileUnderASafeName)
{
    // The switcher is taken from the frame's own scan list, and the type check guards against a
    // different order of that list.
    CSDevice* controller = Scan().m_arrSwitchers[1];
    ASSERT_EQ(controller->DeviceType, DEVTYPE_NX470_SWITCHER);
    Scan().m_pSelectedController = controller;
    frame->ConfigTool().m_bCollectDeviceInfo = 0;
    ConfigDialogs dialogs;
    Choose(dialogs, IDC_SELSW_COLLECT_SCANNED);
    dialogs.Prompts().DriveDialog(IDD_FILEDIALOG, [&](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"Save Scan AVOIP Matrix System Configuration As");
        // The colon and the question mark each become an underscore and the extension is added, so
        // "Lobby:Main?" is saved as "Lobby_Main_.asc".
        EXPECT_TRUE(d.TypeItemText(IDC_FILEDIALOG_NAME, Switchers() + u"Lobby:Main?"));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    Editor(dialogs, u"Lobby_Main_.asc", IDOK, u"Lobby_Main_.asc");
    ASSERT_TRUE(frame->OnCmdMsg(ID_SYSTEM_EDITOR));
    // The switcher itself is renamed to the cleaned file name without its extension, in both the
    // current and the new name.
    EXPECT_EQ(controller->NewDeviceName, u"Lobby_Main_");
    EXPECT_EQ(controller->DeviceName, u"Lobby_Main_");
    EXPECT_TRUE(platform::FileExists(Switchers() + u"Lobby_Main_.asc"));
    EXPECT_EQ(frame->ConfigTool().m_strLastSwEditFile, u"Lobby_Main_.asc");
    EXPECT_EQ(scans, 1);
}

// ---------------------------------------------------------------------------
// System Editor: the editor and the collecting dialog

TEST_F(ConfigToolCommands, CollectingDialogReadsTheUnitsOfTheFilesFamily)
{
    // Units of both families are mixed in the lists, so a wrong filter would show in the
    // comparison below.
    CSDevice* enc4k = Unit(DEVTYPE_NX470ENC);
    CSDevice* enc5700 = Unit(DEVTYPE_NX5700ENC);
    CSDevice* enc370 = Unit(DEVTYPE_NX370ENC);
    CSDevice* dec5700 = Unit(DEVTYPE_NX5700DEC);
    CSDevice* dec370 = Unit(DEVTYPE_NX370DEC);
    struct Case {
        const char* switcherType;
        std::vector<CSDevice*> units;
    };
    // The vectors are compared with their order: encoders first, then decoders, each in the order
    // of their list. The NX470 file takes in the NX370 units too, which gives three units.
    const Case cases[] = {
        {"NX5700-Switcher", {enc5700, dec5700}},
        {"NX470-Switcher", {enc4k, enc370, dec370}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switcherType);
        ASSERT_TRUE(platform::WriteWholeFile(Switchers() + u"Wall.asc", AscText(c.switcherType)));
        frame->ConfigTool().m_strLastSwEditFile = u"Wall.asc";
        // Turns collecting on, which the choice dialog must show as a checked box and which brings
        // up the reading dialog before the editor.
        frame->ConfigTool().m_bCollectDeviceInfo = 1;
        ConfigDialogs dialogs;
        Choose(dialogs, IDC_SELSW_LAST_USED,
               [](CDialogSelectSwEdit& dlg) { EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_SELSW_COLLECT_INFO), BST_CHECKED); });
        bool collected = false;
        dialogs.On(IDD_ALL_SW_READING, [&](platform::ModalDialog& d) {
            auto& reading = dynamic_cast<CDialogAllSwReading&>(d);
            EXPECT_EQ(reading.m_pLog, &frame->Session().m_log);
            // The switch is named after the file, without the extension.
            EXPECT_EQ(reading.m_strSwitchName, u"Wall");
            EXPECT_EQ(reading.m_arrUnits, c.units);
            EXPECT_FALSE(frame->ConfigTool().m_pConfigEditorDlg.isNull());  // read, not yet shown
            collected = true;
            return IDOK;
        });
        // The editor still follows once the reading dialog has ended with OK.
        Editor(dialogs, u"Wall.asc", IDCANCEL, u"Wall.asc");
        ASSERT_TRUE(frame->OnCmdMsg(ID_SYSTEM_EDITOR));
        EXPECT_TRUE(collected);
        // The pointer to the reading dialog is cleared once the command is over.
        EXPECT_TRUE(frame->ConfigTool().m_pAllSwReadingDlg.isNull());
    }
}

TEST_F(ConfigToolCommands, AFileTheEditorRefusesEndsTheCommandWithItsMessage)
{
    struct Case {
        const char* text;
        const char16_t* message;
    };
    // Text that breaks off within the JSON is reported as an unknown format. Valid JSON with an
    // empty device list, or without "Devices", gets the other message, which starts with the file.
    const Case cases[] = {
        {"{\"Devices\": [", u"Unknown format of Configuration file \""},
        {"{\"Devices\": []}", u"Configuration file \""},
        {"{\"Units\": [{}]}", u"Configuration file \""},
    };
    const CString path = Switchers() + u"Bad.asc";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(platform::WriteWholeFile(path, c.text));
        frame->ConfigTool().m_strLastSwEditFile = u"Bad.asc";
        ConfigDialogs dialogs;
        Choose(dialogs, IDC_SELSW_LAST_USED);
        dialogs.Prompts().Answer(IDOK);
        ASSERT_TRUE(frame->OnCmdMsg(ID_SYSTEM_EDITOR));
        const auto& shown = dialogs.Prompts().Prompts();
        // The choice dialog and the message only. An editor that was shown would fall through to
        // the scripted prompts and be counted as well.
        ASSERT_EQ(shown.size(), 2u);
        // Position 0 means that the message begins with the expected text; the path follows
        // somewhere after it.
        EXPECT_EQ(shown[1].text.Find(c.message), 0) << shown[1].text.ToUtf8();
        EXPECT_NE(shown[1].text.Find(path), -1);
        // The message has to reach the session's log word for word, not just the screen.
        EXPECT_NE(frame->Session().m_log.m_strLog.Find(shown[1].text), -1);
        EXPECT_FALSE(Checked(ID_SYSTEM_EDITOR));
        EXPECT_FALSE(frame->ConfigTool().m_pConfigEditorDlg.isNull());  // kept until the next command
    }
    EXPECT_EQ(scans, 0);
}

}  // namespace
