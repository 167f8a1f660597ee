// A device's firmware load through its bootloader: the download of the image
// over a pty into the simulated bootloader of tests/sim/bootunit.h in both
// protocols, its failure ends, and the supervision of the bootloader session
// (restart wait with retries, the session's limits, the ends of the load).
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "comm/commthread.h"
#include "comm/mc_operations.h"
#include "tests/support/devicetestsupport.h"
#include "device/bootloaderdownload.h"
#include "device/devicefirmwareload.h"
#include "device/firmwareloading.h"
#include "tests/sim/bootunit.h"
#include "tests/support/ptypair.h"

namespace {

std::vector<BYTE> TestImage(size_t size)
{
    std::vector<BYTE> image(size);
    for (size_t i = 0; i < size; ++i)
        image[i] = static_cast<BYTE>(i * 13 + 5);
    return image;
}

// What the unit took: every page of the image, the last padded with zeros.
bool UnitHolds(const zvsim::BootUnit& unit, const std::vector<BYTE>& image)
{
    const auto& got = unit.Image();
    if (got.size() != static_cast<size_t>(BootPageCount(image.size())) * BOOT_PAGE_BYTES)
        return false;
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != (i < image.size() ? image[i] : 0))
            return false;
    return true;
}

class Dialog : public CSingleLoadingTarget {
public:
    void SetProgress(int percent) override { progress = percent; }
    void SetStatusText(const CString& text) override { statuses.push_back(text.ToUtf8()); }
    void SetUnitResult(int r) override { result = r; }
    int GetUnitResult() const override { return result; }
    void SetDeviceText(const CString& text) override { deviceText = text; }
    void SetInitialStatusText(const CString& text) override { statuses.push_back(text.ToUtf8()); }
    void OnLoadingFinished() override { ++finished; }
    void OnCloseButton() override { ++closed; }

    std::vector<std::string> statuses;
    CString deviceText;
    int progress = 0;
    int result = -1;
    int finished = 0;
    int closed = 0;
};

class MultiDialog : public CMultiLoadingTarget {
public:
    void SetProgress(int) override {}
    void SetStatusText(const CString& text) override { statuses.push_back(text.ToUtf8()); }
    void SetUnitResult(int r) override { result = r; }
    int GetUnitResult() const override { return result; }
    void SetDeviceIp(const CString& address) override { ip = address; }
    void ShowResultImage() override {}
    void OnUnitLoadingFinished() override { ++finished; }

    std::vector<std::string> statuses;
    CString ip;
    int result = -1;
    int finished = 0;
};

class LoadFrame : public RecordingFrame {
public:
    void RunWaitCountdown(int kind, int seconds, bool) override { countdowns.push_back(kind * 1000 + seconds); }
    CSingleLoadingTarget* CreateSingleLoadingDialog() override { return new Dialog; }
    std::vector<int> countdowns;
};

// The simulated bootloader behind the master side of a pty, served by a
// thread that reads, answers and counts under one lock, so that the test
// can tell "the unit has answered everything" from "an answer is on its way".
class BootUnitOnPty {
public:
    explicit BootUnitOnPty(zvsim::BootUnitOptions options) : unit(options)
    {
        unit.Receive("(DownFW)");
        m_thread = std::thread([this] { Serve(); });
    }
    ~BootUnitOnPty()
    {
        m_stop = true;
        m_thread.join();
    }

    // Nothing the device wrote waits unread and every answer was taken by the
    // device, at three looks a millisecond apart (a pty hands written bytes
    // to its other end a moment later).
    bool Quiet(long consumed)
    {
        for (int look = 0; look < 3; ++look) {
            if (look > 0)
                poll(nullptr, 0, 1);
            std::lock_guard<std::mutex> lock(m_lock);
            int pending = 0;
            ioctl(pty.Master(), FIONREAD, &pending);
            if (pending != 0 || m_answered != consumed)
                return false;
        }
        return true;
    }

    std::mutex& Lock() { return m_lock; }

    zvtest::PtyPair pty;
    zvsim::BootUnit unit;

private:
    void Serve()
    {
        while (!m_stop) {
            pollfd p{pty.Master(), POLLIN, 0};
            if (poll(&p, 1, 20) != 1 || !(p.revents & POLLIN))
                continue;
            std::lock_guard<std::mutex> lock(m_lock);
            char buf[4096];
            const ssize_t n = read(pty.Master(), buf, sizeof buf);
            if (n <= 0)
                continue;
            const std::string out = unit.Receive(std::string_view(buf, size_t(n)));
            zvtest::PtyPair::WriteAll(pty.Master(), out);
            m_answered += static_cast<long>(out.size());
        }
    }

    std::mutex m_lock;
    long m_answered = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A unit in its bootloader, reached over a pty, with a single-unit dialog shown.
struct PtyLoad {
    PtyLoad(int typeCode, int bootVersion, zvsim::BootUnitOptions options, size_t imageSize)
        : sim(options), image(TestImage(imageSize))
    {
        d.DeviceType = typeCode;
        d.BootVersionNumber = bootVersion;
        d.Owner = &frame;
        d.Controller = new DeviceController(&d, typeCode);
        d.SerialThread = new CCommThread;
        EXPECT_TRUE(d.SerialThread->OpenPort(CString::FromUtf8(sim.pty.SlavePath()), 115200, 1));
        d.FirmwareImage = image.data();
        d.FirmwareImageLength = static_cast<int>(image.size());
        d.FirmwareLoadingActive = 1;
        d.SingleLoadingDialog = &dialog;
        d.SingleLoadingModal = 1;
    }
    ~PtyLoad()
    {
        d.SingleLoadingDialog = nullptr;
        d.SerialThread->ClosePort();
    }

    // Hands the unit's bytes to the device; while the unit is quiet the poll
    // timer ticks. Until the load is over or the deadline passes.
    void Run(int maxTicks = 100000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(50);
        while (d.FirmwareLoadingActive && ticks < maxTicks && std::chrono::steady_clock::now() < deadline) {
            BYTE c = 0;
            if (d.SerialThread->m_QueueRead.GetByte(&c)) {
                ++consumed;
                if (d.DeviceType == 10)
                    d.FirmwareLoad().OnBootloaderCharChecksum(c);
                else
                    d.FirmwareLoad().OnBootloaderChar(c, false);
            } else if (sim.Quiet(consumed)) {
                d.FirmwareLoad().OnLoadingTick();
                ++ticks;
            } else {
                std::this_thread::yield();
            }
        }
    }
    std::vector<int> Pending() const { return PendingEntries(*d.Controller); }

    ScriptedDeviceUi ui;
    LoadFrame frame;
    BootUnitOnPty sim;
    std::vector<BYTE> image;
    Dialog dialog;
    CSDevice d;
    long consumed = 0;
    int ticks = 0;
};

zvsim::BootUnitOptions Options(bool page)
{
    zvsim::BootUnitOptions o;
    o.pageProtocol = page;
    o.startInBootloader = true;
    return o;
}

bool HasEvent(const zvsim::BootUnit& unit, const std::string& event)
{
    for (const auto& e : unit.Events())
        if (e == event)
            return true;
    return false;
}

}  // namespace

TEST(DeviceBootloaderDownload, CarriesTheImageByteExactInEveryProtocol)
{
    struct Case {
        const char* name;
        int type, boot;
        bool page;
        int wrongAck;
    } cases[] = {
        {"page protocol", 40, 10008, true, 0},
        {"block protocol, echoed blocks (boot 1.0.7)", 38, 10007, false, 0},
        {"block protocol, checksum acknowledgements, one wrong", 10, 0, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zvsim::BootUnitOptions o = Options(c.page);
        o.checksumAcks = c.type == 10;
        o.wrongChecksumAckOfBlock = c.wrongAck;
        // Three whole pages and one byte: four pages, the last padded.
        PtyLoad load(c.type, c.boot, o, 3 * 256 + 1);
        load.d.FirmwareLoad().StartBootloaderDownload();
        EXPECT_EQ(load.d.FirmwareLoad().GetDownloadStep(), c.page ? 18 : 10);
        load.Run();
        std::lock_guard<std::mutex> lock(load.sim.Lock());
        EXPECT_EQ(load.d.FirmwareLoadingActive, 0);
        EXPECT_TRUE(load.sim.unit.Accepted());
        EXPECT_TRUE(UnitHolds(load.sim.unit, load.image));
        // No wait ran out.
        for (const std::string& status : load.dialog.statuses)
            EXPECT_EQ(status.find("Repeat"), std::string::npos) << status;
        EXPECT_EQ(load.dialog.statuses.back(), "Download Finished. Please WAIT until device reboots ...");
        EXPECT_EQ(load.dialog.result, UNIT_RESULT_RESTARTING);
        EXPECT_EQ(load.dialog.finished, 1);
        EXPECT_EQ(load.dialog.progress, 100);
        EXPECT_EQ(load.d.SingleLoadingModal, 0);
        // Saved again only outside the AV-over-IP units, then back to the application.
        const std::vector<int> expected = c.type == 10 ? std::vector<int>{MC_OP_SAVE_AV, MC_OP_SAVE_RD, MC_OP_JUMP_AP}
                                                       : std::vector<int>{MC_OP_JUMP_AP};
        EXPECT_EQ(load.Pending(), expected);
        if (c.wrongAck) {
            EXPECT_TRUE(HasEvent(load.sim.unit, "block dropped"));
        }
        if (c.page) {
            EXPECT_EQ(load.frame.logLines.front(), u"[ts] AutoConfig: Bootloader Started\r\n");
        }
    }
}

TEST(DeviceBootloaderDownload, FailuresAreReportedAsFailures)
{
    struct Case {
        const char* name;
        bool page;
        int dieAfter, refuseFrom, loseEnd;
        const char* status;
    } cases[] = {
        {"page protocol, the unit dies", true, 2, 0, 0, "Download Failed : Not Finished. Timeout Error."},
        {"page protocol, every page refused", true, -1, 2, 0, "Download Failed : Not Finished. Too many Errors."},
        {"page protocol, the end's reply always lost", true, -1, 0, 1000, "Download Failed : Not Finished. Timeout Error."},
        {"block protocol, the unit dies", false, 1, 0, 0, "Timeout Error2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zvsim::BootUnitOptions o = Options(c.page);
        o.dieAfterPages = c.dieAfter;
        o.refuseEveryPageFrom = c.refuseFrom;
        o.loseEndReplies = c.loseEnd;
        PtyLoad load(c.page ? 40 : 38, c.page ? 10008 : 10007, o, 3 * 256);
        load.d.FirmwareLoad().StartBootloaderDownload();
        load.Run();
        std::lock_guard<std::mutex> lock(load.sim.Lock());
        EXPECT_EQ(load.d.FirmwareLoadingActive, 0);
        ASSERT_FALSE(load.dialog.statuses.empty());
        EXPECT_EQ(load.dialog.statuses.back(), c.status);
        EXPECT_EQ(load.dialog.result, UNIT_RESULT_FAILED);
        EXPECT_EQ(load.dialog.finished, 1);
        // Never a page past the image, whatever went missing.
        EXPECT_FALSE(HasEvent(load.sim.unit, "page " + std::to_string(256 + 3)));
        EXPECT_LE(load.sim.unit.Pages(), 3);
        if (c.page) {
            EXPECT_EQ(load.Pending(), std::vector<int>{MC_OP_JUMP_AP});  // told to leave its bootloader
        }
    }
}

TEST(DeviceBootloaderDownload, AUnitThatRefusesABlockForEverIsFailed)
{
    // Checksum acknowledgements: the second block's sum is wrong every time
    // it comes; the download gives up instead of sending it for ever.
    zvsim::BootUnitOptions o = Options(false);
    o.checksumAcks = true;
    o.wrongChecksumAcksFromBlock = 2;
    PtyLoad load(10, 0, o, 3 * 256);
    load.d.FirmwareLoad().StartBootloaderDownload();
    load.Run();
    std::lock_guard<std::mutex> lock(load.sim.Lock());
    EXPECT_EQ(load.d.FirmwareLoadingActive, 0);
    ASSERT_FALSE(load.dialog.statuses.empty());
    EXPECT_EQ(load.dialog.statuses.back(), "Download Failed : Not Finished. Too many Errors.");
    EXPECT_EQ(load.dialog.result, UNIT_RESULT_FAILED);
    EXPECT_EQ(load.dialog.finished, 1);
    EXPECT_FALSE(load.sim.unit.Accepted());
}

TEST(DeviceBootloaderDownload, ALostEndReplyAsksForTheEndAgainNotForAnotherPage)
{
    zvsim::BootUnitOptions o = Options(true);
    o.loseEndReplies = 1;
    PtyLoad load(39, 10100, o, 2 * 256);
    load.d.FirmwareLoad().StartBootloaderDownload();
    load.Run();
    std::lock_guard<std::mutex> lock(load.sim.Lock());
    EXPECT_EQ(load.dialog.result, UNIT_RESULT_RESTARTING);
    EXPECT_TRUE(UnitHolds(load.sim.unit, load.image));
    EXPECT_EQ(load.sim.unit.Pages(), 2);
    int ends = 0;
    for (const auto& e : load.sim.unit.Events())
        ends += e == "end";
    EXPECT_EQ(ends, 2);
    EXPECT_NE(std::find(load.dialog.statuses.begin(), load.dialog.statuses.end(),
                        "Timeout, Repeat Page [  2] from [  2]"),
              load.dialog.statuses.end());
}

TEST(DeviceBootloaderDownload, WithoutAnImageItEndsAtOnce)
{
    ScriptedDeviceUi ui;
    LoadFrame frame;
    Dialog dialog;
    CSDevice d;
    d.DeviceType = 40;
    d.BootVersionNumber = 10008;
    d.Owner = &frame;
    d.Controller = new DeviceController(&d, 40);
    d.FirmwareLoadingActive = 1;
    d.SingleLoadingDialog = &dialog;
    d.SingleLoadingModal = 1;
    d.FirmwareLoad().StartBootloaderDownload();
    EXPECT_EQ(d.FirmwareLoadingActive, 0);
    EXPECT_EQ(dialog.statuses.back(), "Download Failed : No Firmware Image.");
    EXPECT_EQ(dialog.result, UNIT_RESULT_FAILED);
    EXPECT_EQ(dialog.finished, 1);
    EXPECT_TRUE(frame.sentTexts.empty());  // nothing went to the unit but...
    EXPECT_EQ(PendingEntries(*d.Controller), std::vector<int>{MC_OP_JUMP_AP});  // ...the way out
    EXPECT_TRUE(ui.waits.empty());
    d.SingleLoadingDialog = nullptr;
}

TEST(DeviceBootloaderDownload, EncodeHexWritesUpperCaseDigitsWithoutTerminator)
{
    const BYTE bytes[] = {0x00, 0x9F, 0xA0, 0xFF};
    char text[9] = "########";
    CDeviceFirmwareLoad::EncodeHex(bytes, text, 3);
    EXPECT_STREQ(text, "009FA0##");
}

// ---- supervision ------------------------------------------------------------------------

namespace {

struct Supervised {
    explicit Supervised(int typeCode)
    {
        d.DeviceType = typeCode;
        d.Owner = &frame;
        d.Controller = new DeviceController(&d, typeCode);
        d.Controller->LogOwner = &frame;
        d.FirmwareImage = image.data();
        d.FirmwareImageLength = static_cast<int>(image.size());
        d.MainIPAddress = u"10.0.0.7";
    }
    ~Supervised()
    {
        delete d.SingleLoadingDialog;
        d.SingleLoadingDialog = nullptr;
    }
    // Ticks until the load is over; the ticks it took.
    int TickToEnd(int limit = 100000)
    {
        int n = 0;
        while (d.FirmwareLoadingActive && n < limit) {
            d.FirmwareLoad().OnLoadingTick();
            ++n;
        }
        return n;
    }
    Dialog& Shown()
    {
        d.SingleLoadingModal = 1;  // the frame shows it
        return *static_cast<Dialog*>(d.SingleLoadingDialog);
    }

    ScriptedDeviceUi ui;
    LoadFrame frame;
    std::vector<BYTE> image = TestImage(600);
    CSDevice d;
};

}  // namespace

TEST(FirmwareLoadingSupervision, AUnitThatDoesNotComeBackIsReported)
{
    // Over TCP: three retries, 300 ticks each, then "IP connection Failed.".
    Supervised tcp(38);
    tcp.frame.connectResult = false;
    tcp.d.FirmwareLoad().OnJumpToBootloaderDone();
    EXPECT_EQ(tcp.d.GetLinkState(), 1);
    EXPECT_EQ(tcp.d.FirmwareLoad().GetDownloadStep(), 8);
    ASSERT_NE(tcp.d.SingleLoadingDialog, nullptr);
    Dialog& dialog = tcp.Shown();
    EXPECT_EQ(dialog.deviceText, u"Other ( ) IP Address: 10.0.0.7");
    EXPECT_EQ(tcp.TickToEnd(), 4 * 300);
    EXPECT_EQ(dialog.statuses.back(), "IP connection Failed.");
    EXPECT_EQ(dialog.result, UNIT_RESULT_FAILED);
    EXPECT_EQ(dialog.finished, 1);
    int retries = 0;
    for (const CString& line : tcp.frame.logLines)
        retries += line == u"[ts] Retry to Open TCPIP connection.\r\n";
    EXPECT_EQ(retries, 3);

    // Over USB (a port that cannot be opened): five retries, 600 ticks then
    // 300 each for a first-generation decoder.
    Supervised usb(38);
    usb.d.SerialThread = new CCommThread;
    usb.d.ConnectionKind = 1;
    usb.d.ComPortPath = u"/nonexistent/ttyZV0";
    usb.d.FirmwareLoad().OnJumpToBootloaderDone();
    Dialog& usbDialog = usb.Shown();
    EXPECT_EQ(usb.TickToEnd(), 600 + 5 * 300);
    EXPECT_EQ(usbDialog.statuses.back(), "USB connection was not  DETECTED.");
    EXPECT_EQ(usbDialog.result, UNIT_RESULT_FAILED);
}

TEST(FirmwareLoadingSupervision, TheBootloaderSessionAndTheDownloadWaitsEndTheLoad)
{
    // The link is back at once; the session never gets its DownFW answer:
    // the wait of step 9 runs out first ("Timeout Error2.").
    Supervised s(38);
    s.frame.connectResult = true;
    s.d.FirmwareLoad().OnJumpToBootloaderDone();
    Dialog& dialog = s.Shown();
    s.TickToEnd();
    EXPECT_EQ(dialog.statuses.back(), "Timeout Error2.");
    EXPECT_EQ(dialog.result, UNIT_RESULT_FAILED);
    EXPECT_EQ(dialog.finished, 1);

    // A page-protocol unit keeps nudging its session instead; the session's
    // own limit ends the load rather than leaving it waiting.
    Supervised page(40);
    page.d.BootVersionNumber = 10008;
    page.frame.connectResult = true;
    page.d.FirmwareLoad().OnJumpToBootloaderDone();
    Dialog& pageDialog = page.Shown();
    EXPECT_EQ(page.TickToEnd(), 300 + 301);
    EXPECT_EQ(pageDialog.statuses.back(), "Timeout Error.");
    EXPECT_EQ(pageDialog.finished, 1);
}

TEST(FirmwareLoadingSupervision, EndsOfALoad)
{
    // Back in the application over TCP: countdown, reconnect, success.
    Supervised good(40);
    good.frame.connectResult = true;
    good.d.FirmwareLoad().OnJumpToBootloaderDone();
    Dialog& dialog = good.Shown();
    good.d.FirmwareLoadingActive = 0;  // the download ended
    good.d.FirmwareLoad().OnJumpToApplicationDone();
    EXPECT_EQ(good.d.GetLinkState(), 2);
    EXPECT_EQ(good.frame.countdowns, std::vector<int>{1015});
    EXPECT_EQ(dialog.statuses.back(), "Download Syccessfully Done!");
    EXPECT_EQ(dialog.result, UNIT_RESULT_LOADED);

    // Back in the application, but the unit never answers over TCP: three
    // retries, then the load is failed in the dialog that shows it.
    for (const bool multiUnit : {false, true}) {
        SCOPED_TRACE(multiUnit ? "multi-unit dialog" : "single-unit dialog");
        Supervised gone(40);
        MultiDialog multi;
        gone.frame.connectResult = true;
        gone.d.FirmwareLoad().OnJumpToBootloaderDone();
        Dialog& single = gone.Shown();
        if (multiUnit)
            gone.d.LoadingDialog = &multi;
        gone.d.FirmwareLoadingActive = 0;
        gone.frame.connectResult = false;
        gone.frame.connects.clear();
        gone.d.Controller->PendingAction = SESSION_POLL;
        gone.d.FirmwareLoad().OnJumpToApplicationDone();
        EXPECT_EQ(gone.frame.connects.size(), 4u);
        const std::vector<std::string>& statuses = multiUnit ? multi.statuses : single.statuses;
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.back(), "IP connection Failed.");
        EXPECT_EQ(multiUnit ? multi.result : single.result, UNIT_RESULT_FAILED);
        EXPECT_EQ(multiUnit ? multi.finished : single.finished, 1);
        for (const std::string& status : statuses)
            EXPECT_NE(status, "Download Syccessfully Done!");
        EXPECT_EQ(gone.frame.logLines.back(), u"[ts] IP connection Failed.\r\n");
        EXPECT_EQ(gone.d.Controller->PendingAction, SESSION_POLL);  // no session on a link that is not there
        gone.d.LoadingDialog = nullptr;
    }

    // The controller gave up: a unit already loaded keeps its result.
    struct Case {
        int before;
        int after;
        size_t statuses;
    } cases[] = {{UNIT_RESULT_LOADED, UNIT_RESULT_LOADED, 0}, {UNIT_RESULT_RESTARTING, UNIT_RESULT_FAILED, 1}};
    for (const Case& c : cases) {
        Supervised s(39);
        MultiDialog multi;
        multi.result = c.before;
        s.d.LoadingDialog = &multi;
        s.d.FirmwareLoadingActive = 1;
        s.d.OnFirmwareLoadFailed();
        EXPECT_EQ(multi.result, c.after);
        EXPECT_EQ(multi.statuses.size(), c.statuses);
        EXPECT_EQ(multi.finished, 1);
        EXPECT_EQ(s.d.FirmwareLoadingActive, 0);
    }

    // The multi-unit dialog refuses what is not an AV-over-IP unit, and a unit without an image.
    Supervised other(34);
    MultiDialog refused;
    other.d.FirmwareLoad().StartFirmwareLoading(&refused);
    EXPECT_EQ(refused.statuses, std::vector<std::string>{"Download Failed : Device not defined."});
    EXPECT_EQ(refused.finished, 1);
    Supervised empty(39);
    empty.d.FirmwareImageLength = 0;
    MultiDialog noImage;
    empty.d.FirmwareLoad().StartFirmwareLoading(&noImage);
    EXPECT_EQ(noImage.statuses, std::vector<std::string>{"Download Failed : No Firmware Image."});
    EXPECT_EQ(noImage.result, UNIT_RESULT_FAILED);

    // A unit that cannot be reached ends at once instead of holding up the run.
    Supervised gone(37);
    gone.frame.connectResult = false;
    MultiDialog unreachable;
    gone.d.FirmwareLoad().StartFirmwareLoading(&unreachable);
    EXPECT_EQ(unreachable.statuses, std::vector<std::string>{"IP connection Failed."});
    EXPECT_EQ(unreachable.result, UNIT_RESULT_FAILED);
    EXPECT_EQ(unreachable.finished, 1);
    EXPECT_FALSE(gone.d.Link().PollTimerRunning);
}
