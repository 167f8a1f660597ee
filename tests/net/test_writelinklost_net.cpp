// Update Changed and Re-write All of the Properties pane for a unit whose
// console went away after its link had been open, on the real main frame
// with a simulated console (zvsim_mcconsole, logging every command it got)
// in a host namespace of the test network: each write is refused with the
// link's loss as its reason, in a message box and a status-log line, and
// nothing is queued; once the console is back and the unit is clicked in
// the Devices tree again nothing of the refused writes reaches the unit,
// and a new Update Changed goes out at once.
#include <gtest/gtest.h>

#include <QTreeWidgetItemIterator>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "comm/mc_controller.h"
#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "device/neighbours/deviceui.h"
#include "platform/qt/qtuiwaiter.h"
#include "platform/uiwait.h"
#include "tests/support/consolelog.h"
#include "tests/support/mainframetest.h"
#include "tests/support/mouseevents.h"
#include "tests/support/netguard.h"
#include "tests/support/peerready.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/simprocess.h"
#include "ui/coloredit.h"
#include "ui/commandids.h"
#include "ui/dialogproperties.h"
#include "ui/proppanel.h"
#include "ui/treesink.h"

// The files of this folder are compiled together: the helpers' names stay
// in a namespace of this file's own.
namespace writelinklost {
namespace {

struct Family {
    const char* what;
    int type;
    const char* model;
    // The session keeps its link open, and the frame drops the unit once the
    // link is lost; otherwise the link is opened for each exchange.
    bool keepsLink;
};

const Family Families[] = {
    {"MasterController", 34, "ZV-RQ3000", true},
    {"QDR4x4Pro", 29, "ZV-QDR4x4Pro", false},
};

class WriteLinkLostNet : public zvtest::MainFrameTest, public ::testing::WithParamInterface<Family> {
protected:
    WriteLinkLostNet() : MainFrameTest(CMainFrame::ID_PANE_PROPERTIES, QSize(1200, 1000)) {}
    void SetUp() override
    {
        hosts = zvtest::NetnsHosts();
        ASSERT_GE(hosts.size(), 1u);
        log = dir.path().toStdString() + "/console.log";
        MainFrameTest::SetUp();
    }
    void TearDown() override
    {
        console.reset();
        MainFrameTest::TearDown();
    }
    void StartConsole()
    {
        const Family& f = GetParam();
        console = std::make_unique<zvtest::SimProcess>(
            hosts[0].ns, "zvsim_mcconsole",
            std::vector<std::string>{"--type", std::to_string(f.type), "--model", f.model, "--name", "Stage",
                                     "--identity", "2", "--ip", hosts[0].addr, "--log", log});
        ASSERT_TRUE(console->Running());
        ASSERT_TRUE(zvtest::WaitTcpReady(hosts[0].addr, 23, 5000));
    }
    // A unit of the project's devices as the scan leaves it.
    CSDevice& AddUnit()
    {
        const Family& f = GetParam();
        auto* d = new CSDevice();
        d->DeviceType = f.type;
        d->ModelName = CString::FromUtf8(f.model);
        d->NumInputs = d->NumOutputs = 4;
        d->DeviceName = d->NewDeviceName = u"Stage";
        d->MainIPAddress = d->NewMainIPAddress = FormatIp3Digit(CString::FromUtf8(hosts[0].addr));
        d->MainIPMask = d->NewMainIPMask = u"255.255.255.000";
        d->MainIPGateway = d->NewMainIPGateway = u"010.077.000.001";
        d->MainIPPort = d->NewMainIPPort = u"23";
        d->MainMAC = d->NewMainMAC = u"3A:C4:17:00:00:09";
        d->SetOwner(frame->DeviceOwner());
        frame->Session().m_scan.m_arrProducts.push_back(d);
        frame->DevicesView().RefreshTree(0);
        EXPECT_TRUE(zvtest::PumpPosted());
        return *d;
    }
    // The unit's row clicked in the Devices tree.
    void Click(CSDevice& d)
    {
        CDragDropTreeCtrl* tree = frame->DevicesView().Tree();
        QTreeWidgetItem* row = nullptr;
        for (QTreeWidgetItemIterator it(tree); *it && !row; ++it)
            if (CQtTreeSink::ObjectOf(*it) == &d)
                row = *it;
        ASSERT_NE(row, nullptr);
        tree->scrollToItem(row);
        zvtest::Click(tree->viewport(), tree->GetItemRect(row, true).center());
        ASSERT_TRUE(zvtest::PumpPosted());
    }
    CPropPanel* Panel()
    {
        CDialogProperties& host = frame->PropertiesView().GetHost();
        return dynamic_cast<CPropPanel*>(host.GetPanelWnd(host.GetCurrentPanel()));
    }
    // The user types into the shown unit's name edit.
    void TypeName(CSDevice& d, const char* name)
    {
        ASSERT_NE(Panel(), nullptr);
        ASSERT_EQ(Panel()->GetDevice(), &d);
        CColorEdit* edit = Panel()->GetFieldEdit(PanelFields::Name.id);
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromUtf8(name));
        ASSERT_EQ(d.NewDeviceName, CString::FromUtf8(name));
    }
    // The link has nothing queued and waits for no reply.
    static bool Settled(const CSDevice& d)
    {
        return d.Controller && d.Controller->IsQueueEmpty() && d.Controller->OpDone == 1;
    }
    std::string Log() const { return frame->Session().m_log.m_strLog.ToUtf8(); }
    bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }
    std::vector<std::string> HeardSince(size_t from) const
    {
        const std::vector<std::string> all = zvtest::ConsoleLogLines(log);
        return from < all.size() ? std::vector<std::string>(all.begin() + static_cast<long>(from), all.end())
                                 : std::vector<std::string>();
    }

    std::vector<zvtest::NetnsHost> hosts;
    std::string log;
    // Waits run the event loop, and so the device's poll timer, as in the program.
    platform::qt::QtUiWaiter waiter;
    platform::ScopedUiWaiter useWaiter{waiter};
    std::unique_ptr<zvtest::SimProcess> console;
};

TEST_P(WriteLinkLostNet, WritesAfterTheConsoleWentAwayAreRefusedAsLinkLostAndNeverSentLater)
{
    const Family& f = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    CSDevice& d = AddUnit();
    ASSERT_NO_FATAL_FAILURE(Click(d));
    ASSERT_TRUE(zvtest::PumpUntil([&] { return Settled(d) && !zvtest::ConsoleLogLines(log).empty(); }, 20000))
        << Log();

    // The console goes away; the frame notices it as the program would.
    console.reset();
    if (f.keepsLink) {
        ASSERT_TRUE(zvtest::PumpUntil([&] { return frame->Session().m_scan.m_pGuiDevice != &d; }, 10000)) << Log();
    } else {
        ASSERT_TRUE(
            zvtest::PumpUntil([&] { return !frame->DeviceOwner()->Link().IsTcpConnected(); }, 10000));
    }
    // The user clicks the unit again and edits its name.
    ASSERT_NO_FATAL_FAILURE(Click(d));
    ASSERT_NO_FATAL_FAILURE(TypeName(d, "Hall 2"));
    const std::string unit = UnitPromptText(d.DeviceName, d.MainIPAddress).ToUtf8();

    CPropertiesView& pane = frame->PropertiesView();
    struct Write {
        UINT command;
        std::string box;
        std::string logLine;
    };
    const Write writes[] = {
        {ID_PROP_REWRITE,
         "No setting was sent to " + unit +
             ": the link to the device was lost. Choose Re-write All again once it answers again and is selected "
             "again, which reconnects it.",
         "Settings not written to " + unit + ": the link was lost."},
        {ID_PROP_UPDATE,
         "The changed settings were not sent to " + unit +
             ": the link to the device was lost. They stay as edited; choose Update Changed again once it answers "
             "again and is selected again, which reconnects it.",
         "Changed settings not written to " + unit + ": the link was lost."},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.logLine);
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);
        pane.OnPropertiesCommand(w.command);
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_EQ(prompts.Prompts()[0].text.ToUtf8(), w.box);
        EXPECT_TRUE(Logged(w.logLine)) << Log();
        ASSERT_NE(d.Controller, nullptr);
        EXPECT_TRUE(d.Controller->IsQueueEmpty());
    }
    // The edit stays as typed.
    EXPECT_EQ(d.NewDeviceName, u"Hall 2");

    // The console is back and the unit is clicked: its link opens again.
    const size_t before = zvtest::ConsoleLogLines(log).size();
    ASSERT_NO_FATAL_FAILURE(StartConsole());
    ASSERT_NO_FATAL_FAILURE(Click(d));
    if (f.keepsLink) {
        ASSERT_TRUE(zvtest::PumpUntil([&] { return Settled(d) && !HeardSince(before).empty(); }, 20000)) << Log();
    }
    ASSERT_TRUE(Settled(d));

    // A new Update Changed goes out at once; nothing of the refused ones did.
    ASSERT_NO_FATAL_FAILURE(TypeName(d, "Hall 3"));
    {
        zvtest::ScriptedPrompts prompts;
        pane.OnPropertiesCommand(ID_PROP_UPDATE);
        EXPECT_TRUE(prompts.Prompts().empty());
    }
    auto heard = [&](const std::string& text) {
        for (const std::string& line : HeardSince(before))
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    };
    ASSERT_TRUE(zvtest::PumpUntil([&] { return heard("Hall 3"); }, 10000)) << Log();
    EXPECT_FALSE(heard("Hall 2")) << ::testing::PrintToString(HeardSince(before));
    EXPECT_FALSE(Logged(unit + ": the link was busy")) << Log();
}

INSTANTIATE_TEST_SUITE_P(Families, WriteLinkLostNet, ::testing::ValuesIn(Families),
                         [](const ::testing::TestParamInfo<Family>& row) { return std::string(row.param.what); });

}  // namespace
}  // namespace writelinklost
