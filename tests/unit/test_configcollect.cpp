// A unit's configuration read for the collecting dialog, without windows: the
// connect, the read the session queues for it, and the three endings, each of
// which reaches the dialog exactly once and unbinds it first.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "comm/mc_controller.h"
#include "comm/mc_operations.h"
#include "device/configchecktargets.h"
#include "devicetestsupport.h"

namespace {

using Events = std::vector<std::string>;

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
    explicit CollectFrame(Events& log) : m_log(log) { tcpConnected = true; }
    void LogTimed(const CString& text) override { m_log.push_back("log " + text.ToUtf8()); }
    void SetCurrentDevice(CSDevice* device) override { m_log.push_back(device ? "current unit" : "current none"); }
    bool StartDeviceTimer(CSDevice*, double seconds) override
    {
        m_log.push_back("poll timer " + std::to_string(seconds));
        return true;
    }
    void StopDeviceTimer(CSDevice*) override { m_log.push_back("stop timer"); }
    void DisconnectTcp(int) override { m_log.push_back("disconnect"); }
    bool ConnectTcp(const CString& address, const CString& port, int) override
    {
        m_log.push_back("connect " + (address + u":" + port).ToUtf8());
        return connectResult;
    }

private:
    Events& m_log;
};

struct CollectRig {
    CollectRig()
    {
        ui.log = &events;
        unit.DeviceType = 38;
        unit.LinkState = 2;
        unit.ConnectionKind = 3;
        unit.MainIPAddress = u"192.168.001.051";
        unit.MainIPPort = u"23";
        unit.SetOwnerFrame(&frame);
    }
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
    r.unit.ConnectForConfigRead(&r.reading);
    EXPECT_EQ(r.Take(), (Events{"current unit", "connect 192.168.001.051:23",
                                "log Can't connect to Device for collecting configuration info.\r\n", "current none",
                                "read timeout", "read next unit"}));
    EXPECT_EQ(r.unit.ReadingDialog, nullptr);
    EXPECT_EQ(r.unit.SessionMode, 1);
    EXPECT_EQ(r.unit.ConfigTimeoutTicks, 300);

    // Without a dialog nothing starts.
    r.unit.ConnectForConfigRead(nullptr);
    EXPECT_TRUE(r.Take().empty());
}

TEST(ConfigCollect, AReachedUnitOpensItsSessionAndReadsItsConfiguration)
{
    CollectRig r;
    // A link left by an editor session with its type code cleared.
    DeviceController& c = *AttachController(r.unit);
    c.TypeCode = 0;
    r.unit.ConnectForConfigRead(&r.reading);
    EXPECT_EQ(r.Take(), (Events{"current unit", "connect 192.168.001.051:23", "wait 50", "poll timer 0.010000"}));
    EXPECT_EQ(c.TypeCode, 38);
    EXPECT_EQ(r.unit.ReadingDialog, &r.reading);
    EXPECT_EQ(c.PendingAction, SESSION_SRP_SECOND_FORM);
    EXPECT_EQ(PendingEntries(c), std::vector<int>{MC_OP_OPEN});

    // Once open: the unit's whole configuration read, ending with its switch data.
    DrainQueue(c);
    c.OnSessionOpened();
    const std::vector<int> read = PendingEntries(c);
    ASSERT_GT(read.size(), 2u);
    EXPECT_EQ(read.back(), MC_OP_SRP_SECOND_FORM);
    EXPECT_NE(std::find(read.begin(), read.end(), MC_OP_STA), read.end());

    // Without a bound dialog the opening asks for the switch data only.
    r.unit.ReadingDialog = nullptr;
    DrainQueue(c);
    c.OnSessionOpened();
    EXPECT_EQ(PendingEntries(c), std::vector<int>{MC_OP_SRP_SECOND_FORM});
}

TEST(ConfigCollect, TheSwitchDataStepReportsSuccessOnlyWhenNoReplyWasGivenUp)
{
    struct Case {
        int givenUp;
        Events expected;
    } cases[] = {
        {0,
         {"log Device configuration info successfully collected.\r\n", "result 1",
          "status Device (192.168.001.051) configuration info collected.", "read next unit"}},
        {2,
         {"log Device (192.168.001.051) configuration info incomplete: 2 replies missing.\r\n", "stop timer",
          "disconnect", "read timeout", "read next unit"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.givenUp);
        CollectRig r;
        DeviceController& c = *AttachController(r.unit);
        r.unit.ReadingDialog = &r.reading;
        c.PendingAction = SESSION_SRP_SECOND_FORM;
        c.QueueSrpSecondForm();
        c.GivenUpReplies = k.givenUp;
        c.OnTick();
        EXPECT_EQ(r.Take(), k.expected);
        EXPECT_EQ(r.unit.ReadingDialog, nullptr);
        // The session's later end has nobody left to tell.
        c.OnTick();
        for (int i = 0; i < MC_REPLY_TIMEOUT_TICKS + MC_IDLE_END_TICKS + 2; ++i)
            c.OnTick();
        for (const std::string& e : r.Take())
            EXPECT_EQ(e.find("read "), std::string::npos) << e;
    }
}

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
    r.unit.ConnectForConfigRead(&r.reading);
    r.Take();
    r.unit.AbandonConfigRead();
    EXPECT_EQ(r.unit.ReadingDialog, nullptr);
    EXPECT_TRUE(r.unit.Controller->IsQueueEmpty());
    for (const std::string& e : r.Take())
        EXPECT_EQ(e.find("read "), std::string::npos) << e;
    // A second call (the dialog's destructor after its Escape) does nothing.
    r.unit.AbandonConfigRead();
    EXPECT_TRUE(r.Take().empty());
}
