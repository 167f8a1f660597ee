// The AV-over-IP panel frame: the switch-configuration text and its refresh
// on each binding, and the type codes the frame serves.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>

#include <functional>
#include <memory>

#include "platform/qt/qtconvert.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/qtpump.h"
#include "tests/support/devicetestsupport.h"
#include "ui/panels/avoipframe.h"

namespace {

using platform::qt::FromQString;

// The row goes into the vector by move, so the device owns it and no pointer to it is kept. The
// address is stored just as passed, without padding, so any zeros seen later in the text come from
// BuildSwitchConfigText.
void AddRow(std::vector<std::unique_ptr<IODeviceInfo>>& rows, const char16_t* ip, const char16_t* name)
{
    auto row = std::make_unique<IODeviceInfo>();
    row->IP = ip;
    row->Name = name;
    rows.push_back(std::move(row));
}

TEST(AvoipSwitchConfigText, EmptyAndOneSidedConfigurations)
{
    struct Case {
        int inputs;
        int outputs;
        const char16_t* text;
    };
    // The notice for 0x0 ends in a line break while the two error texts do not, so the comparison
    // also pins the line endings.
    const Case cases[] = {
        {0, 0, u"There is no Switch Configuration\r\n"},
        {0, 2, u"Error: zero number of AVoIP Switch Inputs"},
        {3, 0, u"Error: zero number of AVoIP Switch Outputs"},
    };
    for (const Case& c : cases) {
        CSDevice d;
        d.NumInputs = c.inputs;
        d.NumOutputs = c.outputs;
        // Each case holds one input row, which shows that the counts decide the text and not the
        // rows. With 0x0 the answer is still that there is no configuration, although a camera is
        // listed.
        AddRow(d.Inputs, u"10.0.0.1", u"Cam");
        EXPECT_EQ(BuildSwitchConfigText(d), CString(c.text)) << c.inputs << "x" << c.outputs;
    }
}

TEST(AvoipSwitchConfigText, RowsAreBoundedByTheSizeAndByTheRowsHeld)
{
    CSDevice d;
    d.NumInputs = 1;   // fewer than the two input rows held
    d.NumOutputs = 3;  // more than the one output row held
    AddRow(d.Inputs, u"10.0.0.1", u"Cam");
    AddRow(d.Inputs, u"10.0.0.2", u"Extra");
    AddRow(d.Outputs, u"192.168.1.20", u"Wall");
    EXPECT_EQ(BuildSwitchConfigText(d), CString(u"        AVoIP 1x3 Switch\r\n"
                                                u"    Inputs:\r\n"
                                                u"01.(010.000.000.001) Cam\r\n"
                                                u"    Outputs:\r\n"
                                                u"01.(192.168.001.020) Wall\r\n"));
}

TEST(AvoipFrame, ServesTypeCodes37To42)
{
    // The codes on both sides of the range are tested as well, so a bound moved by one in either
    // direction fails here.
    EXPECT_FALSE(IsAvoipFrameType(36));
    for (int type = 37; type <= 42; ++type)
        EXPECT_TRUE(IsAvoipFrameType(type)) << type;
    EXPECT_FALSE(IsAvoipFrameType(43));
}

// The smallest panel that can be created and bound: a name field and the switch text in one fixed
// group. It leaves out the other fields, so the test also shows that binding copes with a panel
// that lacks them.
class SwitchPanel : public CAvoipPanel {
public:
    // No video/audio or video-wall sub-dialog here: the passes and the output type do nothing.
    void ApplyVideoAudioSettings() override {}
    void ApplyVideoWallSettings() override {}
    void OnOutputTypeSelected() override {}
    SwitchPanel() : CAvoipPanel(TaskPanelOwner::NX370RX) {}

protected:
    void BuildGroups() override
    {
        platform::qt::CXTPTaskPanelGroup* info = AddGroup(u"ZV-Test Information", GroupStart::Fixed);
        AddField(info, PanelFields::Name);
        AddSwitchConfiguration(info);
    }
};

TEST(AvoipFrame, BindingRefreshesTheSwitchTextAndUnbindingKeepsIt)
{
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    zvtest::RecordingPanelHost host;
    SwitchPanel panel;
    panel.SetHost(&host);
    // Create has to succeed before the edit is asked for, because the edit exists once BuildGroups
    // has run. Both checks are assertions, since the lines that follow use the edit's pointer.
    ASSERT_TRUE(panel.Create(host.Window()));
    ASSERT_NE(panel.GetSwitchConfigEdit(), nullptr);
    EXPECT_TRUE(panel.GetSwitchConfigEdit()->isReadOnly());

    CSDevice d;
    d.DeviceType = AVOIP_NX370_RX_TYPE;
    d.SetOwner(&frame);
    panel.SetDevice(&d);
    // The text built for an empty configuration ends in a carriage return and line feed.
    // QPlainTextEdit hands line breaks back as a single line feed, hence the shorter ending here.
    EXPECT_EQ(FromQString(panel.GetSwitchConfigEdit()->toPlainText()), u"There is no Switch Configuration\n");

    d.NumInputs = 1;
    d.NumOutputs = 0;
    // Changing the counts does not reach the panel by itself. Binding the same device again is
    // what rebuilds the text, so a repeated SetDevice must not be skipped as a no-op.
    panel.SetDevice(&d);
    const QString shown = panel.GetSwitchConfigEdit()->toPlainText();
    EXPECT_EQ(FromQString(shown), u"Error: zero number of AVoIP Switch Outputs");

    // The device is declared after the panel and is destroyed before it, so unbinding here also
    // keeps the panel from holding a pointer to a dead device. The text must survive, which is
    // compared with the copy taken above.
    panel.SetDevice(nullptr);
    EXPECT_EQ(panel.GetDevice(), nullptr);
    EXPECT_EQ(panel.GetSwitchConfigEdit()->toPlainText(), shown);
}

}  // namespace

// ---- binding, comparing and the frame's entry points ------------------------------

namespace {

using zvtest::RecordingPanelHost;

// A frame that keeps the two service-mode flags.
class ServiceFrame : public RecordingFrame {
public:
    bool IsServiceFirmware() const override { return firmware; }
    bool IsServiceMacEdit() const override { return macEdit; }
    // Both flags are public and start false, so a test gets the ordinary mode unless it switches
    // one on, and it can change them between two bindings.
    bool firmware = false;
    bool macEdit = false;
};

// Every shared field of the frame, as the unit panels lay them out.
class FramePanel : public CAvoipPanel {
public:
    // No video/audio or video-wall sub-dialog here: the passes and the output type do nothing.
    void ApplyVideoAudioSettings() override {}
    void ApplyVideoWallSettings() override {}
    void OnOutputTypeSelected() override {}
    // The slot decides how the base class treats the panel. The default is the NX370 decoder, and
    // the service-mode test passes the NX470 decoder to see the different MAC rule.
    explicit FramePanel(TaskPanelOwner slot = TaskPanelOwner::NX370RX) : CAvoipPanel(slot) {}
    using CAvoipPanel::m_wndVideoFile;

protected:
    void BuildGroups() override
    {
        platform::qt::CXTPTaskPanelGroup* g = AddGroup(u"ZV-Test Information", GroupStart::Fixed);
        AddField(g, PanelFields::Name);
        AddField(g, PanelFields::SystemId);
        AddInfoField(g, u"Main F/W File:", &CSDevice::FirmwareFile, 2906);
        // The file row is created as a child of the task panel, then told its index and owner, and
        // then put into the group. Its buttons are looked up later through the same object, which
        // is why the member is made public above.
        m_wndVideoFile.Create(CFileTaskPanelDlg::IDD, &m_wndTaskPanel);
        m_wndVideoFile.m_nIndex = 1;
        m_wndVideoFile.SetOwner(GetOwnerSlot(), this);
        m_wndVideoFile.AddToGroup(g);
        // The list holds pointers so that the field descriptions are not copied. The fields are
        // added in this order, which mixes the frame's own MAC rows with the shared address rows.
        for (const PanelField* f : {&AVOIP_MAC_ROW, &PanelFields::Ip, &PanelFields::Mask, &PanelFields::Gateway,
                                    &PanelFields::Port, &AVOIP_VIDEO_MAC_ROW, &PanelFields::VideoIp,
                                    &PanelFields::VideoMask, &PanelFields::VideoGateway})
            AddField(g, *f);
        // The check boxes are kept in members of the base class, which reads them when a device is
        // bound, so BuildGroups has to fill them in.
        m_pDhcpCheck = AddCheckBox(g, 1521, u"  DHCP");
        m_pStaticVideoIpCheck = AddCheckBox(g, 1558, u"  Static Video IP");
    }
};

// Shared setup for the binding tests. Panels are made as locals of each test, so they are gone
// before the device, host and frame they point to are destroyed with the fixture.
struct AvoipFrameBinding : ::testing::Test {
    ScriptedDeviceUi ui;
    ServiceFrame frame;
    RecordingPanelHost host;
    CSDevice d;

    void SetUp() override
    {
        // The device is filled first and then given a controller. The tests look at that
        // controller's queue to see whether a button really led to a command.
        Fill(d);
        AttachController(d);
    }
    // A decoder as a read leaves it: every edited value equal to the reported one.
    void Fill(CSDevice& u)
    {
        u.DeviceType = AVOIP_NX370_RX_TYPE;
        u.SetOwner(&frame);
        u.DeviceName = u.NewDeviceName = u"Dec";
        u.MainMAC = u.NewMainMAC = u"3A:C4:17:00:00:01";
        u.VideoMAC = u.NewVideoMAC = u"3A:C4:17:00:00:02";
        // Addresses are stored in the padded form, three digits an octet. One case below sets the
        // same address unpadded to show that the comparison goes by address and not by text.
        u.MainIPAddress = u.NewMainIPAddress = u"192.168.001.050";
        u.MainIPMask = u.NewMainIPMask = u"255.255.255.000";
        u.MainIPGateway = u.NewMainIPGateway = u"192.168.001.001";
        u.MainIPPort = u.NewMainIPPort = u"0023";
        u.VideoIPAddress = u.NewVideoIPAddress = u"169.254.000.050";
        u.VideoIPMask = u.NewVideoIPMask = u"255.255.000.000";
        u.VideoIPGateway = u.NewVideoIPGateway = u"169.254.000.001";
        u.SystemID = u.NewSystemID = 7;
    }
    std::unique_ptr<FramePanel> Make(TaskPanelOwner slot = TaskPanelOwner::NX370RX)
    {
        auto panel = std::make_unique<FramePanel>(slot);
        panel->SetHost(&host);
        // This is an EXPECT because the function returns a value, and GoogleTest's ASSERT macros
        // work only in functions returning void.
        EXPECT_TRUE(panel->Create(host.Window()));
        return panel;
    }
    static CString Text(const QLineEdit* e) { return FromQString(e->text()); }
};

// Looks at the text colour alone. An editable name field gets its plain background back after
// being marked, so the background would miss a changed name.
bool Changed(const CColorEdit* e) { return e->GetTextColor() == CColorEdit::CHANGED_TEXT; }

TEST_F(AvoipFrameBinding, NormalStateMarksTheComparedPairsAndCountsOnlyThem)
{
    auto panel = Make();
    d.NewDeviceName = u"Renamed";
    d.NewMainIPAddress = u"192.168.001.077";
    d.NewVideoValid = 0;
    panel->SetDevice(&d);

    CColorEdit* name = panel->GetFieldEdit(1520);
    CColorEdit* ip = panel->GetFieldEdit(1522);
    // The name is marked before it is made editable, which whitens it.
    EXPECT_EQ(Text(name), u"Renamed");
    EXPECT_EQ(name->GetTextColor(), CColorEdit::CHANGED_TEXT);
    EXPECT_EQ(name->GetBkColor(), CColorEdit::PLAIN_BACK);
    EXPECT_FALSE(name->isReadOnly());
    // The address field keeps both marks, the changed text and the changed background, unlike the
    // name field above.
    EXPECT_EQ(ip->GetTextColor(), CColorEdit::CHANGED_TEXT);
    EXPECT_EQ(ip->GetBkColor(), CColorEdit::CHANGED_BACK);
    EXPECT_FALSE(panel->GetStaticVideoIpCheck()->isChecked());
    EXPECT_EQ(Text(panel->GetFieldEdit(1519)), u"7");
    EXPECT_EQ(host.State(PANE_BUTTON_READ), PANE_BUTTON_ENABLED);
    EXPECT_EQ(host.State(PANE_BUTTON_REWRITE), PANE_BUTTON_ENABLED);
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);

    // Each compared pair alone enables Update; the main port and the
    // control-port pairs do not.
    struct Case {
        const char* what;
        std::function<void(CSDevice&)> change;
        bool counts;
    };
    const Case cases[] = {
        {"name", [](CSDevice& x) { x.NewDeviceName = u"Other"; }, true},
        {"system ID", [](CSDevice& x) { x.NewSystemID = 8; }, true},
        {"MAC", [](CSDevice& x) { x.NewMainMAC = u"3A:C4:17:00:00:09"; }, true},
        {"video MAC", [](CSDevice& x) { x.NewVideoMAC = u"3A:C4:17:00:00:09"; }, true},
        {"mask", [](CSDevice& x) { x.NewMainIPMask = u"255.255.000.000"; }, true},
        {"gateway", [](CSDevice& x) { x.NewMainIPGateway = u"192.168.001.254"; }, true},
        {"static video IP", [](CSDevice& x) { x.NewVideoValid = 0; }, true},
        {"video IP", [](CSDevice& x) { x.NewVideoIPAddress = u"169.254.000.051"; }, true},
        {"video mask", [](CSDevice& x) { x.NewVideoIPMask = u"255.255.255.000"; }, true},
        {"video gateway", [](CSDevice& x) { x.NewVideoIPGateway = u"169.254.000.002"; }, true},
        {"same address, other form", [](CSDevice& x) { x.NewMainIPAddress = u"192.168.1.50"; }, false},
        {"main port", [](CSDevice& x) { x.NewMainIPPort = u"0024"; }, false},
        {"control TCP port", [](CSDevice& x) { x.NewAPIPort[1] = 5000; }, false},
        {"group ID", [](CSDevice& x) { x.NewTxGID[2] = 3; }, false},
        {"level", [](CSDevice& x) { x.NewLevel[1] = 5.0f; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSDevice u;
        // Each case starts from a freshly filled device in which all filled pairs agree, so the
        // single change made next is what decides the result.
        Fill(u);
        c.change(u);
        panel->SetDevice(&u);
        EXPECT_EQ(panel->CheckModified(), c.counts);
        EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), c.counts ? PANE_BUTTON_ENABLED : 0);
    }
    panel->SetDevice(nullptr);
}

TEST_F(AvoipFrameBinding, BootloaderStateLocksTheNetworkAndCountsOnlyTheMac)
{
    auto panel = Make();
    // Link state 1 is the bootloader and 2, used in the service-mode test, is normal running. The
    // edits below are made before binding, so it is the binding that has to discard them.
    d.LinkState = 1;
    d.NewDeviceName = u"Typed";
    d.NewMainIPAddress = u"192.168.001.077";
    d.NewMainIPPort = u"0099";
    d.NewVideoIPAddress = u"169.254.000.099";
    panel->SetDevice(&d);

    CColorEdit* name = panel->GetFieldEdit(1520);
    EXPECT_EQ(Text(name), u"Dec (Bootloader)");
    // The name is shown in the changed colour although the edited and reported names agree again.
    // Here the mark points out the bootloader and does not stand for a pending edit.
    EXPECT_TRUE(Changed(name));
    EXPECT_TRUE(name->isReadOnly());
    // The edited identity is the unit's again; what the bootloader cannot
    // take is not counted.
    EXPECT_EQ(d.NewDeviceName, u"Dec");
    EXPECT_EQ(d.NewMainIPAddress, u"192.168.001.050");
    EXPECT_EQ(d.NewMainIPPort, u"0023");
    EXPECT_EQ(Text(panel->GetFieldEdit(1522)), u"192.168.001.050");
    for (int id : {1528, 1564, 1522, 1523, 1524, 1525, 1560})
        EXPECT_TRUE(panel->GetFieldEdit(id)->isReadOnly()) << id;
    EXPECT_FALSE(panel->CheckModified());
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
    EXPECT_EQ(host.State(PANE_BUTTON_REWRITE), PANE_BUTTON_ENABLED);

    // The MAC is edited without binding again. CheckModified compares the pairs afresh at each
    // call and sets the Update button itself, so the button follows at once.
    d.NewMainMAC = u"3A:C4:17:00:00:09";
    EXPECT_TRUE(panel->CheckModified());
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), PANE_BUTTON_ENABLED);

    // Reboot and factory default are refused without a question.
    panel->OnReboot(0);
    panel->OnUpdate2(0);
    EXPECT_EQ(ui.confirmations, 0);
    EXPECT_TRUE(d.Controller->IsQueueEmpty());
}

TEST_F(AvoipFrameBinding, ServiceModeTakesEffectAtTheNextBinding)
{
    auto panel = Make();
    auto nx470 = Make(TaskPanelOwner::NX470RX);
    QWidget* update = panel->m_wndVideoFile.GetDlgItem(CFileTaskPanelDlg::IDC_UPDATE_FIRMWARE);
    ASSERT_NE(update, nullptr);

    struct Case {
        bool service;
        int linkState;
    };
    // The same panels go through all four combinations, service on before service off. Each
    // binding therefore has to lock again what the one before it unlocked, not merely unlock.
    for (const Case c : {Case{true, 2}, Case{false, 2}, Case{true, 1}, Case{false, 1}}) {
        SCOPED_TRACE(testing::Message() << "service " << c.service << ", link state " << c.linkState);
        frame.firmware = frame.macEdit = c.service;
        d.LinkState = c.linkState;
        panel->SetDevice(&d);
        // The three firmware buttons depend on the service flag alone, so they are expected to be
        // enabled in the bootloader too.
        for (int id : {CFileTaskPanelDlg::IDC_UPDATE_FIRMWARE, CFileTaskPanelDlg::IDC_WEB,
                       CFileTaskPanelDlg::IDC_BROWSE})
            EXPECT_EQ(panel->m_wndVideoFile.GetDlgItem(id)->isEnabled(), c.service) << id;
        EXPECT_EQ(panel->GetFieldEdit(1528)->isReadOnly(), !c.service);
        if (c.linkState == 2) {
            EXPECT_EQ(panel->GetFieldEdit(1564)->isReadOnly(), !c.service);
        }
        // The NX470 panels keep the MAC locked in the bootloader whatever the mode.
        nx470->SetDevice(&d);
        // With service on and link state 1 the two panels differ: the NX370 MAC is editable and
        // the NX470 MAC is locked.
        EXPECT_EQ(nx470->GetFieldEdit(1528)->isReadOnly(), c.linkState == 1 || !c.service);
    }
}

TEST_F(AvoipFrameBinding, WithoutAFrameTheFieldsFillAndNoButtonMoves)
{
    auto panel = Make();
    // This device has no owner, so there is no frame to ask for service mode and service counts as
    // off.
    CSDevice lone;
    lone.DeviceType = AVOIP_NX370_RX_TYPE;
    lone.NewDeviceName = u"Alone";
    lone.NewMainMAC = u"3A:C4:17:00:00:05";
    host.calls.clear();
    panel->SetDevice(&lone);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(Text(panel->GetFieldEdit(1520)), u"Alone");
    EXPECT_FALSE(panel->IsServiceFirmwareOn());
    EXPECT_FALSE(panel->m_wndVideoFile.GetDlgItem(CFileTaskPanelDlg::IDC_WEB)->isEnabled());
    // The comparison still gives its answer without a frame. What is left out is the call to the
    // host, so the buttons stay as they were.
    EXPECT_TRUE(panel->CheckModified());  // the MAC differs
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(AvoipFrameBinding, NoDeviceKeepsWhatWasShownAndDoesNothing)
{
    auto panel = Make();
    panel->SetDevice(&d);
    // Clearing the recorded calls after the first binding means that anything found later was
    // caused by the unbound panel.
    host.calls.clear();
    panel->SetDevice(nullptr);
    EXPECT_EQ(Text(panel->GetFieldEdit(1522)), u"192.168.001.050");
    EXPECT_FALSE(panel->CheckModified());
    panel->ReadSettings(0);
    panel->OnReboot(0);
    panel->OnUpdate2(0);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(ui.confirmations, 0);
    EXPECT_TRUE(d.Controller->IsQueueEmpty());

    // Bound again: read, reboot and factory default reach the unit's link.
    panel->SetDevice(&d);
    panel->ReadSettings(0);
    EXPECT_FALSE(d.Controller->IsQueueEmpty());
    // A read while the link is busy adds nothing and says nothing.
    const int head = d.Controller->QueueHead;
    panel->OnReadSettings();
    EXPECT_EQ(d.Controller->QueueHead, head);
    EXPECT_TRUE(ui.messages.empty());
    // The queue is emptied before each further action, so that what it holds afterwards comes from
    // that action alone.
    DrainQueue(*d.Controller);
    panel->OnUpdate2(0);
    EXPECT_EQ(ui.confirmations, 1);
    EXPECT_FALSE(d.Controller->IsQueueEmpty());
    DrainQueue(*d.Controller);
    // The question is still asked, which takes the count from 1 to 2, but the refused reboot must
    // leave the queue empty.
    ui.confirmAnswer = 2;  // "Cancel"
    panel->OnReboot(0);
    EXPECT_EQ(ui.confirmations, 2);
    EXPECT_TRUE(d.Controller->IsQueueEmpty());
}

}  // namespace
