// The switcher's preview request: a medical or courtroom switcher asks the
// encoder at its preview cursor over the frame's borrowed TCP link and hands
// the announced picture address to the frame's preview capture; other
// switchers queue the request on their host unit's controller link.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comm/mc_operations.h"
#include "common/strutil.h"
#include "tests/support/devicetestsupport.h"

namespace {

// Answers the request sent over the frame's TCP link with a scripted reply
// and records the preview-session calls among the link events.
class PreviewFrame : public RecordingFrame {
public:
    int SendTcp(const BYTE* data, int count) override
    {
        RecordingFrame::SendTcp(data, count);
        events.push_back("text " + std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(count)));
        tcpRx.insert(tcpRx.end(), reply.begin(), reply.end());
        return 1;
    }
    void ReleasePreviewSessions(int unitId) override { events.push_back("release " + std::to_string(unitId)); }
    int FindPreviewSession(const CString& address, int unitId, int typeCode) override
    {
        events.push_back("capture " + address.ToUtf8() + " " + std::to_string(unitId) + " " +
                         std::to_string(typeCode));
        return 0;
    }

    std::string reply;
};

class PreviewRequest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sw.SetOwner(&frame);
        sw.DeviceType = 43;
        sw.SpecControl = 1;
        for (int i = 0; i < 3; ++i) {
            sw.Inputs.push_back(std::make_unique<IODeviceInfo>());
            sw.Inputs.back()->IP = CString::Formatted(u"192.168.001.%03d", 5 + i);
            sw.Inputs.back()->SysID = 7 + i;
        }
        sw.NumInputs = 3;
        encoder.DeviceType = 39;
        encoder.MainIPAddress = u"192.168.1.5";
        frame.encoders = {&encoder};
        selected.SetOwner(&frame);
        selected.MainIPAddress = u"10.0.0.9";
        selected.MainIPPort = u"23";
    }
    // The link events of one request from the cursor at input 1.
    std::vector<std::string> Request(const std::string& reply, int& result)
    {
        frame.reply = reply;
        frame.events.clear();
        sw.PreviewSource = 0;
        result = sw.RequestPreviewImage();
        std::vector<std::string> out;
        for (const std::string& e : frame.events)
            if (e.rfind("tcp ", 0) != 0)
                out.push_back(e);
        return out;
    }

    PreviewFrame frame;
    ScriptedDeviceUi ui;
    CSDevice sw, encoder, selected;
};

}  // namespace

TEST_F(PreviewRequest, DirectRequestHandsTheAnnouncedAddressToTheCaptureOrReleasesTheSessions)
{
    frame.selected = &selected;
    const std::vector<std::string> head = {"disconnect", "connect 192.168.1.5:23", "text SPCE0007PRV\r"};
    const std::vector<std::string> tail = {"disconnect", "connect 10.0.0.9:23"};
    struct Case {
        const char* what;
        std::string reply;
        int result;
        const char* session;
    } cases[] = {
        {"announced address", "SPCE0007PRV\r\n<user>ASPEED preview image is being generated at: 192.168.1.5</user>",
         7, "capture 192.168.1.5 7 39"},
        {"announced address written with leading zeros",
         "<user>ASPEED preview image is being generated at: 192.168.001.005</user>", 7, "capture 192.168.1.5 7 39"},
        // The picture is fetched from the asked unit only, never from a host
        // its answer names.
        {"announced address of another host", "<user>ASPEED preview image is being generated at: 192.168.1.60</user>",
         7, "release 7"},
        {"announced address of the next input's encoder",
         "<user>ASPEED preview image is being generated at: 192.168.1.6</user>", 7, "release 7"},
        {"announced text that is no address", "<user>ASPEED preview image is being generated at: soon</user>", 7,
         "release 7"},
        {"announced 0.0.0.0", "<user>ASPEED preview image is being generated at: 0.0.0.0</user>", 7, "release 7"},
        {"payload without the announcement", "<user>busy</user>", 7, "release 7"},
        {"closed frame without its opening", "nothing here</user>", 0, "release 7"},
        {"opening beyond the last 80 characters", "<user>" + std::string(80, 'x') + "</user>", 0, "release 7"},
        {"an answer that never closes", "<user>ASPEED preview image is being generated at: 192.168.1.5", 7,
         "capture 192.168.1.5 7 39"},
        {"an answer that never closes naming another host", "<user>ASPEED preview image is being generated at: 1.2.3.4",
         7, "release 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int result = -1;
        std::vector<std::string> want = head;
        want.push_back(c.session);
        want.insert(want.end(), tail.begin(), tail.end());
        EXPECT_EQ(Request(c.reply, result), want);
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(PreviewRequest, NoAnswerWaitsTwentyTimesThenReturnsNothing)
{
    int result = -1;
    const auto events = Request("", result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ui.waits, std::vector<int>(20, 50));
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[3], "release 7");
    EXPECT_EQ(events.back(), "disconnect");  // no device selected: no link reopened
}

TEST_F(PreviewRequest, NothingIsAskedWithoutInputsFrameOrUnit)
{
    int result = -1;
    // The cursor's input has no unit at its address.
    encoder.MainIPAddress = u"192.168.1.99";
    EXPECT_TRUE(Request("<user>x</user>", result).empty());
    EXPECT_EQ(result, 0);
    // A decoder at the address answers as well.
    frame.decoders = {&encoder};
    frame.encoders.clear();
    encoder.MainIPAddress = u"192.168.1.5";
    EXPECT_FALSE(Request("<user>x</user>", result).empty());

    CSDevice orphan;
    orphan.SpecControl = 2;
    orphan.Inputs.push_back(std::make_unique<IODeviceInfo>());
    EXPECT_EQ(orphan.RequestPreviewImage(), 0);
    CSDevice empty;
    empty.SetOwner(&frame);
    empty.SpecControl = 1;
    EXPECT_EQ(empty.RequestPreviewImage(), 0);
    EXPECT_EQ(empty.GetPreviewSource(), -1);
}

TEST_F(PreviewRequest, OtherSwitchersQueueOnTheirHostUnit)
{
    sw.SpecControl = 0;
    struct Case {
        int hostType;
        bool serial;
        int result;
    } cases[] = {{42, false, 8}, {38, false, 8}, {41, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostType);
        std::vector<std::string> log;  // outlives the host, whose end deletes the thread
        CSDevice host;
        host.DeviceType = c.hostType;
        DeviceController* link = AttachController(host);
        if (c.serial)
            host.SerialThread = new LoggingCommThread(log);
        sw.HostDevice = &host;
        sw.PreviewSource = 0;
        EXPECT_EQ(sw.RequestPreviewImage(), c.result);
        EXPECT_EQ(sw.PreviewSource, 1);  // the cursor moves on either way
        const std::vector<int> queued = c.serial ? std::vector<int>{} : std::vector<int>{8 * 256 + MC_OP_SPCE};
        EXPECT_EQ(PendingEntries(*link), queued);
        sw.HostDevice = nullptr;
    }
    // Past the last input the cursor starts again; without a host nothing moves.
    sw.PreviewSource = 2;
    EXPECT_EQ(sw.RequestPreviewImage(), 0);
    EXPECT_EQ(sw.PreviewSource, 2);
    CSDevice host;
    host.DeviceType = 37;
    AttachController(host);
    sw.HostDevice = &host;
    EXPECT_EQ(sw.RequestPreviewImage(), 7);
    EXPECT_EQ(sw.PreviewSource, 0);
    sw.HostDevice = nullptr;
    EXPECT_TRUE(frame.events.empty());
}

TEST(ContainsTextTest, FindsAPartAnywhere)
{
    struct Case {
        const char16_t* text;
        const char16_t* part;
        bool found;
    } cases[] = {
        {u"abc", u"", true},   {u"", u"", true},        {u"ab", u"abc", false}, {u"xx</user>", u"</user>", true},
        {u"abc", u"ABC", false}, {u"abcabd", u"abd", true}, {u"abcab", u"bca", true}, {u"abc", u"d", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContainsText(c.text, c.part), c.found) << CString(c.text).ToUtf8() << " / " << CString(c.part).ToUtf8();
}
