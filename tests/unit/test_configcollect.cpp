// A unit's configuration collection, without windows: the connect for the
// collecting dialog and the read its session queues, the endings that reach
// the dialog exactly once, and the collection itself against the simulated
// unit's records (the record filled, the failures, walls and mosaics, the
// late names of old NX5700 firmware, the comparison with a switcher).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <array>
#include <functional>

#include "comm/commthread.h"
#include "comm/mc_controller.h"
#include "comm/mc_operations.h"
#include "comm/configchecktargets.h"
#include "tests/support/devicetestsupport.h"
#include "comm/scanprogress.h"
#include "tests/support/srptestsupport.h"

namespace {

using Events = std::vector<std::string>;

// Writes to a log it shares with the frame and the scripted UI, so one comparison checks the order
// of calls across them. A call that arrives while ReadingDialog is still set gets " (still bound)"
// appended, which makes an exact comparison fail; unbinding before notifying is thus checked
// without an assertion of its own.
class FakeReading : public CAllSwReadingTarget {
public:
    explicit FakeReading(Events& log, CSDevice& unit) : m_log(log), m_unit(unit) {}
    void OnReadTimeout() override { Note("read timeout"); }
    void ReadNextUnit() override { Note("read next unit"); }
    void SetStatusText(const CString& text) override { Note("status " + text.ToUtf8()); }
    void SetReadResult(int result) override { Note("result " + std::to_string(result)); }

private:
    // Every call finds the unit already unbound.
    void Note(const std::string& what) { m_log.push_back(what + (m_unit.ReadingDialog ? " (still bound)" : "")); }
    Events& m_log;
    CSDevice& m_unit;
};

class CollectFrame : public RecordingFrame {
public:
    // ConnectTcp below does not touch tcpConnected, so the flag is raised here once and stays up
    // even when connectResult makes a connect fail.
    explicit CollectFrame(Events& log) : m_log(log) { tcpConnected = true; }
    void LogTimed(const CString& text) override { m_log.push_back("log " + text.ToUtf8()); }
    void SetCurrentDevice(CSDevice* device) override { m_log.push_back(device ? "current unit" : "current none"); }
    bool StartDeviceTimer(CSDevice*, double seconds) override
    {
        // std::to_string prints a double with six decimals, so an interval of 0.01 appears as
        // "0.010000" in the expected events.
        m_log.push_back("poll timer " + std::to_string(seconds));
        return true;
    }
    void StopDeviceTimer(CSDevice*) override { m_log.push_back("stop timer"); }
    void DisconnectTcp() override { m_log.push_back("disconnect"); }
    bool ConnectTcp(const CString& address, const CString& port) override
    {
        // Logged before the result is returned, so a refused connect leaves its line too.
        m_log.push_back("connect " + (address + u":" + port).ToUtf8());
        return connectResult;
    }

private:
    Events& m_log;
};

// Member order matters: events comes first because ui, frame and reading keep a pointer or
// reference to it, and unit follows frame because it points to it as its owner. Destruction runs
// in reverse, so the log outlives its writers and the frame outlives the unit.
struct CollectRig {
    CollectRig()
    {
        ui.log = &events;
        unit.DeviceType = 38;
        unit.LinkState = 2;
        unit.ConnectionKind = 3;
        unit.MainIPAddress = u"192.168.001.051";
        unit.MainIPPort = u"23";
        unit.SetOwner(&frame);
    }
    // Returns the events so far and leaves the log empty, so the next check sees only what
    // happened since the previous call.
    Events Take()
    {
        Events out;
        out.swap(events);
        return out;
    }
    Events events;
    ScriptedDeviceUi ui;
    CollectFrame frame{events};
    CSDevice unit;
    FakeReading reading{events, unit};
};

}  // namespace

TEST(ConfigCollect, AUnitThatCannotBeReachedEndsAsATimeoutAtOnce)
{
    CollectRig r;
    r.frame.connectResult = false;
    r.unit.Configuration().ConnectForConfigRead(&r.reading);
    // The exact list fixes the order: the unit is current during the connect and is released
    // before the dialog hears of the failure. The dialog gets the time-out and the request for the
    // next unit, but no result.
    EXPECT_EQ(r.Take(), (Events{"current unit", "connect 192.168.001.051:23",
                                "log Can't connect to Device for collecting configuration info.\r\n", "current none",
                                "read timeout", "read next unit"}));
    EXPECT_EQ(r.unit.ReadingDialog, nullptr);
    // The session mode and the full time-out are set although the link never came up.
    EXPECT_EQ(r.unit.SessionMode, 1);
    EXPECT_EQ(r.unit.Configuration().ConfigTimeoutTicks, 300);

    // Without a dialog nothing starts.
    r.unit.Configuration().ConnectForConfigRead(nullptr);
    // An empty log also means that the current unit was not changed and no connect was tried.
    EXPECT_TRUE(r.Take().empty());
}

TEST(ConfigCollect, AReachedUnitOpensItsSessionAndReadsItsConfiguration)
{
    CollectRig r;
    // A link left by an editor session with its type code cleared.
    DeviceController& c = *AttachController(r.unit);
    // A cleared type code lets the later check for 38 prove that the connect copies the unit's
    // DeviceType into a controller that already exists.
    c.TypeCode = 0;
    r.unit.Configuration().ConnectForConfigRead(&r.reading);
    EXPECT_EQ(r.Take(), (Events{"current unit", "connect 192.168.001.051:23", "wait 50", "poll timer 0.010000"}));
    EXPECT_EQ(c.TypeCode, 38);
    EXPECT_EQ(r.unit.ReadingDialog, &r.reading);
    EXPECT_EQ(c.PendingAction, SESSION_SRP_SECOND_FORM);
    // Only the opening is queued at this point; the configuration reads are added by
    // OnSessionOpened, once the unit has answered.
    EXPECT_EQ(PendingEntries(c), std::vector<int>{MC_OP_OPEN});

    // Once open: the unit's whole configuration read, ending with its switch data.
    DrainQueue(c);
    // Called directly in place of a unit's reply. The queue was drained first, so what is pending
    // afterwards was queued by this call alone.
    c.OnSessionOpened();
    const std::vector<int> read = PendingEntries(c);
    // An ASSERT, because back() on an empty vector is undefined. More than two entries shows that
    // the read is longer than a status and the switch data.
    ASSERT_GT(read.size(), 2u);
    EXPECT_EQ(read.back(), MC_OP_SRP_SECOND_FORM);
    EXPECT_NE(std::find(read.begin(), read.end(), MC_OP_STA), read.end());

    // Without a bound dialog the opening asks for the switch data only.
    r.unit.ReadingDialog = nullptr;
    // Removes the reads left by the first opening; otherwise the exact comparison below would find
    // them as well.
    DrainQueue(c);
    c.OnSessionOpened();
    EXPECT_EQ(PendingEntries(c), std::vector<int>{MC_OP_SRP_SECOND_FORM});
}

// The first tick sends the status read, then MC_REPLY_TIMEOUT_TICKS further ticks pass with no
// reply, which raises the count to exactly one. Opening a session sets it back to zero, so misses
// from an earlier session do not carry over.
TEST(ConfigCollect, AGivenUpReplyIsCountedUntilTheSessionOpensAgain)
{
    CollectRig r;
    DeviceController& c = *AttachController(r.unit);
    c.QueueStatusRead();
    c.OnTick();  // sent
    for (int i = 0; i < MC_REPLY_TIMEOUT_TICKS; ++i)
        c.OnTick();
    EXPECT_EQ(c.GivenUpReplies, 1);
    c.OpenSession(SESSION_SRP_SECOND_FORM);
    EXPECT_EQ(c.GivenUpReplies, 0);
}

TEST(ConfigCollect, AnAbandonedReadEndsTheSessionWithoutAWord)
{
    CollectRig r;
    r.unit.Configuration().ConnectForConfigRead(&r.reading);
    // Drops the events of the start, so that the loop below looks only at what abandoning the read
    // produces.
    r.Take();
    r.unit.Configuration().AbandonConfigRead();
    EXPECT_EQ(r.unit.ReadingDialog, nullptr);
    EXPECT_TRUE(r.unit.Controller->IsQueueEmpty());
    // The text "read " matches both "read timeout" and "read next unit", the two calls that would
    // move the dialog on. Lines from taking down the link, such as "stop timer", are allowed.
    for (const std::string& e : r.Take())
        EXPECT_EQ(e.find("read "), std::string::npos) << e;
    // A second call (the dialog's destructor after its Escape) does nothing.
    r.unit.Configuration().AbandonConfigRead();
    EXPECT_TRUE(r.Take().empty());
}

// ---- the collection itself ----------------------------------------------------

namespace {

using srptest::SrpUnitFrame;

class FakeScanDialog : public CScanProgressView {
public:
    void SetProgress(int percent) override { events.push_back("progress " + std::to_string(percent)); }
    void SetStatusText(const CString& text, int line) override
    {
        events.push_back("status " + text.ToUtf8() + " " + std::to_string(line));
    }
    void SetFound(int found) override { events.push_back("found " + std::to_string(found)); }
    // Stays 0 whatever SetFound was given, so a test has to read the count from the recorded
    // events.
    int GetFound() const override { return 0; }
    LRESULT OnScanFinished(WPARAM, LPARAM) override
    {
        events.push_back("finished");
        return 0;
    }
    void SetCurrentPort(const CString&) override {}
    Events events;
};

class UsbScanFrame : public SrpUnitFrame {
public:
    CScanProgressView* GetUsbScanDialog() const override { return dialog; }
    // Null unless a test sets it, so the other collections run with no USB scan open.
    CScanProgressView* dialog = nullptr;
};

// Its first three bytes also begin the MAC addresses expected in the input table, whose entries
// carry just the last three: 0A 0B 0C becomes 3a:c4:17:0a:0b:0c.
const std::array<uint8_t, 6> UnitMac = {0x3A, 0xC4, 0x17, 0x0D, 0xE0, 0x5F};

// Holds a unit, the frame that plays its answers and the configuration those answers are built
// from. config is declared last but is ready when the constructor body calls Answer(), since all
// members are initialised before the body runs.
struct GatherRig {
    GatherRig()
    {
        srptest::FillUnit(unit);
        // A name that the stored configuration does not use, so that a later "Hall Dec" must have
        // come from the collection.
        unit.DeviceName = u"old";
        unit.SetOwner(&frame);
        frame.macAnswer = zvsim::BuildMacAnswer(UnitMac);
        Answer();
    }
    // Turns config into reply bytes at the moment of the call. A test that changes config
    // afterwards must call this again, or the unit still answers with the earlier values.
    void Answer() { frame.reply = zvsim::BuildSrpReply(config); }
    // The collection has ended when this returns, so the tests check its results straight away
    // without ticking a timer.
    void Run() { unit.Configuration().RequestDeviceConfigByMac(0); }
    unsigned Bits() const { return srptest::FailureBits(frame); }
    srptest::HookedDeviceUi ui;
    UsbScanFrame frame;
    srptest::RestartRecordingUnit unit;
    zvsim::SrpUnitConfig config = srptest::StoredConfig();
};

}  // namespace

TEST(ConfigCollect, TheUnitsStoredConfigurationFillsItsRecord)
{
    GatherRig r;
    // The unit echoes the question before its answer; three inputs go into an
    // empty table.
    r.frame.macAnswer = "(GetMacAddr)" + r.frame.macAnswer;
    // The trailing blanks of "Enc A  " are there to be trimmed, and the third entry covers short
    // octets and MAC bytes of 0xFF and 0x00.
    r.config.inputs = {{1, 11, {192, 168, 1, 51}, {0x0A, 0x0B, 0x0C}, "Enc A  "},
                       {2, 12, {192, 168, 1, 61}, {0x1A, 0x1B, 0x1C}, "Enc B"},
                       {3, 13, {10, 0, 0, 7}, {0xFF, 0x00, 0x01}, "Enc C"}};
    // A position that differs from the table index, so the check for id 9 tells the reported
    // position apart from a running number.
    r.config.outputs[1].position = 9;
    r.config.videoMode = 1;
    r.Answer();
    r.Run();
    EXPECT_EQ(r.Bits(), 0u);
    EXPECT_EQ(r.frame.sent.at(0), "(GetMacAddr)");
    // The length 9 is needed because the request contains zero bytes; without it the string would
    // end after "SRP".
    EXPECT_EQ(r.frame.sent.at(1), std::string("SRP\x00\x00\xFF\xFF\x02\xFE", 9));
    EXPECT_EQ(r.unit.MainMAC, u"3A:C4:17:0D:E0:5F");
    EXPECT_EQ(r.unit.SystemID, 7);
    EXPECT_EQ(r.unit.DeviceName, u"Hall Dec");
    // Collected addresses are stored with three digits per octet, so the octet 52 becomes "052".
    EXPECT_EQ(r.unit.NewMainIPAddress, u"192.168.001.052");
    EXPECT_EQ(r.unit.NewMainIPMask, u"255.255.255.000");
    EXPECT_EQ(r.unit.NewMainIPGateway, u"192.168.001.001");
    EXPECT_EQ(r.unit.NewVideoValid, 0);
    EXPECT_EQ(r.unit.NewVideoIPAddress, u"169.254.001.052");
    EXPECT_EQ(r.unit.NumInputs, 3);
    EXPECT_EQ(r.unit.NumOutputs, 2);
    ASSERT_EQ(r.unit.Inputs.size(), 3u);
    const struct {
        int id, sysid;
        const char16_t *ip, *mac, *name;
    } inputs[] = {
        {1, 11, u"192.168.001.051", u"3a:c4:17:0a:0b:0c", u"Enc A"},
        {2, 12, u"192.168.001.061", u"3a:c4:17:1a:1b:1c", u"Enc B"},
        {3, 13, u"010.000.000.007", u"3a:c4:17:ff:00:01", u"Enc C"},
    };
    for (int i = 0; i < 3; ++i) {
        const IODeviceInfo& e = *r.unit.Inputs[static_cast<size_t>(i)];
        EXPECT_EQ(e.Input, inputs[i].id);
        EXPECT_EQ(e.SysID, inputs[i].sysid);
        EXPECT_EQ(e.IP, inputs[i].ip);
        EXPECT_EQ(e.MAC, inputs[i].mac);
        EXPECT_EQ(e.Name, inputs[i].name);
    }
    // An output's id is the position it reports.
    ASSERT_EQ(r.unit.Outputs.size(), 2u);
    EXPECT_EQ(r.unit.Outputs[0]->Input, 1);
    EXPECT_EQ(r.unit.Outputs[1]->Input, 9);
    EXPECT_EQ(r.unit.Outputs[1]->Name, u"Bar Dec");
    const IODeviceInfo& w = r.unit.OwnIo;
    EXPECT_EQ(w.isVW, 1);
    EXPECT_EQ(w.VW_ID, 2);
    EXPECT_EQ(w.VW_MainPos, 3);
    EXPECT_EQ(w.VW_BezelWidth, 300);
    EXPECT_EQ(w.VW_ScreenWidth, 1210);
    EXPECT_EQ(w.VW_MoveDown, 4);
    EXPECT_EQ(w.VW_ScaleHeight, 1080);
    EXPECT_EQ(w.VW_Rotate, 1);
    EXPECT_TRUE(r.frame.Logged("VW id:2, 38, Hall Dec\r\n"));
    // Must be back at 0 after a success as well as after the failures tested below.
    EXPECT_EQ(r.unit.Configuration().ConfigCollecting, 0);
}

TEST(ConfigCollect, ASuccessfulCollectionEndsTheUnitAtTheWaitingDialogOnce)
{
    Events log;
    GatherRig r;
    FakeReading reading{log, r.unit};
    srptest::RecordingTarget editor;
    r.unit.ReadingDialog = &reading;
    r.unit.ConfigEditor = &editor;
    r.unit.MainIPAddress = u"192.168.001.052";
    r.frame.tcpConnected = true;
    DeviceController& c = *AttachController(r.unit);
    c.PendingAction = SESSION_SRP_SECOND_FORM;
    c.QueueSrpSecondForm();
    c.OnTick();  // operation 154 runs the collection
    // The missing " (still bound)" shows that ReadingDialog was cleared before the first of these
    // calls. The waiting dialog's status names the unit's address, while the editor's text does
    // not.
    EXPECT_EQ(log, (Events{"result 1", "status Device (192.168.001.052) configuration info collected.",
                           "read next unit"}));
    EXPECT_EQ(editor.events, (Events{"result 1", "status Device configuration info successfully collected.",
                                     "run step"}));
    EXPECT_EQ(r.unit.ReadingDialog, nullptr);
    // The session's later end has nobody left to tell.
    log.clear();
    // Runs past both the reply time-out and the idle end, with two ticks to spare, so a second
    // ending from either would show up in the log.
    for (int i = 0; i < MC_REPLY_TIMEOUT_TICKS + MC_IDLE_END_TICKS + 2; ++i)
        c.OnTick();
    EXPECT_TRUE(log.empty());
}

TEST(ConfigCollect, AFailedCollectionIsNotReportedAsCollected)
{
    // Builds a change that damages the record at one index of the reply. The inner lambda captures
    // the index by value because it is called long after this one has returned.
    const auto corrupt = [](int record) {
        return [record](GatherRig& r) { r.frame.reply = srptest::ReplyWith(r.config, record, srptest::Corrupt); };
    };
    // Each case breaks one thing and is compared with the whole mask, so an additional failure bit
    // fails the test just as a missing one does.
    const struct {
        const char* what;
        std::function<void(GatherRig&)> change;
        unsigned bits;
    } cases[] = {
        {"SWI checksum", corrupt(3), 0x8000},
        {"SMP checksum", corrupt(0), 0x8},
        {"SVW checksum", corrupt(6), 0x800000},
        {"main address mode", [](GatherRig& r) { r.config.mainMode = 2, r.Answer(); }, 0x2},
        {"an input out of place", [](GatherRig& r) { r.config.inputs[0].position = 2, r.Answer(); }, 0x10000},
        {"another system ID in the table", [](GatherRig& r) {
             // Replaces the block at index 2 with a newly built one instead of damaging it, so the
             // result is 0x1 and not a checksum bit. Its first byte is 8, while the stored
             // configuration yields system ID 7. The explicit length 4 keeps the zero byte inside.
             r.frame.reply = srptest::ReplyWith(r.config, 2, [](std::string& swb) {
                 swb = zvsim::BuildSrpBlock("SWB", std::string("\x08\x00\x01\x02", 4));
             });
         }, 0x1},
        {"a record that does not come",
         [](GatherRig& r) {
             // Sends records 0 to 4 only. Record 6, which the SVW case damages, is therefore
             // absent too, yet the mask is 0x1000000 alone, without 0x800000.
             const std::vector<std::string> records = zvsim::BuildSrpRecords(r.config);
             r.frame.reply = records[0] + records[1] + records[2] + records[3] + records[4];
         },
         0x1000000},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Events log;
        GatherRig r;
        FakeReading reading{log, r.unit};
        srptest::RecordingTarget editor;
        r.unit.ReadingDialog = &reading;
        r.unit.ConfigEditor = &editor;
        r.unit.Configuration().EditorConnectionChoice = 1;
        r.unit.UsbSessionPurpose = 0;
        // Applied after the rig has built its good answer, because the change replaces the reply
        // or rebuilds it from an altered config.
        k.change(r);
        r.frame.promptAnswer = STEP_PROMPT_SKIP;
        r.Run();
        EXPECT_EQ(r.Bits(), k.bits);
        // With Skip the editor's unit is ended with an empty reason and the procedure goes on to
        // its next step. "progress 8" appears because UsbSessionPurpose is 0; the Cancel case
        // below uses 3 and lacks it.
        EXPECT_EQ(editor.events, (Events{"result 0", "status Check Device Configuration Failed.", "progress 8",
                                         "terminated ''", "run step"}));
        // An ASSERT, as the next line reads prompts[0]. It also shows that a failure asks only
        // once.
        ASSERT_EQ(r.frame.prompts.size(), 1u);
        EXPECT_EQ(r.frame.prompts[0].continueCaption, u"Retry");
        // The dialog is left to the session's time-out.
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(r.unit.ReadingDialog, &reading);
        EXPECT_FALSE(r.frame.Logged("Device configuration info successfully collected.\r\n"));
        EXPECT_EQ(r.unit.Configuration().ConfigCollecting, 0);
    }

    // Retry starts the unit again with the editor's link choice; over USB the
    // progress is not moved; Cancel drops the waiting units too.
    const struct {
        // Retry must produce neither "terminated" nor "run step", since the same unit is started
        // again. In its restart "edit 1 0" the 1 is the EditorConnectionChoice set below.
        int answer;
        int purpose;
        Events editor;
        Events restarts;
    } answers[] = {
        {STEP_PROMPT_CONTINUE, 0, {"result 0", "status Check Device Configuration Failed.", "progress 8"}, {"edit 1 0"}},
        {STEP_PROMPT_CANCEL, 3,
         {"result 0", "status Check Device Configuration Failed.", "terminated ''", "clear pending", "run step"},
         {}},
    };
    for (const auto& k : answers) {
        SCOPED_TRACE(k.answer);
        GatherRig r;
        srptest::RecordingTarget editor;
        r.unit.ConfigEditor = &editor;
        r.unit.Configuration().EditorConnectionChoice = 1;
        r.unit.UsbSessionPurpose = k.purpose;
        // An arbitrary marker: Retry has to reset it to 0, and Cancel has to leave the 9 alone.
        r.unit.Configuration().ConfigTimeoutTicks = 9;
        r.frame.reply = srptest::ReplyWith(r.config, 3, srptest::Corrupt);
        r.frame.promptAnswer = k.answer;
        r.Run();
        EXPECT_EQ(editor.events, k.editor);
        EXPECT_EQ(r.unit.restarts, k.restarts);
        EXPECT_EQ(r.unit.Configuration().ConfigTimeoutTicks, k.answer == STEP_PROMPT_CONTINUE ? 0 : 9);
    }
}

TEST(ConfigCollect, WithoutAnAnswerToTheMacQuestionNothingIsRequested)
{
    // The three answers are silence, the bare echo of the question, and a MAC cut off before its
    // end. None of them may be taken for an address.
    for (const std::string& answer : {std::string(), std::string("(GetMacAddr)"), std::string("(3AC417")}) {
        SCOPED_TRACE(answer);
        Events log;
        GatherRig r;
        FakeReading reading{log, r.unit};
        r.unit.ReadingDialog = &reading;
        r.frame.macAnswer = answer;
        r.Run();
        // The MAC question is the only thing sent; the SRP request must not follow it without a
        // usable answer.
        EXPECT_EQ(r.frame.sent, std::vector<std::string>{"(GetMacAddr)"});
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(r.unit.MainMAC, CString());
        EXPECT_EQ(r.unit.Configuration().ConfigCollecting, 0);
    }
    // Without a frame nothing is sent at all.
    GatherRig r;
    r.unit.SetOwner(nullptr);
    r.Run();
    EXPECT_TRUE(r.frame.sent.empty());
    EXPECT_EQ(r.unit.Configuration().ConfigCollecting, 0);
}

TEST(ConfigCollect, VideoWallsAndMosaics)
{
    // In a mosaic the record's mainHor value goes to MosaicType and VW_MainHor becomes 1; in a
    // wall it goes to VW_MainHor and MosaicType is 0. So mainHor 4 with ID 103 on type 40 gives ID
    // 3, isVW 2, VW_MainHor 1 and MosaicType 4, while type 38 keeps ID 103 with isVW 1 and
    // VW_MainHor 4.
    const struct {
        const char* what;
        int type;
        int isVwBefore;
        int id;
        int expectId, expectIsVw, expectMainHor, expectMosaic;
    } cases[] = {
        {"NX5700 decoder mosaic 103", 40, 0, 103, 3, 2, 1, 4},
        {"NX470 decoder keeps 103 as a wall", 38, 0, 103, 103, 1, 4, 0},
        {"a mosaic left from before stays one", 38, 2, 5, 5, 2, 1, 4},
        {"wall ID 0: no wall", 42, 1, 0, 0, 0, 7, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        GatherRig r;
        r.unit.DeviceType = k.type;
        r.unit.OwnIo.isVW = k.isVwBefore;
        // Differs from both 1 and 4, so a 7 left after the run with wall ID 0 proves that the
        // field was not written.
        r.unit.OwnIo.VW_MainHor = 7;
        r.config.wall.id = k.id;
        r.config.wall.mainHor = 4;
        r.Answer();
        r.Run();
        EXPECT_EQ(r.Bits(), 0u);
        EXPECT_EQ(r.unit.OwnIo.VW_ID, k.expectId);
        EXPECT_EQ(r.unit.OwnIo.isVW, k.expectIsVw);
        EXPECT_EQ(r.unit.OwnIo.VW_MainHor, k.expectMainHor);
        EXPECT_EQ(r.unit.OwnIo.MosaicType, k.expectMosaic);
    }
}

TEST(ConfigCollect, LateNamesOfOldNx5700FirmwareAndFoundUnitsSpelling)
{
    GatherRig r;
    r.unit.DeviceType = 39;
    r.unit.MainVersionNumber = 10509;
    r.config.decoder = false;
    // On this firmware each name arrives one entry late, running on from the inputs into the
    // outputs. Input 1 takes "IN 1" from entry 2, input 4 takes "In 4" from output 1, and output 1
    // takes "Out 1" from output 2. Nothing follows output 2, so its name must come from elsewhere.
    r.config.inputs = {{1, 1, {192, 168, 1, 51}, {1, 1, 1}, "x"},
                       {2, 2, {192, 168, 1, 53}, {1, 1, 2}, "IN 1"},
                       {3, 3, {192, 168, 1, 55}, {1, 1, 3}, "In 2"},
                       {4, 4, {192, 168, 1, 57}, {1, 1, 4}, "In 3"}};
    r.config.outputs = {{1, 5, {192, 168, 1, 52}, {2, 2, 1}, "In 4"}, {2, 6, {192, 168, 1, 54}, {2, 2, 2}, "Out 1"}};
    r.Answer();
    // A found encoder at input 1's address spells its name otherwise; the
    // decoder at output 2's address names it.
    CSDevice enc, dec;
    // Written without padding, unlike the decoder's address below; both have to match the table's
    // entries, so the comparison cannot be one of plain text.
    enc.MainIPAddress = u"192.168.1.51";
    enc.DeviceName = u"In 1";
    dec.MainIPAddress = u"192.168.001.054";
    dec.DeviceName = u"Stage Dec";
    r.frame.encoders = {&enc};
    r.frame.decoders = {&dec};
    r.Run();
    EXPECT_EQ(r.Bits(), 0u);
    std::vector<CString> names;
    for (const auto& e : r.unit.Inputs)
        names.push_back(e->Name);
    for (const auto& e : r.unit.Outputs)
        names.push_back(e->Name);
    // "IN 1" has become "In 1", the spelling of the found encoder, and the last output carries the
    // name of the found decoder.
    EXPECT_EQ(names, (std::vector<CString>{u"In 1", u"In 2", u"In 3", u"In 4", u"Out 1", u"Stage Dec"}));

    // From 1.6.0 on the names stay where they are; without a found decoder
    // the last output of old firmware is named by its number.
    GatherRig fresh;
    fresh.unit.DeviceType = 39;
    fresh.unit.MainVersionNumber = 10600;
    fresh.Run();
    EXPECT_EQ(fresh.unit.Outputs[1]->Name, u"Bar Dec");
    GatherRig old;
    old.unit.DeviceType = 40;
    old.unit.MainVersionNumber = 10400;
    old.Run();
    // The shift crosses from the inputs to the outputs here too: the input takes "Hall Dec" and
    // output 1 takes "Bar Dec", which leaves output 2 with the fallback "Output 2".
    EXPECT_EQ(old.unit.Inputs[0]->Name, u"Hall Dec");
    EXPECT_EQ(old.unit.Outputs[0]->Name, u"Bar Dec");
    EXPECT_EQ(old.unit.Outputs[1]->Name, u"Output 2");
}

TEST(ConfigCollect, TheCollectedTablesAreComparedWithTheSwitcher)
{
    // The tables start out equal and each change touches one property, so each case expects a
    // single bit or none. A different size yields 0x100 alone, without the address or name bits.
    const struct {
        const char* what;
        std::function<void(CSDevice&)> change;
        int flags;
    } cases[] = {
        {"the same tables", [](CSDevice&) {}, 0},
        {"names differing only in case", [](CSDevice& sw) { sw.Outputs[1]->Name = u"BAR DEC"; }, 0},
        {"a name", [](CSDevice& sw) { sw.Inputs[0]->Name = u"Lobby"; }, 0x400},
        {"an address", [](CSDevice& sw) { sw.Outputs[0]->IP = u"192.168.1.99"; }, 0x200},
        {"another size", [](CSDevice& sw) { sw.Outputs.pop_back(); }, 0x100},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        GatherRig r;
        CSDevice switcher;
        srptest::FillSwitcher(switcher);
        k.change(switcher);
        r.unit.SwitcherLink = &switcher;
        // Starts with all three comparison bits, 0x700, already set, so stale ones must be
        // cleared. The bits 0x801 do not belong to the comparison and must survive: a changed name
        // gives 0x801 | 0x400 = 0xC01.
        r.unit.Flags = 0x701 | 0x800;
        r.Run();
        EXPECT_EQ(r.unit.Flags, 0x801 | k.flags);
    }
}

TEST(ConfigCollect, AUsbUnitEndsTheOpenUsbScanWhateverTheOutcome)
{
    // The scan dialog must get the same events for a good reply and a damaged one; just the
    // failure bits differ.
    for (const bool good : {true, false}) {
        SCOPED_TRACE(good);
        GatherRig r;
        FakeScanDialog dialog;
        r.frame.dialog = &dialog;
        r.unit.ConnectionKind = 0;
        r.unit.SerialThread = new CCommThread;
        // The link kind 0 reads the port's queue, never the frame's TCP ring.
        r.frame.tcpRx.assign(5, 'S');
        const std::string bytes =
            zvsim::BuildMacAnswer(UnitMac) + (good ? zvsim::BuildSrpReply(r.config)
                                                   : srptest::ReplyWith(r.config, 0, srptest::Corrupt));
        bool given = false;
        // Feeds the port's queue during the first 10 ms wait, so the bytes arrive while the
        // collection is waiting, as they would from a real port. given is set before the loop so
        // that later waits do not add the answer again.
        r.ui.onWait = [&](int ms) {
            if (ms != 10 || given || !r.unit.SerialThread)
                return;
            given = true;
            for (char c : bytes)
                r.unit.SerialThread->m_QueueRead.PutByte(static_cast<BYTE>(c));
        };
        r.Run();
        EXPECT_EQ(r.Bits(), good ? 0u : 0x8u);
        // Holds for the damaged reply too, because the MAC answer comes first and is complete in
        // both runs.
        EXPECT_EQ(r.unit.MainMAC, u"3A:C4:17:0D:E0:5F");
        EXPECT_EQ(dialog.events, (Events{"progress 100", "found 1", "status USB device found. 1", "finished"}));
        EXPECT_EQ(r.unit.UsbScanProgress, 100);
        EXPECT_EQ(r.frame.tcpRx.size(), 5u);
    }
}
