// The configuration write of an AV-over-IP unit in binary blocks, over a pty
// to a simulated unit that decodes the session and checks every block.
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "comm/commthread.h"
#include "comm/configchecktargets.h"
#include "device/srpexchange.h"
#include "tests/sim/avoipconfigunit.h"
#include "tests/sim/mcconsole.h"
#include "tests/support/ptypair.h"
#include "tests/support/waitfor.h"
#include "tests/support/configtargethost.h"
#include "tests/support/devicetestsupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the expected bytes of a block: head, name in a field of nameWidth bytes, tail. Each int
// is narrowed to one byte. For kLobbyMain that is 4 + 16 + 26 = 46 bytes.
Bytes Payload(std::initializer_list<int> head, const std::string& name, int nameWidth, std::initializer_list<int> tail)
{
    Bytes p;
    for (int v : head)
        p.push_back(static_cast<uint8_t>(v));
    std::string n = name;
    // A short name is filled up with zero bytes and a longer one is cut, so the tail starts at the
    // same offset whatever the name. "Lobby" gets 11 zero bytes.
    n.resize(static_cast<size_t>(nameWidth), '\0');
    p.insert(p.end(), n.begin(), n.end());
    for (int v : tail)
        p.push_back(static_cast<uint8_t>(v));
    return p;
}

// The device's waits. With `realTime` a wait lasts at most its own period and
// ends as soon as what it waits for happened: a 10 ms poll once more bytes
// are queued for the program, a settling wait once the unit has taken every
// byte sent so far. Without it a wait passes at once (a unit that never
// answers needs no time).
class PtyWaits : public ScriptedDeviceUi {
public:
    void Wait(int ms) override
    {
        ScriptedDeviceUi::Wait(ms);
        // Until Serve has set SerialThread there is no receive queue to watch, so such a wait
        // passes at once too.
        if (!realTime || !device || !device->SerialThread)
            return;
        // Taken before the polling starts, so bytes that are already queued do not end the wait:
        // with 3 queued it takes a fourth.
        const int queued = device->SerialThread->m_QueueRead.GetCount();
        const auto settled = [&] {
            // The period alone tells the two kinds of wait apart. A program poll longer than 10 ms
            // would be treated as a settling wait and watch the pty instead of the queue.
            if (ms <= 10)
                return device->SerialThread->m_QueueRead.GetCount() > queued;
            int unread = 0;
            // On the master side FIONREAD counts the bytes the program wrote that have not been
            // read from the pty yet. If the call fails, unread stays 0 and fed decides alone.
            ioctl(pty->Master(), FIONREAD, &unread);
            std::lock_guard<std::mutex> lock(pty->Lock());
            // An empty pty is not enough, because it is also empty while the unit still works on
            // bytes it has just read. fed must have grown since the last wait ended; with fed and
            // lastFed both at 40 the wait runs its full period.
            const bool taken = unread == 0 && fed.load() > lastFed;
            return taken;
        };
        // The result is dropped because running to the end of the period is an ordinary way for a
        // wait to finish.
        zvtest::WaitFor(settled, ms);
        // Stored after a 10 ms poll as well, so bytes the unit took during a poll do not satisfy
        // the next settling wait.
        lastFed = fed.load();
    }

    bool realTime = true;
    CSDevice* device = nullptr;
    zvtest::PtyPair* pty = nullptr;
    // Raised by the callback in Serve while Wait polls it from the program's side, hence atomic.
    std::atomic<long> fed{0};
    long lastFed = 0;
};

// The notifications do nothing and the getters return the plain fields below, so a test steers the
// write by setting fields. The fixture attaches one object as ConfigEditor and another as
// ConfigWizard.
class FakeTool : public ConfigTargetHost {
public:
    void SetRunningFlag(int) override {}
    void SetStatusText(const CString&) override {}
    void UpdateProgress(int) override {}
    void OnProcedureTerminated(const CString&) override {}
    void ClearPendingUnits() override {}
    void RunProcedureStep() override {}
    int GetInputCount() const override { return inputs; }
    int GetOutputCount() const override { return outputs; }
    int GetProcedureMode() const override { return mode; }
    int GetLastInputRow() const override { return lastInput; }
    int GetLastOutputRow() const override { return lastOutput; }
    int GetCurrentInputRow() const override { return 0; }
    int GetCurrentOutputRow() const override { return 0; }
    void OnUnitConnectedForAdd(int, int) override {}
    void OnUnitRemoved(int, int) override {}

    int inputs = 4;
    int outputs = 4;
    int mode = 0;
    // Rows count from 0, and -1 means that none was started yet. A lastInput of 4 is the fifth
    // encoder, which the selection test sees as SI05.
    int lastInput = -1;
    int lastOutput = -1;
};

std::unique_ptr<IODeviceInfo> Entry(const char* name, const char* ip, const char* mac, int sysid)
{
    auto e = std::make_unique<IODeviceInfo>();
    e->Name = CString::FromUtf8(name);
    e->IP = CString::FromUtf8(ip);
    e->MAC = CString::FromUtf8(mac);
    e->SysID = sysid;
    return e;
}

// A test sets the unit's fields, calls Serve, adjusts sim under the pty's lock and then calls
// Write. sim is null before Serve, and from then on it works while the test runs, which is why the
// lock is needed.
class ConfigBlocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok());
        waits.device = &unit;
        waits.pty = &pty;
        unit.Owner = &frame;
        // An encoder by default. Serve passes the type on to the console, so a test for another
        // type has to set it before calling Serve.
        unit.DeviceType = 37;
        unit.ConnectionKind = 0;
        unit.SpecControl = 1;
        // The values to be written. kLobbyMain holds the same values as bytes, so a change here
        // needs the same change there.
        unit.NewSystemID = 7;
        unit.NewDeviceName = u"Lobby";
        unit.NewMainIPAddress = u"192.168.1.52";
        unit.NewMainIPMask = u"255.255.255.0";
        unit.NewVideoIPAddress = u"169.254.3.4";
        unit.NewVideoIPMask = u"255.255.0.0";
        switcher.Inputs.push_back(Entry("Cam 1", "192.168.1.60", "3A:C4:17:0A:0B:0C", 11));
        switcher.Inputs.push_back(Entry("Cam 2", "192.168.1.61", "3A:C4:17:0A:0B:0D", 12));
        // Lower case and one-digit groups on purpose: the MAC must still parse, and its last three
        // groups arrive in the SWO block as the bytes 1, 2, 3.
        switcher.Outputs.push_back(Entry("Screen", "192.168.1.70", "3a:c4:17:1:2:3", 21));
    }
    void TearDown() override
    {
        // sim and console are declared after pty and so are destroyed before it. Serving has to
        // end here, while the callback's targets still exist.
        pty.StopServing();
        if (unit.SerialThread)
            unit.SerialThread->ClosePort();
    }

    // Serves a simulated unit on the pty and opens the program's port on it.
    void Serve(bool decoder)
    {
        sim = std::make_unique<zvsim::AvoipConfigUnit>(decoder);
        console = std::make_unique<zvsim::McConsoleSim>(unit.DeviceType, decoder ? "ZV-NX470DEC" : "ZV-NX470ENC");
        // sim sees the bytes ahead of the console and passes on what does not belong to a write
        // session. The console keeps a plain pointer, so sim has to stay alive as long as bytes
        // are fed.
        console->SetByteHook(sim.get());
        pty.Serve([this](std::string_view bytes) {
            const std::string answer = console->Feed(bytes);
            // Counted after Feed has returned, so that a grown count tells PtyWaits the unit has
            // processed the bytes and not merely received them.
            waits.fed += static_cast<long>(bytes.size());
            return answer;
        });
        unit.SerialThread = new CCommThread;
        ASSERT_TRUE(unit.SerialThread->OpenPort(CString::FromUtf8(pty.SlavePath()), 115200, 1));
    }

    // The write, then the unit's answer to the closing word.
    void Write(CSDevice* withSwitcher)
    {
        unit.Configuration().WriteUnitConfiguration(withSwitcher);
        // inSession is false before the session starts as well as after it ends, so sessions > 0
        // is needed to tell the two apart.
        ASSERT_TRUE(zvtest::WaitFor([&] {
            std::lock_guard<std::mutex> lock(pty.Lock());
            return !sim->inSession && sim->sessions > 0;
        }));
        // Six is the length of "(DONE)". It is left in the queue, where the step after the write
        // can find it.
        ASSERT_TRUE(zvtest::WaitFor([&] { return unit.SerialThread->m_QueueRead.GetCount() >= 6; }));
    }

    std::vector<std::string> SimLog()
    {
        // Returns a copy made under the lock. The mutex is not recursive, so a test must call this
        // before it takes the lock itself.
        std::lock_guard<std::mutex> lock(pty.Lock());
        return sim->log;
    }

    std::vector<CString> RepeatAndFailureLines() const
    {
        std::vector<CString> out;
        // Keeps both the "Repeat Device" lines and the final "failed" line, since both contain the
        // word; other log lines are dropped.
        for (const CString& line : frame.logLines)
            if (line.Find(u"Configuration") >= 0)
                out.push_back(line);
        return out;
    }

    zvtest::PtyPair pty;
    PtyWaits waits;
    RecordingFrame frame;
    FakeTool editor;
    FakeTool tool;
    CSDevice unit;
    CSDevice switcher;
    std::unique_ptr<zvsim::AvoipConfigUnit> sim;
    std::unique_ptr<zvsim::McConsoleSim> console;
};

const Bytes kLobbyMain = Payload({0, 0, 7, 0}, "Lobby", 16,
                                 {0, 192, 168, 1, 52, 255, 255, 255, 0, 192, 168, 1, 1,  //
                                  2, 169, 254, 3, 4, 255, 255, 0, 0, 169, 254, 3, 1});

TEST_F(ConfigBlocks, AnEncoderWithoutSwitcherGetsItsMainSettingsByteForByte)
{
    Serve(false);
    Write(nullptr);
    // Without a switcher no table or entry blocks are sent. SRP is the read-back request, which
    // goes out before the session is closed.
    EXPECT_EQ(SimLog(), (std::vector<std::string>{"open (STCUB)", "SMP", "SRP", "close (ETCUB)"}));
    std::lock_guard<std::mutex> lock(pty.Lock());
    EXPECT_EQ(sim->smp, kLobbyMain);
    EXPECT_EQ(sim->refused, 0);
    EXPECT_EQ(unit.Configuration().ConfigWriteFailed, 0);
    EXPECT_TRUE(RepeatAndFailureLines().empty());
}

TEST_F(ConfigBlocks, ADecoderOfASwitcherGetsTheTablesItsWallAndTheFirstInput)
{
    unit.DeviceType = 38;
    unit.OwnIo.VW_ID = 2;
    unit.OwnIo.VW_MainHor = 3;
    // Two different bytes make the byte order visible: the expected wall block holds 0x34 before
    // 0x12.
    unit.OwnIo.VW_ScreenWidth = 0x1234;
    unit.OwnIo.VW_Rotate = 1;
    unit.ConfigEditor = &editor;
    Serve(true);
    Write(&switcher);

    // The order is part of the check: wall first, then the table sizes, the entries and the unit's
    // own settings. The input selection follows the read-back but still precedes the closing word.
    EXPECT_EQ(SimLog(), (std::vector<std::string>{"open (STCUB)", "open (STCUB)", "SVW", "open (STCUB)", "SWB",
                                                  "SWI 1", "SWI 2", "SWO 1", "SMP", "SRP", "text SPO00SI01",
                                                  "close (ETCUB)"}));
    std::lock_guard<std::mutex> lock(pty.Lock());
    // The third byte is the number of inputs, 2, and the fourth the number of outputs, 1, matching
    // the SWI and SWO blocks in the log.
    EXPECT_EQ(sim->swb, (Bytes{0, 0, 2, 1}));
    ASSERT_EQ(sim->swi.size(), 2u);
    // An entry holds its position counted from 1, its SysID 11, the address, the last three bytes
    // of the MAC and the name in 16 bytes.
    EXPECT_EQ(sim->swi[0], Payload({0, 0, 1, 11, 0, 192, 168, 1, 60, 0x0A, 0x0B, 0x0C}, "Cam 1", 16, {}));
    ASSERT_EQ(sim->swo.size(), 1u);
    EXPECT_EQ(sim->swo[0], Payload({0, 0, 1, 21, 0, 192, 168, 1, 70, 1, 2, 3}, "Screen", 16, {}));
    Bytes wall = {0, 0, 2, 3, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0x34, 0x12, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1};
    EXPECT_EQ(sim->svw, wall);
    EXPECT_EQ(sim->smp, kLobbyMain);
    EXPECT_EQ(unit.Configuration().ConfigWriteFailed, 0);
    EXPECT_TRUE(RepeatAndFailureLines().empty());
}

TEST_F(ConfigBlocks, ASilentUnitFailsTheWriteAfterThreePasses)
{
    waits.realTime = false;
    Serve(false);
    {
        std::lock_guard<std::mutex> lock(pty.Lock());
        sim->silent = true;
    }
    Write(nullptr);
    EXPECT_EQ(unit.Configuration().ConfigWriteFailed, 1);
    // A reply that never comes sets the same bit, 0x8, as one with a bad checksum. Three passes
    // give two repeat lines and one failure line.
    EXPECT_EQ(RepeatAndFailureLines(),
              (std::vector<CString>{u"[ts] Repeat Device \"Lobby\" Configuration (0x00000008)",
                                    u"[ts] Repeat Device \"Lobby\" Configuration (0x00000008)",
                                    u"[ts] Device \"Lobby\" Configuration failed"}));
    const std::vector<std::string> log = SimLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "SRP"), 3);
    // The session is closed after a failed write too, so the unit is not left inside it.
    EXPECT_EQ(log.back(), "close (ETCUB)");
}

TEST_F(ConfigBlocks, AUnitThatKeepsAnotherNameIsWrittenThreeTimesThenFails)
{
    unit.DeviceType = 38;
    unit.ConfigEditor = &editor;
    Serve(true);
    {
        std::lock_guard<std::mutex> lock(pty.Lock());
        // The unit answers properly but with a name other than "Lobby", which sets the bit of the
        // main settings, 0x2, and not the checksum bit 0x8.
        sim->keptName = "Hall";
    }
    Write(&switcher);
    EXPECT_EQ(unit.Configuration().ConfigWriteFailed, 1);
    EXPECT_EQ(RepeatAndFailureLines(),
              (std::vector<CString>{u"[ts] Repeat Device \"Lobby\" Configuration (0x00000002)",
                                    u"[ts] Repeat Device \"Lobby\" Configuration (0x00000002)",
                                    u"[ts] Device \"Lobby\" Configuration failed"}));
    const std::vector<std::string> log = SimLog();
    ASSERT_GE(log.size(), 2u);
    // A decoder is still told which input to show although the write failed.
    EXPECT_EQ(log[log.size() - 2], "text SPO00SI01");
    EXPECT_EQ(log.back(), "close (ETCUB)");
}

TEST_F(ConfigBlocks, AReplyWithABadChecksumIsARepeatedFailure)
{
    Serve(false);
    {
        std::lock_guard<std::mutex> lock(pty.Lock());
        sim->corruptSmpReply = true;
    }
    Write(nullptr);
    EXPECT_EQ(unit.Configuration().ConfigWriteFailed, 1);
    ASSERT_EQ(RepeatAndFailureLines().size(), 3u);
    EXPECT_EQ(RepeatAndFailureLines()[0], u"[ts] Repeat Device \"Lobby\" Configuration (0x00000008)");
}

// After a write that did not verify, the step that follows the unit's "DONE"
// makes known (as read) only what the last read-back showed the unit holding:
// the rest keeps the values the unit reported before, so the panels go on
// marking what it did not take.
TEST_F(ConfigBlocks, AFailedWriteMakesKnownOnlyWhatTheUnitSentBack)
{
    struct Case {
        const char* what;
        bool silent;
        const char* keptName;
        bool mainTaken;
        bool videoAndIdTaken;
    };
    // Name, main address and main mask are made known as one group. With "Hall" kept, the address
    // and mask stay old as well, while the video values and the ID, which did match, are taken
    // over.
    const Case cases[] = {
        {"the unit keeps another name", false, "Hall", false, true},
        {"the unit sends nothing back", true, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew in each round, because the round before may have changed them. Each differs
        // from its edited counterpart, so a value taken over by mistake would show.
        unit.DeviceName = u"Old";
        unit.MainIPAddress = u"192.168.1.40";
        unit.MainIPMask = u"255.255.0.0";
        unit.VideoIPAddress = u"169.254.9.9";
        unit.VideoIPMask = u"255.255.255.0";
        unit.SystemID = 3;
        unit.NewMain_APIPort = 5000;
        unit.Main_APIPort = 23;
        unit.ConfigEditor = &editor;
        waits.realTime = !c.silent;
        // A failed ASSERT in a helper leaves just the helper. This wrapper ends the test as well,
        // instead of going on without an open port.
        ASSERT_NO_FATAL_FAILURE(Serve(false));
        {
            std::lock_guard<std::mutex> lock(pty.Lock());
            sim->silent = c.silent;
            sim->keptName = c.keptName;
        }
        ASSERT_NO_FATAL_FAILURE(Write(nullptr));
        ASSERT_EQ(unit.Configuration().ConfigWriteFailed, 1);

        waits.realTime = false;  // the restart's waits
        unit.Configuration().OnAutoConfigStep();
        EXPECT_EQ(unit.DeviceName, c.mainTaken ? u"Lobby" : u"Old");
        EXPECT_EQ(unit.MainIPAddress, c.mainTaken ? u"192.168.1.52" : u"192.168.1.40");
        EXPECT_EQ(unit.MainIPMask, c.mainTaken ? u"255.255.255.0" : u"255.255.0.0");
        EXPECT_EQ(unit.VideoIPAddress, c.videoAndIdTaken ? u"169.254.3.4" : u"169.254.9.9");
        EXPECT_EQ(unit.VideoIPMask, c.videoAndIdTaken ? u"255.255.0.0" : u"255.255.255.0");
        EXPECT_EQ(unit.SystemID, c.videoAndIdTaken ? 7 : 3);
        // Not part of what the unit sent back.
        EXPECT_EQ(unit.Main_APIPort, 23);
        // The edited values stay, for the panel to show them marked.
        EXPECT_EQ(unit.NewDeviceName, u"Lobby");
        EXPECT_EQ(unit.NewMainIPAddress, u"192.168.1.52");
    }
}

TEST(ConfigBlockUnit, ABlockWithABadChecksumIsRefusedAndNothingStored)
{
    zvsim::AvoipConfigUnit sim(false);
    std::string passOn;
    std::string answer;
    Bytes payload = kLobbyMain;
    std::string bytes = "(STCIP)" + zvsim::AvoipConfigUnit::Block("SMP", payload);
    // The block ends with its two checksum bytes. Raising the first of them by one leaves the
    // payload intact, so the checksum alone causes the refusal.
    bytes[bytes.size() - 2] = static_cast<char>(bytes[bytes.size() - 2] + 1);
    for (char c : bytes)
        sim.Take(c, passOn, answer);
    EXPECT_EQ(sim.refused, 1);
    // A refused block leaves the stored settings at their initial zeros, at full payload length.
    EXPECT_EQ(sim.smp, Bytes(zvsim::AvoipConfigUnit::SMP_PAYLOAD, 0));
    EXPECT_TRUE(passOn.empty());

    // The same block with its checksum intact is stored; words outside the
    // session reach the console.
    for (char c : zvsim::AvoipConfigUnit::Block("SMP", payload) + "(ETCIP)(ReadUN)")
        sim.Take(c, passOn, answer);
    // passOn and answer collect over both loops. An answer of exactly "(DONE)" therefore also
    // shows that the refused block was given no answer.
    EXPECT_EQ(passOn, "(ReadUN)");
    EXPECT_EQ(sim.smp, payload);
    EXPECT_EQ(answer, "(DONE)");
    EXPECT_FALSE(sim.inSession);
}

// The read request is answered inside a write session and outside one (the
// check over IP sends it without a session); a unit silent to the check
// still answers the write's own read-back. Console text outside a session,
// even one that begins like the request, reaches the console unchanged.
TEST(ConfigBlockUnit, TheReadRequestIsAnsweredInsideAndOutsideASession)
{
    // Built with an explicit length because the request contains zero bytes, at which a plain C
    // string would end.
    const std::string request(reinterpret_cast<const char*>(SRP_REQUEST), SRP_REQUEST_LENGTH);
    struct Case {
        bool silentToCheck;
        bool inSession;
        bool answered;
    };
    for (const Case& k : {Case{false, false, true}, Case{false, true, true}, Case{true, false, false},
                          Case{true, true, true}}) {
        SCOPED_TRACE(std::to_string(k.silentToCheck) + std::to_string(k.inSession));
        zvsim::AvoipConfigUnit sim(true);
        sim.silentToCheck = k.silentToCheck;
        std::string passOn;
        std::string answer;
        // The text before and after the request starts with S, like the request itself. The unit
        // must hold such a letter back until the next ones decide, then release it in order.
        const std::string bytes = "SPCSWTEST\r" + (k.inSession ? "(STCIP)" + request + "(ETCIP)" : request) + "SSID\r";
        for (char c : bytes)
            sim.Take(c, passOn, answer);
        EXPECT_EQ(passOn, "SPCSWTEST\rSSID\r");
        const std::string records = sim.SrpReplies();
        EXPECT_EQ(answer, (k.answered ? records : std::string()) + (k.inSession ? "(DONE)" : ""));
        // Counts the requests outside a session, including the one that silentToCheck leaves
        // unanswered.
        EXPECT_EQ(sim.checks, k.inSession ? 0 : 1);
        EXPECT_EQ(sim.refused, 0);
    }
}

TEST(ConfigBlockPayloads, TheMosaicFormOfTheWall)
{
    struct Case {
        int type;
        int isVW;
        int id;
        int mosaicType;
        int byte2;
        int byte3;
    };
    const Case cases[] = {
        {40, 2, 3, 0, 103, 1},   // mosaic: ID + 100, type 1 when none is set
        {40, 2, 101, 4, 101, 4},  // an ID above 100 stays
        {40, 1, 3, 4, 3, 5},      // a wall of the same model: as it stands
        {38, 2, 3, 4, 3, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id * 100 + k.type);
        CSDevice d;
        d.DeviceType = k.type;
        d.OwnIo.isVW = k.isVW;
        d.OwnIo.VW_ID = k.id;
        d.OwnIo.MosaicType = k.mosaicType;
        // Byte 3 carries this 5 in the plain form and the mosaic type in the mosaic form, so it
        // shows which form was chosen.
        d.OwnIo.VW_MainHor = 5;
        const std::vector<BYTE> p = d.Configuration().MakeVideoWallPayload();
        ASSERT_EQ(p.size(), 30u);
        EXPECT_EQ(p[2], k.byte2);
        EXPECT_EQ(p[3], k.byte3);
    }
}

TEST_F(ConfigBlocks, TheInputADecoderShowsAfterTheWrite)
{
    struct Case {
        int mode;
        int lastInput;
        int lastOutput;
        int inputs;
        const char* selection;  // null: none sent
    };
    // In one-to-one mode the input is lastInput + 1, at most the planned count: 4 gives 5 with 8
    // inputs and 3 with 3 inputs.
    const Case cases[] = {
        {1, 4, 4, 8, "text SPO00SI05"},  // one-to-one: the encoder just configured
        {1, 4, 4, 3, "text SPO00SI03"},  // held to the planned inputs
        {1, -1, 0, 8, nullptr},          // no encoder started yet
        {0, 4, 4, 8, "text SPO00SI01"},  // sequential
    };
    // The unit is silent in all cases here, so real waits would merely cost time. The selection
    // does not depend on a verified write.
    waits.realTime = false;
    unit.DeviceType = 42;
    Serve(true);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.inputs * 10 + k.mode);
        tool = FakeTool();
        tool.mode = k.mode;
        tool.lastInput = k.lastInput;
        tool.lastOutput = k.lastOutput;
        tool.inputs = k.inputs;
        unit.ConfigWizard = &tool;
        {
            std::lock_guard<std::mutex> lock(pty.Lock());
            sim->silent = true;
            sim->log.clear();
            // One served unit is used for all cases. Without this reset Write would take the
            // previous session for the new one and return too early.
            sim->sessions = 0;
        }
        // Removes the previous "(DONE)", which would otherwise satisfy the six-byte wait in Write.
        unit.SerialThread->m_QueueRead.Discard();
        Write(&switcher);
        unit.ConfigWizard = nullptr;
        const std::vector<std::string> log = SimLog();
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log.back(), "close (ETCUB)");
        if (k.selection)
            EXPECT_EQ(log[log.size() - 2], k.selection);
        else
            EXPECT_EQ(log[log.size() - 2].rfind("text", 0), std::string::npos);
    }
}

}  // namespace
