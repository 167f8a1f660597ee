// The configuration tool applies a whole plan end to end: "Start" asks for
// each unit in turn to be plugged in, the unit's session finds it on the USB
// port (a pty pair), reads its status, checks who it is and writes its
// configuration in binary blocks, which the simulated unit checks byte for
// byte and stores; the tool records every row and ends with its summary.
//
// One pty stands for the installer's USB cable: at each unit's prompt the
// test plugs the simulated unit of that row in behind it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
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
#include "dialogs/dialogconfigwizard.h"
#include "platform/files.h"
#include "tests/sim/avoipconfigunit.h"
#include "tests/sim/mcconsole.h"
#include "tests/support/configbench.h"
#include "tests/support/programfolders.h"
#include "tests/support/ptypair.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/waitfor.h"
#include "tests/support/usbdetectsupport.h"

namespace {

constexpr int PTY_PORT = 28;

using zvtest::BenchTool;
using zvtest::BenchUnit;
using zvtest::BenchWaits;
using zvtest::EntryName;
using zvtest::UsbBench;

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
    zvtest::UsbSettler settler;

    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok());
        comm::SetComPortOverride(PTY_PORT, pty.SlavePath());
        frame.usbPorts = {u"COM28"};
        frame.trafficLog = 1;
        frame.promptAnswer = STEP_PROMPT_CONTINUE;
        bench.emplace(pty);
        waits.current = [this] { return frame.current; };
        waits.pty = &pty;
        waits.bench = &*bench;
        folders.emplace(dir.Path());
        mainFrame = std::make_unique<CMainFrame>();
        ASSERT_EQ(mainFrame->OnCreate(), 0);
        ASSERT_TRUE(platform::CreateFolders(ProgramFolders().SwitchersFolder));
        tool = std::make_unique<BenchTool>();
        tool->m_roles = mainFrame->ConfigTool().WizardRoles();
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
                    unit->Link().CloseConnection();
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
            tool->m_arrInputs[r]->SetOwner(&frame);
            encoders.push_back(std::make_unique<BenchUnit>(false, r + 1));
        }
        for (int r = 0; r < outputs; ++r) {
            tool->m_arrOutputs[r]->SetOwner(&frame);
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
        settler.Settle(frame.current, pty, deadline);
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
