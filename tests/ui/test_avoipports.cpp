// The control-port groups of the AV-over-IP panels: what each list, edit and
// level control stores, the commands "Apply Settings" sends (in order, with
// the pauses and the restart), the values refused before sending, the
// display- and source-control list with the switcher mirror, and the same
// commands on a simulated unit's console over a pty.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "comm/commthread.h"
#include "platform/messages.h"
#include "platform/qt/qtconvert.h"
#include "tests/sim/mcconsole.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/ptypair.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/waitfor.h"
#include "tests/support/devicetestsupport.h"
#include "ui/panels/avoipframe.h"

namespace {

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::FromQString;
using platform::qt::ToQString;
using S = CAvoipPanel::PortSetting;
using Events = std::vector<std::string>;

// A panel built as the unit panels build their port groups; binding shows
// each port's stored configuration in its list and counts the bindings.
class PortsPanel : public CAvoipPanel {
public:
    // No video/audio or video-wall sub-dialog here: the passes and the output type do nothing.
    void ApplyVideoAudioSettings() override {}
    void ApplyVideoWallSettings() override {}
    void OnOutputTypeSelected() override {}
    // The port count and the decoder flag are passed on to the base class. They decide how many
    // port groups are built and which display or source list is filled.
    PortsPanel(TaskPanelOwner slot, int ports, bool decoder) : CAvoipPanel(slot, ports, decoder) {}
    // Counts calls of OnBindDevice. The tests use it to tell whether a choice made the panel show
    // the device again, and Make sets it back to zero after its own binding.
    int binds = 0;

protected:
    // The entries keep the order given, so a list index is the position in the call. The task
    // panel is the Qt parent and deletes the list with itself.
    QComboBox* AddList(CXTPTaskPanelGroup* group, int id, std::initializer_list<const char16_t*> entries)
    {
        auto* combo = new QComboBox(&m_wndTaskPanel);
        for (const char16_t* e : entries)
            combo->addItem(ToQString(e));
        group->AddControlItem(combo, id);
        return combo;
    }
    CColorEdit* AddEdit(CXTPTaskPanelGroup* group, int id)
    {
        auto* edit = new CColorEdit(&m_wndTaskPanel);
        group->AddControlItem(edit, id);
        return edit;
    }
    void BuildGroups() override
    {
        CXTPTaskPanelGroup* net = AddGroup(u"Main Network Settings", GroupStart::Fixed);
        // The main port is shown but marked as not compared, so editing it does not count as a
        // change of the unit's properties.
        AddField(net, PanelFields::Port, FIELD_NOT_COMPARED);
        const bool nx370 = !IsNX470Panel();
        // Controls and sub-dialogs are indexed from 0 and the device's port arrays from 1. Port 2,
        // for example, is m_ports[1] on the panel and NewPortMode[2] in the device, and its
        // control IDs are the base plus 1.
        for (int i = 0; i < GetPortCount(); ++i) {
            AvoipPortControls& p = m_ports[i];
            p.group = AddGroup(CString::Formatted(u"Control Port %d", i + 1), GroupStart::Expanded);
            // "MMS Control" is offered on port 1 alone. The port commands likewise carry the MMS
            // state for port 1 and not for the others.
            if (i == 0)
                p.controlMode = AddList(p.group, 1540 + i,
                                        {u"NX470 Control", u"Tessaro Control", u"Trilink Open API",
                                         u"Control Extension", u"MMS Control"});
            else
                p.controlMode = AddList(p.group, 1540 + i,
                                        {u"NX470 Control", u"Tessaro Control", u"Trilink Open API",
                                         u"Control Extension"});
            p.tcpPort = AddEdit(p.group, 1535 + i);
            p.rxGroup = AddEdit(p.group, 1529 + i);
            p.txGroup = AddEdit(p.group, 1532 + i);
            // On port 1 of an NX370 the RS232 entry carries a note but still begins with "RS232".
            // OnBindDevice relies on that, because it looks entries up by their beginning.
            p.configuration = AddList(p.group, 1552 + i,
                                      {u"None", u"IR Input", u"IR Output",
                                       nx370 && i == 0 ? u"RS232 (Not Supported)" : u"RS232", u"Trigger Input",
                                       u"Trigger Output"});
            // Port 1 has two IR modes and the other ports one. "Serial IR" is therefore entry 1 on
            // port 1 but entry 0 elsewhere, so an index means different things in the two lists.
            if (i == 0)
                p.irMode = AddList(p.group, 1555 + i, {u"IR Sensor", u"Serial IR"});
            else
                p.irMode = AddList(p.group, 1555 + i, {u"Serial IR"});
            m_wndRS232[i].Create(CRS232TaskPanelDlg::IDD, &m_wndTaskPanel);
            // The index is set before the dialog joins its group, because its notifications name
            // the port by it. The lists are filled last, once the dialog has its index and owner.
            m_wndRS232[i].m_nIndex = i;
            m_wndRS232[i].SetOwner(GetOwnerSlot(), this);
            m_wndRS232[i].AddToGroup(p.group);
            m_wndRS232[i].FillLists();
            m_wndLevel[i].Create(CLevelTaskPanelDlg::IDD, &m_wndTaskPanel);
            m_wndLevel[i].m_nIndex = i;
            m_wndLevel[i].SetOwner(GetOwnerSlot(), this);
            m_wndLevel[i].AddToGroup(p.group);
            // This range is the one typed levels are held to: 9 is stored as 7 and 0 as 1.
            m_wndLevel[i].SetLevelRange(1, 7);
            p.apply = AddButton(p.group, 1596 + i, u"Apply Settings");
        }
        CXTPTaskPanelGroup* display = AddGroup(u"Display Control Settings", GroupStart::Collapsed);
        // The texts matter more than their places, since the code sent is not the position in the
        // decoder list. "IR Panasonic Television" is entry 6 but sends 7, and "IP PJ Link" is
        // entry 19 but sends 6.
        if (IsDecoderPanel())
            m_pDisplayControl =
                AddList(display, 1518,
                        {u"Disabled", u"IR LG Television", u"IR Samsung Television", u"IR Sony Television",
                         u"IR Vizio Television", u"IR Epson Projector", u"IR Panasonic Television",
                         u"IR Sharp Television", u"IR Philips Pro", u"IR Samsung Pro", u"IR Hitachi Television",
                         u"IR Hisense Roku TV", u"RS LG Television", u"RS Samsung Television", u"RS Sony Television",
                         u"RS Epson Projector", u"RS Sharp Television", u"RS Philips Pro", u"RS Samsung Pro",
                         u"IP PJ Link", u"CEC control"});
        else
            m_pDisplayControl = AddList(display, 1518,
                                        {u"Disabled", u"IR DirecTV", u"IR Comcast Xfinity", u"IR Cisco HD Explorer",
                                         u"IR Arris DCX", u"IR Motorola QIP", u"IR Sky Q", u"IR AppleTV", u"IR Roku"});
    }
    void OnBindDevice(CSDevice& device) override
    {
        // The base class binds first and fills the shared controls. The configuration lists are
        // set afterwards, from the edited value and not the reported one.
        CAvoipPanel::OnBindDevice(device);
        ++binds;
        static const char16_t* const configs[] = {u"None", u"IR Input", u"IR Output", u"RS232", u"Trigger Input",
                                                  u"Trigger Output"};
        for (int i = 0; i < GetPortCount(); ++i) {
            const int c = device.NewPortMode[i + 1];
            // The configuration value is also the index into the names, 0 for None up to 5 for
            // Trigger Output. A value outside that range leaves the list as it was instead of
            // reading past the table.
            if (c >= 0 && c <= 5)
                m_ports[i].configuration->setCurrentIndex(m_ports[i].configuration->findText(
                    ToQString(configs[c]), Qt::MatchStartsWith));
        }
    }
};

// The frame's waits, canvas and scan-file writes, in the order of the sends.
class PortsFrame : public RecordingFrame {
public:
    // Records the countdown instead of waiting, so a restart of 30 seconds costs the test no time
    // but still shows its kind, length and place among the sends.
    void RunWaitCountdown(int kind, int seconds, bool rescan) override
    {
        events.push_back("countdown " + std::to_string(kind) + " " + std::to_string(seconds) +
                         (rescan ? " rescan" : ""));
    }
    void InvalidateCanvas() override { events.push_back("canvas"); }
    void SaveScanFileForDevice() override { events.push_back("save scan file"); }
};

class AvoipPorts : public ::testing::Test {
protected:
    // The scripted UI writes to the frame's own event list. Pauses, sends and reconnects then
    // stand in one sequence, and a test can compare the whole order at once.
    void SetUp() override { ui.log = &frame.events; }

    // A new unit of `type` shown on a new panel of `slot`; the frame records its sends.
    CSDevice& Make(TaskPanelOwner slot, int type, int spec = 0)
    {
        // The old panel goes before its device is replaced, because it is still bound to that
        // device. References returned by an earlier call of Make end here as well.
        panel.reset();
        device = std::make_unique<CSDevice>();
        CSDevice& d = *device;
        const bool nx470 = slot == TaskPanelOwner::NX470RX || slot == TaskPanelOwner::NX470TX;
        const bool decoder = slot == TaskPanelOwner::NX470RX || slot == TaskPanelOwner::NX370RX;
        // Both the number of ports and the decoder flag follow from the slot, not from the device
        // type. Tests can therefore show a decoder-type device on an encoder panel.
        panel = std::make_unique<PortsPanel>(slot, nx470 ? 3 : 2, decoder);
        panel->SetHost(&host);
        EXPECT_TRUE(panel->Create(host.Window()));
        d.DeviceType = type;
        d.SpecControl = spec;
        d.MainIPAddress = d.NewMainIPAddress = u"192.168.001.050";
        // Nothing edited: every compared pair agrees.
        d.NewDeviceName = d.DeviceName;
        d.NewMainIPMask = d.MainIPMask;
        d.NewMainIPGateway = d.MainIPGateway;
        d.NewVideoIPAddress = d.VideoIPAddress;
        d.NewVideoIPMask = d.VideoIPMask;
        d.NewVideoIPGateway = d.VideoIPGateway;
        d.SetOwner(&frame);
        // The unit counts as connected already, so sends go straight out. Tests that want the
        // connect step switch this off themselves.
        frame.tcpConnected = true;
        panel->SetDevice(&d);
        // Events and the binding count are cleared after the first binding, so a test sees just
        // what its own actions cause.
        frame.events.clear();
        panel->binds = 0;
        return d;
    }
    // Hands a control notification to the task panel directly. Setting a list from code does not
    // count as a user's choice, so Choose moves the selection first and then sends this.
    void Notify(int id, UINT code) { panel->GetTaskPanel().OnControlNotify(id, code); }
    // The user picks `text` in the list `id`.
    void Choose(QComboBox* combo, int id, const char16_t* text)
    {
        // The text has to match a whole entry. A missing one gives -1, which the assertion turns
        // into a failure naming the entry instead of clearing the selection.
        const int at = combo->findText(ToQString(text));
        ASSERT_GE(at, 0) << FromQString(ToQString(text)).ToUtf8();
        combo->setCurrentIndex(at);
        Notify(id, CBN_SELENDOK);
    }
    void ChooseRs232(int index, int id, int selection)
    {
        // The index is that of the sub-dialog, so 1 means port 2. As in Choose, the selection is
        // in place before the notification, because the handler reads it from the list.
        panel->GetRS232Dlg(index).ItemSetCurSel(id, selection);
        panel->GetRS232Dlg(index).SendNotify(id, CBN_SELENDOK);
    }
    Events Sends() const
    {
        Events out;
        // An event counts as a send when it starts with "send ", and those five characters are
        // dropped. Waits, connects and file saves are left out, for tests that care about the
        // commands alone.
        for (const std::string& e : frame.events)
            if (e.rfind("send ", 0) == 0)
                out.push_back(e.substr(5));
        return out;
    }
    static bool Marked(CColorEdit* edit) { return edit->GetBkColor() == CColorEdit::CHANGED_BACK; }

    ScriptedDeviceUi ui;
    PortsFrame frame;
    zvtest::RecordingPanelHost host;
    // The device is declared before the panel, so the panel is destroyed first and does not
    // outlive the device it is bound to.
    std::unique_ptr<CSDevice> device;
    std::unique_ptr<PortsPanel> panel;
};

TEST(AvoipPortCommands, EveryTextWithItsFieldWidths)
{
    CSDevice d;
    // The values are spread over different ports so that a command built from the wrong port's
    // entry gives a wrong text. Array entries are numbered by port.
    d.NewLevel[2] = 3.0f;
    d.NewAPIMode[1] = 3;
    d.NewAPIMode[2] = 4;
    d.NewPortMode[3] = 5;
    d.NewAPIPort[1] = 23;
    d.NewAPIPort[2] = 4581;
    d.NewTxGID[2] = 5;
    d.NewRxGID[3] = 123;
    d.NewRSBaudrate[2] = 9600;
    d.NewRSBaudrate[3] = 1200;  // not in the table
    d.NewRSLength[2] = 7;
    d.NewRSParity[2] = 2;
    d.NewRSStop[2] = 2;
    d.NewIRType[1] = 2;
    struct Case {
        int port;
        S setting;
        // The MMS state takes three values here. Commands for port 1 send 1 for state 1 and 0 for
        // state 2, while port 2 sends no MMS part even in state 1.
        int mms;
        const char16_t* text;
    };
    // Numbers are padded to four digits, so TCP port 23 becomes 0023 and group 5 becomes 0005. A
    // baud rate is sent as its place in a table: 9600 gives 4, and 1200, which the table lacks,
    // falls back to 0.
    const Case cases[] = {
        {2, S::Level, 0, u"SPB2OSL3\r"},
        {1, S::ControlMode, 2, u"SPB1CM3\rSPCMMS0\r"},
        {1, S::ControlMode, 1, u"SPB1CM3\rSPCMMS1\r"},
        {2, S::ControlMode, 1, u"SPB2CM4\r"},
        {3, S::Configuration, 0, u"SPB3PC5\r"},
        {1, S::TcpPort, 0, u"SPB1TCP0023\r"},
        {2, S::TcpPort, 0, u"SPB2TCP4581\r"},
        {2, S::TxGroup, 0, u"SPB2OGD0005\r"},
        {3, S::RxGroup, 0, u"SPB3IGD0123\r"},
        {2, S::Baudrate, 0, u"SPB2RSB4\r"},
        {3, S::Baudrate, 0, u"SPB3RSB0\r"},
        {2, S::DataLength, 0, u"SPB2RSL7\r"},
        {2, S::Parity, 0, u"SPB2RSP2\r"},
        {2, S::StopBits, 0, u"SPB2RSS2\r"},
        {1, S::IrMode, 0, u"SPB1IRS2\r"},
    };
    for (const Case& c : cases) {
        d.MMS_Mode = c.mms;
        EXPECT_EQ(CAvoipPanel::ControlPortCommand(d, c.port, c.setting), CString(c.text)) << CString(c.text).ToUtf8();
    }
}

TEST(AvoipPortCommands, RefusedValuesAreTheOnesTheirFieldCannotCarry)
{
    struct Case {
        S setting;
        int value;
        bool refused;
    };
    // TCP ports are accepted from 1 to 65535 and group IDs from 0 to 9999. So 0 is refused as a
    // port but is a valid group, and 10000 is the first group too long for the four digits.
    const Case cases[] = {
        {S::TcpPort, 1, false},      {S::TcpPort, 65535, false},  {S::TcpPort, 0, true},
        {S::TcpPort, -1, true},      {S::TcpPort, 65536, true},   {S::TxGroup, 0, false},
        {S::TxGroup, 9999, false},   {S::TxGroup, 10000, true},   {S::RxGroup, -1, true},
        {S::RxGroup, 12345, true},
    };
    for (const Case& c : cases) {
        CSDevice d;
        (c.setting == S::TcpPort ? d.NewAPIPort : c.setting == S::TxGroup ? d.NewTxGID : d.NewRxGID)[2] = c.value;
        // An empty text means the value is accepted. A refused value gives the message that Apply
        // shows to the user.
        EXPECT_EQ(!CAvoipPanel::ControlPortSettingProblem(d, 2, c.setting).IsEmpty(), c.refused) << c.value;
    }
}

TEST_F(AvoipPorts, LevelControlsStoreAClampedWholeNumberAndAgree)
{
    CSDevice& d = Make(TaskPanelOwner::NX470RX, AVOIP_NX470_RX_TYPE);
    // Dialog 1 belongs to port 2, so the level is stored in NewLevel[2].
    CLevelTaskPanelDlg& level = panel->GetLevelDlg(1);
    CColorEdit* edit = level.GetLevelEdit();
    auto slider = [&] { return level.ItemGetPos(CLevelTaskPanelDlg::IDC_SLIDER); };

    struct Case {
        const char* typed;
        float stored;
        const char* shown;
    };
    // The field is rewritten just when a number had to be clamped: "9" becomes "7" and "0" becomes
    // "1". Text without a number stores 1 and "5x" stores 5, but what was typed stays visible so
    // that typing is not disturbed.
    const Case typing[] = {{"3", 3, "3"}, {"9", 7, "7"}, {"0", 1, "1"}, {"abc", 1, "abc"}, {"", 1, ""}, {"5x", 5, "5x"}};
    for (const Case& c : typing) {
        edit->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(d.NewLevel[2], c.stored) << c.typed;
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(slider(), static_cast<int>(c.stored)) << c.typed;
        // The reported level is 7, so each other stored value marks the field as changed and 7
        // clears the mark.
        EXPECT_EQ(Marked(edit), c.stored != 7.0f) << c.typed;
    }
    EXPECT_EQ(d.Level[2], 7.0f);

    level.GetDlgItemAs<QPushButton>(CLevelTaskPanelDlg::IDC_MAX)->click();
    EXPECT_EQ(d.NewLevel[2], 7.0f);
    EXPECT_EQ(edit->text(), QStringLiteral("7"));
    EXPECT_EQ(slider(), 7);
    EXPECT_FALSE(Marked(edit));
    // The Min and Max buttons have to move all three places together: the stored level, the text
    // and the slider.
    level.GetDlgItemAs<QPushButton>(CLevelTaskPanelDlg::IDC_MIN)->click();
    EXPECT_EQ(d.NewLevel[2], 1.0f);
    EXPECT_EQ(slider(), 1);
    EXPECT_TRUE(Marked(edit));

    level.ItemSetPos(CLevelTaskPanelDlg::IDC_SLIDER, 4);
    // The handler takes the port index and reads the slider itself, so the slider is moved first.
    // The second argument is not what sets the level, since 4 is stored although 0 is passed.
    panel->OnLevelSliderChanged(1, 0);
    EXPECT_EQ(d.NewLevel[2], 4.0f);
    EXPECT_EQ(edit->text(), QStringLiteral("4"));
    // Only port 2 moved.
    EXPECT_EQ(d.NewLevel[1], 7.0f);
    // A reported 6.5 shows as 6: showing it again stores nothing.
    d.Level[2] = 6.0f;
    d.NewLevel[2] = 6.5f;
    edit->setText(QStringLiteral("6"));
    // The edit shows 6 for a stored 6.5. If the same text were stored again, the level would drop
    // to 6 and appear edited without the user having changed it.
    EXPECT_EQ(d.NewLevel[2], 6.5f);
    EXPECT_TRUE(Sends().empty());
}

TEST_F(AvoipPorts, Rs232ListsStoreTheirValues)
{
    struct Row {
        int id;
        int selection;
        int spec;
        int expected;  // -1: unchanged default
    };
    // Stop bits depend on the model: entry 1 stores 1 when SpecControl is 0 but 2 when it is 1.
    // Selection -1 means nothing is chosen, and the stored value must stay.
    const Row rows[] = {
        {CRS232TaskPanelDlg::IDC_BAUDRATE, 4, 0, 9600}, {CRS232TaskPanelDlg::IDC_BAUDRATE, 0, 0, 115200},
        {CRS232TaskPanelDlg::IDC_DATA_LENGTH, 1, 0, 7}, {CRS232TaskPanelDlg::IDC_PARITY, 2, 0, 2},
        {CRS232TaskPanelDlg::IDC_STOP_BITS, 1, 0, 1},   {CRS232TaskPanelDlg::IDC_STOP_BITS, 1, 1, 2},
        {CRS232TaskPanelDlg::IDC_STOP_BITS, 2, 0, 2},   {CRS232TaskPanelDlg::IDC_PARITY, -1, 0, -1},
    };
    for (const Row& r : rows) {
        CSDevice& d = Make(TaskPanelOwner::NX470TX, AVOIP_NX470_TX_TYPE, r.spec);
        // Each row starts from the same known settings, so a value other than these can come just
        // from the choice being tested.
        d.NewRSBaudrate[2] = 57600;
        d.NewRSLength[2] = 8;
        d.NewRSParity[2] = 0;
        d.NewRSStop[2] = 0;
        ChooseRs232(1, r.id, r.selection);
        const int stored = r.id == CRS232TaskPanelDlg::IDC_BAUDRATE      ? d.NewRSBaudrate[2]
                           : r.id == CRS232TaskPanelDlg::IDC_DATA_LENGTH ? d.NewRSLength[2]
                           : r.id == CRS232TaskPanelDlg::IDC_PARITY      ? d.NewRSParity[2]
                                                                         : d.NewRSStop[2];
        // The starting value of the chosen setting, which is what must remain when the list has no
        // selection.
        const int defaults = r.id == CRS232TaskPanelDlg::IDC_BAUDRATE ? 57600 : r.id == CRS232TaskPanelDlg::IDC_DATA_LENGTH ? 8 : 0;
        EXPECT_EQ(stored, r.expected < 0 ? defaults : r.expected) << r.id << "/" << r.selection;
        EXPECT_EQ(d.NewRSBaudrate[1], 57600);  // port 1 untouched
    }
}

TEST_F(AvoipPorts, ControlModeChoiceImposesTheNx470ConfigurationAndDefaults)
{
    struct Case {
        TaskPanelOwner slot;
        int port;
        const char16_t* entry;
        int mode, configuration, tcpPort, mms;
        bool rs232Defaults;
    };
    // On port 1 "MMS Control" sets the MMS state to 1 and any other tested entry sets it to 2. On
    // ports 2 and 3 the state stays at 0.
    const Case cases[] = {
        // NX470: the list sets the configuration the mode leaves the port in.
        {TaskPanelOwner::NX470RX, 1, u"MMS Control", 2, 4, 4581, 1, false},
        {TaskPanelOwner::NX470RX, 1, u"NX470 Control", 1, 1, 4581, 2, false},
        {TaskPanelOwner::NX470RX, 2, u"NX470 Control", 1, 3, 4582, 0, true},
        {TaskPanelOwner::NX470RX, 3, u"Trilink Open API", 3, 2, 4583, 0, true},
        {TaskPanelOwner::NX470TX, 2, u"Control Extension", 4, 3, 4582, 0, false},
        {TaskPanelOwner::NX470TX, 1, u"Control Extension", 4, 2, 4581, 2, false},
        // NX370: configurations stay; RS-232 defaults by panel.
        {TaskPanelOwner::NX370RX, 2, u"Trilink Open API", 3, 5, 4582, 0, false},
        {TaskPanelOwner::NX370TX, 2, u"Trilink Open API", 3, 5, 4582, 0, true},
        {TaskPanelOwner::NX370RX, 2, u"NX470 Control", 1, 5, 4582, 0, true},
    };
    for (const Case& c : cases) {
        const bool nx470 = c.slot == TaskPanelOwner::NX470RX || c.slot == TaskPanelOwner::NX470TX;
        CSDevice& d = Make(c.slot, nx470 ? AVOIP_NX470_RX_TYPE : AVOIP_NX370_RX_TYPE);
        const int n = c.port;
        // The port starts with settings that differ from the RS-232 defaults and from the
        // configurations the NX470 imposes. On an NX370 panel the 5 must still be there
        // afterwards.
        d.NewPortMode[n] = 5;
        d.NewAPIMode[n] = 2;
        d.NewRSBaudrate[n] = 9600;
        d.NewRSParity[n] = 2;
        d.NewIRType[n] = 2;
        // The TCP port is set to a value that depends on the port, 4582 for port 2, and the same
        // number is expected afterwards. The choice of mode must not touch it.
        d.NewAPIPort[n] = 4580 + n;
        Choose(panel->GetPort(n - 1).controlMode, 1540 + n - 1, c.entry);
        const std::string what = CString(c.entry).ToUtf8() + " on port " + std::to_string(n);
        EXPECT_EQ(d.NewAPIMode[n], c.mode) << what;
        EXPECT_EQ(d.NewPortMode[n], c.configuration) << what;
        EXPECT_EQ(d.NewAPIPort[n], c.tcpPort) << what;
        EXPECT_EQ(d.MMS_Mode, c.mms) << what;
        // The defaults are 57600 baud without parity. Both are tested together, since the starting
        // values were 9600 and parity 2.
        EXPECT_EQ(d.NewRSBaudrate[n] == 57600 && d.NewRSParity[n] == 0, c.rs232Defaults) << what;
        if (c.rs232Defaults) {
            // Entry 1 of the baud list is 57600, so this shows that the sub-dialog was refreshed
            // and not just the stored value.
            EXPECT_EQ(panel->GetRS232Dlg(n - 1).ItemGetCurSel(CRS232TaskPanelDlg::IDC_BAUDRATE), 1) << what;
        }
        // When port 1 is put into IR Input by its mode, the IR type goes back from 2 to 1 as well.
        if (n == 1 && c.configuration == 1) {
            EXPECT_EQ(d.NewIRType[1], 1) << what;
        }
        // One binding follows the choice. It brings the other lists of the port into line with the
        // settings the mode has imposed.
        EXPECT_EQ(panel->binds, 1) << what;
        // Reported values and the unit are untouched.
        EXPECT_EQ(d.APIMode[n], 2) << what;
        EXPECT_TRUE(Sends().empty()) << what;
    }
}

TEST_F(AvoipPorts, ConfigurationConflictAsksAndNx370Port1RefusesRs232)
{
    CSDevice& d = Make(TaskPanelOwner::NX470RX, AVOIP_NX470_RX_TYPE);
    d.NewPortMode[1] = 1;  // port 1 IR Input
    {
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDCANCEL);
        // Index 1 is port 2. IR Input can belong to one port at a time and port 1 has it, so the
        // panel has to ask first.
        Choose(panel->GetPort(1).configuration, 1553, u"IR Input");
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts()[0].caption, u"Setting Conflict.");
        EXPECT_EQ(prompts.Prompts()[0].text,
                  u"Port 1 already set as IR Input.\n Do you realy want to set port as IR Input?");
        EXPECT_EQ(prompts.Prompts()[0].type, UINT(MB_OKCANCEL | MB_ICONSTOP));
    }
    // After Cancel both ports keep their configuration, and the list returns to the stored "IR
    // Output" although the user had already moved it.
    EXPECT_EQ(d.NewPortMode[1], 1);
    EXPECT_EQ(d.NewPortMode[2], 2);
    EXPECT_EQ(panel->GetPort(1).configuration->currentText(), QStringLiteral("IR Output"));
    {
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);
        Choose(panel->GetPort(1).configuration, 1553, u"IR Input");
    }
    // After OK the configuration moves: port 1 drops to None and port 2 takes IR Input. Clearing
    // the other port is what keeps the configuration on one port.
    EXPECT_EQ(d.NewPortMode[1], 0);
    EXPECT_EQ(d.NewPortMode[2], 1);
    EXPECT_EQ(d.PortMode[1], 2);  // nothing applied

    // RS232 on port 3 in mode 1 brings the RS-232 defaults; port 2 is RS232 already: asked.
    d.NewPortMode[2] = 3;
    // Mode 1 is set by hand here because taking RS232 in that mode also loads the RS-232 defaults,
    // replacing the 4800 below with 57600.
    d.NewAPIMode[3] = 1;
    d.NewRSBaudrate[3] = 4800;
    {
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);
        Choose(panel->GetPort(2).configuration, 1554, u"RS232");
        EXPECT_EQ(prompts.Prompts()[0].text, u"Port 2 already set as RS232.\n Do you realy want to set port as RS232?");
    }
    EXPECT_EQ(d.NewPortMode[2], 0);
    EXPECT_EQ(d.NewPortMode[3], 3);
    EXPECT_EQ(d.NewRSBaudrate[3], 57600);
    // Shared configurations ask nothing.
    Choose(panel->GetPort(0).configuration, 1552, u"Trigger Output");
    Choose(panel->GetPort(1).configuration, 1553, u"Trigger Output");
    EXPECT_EQ(d.NewPortMode[1], 5);
    EXPECT_EQ(d.NewPortMode[2], 5);

    // Make replaces the first device, so d must not be used from here on.
    CSDevice& nx370 = Make(TaskPanelOwner::NX370TX, AVOIP_NX370_TX_TYPE);
    nx370.NewPortMode[1] = 4;
    Choose(panel->GetPort(0).configuration, 1552, u"RS232 (Not Supported)");
    // The entry is refused: the configuration stays 4 and the list goes back to its name. Just
    // that list is corrected, so the panel is not bound again.
    EXPECT_EQ(nx370.NewPortMode[1], 4);
    EXPECT_EQ(panel->GetPort(0).configuration->currentText(), QStringLiteral("Trigger Input"));
    EXPECT_EQ(panel->binds, 0);
}

TEST_F(AvoipPorts, IrModeOnlyOnPort1)
{
    CSDevice& d = Make(TaskPanelOwner::NX470RX, AVOIP_NX470_RX_TYPE);
    Choose(panel->GetPort(0).irMode, 1555, u"Serial IR");
    EXPECT_EQ(d.NewIRType[1], 2);
    EXPECT_EQ(panel->binds, 1);
    // Port 2 offers a single IR mode, and choosing it stores nothing and does not refresh the
    // panel, so the count stays at 1.
    Choose(panel->GetPort(1).irMode, 1556, u"Serial IR");
    EXPECT_EQ(d.NewIRType[2], 1);
    EXPECT_EQ(panel->binds, 1);
}

TEST_F(AvoipPorts, TcpPortAndGroupEditsStoreAndMarkOrKeepAPositiveValue)
{
    CSDevice& d = Make(TaskPanelOwner::NX370RX, AVOIP_NX370_RX_TYPE);
    CColorEdit* tcp = panel->GetPort(0).tcpPort;
    tcp->setText(QStringLiteral("23"));
    EXPECT_EQ(d.NewAPIPort[1], 23);
    EXPECT_TRUE(Marked(tcp));
    // Emptying the field does not clear the port. The stored 23 is positive and the new text is
    // not, so 23 is kept and written back into the field.
    tcp->setText(QString());
    EXPECT_EQ(d.NewAPIPort[1], 23);
    EXPECT_EQ(tcp->text(), QStringLiteral("23"));
    // 4581 is the port the unit reports, so typing it takes the changed mark away again.
    tcp->setText(QStringLiteral("4581"));
    EXPECT_FALSE(Marked(tcp));

    CColorEdit* tx = panel->GetPort(1).txGroup;
    tx->setText(QStringLiteral("5"));
    EXPECT_EQ(d.NewTxGID[2], 5);
    EXPECT_TRUE(Marked(tx));
    // A group ID of 0 stays storable while the stored one is not positive either.
    CColorEdit* rx = panel->GetPort(1).rxGroup;
    rx->setText(QStringLiteral("0"));
    EXPECT_EQ(d.NewRxGID[2], 0);
    EXPECT_FALSE(Marked(rx));
    // None of them enables "Update Changed Device properties".
    EXPECT_EQ(host.State(PANE_BUTTON_UPDATE), 0);
}

TEST_F(AvoipPorts, BootloaderModeListsShowTheDeviceAgainAndTheRestIgnores)
{
    CSDevice& d = Make(TaskPanelOwner::NX470RX, AVOIP_NX470_RX_TYPE);
    d.NewLevel[1] = 3.0f;  // a pending change the apply would send
    // The link state changes after the panel was bound, so the handlers themselves have to look at
    // it and cannot rely on controls locked by a binding.
    d.LinkState = 1;
    panel->binds = 0;
    Choose(panel->GetPort(0).controlMode, 1540, u"Trilink Open API");
    Choose(panel->GetPort(0).configuration, 1552, u"None");
    ChooseRs232(1, CRS232TaskPanelDlg::IDC_PARITY, 2);
    // Each of the three list choices binds the panel again, which puts the list back to the stored
    // value.
    EXPECT_EQ(panel->binds, 3);
    EXPECT_EQ(d.NewAPIMode[1], 2);
    EXPECT_EQ(d.NewPortMode[1], 2);
    EXPECT_EQ(d.NewRSParity[2], 0);
    panel->GetPort(0).tcpPort->setText(QStringLiteral("99"));
    EXPECT_EQ(d.NewAPIPort[1], 4581);
    panel->OnLevelMin(0, 0);
    EXPECT_EQ(d.NewLevel[1], 3.0f);
    // The level on port 1 is still pending at 3, so an apply that went ahead would show up as a
    // send.
    Notify(1596, BN_CLICKED);
    Choose(panel->GetDisplayControlCombo(), 1518, u"IP PJ Link");
    EXPECT_TRUE(frame.events.empty());
}

struct ApplyCase {
    const char* name;
    TaskPanelOwner slot;
    int type;
    int spec;
    int port;
    std::function<void(CSDevice&)> edit;
    // The full list of events, with pauses and reconnects, and not just the commands. An empty
    // list means that nothing may happen at all.
    Events expected;
};

TEST_F(AvoipPorts, ApplySendsTheChangedSettingsInOrderAndRestartsWhenAsked)
{
    // What follows the restart command: a short wait, closing the link, a 30-second countdown, and
    // connecting again, which needs the link to have been closed.
    const std::string countdownAndReopen[] = {"wait 200", "disconnect", "countdown 1 30", "connect 192.168.001.050:23"};
    // The list is taken by value, so each case gets its own copy with the restart steps added
    // after its settings.
    auto withRestart = [&](Events e) {
        e.push_back("send SPCRST\r");
        e.insert(e.end(), std::begin(countdownAndReopen), std::end(countdownAndReopen));
        return e;
    };
    // A restart depends on the setting and the model. A level goes out without one. A TCP port
    // needs one on the -II encoder of type 39 but not on the -II decoder of type 40.
    const ApplyCase cases[] = {
        {"level only", TaskPanelOwner::NX470RX, 38, 0, 2, [](CSDevice& d) { d.NewLevel[2] = 3; },
         {"send SPB2OSL3\r", "wait 50"}},
        {"NX370 port 1 mode", TaskPanelOwner::NX370RX, 42, 0, 1,
         [](CSDevice& d) {
             d.NewAPIMode[1] = 3;
             d.MMS_Mode = 2;
         },
         withRestart({"send SPB1CM3\rSPCMMS0\r", "wait 50"})},
        {"MMS on an unchanged mode", TaskPanelOwner::NX470RX, 38, 0, 1, [](CSDevice& d) { d.MMS_Mode = 1; }, {}},
        {"RS-232 of port 2", TaskPanelOwner::NX470TX, 37, 0, 2,
         [](CSDevice& d) {
             // Both values are RS232, so the configuration itself is not sent, yet it lets the
             // changed serial settings through. They go out as baud rate, data length, parity and
             // stop bits.
             d.NewPortMode[2] = d.PortMode[2] = 3;
             d.NewRSBaudrate[2] = 9600;
             d.NewRSLength[2] = 7;
             d.NewRSParity[2] = 2;
             d.NewRSStop[2] = 2;
         },
         {"send SPB2RSB4\r", "wait 50", "send SPB2RSL7\r", "wait 50", "send SPB2RSP2\r", "wait 50",
          "send SPB2RSS2\r", "wait 50"}},
        {"RS-232 without RS232 or mode 1", TaskPanelOwner::NX470TX, 37, 0, 2,
         [](CSDevice& d) {
             // The port is neither set to RS232 nor in control mode 1, so its changed serial
             // settings are held back.
             d.NewRSBaudrate[2] = 9600;
             d.NewRSLength[2] = 7;
         },
         {}},
        {"RS-232 of port 1", TaskPanelOwner::NX470TX, 37, 0, 1,
         [](CSDevice& d) {
             // Mode 1 lets serial settings through on other ports, but port 1 sends none even
             // then.
             d.NewAPIMode[1] = d.APIMode[1] = 1;
             d.NewRSBaudrate[1] = 9600;
         },
         {}},
        {"everything, in order", TaskPanelOwner::NX470TX, 37, 0, 1,
         [](CSDevice& d) {
             // The expected order is level, control mode, configuration, TCP port, TxD group, RxD
             // group and IR mode. One restart follows the last of them, not one for each setting.
             d.NewLevel[1] = 5;
             d.NewAPIMode[1] = 3;
             d.NewPortMode[1] = 1;
             d.NewAPIPort[1] = 23;
             d.NewTxGID[1] = 5;
             d.NewRxGID[1] = 6;
             d.NewIRType[1] = 2;
         },
         withRestart({"send SPB1OSL5\r", "wait 50", "send SPB1CM3\rSPCMMS0\r", "wait 50", "send SPB1PC1\r", "wait 50",
                      "send SPB1TCP0023\r", "wait 50", "send SPB1OGD0005\r", "wait 50", "send SPB1IGD0006\r",
                      "wait 50", "send SPB1IRS2\r", "wait 50"})},
        {"-II NX470 decoder TCP port", TaskPanelOwner::NX470RX, 40, 1, 2, [](CSDevice& d) { d.NewAPIPort[2] = 4600; },
         {"send SPB2TCP4600\r", "wait 50"}},
        {"-II NX470 encoder TCP port", TaskPanelOwner::NX470TX, 39, 1, 2, [](CSDevice& d) { d.NewAPIPort[2] = 4600; },
         withRestart({"send SPB2TCP4600\r", "wait 50"})},
        {"port 3 of an NX370", TaskPanelOwner::NX370TX, 41, 0, 3, [](CSDevice& d) { d.NewLevel[3] = 2; }, {}},
    };
    for (const ApplyCase& c : cases) {
        CSDevice& d = Make(c.slot, c.type, c.spec);
        c.edit(d);
        panel->binds = 0;
        // The Apply buttons are numbered from 1596 for port 1, so port 3 has 1598.
        Notify(1596 + c.port - 1, BN_CLICKED);
        EXPECT_EQ(frame.events, c.expected) << c.name;
        const bool sent = !c.expected.empty();
        // Pressing Apply on a port the panel has binds it again even when nothing was sent. Port 3
        // of an NX370 panel has no controls, so there nothing happens at all.
        EXPECT_EQ(panel->binds, sent || c.port != 3 ? 1 : 0) << c.name;
        if (!sent)
            continue;
        // What was sent is what the unit now reports.
        for (S s : {S::Level, S::ControlMode, S::Configuration, S::TcpPort, S::TxGroup, S::RxGroup, S::IrMode})
            EXPECT_FALSE(CAvoipPanel::IsControlPortSettingChanged(d, c.port, s)) << c.name;
    }
}

// The MMS state has no reported twin: choosing "MMS Control" (or leaving it)
// while the control mode stays what the unit reports still goes out with it.
TEST_F(AvoipPorts, ChoosingMmsControlOnAnUnchangedModeIsSent)
{
    struct Case {
        const char16_t* from;
        const char16_t* to;
        int mms;
        const char* sent;
    };
    for (const Case& c : {Case{u"Tessaro Control", u"MMS Control", 2, "send SPB1CM2\rSPCMMS1\r"},
                          Case{u"MMS Control", u"Tessaro Control", 1, "send SPB1CM2\rSPCMMS0\r"}}) {
        CSDevice& d = Make(TaskPanelOwner::NX470RX, AVOIP_NX470_RX_TYPE);
        // "Tessaro Control" and "MMS Control" both stand for control mode 2, so comparing the
        // modes shows no difference and the choice itself must be remembered.
        d.APIMode[1] = d.NewAPIMode[1] = 2;
        // MMS Control goes with configuration 4 and Tessaro Control with 2, so the port starts in
        // the state its old entry leaves it in.
        d.PortMode[1] = d.NewPortMode[1] = c.mms == 1 ? 4 : 2;
        d.MMS_Mode = c.mms;
        // Make bound the device before these fields were set, so it is bound again for the lists
        // to show the starting state.
        panel->SetDevice(&d);
        Choose(panel->GetPort(0).controlMode, 1540, c.to);
        frame.events.clear();
        Notify(1596, BN_CLICKED);
        const std::string what = CString(c.from).ToUtf8() + " to " + CString(c.to).ToUtf8();
        // The command is searched for instead of comparing the whole list, because the choice also
        // changes the configuration and so more commands go out with it.
        EXPECT_NE(std::find(frame.events.begin(), frame.events.end(), c.sent), frame.events.end()) << what;
        EXPECT_FALSE(CAvoipPanel::IsControlPortSettingChanged(d, 1, S::ControlMode)) << what;
        frame.events.clear();
        // The first apply must settle the MMS change. If it stayed pending, each later apply would
        // send it again.
        Notify(1596, BN_CLICKED);
        EXPECT_TRUE(frame.events.empty()) << what << ": sent once";
    }
}

TEST_F(AvoipPorts, ApplyRefusesAPortOrGroupIdTheCommandCannotCarry)
{
    CSDevice& d = Make(TaskPanelOwner::NX470RX, AVOIP_NX470_RX_TYPE);
    // A valid level change waits beside the bad port number. It must not go out either, which
    // shows that all values are checked before the first command is sent.
    d.NewLevel[2] = 3;
    d.NewAPIPort[2] = 70000;
    Notify(1597, BN_CLICKED);
    EXPECT_TRUE(frame.events.empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].Find(u"TCP port of Control Port 2 (70000)"), -1);
    // The reported level still is 7, so a refused apply does not pretend that the unit took the
    // change.
    EXPECT_EQ(d.Level[2], 7.0f);

    d.NewAPIPort[2] = 4582;
    d.NewTxGID[2] = -1;
    Notify(1597, BN_CLICKED);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_NE(ui.messages[1].Find(u"TxD group ID of Control Port 2 (-1)"), -1);
    EXPECT_TRUE(frame.events.empty());

    // 9999 is the largest group that fits. The level held back twice now goes out first, followed
    // by the group.
    d.NewTxGID[2] = 9999;
    Notify(1597, BN_CLICKED);
    EXPECT_EQ(Sends(), (Events{"SPB2OSL3\r", "SPB2OGD9999\r"}));
}

TEST_F(AvoipPorts, DisplayControlSendsTheCodeWithPort1BroughtToTessaroAndIrOutput)
{
    struct Case {
        TaskPanelOwner slot;
        const char16_t* entry;
        int apiMode, portMode, mms;
        const char* sent;
        int code;
    };
    // Port 1 must be in mode 2 and configuration 2 for the code to work, and just what differs is
    // put in front of it. From mode 1 and configuration 1 both commands are added, from mode 3 the
    // mode alone. The mode command brings the present MMS state with it.
    const Case cases[] = {
        {TaskPanelOwner::NX470RX, u"IP PJ Link", 2, 2, 2, "SPCDCM6\r\n", 6},
        {TaskPanelOwner::NX370RX, u"IP PJ Link", 1, 1, 2, "SPB1PC2\rSPB1CM2\rSPCMMS0\rSPCDCM6\r\n", 6},
        {TaskPanelOwner::NX470RX, u"CEC control", 3, 2, 1, "SPB1CM2\rSPCMMS1\rSPCDCM20\r\n", 20},
        {TaskPanelOwner::NX470RX, u"IR Panasonic Television", 2, 2, 0, "SPCDCM7\r\n", 7},
        {TaskPanelOwner::NX470TX, u"IR Roku", 2, 2, 0, "SPCDCM8\r\n", 8},
    };
    for (const Case& c : cases) {
        CSDevice& d = Make(c.slot, AVOIP_NX470_RX_TYPE);
        d.APIMode[1] = d.NewAPIMode[1] = c.apiMode;
        d.PortMode[1] = d.NewPortMode[1] = c.portMode;
        d.MMS_Mode = c.mms;
        Choose(panel->GetDisplayControlCombo(), 1518, c.entry);
        // The port commands and the code travel in one send, so nothing can come between them. The
        // scan file is saved after that.
        EXPECT_EQ(frame.events, (Events{std::string("send ") + c.sent, "save scan file"})) << c.sent;
        EXPECT_EQ(d.OwnIo.CtrlDisp, c.code) << c.sent;
        // Both the reported and the edited values move to 2. If one of them stayed behind, the
        // port would look changed and a later apply would send it again.
        EXPECT_EQ(d.APIMode[1], 2);
        EXPECT_EQ(d.NewAPIMode[1], 2);
        EXPECT_EQ(d.PortMode[1], 2);
        EXPECT_EQ(d.NewPortMode[1], 2);
        EXPECT_EQ(panel->binds, 0);
    }

    // No route to the unit: told, nothing stored or saved, the panel shows the
    // unit's values again; chosen again once the unit is reached, it goes out.
    CSDevice& d = Make(TaskPanelOwner::NX370RX, AVOIP_NX470_RX_TYPE);
    d.APIMode[1] = d.NewAPIMode[1] = 1;
    d.PortMode[1] = d.NewPortMode[1] = 1;
    // The code and the binding count are noted before the attempt, so the checks below compare
    // with the state just before it.
    const int code = d.OwnIo.CtrlDisp;
    const int binds = panel->binds;
    // Not connected and unable to connect: the send has to fail, and port 1 must keep its values
    // of 1 in all four places.
    frame.tcpConnected = false;
    frame.connectResult = false;
    ui.messages.clear();
    Choose(panel->GetDisplayControlCombo(), 1518, u"IP PJ Link");
    EXPECT_EQ(ui.messages, (std::vector<CString>{SETTING_NOT_SENT_MESSAGE}));
    EXPECT_EQ(d.OwnIo.CtrlDisp, code);
    EXPECT_EQ(d.APIMode[1], 1);
    EXPECT_EQ(d.NewAPIMode[1], 1);
    EXPECT_EQ(d.PortMode[1], 1);
    EXPECT_EQ(d.NewPortMode[1], 1);
    EXPECT_EQ(panel->binds, binds + 1);  // shown again from the unit's values
    for (const std::string& e : frame.events)
        EXPECT_NE(e, "save scan file");
    frame.connectResult = true;
    frame.events.clear();
    // The same entry is chosen again. The failed attempt must not have been remembered as done, so
    // the full text goes out, this time after a connect.
    Choose(panel->GetDisplayControlCombo(), 1518, u"IP PJ Link");
    EXPECT_EQ(frame.events, (Events{"connect 192.168.001.050:23", "send SPB1PC2\rSPB1CM2\rSPCMMS0\rSPCDCM6\r\n",
                                    "save scan file"}));
    EXPECT_EQ(d.OwnIo.CtrlDisp, 6);
}

TEST_F(AvoipPorts, DisplayControlMirrorsTheCodeIntoTheSelectedSwitcher)
{
    CSDevice switcher;
    for (const char16_t* ip : {u"192.168.1.40", u"192.168.1.50"}) {
        auto row = std::make_unique<IODeviceInfo>();
        row->IP = ip;
        switcher.Outputs.push_back(std::move(row));
        auto in = std::make_unique<IODeviceInfo>();
        in->IP = ip;
        switcher.Inputs.push_back(std::move(in));
    }
    frame.selected = &switcher;
    struct Case {
        int switcherType;
        TaskPanelOwner slot;
        bool mirrored;
    };
    // Switcher types 43 and 44 take the code over and type 16 does not. An encoder panel is
    // included because it writes to the other side of the switcher.
    for (const Case& c : {Case{43, TaskPanelOwner::NX470RX, true}, Case{44, TaskPanelOwner::NX370TX, true},
                          Case{16, TaskPanelOwner::NX470RX, false}}) {
        switcher.DeviceType = c.switcherType;
        // The codes are cleared for each case, so a value left by the case before cannot pass for
        // a new one.
        switcher.Outputs[1]->CtrlDisp = switcher.Inputs[1]->CtrlDisp = 0;
        Make(c.slot, AVOIP_NX470_RX_TYPE);
        const bool decoder = c.slot == TaskPanelOwner::NX470RX;
        // Code 2 on both lists.
        Choose(panel->GetDisplayControlCombo(), 1518, decoder ? u"IR Samsung Television" : u"IR Comcast Xfinity");
        // A decoder is found among the switcher's outputs and an encoder among its inputs. The
        // next check makes sure that the opposite side stays at 0.
        EXPECT_EQ((decoder ? switcher.Outputs : switcher.Inputs)[1]->CtrlDisp, c.mirrored ? 2 : 0) << c.switcherType;
        EXPECT_EQ((decoder ? switcher.Inputs : switcher.Outputs)[1]->CtrlDisp, 0) << c.switcherType;
        EXPECT_EQ(switcher.Outputs[0]->CtrlDisp + switcher.Inputs[0]->CtrlDisp, 0);
        // The canvas is redrawn just when a switcher row has changed, and before the scan file is
        // saved.
        Events expected{"send SPCDCM2\r\n"};
        if (c.mirrored)
            expected.push_back("canvas");
        expected.push_back("save scan file");
        EXPECT_EQ(frame.events, expected) << c.switcherType;
    }
    // The switcher is a local while the frame belongs to the fixture and lives longer, so the
    // pointer is cleared before the switcher is gone.
    frame.selected = nullptr;
}

// The same commands on a simulated unit's console: the device's serial link
// is one end of a pty pair, the console the other.
class AvoipPortsOnConsole : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok());
        sim = std::make_unique<zvsim::McConsoleSim>(AVOIP_NX470_RX_TYPE, "ZV-NX470");
        // The simulator is made before serving starts, because the callback uses it as soon as
        // bytes arrive. What Feed returns is the console's reply.
        pty.Serve([this](std::string_view bytes) { return sim->Feed(bytes); });
        CCommThread::SetNotifyWindow(&window);
        d.DeviceType = AVOIP_NX470_RX_TYPE;
        d.SetOwner(&frame);
        d.SerialThread = new CCommThread;
        d.ComPortPath = CString::FromUtf8(pty.SlavePath());  // a reopen finds the pty again
        ASSERT_TRUE(d.SerialThread->OpenPort(d.ComPortPath, 115200, 1));
        // Connection kind 0 makes the sends use the serial thread opened above, so the commands go
        // through the pty and not through the recording frame.
        d.ConnectionKind = 0;
        panel.SetHost(&host);
        ASSERT_TRUE(panel.Create(host.Window()));
        panel.SetDevice(&d);
    }
    void TearDown() override
    {
        // Serving stops before the members are destroyed. The simulator is declared after the pty
        // and goes first, so a callback arriving later would use a dead object. The notify window
        // is cleared because that pointer is shared by all links and outlives the test.
        pty.StopServing();
        CCommThread::SetNotifyWindow(nullptr);
    }
    std::vector<std::string> Received()
    {
        // The console is fed while the pty is being served, so its log is copied under the pty's
        // lock and the test then works on the copy.
        std::lock_guard<std::mutex> lock(pty.Lock());
        return sim->Log();
    }
    bool ReceivedCount(size_t n)
    {
        // Commands arrive some time after the button is pressed, so the tests wait for a number of
        // them before comparing the log.
        return zvtest::WaitFor([&] { return Received().size() >= n; });
    }

    zvtest::PtyPair pty;
    std::unique_ptr<zvsim::McConsoleSim> sim;
    platform::CollectingTarget window;
    ScriptedDeviceUi ui;
    PortsFrame frame;
    zvtest::RecordingPanelHost host;
    CSDevice d;
    PortsPanel panel{TaskPanelOwner::NX470RX, 3, true};
};

TEST_F(AvoipPortsOnConsole, ApplySettingsAndDisplayControlReachTheUnitAsTheyStand)
{
    // The edited and reported configurations are both set, so no configuration command is sent but
    // the serial settings are let through. None of the changes here needs a restart, which would
    // close the link.
    d.NewPortMode[2] = d.PortMode[2] = 3;
    d.NewLevel[2] = 3;
    d.NewTxGID[2] = 5;
    d.NewRSBaudrate[2] = 9600;
    d.NewRSParity[2] = 2;
    panel.GetTaskPanel().OnControlNotify(1597, BN_CLICKED);
    ASSERT_TRUE(ReceivedCount(4));
    // The console logs each command without its carriage return. 9600 baud arrives as table entry
    // 4, and the settings that did not change are absent.
    EXPECT_EQ(Received(), (std::vector<std::string>{"SPB2OSL3", "SPB2OGD0005", "SPB2RSB4", "SPB2RSP2"}));
    EXPECT_EQ(sim->State().Value("GN2.1"), 5);

    d.APIMode[1] = d.NewAPIMode[1] = 1;
    d.PortMode[1] = d.NewPortMode[1] = 1;
    d.MMS_Mode = 2;
    QComboBox* display = panel.GetDisplayControlCombo();
    display->setCurrentIndex(display->findText(QStringLiteral("IP PJ Link")));
    panel.GetTaskPanel().OnControlNotify(1518, CBN_SELENDOK);
    // The one send for the display code holds four commands, which brings the total from 4 to 8.
    // Waiting for all of them also makes the range taken from the fifth entry on valid.
    ASSERT_TRUE(ReceivedCount(8));
    const std::vector<std::string> all = Received();
    EXPECT_EQ(std::vector<std::string>(all.begin() + 4, all.end()),
              (std::vector<std::string>{"SPB1PC2", "SPB1CM2", "SPCMMS0", "SPCDCM6"}));
    // The simulator's own state is read as well, which shows that the unit understood the commands
    // and did not merely receive them.
    EXPECT_EQ(sim->State().Value("PM1"), 2);
    EXPECT_EQ(sim->State().Value("CM1"), 2);
}

}  // namespace
