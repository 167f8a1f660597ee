// The configuration editor's "Save file and Update Switch" run end to end: a
// small switch whose units are not on the network is set unit by unit over
// USB. Each unit is a simulated console on its own pty pair with the block
// session of an AV-over-IP unit hooked ahead of it; the frame hands out the
// port of the unit in work, so every session finds its own unit.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "comm/commthread.h"
#include "comm/comportmap.h"
#include "common/addresshelpers.h"
#include "common/programfolders.h"
#include "device/csdevice.h"
#include "device/devicepolltimers.h"
#include "dialogs/dialogconfigeditor.h"
#include "platform/files.h"
#include "platform/timers.h"
#include "tests/sim/avoipconfigunit.h"
#include "tests/sim/mcconsole.h"
#include "tests/support/programfolders.h"
#include "tests/support/ptypair.h"
#include "tests/support/qtpump.h"
#include "tests/support/tempfolder.h"
#include "tests/support/waitfor.h"
#include "tests/support/devicetestsupport.h"

namespace {

constexpr int FIRST_PORT = 20;  // four ports within the mapped range

// One simulated unit: its console, the block session ahead of it, its pty.
struct PtyUnit {
    PtyUnit(int typeCode, const char* model, bool decoder) : console(typeCode, model), block(decoder)
    {
        console.SetIdentity(2);
        console.SetByteHook(&block);
    }
    ~PtyUnit() { pty.StopServing(); }
    void Serve()
    {
        pty.Serve([this](std::string_view in) { return mute ? std::string() : console.Feed(in); });
    }
    zvtest::PtyPair pty;
    zvsim::McConsoleSim console;
    zvsim::AvoipConfigUnit block;
    bool mute = false;
};

class UsbUnitsFrame : public CMainFrame {
public:
    explicit UsbUnitsFrame(platform::TimerHost& host) : timers(host) {}
    CDeviceSessionRoles* DeviceOwner() override { return &owner; }

    // The units' USB ports and the log, the rest the real frame's.
    class Owner : public ForwardingDeviceOwner {
    public:
        Owner(UsbUnitsFrame& frame, CDeviceSessionRoles& inner) : ForwardingDeviceOwner(inner), f(frame) {}
        std::vector<CString> GetUsbPortList() const override
        {
            const auto it = f.ports.find(f.current);
            if (it == f.ports.end())
                return {};
            return {CString::Formatted(u"COM%d", it->second)};
        }
        int GetTrafficLogLevel() const override { return 1; }
        void AppendLog(const CString& text) override { f.log += text.ToUtf8(); }
        CString MakeLogTimestamp() override { return u"[ts] "; }
        void SetCurrentDevice(CSDevice* device) override { f.current = device; }
        void ChooseUsbPort() override {}
        // The poll timers on the test clock, the step prompts recorded.
        bool StartDeviceTimer(CSDevice* device, double seconds) override { return f.timers.Start(device, seconds); }
        void StopDeviceTimer(CSDevice* device) override { f.timers.Stop(device); }
        int RunStepPrompt(const StepPromptRequest& request) override
        {
            f.prompts.push_back(request.caption.ToUtf8() + " / " + request.lines[1].ToUtf8());
            // A unit that is not found is skipped: the installer gives up on it.
            return request.caption.Find(u"not DETECTED") >= 0 ? STEP_PROMPT_SKIP : STEP_PROMPT_CONTINUE;
        }

    private:
        UsbUnitsFrame& f;
    };
    Owner owner{*this, Session().m_deviceRoles};

    CDevicePollTimers timers;
    std::map<const CSDevice*, int> ports;  // unit row -> COM number
    CSDevice* current = nullptr;
    std::vector<std::string> prompts;
    std::string log;
};

// How long the test waits at most for a unit's line to fall quiet: only a
// hung unit or program takes that long, however loaded the machine.
constexpr int QUIET_TIMEOUT_MS = 10000;

// Waits until the unit's line stays quiet over a few checks: the unit took and
// answered all that was sent, and its answer left the line for the program's
// receive queue (the checks bridge the watch thread's step from its read to
// the queue). True when it did within the time-out.
// The reader thread holding bytes it read and has not queued yet counts as
// not quiet (it may be held up for long between the two on a loaded machine).
bool WaitQuiet(const PtyUnit& unit, const CCommThread* reader)
{
    int quiet = 0;
    return zvtest::WaitFor(
        [&] {
            const bool lineQuiet = unit.pty.Quiet() && !(reader && reader->IsMovingBytes());
            return lineQuiet ? ++quiet >= 3 : (quiet = 0, false);
        },
        QUIET_TIMEOUT_MS);
}

// The device's waits pass at once, except while a unit's port is open: then
// each lasts until the unit has answered all it was sent and the answer is in
// the program's receive queue, whatever the wait's own period: the test's
// clock moves only in Run, so what the program sees never depends on how fast
// the unit's thread runs.
class UnitWaits : public ScriptedDeviceUi {
public:
    void Wait(int ms) override
    {
        ScriptedDeviceUi::Wait(ms);
        CSDevice* device = frame ? frame->current : nullptr;
        const auto it = units.find(device);
        if (!device || !device->SerialThread || it == units.end())
            return;
        WaitQuiet(*it->second, device->SerialThread);
    }
    UsbUnitsFrame* frame = nullptr;
    std::map<const CSDevice*, PtyUnit*> units;
};

class RunEditor : public CDialogConfigEditor {
public:
    bool Idle() const { return m_nRunning == 0 && m_nProgress == 100; }
};

struct RowPlan {
    const char* name;
    int id;
    const char* mainIp;
    const char* videoIp;
    bool mute = false;
};

struct ConfigEditorEndToEnd : ::testing::Test {
    zvtest::TempFolder dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    platform::TestClock clock;
    platform::TestTimerHost host{clock};
    std::unique_ptr<UsbUnitsFrame> frame;
    std::unique_ptr<RunEditor> editor;
    UnitWaits waits;
    std::vector<std::unique_ptr<PtyUnit>> units;

    void SetUp() override
    {
        folders.emplace(dir.Path());
        frame = std::make_unique<UsbUnitsFrame>(host);
        ASSERT_EQ(frame->OnCreate(), 0);
        ASSERT_TRUE(platform::CreateFolders(ProgramFolders().SwitchersFolder));
        editor = std::make_unique<RunEditor>();
        editor->m_roles = frame->ConfigTool().EditorRoles();
        editor->m_strFileName = u"Stage.asc";
        waits.frame = frame.get();
    }
    void TearDown() override
    {
        for (auto& u : units)
            u->pty.StopServing();
        comm::ClearComPortOverrides();
        editor.reset();
        frame.reset();
        units.clear();
        folders.reset();
    }

    // A row whose unit is not on the network: set over USB on its own pty.
    void AddRow(bool output, int row, const RowPlan& plan)
    {
        const int type = output ? 38 : 37;
        auto unit = std::make_unique<PtyUnit>(type, "ZV-NX470", output);
        ASSERT_TRUE(unit->pty.Ok());
        unit->mute = plan.mute;
        const int index = static_cast<int>(units.size());
        unit->console.State().mac[4] = static_cast<uint8_t>(output ? 2 : 1);
        unit->console.State().mac[5] = static_cast<uint8_t>(0x10 + row);
        unit->console.State().name = "Factory";
        comm::SetComPortOverride(FIRST_PORT + index, unit->pty.SlavePath());

        auto d = std::make_unique<CSDevice>();
        d->SetOwner(frame->DeviceOwner());
        d->DeviceType = type;
        d->Configuration().EditorConnectionChoice = 1;
        d->ConfigChangeMarks = EDITOR_MARK_NOT_FOUND;
        d->SystemID = 0;
        d->NewSystemID = plan.id;
        d->DeviceName = u"Factory";
        d->NewDeviceName = CString::FromUtf8(plan.name);
        d->MainIPAddress = u"192.168.001.050";
        d->NewMainIPAddress = CString::FromUtf8(plan.mainIp);
        d->NewMainIPMask = u"255.255.255.000";
        d->VideoIPAddress = u"169.254.001.050";
        d->NewVideoIPAddress = CString::FromUtf8(plan.videoIp);
        d->NewVideoIPMask = u"255.255.000.000";
        d->MainMAC = d->NewMainMAC = CString::Formatted(u"3A:C4:17:00:%02X:%02X", output ? 2 : 1, 0x10 + row);
        d->SwitchMAC = CString::Formatted(u"3a:c4:17:FF:FF:%02X", plan.id);
        frame->ports[d.get()] = FIRST_PORT + index;
        waits.units[d.get()] = unit.get();
        unit->Serve();
        (output ? editor->m_arrOutputs : editor->m_arrInputs)[row] = std::move(d);
        editor->m_nSelected[output ? EDITOR_OUTPUTS : EDITOR_INPUTS][row] = 1;
        units.push_back(std::move(unit));
    }
    void Plan(const std::vector<RowPlan>& inputs, const std::vector<RowPlan>& outputs)
    {
        editor->m_nInputs = static_cast<int>(inputs.size());
        editor->m_nOutputs = static_cast<int>(outputs.size());
        for (size_t r = 0; r < inputs.size(); ++r)
            AddRow(false, static_cast<int>(r), inputs[r]);
        for (size_t r = 0; r < outputs.size(); ++r)
            AddRow(true, static_cast<int>(r), outputs[r]);
    }
    // Steps the poll timers; after each tick the unit in work takes what the
    // program wrote and every byte it answered goes to the device before
    // virtual time moves on (the line quiet and the receive queue empty);
    // posted steps of the dialog run in between. No wall-clock limit decides
    // what the program sees: the deadline only ends a hung run.
    void Run()
    {
        editor->OnStart();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(100);
        while (!editor->Idle() && std::chrono::steady_clock::now() < deadline) {
            host.Advance(20);
            for (;;) {
                CSDevice* device = frame->current;
                const auto it = waits.units.find(device);
                if (!device || !device->SerialThread || it == waits.units.end())
                    break;
                std::vector<BYTE> bytes;
                BYTE b = 0;
                while (device->SerialThread->m_QueueRead.GetByte(b))
                    bytes.push_back(b);
                if (!bytes.empty()) {
                    device->Link().OnSerialDataReceived(bytes.data(), static_cast<int>(bytes.size()));
                    continue;
                }
                // Quiet with nothing queued: the unit has said all it will.
                if (!WaitQuiet(*it->second, device->SerialThread) || device->SerialThread->m_QueueRead.GetCount() == 0)
                    break;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        std::string prompts;
        for (const std::string& p : frame->prompts)
            prompts += p + "\n";
        ASSERT_TRUE(editor->Idle()) << prompts << frame->log;
    }
    const PtyUnit& Unit(size_t i) const { return *units[i]; }
};

std::vector<uint8_t> MainPayload(int id, const std::string& name, std::initializer_list<int> addresses)
{
    std::vector<uint8_t> p = {0, 0, static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(id >> 8)};
    std::string n = name;
    n.resize(16, '\0');
    p.insert(p.end(), n.begin(), n.end());
    for (int v : addresses)
        p.push_back(static_cast<uint8_t>(v));
    return p;
}

}  // namespace

TEST_F(ConfigEditorEndToEnd, EveryUnitOfASmallSwitchIsSetOverUsb)
{
    Plan({{"Cam 1", 1, "192.168.001.061", "169.254.002.061"}, {"Cam 2", 2, "192.168.001.062", "169.254.002.062"}},
         {{"Screen 1", 3, "192.168.001.071", "169.254.002.071"}, {"Screen 2", 4, "192.168.001.072", "169.254.002.072"}});
    Run();

    for (int t : {EDITOR_INPUTS, EDITOR_OUTPUTS})
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(editor->m_nRowState[t][r], EDITOR_ROW_DONE) << t << "/" << r << frame->log;
    EXPECT_EQ(editor->m_strUnitResult, u"All 4 selected Devices successfully configured.");
    EXPECT_EQ(editor->m_nLastUnitResult, 1);
    for (size_t i = 0; i < units.size(); ++i) {
        SCOPED_TRACE(i);
        const PtyUnit& u = Unit(i);
        const CSDevice& row = i < 2 ? *editor->m_arrInputs[i] : *editor->m_arrOutputs[i - 2];
        std::lock_guard<std::mutex> lock(const_cast<zvtest::PtyPair&>(u.pty).Lock());
        EXPECT_EQ(u.block.SystemId(), row.NewSystemID);
        EXPECT_EQ(u.block.StoredName(), row.NewDeviceName.ToUtf8());
        const int last = i < 2 ? 61 + static_cast<int>(i) : 71 + static_cast<int>(i) - 2;
        const std::vector<uint8_t> want =
            MainPayload(row.NewSystemID, row.NewDeviceName.ToUtf8(),
                        {0, 192, 168, 1, last, 255, 255, 255, 0, 192, 168, 1, 1, 2, 169, 254, 2, last, 255, 255, 0, 0,
                         169, 254, 2, 1});
        EXPECT_EQ(u.block.smp, want);
        EXPECT_EQ(u.block.refused, 0);
        EXPECT_EQ(row.SystemID, row.NewSystemID);
        EXPECT_NE(row.ConfigChangeMarks & EDITOR_MARK_CONFIGURED, 0u);
    }
    EXPECT_TRUE(platform::FileExists(ProgramFolders().SwitchersFolder + u"Stage.asc"));
}

TEST_F(ConfigEditorEndToEnd, ASilentUnitFailsItsRowAndTheOthersGoOn)
{
    Plan({{"Cam 1", 1, "192.168.001.061", "169.254.002.061"}},
         {{"Screen 1", 2, "192.168.001.071", "169.254.002.071", true}});
    Run();

    EXPECT_EQ(editor->m_nRowState[EDITOR_INPUTS][0], EDITOR_ROW_DONE);
    EXPECT_EQ(editor->m_nRowState[EDITOR_OUTPUTS][0], EDITOR_ROW_FAILED);
    EXPECT_EQ(editor->m_strUnitResult, u"Configuration finished: 1 Devices successfully, 1 failed.");
    EXPECT_EQ(editor->m_nLastUnitResult, 0);
    const CSDevice& silent = *editor->m_arrOutputs[0];
    EXPECT_EQ(editor->m_strRowResult[EDITOR_OUTPUTS][0].Find(u"Success"), -1)
        << editor->m_strRowResult[EDITOR_OUTPUTS][0].ToUtf8();
    EXPECT_EQ(silent.SystemID, 0);
    EXPECT_EQ(silent.ConfigChangeMarks & EDITOR_MARK_CONFIGURED, 0u);
    std::lock_guard<std::mutex> lock(const_cast<zvtest::PtyPair&>(Unit(1).pty).Lock());
    EXPECT_EQ(Unit(1).block.sessions, 0);
    EXPECT_EQ(Unit(0).block.SystemId(), 1);
}
