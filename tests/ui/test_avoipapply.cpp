// Writing an AV-over-IP unit from its panel: update-changed and rewrite-all of
// the pane, the identity and network buttons, the checks that run before
// anything is sent (unfit texts, out-of-range values, duplicates of other
// units), and the gates. Each case is the exact sequence of texts, pauses,
// link closings, countdowns and refreshes the device and its frame see.
#include <gtest/gtest.h>

#include <QCheckBox>

#include <functional>
#include <string>
#include <vector>

#include "comm/mc_controller.h"
#include "tests/support/avoippanelsupport.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/devicetestsupport.h"
#include "ui/panels/avoipframe.h"

namespace {

using Events = std::vector<std::string>;

// Both copies of a text setting.
void SetBoth(CString& reported, CString& edited, const char16_t* value)
{
    // The assignment runs right to left, so both copies end up equal and the setting counts as
    // unchanged. A case then alters only the edited copy.
    reported = edited = value;
}

// The panel, the frame and the scripted user interface all record into the one list in
// frame.events. The position of an entry therefore gives its order across all three, which is what
// the cases compare.
class AvoipApply : public testing::Test {
protected:
    // Questions put to the user land in the same list as the sends, so a case can see that a
    // confirmation came and where it stood.
    void SetUp() override { ui.log = &frame.events; }

    // A decoder on the NX370 (two ports) or NX470 (three ports) panel, linked
    // by IP (or `linkKind`), every edited value equal to the reported one.
    void Bind(TaskPanelOwner slot = TaskPanelOwner::NX370RX, int ports = 2, int linkKind = 1)
    {
        // Bind may run many times in one test. Each call builds a new panel and then drops the old
        // one, but ui, frame and d live on, so whatever a case changes in them has to be set again
        // here or by the case itself.
        panel = std::make_unique<zvtest::AvoipTestPanel>(slot, ports, true, frame.events);
        panel->SetHost(&host);
        // A failed ASSERT leaves only Bind, not the test that called it, so the test body would
        // still run on with the panel not created.
        ASSERT_TRUE(panel->Create(host.Window()));
        // Any port count other than 2 selects the NX470 type, so slot and ports have to be passed
        // as a matching pair.
        d.DeviceType = ports == 2 ? AVOIP_NX370_RX_TYPE : AVOIP_NX470_RX_TYPE;
        d.SetOwner(&frame);
        d.ConnectionKind = linkKind;
        // 0 is the basic unit and cases set 1 for a -II unit. It must be put back here, because d
        // is shared by all the cases of a loop.
        d.SpecControl = 0;
        SetBoth(d.DeviceName, d.NewDeviceName, u"Lobby");
        SetBoth(d.MainMAC, d.NewMainMAC, u"3A:C4:17:00:00:01");
        SetBoth(d.MainIPAddress, d.NewMainIPAddress, u"192.168.001.010");
        SetBoth(d.MainIPMask, d.NewMainIPMask, u"255.255.255.000");
        SetBoth(d.MainIPGateway, d.NewMainIPGateway, u"192.168.001.001");
        SetBoth(d.MainIPPort, d.NewMainIPPort, u"0023");
        SetBoth(d.VideoMAC, d.NewVideoMAC, u"3A:C4:17:00:00:02");
        SetBoth(d.VideoIPAddress, d.NewVideoIPAddress, u"169.254.010.050");
        SetBoth(d.VideoIPMask, d.NewVideoIPMask, u"255.255.000.000");
        SetBoth(d.VideoIPGateway, d.NewVideoIPGateway, u"169.254.000.001");
        d.SystemID = d.NewSystemID = 3;
        // Control ports count from 1 and index 0 is left alone. The third port is filled on a
        // two-port panel too, with TCP ports 4581, 4582 and 4583.
        for (int i = 1; i <= 3; ++i) {
            d.APIPort[i] = d.NewAPIPort[i] = 4580 + i;
            d.TxGID[i] = d.NewTxGID[i] = 0;
            d.RxGID[i] = d.NewRxGID[i] = 0;
            d.PortMode[i] = d.NewPortMode[i] = 0;
            d.APIMode[i] = d.NewAPIMode[i] = 0;
            d.IRType[i] = d.NewIRType[i] = 0;
            d.Level[i] = d.NewLevel[i] = 0;
            d.RSBaudrate[i] = d.NewRSBaudrate[i] = 115200;
            d.RSLength[i] = d.NewRSLength[i] = 8;
            d.RSParity[i] = d.NewRSParity[i] = 0;
            d.RSStop[i] = d.NewRSStop[i] = 0;
        }
        // The link starts open, so the first command goes out with no connect entry before it. A
        // case that needs a closed link clears this after Bind.
        frame.tcpConnected = true;
        panel->SetDevice(&d);
        // Drops whatever creating the panel and handing it the device recorded, so the list holds
        // only what the tested action causes.
        frame.events.clear();
    }
    // The events without the log lines.
    Events Seen() const
    {
        // Keeps the order of the remaining entries. Comparing the whole result therefore fails on
        // an extra, a missing or a moved event alike.
        Events out;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: an entry with "log " further in is kept.
        for (const std::string& e : frame.events)
            if (e.rfind("log ", 0) != 0)
                out.push_back(e);
        return out;
    }
    Events Sends() const
    {
        // Keeps only the command texts, without their five-character prefix: "send SPCRST\r"
        // becomes "SPCRST\r". Pauses and link changes are lost, so use Seen() where timing
        // matters.
        Events out;
        for (const std::string& e : frame.events)
            if (e.rfind("send ", 0) == 0)
                out.push_back(e.substr(5));
        return out;
    }

    // Members are destroyed in reverse order, so the panel must stay last: it holds pointers to
    // the host and the device and was given the frame's event list, and it has to go before them.
    ScriptedDeviceUi ui;
    zvtest::AvoipTestFrame frame;
    zvtest::RecordingPanelHost host;
    CSDevice d;
    std::unique_ptr<zvtest::AvoipTestPanel> panel;
};

// The link opened again on the address and port that Bind sets. Cases that change either one spell
// out their own connect text.
const std::string Reopen = "connect 192.168.001.010:0023";

// ---- update changed (372) -------------------------------------------------------

TEST_F(AvoipApply, UpdateChangedWritesEachChangedGroupInItsFixedForm)
{
    // The edits are lambdas without captures, so they fit a plain function pointer and can reach
    // the device only through their argument.
    struct Case {
        const char* what;
        void (*edit)(CSDevice&);
        Events expected;
    };
    const Case cases[] = {
        {"name only", [](CSDevice& x) { x.NewDeviceName = u"Hall"; }, {"send SPCDNHall\r\n", "tree", "refill"}},
        {"system ID on a basic unit",
         [](CSDevice& x) { x.NewSystemID = 7; },
         {"send SPCSID0007\r\n", "wait 200", "disconnect", "countdown 2 30", Reopen, "send (GLRESET)", "wait 200",
          "disconnect", "countdown 5 30", Reopen, "tree", "refill"}},
        {"system ID on a -II unit",
         [](CSDevice& x) {
             // Compared with the basic unit above, only the restart word differs: SPCRST with a
             // carriage return in place of (GLRESET). Both close the link twice, once after the ID
             // and once after the restart.
             x.NewSystemID = 7;
             x.SpecControl = 1;
         },
         {"send SPCSID0007\r\n", "wait 200", "disconnect", "countdown 2 30", Reopen, "send SPCRST\r", "wait 200",
          "disconnect", "countdown 5 30", Reopen, "tree", "refill"}},
        {"video gateway over IP",
         [](CSDevice& x) { x.NewVideoIPGateway = u"169.254.000.009"; },
         {"send SPAETIPR169.254.000.009\r", "wait 50", "send SPAETIPB\r", "wait 200", "disconnect", "countdown 3 40",
          Reopen, "tree", "refill"}},
        {"video gateway on a -II unit",
         [](CSDevice& x) {
             // The -II unit gets the same commands, but the second number of the countdown is 50
             // where the basic unit has 40. The same difference shows for the main network.
             x.NewVideoIPGateway = u"169.254.000.009";
             x.SpecControl = 1;
         },
         {"send SPAETIPR169.254.000.009\r", "wait 50", "send SPAETIPB\r", "wait 200", "disconnect", "countdown 3 50",
          Reopen, "tree", "refill"}},
        {"main address within its /24",
         [](CSDevice& x) { x.NewMainIPAddress = u"192.168.1.20"; },
         {"send SPCETIPA192.168.001.020\r", "wait 50", "send SPCETIPB\r", "wait 200", "wait 200", "disconnect",
          "countdown 4 40", "connect 192.168.1.20:0023", "tree", "refill"}},
        {"all four main values, in the order mask, gateway, port, address",
         [](CSDevice& x) {
             // The edits are listed in the order of the expected commands, with the address last
             // before the SPCETIPB commit. The link is reopened with the new address and port as
             // typed, unpadded, while the commands carry the padded form. A -II unit pauses once
             // after this commit, a basic one twice.
             x.NewMainIPMask = u"255.255.0.0";
             x.NewMainIPGateway = u"192.168.1.254";
             x.NewMainIPPort = u"0024";
             x.NewMainIPAddress = u"192.168.1.11";
             x.SpecControl = 1;
         },
         {"send SPCETIPM255.255.000.000\r", "wait 50", "send SPCETIPR192.168.001.254\r", "wait 50",
          "send SPCETIPP0024\r", "wait 50", "send SPCETIPA192.168.001.011\r", "wait 50", "send SPCETIPB\r",
          "wait 200", "disconnect", "countdown 4 50", "connect 192.168.1.11:0024", "tree", "refill"}},
        {"main address to another network with the ID: the link stays closed, no restart",
         [](CSDevice& x) {
             // The ID is written first and the link reopens on the old address, which still holds
             // at that point. Once the address has moved outside 192.168.1.x the link is not
             // reopened, so the restart that would follow an ID change has no place in the
             // sequence.
             x.NewSystemID = 7;
             x.NewMainIPAddress = u"10.0.0.5";
         },
         {"send SPCSID0007\r\n", "wait 200", "disconnect", "countdown 2 30", Reopen, "send SPCETIPA010.000.000.005\r",
          "wait 50", "send SPCETIPB\r", "wait 200", "wait 200", "disconnect", "countdown 4 40", "tree", "refill"}},
        {"only the MACs and the switches: nothing",
         [](CSDevice& x) {
             // Bind does not put NewNdValue and NewVideoValid back, so a case added after this one
             // would start with both already altered.
             x.NewMainMAC = u"3A:C4:17:00:00:09";
             x.NewVideoMAC = u"3A:C4:17:00:00:0A";
             x.NewNdValue = 1;
             x.NewVideoValid = 0;
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bind();
        c.edit(d);
        panel->OnUpdateChanged();
        EXPECT_EQ(Seen(), c.expected);
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST_F(AvoipApply, UpdateChangedStoresWhatItSentAsReportedSoNothingStaysMarked)
{
    // One changed value from each group, plus a MAC, so that the order between the groups shows as
    // well as what is stored.
    Bind();
    d.NewDeviceName = u"Hall";
    d.NewSystemID = 7;
    d.NewVideoIPAddress = u"169.254.10.60";
    d.NewMainIPGateway = u"192.168.1.2";
    d.NewMainMAC = u"3A:C4:17:00:00:09";  // not written by this command
    panel->OnUpdateChanged();
    EXPECT_EQ(d.DeviceName, u"Hall");
    EXPECT_EQ(d.SystemID, 7);
    // The text is stored as it was typed, while the command sent for it has the parts padded to
    // three digits.
    EXPECT_EQ(d.VideoIPAddress, u"169.254.10.60");
    EXPECT_EQ(d.MainIPGateway, u"192.168.1.2");
    EXPECT_EQ(d.MainMAC, u"3A:C4:17:00:00:01");
    for (int id : {1520, 1519, 1559, 1524})
        EXPECT_EQ(panel->GetFieldEdit(id)->GetTextColor(), CColorEdit::PLAIN_TEXT) << id;
    // The MAC was not sent, so its edited and reported copies still differ and the field keeps the
    // changed colour.
    EXPECT_EQ(panel->GetFieldEdit(1528)->GetTextColor(), CColorEdit::CHANGED_TEXT);
    // The video commit precedes the main one; the ID's restart comes last.
    const Events sends = Sends();
    // The seven are name, ID, video address, video commit, main gateway, main commit and restart.
    // The assertion has to stop the test here, since the lines below index into the list.
    ASSERT_EQ(sends.size(), 7u);
    EXPECT_EQ(sends[3], "SPAETIPB\r");
    EXPECT_EQ(sends[5], "SPCETIPB\r");
    EXPECT_EQ(sends[6], "(GLRESET)");
    // One countdown for each step that closes the link: ID, video network, main network, restart.
    // The first number tells the steps apart.
    EXPECT_EQ(frame.Countdowns(), (Events{"2 30", "3 40", "4 40", "5 30"}));
}

// A unit no route reaches: each write ends at its first command, stores
// nothing as the unit's (the edits stay marked), runs no countdown and says
// so once; the same write once the unit can be reached sends everything.
TEST_F(AvoipApply, AWriteThatFindsNoRouteStoresNothingAndSaysSoOnce)
{
    struct Case {
        const char* what;
        void (*edit)(CSDevice&);
        // A std::function and not a member pointer, because the control port handler takes a port
        // number and the others take nothing.
        std::function<void(CAvoipPanel&)> write;
        // A lower limit on the commands of the second run, not an exact count.
        size_t sendsOnceReachable;
    };
    const Case cases[] = {
        {"Update Changed",
         [](CSDevice& x) {
             // Three sends at least: the name, the gateway and the commit that follows the
             // gateway.
             x.NewDeviceName = u"Hall";
             x.NewMainIPGateway = u"192.168.1.2";
         },
         [](CAvoipPanel& p) { p.OnUpdateChanged(); }, 3},
        {"Re-write All", [](CSDevice& x) { x.NewDeviceName = u"Hall"; }, [](CAvoipPanel& p) { p.OnRewriteAll(); },
         20},
        {"Apply name and ID",
         [](CSDevice& x) {
             // Two sends for this button, because the ID and its restart word travel in one text.
             x.NewDeviceName = u"Hall";
             x.NewSystemID = 7;
         },
         [](CAvoipPanel& p) { p.OnApplyNameAndId(); }, 2},
        {"Apply main IP", [](CSDevice& x) { x.NewMainIPGateway = u"192.168.1.2"; },
         [](CAvoipPanel& p) { p.OnApplyMainIp(); }, 2},
        {"Apply a control port",
         [](CSDevice& x) {
             x.NewAPIPort[1] = 5000;
             x.NewTxGID[1] = 4;
         },
         [](CAvoipPanel& p) { p.OnApplyControlPort(1); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bind();
        // Both lines are needed: the closed link makes the first command try to connect, and the
        // false result makes that attempt fail.
        frame.tcpConnected = false;
        frame.connectResult = false;
        ui.messages.clear();
        c.edit(d);
        c.write(*panel);
        // Comparing the whole list also shows that the message came once, not once for each
        // changed value.
        EXPECT_EQ(ui.messages, (std::vector<CString>{WRITE_NOT_SENT_MESSAGE}));
        // The reported values are checked for every case. Those a case did not edit simply keep
        // what Bind gave them.
        EXPECT_EQ(d.DeviceName, u"Lobby");
        EXPECT_EQ(d.SystemID, 3);
        EXPECT_EQ(d.MainIPGateway, u"192.168.001.001");
        EXPECT_EQ(d.APIPort[1], 4581);
        EXPECT_EQ(d.TxGID[1], 0);
        EXPECT_TRUE(frame.Countdowns().empty());
        // Tried once: the first command found no route, nothing after it went.
        EXPECT_LE(Sends().size(), 1u) << ::testing::PrintToString(Sends());

        // There is no new Bind here. The second run works from the edits left by the failed one,
        // so it also shows that the failure did not discard them.
        frame.connectResult = true;
        frame.events.clear();
        ui.messages.clear();
        c.write(*panel);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_GE(Sends().size(), c.sendsOnceReachable) << ::testing::PrintToString(Sends());
        // For a case that left the port or the name alone these two hold from the start. They
        // carry weight for the cases that edited them.
        EXPECT_EQ(d.APIPort[1], d.NewAPIPort[1]);
        EXPECT_EQ(d.DeviceName, d.NewDeviceName);
    }
}

TEST_F(AvoipApply, VideoCommitOverUsbPausesTwice)
{
    // The last argument selects the USB link in place of IP.
    Bind(TaskPanelOwner::NX370RX, 2, 0);
    d.NewVideoIPGateway = u"169.254.0.9";
    d.NewMainIPMask = u"255.255.0.0";
    panel->OnUpdateChanged();
    const Events seen = Seen();
    // Only the first six events are compared, those up to the disconnect that ends the video part.
    // The main network's part follows them.
    const Events head(seen.begin(), seen.begin() + 6);
    EXPECT_EQ(head, (Events{"send SPAETIPR169.254.000.009\r", "wait 50", "send SPAETIPB\r", "wait 200", "wait 200",
                            "disconnect"}));
    // The mask change brings a second commit with its own countdown after the video one.
    EXPECT_EQ(frame.Countdowns(), (Events{"3 40", "4 40"}));
}

// ---- rewrite all (374) ----------------------------------------------------------

TEST_F(AvoipApply, RewriteAllSendsEverythingThenPortsPassesAndTheFinalRestart)
{
    Bind();
    // Port 1: IR Input, IR mode unchanged, control mode 1, MMS mode 2.
    d.MMS_Mode = 2;
    // These modes show up directly as SPB1PC1 and SPB1CM1. With control mode 1 and MMS_Mode 2,
    // SPCMMS0 goes in the same text as SPB1CM1, while port 2 with control mode 2 gets no such
    // addition.
    d.NewPortMode[1] = 1;
    d.NewAPIMode[1] = 1;
    d.NewLevel[1] = 7.5f;
    d.NewAPIPort[1] = 4581;
    d.NewTxGID[1] = 1;
    d.NewRxGID[1] = 2;
    // Port 2: RS232 at 9600 baud.
    d.NewPortMode[2] = 3;
    // The baud rate is sent as its position in a table and not as a number: 9600 goes out as
    // SPB2RSB4.
    d.NewAPIMode[2] = 2;
    d.NewRSBaudrate[2] = 9600;
    panel->OnRewriteAll();
    // Unlike update-changed, this sends unchanged values too: 11 texts for the unit, 6 for port 1,
    // 10 for port 2 and the restart. The four extra texts of port 2 are its serial settings, which
    // port 1 does not get in IR Input mode.
    const Events expectedSends = {
        "SPCDNLobby\r\n", "SPCSID0003\r\n", "SPAETIPM255.255.000.000\r", "SPAETIPR169.254.000.001\r",
        "SPAETIPA169.254.010.050\r", "SPAETIPB\r", "SPCETIPM255.255.255.000\r", "SPCETIPR192.168.001.001\r",
        "SPCETIPP0023\r", "SPCETIPA192.168.001.010\r", "SPCETIPB\r",
        // port 1
        "SPB1OSL7\r", "SPB1CM1\rSPCMMS0\r", "SPB1PC1\r", "SPB1TCP4581\r", "SPB1OGD0001\r", "SPB1IGD0002\r",
        // port 2
        "SPB2OSL0\r", "SPB2CM2\r", "SPB2PC3\r", "SPB2TCP4582\r", "SPB2OGD0000\r", "SPB2IGD0000\r", "SPB2RSB4\r",
        "SPB2RSL8\r", "SPB2RSP0\r", "SPB2RSS0\r",
        // the NX370 panels end with the restart word whatever the variant
        "(GLRESET)"};
    EXPECT_EQ(Sends(), expectedSends);
    EXPECT_EQ(frame.Countdowns(), (Events{"2 30", "3 40", "4 40", "5 30"}));
    const Events seen = Seen();
    // An event that is not found comes back as the size of the list. A missing left side therefore
    // fails its comparison, and a missing video/audio pass is caught by the second one, where it
    // stands on the left.
    const auto at = [&](const std::string& e) { return std::find(seen.begin(), seen.end(), e) - seen.begin(); };
    EXPECT_LT(at("send SPB2RSS0\r"), at("video/audio pass"));
    EXPECT_LT(at("video/audio pass"), at("video-wall pass"));
    EXPECT_EQ(seen[at("video-wall pass") + 1], "wait 100");
    // The last seven events are pinned exactly: the link reopens only after the final countdown,
    // and the tree and panel are refreshed after that.
    EXPECT_EQ(Events(seen.end() - 7, seen.end()),
              (Events{"send (GLRESET)", "wait 200", "disconnect", "countdown 5 30", Reopen, "tree", "refill"}));
    // The command carried only the whole number, SPB1OSL7, but the stored level keeps its
    // fraction.
    EXPECT_FLOAT_EQ(d.Level[1], 7.5f);
    EXPECT_EQ(d.APIPort[1], 4581);
    EXPECT_EQ(d.RSBaudrate[2], 9600);
}

TEST_F(AvoipApply, RewriteAllOnTheNX470PanelWritesThreePortsAndRestartsAMinusTwoUnitBySPCRST)
{
    Bind(TaskPanelOwner::NX470RX, 3);
    // Selects SPCRST as the closing restart word and the longer network countdowns expected below.
    d.SpecControl = 1;
    d.NewPortMode[1] = 1;
    d.NewIRType[1] = 2;         // changed IR mode: sent on port 1
    d.NewAPIMode[3] = 1;        // port 3 in serial control mode: RS-232 texts
    d.NewIRType[3] = 1;         // never sent on ports 2 and 3
    d.NewRSBaudrate[3] = 1234;  // not in the table: position 0
    panel->OnRewriteAll();
    const Events sends = Sends();
    EXPECT_NE(std::find(sends.begin(), sends.end(), "SPB1IRS2\r"), sends.end());
    EXPECT_EQ(std::find(sends.begin(), sends.end(), "SPB3IRS1\r"), sends.end());
    // Port 2 keeps port mode 0 and control mode 0, so it gets no serial texts. The prefix covers
    // the baud rate, length, parity and stop commands together.
    EXPECT_EQ(std::count_if(sends.begin(), sends.end(), [](const std::string& s) { return s.rfind("SPB2RS", 0) == 0; }),
              0);
    EXPECT_NE(std::find(sends.begin(), sends.end(), "SPB3RSB0\r"), sends.end());
    // An unchanged group ID of port 3, which shows that the third port is written in full and not
    // just for its changed values.
    EXPECT_NE(std::find(sends.begin(), sends.end(), "SPB3IGD0000\r"), sends.end());
    EXPECT_EQ(sends.back(), "SPCRST\r");
    EXPECT_EQ(frame.Countdowns(), (Events{"2 30", "3 50", "4 50", "5 30"}));
    EXPECT_EQ(d.IRType[1], 2);
    EXPECT_EQ(d.IRType[3], 0);  // not sent, not stored
}

TEST_F(AvoipApply, RewriteAllToAnotherNetworkGoesOnWithoutReopeningUntilTheFinalWait)
{
    Bind();
    // Differs from 192.168.1.x in its first three parts, so it counts as another network.
    d.NewMainIPAddress = u"10.0.0.5";
    panel->OnRewriteAll();
    const Events seen = Seen();
    const auto main = std::find(seen.begin(), seen.end(), "countdown 4 40");
    ASSERT_NE(main, seen.end());
    // The next send finds the link closed and opens it on the new address itself.
    EXPECT_EQ(*(main + 1), "connect 10.0.0.5:0023");
    // The last three events are connect, tree and refill, so after the final restart the link is
    // opened on the new address once more.
    EXPECT_EQ(*(seen.end() - 3), "connect 10.0.0.5:0023");
}

// ---- identity and network buttons -----------------------------------------------

TEST_F(AvoipApply, ApplyButtonsWriteTheirGroup)
{
    // Each button writes its own group only. Its countdown starts with 1, where update-changed
    // numbers its steps from 2 to 5.
    struct Case {
        const char* what;
        void (*edit)(CSDevice&);
        void (CAvoipPanel::*button)();
        Events expected;
    };
    const Case cases[] = {
        {"name", [](CSDevice& x) { x.NewDeviceName = u"Hall"; }, &CAvoipPanel::OnApplyNameAndId,
         {"send SPCDNHall\r\n", "tree", "refill"}},
        {"system ID with its restart word in one text",
         [](CSDevice& x) { x.NewSystemID = 7; },
         &CAvoipPanel::OnApplyNameAndId,
         {"send SPCSID0007\r\n(GLRESET)", "wait 200", "disconnect", "countdown 1 30", Reopen, "tree", "refill"}},
        {"name and ID unchanged", [](CSDevice&) {}, &CAvoipPanel::OnApplyNameAndId, {}},
        {"all main values within the /24 on a basic unit over IP",
         [](CSDevice& x) {
             // The same four commands in the same order as update-changed, here on a basic unit,
             // which pauses twice after the commit. The tree refresh after this button is the one
             // that includes the device.
             x.NewMainIPMask = u"255.255.0.0";
             x.NewMainIPGateway = u"192.168.1.254";
             x.NewMainIPPort = u"0024";
             x.NewMainIPAddress = u"192.168.1.11";
         },
         &CAvoipPanel::OnApplyMainIp,
         {"send SPCETIPM255.255.000.000\r", "wait 50", "send SPCETIPR192.168.001.254\r", "wait 50",
          "send SPCETIPP0024\r", "wait 50", "send SPCETIPA192.168.001.011\r", "wait 50", "send SPCETIPB\r",
          "wait 200", "wait 200", "disconnect", "countdown 1 40", "connect 192.168.1.11:0024", "tree with device",
          "refill"}},
        {"main MAC only: sent upper-case, then the restart",
         [](CSDevice& x) { x.NewMainMAC = u"3a:c4:17:aa:bb:cc"; },
         &CAvoipPanel::OnApplyMainIp,
         {"send SPCETMAC3A:C4:17:AA:BB:CC\r", "wait 50", "send SPCRST\r", "wait 200", "disconnect", "countdown 1 30",
          Reopen, "tree with device", "refill"}},
        {"main MAC of another maker: nothing",
         [](CSDevice& x) { x.NewMainMAC = u"00:11:22:33:44:55"; },
         &CAvoipPanel::OnApplyMainIp,
         {}},
        {"MAC and a new network: the MAC goes, the restart does not",
         [](CSDevice& x) {
             // The address change wins over the restart: the link stays closed after the commit,
             // so only the MAC command is sent ahead of it.
             x.NewMainMAC = u"3A:C4:17:00:00:09";
             x.NewMainIPAddress = u"10.0.0.5";
         },
         &CAvoipPanel::OnApplyMainIp,
         {"send SPCETMAC3A:C4:17:00:00:09\r", "wait 50", "send SPCETIPA010.000.000.005\r", "wait 50",
          "send SPCETIPB\r", "wait 200", "wait 200", "disconnect", "countdown 1 40", "tree with device", "refill"}},
        {"video address to another network: reopened all the same",
         [](CSDevice& x) { x.NewVideoIPAddress = u"10.1.1.1"; },
         &CAvoipPanel::OnApplyVideoIp,
         {"send SPAETIPA010.001.001.001\r", "wait 50", "send SPAETIPB\r", "wait 200", "disconnect", "countdown 1 40",
          Reopen, "tree", "refill"}},
        {"video MAC on a -II unit",
         [](CSDevice& x) {
             // A MAC change ends in SPCRST and has no network commit. The main MAC case above uses
             // the same word on a basic unit, so here the variant makes no difference.
             x.NewVideoMAC = u"3A:C4:17:00:00:0B";
             x.SpecControl = 1;
         },
         &CAvoipPanel::OnApplyVideoIp,
         {"send SPAETMAC3A:C4:17:00:00:0B\r", "wait 50", "send SPCRST\r", "wait 200", "disconnect", "countdown 1 30",
          Reopen, "tree", "refill"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bind();
        c.edit(d);
        (panel.get()->*c.button)();
        EXPECT_EQ(Seen(), c.expected);
    }
}

TEST_F(AvoipApply, ApplyMainIpOnABasicUsbUnitCommitsBothNetworksInOneText)
{
    Bind(TaskPanelOwner::NX370RX, 2, 0);
    d.NewMainIPGateway = u"192.168.1.2";
    panel->OnApplyMainIp();
    // Over USB the basic unit gets both commits in a single text, although no video value was
    // changed. Over IP the commit text is SPCETIPB alone.
    EXPECT_EQ(Sends(), (Events{"SPCETIPR192.168.001.002\r", "SPCETIPB\rSPAETIPB\r"}));
}

TEST_F(AvoipApply, AForeignMacStaysMarkedWhileTheRestOfItsGroupIsApplied)
{
    Bind();
    panel->GetFieldEdit(1528)->setText(QStringLiteral("00:11:22:33:44:55"));
    d.NewMainIPGateway = u"192.168.1.2";
    panel->OnApplyMainIp();
    // Neither a SPCETMAC command nor a restart appears: the refused MAC is passed over without
    // stopping the gateway change.
    EXPECT_EQ(Sends(), (Events{"SPCETIPR192.168.001.002\r", "SPCETIPB\r"}));
    EXPECT_EQ(d.MainMAC, u"3A:C4:17:00:00:01");
    EXPECT_EQ(panel->GetFieldEdit(1528)->GetTextColor(), CColorEdit::CHANGED_TEXT);
}

TEST_F(AvoipApply, CheckBoxesOnlyStoreTheirFlag)
{
    Bind();
    // In Qt setChecked does not emit clicked, so the handler is called by hand after the box is
    // set.
    panel->GetDhcpCheck()->setChecked(true);
    panel->OnDhcpClicked();
    panel->GetStaticVideoIpCheck()->setChecked(false);
    panel->OnStaticVideoIpClicked();
    EXPECT_EQ(d.NewNdValue, 1);
    EXPECT_EQ(d.NewVideoValid, 0);
    EXPECT_TRUE(Sends().empty());
}

TEST_F(AvoipApply, ABootloaderUnitGetsNoWriteResetOrRebootButIsStillAskedAboutItsVideoReboot)
{
    Bind();
    // State 1 is the bootloader. The name and address edits below give the write commands
    // something to send, so their silence comes from the state and not from a lack of changes.
    d.SetLinkState(1);
    d.NewDeviceName = u"Hall";
    d.NewMainIPAddress = u"192.168.1.20";
    frame.events.clear();
    for (auto op : {&CAvoipPanel::OnUpdateChanged, &CAvoipPanel::OnRewriteAll, &CAvoipPanel::OnApplyNameAndId,
                    &CAvoipPanel::OnApplyMainIp, &CAvoipPanel::OnApplyVideoIp, &CAvoipPanel::OnSetFactoryDefault,
                    &CAvoipPanel::OnRebootDevice})
        (panel.get()->*op)();
    EXPECT_TRUE(Seen().empty());
    // Factory default and reboot stop before their question, so the user is not asked about
    // something that would not happen.
    EXPECT_EQ(ui.confirmations, 0);
    panel->OnRebootVideo();
    EXPECT_EQ(Seen(), (Events{"confirm video reboot"}));
}

TEST_F(AvoipApply, ResetAndRebootAskThroughTheDevice)
{
    Bind();
    // 0 declines. Both questions must still be asked, and neither may lead to a command.
    ui.confirmAnswer = 0;
    panel->OnSetFactoryDefault();
    panel->OnRebootDevice();
    EXPECT_EQ(ui.confirmations, 2);
    EXPECT_TRUE(Sends().empty());
}

// ---- refused before sending -----------------------------------------------------

TEST_F(AvoipApply, UnfitTextsAndOutOfRangeValuesAreRefusedWithAMessageAndNothingIsSent)
{
    struct Case {
        const char* what;
        void (*edit)(CSDevice&);
        void (CAvoipPanel::*op)();
        const char16_t* message;  // start of the message
    };
    // The name goes into its command as plain text, so a line break would end the command early
    // and leave the rest to be read as another one. The numbers sit just outside or well beyond
    // their limits: 256 and 300 for an address part, 70000 for a port, and 10000 for an ID that is
    // sent as four digits.
    const Case cases[] = {
        {"line break in the name", [](CSDevice& x) { x.NewDeviceName = u"Hall\r(GLRESET)"; },
         &CAvoipPanel::OnUpdateChanged, u"The device name contains"},
        {"command end in the name", [](CSDevice& x) { x.NewDeviceName = u"Hall)"; }, &CAvoipPanel::OnApplyNameAndId,
         u"The device name contains"},
        {"line feed in the name on rewrite-all", [](CSDevice& x) { x.NewDeviceName = u"A\nB"; },
         &CAvoipPanel::OnRewriteAll, u"The device name contains"},
        {"address part above 255", [](CSDevice& x) { x.NewMainIPAddress = u"192.168.001.300"; },
         &CAvoipPanel::OnApplyMainIp, u"Error! Wrong IP Address: 192.168.001.300"},
        {"video mask part above 255", [](CSDevice& x) { x.NewVideoIPMask = u"255.256.000.000"; },
         &CAvoipPanel::OnUpdateChanged, u"Error! Wrong Video IP Mask: 255.256.000.000"},
        {"port text with a carriage return", [](CSDevice& x) { x.NewMainIPPort = u"24\rSPCDF"; },
         &CAvoipPanel::OnApplyMainIp, u"Error! Wrong Port: 24\rSPCDF"},
        {"port above 65535", [](CSDevice& x) { x.NewMainIPPort = u"70000"; }, &CAvoipPanel::OnUpdateChanged,
         u"Error! Wrong Port: 70000"},
        {"negative system ID", [](CSDevice& x) { x.NewSystemID = -4; }, &CAvoipPanel::OnApplyNameAndId,
         u"Error! Wrong System ID: -4"},
        {"system ID above four digits", [](CSDevice& x) { x.NewSystemID = 10000; }, &CAvoipPanel::OnUpdateChanged,
         u"Error! Wrong System ID: 10000"},
        {"control port TCP port 0", [](CSDevice& x) { x.NewAPIPort[2] = 0; }, &CAvoipPanel::OnRewriteAll,
         u"The TCP port of Control Port 2 (0)"},
        {"negative group ID", [](CSDevice& x) { x.NewRxGID[1] = -1; }, &CAvoipPanel::OnRewriteAll,
         u"The RxD group ID of Control Port 1 (-1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bind();
        ui.messages.clear();
        c.edit(d);
        (panel.get()->*c.op)();
        // Not only no send: there is no pause, disconnect or refresh either, so the refusal comes
        // before the first step.
        EXPECT_TRUE(Seen().empty());
        ASSERT_EQ(ui.messages.size(), 1u);
        // Only the start is compared, cut to the length of the expected text, so the rest of a
        // message may change freely.
        EXPECT_EQ(ui.messages[0].Left(CString(c.message).GetLength()), CString(c.message));
    }
}

// ---- duplicates of other units --------------------------------------------------

class AvoipApplyDuplicates : public AvoipApply {
protected:
    void SetUp() override
    {
        // This override replaces the base version, which has to be called so that prompts still
        // reach the event list.
        AvoipApply::SetUp();
        // A different model from the bound NX370, but also a decoder, so duplicates are looked for
        // across models.
        other.DeviceType = AVOIP_NX470_RX_TYPE;
        other.DeviceName = u"Stage";
        other.SystemID = 12;
        other.MainIPAddress = u"192.168.001.077";
        other.MainMAC = u"3A:C4:17:00:00:77";
        other.VideoIPAddress = u"169.254.010.077";
        encoder.DeviceType = AVOIP_NX470_TX_TYPE;
        encoder.SystemID = 40;
        // The bound device is in the list too, as well as the other unit. Its own unchanged values
        // raise no question, as the prompt counts below show.
        frame.decoders = {&d, &other};
        frame.encoders = {&encoder};
    }
    CSDevice other;
    CSDevice encoder;
};

TEST_F(AvoipApplyDuplicates, CancelKeepsTheReportedValueAndRefillsOkWritesIt)
{
    Bind();
    zvtest::ScriptedPrompts prompts;
    // The answers are used in the order of the questions: the name is cancelled, then the ID is
    // accepted.
    prompts.Answer(IDCANCEL).Answer(IDOK);
    d.NewDeviceName = u"Stage";
    d.NewSystemID = 12;
    panel->OnApplyNameAndId();
    ASSERT_EQ(prompts.Prompts().size(), 2u);
    const auto& name = prompts.Prompts()[0];
    EXPECT_EQ(name.text, u"Name \"Stage\" already used by Device:\n (name: Stage, ID: 12, IP: 192.168.001.077).\n Do "
                         u"you realy want to set this Name?");
    EXPECT_EQ(name.caption, u"Wrong Setting.");
    EXPECT_EQ(name.type, static_cast<UINT>(MB_OKCANCEL | MB_ICONSTOP));
    EXPECT_EQ(prompts.Prompts()[1].text.Left(13), u"System ID \"12");
    // Cancel copies the reported name back over the edited one. The name then counts as unchanged,
    // which is why only the ID is sent below.
    EXPECT_EQ(d.NewDeviceName, u"Lobby");
    EXPECT_EQ(Sends(), (Events{"SPCSID0012\r\n(GLRESET)"}));
    EXPECT_EQ(Seen().back(), "refill");
}

TEST_F(AvoipApplyDuplicates, OnlyCancelledValuesAreHeldBackOnUpdateChanged)
{
    Bind();
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDCANCEL);
    // Typed without padding, while the other unit reports 192.168.001.077. The question comes all
    // the same, so the addresses are compared by value and not as text.
    d.NewMainIPAddress = u"192.168.1.77";  // the other unit's address
    panel->OnUpdateChanged();
    EXPECT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(d.NewMainIPAddress, u"192.168.001.010");
    // Nothing is left to write after the cancel, yet the tree and panel are refreshed so that the
    // restored address shows. Without a prompt, a run with nothing to write produces no events.
    EXPECT_EQ(Seen(), (Events{"tree", "refill"}));
}

TEST_F(AvoipApplyDuplicates, MacsCompareWithoutCaseAndIdsOnlyWithinTheirDirection)
{
    Bind();
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    // Lower case against the other unit's 3A:C4:17:00:00:77. The question quotes the text as
    // typed, and the command carries it in upper case.
    d.NewMainMAC = u"3a:c4:17:00:00:77";
    d.NewSystemID = 40;  // an encoder's ID: no question for a decoder
    panel->OnApplyMainIp();
    panel->OnApplyNameAndId();
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text.Left(35), u"Main MAC Address \"3a:c4:17:00:00:77");
    EXPECT_EQ(Sends().front(), "SPCETMAC3A:C4:17:00:00:77\r");
}

TEST_F(AvoipApplyDuplicates, UpdateSettingsQueuesTheWriteWhateverTheAnswerAndRefillsAfterCancel)
{
    Bind();
    // UpdateSettings hands its work to the controller's queue instead of sending directly, so a
    // controller has to be attached first.
    AttachController(d);
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDCANCEL);
    d.NewDeviceName = u"Stage";
    // A second change with no duplicate, which is still waiting to be written after the name has
    // been put back.
    d.NewMainIPGateway = u"192.168.001.002";
    panel->UpdateSettings(UPDATE_CHANGED);
    EXPECT_EQ(d.NewDeviceName, u"Lobby");
    EXPECT_FALSE(d.Controller->IsQueueEmpty());
    // Only the panel is refilled at this point. No command has gone out, since the write is still
    // in the queue.
    EXPECT_EQ(Seen(), (Events{"refill"}));
    EXPECT_TRUE(Sends().empty());
}

TEST_F(AvoipApply, UpdateSettingsFromTheBootloaderSavesOnlyAChangedMac)
{
    Bind();
    AttachController(d);
    d.SetLinkState(1);
    // First call with every value unchanged: in the bootloader this must leave the queue empty.
    // The second call differs only by the MAC.
    panel->UpdateSettings(UPDATE_CHANGED);
    EXPECT_TRUE(d.Controller->IsQueueEmpty());
    d.NewMainMAC = u"3A:C4:17:00:00:09";
    panel->UpdateSettings(UPDATE_CHANGED);
    EXPECT_FALSE(d.Controller->IsQueueEmpty());
    // Two calls but one refill in total, and no send: the saving itself waits in the queue.
    EXPECT_EQ(Seen(), (Events{"refill"}));
}

}  // namespace
