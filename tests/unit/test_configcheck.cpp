// The read-back check of a configured unit: the simulated unit's records
// against the unit's working settings and the switcher plan, the bits of
// every difference, the tool's endings (accepted, Retry, Skip, Cancel) and
// the switching test of the one-to-one procedure.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "comm/mc_controller.h"
#include "tests/support/srptestsupport.h"

using namespace srptest;

namespace {

// A unit, its switcher plan and a reply that agree with each other, so an unchanged rig passes the
// check. A test alters one side and calls Run; the frame then holds what was sent, logged and
// asked, and the tool holds its events.
struct CheckRig {
    CheckRig()
    {
        FillUnit(unit);
        FillSwitcher(switcher);
        unit.SetOwner(&frame);
        unit.SwitcherLink = &switcher;
        unit.ConfigWizard = &tool;
        // The reply is built once from config. A test that changes config afterwards has to build
        // it again, or the unit goes on sending the old records.
        frame.reply = zvsim::BuildSrpReply(config);
    }
    void Run() { unit.Configuration().RequestDeviceConfig(0); }
    // The bits of the failure line, or 0 when the unit was accepted.
    unsigned Bits() const { return srptest::FailureBits(frame); }
    HookedDeviceUi ui;
    SrpUnitFrame frame;
    RestartRecordingUnit unit;
    CSDevice switcher;
    RecordingTarget tool;
    zvsim::SrpUnitConfig config = StoredConfig();
};

}  // namespace

TEST(ConfigCheck, BlockChecksumAndMaskedAddress)
{
    // The checksum is 0x10000 minus the sum of the bytes before it, low byte first. Here the sum
    // is 0xFF + 0xFF = 0x1FE, and 0x10000 - 0x1FE = 0xFE02, stored as 02 FE.
    const BYTE request[] = {0x00, 0x00, 0xFF, 0xFF, 0x02, 0xFE};
    EXPECT_TRUE(CUnitConfiguration::VerifyBlockChecksum(request, 6));
    const BYTE wrongLow[] = {0x00, 0x00, 0xFF, 0xFF, 0x03, 0xFE};
    // The right two bytes in the wrong order must fail, which fixes the byte order.
    const BYTE swapped[] = {0x00, 0x00, 0xFF, 0xFF, 0xFE, 0x02};
    EXPECT_FALSE(CUnitConfiguration::VerifyBlockChecksum(wrongLow, 6));
    EXPECT_FALSE(CUnitConfiguration::VerifyBlockChecksum(swapped, 6));
    const BYTE empty[] = {0x00, 0x00};
    EXPECT_TRUE(CUnitConfiguration::VerifyBlockChecksum(empty, 2));  // nothing to sum: 0x10000 kept to 16 bits
    // One byte cannot hold a checksum, so a length below 2 fails instead of reading past the data;
    // a null pointer fails as well.
    EXPECT_FALSE(CUnitConfiguration::VerifyBlockChecksum(empty, 1));
    EXPECT_FALSE(CUnitConfiguration::VerifyBlockChecksum(nullptr, 6));
    // Every record the simulated unit builds passes.
    for (const std::string& r : zvsim::BuildSrpRecords(StoredConfig()))
        EXPECT_TRUE(CUnitConfiguration::VerifyBlockChecksum(reinterpret_cast<const BYTE*>(r.data()) + 3,
                                                  static_cast<int>(r.size()) - 3))
            << r.substr(0, 3);

    // The first three groups are padded to three digits and the last becomes 001 whatever it was.
    // Missing groups count as 0, and a leading zero does not mean octal: 010 stays 010.
    const struct {
        const char16_t* in;
        const char16_t* out;
    } addresses[] = {
        {u"192.168.1.52", u"192.168.001.001"},
        {u"10.0.0.200", u"010.000.000.001"},
        {u"192.168.010.077", u"192.168.010.001"},
        {u"10.1", u"010.001.000.001"},
        {u"", u"000.000.000.001"},
    };
    for (const auto& a : addresses)
        EXPECT_EQ(CUnitConfiguration::FormatMaskedIp(a.in), CString(a.out)) << Text(a.in);
}

TEST(ConfigCheck, AMatchingUnitIsAcceptedByTheTool)
{
    CheckRig r;
    // Any value other than 0 would do; it lets the test see that the check resets the mode.
    r.unit.SessionMode = 5;
    r.Run();
    ASSERT_FALSE(r.frame.sent.empty());
    // The length 9 is given because the request contains zero bytes: the three tag letters, four
    // summed bytes and the two checksum bytes.
    EXPECT_EQ(r.frame.sent[0], std::string("SRP\x00\x00\xFF\xFF\x02\xFE", 9));
    EXPECT_EQ(r.unit.SessionMode, 0);
    EXPECT_EQ(r.Bits(), 0u);
    EXPECT_TRUE(r.frame.Logged("Send Device Config Request\r\n"));
    EXPECT_TRUE(r.frame.Logged("AutoConfig: Successfully Done.\r\n"));
    // The order matters: the result and the status reach the tool before it is told to run its
    // next step.
    EXPECT_EQ(r.tool.events, (Events{"result 1", "status Set Device Configuration Successfully.", "run step"}));
    EXPECT_TRUE(r.frame.prompts.empty());
    // The first waits: 2 s before the flush, 1 s after the request; the last 100 ms.
    ASSERT_GE(r.ui.waits.size(), 3u);
    EXPECT_EQ(r.ui.waits[0], 2000);
    EXPECT_EQ(r.ui.waits[1], 1000);
    EXPECT_EQ(r.ui.waits.back(), 100);
    // Sequential mode: no switching test.
    EXPECT_EQ(r.frame.sent.size(), 1u);
}

TEST(ConfigCheck, EveryDifferenceSetsItsBit)
{
    using Change = std::function<void(CheckRig&)>;
    // Wraps a change to the unit's stored values and rebuilds the reply, so the records keep valid
    // checksums and differ in the changed value alone.
    const auto config = [](std::function<void(zvsim::SrpUnitConfig&)> f) {
        return [f](CheckRig& r) {
            f(r.config);
            r.frame.reply = zvsim::BuildSrpReply(r.config);
        };
    };
    // Damages one record by its index in the reply. With one encoder and two decoders the order is
    // SMP 0, SCP 1, SWB 2, SWI 3, SWO 4 and 5, SVW 6.
    const auto corrupt = [](int record) {
        return [record](CheckRig& r) { r.frame.reply = ReplyWith(r.config, record, Corrupt); };
    };
    // Each record type has its checksum bit at the top of a hex digit, from 0x8 for SMP to
    // 0x800000 for SVW. Encoder and decoder entries share the bits 0x10000 to 0x40000. The wall's
    // 258 is 0x102 and is compared whole, not by its low byte 2, whereas 0x10000 + 1920 is cut to
    // 16 bits and equals 1920.
    const struct {
        const char* what;
        Change change;
        unsigned bits;
    } cases[] = {
        {"system ID of every record", config([](auto& c) { c.systemId = 8; }), 0x1},
        {"name padded with blanks", config([](auto& c) { c.name = "Hall Dec        "; }), 0},
        {"name in other letter case", config([](auto& c) { c.name = "HALL DEC"; }), 0x2},
        {"main address mode", config([](auto& c) { c.mainMode = 1; }), 0x2},
        {"main gateway", config([](auto& c) { c.mainGateway[3] = 254; }), 0x2},
        {"video mode not static", config([](auto& c) { c.videoMode = 1; }), 0x4},
        {"video mode 0 is static too", config([](auto& c) { c.videoMode = 0; }), 0},
        {"video mode 1 expected when not static", [](CheckRig& r) { r.unit.NewVideoValid = 0; }, 0x4},
        {"video mask", config([](auto& c) { c.videoMask[1] = 0; }), 0x4},
        {"switcher has another encoder",
         [](CheckRig& r) { r.switcher.Inputs.push_back(Entry(u"X", u"192.168.1.60", u"0:0:0:0:0:0", 3)); }, 0x100},
        {"switcher has one decoder less", [](CheckRig& r) { r.switcher.Outputs.pop_back(); }, 0x200},
        {"entry position", config([](auto& c) { c.outputs[1].position = 3; }), 0x10000},
        {"entry sysid", config([](auto& c) { c.inputs[0].sysid = 5; }), 0x10000},
        {"entry address", config([](auto& c) { c.outputs[0].ip[2] = 2; }), 0x20000},
        {"entry MAC tail", config([](auto& c) { c.inputs[0].macTail[2] = 0x0D; }), 0x20000},
        {"entry name", config([](auto& c) { c.outputs[1].name = "bar dec"; }), 0x40000},
        {"wall ID", config([](auto& c) { c.wall.id = 3; }), 0x100000},
        {"wall layout", config([](auto& c) { c.wall.mainPos = 4; }), 0x200000},
        {"wall first count", config([](auto& c) { c.wall.mainHor = 3; }), 0x200000},
        {"wall bezel", config([](auto& c) { c.wall.bezelWidth = 301; }), 0x400000},
        {"wall rotation", config([](auto& c) { c.wall.rotate = 0; }), 0x400000},
        {"stored value beyond a byte never matches", [](CheckRig& r) { r.unit.OwnIo.VW_MainVer = 258; }, 0x200000},
        {"16-bit values by their low 16 bits", [](CheckRig& r) { r.unit.OwnIo.VW_ScaleWidth = 0x10000 + 1920; }, 0},
        {"no wall: only its ID is compared",
         [](CheckRig& r) {
             r.unit.OwnIo.VW_ID = 0;
             r.config.wall = zvsim::SrpWall{};
             // With ID 0 on both sides this bezel value differs from the unit's settings, yet it
             // must not set 0x400000.
             r.config.wall.bezelWidth = 77;
             r.frame.reply = zvsim::BuildSrpReply(r.config);
         },
         0},
        {"SMP checksum", corrupt(0), 0x8},
        {"SCP checksum", corrupt(1), 0x80},
        {"SWB checksum: no entries read", corrupt(2), 0x800},
        {"SWI checksum", corrupt(3), 0x8000},
        {"SWO checksum", corrupt(5), 0x80000},
        {"SVW checksum", corrupt(6), 0x800000},
        {"differences add up",
         config([](auto& c) {
             // Three differences in two records: main settings 0x2, video settings 0x4 and an
             // entry name 0x40000 give 0x40006 in one failure line.
             c.name = "Other";
             c.videoMode = 1;
             c.outputs[0].name = "x";
         }),
         0x2 | 0x4 | 0x40000},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh rig for each case, so neither changed settings nor logged bits carry over to the
        // next.
        CheckRig r;
        k.change(r);
        r.Run();
        EXPECT_EQ(r.Bits(), k.bits);
        // However many bits are set, the user is asked once; an accepted unit asks nothing.
        EXPECT_EQ(r.frame.prompts.size(), k.bits ? 1u : 0u);
        EXPECT_EQ(r.tool.events.front(), k.bits ? "result 0" : "result 1");
    }
}

TEST(ConfigCheck, ModelAndFirmwareRules)
{
    // The firmware number is major * 10000 + minor * 100 + patch, so 10509 is 1.5.9 and 10600 is
    // 1.6.0. The first two rows differ in nothing else, and that alone decides whether entry names
    // are compared.
    const struct {
        const char* what;
        int type;
        int firmware;
        std::function<void(zvsim::SrpUnitConfig&)> change;
        unsigned bits;
    } cases[] = {
        {"NX5700 encoder 1.5.9: names not compared", 39, 10509, [](auto& c) { c.inputs[0].name = "zz"; }, 0},
        {"NX5700 encoder 1.6.0: names compared", 39, 10600, [](auto& c) { c.inputs[0].name = "zz"; }, 0x40000},
        {"NX5700 decoder: wall ID not compared", 40, 10600, [](auto& c) { c.wall.id = 9; }, 0},
        {"NX5700 decoder: first count not compared", 40, 10600, [](auto& c) { c.wall.mainHor = 9; }, 0},
        {"NX5700 decoder: the rest is", 40, 10600, [](auto& c) { c.wall.subPos = 9; }, 0x200000},
        {"NX470 decoder: wall ID compared", 38, 10600, [](auto& c) { c.wall.id = 9; }, 0x100000},
        {"an encoder sends no wall", 37, 10600, [](auto& c) { c.decoder = false; }, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        CheckRig r;
        r.unit.DeviceType = k.type;
        r.unit.MainVersionNumber = k.firmware;
        k.change(r.config);
        // The change above touched config alone; without this rebuild the unit would answer with
        // the matching records from the constructor.
        r.frame.reply = zvsim::BuildSrpReply(r.config);
        r.Run();
        EXPECT_EQ(r.Bits(), k.bits);
    }
}

TEST(ConfigCheck, RecordsThatDoNotComeAreSkipped)
{
    // A unit that answers nothing: every record is waited for, no entry is
    // read, and the unit fails the check (it confirmed nothing).
    CheckRig r;
    // Skip lets the tool go on, which is why the last event below is "run step" although the unit
    // failed.
    r.frame.promptAnswer = STEP_PROMPT_SKIP;
    r.frame.reply.clear();
    r.Run();
    // Complete silence has a bit of its own above those of the records, so it cannot be mistaken
    // for a difference or a bad checksum.
    EXPECT_EQ(r.Bits(), 0x1000000u);
    EXPECT_TRUE(r.frame.Logged("Device \"Hall Dec\" Configuration failed (0x01000000)"));
    EXPECT_EQ(r.tool.events.front(), "result 0");
    EXPECT_EQ(std::count(r.tool.events.begin(), r.tool.events.end(), "result 1"), 0);
    EXPECT_FALSE(r.frame.Logged("AutoConfig: Successfully Done.\r\n"));
    EXPECT_EQ(r.frame.prompts.size(), 1u);
    EXPECT_EQ(r.tool.events.back(), "run step");
    // 200 polls for SMP, 100 each for SCP, SWB and SVW.
    EXPECT_EQ(std::count(r.ui.waits.begin(), r.ui.waits.end(), 10), 500);

    // Only the main record came: the rest is skipped all the same.
    CheckRig partial;
    // Index 0 is the SMP record. One matching record is enough to avoid the silence bit, and the
    // missing ones set no bits.
    partial.frame.reply = zvsim::BuildSrpRecords(partial.config)[0];
    partial.Run();
    EXPECT_EQ(partial.Bits(), 0u);

    // Bytes before a record's tag are dropped.
    CheckRig noise;
    // The stray bytes come before the first tag, so the search for a tag must pass over them
    // without losing the record behind them.
    noise.frame.reply = "x\r\n" + zvsim::BuildSrpReply(noise.config);
    noise.Run();
    EXPECT_EQ(noise.Bits(), 0u);
    EXPECT_EQ(noise.tool.events.back(), "run step");
}

TEST(ConfigCheck, AMismatchAsksRetrySkipOrCancel)
{
    // The three answers share their first three events. Retry then restarts the unit and does not
    // run the next step; Skip and Cancel end the procedure for this unit and do, with Cancel
    // clearing the pending units first.
    const struct {
        int answer;
        Events tool;
        Events restarts;
    } cases[] = {
        {STEP_PROMPT_CONTINUE,
         {"result 0", "status Check Device Configuration Failed.", "progress 8"},
         {"usb 1"}},
        {STEP_PROMPT_SKIP,
         {"result 0", "status Check Device Configuration Failed.", "progress 8", "terminated ''", "run step"},
         {}},
        {STEP_PROMPT_CANCEL,
         {"result 0", "status Check Device Configuration Failed.", "progress 8", "terminated ''", "clear pending",
          "run step"},
         {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.answer);
        CheckRig r;
        // Attached before Run so that the controller's own copy of the type can be checked along
        // with the unit's.
        DeviceController& c = *AttachController(r.unit);
        // A value other than 0, so that the reset done by Retry can be told from a value never
        // touched.
        r.unit.Configuration().ConfigTimeoutTicks = 40;
        r.config.name = "Wrong";
        r.frame.reply = zvsim::BuildSrpReply(r.config);
        r.frame.promptAnswer = k.answer;
        r.Run();
        EXPECT_TRUE(r.frame.Logged("Device \"Hall Dec\" Configuration failed (0x00000002)"));
        EXPECT_EQ(r.tool.events, k.tool);
        EXPECT_EQ(r.unit.restarts, k.restarts);
        ASSERT_EQ(r.frame.prompts.size(), 1u);
        const StepPromptRequest& p = r.frame.prompts[0];
        EXPECT_EQ(p.caption, u"Check Device Configuration Error!");
        EXPECT_EQ(p.lines[0], u"Check Device Configuration Failed.");
        EXPECT_EQ(p.lines[1], u"Please re-configure it");
        EXPECT_EQ(p.lines[2], u"now or after all other devices are done.");
        EXPECT_EQ(p.continueCaption, u"Retry");
        EXPECT_EQ(p.buttons, StepPromptRequest::SHOW_CANCEL | StepPromptRequest::SHOW_SKIP);
        const bool retry = k.answer == STEP_PROMPT_CONTINUE;
        // Retry forgets the type, from 38 to 0, in the unit and in its controller. After Skip or
        // Cancel both keep it.
        EXPECT_EQ(r.unit.DeviceType, retry ? 0 : 38);
        EXPECT_EQ(c.TypeCode, retry ? 0 : 38);
        EXPECT_EQ(r.unit.Configuration().ConfigTimeoutTicks, retry ? 0 : 40);
    }
}

TEST(ConfigCheck, WithoutSwitcherFrameOrToolLittleHappens)
{
    CheckRig noSwitcher;
    noSwitcher.unit.SwitcherLink = nullptr;
    noSwitcher.unit.SessionMode = 3;
    noSwitcher.Run();
    EXPECT_TRUE(noSwitcher.frame.sent.empty());
    // The check ends before it touches anything: the mode stays 3, nothing is sent and no wait is
    // made.
    EXPECT_EQ(noSwitcher.unit.SessionMode, 3);
    EXPECT_TRUE(noSwitcher.ui.waits.empty());

    CheckRig noFrame;
    // The frame object itself lives on in the rig, so the test can still see that nothing was sent
    // through it.
    noFrame.unit.SetOwner(nullptr);
    noFrame.Run();
    EXPECT_TRUE(noFrame.frame.sent.empty());

    // Without a tool a mismatch is only logged and nothing is asked.
    CheckRig noTool;
    noTool.unit.ConfigWizard = nullptr;
    noTool.config.mainMode = 3;
    noTool.frame.reply = zvsim::BuildSrpReply(noTool.config);
    noTool.Run();
    EXPECT_EQ(noTool.Bits(), 0x2u);
    // The prompt and the restart belong to the tool's procedure. Without a tool the log line with
    // the bits is the sole outcome.
    EXPECT_TRUE(noTool.frame.prompts.empty());
    EXPECT_TRUE(noTool.unit.restarts.empty());
    // An accepted unit without a tool is only logged too.
    CheckRig accepted;
    accepted.unit.ConfigWizard = nullptr;
    accepted.Run();
    EXPECT_TRUE(accepted.frame.Logged("Device \"Hall Dec\" Configured Successfully"));
    EXPECT_FALSE(accepted.frame.Logged("AutoConfig: Successfully Done.\r\n"));
}

TEST(ConfigCheck, OneToOneModeSwitchesTheUnitsAndAsksTheDecoder)
{
    const struct {
        const char* what;
        int firmware;
        bool reachable;
        // Rows counted from 0, while the commands count from 1: encoder 0 and decoder 1 give
        // SPO02SI01. Rows 5 and 7 are lowered to the last ones of the plan, one encoder and two
        // decoders, and give the same command. A decoder of -1 means no test at all.
        int encoder, decoder;
        std::vector<std::string> sent;
        // An unreachable decoder logs one line per attempted command, hence two at 1.4.7, where
        // both commands are due.
        std::vector<std::string> logs;
    } cases[] = {
        {"firmware 1.4.7: both commands", 10407, true, 0, 1,
         {"SPO02SI01\r", "SPOSWTEST1\r", "SPO00SI01\r"},
         {"DEC 2 Response1: %s%n answer\r\n", "DEC 2 Response2: %s%n answer\r\n"}},
        {"firmware 1.4.6: the second only", 10406, true, 0, 1,
         {"SPO02SI01\r", "SPO00SI01\r"},
         {"DEC 2 Response2: %s%n answer\r\n"}},
        {"decoder unreachable", 10407, false, 0, 1,
         {"SPO02SI01\r"},
         {"Can't connect to DEC 2:192.168.001.101 for switching\r\n",
          "Can't connect to DEC 2:192.168.001.101 for switching\r\n"}},
        {"rows beyond the counts are lowered", 10406, true, 5, 7,
         {"SPO02SI01\r", "SPO00SI01\r"},
         {"DEC 2 Response2: %s%n answer\r\n"}},
        {"no decoder: no test", 10407, true, 0, -1, {}, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        CheckRig r;
        r.tool.mode = 1;
        r.tool.encoder = k.encoder;
        r.tool.decoder = k.decoder;
        r.unit.MainVersionNumber = k.firmware;
        r.frame.connectResult = k.reachable;
        // A decoder answer with format characters: logged as it is.
        r.frame.decoderAnswer = "%s%n answer" + std::string(40, '\0');
        r.Run();
        // The first thing sent is the read-back request, which belongs to the check itself; what
        // follows it is the switching test.
        std::vector<std::string> sent(r.frame.sent.begin() + 1, r.frame.sent.end());
        EXPECT_EQ(sent, k.sent);
        std::vector<std::string> logs;
        // Keeps the lines of the switching test. The expected text also shows that the 40 zero
        // bytes after the answer do not reach the log.
        for (const std::string& line : r.frame.Logs())
            if (line.rfind("DEC ", 0) == 0 || line.rfind("Can't connect", 0) == 0)
                logs.push_back(line);
        EXPECT_EQ(logs, k.logs);
        if (k.reachable && !k.sent.empty()) {
            // The decoder is reached at its address from the plan, with each group padded to three
            // digits, on port 23.
            EXPECT_EQ(r.frame.connects.back(), u"192.168.001.101:23");
        }
        // The test never changes the unit's result.
        EXPECT_EQ(r.tool.events.back(), "run step");
        EXPECT_EQ(r.Bits(), 0u);
    }
}
