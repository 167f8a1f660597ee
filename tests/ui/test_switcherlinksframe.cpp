// The frame's side of the switcher link refresh and of the Devices pane's
// "Apply Selected Video Wall Configuration": the link command binds the open
// system's entries to the found units, the button is offered only while the
// 4K switcher with a wall is the current controller, and a switcher with no
// live link is told of rather than sent to (a peer on 127.0.0.1 listens).
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

#include "app/framecommands.h"
#include "app/mainfrm.h"
#include "comm/tcpclient.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "device/switchertables.h"
#include "platform/messages.h"
#include "tests/support/loopbacksocket.h"
#include "tests/support/programfolders.h"
#include "tests/support/qtpump.h"
#include "tests/support/scriptedprompts.h"
#include "ui/sprojectview.h"

namespace {

class SwitcherLinksFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        folders.emplace(CString::FromUtf8(dir.path().toStdString() + "/"));
        f = std::make_unique<CMainFrame>();
        ASSERT_EQ(f->OnCreate(), 0);
    }
    void TearDown() override
    {
        f.reset();
        folders.reset();
    }
    bool Enabled(UINT id) const
    {
        CCmdUI cmd;
        cmd.m_nID = id;
        f->OnUpdateCmdUI(cmd);
        return cmd.m_bEnabled;
    }

    QTemporaryDir dir;
    std::optional<zvtest::ScopedProgramFolders> folders;
    std::unique_ptr<CMainFrame> f;
};

// A console on 127.0.0.1: takes connections and keeps every byte they bring.
class LoopbackConsole {
public:
    LoopbackConsole()
    {
        m_listen = zvtest::BindLoopbackTcp(&m_port, SOCK_NONBLOCK);
        if (m_listen >= 0)
            listen(m_listen, 4);
    }
    ~LoopbackConsole()
    {
        for (int fd : {m_listen, m_peer})
            if (fd >= 0)
                close(fd);
    }
    LoopbackConsole(const LoopbackConsole&) = delete;
    LoopbackConsole& operator=(const LoopbackConsole&) = delete;
    uint16_t Port() const { return m_port; }
    // What came so far.
    const std::string& Heard()
    {
        Drain();
        // A new connection takes over once the one before has given all it brought.
        const int fd = accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK);
        if (fd >= 0) {
            if (m_peer >= 0)
                close(m_peer);
            m_peer = fd;
            Drain();
        }
        return m_heard;
    }

private:
    void Drain()
    {
        char buffer[4096];
        ssize_t n = 0;
        while (m_peer >= 0 && (n = recv(m_peer, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
            m_heard.append(buffer, static_cast<size_t>(n));
    }

    int m_listen = -1;
    int m_peer = -1;
    uint16_t m_port = 0;
    std::string m_heard;
};

}  // namespace

TEST_F(SwitcherLinksFrame, TheLinkCommandBindsTheSystemToTheFoundUnits)
{
    auto* system = new CSDevice;  // the frame's lists own both
    system->DeviceType = 43;
    system->SetOwner(f->DeviceOwner());
    ASSERT_TRUE(CSwitcherTables(*system).InitSwitcher(u"Lobby", 1, 1, 1));
    system->Inputs[0]->IP = u"10.0.0.11";
    f->Session().m_scan.m_arrSwitchers.push_back(system);
    auto* unit = new CSDevice;
    unit->DeviceType = 37;
    unit->SetOwner(f->DeviceOwner());
    unit->MainIPAddress = u"010.000.000.011";
    f->Session().m_scan.m_arrEncoders.push_back(unit);

    ASSERT_TRUE(f->OnCmdMsg(ID_LINK_IO));
    EXPECT_EQ(system->Inputs[0]->Index, 0);
    EXPECT_EQ(system->Inputs[0]->Link & 1, 1);
    EXPECT_EQ(unit->Flags & 1, 1);
    EXPECT_EQ(system->HostDevice, unit);
}

TEST_F(SwitcherLinksFrame, TheWallLayoutButtonNeedsThe4kSwitcherWithAWallAsController)
{
    CSDevice* fourK = f->Session().m_scan.GetSwitcher(1);
    ASSERT_NE(fourK, nullptr);
    EXPECT_FALSE(Enabled(ID_TB_APPLY_VIDEO_WALLS));
    f->Session().m_scan.m_pSelectedController = fourK;
    EXPECT_FALSE(Enabled(ID_TB_APPLY_VIDEO_WALLS));  // no wall yet
    fourK->VideoWalls.push_back(std::make_unique<VideoWallInfo>());
    EXPECT_TRUE(Enabled(ID_TB_APPLY_VIDEO_WALLS));
    f->Session().m_scan.m_pSelectedController = f->Session().m_scan.GetSwitcher(2);
    EXPECT_FALSE(Enabled(ID_TB_APPLY_VIDEO_WALLS));
    f->Session().m_scan.m_pSelectedController = nullptr;
}

// The wall layouts go through the switcher's guarded route. While it is not
// online, or its link is down, the command refuses with a box and a log line
// and nothing reaches the unit, then or once the link is live; a live link
// carries the layout.
TEST_F(SwitcherLinksFrame, WallLayoutsToASwitcherWithNoLiveLinkAreRefusedAndNeverSent)
{
    LoopbackConsole console;
    ASSERT_NE(console.Port(), 0);
    CSDevice* sw = f->Session().m_scan.GetSwitcher(1);
    ASSERT_NE(sw, nullptr);
    ASSERT_TRUE(CSwitcherTables(*sw).InitSwitcher(u"Hall", 1, 3, 1));
    sw->MainIPAddress = u"127.0.0.1";
    sw->MainIPPort = CString::Formatted(u"%d", static_cast<int>(console.Port()));
    platform::CollectingTarget window;
    auto* link = new CDeviceTcpClient;  // the switcher owns it
    link->SetNotifyWindow(&window);
    sw->TcpClient = link;
    auto wall = std::make_unique<VideoWallInfo>();
    wall->MainFirst = 2;
    wall->MainHor = 1;
    wall->MainVer = 2;
    sw->VideoWalls.push_back(std::move(wall));
    f->Session().m_scan.m_pSelectedController = sw;

    struct Case {
        int online;
        bool linkUp;
        bool sent;
    };
    const Case cases[] = {{0, true, false}, {1, false, false}, {0, false, false}, {1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "online " << c.online << ", link up " << c.linkUp);
        sw->ConnectionWork = c.online;
        if (c.linkUp && !link->IsConnected()) {
            ASSERT_TRUE(sw->Link().ConnectTcp());
        }
        if (!c.linkUp)
            sw->Link().DisconnectTcp();
        const std::string before = console.Heard();
        f->StatusView().Edit()->clear();
        zvtest::ScriptedPrompts prompts;
        if (!c.sent)
            prompts.Answer(IDOK);
        ASSERT_TRUE(f->DevicesView().OnToolbarCommand(ID_TB_APPLY_VIDEO_WALLS));
        if (c.sent) {
            EXPECT_TRUE(prompts.Prompts().empty());
            ASSERT_TRUE(zvtest::PumpUntil([&] { return console.Heard().find("SPO03VWE\r\n") != std::string::npos; }));
            EXPECT_EQ(console.Heard().substr(before.size(), 14), "SPO0002MWH01\r\n");
            continue;
        }
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        const CString box = prompts.Prompts()[0].text;
        EXPECT_EQ(box.Find(u"The video wall layout was not sent to "), 0) << box.ToUtf8();
        EXPECT_NE(box.Find(u": there is no live link to it"), -1) << box.ToUtf8();
        EXPECT_NE(box.Find(u"Choose Apply Selected Video Wall Configuration again once it is connected."), -1);
        EXPECT_EQ(prompts.Prompts()[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
        EXPECT_TRUE(zvtest::PumpUntil([&] {
            const QString log = f->StatusView().Edit()->toPlainText();
            return log.contains("Video wall layout not sent to ") && log.contains(": no live link.");
        })) << f->StatusView().Edit()->toPlainText().toStdString();
        // Nothing went, and nothing follows once the link is live: the next
        // bytes the console hears are a marker sent after it.
        sw->ConnectionWork = 1;
        if (!link->IsConnected()) {
            ASSERT_TRUE(sw->Link().ConnectTcp());
        }
        ASSERT_EQ(sw->Link().SendCommand(u"SPO99VWE\r\n"), 1);
        ASSERT_TRUE(zvtest::PumpUntil([&] { return console.Heard().size() >= before.size() + 10; }));
        EXPECT_EQ(console.Heard().substr(before.size()), "SPO99VWE\r\n");
    }
    f->Session().m_scan.m_pSelectedController = nullptr;
    sw->Link().ForgetTcpClient();
}
