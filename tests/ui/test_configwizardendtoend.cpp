// The configuration tool applies a whole plan end to end: "Start" asks for
// each unit in turn to be plugged in, the unit's session finds it on the USB
// port (a pty pair), reads its status, checks who it is and writes its
// configuration in binary blocks, which the simulated unit checks byte for
// byte and stores; the tool records every row and ends with its summary.
//
// One pty stands for the installer's USB cable: at each unit's prompt the
// test plugs the simulated unit of that row in behind it.
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/mainfrm.h"
#include "comm/commthread.h"
#include "comm/comportmap.h"
#include "common/addresshelpers.h"
#include "common/programfolders.h"
#include "device/csdevice.h"
#include "dialogs/dialogconfigwizard.h"
#include "platform/files.h"
#include "tests/sim/avoipconfigunit.h"
#include "tests/sim/mcconsole.h"
#include "tests/support/programfolders.h"
#include "tests/support/ptypair.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/waitfor.h"
#include "tests/unit/usbdetectsupport.h"

namespace {

constexpr int PTY_PORT = 28;

// A unit on the bench: its console with its block session hooked ahead of
// it. The hook counts what reached the unit as text (console commands and
// the session's text commands), which the program logged as it sent them,
// and the answers the program's tick loop is to take (not the read-back
// records the write takes itself).
class BenchUnit : public zvsim::McByteHook {
public:
    BenchUnit(bool decoder, int n)
        : console(decoder ? 38 : 37, "ZV-NX470"), blocks(decoder)
    {
        console.SetIdentity(2);
        console.State().name = decoder ? "Factory Dec" : "Factory Enc";
        console.State().mac[4] = decoder ? 0x20 : 0x10;
        console.State().mac[5] = static_cast<uint8_t>(n);
        // A static video address, as the units the tool plans have: the
        // read-back then expects the address mode the write sends.
        console.State().values["VMOD"] = 1;
        console.SetByteHook(this);
    }
    void Take(char c, std::string& passOn, std::string& answer) override
    {
        const size_t passed = passOn.size();
        const size_t answered = answer.size();
        const size_t logged = blocks.log.size();
        blocks.Take(c, passOn, answer);
        textBytes += passOn.size() - passed;
        for (size_t i = logged; i < blocks.log.size(); ++i)
            if (blocks.log[i].rfind("text ", 0) == 0)
                textBytes += blocks.log[i].size() - 5 + 2;  // the command and its "\r\n"
        const std::string added = answer.substr(answered);
        if (!added.empty() && added != "(DONE)")
            ownAnswers += added.size();
    }
    // The planned main settings as the unit stored them.
    std::string MainIp() const { return Quad(21); }
    std::string VideoIp() const { return Quad(34); }

    zvsim::McConsoleSim console;
    zvsim::AvoipConfigUnit blocks;
    size_t textBytes = 0;
    size_t ownAnswers = 0;

private:
    std::string Quad(size_t at) const
    {
        return std::to_string(blocks.smp[at]) + "." + std::to_string(blocks.smp[at + 1]) + "." +
               std::to_string(blocks.smp[at + 2]) + "." + std::to_string(blocks.smp[at + 3]);
    }
};

// The USB cable: what the program writes reaches the plugged-in unit.
class UsbBench {
public:
    explicit UsbBench(zvtest::PtyPair& pty) : m_pty(pty)
    {
        m_pty.Serve([this](std::string_view in) {
            std::string out;
            if (plugged) {
                const size_t text = plugged->textBytes, own = plugged->ownAnswers;
                out = plugged->console.Feed(in);
                textFed += plugged->textBytes - text;
                loopServed += out.size() - (plugged->ownAnswers - own);
            } else {
                textFed += in.size();
            }
            fed += in.size();
            return out;
        });
    }
    ~UsbBench() { m_pty.StopServing(); }
    void Plug(BenchUnit* unit)
    {
        std::lock_guard<std::mutex> lock(m_pty.Lock());
        plugged = unit;
    }

    BenchUnit* plugged = nullptr;  // under the pty's lock
    std::atomic<size_t> textFed{0};
    std::atomic<size_t> loopServed{0};
    std::atomic<long> fed{0};

private:
    zvtest::PtyPair& m_pty;
};

// How long the test waits at most for the unit's line to fall quiet: only a
// hung unit or program takes that long, however loaded the machine.
constexpr int QUIET_TIMEOUT_MS = 10000;

// Nothing waits for the unit or for the program on the line, and the
// program's reader thread holds no bytes it read and has not queued yet (it
// may be held up for long between the two on a loaded machine). Looked at in
// this order, so that a byte on its way is always seen somewhere.
bool LineQuiet(const zvtest::PtyPair& pty, const CCommThread* reader)
{
    return pty.Quiet() && !(reader && reader->IsMovingBytes());
}

// The device's waits. Inside a block exchange a wait lasts until what it
// waits for happened (at most its own period): a short poll until more
// bytes are queued, a longer one until the unit took every byte sent so far.
// Every other wait passes at once.
class BenchWaits : public ScriptedDeviceUi {
public:
    void Wait(int ms) override
    {
        ScriptedDeviceUi::Wait(ms);
        CSDevice* device = frame ? frame->current : nullptr;
        if (!device || !device->SerialThread || !device->BlockExchangeActive || Silent())
            return;
        const int queued = device->SerialThread->m_QueueRead.GetCount();
        // Until what the wait is for happened, or the line fell quiet (the
        // unit has nothing more to say): never bounded by the wait's own
        // period, so a loaded machine does not change what the program sees.
        int quiet = 0;
        zvtest::WaitFor(
            [&] {
                if (ms <= 10 && device->SerialThread->m_QueueRead.GetCount() > queued)
                    return true;
                if (ms > 10) {
                    int unread = 0;
                    ioctl(pty->Master(), FIONREAD, &unread);
                    std::lock_guard<std::mutex> lock(pty->Lock());
                    if (unread == 0 && bench->fed.load() > lastFed)
                        return true;
                }
                return LineQuiet(*pty, device->SerialThread) ? ++quiet >= 3 : (quiet = 0, false);
            },
            QUIET_TIMEOUT_MS);
        lastFed = bench->fed.load();
    }
    bool Silent()
    {
        std::lock_guard<std::mutex> lock(pty->Lock());
        return bench->plugged && bench->plugged->blocks.silent;
    }

    DetectFrame* frame = nullptr;
    zvtest::PtyPair* pty = nullptr;
    UsbBench* bench = nullptr;
    long lastFed = 0;
};

class BenchTool : public CDialogConfigWizard {
public:
    int AskStep(const StepPromptRequest& request) override
    {
        prompts.push_back(request.lines[1].ToUtf8());
        if (onPrompt)
            onPrompt();
        if (answers.empty())
            return STEP_PROMPT_CONTINUE;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    void ShowAddressErrorBox() override { ++errorBoxes; }

    std::vector<std::string> prompts;
    std::deque<int> answers;  // empty: "Continue"
    std::function<void()> onPrompt;
    int errorBoxes = 0;
};

// The name of a switch-table entry (payload bytes 12-27) up to its first zero byte.
std::string EntryName(const std::vector<uint8_t>& entry)
{
    if (entry.size() < 28)
        return std::string();
    const std::string name(reinterpret_cast<const char*>(entry.data() + 12), 16);
    return name.substr(0, name.find('\0'));
}

struct ConfigWizardEndToEnd : ::testing::Test {
    zvtest::TempFolder dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> mainFrame;
    std::unique_ptr<BenchTool> tool;
    BenchWaits waits;
    platform::TestClock clock;
    platform::TestTimerHost host{clock};
    DetectFrame frame{host};
    zvtest::PtyPair pty;
    std::optional<UsbBench> bench;
    std::vector<std::unique_ptr<BenchUnit>> encoders, decoders;
    size_t taken = 0;
    size_t txBase = 0;  // text bytes sent that no unit will take

    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok());
        comm::SetComPortOverride(PTY_PORT, pty.SlavePath());
        frame.usbPorts = {u"COM28"};
        frame.trafficLog = 1;
        frame.promptAnswer = STEP_PROMPT_CONTINUE;
        bench.emplace(pty);
        waits.frame = &frame;
        waits.pty = &pty;
        waits.bench = &*bench;
        folders.emplace(dir.Path());
        mainFrame = std::make_unique<CMainFrame>();
        ASSERT_EQ(mainFrame->OnCreate(), 0);
        ASSERT_TRUE(platform::CreateFolders(ProgramFolders().SwitchersFolder));
        tool = std::make_unique<BenchTool>();
        tool->m_pFrame = mainFrame.get();
        // At each unit's prompt the unit of the row in work is plugged in.
        tool->onPrompt = [this] {
            const bool decoder = tool->m_nCurrentKind == 2;
            const int row = decoder ? tool->m_nCurrentOutput : tool->m_nCurrentInput;
            auto& units = decoder ? decoders : encoders;
            bench->Plug(row >= 0 && row < static_cast<int>(units.size()) ? units[row].get() : nullptr);
        };
    }
    void TearDown() override
    {
        for (auto* rows : {&tool->m_arrInputs, &tool->m_arrOutputs})
            for (auto& unit : *rows)
                if (unit)
                    unit->CloseConnection();
        bench.reset();
        tool.reset();
        mainFrame.reset();
        folders.reset();
        comm::ClearComPortOverrides();
    }

    // The plan "Lobby" of `inputs` encoders and `outputs` decoders from the
    // default starts, each unit bound to the bench's frame, and a simulated
    // unit for every row.
    void Plan(int inputs, int outputs, int mode)
    {
        tool->ApplySwitcherName(u"Lobby");
        tool->m_nInputs = tool->m_nOutputs = 0;
        ASSERT_TRUE(tool->ApplyUnitCount(WIZARD_OUTPUTS, outputs));
        ASSERT_TRUE(tool->ApplyUnitCount(WIZARD_INPUTS, inputs));
        tool->m_nProcedureMode = mode;
        for (int r = 0; r < inputs; ++r) {
            tool->m_arrInputs[r]->SetOwnerFrame(&frame);
            encoders.push_back(std::make_unique<BenchUnit>(false, r + 1));
        }
        for (int r = 0; r < outputs; ++r) {
            tool->m_arrOutputs[r]->SetOwnerFrame(&frame);
            decoders.push_back(std::make_unique<BenchUnit>(true, r + 1));
        }
    }

    // Start, then the dialog's posted steps, the poll timer and the unit's
    // answers in turn until the summary. After each tick every text the
    // program sent reached the unit and every answer of the unit reached the
    // program before time moves on.
    void Run()
    {
        tool->OnStart();
        // Only ends a hung run: what the program sees never depends on it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(100);
        while (tool->IsProcedureRunning() && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            host.Advance(20);
            Settle(deadline);
        }
        ASSERT_FALSE(tool->IsProcedureRunning()) << Log();
        ASSERT_TRUE(zvtest::PumpPosted());
    }
    void Settle(std::chrono::steady_clock::time_point deadline)
    {
        CSDevice* d = frame.current;
        // Answers lost with a port the unit closed are never owed: once the
        // line stays quiet with nothing queued, the counts start afresh.
        const auto bound =
            std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(QUIET_TIMEOUT_MS));
        int quiet = 0;
        while ((bench->textFed.load() < frame.txBytes - txBase || taken < bench->loopServed.load()) &&
               std::chrono::steady_clock::now() < bound) {
            std::vector<BYTE> bytes;
            BYTE b = 0;
            while (d && d->SerialThread && d->SerialThread->m_QueueRead.GetByte(b))
                bytes.push_back(b);
            if (bytes.empty()) {
                // The queue is looked at last: bytes the reader thread moved
                // meanwhile are in it by then.
                const bool quietLine = LineQuiet(pty, d ? d->SerialThread : nullptr);
                const bool queueEmpty = !d || !d->SerialThread || d->SerialThread->m_QueueRead.GetCount() == 0;
                if (quietLine && queueEmpty ? ++quiet >= 3 : (quiet = 0, false))
                    break;
                // Quiet checks a millisecond apart bridge the server's step
                // from its read to its answer.
                // Polled, not spun: on a loaded machine a spinning test
                // takes the time the reader and the unit need to answer.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            quiet = 0;
            taken += bytes.size();
            d->OnSerialDataReceived(bytes.data(), static_cast<int>(bytes.size()));
        }
        // Answers the write took from the queue itself are not owed again.
        taken = std::max(taken, bench->loopServed.load());
        if (bench->textFed.load() < frame.txBytes - txBase)
            txBase = frame.txBytes - bench->textFed.load();
    }
    std::string Log() const
    {
        std::string log;
        for (const CString& l : frame.logLines)
            log += l.ToUtf8();
        return log;
    }
    int State(bool output, int row) const { return tool->m_nRowState[output ? WIZARD_OUTPUTS : WIZARD_INPUTS][row]; }
    std::string Result(bool output, int row) const
    {
        return tool->m_strRowResult[output ? WIZARD_OUTPUTS : WIZARD_INPUTS][row].ToUtf8();
    }
};

TEST_F(ConfigWizardEndToEnd, SixteenUnitsAreConfiguredOneByOneOverUsb)
{
    Plan(8, 8, 0);
    std::vector<std::string> plannedMain[2], plannedVideo[2], plannedName[2];
    for (const bool output : {false, true})
        for (int r = 0; r < 8; ++r) {
            const CSDevice& u = *(output ? tool->m_arrOutputs : tool->m_arrInputs)[r];
            plannedMain[output].push_back(u.NewMainIPAddress.ToUtf8());
            plannedVideo[output].push_back(u.NewVideoIPAddress.ToUtf8());
            plannedName[output].push_back(u.NewDeviceName.ToUtf8());
        }
    Run();

    EXPECT_EQ(tool->errorBoxes, 0);
    ASSERT_EQ(tool->prompts.size(), 16u) << Log();
    EXPECT_EQ(tool->prompts.front(), "ZV-NX470/370 Encoder 1");
    EXPECT_EQ(tool->prompts.back(), "ZV-NX470/370 Decoder 8");
    for (const bool output : {false, true})
        for (int r = 0; r < 8; ++r) {
            SCOPED_TRACE((output ? "decoder " : "encoder ") + std::to_string(r + 1));
            EXPECT_EQ(State(output, r), WIZARD_ROW_DONE) << Log();
            EXPECT_EQ(Result(output, r), "Set Device Configuration Successfully.");
            const BenchUnit& unit = *(output ? decoders : encoders)[r];
            std::lock_guard<std::mutex> lock(pty.Lock());
            EXPECT_EQ(unit.blocks.refused, 0);
            EXPECT_EQ(unit.blocks.SystemId(), r + 1);
            EXPECT_EQ(unit.blocks.StoredName(), plannedName[output][r]);
            EXPECT_TRUE(IsSameIp(CString::FromUtf8(unit.MainIp()), CString::FromUtf8(plannedMain[output][r])))
                << unit.MainIp();
            EXPECT_TRUE(IsSameIp(CString::FromUtf8(unit.VideoIp()), CString::FromUtf8(plannedVideo[output][r])))
                << unit.VideoIp();
            if (!output)
                continue;
            // A decoder holds the switcher's tables: every planned encoder
            // and decoder by name, and shows the first input.
            EXPECT_EQ(unit.blocks.swb, (std::vector<uint8_t>{0, 0, 8, 8}));
            ASSERT_EQ(unit.blocks.swi.size(), 8u);
            ASSERT_EQ(unit.blocks.swo.size(), 8u);
            for (int k = 0; k < 8; ++k) {
                EXPECT_EQ(EntryName(unit.blocks.swi[k]), plannedName[false][k]);
                EXPECT_EQ(EntryName(unit.blocks.swo[k]), plannedName[true][k]);
            }
            ASSERT_GE(unit.blocks.log.size(), 2u);
            EXPECT_EQ(unit.blocks.log[unit.blocks.log.size() - 2], "text SPO00SI01");
        }
    EXPECT_EQ(tool->m_strStatus, u"All 16 selected Devices successfully configured.");

    // The plan was saved as "Lobby.asc" with every unit in it.
    const CString path = ProgramFolders().SwitchersFolder + u"/Lobby.asc";
    std::string text;
    ASSERT_TRUE(platform::ReadWholeFile(path, text)) << path.ToUtf8();
    for (const bool output : {false, true})
        for (const std::string& name : plannedName[output])
            EXPECT_NE(text.find("\"" + name + "\""), std::string::npos) << name;
}

// A unit that sends nothing back to the read-back fails, and the run goes
// on with the next unit; the summary counts it.
TEST_F(ConfigWizardEndToEnd, AUnitThatAnswersNoReadBackFails)
{
    Plan(2, 1, 0);
    encoders[1]->blocks.silent = true;
    Run();

    EXPECT_EQ(State(false, 0), WIZARD_ROW_DONE) << Log();
    EXPECT_EQ(State(false, 1), WIZARD_ROW_FAILED) << Log();
    EXPECT_EQ(Result(false, 1), "Error: Device Configuration failed.");
    EXPECT_EQ(State(true, 0), WIZARD_ROW_DONE) << Log();
    EXPECT_EQ(Result(true, 0), "Set Device Configuration Successfully.");
    EXPECT_EQ(tool->m_strStatus, u"Configuration finished: 2 Devices successfully, 1 failed.");
    EXPECT_NE(Log().find("Device \"Input 2\" Configuration failed"), std::string::npos) << Log();
}

}  // namespace
