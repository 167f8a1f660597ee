// The configuration write from a list of settings: a panel hands the
// settings its changed rows hold, the write procedure of the unit's family
// queues those in its own order and nothing else.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <utility>

#include "comm/mc_controller.h"
#include "comm/mc_operations.h"
#include "tests/support/devicetestsupport.h"

namespace mcwritelist {

using Entries = std::vector<int>;
using S = McSetting;
using Listed = std::vector<std::pair<McSetting, int>>;

// Port p's entries start at p * 256, so At(2, op) is 512 + op. A bare operation in an expected
// list is therefore the entry for port 0, the unit as a whole.
constexpr int At(int port, int operation)
{
    return port * 256 + operation;
}

McChangeList ListOf(const Listed& listed)
{
    // Add drops a port or setting outside the tables without a sign, as the last test here shows.
    // A mistyped port in a case would therefore shorten the list instead of failing at this point.
    McChangeList list;
    for (const auto& [setting, port] : listed)
        list.Add(setting, port);
    return list;
}

// Edited and reported values equal, as after a read; the unit is on its
// owner's TCP link so that every queued entry would go out.
struct ReadUnit {
    explicit ReadUnit(int type)
    {
        // The type, the owner and the paired members are in place before AttachController runs as
        // the last step. Each edited member is assigned together with its reported twin, so a test
        // that wants a difference has to make it itself.
        frame.tcpConnected = true;
        d.DeviceType = type;
        d.SetOwner(&frame);
        d.DeviceName = d.NewDeviceName = u"Unit";
        d.MainMAC = d.NewMainMAC = u"3A:C4:17:00:00:05";
        d.VideoMAC = d.NewVideoMAC = u"3A:C4:17:00:00:06";
        d.MainIPAddress = d.NewMainIPAddress = u"192.168.1.20";
        d.MainIPMask = d.NewMainIPMask = u"255.255.255.0";
        d.MainIPGateway = d.NewMainIPGateway = u"192.168.1.1";
        d.MainIPPort = d.NewMainIPPort = u"23";
        d.VideoIPAddress = d.NewVideoIPAddress = u"169.254.1.20";
        d.VideoIPMask = d.NewVideoIPMask = u"255.255.0.0";
        d.VideoIPGateway = d.NewVideoIPGateway = u"169.254.0.1";
        d.MainVersionNumber = 10407;
        AttachController(d);
    }
    Entries Pending() const { return PendingEntries(*d.Controller); }

    // The frame is declared before the device, which holds a pointer to it through SetOwner.
    // Members are destroyed in reverse order, so the device goes first and its owner outlives it.
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    CSDevice d;
};

constexpr int LT650 = 32;
constexpr int PY2_8G = 16;
constexpr int NX370_ENCODER = 37;
constexpr int NX470_DECODER = 42;  // two control ports

// The listed order and the queued order are kept apart on purpose: a level of port 2, an address
// and a name listed in another order still queue as name, level, address. Closing entries such as
// MC_OP_APP_NET or MC_OP_GLRESET belong to the expected queue although no row lists them.
TEST(McWriteList, TheFamilyQueuesTheListedSettingsInItsOwnOrder)
{
    struct Case {
        const char* what;
        int type;
        Listed listed;
        Entries entries;
        // Cases that leave the last field out get 3. The one case that gives 1 expects an empty
        // queue, because the port configuration is not written outside mode 3.
        int controlMode = 3;  // the control box's port-3 configuration mode
    };
    // Several settings can share one entry: data length and stop bits of port 2 give a single
    // At(2, MC_OP_SAVE_RS), then the reset. One setting can also need several entries, as the
    // encoder's video mask does. An empty list of entries means that the family ignores the
    // setting or the port.
    const std::vector<Case> cases = {
        {"control box, mask and gateway", LT650, {{S::IpGateway, 0}, {S::IpMask, 0}},
         {MC_OP_SAVE_SM, MC_OP_SAVE_DG, MC_OP_APP_NET}},
        {"control box, listed back to front", LT650, {{S::IpAddress, 0}, {S::Level, 2}, {S::Name, 0}},
         {MC_OP_SAVE_UN, At(2, MC_OP_SAVE_RSO), MC_OP_SAVE_IP, MC_OP_APP_NET}},
        {"control box, port settings only", LT650, {{S::Baudrate, 3}, {S::PortMode, 1}, {S::TxGroup, 2}},
         {At(1, MC_OP_SAVE_PM), At(2, MC_OP_SAVE_GN1), At(3, MC_OP_SAVE_RS), MC_OP_GLRESET}},
        {"control box, one serial write for the port's four settings", LT650,
         {{S::DataLength, 2}, {S::StopBits, 2}}, {At(2, MC_OP_SAVE_RS), MC_OP_GLRESET}},
        {"control box, the port configuration", LT650, {{S::PortConfiguration, 0}}, {MC_OP_SAVE_PC, MC_OP_GLRESET}},
        {"control box, the port configuration outside its control mode", LT650, {{S::PortConfiguration, 0}}, {}, 1},
        {"control box, DHCP and the control TCP port", LT650, {{S::Dhcp, 0}, {S::ControlTcpPort, 0}},
         {MC_OP_SAVE_AP, MC_OP_SAVE_ND, MC_OP_APP_NET}},
        {"distribution amplifier, name and address", PY2_8G, {{S::IpAddress, 0}, {S::Name, 0}},
         {MC_OP_SAVE_UN, MC_OP_SAVE_IP, MC_OP_APP_NET}},
        {"distribution amplifier, a setting of no family write", PY2_8G, {{S::VideoIpMask, 0}}, {}},
        {"encoder, system ID and video mask", NX370_ENCODER, {{S::VideoIpMask, 0}, {S::SystemId, 0}},
         {MC_OP_SPCSID, MC_OP_SPAETIPM, MC_OP_SPAETIPB, MC_OP_GLRESET}},
        {"encoder, DHCP goes with the main network", NX370_ENCODER, {{S::Dhcp, 0}},
         {MC_OP_SAVE_ND, MC_OP_SPCETIPB}},
        {"encoder, control port 3's TCP port and group", NX370_ENCODER, {{S::RxGroup, 3}, {S::ApiPort, 3}},
         {At(3, MC_OP_SPB_AP), At(3, MC_OP_SPB_GN0), MC_OP_GLRESET}},
        {"two-port decoder, port 3 is not walked", NX470_DECODER, {{S::ApiPort, 3}}, {}},
        {"two-port decoder, port 2's level", NX470_DECODER, {{S::Level, 2}}, {At(2, MC_OP_SPB_RSO)}},
        {"decoder, the main MAC of the vendor", NX470_DECODER, {{S::Mac, 0}}, {MC_OP_SPCETIPC, MC_OP_GLRESET}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadUnit u(c.type);
        // Both members get the same value, so the mode steers the write procedure without being an
        // edit of its own.
        u.d.Control_Mode = u.d.NewControl_Mode = c.controlMode;
        u.d.Controller->QueueWriteListed(ListOf(c.listed));
        EXPECT_EQ(u.Pending(), c.entries);
        EXPECT_TRUE(u.frame.logLines.empty());
    }
}

TEST(McWriteList, AnEmptyListQueuesNothingAndSaysNothing)
{
    for (int type : {LT650, PY2_8G, NX370_ENCODER, NX470_DECODER}) {
        SCOPED_TRACE(type);
        ReadUnit u(type);
        // The edited gateway differs from the reported one, yet the queue must stay empty. This
        // pins that the write goes by the list and does not compare the members again.
        u.d.NewMainIPGateway = u"192.168.1.254";  // an edited member no row listed
        EXPECT_FALSE(u.d.Link().ApplySettings(McChangeList()));
        EXPECT_TRUE(u.d.Controller->IsQueueEmpty());
        EXPECT_TRUE(u.ui.messages.empty());
        EXPECT_TRUE(u.frame.logLines.empty());
    }
}

TEST(McWriteList, RewriteAllIsTheFamilysCompleteWrite)
{
    struct Case {
        const char* what;
        int type;
        Entries entries;
    };
    // The expected queue is built in the order it must have: 7 leading entries, 4 for each of
    // three ports plus a serial write for ports 2 and 3, then 6 network entries, 27 in total.
    // MC_OP_SAVE_AP appears bare for the unit and again with each port number.
    Entries lt650 = {MC_OP_SAVE_UN, At(1, MC_OP_SAVE_RSO), At(2, MC_OP_SAVE_RSO), At(3, MC_OP_SAVE_RSO),
                     MC_OP_SAVE_DC, MC_OP_SAVE_PC, MC_OP_SAVE_AP};
    for (int n = 1; n <= 3; ++n) {
        for (int op : {MC_OP_SAVE_PM, MC_OP_SAVE_AP, MC_OP_SAVE_GN1, MC_OP_SAVE_GN0})
            lt650.push_back(At(n, op));
        // Port 1 gets no serial write; its group ends with MC_OP_SAVE_GN0.
        if (n >= 2)
            lt650.push_back(At(n, MC_OP_SAVE_RS));
    }
    for (int op : {MC_OP_SAVE_SM, MC_OP_SAVE_DG, MC_OP_SAVE_PT, MC_OP_SAVE_ND, MC_OP_SAVE_IP, MC_OP_APP_NET})
        lt650.push_back(op);
    // The encoder's queue has 3 leading entries, 6 for each of three ports and 11 closing ones, 32
    // in total. The reset has to be the last.
    Entries encoder = {MC_OP_SAVE_UN, MC_OP_SPCSID, MC_OP_SAVE_AP};
    for (int n = 1; n <= 3; ++n)
        for (int op : {MC_OP_SPB_RSO, MC_OP_SPB_CONTROL_MODE, MC_OP_SPB_PORT_MODE, MC_OP_SPB_AP, MC_OP_SPB_GN1,
                       MC_OP_SPB_GN0})
            encoder.push_back(At(n, op));
    for (int op : {MC_OP_SPCETIPC, MC_OP_SPCETIPM, MC_OP_SPCETIPR, MC_OP_SPCETIPP, MC_OP_SPCETIPA, MC_OP_SPCETIPB,
                   MC_OP_SPAETIPM, MC_OP_SPAETIPR, MC_OP_SPAETIPA, MC_OP_SPAETIPB, MC_OP_GLRESET})
        encoder.push_back(op);
    const std::vector<Case> cases = {{"control box", LT650, lt650}, {"encoder", NX370_ENCODER, encoder}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Nothing is edited on this unit, so a complete queue shows that this call writes every
        // setting of the family's procedure whether or not it differs.
        ReadUnit listed(c.type);
        listed.d.Controller->QueueWriteSettingsAlt();
        EXPECT_EQ(listed.Pending(), c.entries);
    }
}

// Each kind of setting has its own idea of equality: ports and addresses compare as numbers, MACs
// without regard to case, names exactly. "0023" equals "23" and is not listed, while "unit"
// differs from "Unit" and is. A level that is NaN is listed, as NaN is unequal to any number.
TEST(McWriteList, EditedMembersListWhatDiffersAsEachSettingCompares)
{
    struct Case {
        const char* what;
        std::function<void(McUnitSettings&)> edit;
        Listed listed;
    };
    const std::vector<Case> cases = {
        {"nothing edited", nullptr, {}},
        {"the port text of the same number", [](McUnitSettings& w) { w.MainIPPort = u"0023"; }, {}},
        {"a zero-padded address of the same numbers", [](McUnitSettings& w) { w.MainIPAddress = u"192.168.001.020"; },
         {}},
        {"a MAC in lower case", [](McUnitSettings& w) { w.MainMAC = u"3a:c4:17:00:00:05"; }, {}},
        {"a name in other case", [](McUnitSettings& w) { w.DeviceName = u"unit"; }, {{S::Name, 0}}},
        {"a level that is not a number", [](McUnitSettings& w) { w.Level[2] = std::nanf(""); }, {{S::Level, 2}}},
        {"port 3's baud rate and the video gateway",
         [](McUnitSettings& w) {
             w.RSBaudrate[3] = 9600;
             w.VideoIPGateway = u"169.254.0.2";
         },
         {{S::Baudrate, 3}, {S::VideoIpGateway, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        McUnitSettings reported;
        reported.DeviceName = u"Unit";
        reported.MainMAC = u"3A:C4:17:00:00:05";
        reported.MainIPAddress = u"192.168.1.20";
        reported.MainIPPort = u"23";
        reported.VideoIPGateway = u"169.254.0.1";
        // The edit works on a copy, so members that the test leaves unset are the same on both
        // sides and cannot show up as changes.
        McUnitSettings written = reported;
        // The first case has a null edit, and calling an empty std::function would throw.
        if (c.edit)
            c.edit(written);
        const McChangeList changed = ChangedSettings(written, reported);
        const McChangeList expected = ListOf(c.listed);
        // Every setting is checked at every port row, so a setting listed by mistake fails just as
        // a missing one does.
        for (int s = 0; s < static_cast<int>(S::Count); ++s)
            for (int port = 0; port < MC_PORT_ROWS; ++port)
                EXPECT_EQ(changed.Has(static_cast<S>(s), port), expected.Has(static_cast<S>(s), port))
                    << "setting " << s << " port " << port;
    }
}

TEST(McWriteList, APortOutsideTheTablesIsNotListed)
{
    // MC_PORT_ROWS and S::Count are each one past the last valid value, the nearest misses at the
    // upper end. Has must answer false for such a port as well, since callers may ask without
    // checking the range.
    McChangeList list;
    list.Add(S::Level, MC_PORT_ROWS);
    list.Add(S::Level, -1);
    list.Add(S::Count, 0);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(list.Has(S::Level, MC_PORT_ROWS));
}

}  // namespace mcwritelist
