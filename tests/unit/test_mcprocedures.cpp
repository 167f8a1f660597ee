// The procedures of a console session: what each queues, by model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "comm/mc_consolewords.h"
#include "comm/mc_controller.h"
#include "comm/mc_operations.h"
#include "tests/support/devicetestsupport.h"

namespace {

using Entries = std::vector<int>;

// A queue entry is written as one int: the parameter times 256 plus the operation, so P(2, 62) is
// 2 * 256 + 62 = 574. With parameter 0 the value is the bare operation, which is why the first
// name read appears as 96 and the second as P(1, 96). The packing is unambiguous while the
// operation stays within 0 to 255.
constexpr int P(int parameter, int operation)
{
    return parameter * 256 + operation;
}

// Both copies of every written setting equal, as after a read of the unit.
void MarkRead(CSDevice& d)
{
    // In a chained assignment the New copy is written first and the current copy takes the same
    // value. A case that then alters one New field has exactly one difference for the write
    // procedures to find.
    d.DeviceName = d.NewDeviceName = u"Unit";
    // The leading 3A:C4:17 is what the cases below call the maker's MAC. Cases that need a foreign
    // or zero MAC replace NewMainMAC after this function has run.
    d.MainMAC = d.NewMainMAC = u"3A:C4:17:00:00:05";
    d.VideoMAC = d.NewVideoMAC = u"3A:C4:17:00:00:06";
    d.MainIPAddress = d.NewMainIPAddress = u"192.168.1.20";
    d.MainIPMask = d.NewMainIPMask = u"255.255.255.0";
    d.MainIPGateway = d.NewMainIPGateway = u"192.168.1.1";
    // The port is text, not a number, so a case can put "0023" against this "23" to test that the
    // comparison goes by value.
    d.MainIPPort = d.NewMainIPPort = u"23";
    d.VideoIPAddress = d.NewVideoIPAddress = u"169.254.1.20";
    d.VideoIPMask = d.NewVideoIPMask = u"255.255.0.0";
    d.VideoIPGateway = d.NewVideoIPGateway = u"169.254.0.1";
    // From here on the New copy is taken from whatever the device already holds. A case that needs
    // a particular current value, such as a DC mode of 3, has to set both copies itself after this
    // call.
    d.NewNdValue = d.NdValue;
    d.NewControl_Mode = d.Control_Mode;
    d.NewRcValue = d.RcValue;
    d.NewPcValue = d.PcValue;
    d.NewMain_APIPort = d.Main_APIPort;
    d.NewExpInputsNum = d.ExpInputsNum;
    d.NewExpOutputsNum = d.ExpOutputsNum;
    d.NewExpDevicesNum = d.ExpDevicesNum;
    d.NewSystemID = d.SystemID;
    // The arrays are copied whole, row 0 included. The size is taken from the current copy, so
    // both members must be arrays of equal size, or the copy would run over or leave a tail that
    // looks like a change.
    std::memcpy(d.NewPortMode, d.PortMode, sizeof d.PortMode);
    std::memcpy(d.NewAPIMode, d.APIMode, sizeof d.APIMode);
    std::memcpy(d.NewIRType, d.IRType, sizeof d.IRType);
    std::memcpy(d.NewLevel, d.Level, sizeof d.Level);
    std::memcpy(d.NewRSBaudrate, d.RSBaudrate, sizeof d.RSBaudrate);
    std::memcpy(d.NewRSLength, d.RSLength, sizeof d.RSLength);
    std::memcpy(d.NewRSParity, d.RSParity, sizeof d.RSParity);
    std::memcpy(d.NewRSStop, d.RSStop, sizeof d.RSStop);
    std::memcpy(d.NewAPIPort, d.APIPort, sizeof d.APIPort);
    std::memcpy(d.NewTxGID, d.TxGID, sizeof d.TxGID);
    std::memcpy(d.NewRxGID, d.RxGID, sizeof d.RxGID);
}

// A device of one type with its session, an owner whose TCP link takes
// every text, and scripted waits.
struct Rig {
    // Leaving out the setup gives an empty function object, and calling one would throw, hence the
    // test before it is used.
    explicit Rig(int type, std::function<void(CSDevice&)> setup = nullptr)
    {
        // The link is up by default so that a wake text can go out. A test of the failing case
        // turns this off after the rig is built.
        frame.tcpConnected = true;
        d.DeviceType = type;
        d.SetOwner(&frame);
        if (setup)
            setup(d);
        // The session is attached last, after the type, the owner and the setup of the case are in
        // place, so anything it reads from the device while being created already belongs to the
        // case.
        AttachController(d);
    }
    // The dereference relies on the constructor having attached a controller. A test that detached
    // it could no longer use this or Pending.
    DeviceController& c() { return *d.Controller; }
    Entries Pending() const { return PendingEntries(*d.Controller); }

    // Members are destroyed in reverse order, so the device goes first, while the frame it points
    // to as its owner and the scripted waits still exist. Moving the device above the frame would
    // leave it with a dangling owner during its destruction.
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    CSDevice d;
};

// The full read of a control processor, 38 entries: eleven for the unit, four for each of ports 1
// to 6, then 67, 69 and 95. Within a port the order is 62, 56, 58, 60, and the comparison is by
// order as well as by content. The opening test and the read test share this list, so a change to
// the read has to be made here once.
const Entries Type34Read = {2,  3,  4,  6,  7,  13, 14, 15, 16, 17, 35, P(1, 62), P(1, 56), P(1, 58), P(1, 60),
                            P(2, 62), P(2, 56), P(2, 58), P(2, 60), P(3, 62), P(3, 56), P(3, 58), P(3, 60),
                            P(4, 62), P(4, 56), P(4, 58), P(4, 60), P(5, 62), P(5, 56), P(5, 58), P(5, 60),
                            P(6, 62), P(6, 56), P(6, 58), P(6, 60), 67, 69, 95};

}  // namespace

// ---- opening ----------------------------------------------------------------------

TEST(McOpenSession, WakesAControlProcessorAndReadsItOnceOpened)
{
    Rig r(34);
    r.c().OpenSession(SESSION_READ_CONFIGURATION);
    // The wake text goes straight to the frame and does not pass through the queue. The queue
    // checked below holds nothing but the opening entry.
    EXPECT_EQ(r.frame.sentTexts, std::vector<CString>{ReadConsoleWords().WakeText});
    EXPECT_EQ(r.ui.waits, std::vector<int>{100});
    EXPECT_EQ(r.d.WakeOpen, 1);
    EXPECT_EQ(r.Pending(), Entries{MC_OP_OPEN});
    // The read is not queued yet. It is remembered as the pending action until the unit has
    // answered the opening.
    EXPECT_EQ(r.c().PendingAction, SESSION_READ_CONFIGURATION);

    // Emptying the queue removes the opening entry, so the next comparison shows just what the
    // answered opening adds.
    DrainQueue(r.c());
    r.c().OnSessionOpened();
    // The action has been used up and replaced by the closing one, so a further answered opening
    // cannot queue the 38 reads again.
    EXPECT_EQ(r.c().PendingAction, SESSION_CLOSE);
    EXPECT_EQ(r.Pending(), Type34Read);

    // The next answered opening only closes: the sleep text, once.
    DrainQueue(r.c());
    // The call is made twice on purpose. The first sends the sleep text and clears WakeOpen; the
    // second finds the flag at 0 and must send nothing, which the exact list of two texts below
    // proves.
    r.c().OnSessionOpened();
    r.c().OnSessionOpened();
    EXPECT_EQ(r.frame.sentTexts, (std::vector<CString>{ReadConsoleWords().WakeText, ReadConsoleWords().SleepText}));
    EXPECT_EQ(r.d.WakeOpen, 0);
    EXPECT_TRUE(r.c().IsQueueEmpty());
}

TEST(McOpenSession, AWakeThatCannotBeSentQueuesNothing)
{
    Rig r(34);
    // The rig starts with its link up, so the case takes the link down and also makes the frame's
    // connect result a failure.
    r.frame.tcpConnected = false;
    r.frame.connectResult = false;
    // A known action is put in place first. The check after the call can then tell an action left
    // alone from one overwritten by the requested read.
    r.c().PendingAction = SESSION_CLOSE;
    r.c().OpenSession(SESSION_READ_CONFIGURATION);
    EXPECT_TRUE(r.c().IsQueueEmpty());
    EXPECT_EQ(r.c().PendingAction, SESSION_CLOSE);
    EXPECT_EQ(r.d.WakeOpen, 0);
}

// Each row opens a session on a fresh device and compares the whole queue. The rows vary the type,
// the link kind, the handshake flag, the link state and the input and output counts, since these
// decide between the probe, the opening and the status read, and whether name reads follow.
TEST(McOpenSession, OpeningEntryAndNameReadsByModel)
{
    struct Case {
        const char* what;
        int type;
        int action;
        std::function<void(CSDevice&)> setup;
        Entries entries;
    };
    // Only the counts are set. The number of name entries expected for the 8x8 matrix follows from
    // them.
    auto eightByEight = [](CSDevice& d) {
        d.NumInputs = 8;
        d.NumOutputs = 8;
    };
    // The expected list has 33 entries: the opening, then eight for each of the operations 96 to
    // 99. The operation is the outer loop, so the eight entries of 96 come before the first of 97.
    // The list runs from P(0, 96) = 96 to P(7, 99) = 7 * 256 + 99 = 1891.
    Entries matrix = {MC_OP_OPEN};
    for (int op : {96, 97, 98, 99})
        for (int i = 0; i < 8; ++i)
            matrix.push_back(P(i, op));
    // The first four rows share type 0 and differ only in the link: USB without the handshake flag
    // gives the probe 150, USB with it and TCP give the opening 0, and the device's default link
    // kind gives the status read 95.
    const Case cases[] = {
        {"USB, model unknown, no handshake: the probe", 0, 0, [](CSDevice& d) { d.ConnectionKind = 0; }, {150}},
        {"USB, model unknown, handshake", 0, 0,
         [](CSDevice& d) {
             // The same USB link as in the row before, now with the handshake flag set below. That
             // flag alone turns the expected probe 150 into the opening 0.
             d.ConnectionKind = 0;
             d.OpensWithHandshake = 1;
         },
         {0}},
        {"TCP, model unknown", 0, 0, [](CSDevice& d) { d.ConnectionKind = 3; }, {0}},
        {"other link, model unknown", 0, 0, nullptr, {95}},
        {"8x8 matrix: opening and every name", 11, 0, eightByEight, matrix},
        {"8x8 matrix to the boot loader: no names", 11, SESSION_JUMP_BOOTLOADER, eightByEight, {0}},
        {"8x8 matrix already answering", 11, 0,
         [&](CSDevice& d) {
             // The counts are the same as for the full name read above, so the missing name
             // entries come from the link state set next and not from a count of zero.
             eightByEight(d);
             d.SetLinkState(1);
         },
         {0}},
        {"4x1 switcher: status read, device name, names", 6, 0,
         [](CSDevice& d) {
             // Two inputs and one output are read here as 96, P(1, 96) = 352 and 99, after the
             // status read 95 and the device name 137.
             d.NumInputs = 2;
             d.NumOutputs = 1;
         },
         {95, 137, 96, P(1, 96), 99}},
        {"FZ matrix of the second generation: no names", 12, 0,
         [](CSDevice& d) {
             // Four inputs are set to show that SpecControl is what holds the name reads back. The
             // next row leaves it alone, has two inputs and gets two name entries.
             d.SpecControl = 1;
             d.NumInputs = 4;
         },
         {95}},
        {"FZ matrix of the first generation", 12, 0, [](CSDevice& d) { d.NumInputs = 2; }, {95, 96, P(1, 96)}},
        {"AV-over-IP unit", 38, 0, nullptr, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig for each row starts with an empty queue and an empty frame record; with a
        // shared one, entries of earlier rows would add up.
        Rig r(c.type, c.setup);
        r.c().OpenSession(c.action);
        EXPECT_EQ(r.Pending(), c.entries);
        // Opening keeps the requested action as it is. It is the answer to the opening that may
        // change it, which the next test covers.
        EXPECT_EQ(r.c().PendingAction, c.action);
        EXPECT_TRUE(r.frame.sentTexts.empty());  // only a control processor is woken
    }
}

// The second half of an opening: the action is already pending and the unit has answered. The rows
// check which entries the action leads to for a type, what the action becomes and whether a line
// is logged.
TEST(McOpenSession, WhatAnAnsweredOpeningLeadsTo)
{
    struct Case {
        const char* what;
        int type;
        int action;
        Entries entries;
        int actionAfter;
        // A null pointer means that no log line is expected. It does not mean that the log is left
        // unchecked.
        const char16_t* logLine = nullptr;
        std::function<void(CSDevice&)> setup = nullptr;
    };
    // Read, boot loader jump and firmware load fall back to the closing action, even for a type
    // that queues nothing, so they run once. Poll, status, SRP and the system ID action stay
    // pending. In the row with the boot loader already answering, link state 1 replaces the jump
    // by a new opening 0 with the firmware load pending, so the loading waits for one more answer.
    const Case cases[] = {
        {"poll", 10, SESSION_POLL, {1}, SESSION_POLL},
        {"poll of a multiviewer: nothing", 29, SESSION_POLL, {}, SESSION_POLL},
        {"read of a type without it", 17, SESSION_READ_CONFIGURATION, {}, SESSION_CLOSE},
        {"to the boot loader", 10, SESSION_JUMP_BOOTLOADER, {12}, SESSION_CLOSE,
         u"[ts] AutoConfig: Jump to Bootloader\r\n"},
        {"boot loader already answering: its loading starts", 10, SESSION_JUMP_BOOTLOADER, {0},
         SESSION_DOWNLOAD_FIRMWARE, nullptr, [](CSDevice& d) { d.SetLinkState(1); }},
        {"firmware", 37, SESSION_DOWNLOAD_FIRMWARE, {8}, SESSION_CLOSE, u"[ts] AutoConfig: Load Firmware\r\n"},
        {"firmware of a type without it", 17, SESSION_DOWNLOAD_FIRMWARE, {}, SESSION_CLOSE},
        {"close, then status", 11, SESSION_CLOSE_READ_STATUS, {95}, SESSION_CLOSE_READ_STATUS},
        {"close, then status of a keypad: nothing", 31, SESSION_CLOSE_READ_STATUS, {}, SESSION_CLOSE_READ_STATUS},
        {"close, then the full status", 28, SESSION_CLOSE_READ_STATUS_ALL, {148}, SESSION_CLOSE_READ_STATUS_ALL},
        {"SRP", 37, SESSION_SRP, {153}, SESSION_SRP},
        {"SRP, second form", 37, SESSION_SRP_SECOND_FORM, {154}, SESSION_SRP_SECOND_FORM},
        {"clear system ID", 37, SESSION_CLEAR_SYSTEM_ID, {}, SESSION_CLEAR_SYSTEM_ID,
         u"[ts] Set Device (192.168.1.30) SysID to 0\r\n", [](CSDevice& d) { d.MainIPAddress = u"192.168.1.30"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r(c.type, c.setup);
        // The action is set by hand instead of through OpenSession, which would add its own
        // opening entry and wake text to what is compared.
        r.c().PendingAction = c.action;
        r.c().OnSessionOpened();
        EXPECT_EQ(r.Pending(), c.entries);
        EXPECT_EQ(r.c().PendingAction, c.actionAfter);
        // Whole lists are compared, so a surplus log line fails the row as well as a missing one.
        EXPECT_EQ(r.frame.logLines, c.logLine ? std::vector<CString>{c.logLine} : std::vector<CString>{});
    }
}

// ---- reads ------------------------------------------------------------------------

TEST(McReadProcedures, ConfigurationReadByModel)
{
    // The nine entries with which both control box lists begin. What follows depends on the
    // version.
    const Entries otherHead = {2, 3, 4, 6, 13, 14, 15, 16, 17};
    // The port part has 20 entries: these six, four for each of ports 1 to 3, and 86 for ports 2
    // and 3. The bare 80 is port 0's counterpart of P(1, 80), P(2, 80) and P(3, 80).
    Entries otherPorts = {P(1, 54), P(2, 54), P(3, 54), 74, 80, 78};
    for (int n = 1; n <= 3; ++n) {
        for (int op : {76, 80, 82, 84})
            otherPorts.push_back(P(n, op));
        // Port 1 has no entry 86, so a list built without this condition would have one entry too
        // many.
        if (n >= 2)
            otherPorts.push_back(P(n, 86));
    }
    // For version 2.0.0 the list is the head, the ports and a final 95, 30 entries in all.
    Entries controlBox = otherHead;
    controlBox.insert(controlBox.end(), otherPorts.begin(), otherPorts.end());
    controlBox.push_back(95);
    // For version 1.9.9 the list also has 30 entries, but with 70 between head and ports and no 95
    // at the end. A comparison by length alone would not tell the two apart.
    Entries olderControlBox = otherHead;
    olderControlBox.push_back(70);
    olderControlBox.insert(olderControlBox.end(), otherPorts.begin(), otherPorts.end());

    struct Case {
        const char* what;
        int type;
        Entries entries;
        bool repaint = false;
        std::function<void(CSDevice&)> setup = nullptr;
    };
    // Link state 1 stands for a unit answering from its boot loader. The rows that use it expect
    // the short read without port entries.
    auto linkUp = [](CSDevice& d) { d.SetLinkState(1); };
    // Versions are given as packed numbers: 1.9.9 is 1 * 10000 + 9 * 100 + 9 = 10909 and 2.0.0 is
    // 20000. The two control box rows therefore lie on either side of the change in the read list,
    // and they differ in the expected repaint too.
    const Case cases[] = {
        {"model unknown", 0, {1}},
        {"control processor", 34, Type34Read},
        {"control processor in its boot loader", 34, {2, 3, 4, 6, 7, 13, 14, 15, 16, 17}, false, linkUp},
        {"8x8 matrix", 11, {2, 3, 4, 6, 87, 89, 91, 93, 13, 14, 15, 16, 95}},
        {"keypad", 31, {2, 3, 4, 6, 74, 80, P(1, 80), P(2, 80), P(2, 86), 13, 14, 15, 16}, true},
        {"wall keypad", 28, {2, 3, 4, 6, 13, 14, 15, 16}, true},
        {"decoder", 38, {2, 3, 4, 6, 13, 14, 15, 16, 155, 95, 147, 154}},
        {"encoder", 39, {2, 3, 4, 6, 13, 14, 15, 16, 155, 95, 154}},
        {"encoder in its boot loader", 37, {2, 3, 4, 6, 13, 14, 15, 16}, false, linkUp},
        {"CC matrix", 1, {2, 3, 4, 6, 13, 14, 15, 16, 95}},
        {"FZ matrix", 12, {95}},
        {"control box 2.0.0", 32, controlBox, false, [](CSDevice& d) { d.MainVersionNumber = 20000; }},
        {"control box 1.9.9", 32, olderControlBox, true, [](CSDevice& d) { d.MainVersionNumber = 10909; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r(c.type, c.setup);
        r.c().QueueReadConfiguration();
        EXPECT_EQ(r.Pending(), c.entries);
        // The rows without a repaint are checked for exactly zero, so a repaint added for one
        // model cannot spread to others unnoticed.
        EXPECT_EQ(r.frame.repaints, c.repaint ? 1 : 0);
    }
}

// The short procedures, each called directly on a session that has not been opened. Many rows come
// in pairs, one where the entry is queued and one where type, link state or argument must keep the
// queue empty.
TEST(McReadProcedures, SingleEntryBuilders)
{
    struct Case {
        const char* what;
        int type;
        // The row carries the call itself, so procedures with different arguments fit into one
        // table and one loop.
        std::function<void(DeviceController&)> call;
        Entries entries;
        std::function<void(CSDevice&)> setup = nullptr;
    };
    auto linkUp = [](CSDevice& d) { d.SetLinkState(1); };
    // The status row for a control box is run with and without this setup. Only the one with two
    // inputs expects 95.
    auto twoInputs = [](CSDevice& d) { d.NumInputs = 2; };
    // In the preview rows the second argument becomes the parameter and the operation depends on
    // the types: (40, 3) on type 37 gives P(3, 127) = 895, and (37, 2) on type 38 gives P(2, 126)
    // = 638. A unit number of 0 gives nothing, and neither does a switcher.
    const Case cases[] = {
        {"device name", 3, [](DeviceController& c) { c.QueueReadDeviceName(); }, {1}},
        {"status of a switcher", 10, [](DeviceController& c) { c.QueueStatusRead(); }, {95}},
        {"status of a type without it", 3, [](DeviceController& c) { c.QueueStatusRead(); }, {}},
        {"status of a one-input control box", 32, [](DeviceController& c) { c.QueueStatusRead(); }, {}},
        {"status of a two-input control box", 32, [](DeviceController& c) { c.QueueStatusRead(); }, {95}, twoInputs},
        {"status while in the boot loader", 10, [](DeviceController& c) { c.QueueStatusRead(); }, {}, linkUp},
        {"poll", 3, [](DeviceController& c) { c.QueuePoll(); }, {95}},
        {"poll of a unit", 40, [](DeviceController& c) { c.QueuePoll(); }, {95, 154}},
        {"full status", 3, [](DeviceController& c) { c.QueueReadStatusAll(); }, {148}},
        {"to the application", 31, [](DeviceController& c) { c.QueueJumpToApplication(); }, {9}},
        {"to the application, other type", 12, [](DeviceController& c) { c.QueueJumpToApplication(); }, {}},
        {"reset all", 41, [](DeviceController& c) { c.QueueResetAll(); }, {135}},
        {"reset all in the boot loader", 41, [](DeviceController& c) { c.QueueResetAll(); }, {}, linkUp},
        {"factory default", 3, [](DeviceController& c) { c.QueueFactoryDefault(); }, {144}},
        {"reboot of a control box", 32, [](DeviceController& c) { c.QueueReboot(); }, {143}},
        {"reboot of another type", 31, [](DeviceController& c) { c.QueueReboot(); }, {145}},
        {"SPM", 37, [](DeviceController& c) { c.QueueSpm(); }, {152}},
        {"decoder preview", 37, [](DeviceController& c) { c.QueuePreviewCommand(40, 3); }, {P(3, 127)}},
        {"encoder preview", 38, [](DeviceController& c) { c.QueuePreviewCommand(37, 2); }, {P(2, 126)}},
        {"preview of unit 0", 37, [](DeviceController& c) { c.QueuePreviewCommand(40, 0); }, {}},
        {"preview on a switcher", 10, [](DeviceController& c) { c.QueuePreviewCommand(40, 3); }, {}},
        {"operation 100 on the 8x8 matrix", 11, [](DeviceController& c) { c.QueueOp100(4); }, {P(4, 100)}},
        {"operation 100 elsewhere", 10, [](DeviceController& c) { c.QueueOp100(4); }, {}},
        {"operation 103, any type", 3, [](DeviceController& c) { c.QueueOp103(1); }, {P(1, 103)}},
        {"operation 128 on a DSP matrix", 9, [](DeviceController& c) { c.QueueOp128(2); }, {P(2, 128)}},
        {"operation 129 on a DSP matrix", 9, [](DeviceController& c) { c.QueueOp129(2); }, {}},
        {"save after a download", 28, [](DeviceController& c) { c.QueueSaveSettings(); }, {10, 11}},
        {"save after a download, other type", 12, [](DeviceController& c) { c.QueueSaveSettings(); }, {}},
        {"set clock", 34, [](DeviceController& c) { c.QueueSetClock(); }, {72, 7}},
        {"set clock of an 8x8 matrix", 11, [](DeviceController& c) { c.QueueSetClock(); }, {}},
        {"names of an FZ matrix", 12, [](DeviceController& c) { c.QueueReadNames(); }, {96}, [](CSDevice& d) {
             d.NumInputs = 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r(c.type, c.setup);
        c.call(r.c());
        EXPECT_EQ(r.Pending(), c.entries);
        // Rows that expect an empty queue must be silent too: a procedure that does not apply to a
        // type is skipped without a log line.
        EXPECT_TRUE(r.frame.logLines.empty());
    }
}

// ---- configuration writes ---------------------------------------------------------

namespace {

// One row of the write tables. The change is applied to a device whose settings all match, so an
// empty change means that nothing differs, and the entries are compared in their exact order.
struct WriteCase {
    const char* what;
    int type;
    std::function<void(CSDevice&)> change;
    Entries entries;
};

// The flag alt selects the procedure: QueueWriteSettings is tested for writing differences,
// QueueWriteSettingsAlt for writing the settings whether changed or not.
void RunWrites(const std::vector<WriteCase>& cases, bool alt, bool serviceMode = false)
{
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r(c.type, [&c](CSDevice& d) {
            // The matching copies come first and the change of the row second. The other way round
            // MarkRead would overwrite the change and the row would test an unchanged device.
            MarkRead(d);
            if (c.change)
                c.change(d);
        });
        // The service mode belongs to the frame, so it can be set once the rig exists, but it has
        // to be in place before the write procedure runs.
        r.frame.serviceMode = serviceMode;
        if (alt)
            r.c().QueueWriteSettingsAlt();
        else
            r.c().QueueWriteSettings();
        EXPECT_EQ(r.Pending(), c.entries);
        EXPECT_TRUE(r.frame.logLines.empty());
    }
}

}  // namespace

// An unchanged device queues nothing, not even a closing entry. An address change adds its own
// entries and then a closing 23, 25 or 143 depending on the model, while a changed name or RC
// value alone has no closing entry. In the last row both levels are NaN, which never compares
// equal to itself, so P(1, 55) is queued although the copies are the same.
TEST(McWriteProcedures, ChangedSettingsByModel)
{
    RunWrites(
        {
            {"nothing changed", 34, nullptr, {}},
            {"control processor, gateway", 34, [](CSDevice& d) { d.NewMainIPGateway = u"192.168.1.254"; }, {21, 23}},
            {"control processor, name, RC, port and address", 34,
             [](CSDevice& d) {
                 d.NewDeviceName = u"Lobby";
                 d.NewRcValue = 2;
                 d.NewMainIPPort = u"0023";  // the same number
                 // The zeros in front do not count, but 21 against 20 in the last part does. The
                 // address therefore gives entry 19, while the port above gives none, and the list
                 // is 33, 42, 19, 23.
                 d.NewMainIPAddress = u"192.168.001.021";
             },
             {33, 42, 19, 23}},
            {"control processor, MAC to zeros", 34, [](CSDevice& d) { d.NewMainMAC = u"00:00:00:00:00:00"; }, {}},
            {"CC matrix, RC: read back", 2, [](CSDevice& d) { d.NewRcValue = 2; }, {35}},
            {"FZ matrix, mask", 13, [](CSDevice& d) { d.NewMainIPMask = u"255.255.0.0"; }, {141, 25}},
            {"FZ matrix, MAC to zeros is written", 12, [](CSDevice& d) { d.NewMainMAC = u"00:00:00:00:00:00"; },
             {139, 25}},
            {"8x8 matrix, name and input count", 11,
             [](CSDevice& d) {
                 d.NewDeviceName = u"Rack";
                 d.NewExpInputsNum = 4;
             },
             {33, 112}},
            {"keypad, DC", 31, [](CSDevice& d) { d.NewControl_Mode = 1; }, {73, 143}},
            {"keypad, DC and address", 31,
             [](CSDevice& d) {
                 // The same DC change as in the row before, which closed with 143. With an address
                 // change beside it the list closes with 23 instead.
                 d.NewControl_Mode = 1;
                 d.NewMainIPAddress = u"192.168.1.30";
             },
             {73, 19, 23}},
            {"keypad, serial port 2", 31, [](CSDevice& d) { d.NewRSParity[2] = 2; }, {P(2, 85), 143}},
            {"wall plate, address", 20, [](CSDevice& d) { d.NewMainIPAddress = u"192.168.1.30"; }, {24, 25}},
            {"wall plate, port is not written", 20, [](CSDevice& d) { d.NewMainIPPort = u"2323"; }, {}},
            {"camera: nothing", 47, [](CSDevice& d) { d.NewDeviceName = u"Cam"; }, {}},
            {"old decoder, system ID", 42,
             [](CSDevice& d) {
                 // The system ID change is the same in both decoder rows. At 10100 it brings 27
                 // and 30 as well, at 10200 just 32 and the closing 143.
                 d.MainVersionNumber = 10100;
                 d.NewSystemID = 5;
             },
             {32, 27, 30, 143}},
            {"new decoder, system ID", 42,
             [](CSDevice& d) {
                 d.MainVersionNumber = 10200;
                 d.NewSystemID = 5;
             },
             {32, 143}},
            {"unit, MAC not of the maker", 37, [](CSDevice& d) { d.NewMainMAC = u"00:11:22:33:44:55"; }, {}},
            {"unit, maker's MAC", 37, [](CSDevice& d) { d.NewMainMAC = u"3a:c4:17:00:00:09"; }, {139, 143}},
            {"unit in its boot loader, maker's MAC", 37,
             [](CSDevice& d) {
                 // With link state 1 the same MAC is written by entry 18 in place of the 139 of
                 // the row before.
                 d.SetLinkState(1);
                 d.NewMainMAC = u"3a:c4:17:00:00:09";
             },
             {18, 143}},
            {"unit, port 1 to control mode 1", 37, [](CSDevice& d) { d.NewAPIMode[1] = 1; },
             {P(1, 115), P(1, 121), P(1, 122), P(1, 123), P(1, 124), 143}},
            {"unit, RS-232 port 2 speed", 40,
             [](CSDevice& d) {
                 // Both copies of the port mode are set so that the mode itself is no change. What
                 // remains is the speed, written as P(2, 121) = 633.
                 d.PortMode[2] = d.NewPortMode[2] = 3;
                 d.NewRSBaudrate[2] = 9600;
             },
             {P(2, 121)}},
            {"unit, IR port 1 setting", 40,
             [](CSDevice& d) {
                 // Again both copies of the mode are equal, which leaves the IR setting as the one
                 // difference and P(1, 125) = 381 as the one entry.
                 d.PortMode[1] = d.NewPortMode[1] = 1;
                 d.NewIRType[1] = 2;
             },
             {P(1, 125)}},
            {"two-port unit, port 3 is not written", 41, [](CSDevice& d) { d.NewTxGID[3] = 9; }, {}},
            {"unit, ND and second MAC", 38,
             [](CSDevice& d) {
                 d.NewNdValue = 1;
                 d.NewVideoMAC = u"3a:c4:17:00:00:07";
             },
             {71, 25, 134, 135, 143}},
            {"control box, PC with DC 3", 32,
             [](CSDevice& d) {
                 // PC is written only in the first of these two rows, where DC is 3 in both
                 // copies. The next row makes the same PC change with DC 1 and expects an empty
                 // queue.
                 d.Control_Mode = d.NewControl_Mode = 3;
                 d.NewPcValue = 2;
             },
             {77, 143}},
            {"control box, PC with DC 1", 32,
             [](CSDevice& d) {
                 d.Control_Mode = d.NewControl_Mode = 1;
                 d.NewPcValue = 2;
             },
             {}},
            {"control box, RSO of port 3 and ND", 32,
             [](CSDevice& d) {
                 d.NewLevel[3] = 3.0f;
                 d.NewNdValue = 1;
             },
             {P(3, 55), 71, 23}},
            {"control box, RSO that cannot be compared", 32, [](CSDevice& d) { d.Level[1] = d.NewLevel[1] = std::nanf(""); },
             {P(1, 55), 143}},
        },
        false);
}

// Nothing needs to differ here: a row without a change still expects the model's full list. What
// the rows vary is the MAC, which is left out when it is zero, not of the maker or, for some
// models, outside the service mode.
TEST(McWriteProcedures, EverySettingOfTheModel)
{
    Entries unit = {33, 32, 79};
    // Six entries for each of three ports, in this order and not in ascending order, bring the
    // unit's list from 3 to 21 entries.
    for (int n = 1; n <= 3; ++n)
        for (int op : {117, 115, 116, 118, 119, 120})
            unit.push_back(P(n, op));
    const Entries unitTail = {141, 142, 140, 24, 25, 28, 29, 27, 30, 143};
    Entries foreignMacUnit = unit;
    foreignMacUnit.insert(foreignMacUnit.end(), unitTail.begin(), unitTail.end());
    Entries makersMacUnit = unit;
    // Entry 139 between the ports and the tail is the whole difference between the two lists: 31
    // entries with a foreign MAC and 32 with the maker's.
    makersMacUnit.push_back(139);
    makersMacUnit.insert(makersMacUnit.end(), unitTail.begin(), unitTail.end());

    Entries controlBox = {33, P(1, 55), P(2, 55), P(3, 55), 73, 77, 79};
    for (int n = 1; n <= 3; ++n) {
        for (int op : {75, 79, 81, 83})
            controlBox.push_back(P(n, op));
        // As in the read, the last entry of the port group is missing for port 1, so the groups
        // have four, five and five entries.
        if (n >= 2)
            controlBox.push_back(P(n, 85));
    }
    for (int op : {20, 21, 22, 71, 19, 23})
        controlBox.push_back(op);

    RunWrites(
        {
            {"control processor", 34, nullptr, {33, 42, 18, 20, 21, 22, 19, 23}},
            {"control processor with a zero MAC", 34, [](CSDevice& d) { d.NewMainMAC = u"00:00:00:00:00:00"; },
             {33, 42, 20, 21, 22, 19, 23}},
            {"CC matrix outside the service mode", 10, nullptr, {33, 35, 20, 21, 22, 19, 23}},
            {"FZ matrix outside the service mode", 12, nullptr, {136, 141, 142, 140, 24, 23}},
            {"8x8 matrix", 11, nullptr, {33, 112, 113, 114, 88, 20, 21, 71, 19, 23}},
            {"keypad", 31, nullptr, {33, 73, 79, P(1, 79), P(2, 79), P(2, 85), 20, 21, 71, 19, 23}},
            {"wall plate", 25, nullptr, {136, 139, 141, 142, 24, 25}},
            {"multiviewer: no MAC", 29, nullptr, {136, 141, 142, 24, 25}},
            {"unit with a MAC not of the maker", 37, [](CSDevice& d) { d.NewMainMAC = u"00:11:22:33:44:55"; },
             foreignMacUnit},
            {"unit with the maker's MAC", 37, nullptr, makersMacUnit},
            {"control box with DC 3", 32, [](CSDevice& d) { d.NewControl_Mode = 3; }, controlBox},
        },
        true);

    // In the service mode the unit's list gains 134 and 135 between 25 and 28 and grows from 32 to
    // 34 entries.
    Entries serviceUnit = unit;
    serviceUnit.push_back(139);
    for (int op : {141, 142, 140, 24, 25, 134, 135, 28, 29, 27, 30, 143})
        serviceUnit.push_back(op);
    RunWrites(
        {
            {"CC matrix in the service mode", 10, nullptr, {33, 35, 18, 20, 21, 22, 19, 23}},
            {"FZ matrix in the service mode", 12, nullptr, {136, 139, 141, 142, 140, 24, 23}},
            {"unit in the service mode", 37, nullptr, serviceUnit},
        },
        true, true);
}

// A '>' ends a prompt, a ')' closes a word, and line ends split a command, so a name with one of
// them must not go out. Each name is tried with three procedures on one rig, and the gateway
// change shows that the other writes still take place.
TEST(McWriteProcedures, NamesThatWouldBreakACommandAreRefused)
{
    for (const char16_t* name : {u"Hall>1", u"Hall)", u"Hall\r(SPCDF", u"Hall\n"}) {
        SCOPED_TRACE(CString(name).ToUtf8());
        Rig r(34, [name](CSDevice& d) {
            MarkRead(d);
            d.NewDeviceName = name;
            d.NewMainIPGateway = u"192.168.1.254";
        });
        r.c().QueueWriteSettings();
        EXPECT_EQ(r.Pending(), (Entries{21, 23}));  // the rest of the procedure goes on
        // This has to be an ASSERT, since the next line reads element 0 and must not be reached
        // with an empty log.
        ASSERT_EQ(r.frame.logLines.size(), 1u);
        EXPECT_NE(r.frame.logLines[0].Find(u"not written"), -1);

        DrainQueue(r.c());
        // Only the session's type code is changed, so the same device with the same bad name is
        // now treated as another model.
        r.c().TypeCode = 13;
        r.c().QueueWriteSettingsAlt();
        EXPECT_EQ(r.Pending(), (Entries{141, 142, 140, 24, 23}));  // no SPCWN

        DrainQueue(r.c());
        r.c().TypeCode = 37;
        r.c().QueueWriteNetworkSettings();
        EXPECT_EQ(r.Pending(), (Entries{32, 142, 24, 25, 29, 27, 30, 143}));  // no SaveUN
        // The log is not cleared between the calls, so three lines mean one refusal for each of
        // the three procedures.
        EXPECT_EQ(r.frame.logLines.size(), 3u);
    }
}

// Writing a device whose settings were never read would send empty values to it. The three
// procedures are called one after the other on one rig, and a single check at the end covers them
// together.
TEST(McWriteProcedures, AUnitNeverReadIsNotWritten)
{
    for (int type : {34, 12, 11, 20, 37, 32}) {
        SCOPED_TRACE(type);
        Rig r(type);  // a new device: the working addresses are empty
        r.c().QueueWriteSettingsAlt();
        r.c().QueueWriteSettings();
        r.c().QueueWriteNetworkSettings();
        EXPECT_TRUE(r.c().IsQueueEmpty());
        // Type 37 is the one type of the list that reaches 37: there the three calls give three
        // lines. For the other types one of the calls returns without a line, which leaves two.
        EXPECT_EQ(r.frame.logLines.size(), type >= 37 ? 3u : 2u);

        // The second rig has matching settings but an address of all zeros, which has to block the
        // write just as an empty one does.
        Rig zeros(type, [](CSDevice& d) {
            MarkRead(d);
            d.NewMainIPAddress = u"0.0.0.0";
        });
        zeros.c().QueueWriteSettingsAlt();
        EXPECT_TRUE(zeros.c().IsQueueEmpty());
    }
}

TEST(McWriteProcedures, SaveMacOfAUnit)
{
    struct Case {
        const char* what;
        int type;
        int linkState;
        const char16_t* mac;
        Entries entries;
    };
    // The first row meets the conditions for saving. Each later row breaks one of them: the link
    // state, a MAC that differs from the current one, the maker's prefix, the type. An entry in
    // such a row points to the condition that was lost.
    const Case cases[] = {
        {"maker's MAC, unit answering", 38, 1, u"3a:c4:17:00:00:09", {18}},
        {"not answering", 38, 2, u"3a:c4:17:00:00:09", {}},
        {"unchanged", 38, 1, u"3A:C4:17:00:00:05", {}},
        {"not the maker's", 38, 1, u"00:11:22:00:00:09", {}},
        {"not a unit", 34, 1, u"3a:c4:17:00:00:09", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r(c.type, [&c](CSDevice& d) {
            MarkRead(d);
            d.SetLinkState(c.linkState);
            d.NewMainMAC = c.mac;
        });
        r.c().QueueSaveMac();
        EXPECT_EQ(r.Pending(), c.entries);
    }
}
