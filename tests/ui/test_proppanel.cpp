// The settings panel base: shared edit pairs, change marking, restores,
// binding (bootloader mode included), the modified check and the pane
// buttons, the write commands and the refusal of texts that would break a
// device command. A small panel with every shared field stands in for the
// model panels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include <memory>

#include "comm/mc_controller.h"
#include "platform/qt/cfiledialog.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "platform/qt/qtconvert.h"
#include "tests/support/mouseevents.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/qtpump.h"
#include "tests/support/devicetestsupport.h"
#include "ui/panels/taskemptyproperties.h"
#include "ui/proppanel.h"

namespace {

using platform::qt::FromQString;

// Most of these tests run in a fixture that binds a small settings panel to a device with a
// recording host and frame. Text set in an edit passes through the panel's change handling into
// the device's working value, and the checks then compare the edit, the working value, the colors
// and the pane buttons. The commands are called directly and judged by the link's queue and the
// recorded messages. A device has to be bound before its fields are edited, and a controller
// attached before the queue is looked at. The last two tests build their own panels, one without a
// host and one that keeps no device.
class FieldsPanel : public CPropPanel {
public:
    explicit FieldsPanel(MacCompare mac) : CPropPanel(TaskPanelOwner::NX470RX, mac) {}
    // Counts the runs of the binding hook, so a test can tell that one SetDevice call ran it
    // exactly once.
    int bindings = 0;

protected:
    // The order here matters to the tests: the groups are later looked up as 0 and 1, and Tab from
    // the address edit (1522) is expected to reach the mask edit (1523) because the mask is added
    // right after the address.
    void BuildGroups() override
    {
        platform::qt::CXTPTaskPanelGroup* info = AddGroup(u"ZV-Test Information", GroupStart::Fixed);
        AddField(info, PanelFields::Name);
        AddInfoField(info, u"Main F/W Version:", &CSDevice::MainVersion);
        platform::qt::CXTPTaskPanelGroup* net = AddGroup(u"Network Settings", GroupStart::Expanded);
        AddField(net, PanelFields::Mac);
        AddField(net, PanelFields::Ip);
        AddField(net, PanelFields::Mask);
        AddField(net, PanelFields::Gateway);
        AddField(net, PanelFields::Port);
        AddField(net, PanelFields::SystemId);
    }
    void OnBindDevice(CSDevice&) override { ++bindings; }
};

// Takes pointers to members so that one helper serves every text pair. Equal reported and working
// values mean the field starts as unchanged; a test then alters one side to get a difference.
void SetBoth(CSDevice& d, CString CSDevice::*reported, CString CSDevice::*working, const CString& value)
{
    d.*reported = value;
    d.*working = value;
}

// A device with reported values, a recording host and frame, and the panel bound to neither yet.
struct Rig {
    explicit Rig(MacCompare mac) : panel(mac)
    {
        SetBoth(d, &CSDevice::DeviceName, &CSDevice::NewDeviceName, u"Amp");
        // Lower case on purpose: the panel writes MACs in upper case, so the same address differs
        // as text but not by its numbers.
        SetBoth(d, &CSDevice::MainMAC, &CSDevice::NewMainMAC, u"3a:c4:17:00:00:01");
        // Addresses are stored with three digits in each part, the form the panel gives to typed
        // ones, while the port below is left unpadded so that its change to 0023 can be seen.
        SetBoth(d, &CSDevice::MainIPAddress, &CSDevice::NewMainIPAddress, u"192.168.001.005");
        SetBoth(d, &CSDevice::MainIPMask, &CSDevice::NewMainIPMask, u"255.255.255.000");
        SetBoth(d, &CSDevice::MainIPGateway, &CSDevice::NewMainIPGateway, u"192.168.001.001");
        SetBoth(d, &CSDevice::MainIPPort, &CSDevice::NewMainIPPort, u"23");
        d.SystemID = d.NewSystemID = 4;
        d.MainVersion = u"1.2.3";
        d.DeviceType = 16;
        d.SetOwner(&frame);
        panel.SetHost(&host);
        created = panel.Create(host.Window());
    }

    // The order of these members is also a lifetime rule: they are destroyed from the last to the
    // first, so the panel goes before the device and host it was given, and the device before the
    // frame that owns it.
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    zvtest::RecordingPanelHost host;
    CSDevice d;
    FieldsPanel panel;
    // Kept as a member because the fatal ASSERT macros cannot be used in a constructor; Renew
    // checks it instead.
    BOOL created = FALSE;
};

class PanelTest : public ::testing::TestWithParam<MacCompare> {
protected:
    void SetUp() override { Renew(); }
    // The old rig is dropped before the new one is built, so two never exist at once. The
    // assertion leaves just this function: after SetUp the test framework skips the test body, but
    // a test that calls Renew itself would go on.
    void Renew()
    {
        rig.reset();
        rig = std::make_unique<Rig>(GetParam());
        ASSERT_TRUE(rig->created);
    }
    CColorEdit* Edit(int id) { return rig->panel.GetFieldEdit(id); }
    CString Text(int id) { return FromQString(Edit(id)->text()); }
    // Replaces the whole text in one step, so the handler sees the finished text and no partly
    // typed states.
    void Type(int id, const char16_t* text) { Edit(id)->setText(QString::fromUtf16(text)); }
    // Sends the focus event straight to the edit, which works without a visible or active window.
    // The delivery is synchronous, so results can be checked on the next line and the event may
    // live on the stack.
    void Leave(int id)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(Edit(id), &out);
    }
    // Changed and Plain each need both colors to match, so they are not opposites: changed text on
    // the plain background, as a differing name has right after binding, satisfies neither.
    bool Changed(int id)
    {
        return Edit(id)->GetTextColor() == CColorEdit::CHANGED_TEXT && Edit(id)->GetBkColor() == CColorEdit::CHANGED_BACK;
    }
    bool Plain(int id)
    {
        return Edit(id)->GetTextColor() == CColorEdit::PLAIN_TEXT && Edit(id)->GetBkColor() == CColorEdit::PLAIN_BACK;
    }

    std::unique_ptr<Rig> rig;
};

INSTANTIATE_TEST_SUITE_P(BothMacForms, PanelTest, ::testing::Values(MacCompare::Numbers, MacCompare::Text));

TEST_P(PanelTest, BindingShowsTheWorkingValuesAndEnablesReadAndRewrite)
{
    rig->d.NewMainIPAddress = u"192.168.001.009";
    rig->panel.SetDevice(&rig->d);
    EXPECT_EQ(Text(1520), u"Amp");
    EXPECT_EQ(Text(1522), u"192.168.001.009");
    EXPECT_TRUE(Changed(1522));
    EXPECT_TRUE(Plain(1523));
    // 23 becomes the working port 0023, equal by value.
    EXPECT_EQ(rig->d.NewMainIPPort, u"0023");
    EXPECT_TRUE(Plain(1525));
    EXPECT_FALSE(Edit(1522)->isReadOnly());
    EXPECT_EQ(rig->panel.bindings, 1);
    EXPECT_EQ(rig->host.State(PANE_BUTTON_READ), PANE_BUTTON_ENABLED);
    EXPECT_EQ(rig->host.State(PANE_BUTTON_REWRITE), PANE_BUTTON_ENABLED);
    EXPECT_EQ(rig->host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);
    EXPECT_TRUE(rig->panel.CheckModified());

    // Unbinding keeps the controls; a host without a main frame binds silently.
    rig->panel.SetDevice(nullptr);
    EXPECT_EQ(Text(1520), u"Amp");
    EXPECT_EQ(rig->panel.GetDevice(), nullptr);
    rig->host.hasFrame = false;
    // Emptied so that the check below sees just the calls made by the next binding.
    rig->host.calls.clear();
    CSDevice other;
    other.NewDeviceName = u"Other";
    rig->panel.SetDevice(&other);
    EXPECT_EQ(Text(1520), u"Amp");
    EXPECT_TRUE(rig->host.calls.empty());
}

TEST_P(PanelTest, ADifferingNameShowsTheChangedTextOnWhiteRightAfterBinding)
{
    rig->d.NewDeviceName = u"Lobby";
    rig->panel.SetDevice(&rig->d);
    EXPECT_EQ(Edit(1520)->GetTextColor(), CColorEdit::CHANGED_TEXT);
    EXPECT_EQ(Edit(1520)->GetBkColor(), CColorEdit::PLAIN_BACK);
    Type(1520, u"Lobby2");
    EXPECT_TRUE(Changed(1520));
}

// One row: what is typed into a field (and whether it is then left), what
// the edit and the working value end as, and whether it shows as changed.
struct EditCase {
    int id;
    const char16_t* typed;
    bool leave;
    const char16_t* shown;    // null: as typed
    const char16_t* working;  // the device's working text (system ID: its number)
    bool changed;
};

TEST_P(PanelTest, EditPairsMarkRestoreAndSetPaneButton372)
{
    const EditCase cases[] = {
        {1522, u"192.168.1.5", false, nullptr, u"192.168.001.005", false},
        {1522, u"192.168.1.6", false, nullptr, u"192.168.001.006", true},
        {1522, u"abc", false, u"192.168.001.005", u"192.168.001.005", false},  // letters: back to the device's
        {1522, u"", true, u"192.168.001.005", u"192.168.001.005", false},
        {1523, u"255.255.0.0", true, nullptr, u"255.255.000.000", true},
        {1524, u"192.168.001.001", false, nullptr, u"192.168.001.001", false},
        {1525, u"0", false, u"23", u"23", false},
        {1525, u"23", false, nullptr, u"0023", false},
        {1525, u"24", false, nullptr, u"0024", true},
        {1520, u"Hall", false, nullptr, u"Hall", true},
        {1520, u"", false, u"", u"Amp", false},   // clearing while typing does nothing
        {1520, u"", true, u"Amp", u"Amp", false}, // clearing and leaving restores
        {1528, u"3a:c4:17:00:00:02", false, nullptr, u"3A:C4:17:00:00:02", true},
        {1528, u"3A:C4:17:00:00:0", true, u"3a:c4:17:00:00:01", u"3a:c4:17:00:00:01", false},  // 16 characters
        {1528, u"00:00:00:00:00:00", false, u"3a:c4:17:00:00:01", u"3a:c4:17:00:00:01", false},
        {1519, u"7", false, nullptr, u"7", true},
        {1519, u"4", false, nullptr, u"4", false},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " '" << CString(c.typed).ToUtf8() << "'" << (c.leave ? " left" : ""));
        // Without this, a working value or button state left by one row could decide the result of
        // the next.
        Renew();  // a fresh device and panel each time
        rig->panel.SetDevice(&rig->d);
        Type(c.id, c.typed);
        if (c.leave)
            Leave(c.id);
        EXPECT_EQ(Text(c.id), CString(c.shown ? c.shown : c.typed));
        // Picks the working value that belongs to the field. The last branch takes every other id
        // as the MAC, so a row with a new field needs its own branch here.
        const CString working = c.id == 1519 ? CString::Formatted(u"%d", rig->d.NewSystemID)
                                : c.id == 1520 ? rig->d.NewDeviceName
                                : c.id == 1522 ? rig->d.NewMainIPAddress
                                : c.id == 1523 ? rig->d.NewMainIPMask
                                : c.id == 1524 ? rig->d.NewMainIPGateway
                                : c.id == 1525 ? rig->d.NewMainIPPort
                                               : rig->d.NewMainMAC;
        EXPECT_EQ(working, CString(c.working));
        EXPECT_EQ(Changed(c.id), c.changed);
        // The button follows the same flag as the colors, since the edited field is the one
        // possible difference in a fresh device.
        EXPECT_EQ(rig->host.State(PANE_BUTTON_UPDATE), c.changed ? PANE_BUTTON_ENABLED : 0);
    }
}

TEST_P(PanelTest, ALowerCaseMacLeftUnchangedShowsChangedOnlyInTheExactTextForm)
{
    rig->panel.SetDevice(&rig->d);
    Type(1528, u"3a:c4:17:00:00:01");
    Leave(1528);
    EXPECT_EQ(rig->d.NewMainMAC, u"3A:C4:17:00:00:01");
    // The working text is now 3A:C4 and so on against the reported 3a:c4: different as texts,
    // equal as numbers, so the mark depends on the comparison the panel was built with.
    EXPECT_EQ(Changed(1528), GetParam() == MacCompare::Text);
    // By numbers the working MAC equals the device's: nothing to update.
    EXPECT_FALSE(rig->panel.CheckModified());
}

TEST_P(PanelTest, ARestoreOfAValueItsOwnHandlerRejectsEndsAtOnce)
{
    // The device's port and MAC are values their handlers refuse: every
    // restore writes one, and the write raises the change notification again.
    SetBoth(rig->d, &CSDevice::MainIPPort, &CSDevice::NewMainIPPort, u"0");
    SetBoth(rig->d, &CSDevice::MainMAC, &CSDevice::NewMainMAC, u"0:0:0:0:0:0");
    rig->panel.SetDevice(&rig->d);
    EXPECT_EQ(Text(1525), u"0");
    // A valid port goes in first so that the following 0 is a real change of the text; setting the
    // 0 already shown would not reach the handler.
    Type(1525, u"5");
    Type(1525, u"0");
    EXPECT_EQ(Text(1525), u"0");
    EXPECT_EQ(rig->d.NewMainIPPort, u"0");
    EXPECT_TRUE(Plain(1525));
    // This has the full 17 characters and is refused for being all zeros; the edit then falls back
    // to the device's own shorter spelling.
    Type(1528, u"00:00:00:00:00:00");
    Leave(1528);
    EXPECT_EQ(Text(1528), u"0:0:0:0:0:0");
    EXPECT_EQ(rig->d.NewMainMAC, u"0:0:0:0:0:0");
}

TEST_P(PanelTest, BootloaderModeLocksEveryFieldAndWritesNothing)
{
    AttachController(rig->d);
    // Set before binding, because binding is what adds the suffix to the name and locks the edits.
    rig->d.LinkState = 1;
    rig->d.NewMainIPAddress = u"192.168.001.099";
    rig->panel.SetDevice(&rig->d);
    EXPECT_EQ(Text(1520), u"Amp (Bootloader)");
    EXPECT_TRUE(Changed(1520));
    for (int id : {1520, 1528, 1522, 1523, 1524, 1525, 1519})
        EXPECT_TRUE(Edit(id)->isReadOnly()) << id;
    EXPECT_EQ(rig->d.NewDeviceName, u"Amp");
    EXPECT_EQ(rig->d.NewMainIPAddress, u"192.168.001.005");
    EXPECT_FALSE(rig->panel.CheckModified());
    rig->panel.OnUpdateChanged();
    rig->panel.OnRewriteAll();
    rig->panel.OnReboot(0);
    EXPECT_TRUE(rig->d.Controller->IsQueueEmpty());
    // Zero confirmations show that the reboot command returned before asking, not that the user
    // declined.
    EXPECT_EQ(rig->ui.confirmations, 0);
}

TEST_P(PanelTest, UpdateAndRewriteQueueTheWriteOnTheLink)
{
    AttachController(rig->d);
    rig->panel.SetDevice(&rig->d);
    Type(1520, u"Hall");
    rig->panel.OnUpdateChanged();
    EXPECT_FALSE(rig->d.Controller->IsQueueEmpty());
    // A second write while the first waits: the user is told the link is busy.
    rig->panel.OnRewriteAll();
    // Exactly one message also proves that the first write raised none.
    ASSERT_EQ(rig->ui.messages.size(), 1u);
    EXPECT_NE(rig->ui.messages[0].Find(u"busy"), -1);
}

TEST_P(PanelTest, AWrongAddressIsReportedWhenWriting)
{
    AttachController(rig->d);
    rig->panel.SetDevice(&rig->d);
    // Written straight into the device, past the edit's own handling, so that the check made at
    // writing time is what has to catch the part 300, which is above 255.
    rig->d.NewMainIPMask = u"255.255.300.0";
    rig->panel.OnUpdateChanged();
    ASSERT_EQ(rig->ui.messages.size(), 1u);
    EXPECT_EQ(rig->ui.messages[0], u"Error! Wrong IP Mask: 255.255.300.0");
    EXPECT_TRUE(rig->d.Controller->IsQueueEmpty());
}

TEST_P(PanelTest, ANameThatWouldEndOrSplitTheCommandIsRefusedWithAMessage)
{
    AttachController(rig->d);
    rig->panel.SetDevice(&rig->d);
    for (const char16_t* name : {u"Hall\r", u"Ha\nll", u"Hall>", u"Hall)"}) {
        SCOPED_TRACE(CString(name).ToUtf8());
        // The messages are cleared for each name so that the count of one belongs to this attempt
        // alone.
        rig->ui.messages.clear();
        Type(1520, name);
        rig->panel.OnUpdateChanged();
        ASSERT_EQ(rig->ui.messages.size(), 1u);
        EXPECT_NE(rig->ui.messages[0].Find(u"device name"), -1);
        EXPECT_TRUE(rig->d.Controller->IsQueueEmpty());
    }
    rig->ui.messages.clear();
    Type(1520, u"Hall (2)");  // ")" is refused in any place
    rig->panel.OnRewriteAll();
    EXPECT_EQ(rig->ui.messages.size(), 1u);
    // Space and digit are accepted, which shows that the bracket was the reason for the refusal
    // and that earlier refusals do not block a later write.
    Type(1520, u"Hall 2");
    rig->panel.OnRewriteAll();
    EXPECT_FALSE(rig->d.Controller->IsQueueEmpty());
}

TEST_P(PanelTest, RebootAsksThenQueues)
{
    AttachController(rig->d);
    rig->panel.SetDevice(&rig->d);
    rig->ui.confirmAnswer = 0;
    rig->panel.OnReboot(0);
    EXPECT_TRUE(rig->d.Controller->IsQueueEmpty());
    rig->ui.confirmAnswer = 1;
    rig->panel.OnReboot(0);
    // Both attempts asked, so the empty queue after the first one came from the answer.
    EXPECT_EQ(rig->ui.confirmations, 2);
    EXPECT_FALSE(rig->d.Controller->IsQueueEmpty());
}

TEST_P(PanelTest, GroupsThemeLayoutAndKeys)
{
    rig->panel.SetDevice(&rig->d);
    CPropTaskPanel& tp = rig->panel.GetTaskPanel();
    ASSERT_EQ(tp.GetGroupCount(), 2);
    EXPECT_FALSE(tp.GetAt(0)->IsExpandable());
    EXPECT_TRUE(tp.GetAt(1)->IsExpanded());
    EXPECT_EQ(tp.GetAt(0)->GetIconIndex(), PANEL_GROUP_ICON);
    EXPECT_EQ(tp.GetCurrentTheme(), rig->host.theme);
    EXPECT_TRUE(tp.IsTabItems());
    EXPECT_EQ(tp.GetRoles().rows, &rig->panel);
    rig->panel.SetPanelTheme(3);
    EXPECT_EQ(tp.GetCurrentTheme(), 3);

    rig->host.Window()->resize(400, 700);
    rig->panel.resize(400, 700);
    // The window is still hidden, and Qt holds back resize events for hidden widgets, so the
    // layout is requested directly.
    rig->panel.RecalcLayout();
    EXPECT_EQ(tp.size(), QSize(400, 700));
    EXPECT_FALSE(rig->panel.GetControlRect(1522).isEmpty());
    // No field has this id, and the answer is an empty rectangle.
    EXPECT_TRUE(rig->panel.GetControlRect(1999).isEmpty());

    // Tab in an edit moves to the next control item; Enter and Esc neither
    // close nor apply anything.
    QWidget* window = rig->host.Window();
    window->show();
    window->activateWindow();
    // The window system activates a window some time after the request, and an edit cannot hold
    // the focus before that, so the test processes events until it is active.
    ASSERT_TRUE(zvtest::PumpUntil([&] { return window->isActiveWindow() && Edit(1522)->isVisible(); }));
    Edit(1522)->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(zvtest::PumpUntil([&] { return Edit(1522)->hasFocus(); }));
    zvtest::Key(Edit(1522), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Edit(1523));
    for (int key : {Qt::Key_Escape, Qt::Key_Return})
        zvtest::Key(Edit(1523), key);
    EXPECT_FALSE(rig->panel.isHidden());
    EXPECT_EQ(rig->d.NewMainIPMask, u"255.255.255.000");
}

// The firmware actions reach the device, and through it the frame's firmware table.
class FirmwareFrame : public RecordingFrame {
public:
    // The overrides record their arguments and return no record, so no firmware is loaded through
    // them; the test sets an image by hand when it needs one.
    FirmwareRecord* LoadFirmwareFile(int typeCode, const CString& path, int) override
    {
        calls.push_back(CString::Formatted(u"load %d ", typeCode) + path);
        return nullptr;
    }
    FirmwareRecord* DownloadFirmwareDescriptor(int typeCode, int fileVariant, int) override
    {
        calls.push_back(CString::Formatted(u"descriptor %d %d", typeCode, fileVariant));
        return nullptr;
    }
    FirmwareRecord* DownloadFirmwareImage(int typeCode, int) override
    {
        calls.push_back(CString::Formatted(u"video image %d", typeCode));
        return nullptr;
    }
    // Answers OK for a single device, which lets the update go on without a user.
    int ConfirmFirmwareUpdate(int mode, int* multiDevice, const CString&) override
    {
        calls.push_back(CString::Formatted(u"confirm %d", mode));
        *multiDevice = 0;
        return IDOK;
    }
    std::vector<CString> calls;
};

TEST_P(PanelTest, FirmwareActionsGoThroughTheDevice)
{
    FirmwareFrame fw;
    rig->d.SetOwner(&fw);
    AttachController(rig->d);
    rig->panel.SetDevice(&rig->d);
    zvtest::TempFolder folder;
    const CString file = folder.File(u"amp.zvf");
    std::FILE* out = std::fopen(file.ToUtf8().c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("device=ZV-PY2x8G\n", out);
    std::fclose(out);
    {
        zvtest::ScriptedPrompts prompts;
        // The scripted dialogs are used in order: the first browse is cancelled, the second picks
        // the file. A single load entry in the recorded calls proves that cancelling loads
        // nothing.
        prompts.DriveDialog(IDD_FILEDIALOG, [](platform::ModalDialog& dlg) { dlg.ClickItem(IDCANCEL); });
        prompts.DriveDialog(IDD_FILEDIALOG, [&](platform::ModalDialog& dlg) {
            dlg.TypeItemText(IDC_FILEDIALOG_NAME, file);
            dlg.ClickItem(IDOK);
        });
        rig->panel.OnBrowseFirmware(0);
        rig->panel.OnBrowseFirmware(0);
    }
    rig->panel.OnWebFirmware(0);
    rig->panel.OnWebFirmware(1);
    // The 16 in these entries is the device type set by the rig. Comparing the whole list also
    // checks the order: web choice 0 asks for a descriptor, choice 1 for the video image.
    EXPECT_EQ(fw.calls, (std::vector<CString>{u"load 16 " + file, u"descriptor 16 1", u"video image 16"}));

    // With an image held, "Update Firmware" asks and has the link jump to the bootloader.
    static const BYTE image[4] = {1, 2, 3, 4};
    rig->d.FirmwareImage = image;
    rig->d.FirmwareImageLength = 4;
    rig->panel.OnUpdateFirmware(0);
    EXPECT_EQ(fw.calls.back(), u"confirm 0");
    EXPECT_FALSE(rig->d.Controller->IsQueueEmpty());
    // The array is static storage, not a buffer made for the device, so the pointer is taken out
    // before the fixture destroys the device.
    rig->d.FirmwareImage = nullptr;
    rig->d.FirmwareImageLength = 0;
}

TEST(PanelWithoutHost, CreatesWithTheDefaultTheme)
{
    QWidget parent;  // goes after the panel, as a host outlives its panels
    class Bare : public CPropPanel {
    public:
        Bare() : CPropPanel(TaskPanelOwner::PY2_8G) {}
        void BuildGroups() override { AddField(AddGroup(u"G", GroupStart::Collapsed), PanelFields::Ip); }
    } panel;
    ASSERT_TRUE(panel.Create(&parent));
    EXPECT_EQ(panel.GetTaskPanel().GetCurrentTheme(), DEFAULT_TASK_PANEL_THEME);
    EXPECT_FALSE(panel.GetTaskPanel().GetAt(0)->IsExpanded());
    CSDevice d;
    panel.SetDevice(&d);  // no host: stored, nothing shown
    EXPECT_EQ(panel.GetDevice(), &d);
    EXPECT_TRUE(panel.GetFieldEdit(1522)->text().isEmpty());
    // Neither this nor the update has a result to check; with no host and no controller, they just
    // have to return normally.
    panel.RecalcLayout();
    panel.OnUpdateChanged();
}

TEST(EmptyPanel, OneFixedGroupWhoseEditChangesNothing)
{
    zvtest::RecordingPanelHost host;
    CTaskEmptyProperties panel;
    panel.SetHost(&host);
    ASSERT_TRUE(panel.Create(host.Window()));
    CPropTaskPanel& tp = panel.GetTaskPanel();
    ASSERT_EQ(tp.GetGroupCount(), 1);
    EXPECT_EQ(tp.GetAt(0)->GetCaption(), u"Device Information.");
    EXPECT_FALSE(tp.GetAt(0)->IsExpandable());
    EXPECT_EQ(tp.GetAt(0)->GetAt(0)->GetCaption(), u"IP Address:");
    ASSERT_NE(panel.GetIpEdit(), nullptr);
    EXPECT_TRUE(panel.GetIpEdit()->text().isEmpty());
    EXPECT_FALSE(panel.GetIpEdit()->isReadOnly());
    EXPECT_EQ(tp.GetCurrentTheme(), host.theme);

    CSDevice d;
    d.NewMainIPAddress = u"10.0.0.7";
    // The address is copied into the edit but the device is not kept, so GetDevice stays null and
    // later typing has no way back to the device.
    panel.SetDevice(&d);
    EXPECT_EQ(panel.GetIpEdit()->text(), QStringLiteral("10.0.0.7"));
    panel.GetIpEdit()->setText(QStringLiteral("10.0.0.8"));
    EXPECT_EQ(d.NewMainIPAddress, u"10.0.0.7");
    EXPECT_EQ(panel.GetDevice(), nullptr);
    EXPECT_TRUE(host.calls.empty());
    // Here a null device clears the text, unlike the shared panel above, which keeps its last
    // values when unbound.
    panel.SetDevice(nullptr);
    EXPECT_TRUE(panel.GetIpEdit()->text().isEmpty());
}

}  // namespace
