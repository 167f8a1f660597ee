// The intake of received bytes: which route a batch takes (bootloader
// download, received text, controller link), the traffic line, the cut of the
// received text and the 57600-baud fallback of USB links.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/devicetestsupport.h"
#include "device/devicefirmwareload.h"
#include "comm/scanprogress.h"

namespace {

// Records the bytes the download handlers get into its device's strings.
class IntakeLoad : public CDeviceFirmwareLoad {
public:
    // Takes references because the device owns this object once it is installed; the test then
    // reads and clears the strings through the device.
    IntakeLoad(CSDevice& device, std::string& checksum, std::string& echo)
        : CDeviceFirmwareLoad(device), checksumBytes(checksum), echoBytes(echo)
    {
    }
    void OnBootloaderCharChecksum(int c) override { checksumBytes += static_cast<char>(c); }
    void OnBootloaderChar(BYTE c, bool timedOut) override
    {
        // Bytes that really arrived must never be reported to the handler as a timeout.
        EXPECT_FALSE(timedOut);
        echoBytes += static_cast<char>(c);
    }
    std::string& checksumBytes;
    std::string& echoBytes;
};

// Records the bytes its firmware load gets and the port reopened.
class IntakeDevice : public CSDevice {
public:
    // The replacements are installed in the constructor body because the strings handed to
    // IntakeLoad are members that must exist first.
    IntakeDevice()
    {
        SetFirmwareLoad(std::make_unique<IntakeLoad>(*this, checksumBytes, echoBytes));
        SetLink(std::make_unique<IntakeLink>(*this));
    }
    // Stands in for the device's link so that a reopen is only noted and reported as successful;
    // no real port is opened.
    struct IntakeLink : CDeviceLink {
        explicit IntakeLink(IntakeDevice& d) : CDeviceLink(d), device(d) {}
        bool OpenSerialPort(const CString& port) override
        {
            device.reopened.push_back(port);
            return true;
        }
        IntakeDevice& device;
    };
    std::string checksumBytes;
    std::string echoBytes;
    std::vector<CString> reopened;
};

class TrafficFrame : public RecordingFrame {
public:
    // Level 1 makes the intake write its RX line, level 0 turns that line off.
    int GetTrafficLogLevel() const override { return trafficLevel; }
    CScanProgressView* GetUsbScanDialog() const override { return dialog; }
    int trafficLevel = 1;
    // Null means that no scan dialog is open; the fallback test puts a view here.
    CScanProgressView* dialog = nullptr;
};

// Keeps the progress and status calls, which are what the baud fallback test checks; the other
// methods only satisfy the interface.
class RecordingScanView : public CScanProgressView {
public:
    void SetProgress(int percent) override { progress.push_back(percent); }
    void SetStatusText(const CString& text, int line) override { status.push_back({text, line}); }
    void SetFound(int) override {}
    int GetFound() const override { return 0; }
    LRESULT OnScanFinished(WPARAM, LPARAM) override { return 0; }
    void SetCurrentPort(const CString&) override {}
    std::vector<int> progress;
    std::vector<std::pair<CString, int>> status;
};

class IntakeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        d.SetOwner(&frame);
        d.DeviceType = 37;
        controller = AttachController(d);
        // A status read collects every character it gets as prompt text.
        controller->CurrentOp = MC_OP_STA;
        // No port is opened on this thread. It is there for its read queue, which the tests fill
        // by hand.
        d.SerialThread = new CCommThread();
    }
    // First half of the USB route: the bytes wait in the read queue until OnUsbDataMessage takes
    // them out. A failed ASSERT leaves only this helper, not the calling test.
    void Queue(const std::string& bytes)
    {
        for (char c : bytes)
            ASSERT_TRUE(d.SerialThread->m_QueueRead.PutByte(static_cast<BYTE>(c)));
    }
    // The TCP route hands over a finished buffer and does not use the read queue.
    void Deliver(const std::string& bytes)
    {
        d.Link().OnSerialDataReceived(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size()));
    }
    // Other lines, such as the one about reopening the port, land in the same log, so the traffic
    // lines are picked out by their text.
    std::vector<CString> RxLines() const
    {
        std::vector<CString> lines;
        for (const CString& l : frame.logLines)
            if (l.Find(u"RX USB >>") >= 0)
                lines.push_back(l);
        return lines;
    }

    TrafficFrame frame;
    IntakeDevice d;
    DeviceController* controller = nullptr;
    // Only needs to be a non-null image with a length; no test looks at its content.
    const BYTE image[4] = {1, 2, 3, 4};
};

}  // namespace

// One row per combination of the flags that pick a batch's route.
TEST_F(IntakeTest, UsbBatchTakesTheRouteOfItsFlags)
{
    struct Row {
        const char* name;
        int type;
        bool active;
        bool withImage;
        int capture;
        const char* echo;      // to OnBootloaderChar
        const char* checksum;  // to OnBootloaderCharChecksum
        const char* link;      // to the controller link
        const char* text;      // appended to the received text
        bool rxLine;
    };
    // A download takes the bytes only when the flag and an image are both present; with the flag
    // alone they go to the controller link. The type picks the handler: 37 gets OnBootloaderChar,
    // 10 gets OnBootloaderCharChecksum. Text capture diverts the bytes from the controller link,
    // but during a download this route delivers them to neither text nor handlers.
    const Row rows[] = {
        {"plain", 37, false, false, 0, "", "", "ab", "", true},
        {"download", 37, true, true, 0, "ab", "", "", "", false},
        {"download, checksum flavour", 10, true, true, 0, "", "ab", "", "", false},
        {"download flag without image", 37, true, false, 0, "", "", "ab", "", false},
        {"text capture", 37, false, false, 1, "", "", "", "ab", true},
        {"text capture during a download", 37, true, true, 1, "", "", "", "", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        d.DeviceType = r.type;
        d.FirmwareLoadingActive = r.active ? 1 : 0;
        d.FirmwareImage = r.withImage ? image : nullptr;
        d.FirmwareImageLength = r.withImage ? 4 : 0;
        d.Link().TextCaptureFlag = r.capture;
        // The device is shared by all rows, so every destination is emptied before the next batch.
        d.echoBytes.clear();
        d.checksumBytes.clear();
        d.ReceivedText.Empty();
        controller->PromptText.Empty();
        frame.logLines.clear();

        Queue("ab");
        d.Link().OnUsbDataMessage(3, 0);

        EXPECT_EQ(d.echoBytes, r.echo);
        EXPECT_EQ(d.checksumBytes, r.checksum);
        EXPECT_EQ(controller->PromptText, CString::FromLatin1(r.link));
        EXPECT_EQ(d.ReceivedText, CString::FromLatin1(r.text));
        EXPECT_EQ(RxLines().size(), r.rxLine ? 1u : 0u);
        // Whatever the route, the batch must be taken out of the queue completely and the busy
        // flag must be back at 0.
        EXPECT_EQ(d.SerialThread->m_QueueRead.GetCount(), 0);
        EXPECT_EQ(d.Link().ReceiveTextBusy, 0);
    }
}

TEST_F(IntakeTest, TcpBufferTakesTheRouteOfItsFlags)
{
    Deliver("ab");
    EXPECT_EQ(controller->PromptText, u"ab");
    EXPECT_TRUE(frame.logLines.empty());  // the frame logs TCP data itself

    d.FirmwareLoadingActive = 1;
    d.FirmwareImage = image;
    d.FirmwareImageLength = 4;
    Deliver("cd");
    EXPECT_EQ(d.echoBytes, "cd");
    // Still the text of the first buffer, so the download kept "cd" away from the controller link.
    EXPECT_EQ(controller->PromptText, u"ab");

    // Text capture wins over a running download on this route.
    d.Link().TextCaptureFlag = 1;
    // The length is given because the literal contains a zero byte. Five bytes go in, but the
    // captured text ends before the zero, leaving "ef".
    Deliver(std::string("ef\0gh", 5));
    EXPECT_EQ(d.ReceivedText, u"ef");
    EXPECT_EQ(d.echoBytes, "cd");
}

TEST_F(IntakeTest, TrafficLineAndZeroByteInABatch)
{
    Queue(std::string("OK\0tail", 7));
    // Seven bytes arrive: two letters, the zero and "tail". The controller link gets all seven,
    // while the traffic line shows only OK.
    d.Link().OnUsbDataMessage(0, 0);
    // Every byte is parsed; the logged text ends at the zero byte.
    EXPECT_EQ(controller->PromptText.GetLength(), 7);
    ASSERT_EQ(RxLines().size(), 1u);
    EXPECT_EQ(RxLines()[0], u"[ts] RX USB >>OK\r\n");

    frame.trafficLevel = 0;
    d.Link().TextCaptureFlag = 1;
    Queue(std::string("A\0B", 3));
    d.Link().OnUsbDataMessage(0, 0);
    EXPECT_EQ(d.ReceivedText, u"A");
    // Still the single line from the first batch, because level 0 suppressed the second.
    EXPECT_EQ(RxLines().size(), 1u);
}

TEST_F(IntakeTest, NothingHappensWithoutPortOrBytes)
{
    // State 3 and kind 0 are what the fallback asks for, so only the empty queue keeps the port
    // from being reopened.
    d.BaudFallbackState = 3;
    d.ConnectionKind = 0;
    d.Link().OnUsbDataMessage(0, 0);  // empty queue: not even the fallback
    EXPECT_TRUE(d.reopened.empty());

    delete d.SerialThread;
    d.SerialThread = nullptr;
    d.Link().OnUsbDataMessage(0, 0);
    EXPECT_TRUE(d.reopened.empty());
    EXPECT_TRUE(frame.logLines.empty());

    // Without controller link and download the bytes are dropped.
    delete d.Controller;
    d.Controller = nullptr;
    Deliver("xy");
    // Received text is filled by text capture alone; it is no fallback store for bytes that nobody
    // takes.
    EXPECT_TRUE(d.ReceivedText.IsEmpty());
}

TEST(ReceivedText, TakeReceivedTextUntilCutsOnePieceAtATime)
{
    CSDevice d;
    // The returned piece includes its delimiter and the rest stays for the next call: "A\rB\r"
    // gives "A\r", then "B\r", then nothing.
    d.ReceivedText = u"A\rB\r";
    EXPECT_EQ(d.Link().TakeReceivedTextUntil(u"\r"), u"A\r");
    EXPECT_EQ(d.ReceivedText, u"B\r");
    EXPECT_EQ(d.Link().TakeReceivedTextUntil(u"\r"), u"B\r");
    EXPECT_TRUE(d.ReceivedText.IsEmpty());
    EXPECT_TRUE(d.Link().TakeReceivedTextUntil(u"\r").IsEmpty());

    d.ReceivedText = u"OK";
    EXPECT_TRUE(d.Link().TakeReceivedTextUntil(u"OK>").IsEmpty());  // shorter than the delimiter
    EXPECT_TRUE(d.Link().TakeReceivedTextUntil(u"X").IsEmpty());    // not in it
    EXPECT_EQ(d.ReceivedText, u"OK");
    // An empty delimiter takes all the text that is left.
    EXPECT_EQ(d.Link().TakeReceivedTextUntil(u""), u"OK");
    EXPECT_TRUE(d.ReceivedText.IsEmpty());
    // The busy flag is released after failed cuts as well as successful ones.
    EXPECT_EQ(d.Link().ReceiveTextBusy, 0);
}

TEST_F(IntakeTest, BaudFallbackReopensAUsbPortOnceAt57600)
{
    RecordingScanView view;
    frame.dialog = &view;
    d.ConnectionKind = 0;
    d.ComPortPath = u"\\\\.\\COM7";
    // Index 2 of 4 ports is the third quarter of the bar, 50 to 75 percent. The expected 62 is its
    // midpoint, 62.5, without the fraction.
    d.ComPortIndex = 2;
    d.SearchPortCount = 4;
    d.BaudFallbackState = 3;
    // Any non-zero value will do; it shows that the fallback stops the countdown.
    d.BaudFallbackCountdown = 9;

    Queue("?");
    d.Link().OnUsbDataMessage(0, 0);
    EXPECT_EQ(d.BaudRate, 57600);
    EXPECT_EQ(d.BaudFallbackState, 0);
    EXPECT_EQ(d.BaudFallbackCountdown, 0);
    ASSERT_EQ(d.reopened.size(), 1u);
    // The port is reopened by its full device path, while the status text below shows only COM7.
    EXPECT_EQ(d.reopened[0], u"\\\\.\\COM7");
    EXPECT_EQ(view.progress, std::vector<int>{62});
    ASSERT_EQ(view.status.size(), 1u);
    EXPECT_EQ(view.status[0].first, u"Checking COM7 [57600]");
    EXPECT_EQ(view.status[0].second, 0);
    int reopenLines = 0;
    for (const CString& l : frame.logLines)
        reopenLines += l == u"[ts] Reopen USB with 57600 baudrate\r\n";
    EXPECT_EQ(reopenLines, 1);

    // Already at 57600: never again, whatever the probe state.
    d.BaudFallbackState = 3;
    Queue("?");
    d.Link().OnUsbDataMessage(0, 0);
    EXPECT_EQ(d.reopened.size(), 1u);

    // The TCP route reopens too, without touching the scan dialog.
    d.BaudRate = 115200;
    Deliver("?");
    EXPECT_EQ(d.reopened.size(), 2u);
    EXPECT_EQ(view.progress.size(), 1u);
}

TEST_F(IntakeTest, BaudFallbackNeedsUsbAndProbeState3)
{
    struct Row {
        int kind;
        int state;
        int baud;
    };
    // Each row breaks one condition of the fallback: three have a kind other than 0, one has state
    // 2 and one already runs at 57600. Kind 0 with state 3 at 115200 would reopen the port.
    for (const Row r : {Row{2, 3, 115200}, Row{3, 3, 115200}, Row{1, 3, 115200}, Row{0, 2, 115200}, Row{0, 3, 57600}}) {
        d.ConnectionKind = r.kind;
        d.BaudFallbackState = r.state;
        d.BaudRate = r.baud;
        Queue("?");
        d.Link().OnUsbDataMessage(0, 0);
        EXPECT_TRUE(d.reopened.empty()) << r.kind << " " << r.state << " " << r.baud;
        EXPECT_EQ(d.BaudRate, r.baud);
    }
}
