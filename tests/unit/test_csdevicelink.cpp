/*
 * Drives CDeviceLink, through which a CSDevice opens and closes its connection and hands requests
 * to its controller link. The connection tests let a scripted UI, fake clients and logging threads
 * write into one log, so the order of waits and calls can be compared. The request tests read the
 * controller's pending entries: a request is taken only when a controller exists and its queue is
 * empty. Settings, reset and reboot also tell the user when they are refused. The last tests cover
 * how a serial session is chosen on opening and that the device and its console session share one
 * link object.
 */
#include <gtest/gtest.h>

#include <climits>
#include <ctime>
#include <functional>

#include "comm/mc_consolewords.h"
#include "device/devicetftplink.h"
#include "tests/support/devicetestsupport.h"

TEST(DeviceLink, ConnectTcpRoutes)
{
    ScriptedDeviceUi ui;
    std::vector<std::string> log;
    ui.log = &log;
    RecordingFrame frame;

    // With no frame, client or serial thread there is no way to connect, so the call fails.
    CSDevice alone;
    EXPECT_FALSE(alone.Link().ConnectTcp());

    CSDevice serial;
    serial.SetOwner(&frame);
    // A device with a serial thread counts as connected already: ConnectTcp returns true and
    // leaves the TCP client alone, which the empty log proves.
    serial.SerialThread = new LoggingCommThread(log);
    auto* untouched = new FakeTcpClient(log);
    untouched->SetConnected(true);
    serial.TcpClient = untouched;
    EXPECT_TRUE(serial.Link().ConnectTcp());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(untouched->IsConnected());

    CSDevice own;
    own.SetOwner(&frame);
    own.MainIPAddress = u"192.168.001.010";
    own.MainIPPort = u"2323";
    auto* client = new FakeTcpClient(log);
    client->SetConnected(true);
    own.TcpClient = client;
    EXPECT_TRUE(own.Link().ConnectTcp());
    const std::vector<std::string> expected = {"wait 300", "disconnect", "wait 100", "wait 1000",
                                               "connect 0xc0.0xa8.0x01.0x0a:2323 by address"};
    EXPECT_EQ(log, expected);
    log.clear();
    client->connectResult = false;
    client->SetConnected(false);
    EXPECT_FALSE(own.Link().ConnectTcp());
    // The client was not connected this time, so there is nothing to close and no wait; the failed
    // attempt is followed by a disconnect.
    EXPECT_EQ(log, (std::vector<std::string>{"connect 0xc0.0xa8.0x01.0x0a:2323 by address", "disconnect"}));
    EXPECT_FALSE(client->IsConnected());
    // A device with its own client does not go through the frame.
    EXPECT_TRUE(frame.connects.empty());

    CSDevice shared;
    shared.SetOwner(&frame);
    shared.MainIPAddress = u"10.0.0.9";
    frame.connectResult = false;
    EXPECT_FALSE(shared.Link().ConnectTcp());
    ASSERT_EQ(frame.connects.size(), 1u);
    // Without its own client the device connects through the frame and returns the frame's answer.
    // No port was set on this device, and 23 is used.
    EXPECT_EQ(frame.connects[0], u"10.0.0.9:23");
    shared.Link().DisconnectTcp();
    EXPECT_EQ(frame.disconnects, 1);
    alone.Link().DisconnectTcp();  // neither client nor frame: nothing
}

TEST(DeviceLink, ConnectToAddressStartsAnUnknownUnit)
{
    ScriptedDeviceUi ui;  // takes the link's waits
    RecordingFrame frame;
    CSDevice none;
    none.DeviceType = 37;
    // Without a frame the request is dropped before the type or address is touched.
    none.Link().ConnectToAddress(u"10.1.1.1", u"24");
    EXPECT_EQ(none.DeviceType, 37);
    EXPECT_EQ(none.MainIPAddress, u"0.0.0.0");

    CSDevice d;
    d.SetOwner(&frame);
    d.DeviceType = 37;
    // Half a reply from the earlier connection must not be joined to text from the new address.
    d.ReceivedText = u"partial";
    d.Link().ConnectToAddress(u"10.1.1.1", u"24");
    EXPECT_EQ(d.MainIPAddress, u"10.1.1.1");
    // Current and new fields get the same value, so the address just connected to does not look
    // like an edit.
    EXPECT_EQ(d.NewMainIPAddress, u"10.1.1.1");
    EXPECT_EQ(d.MainIPPort, u"24");
    EXPECT_EQ(d.NewMainIPPort, u"24");
    EXPECT_TRUE(d.ReceivedText.IsEmpty());
    EXPECT_EQ(d.DeviceType, 0);
    EXPECT_EQ(d.ConnectionKind, 3);
    ASSERT_FALSE(frame.connects.empty());  // Connect opened the link to the address
    EXPECT_EQ(frame.connects.back(), u"10.1.1.1:24");
    EXPECT_EQ(d.GetLinkState(), 2);
}

TEST(DeviceLink, SerialPortQueries)
{
    ScriptedDeviceUi ui;  // takes the destructor's wait
    std::vector<std::string> log;
    CSDevice d;
    EXPECT_FALSE(d.Link().IsOnSerialPort());
    d.Link().CloseSerialNow();
    d.SerialThread = new LoggingCommThread(log);
    // A serial thread alone is not enough; ConnectionKind must be 0 as well.
    EXPECT_FALSE(d.Link().IsOnSerialPort());
    d.ConnectionKind = 0;
    EXPECT_TRUE(d.Link().IsOnSerialPort());
    d.Link().CloseSerialNow();
    EXPECT_EQ(log, (std::vector<std::string>{"close port"}));
    // Nothing is asserted after this pair; both calls only have to return on a device whose port
    // was just closed.
    d.TftpLink().BeginTftpOverSerial();
    d.TftpLink().EndTftpOverSerial();
}

TEST(DeviceLink, QueueRequestsNeedAnIdleControllerLink)
{
    struct Case {
        int type;
        std::function<void(CSDevice&)> call;
        std::vector<int> entries;
        // Optional, for requests that need more than a type before they queue anything.
        std::function<void(CSDevice&)> setup = nullptr;
    };
    // An entry with an argument packs both into one number, argument times 256 plus operation:
    // QueueOperation100(2) queues 2 * 256 + 100 = 612. Some requests expand into several entries,
    // and the order of those is part of the check.
    const Case cases[] = {
        {11, [](CSDevice& d) { d.Link().OpenLinkSession(); }, {0}},
        {0, [](CSDevice& d) { d.Link().QueueOperation(57); }, {57}},
        {11, [](CSDevice& d) { d.Link().QueueOperation100(2); }, {2 * 256 + 100}},
        {11, [](CSDevice& d) { d.Link().QueueOperation101(3); }, {3 * 256 + 101}},
        {0, [](CSDevice& d) { d.Link().QueueOperation102(1); }, {256 + 102}},
        {0, [](CSDevice& d) { d.Link().QueueOperation103(1); }, {256 + 103}},
        {0, [](CSDevice& d) { d.Link().QueueOperation104(1); }, {256 + 104}},
        {0, [](CSDevice& d) { d.Link().QueueOperation105(1); }, {256 + 105}},
        {0, [](CSDevice& d) { d.Link().QueueOperation106(4); }, {4 * 256 + 106}},
        {0, [](CSDevice& d) { d.Link().QueueOperation107(4); }, {4 * 256 + 107}},
        {0, [](CSDevice& d) { d.Link().QueueOperation108(4); }, {4 * 256 + 108}},
        {0, [](CSDevice& d) { d.Link().QueueOperation109(4); }, {4 * 256 + 109}},
        {0, [](CSDevice& d) { d.Link().QueueOperation110(4); }, {4 * 256 + 110}},
        {0, [](CSDevice& d) { d.Link().QueueOperation111(4); }, {4 * 256 + 111}},
        {13, [](CSDevice& d) { d.Link().QueueOperation128(5); }, {5 * 256 + 128}},
        {13, [](CSDevice& d) { d.Link().QueueOperation129(5); }, {5 * 256 + 129}},
        {13, [](CSDevice& d) { d.Link().QueueOperation130(5); }, {5 * 256 + 130}},
        {13, [](CSDevice& d) { d.Link().QueueOperation131(5); }, {5 * 256 + 131}},
        {0, [](CSDevice& d) { d.Link().QueueOperation132(6); }, {6 * 256 + 132}},
        {0, [](CSDevice& d) { d.Link().QueueOperation146(7); }, {7 * 256 + 146}},
        {0, [](CSDevice& d) { d.Link().QueueOperation152(); }, {152}},
        {37, [](CSDevice& d) { d.Link().QueueSaveMac(); }, {18},
         [](CSDevice& d) {
             // The setup for saving a MAC: a unit in link state 1 with a new address to write.
             d.SetLinkState(1);
             d.NewMainMAC = u"3a:c4:17:00:00:01";
         }},
        {37, [](CSDevice& d) { d.Link().QueueWriteNetworkSettings(); }, {33, 32, 142, 24, 25, 29, 27, 30, 143},
         [](CSDevice& d) { d.NewMainIPAddress = u"10.0.0.5"; }},
        {34, [](CSDevice& d) { d.Link().QueueSetClock(); }, {72, 7}},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        const Case& c = cases[k];
        CSDevice none;
        none.DeviceType = c.type;
        c.call(none);  // no controller link: nothing happens

        CSDevice d;
        d.DeviceType = c.type;
        // Runs before a controller exists, so it cannot put anything into the queue that is
        // checked below.
        if (c.setup)
            c.setup(d);
        AttachController(d);
        c.call(d);
        EXPECT_EQ(PendingEntries(*d.Controller), c.entries);
        c.call(d);  // busy: dropped
        EXPECT_EQ(PendingEntries(*d.Controller), c.entries);
        // With the queue empty the same call works again, so the refusal before came from the busy
        // queue and not from a request that works only once.
        DrainQueue(*d.Controller);
        c.call(d);
        EXPECT_EQ(PendingEntries(*d.Controller), c.entries);
    }
}

TEST(DeviceLink, ClearLinkTicksIgnoresTheQueue)
{
    CSDevice d;
    // Without a controller link the call has nothing to clear and must simply return.
    d.Link().ClearLinkTicks();
    AttachController(d)->QueueOperation(1);
    d.Controller->TickCount = 7;
    d.Link().ClearLinkTicks();
    EXPECT_EQ(d.Controller->TickCount, 0);
    // Unlike the requests above, clearing the ticks works while an entry is waiting, and it leaves
    // that entry in place.
    EXPECT_EQ(PendingEntries(*d.Controller), std::vector<int>{1});
}

namespace {
// Fills all six new address fields with valid text, so a test that spoils one field knows which
// one causes the refusal.
void GoodAddresses(CSDevice& d)
{
    d.NewMainIPAddress = u"192.168.1.10";
    d.NewMainIPMask = u"255.255.255.0";
    d.NewMainIPGateway = u"192.168.001.001";
    d.NewVideoIPAddress = u"169.254.1.2";
    d.NewVideoIPMask = u"255.255.0.0";
    d.NewVideoIPGateway = u"169.254.0.1";
}
}  // namespace

TEST(DeviceLink, ApplySettingsChecksTheNewAddresses)
{
    struct Case {
        int type;
        // A pointer to the member lets each row name the one field it overwrites.
        CString CSDevice::*field;
        const char16_t* text;
        const char16_t* message;  // null: passes
    };
    // The bad texts are a part above 255, a negative part, too few parts and an empty text. Parts
    // padded with zeros are accepted, and the video addresses matter only in the rows with types
    // 37, 40 and 42.
    const Case cases[] = {
        {11, &CSDevice::NewMainIPMask, u"255.255.256.0", u"Error! Wrong IP Mask: 255.255.256.0"},
        {11, &CSDevice::NewMainIPAddress, u"10.-1.0.1", u"Error! Wrong IP Address: 10.-1.0.1"},
        {11, &CSDevice::NewMainIPGateway, u"192.168.1", u"Error! Wrong IP Gateway: 192.168.1"},
        {11, &CSDevice::NewMainIPAddress, u"", u"Error! Wrong IP Address: "},
        {11, &CSDevice::NewVideoIPAddress, u"300.1.1.1", nullptr},  // not a unit: video not checked
        {37, &CSDevice::NewVideoIPAddress, u"300.1.1.1", u"Error! Wrong Video IP Address: 300.1.1.1"},
        {42, &CSDevice::NewVideoIPMask, u"255.255", u"Error! Wrong Video IP Mask: 255.255"},
        {40, &CSDevice::NewVideoIPGateway, u"1.2.3.999", u"Error! Wrong Video IP Gateway: 1.2.3.999"},
        {37, &CSDevice::NewMainIPAddress, u"010.000.000.005", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.text));
        ScriptedDeviceUi ui;
        CSDevice d;
        d.DeviceType = c.type;
        AttachController(d);
        GoodAddresses(d);
        d.*c.field = c.text;
        bool queued = d.Link().ApplySettings();
        if (c.message) {
            EXPECT_FALSE(queued);
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0], c.message);
            EXPECT_TRUE(d.Controller->IsQueueEmpty());
            // A refused address stays in its field as typed; it is neither cleared nor replaced by
            // the old one.
            EXPECT_EQ(d.*c.field, c.text);
        } else {
            EXPECT_TRUE(queued);
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_FALSE(d.Controller->IsQueueEmpty());  // the changed settings (procedure tests)
        }
    }
}

// A panel's write checks the addresses it sends: an unedited address that
// is not one (an empty mask the unit never reported) does not block the
// name; the complete write still refuses it.
TEST(DeviceLink, ApplySettingsOfAListChecksOnlyTheListedAddresses)
{
    struct Case {
        McSetting listed;
        const char16_t* message;  // null: queued
    };
    const Case cases[] = {
        {McSetting::Name, nullptr},
        {McSetting::IpGateway, nullptr},
        {McSetting::IpMask, u"Error! Wrong IP Mask: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.listed));
        ScriptedDeviceUi ui;
        CSDevice d;
        d.DeviceType = 13;
        d.NewDeviceName = u"STAGE";
        AttachController(d);
        GoodAddresses(d);
        // The mask is empty in every case, so only the list decides: Name and IpGateway pass,
        // IpMask is refused.
        d.NewMainIPMask = u"";
        McChangeList list;
        list.Add(c.listed);
        const bool queued = d.Link().ApplySettings(list);
        if (c.message) {
            EXPECT_FALSE(queued);
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0], c.message);
        } else {
            EXPECT_TRUE(queued);
            EXPECT_TRUE(ui.messages.empty());
        }
    }
    ScriptedDeviceUi ui;
    CSDevice d;
    d.DeviceType = 13;
    AttachController(d);
    GoodAddresses(d);
    d.NewMainIPMask = u"";
    // The complete write looks at every address, so the mask that did not block the name blocks it
    // here.
    EXPECT_FALSE(d.Link().ApplySettingsAlt());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], u"Error! Wrong IP Mask: ");
    // An AV-over-IP unit's video addresses are checked whatever is listed.
    ui.messages.clear();
    CSDevice unit;
    unit.DeviceType = 37;
    AttachController(unit);
    GoodAddresses(unit);
    // The list below holds only the name, yet this mask stops the write.
    unit.NewVideoIPMask = u"255.255";
    McChangeList name;
    name.Add(McSetting::Name);
    EXPECT_FALSE(unit.Link().ApplySettings(name));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], u"Error! Wrong Video IP Mask: 255.255");
}

TEST(DeviceLink, ApplySettingsOnABusyOrMissingLink)
{
    ScriptedDeviceUi ui;
    CSDevice none;
    GoodAddresses(none);
    EXPECT_FALSE(none.Link().ApplySettings());
    // No link at all: told too, with what was not sent.
    ASSERT_EQ(ui.messages.size(), 1u);
    // Position 0 means that the message begins with these words.
    EXPECT_EQ(ui.messages[0].Find(u"No setting was sent to "), 0);
    ui.messages.clear();

    CSDevice d;
    GoodAddresses(d);
    // One waiting entry is enough to make the link busy. The refused write must leave exactly that
    // entry in the queue.
    AttachController(d)->QueueOperation(1);
    EXPECT_FALSE(d.Link().ApplySettingsAlt());
    ASSERT_EQ(ui.messages.size(), 1u);  // the user learns why nothing happened
    EXPECT_EQ(PendingEntries(*d.Controller), std::vector<int>{1});
    DrainQueue(*d.Controller);
    EXPECT_TRUE(d.Link().ApplySettingsAlt());
    ASSERT_FALSE(d.Controller->IsQueueEmpty());
    EXPECT_EQ(PendingEntries(*d.Controller).back(), 23);  // every setting, closed by AppNET

    // A unit never read (address 0.0.0.0) is not written, and that is no success.
    CSDevice unread;
    GoodAddresses(unread);
    unread.NewMainIPAddress = u"0.0.0.0";
    AttachController(unread);
    EXPECT_FALSE(unread.Link().ApplySettingsAlt());
    EXPECT_FALSE(unread.Link().ApplySettings());
    EXPECT_TRUE(unread.Controller->IsQueueEmpty());
}

TEST(DeviceLink, ResetAndRebootNeedConfirmation)
{
    struct Case {
        // Lets one loop body run both calls, which differ only in the operation they queue.
        void (CDeviceLink::*call)();
        int code;
    };
    for (const Case& c : {Case{&CDeviceLink::ResetToFactoryDefault, 144}, Case{&CDeviceLink::RebootDevice, 145}}) {
        ScriptedDeviceUi ui;
        CSDevice d;
        AttachController(d);
        // 2 declines the question and 1 accepts it.
        ui.confirmAnswer = 2;
        (d.Link().*c.call)();
        EXPECT_TRUE(d.Controller->IsQueueEmpty());
        ui.confirmAnswer = 1;
        (d.Link().*c.call)();
        EXPECT_EQ(PendingEntries(*d.Controller), std::vector<int>{c.code});
        EXPECT_TRUE(ui.messages.empty());
        (d.Link().*c.call)();  // confirmed, but the link is busy
        EXPECT_EQ(PendingEntries(*d.Controller), std::vector<int>{c.code});
        EXPECT_EQ(ui.messages.size(), 1u);

        // Confirmed, but there is no link: the user is told, nothing is queued.
        CSDevice none;
        (none.Link().*c.call)();
        ASSERT_EQ(ui.messages.size(), 2u);
        EXPECT_NE(ui.messages[1].Find(u"the device is not connected (it has no controller link yet)"), -1)
            << ui.messages[1].ToUtf8();
        EXPECT_EQ(none.Controller, nullptr);
        // One question for each of the four calls: declined, accepted, busy and without a link.
        // The user is therefore asked before the state of the link is looked at.
        EXPECT_EQ(ui.confirmations, 4);
        EXPECT_EQ(none.GetLinkState(), 2);
    }
}

// What a new controller link of a serial/USB device does once open: a unit
// that replied within the last minute is not read again.
TEST(DeviceLink, SerialSessionOpensByTheReplyTimeRule)
{
    // Lets a case choose whether the frame reports status reading as on, which decides the session
    // of an AV-over-IP unit.
    struct StatusFrame : RecordingFrame {
        bool IsStatusReadOn() const override { return statusRead; }
        bool statusRead = false;
    };
    // A value no case uses as an age; a negative number alone would not do, because -100 stands
    // for a reply time in the future.
    constexpr int64_t NEVER = INT64_MIN;
    struct Case {
        const char* what;
        int type;
        int request, status;
        int64_t repliedSecondsAgo;
        bool statusRead;
        bool existingLink;
        int action;
    };
    // 59 and 62 seconds lie on either side of the one-minute limit with some room, since the clock
    // may tick between setting the reply time and Connect reading it. An age of -100 puts the
    // reply 100 seconds ahead of the clock, which counts as recent. The AV-over-IP types 38 and 39
    // never read the configuration here: they close, or close and read the status when the frame
    // has that turned on.
    const Case cases[] = {
        {"never replied: read", 12, 1, 0, NEVER, false, false, SESSION_READ_CONFIGURATION},
        {"replied 59 s ago", 12, 1, 0, 59, false, false, SESSION_CLOSE},
        {"replied 62 s ago", 12, 1, 0, 62, false, false, SESSION_READ_CONFIGURATION},
        {"reply time ahead of the clock", 12, 1, 0, -100, false, false, SESSION_CLOSE},
        {"neither flag", 12, 0, 0, NEVER, false, false, SESSION_CLOSE},
        {"AV-over-IP unit", 38, 1, 0, 62, false, false, SESSION_CLOSE},
        {"AV-over-IP unit, status reading", 38, 1, 0, 62, true, false, SESSION_CLOSE_READ_STATUS_ALL},
        {"existing link ignores flags and reply time", 12, 0, 0, 5, false, true, SESSION_READ_CONFIGURATION},
        {"existing link of an AV-over-IP unit", 39, 0, 0, 5, true, true, SESSION_CLOSE_READ_STATUS_ALL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDeviceUi ui;
        std::vector<std::string> log;
        StatusFrame frame;
        frame.statusRead = c.statusRead;
        CSDevice d;
        d.SetOwner(&frame);
        d.DeviceType = c.type;
        // The serial thread is what sends Connect down the serial route instead of TCP.
        d.SerialThread = new LoggingCommThread(log);
        // For a unit that never replied, the time keeps the value of a new device.
        if (c.repliedSecondsAgo != NEVER)
            d.LastReplyTime = static_cast<int64_t>(std::time(nullptr)) - c.repliedSecondsAgo;
        if (c.existingLink)
            AttachController(d);
        // Connect creates the controller link when there is none, and the session it chose is then
        // found in PendingAction.
        EXPECT_EQ(d.Link().Connect(c.request, c.status), 1);
        ASSERT_NE(d.Controller, nullptr);
        EXPECT_EQ(d.Controller->PendingAction, c.action);
    }
}

TEST(DeviceLink, ClosingAnAvoipUnitForgetsItsLastReply)
{
    ScriptedDeviceUi ui;
    std::vector<std::string> log;
    RecordingFrame frame;
    for (int type : {38, 12}) {
        CSDevice d;
        d.SetOwner(&frame);
        d.DeviceType = type;
        d.SerialThread = new LoggingCommThread(log);
        // Any non-zero mark will do: type 38 must drop it to 0, while type 12 keeps it.
        d.LastReplyTime = 1000;
        d.Link().CloseConnection();
        EXPECT_EQ(d.LastReplyTime, type == 38 ? 0 : 1000);
        // Closing removes the serial thread for both types, so the next connection starts without
        // one.
        EXPECT_EQ(d.SerialThread, nullptr);
    }
}

// The device holds one link: its callers and its console session reach the
// same object, and a link put in takes the place of the old one for both.
TEST(DeviceLink, TheConsoleSessionRunsOnTheLinkTheDeviceHolds)
{
    // Claims to be connected and keeps the commands it is given, so a session can run and be
    // inspected without a port or socket.
    struct RecordingLink : CDeviceLink {
        using CDeviceLink::CDeviceLink;
        bool IsConnected() override { return true; }
        int SendCommand(CString text) override
        {
            sent.push_back(text.ToUtf8());
            return 1;
        }
        std::vector<std::string> sent;
    };
    ScriptedDeviceUi ui;
    CSDevice d;
    // Both accessors must lead to one object, compared here through the CLinkUnitPort base.
    EXPECT_EQ(&d.LinkPort(), static_cast<CLinkUnitPort*>(&d.Link()));
    auto link = std::make_unique<RecordingLink>(d);
    // The plain pointer is taken before the move, because the unique_ptr is null afterwards.
    RecordingLink* installed = link.get();
    d.SetLink(std::move(link));
    EXPECT_EQ(&d.Link(), installed);
    EXPECT_EQ(&d.LinkPort(), static_cast<CLinkUnitPort*>(installed));
    // Passing null leaves the installed link in place, so callers may use Link() without a null
    // check.
    d.SetLink(nullptr);  // a device is never without a link
    EXPECT_EQ(&d.Link(), installed);

    // A control processor's session opens with the wake text, sent at once.
    d.DeviceType = 34;
    AttachController(d);
    d.Controller->OpenSession(SESSION_POLL);
    // The text reaches the installed link, which shows that the console session uses the
    // replacement and not the link the device was created with.
    EXPECT_EQ(installed->sent, std::vector<std::string>{ReadConsoleWords().WakeText.ToUtf8()});
    EXPECT_EQ(d.WakeOpen, 1);
}
