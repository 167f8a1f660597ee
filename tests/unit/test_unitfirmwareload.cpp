// One unit's firmware load against the unit's side of tests/sim/bootunit.h
// on a link that the test holds: the good ends of both protocols, a unit
// already in its bootloader, and every way a unit can fail, each reported
// once and as a failure.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/csdevice.h"
#include "scan/firmwareloading.h"
#include "scan/unitfirmwareload.h"
#include "tests/sim/bootunit.h"

namespace {

std::vector<BYTE> Image(size_t size)
{
    std::vector<BYTE> image(size);
    for (size_t i = 0; i < size; ++i)
        image[i] = static_cast<BYTE>(i * 13 + 1);
    return image;
}

class RecordingTarget : public CMultiLoadingTarget {
public:
    void SetProgress(int percent) override { progress = percent; }
    void SetStatusText(const CString& text) override { statuses.push_back(text.ToUtf8()); }
    void SetUnitResult(int r) override { result = r; }
    int GetUnitResult() const override { return result; }
    void SetDeviceIp(const CString& address) override { deviceIp = address.ToUtf8(); }
    void ShowResultImage() override { pictureResults.push_back(result); }
    void OnUnitLoadingFinished() override
    {
        ++finished;
        if (onFinished)
            onFinished();
    }

    std::vector<std::string> statuses;
    std::vector<int> pictureResults;
    std::string deviceIp;
    int progress = 0;
    int result = UNIT_RESULT_FAILED;
    int finished = 0;
    std::function<void()> onFinished;
};

// The unit behind the link: what is sent reaches it, its answers wait until
// the test hands them to the load. A restart closes the link; the unit
// answers connects again after `downTries` refused ones.
class UnitLink : public CUnitLoadLink, public CUnitLoadHost {
public:
    explicit UnitLink(zvsim::BootUnitOptions options) : unit(options) {}

    bool ConnectUnit(const CSDevice&) override
    {
        ++connects;
        if (unit.GetMode() == zvsim::BootUnit::Mode::Dead || refuseConnects > 0) {
            if (refuseConnects > 0)
                --refuseConnects;
            return false;
        }
        open = true;
        return true;
    }
    void DisconnectUnit() override
    {
        open = false;
        answers.clear();
    }
    bool SendToUnit(const CSDevice&, const std::string& bytes) override
    {
        sent.push_back(bytes);
        if (!open)
            return false;
        const std::string answer = unit.Receive(bytes);
        answers.insert(answers.end(), answer.begin(), answer.end());
        if (unit.TakeRestart()) {
            open = false;
            refuseConnects = downTries;
        }
        return true;
    }
    void LogTimed(const CString& text) override { log.push_back(text.ToUtf8()); }
    void WaitMs(UINT ms) override
    {
        waits.push_back(ms);
        if (duringWait)
            duringWait(ms);
    }
    void RunRebootCountdown(int seconds) override { countdowns.push_back(seconds); }
    void StartLoadTimer() override { timer = true; }
    void StopLoadTimer() override { timer = false; }

    // Answers in chunks, a tick whenever none wait, until the load is over.
    void Run(CUnitFirmwareLoad& load, int maxTicks = 200000)
    {
        for (int ticks = 0; !load.IsOver() && ticks < maxTicks;) {
            if (!answers.empty()) {
                const size_t n = std::min<size_t>(answers.size(), 7);
                std::vector<BYTE> chunk(answers.begin(), answers.begin() + static_cast<long>(n));
                answers.erase(answers.begin(), answers.begin() + static_cast<long>(n));
                load.OnReceived(chunk.data(), static_cast<int>(chunk.size()));
            } else {
                load.OnTick();
                ++ticks;
            }
        }
    }
    int Sent(const std::string& bytes) const { return static_cast<int>(std::count(sent.begin(), sent.end(), bytes)); }

    zvsim::BootUnit unit;
    std::deque<char> answers;
    bool open = false;
    int connects = 0;
    int refuseConnects = 0;
    int downTries = 0;
    std::vector<std::string> sent, log;
    std::vector<UINT> waits;
    std::vector<int> countdowns;
    std::function<void(UINT)> duringWait;
    bool timer = false;
};

struct Load {
    explicit Load(zvsim::BootUnitOptions options, int type = 37, int bootVersion = 0, size_t imageSize = 700)
        : link(options), image(Image(imageSize))
    {
        unit.DeviceType = type;
        unit.MainIPAddress = u"10.77.0.11";
        unit.BootVersionNumber = bootVersion;
        unit.LinkState = options.startInBootloader ? 1 : 2;
        load = std::make_unique<CUnitFirmwareLoad>(unit, target, image, link, link);
    }
    void Run()
    {
        load->Start();
        link.Run(*load);
    }

    CSDevice unit;
    RecordingTarget target;
    UnitLink link;
    std::vector<BYTE> image;
    std::unique_ptr<CUnitFirmwareLoad> load;
};

zvsim::BootUnitOptions Unit(bool page, int dieAfter = -1)
{
    zvsim::BootUnitOptions o;
    o.pageProtocol = page;
    o.dieAfterPages = dieAfter;
    return o;
}

bool Holds(const zvsim::BootUnit& unit, const std::vector<BYTE>& image)
{
    const auto& got = unit.Image();
    if (got.size() < image.size())
        return false;
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != (i < image.size() ? image[i] : 0))
            return false;
    return true;
}

}  // namespace

TEST(UnitFirmwareLoad, BothProtocolsGoThroughTheBootloaderAndBackAndEndLoaded)
{
    for (bool page : {false, true}) {
        Load l(Unit(page), 38, page ? 10205 : 10007);
        l.Run();
        ASSERT_EQ(l.target.finished, 1) << page;
        EXPECT_EQ(l.target.result, UNIT_RESULT_LOADED);
        EXPECT_EQ(l.target.statuses.back(), "Download Syccessfully Done!");
        EXPECT_EQ(l.target.pictureResults, std::vector<int>{UNIT_RESULT_RESTARTING}) << "the picture once the image went";
        EXPECT_EQ(l.target.deviceIp, "10.77.0.11");
        EXPECT_TRUE(l.link.unit.Accepted());
        EXPECT_TRUE(Holds(l.link.unit, l.image));
        EXPECT_EQ(l.link.unit.GetMode(), zvsim::BootUnit::Mode::Application);
        EXPECT_EQ(l.unit.GetLinkState(), 2);
        EXPECT_FALSE(l.link.timer);
        EXPECT_EQ(l.link.countdowns, std::vector<int>{15});

        // The words in order, each once; a page download starts after its pause.
        std::vector<std::string> words;
        for (const auto& s : l.link.sent)
            if (!s.empty() && s[0] == '(')
                words.push_back(s);
        EXPECT_EQ(words, (std::vector<std::string>{"(OpenIP)", "(JumpBP)", "(OpenIP)", "(DownFW)", "(JumpAP)"}));
        const std::vector<UINT> pauses = page ? std::vector<UINT>{50, 1000, 6000} : std::vector<UINT>{50, 1000};
        EXPECT_EQ(l.link.waits, pauses);
        std::vector<std::string> log = {"AutoConfig: Jump to Bootloader\r\n", "AutoConfig: Bootloader Starting...\r\n",
                                        "AutoConfig: Load Firmware\r\n"};
        if (page)
            log.push_back("AutoConfig: Bootloader Started\r\n");
        EXPECT_EQ(l.link.log, log);
    }
}

TEST(UnitFirmwareLoad, AUnitAlreadyInItsBootloaderIsLoadedWithoutTheJump)
{
    zvsim::BootUnitOptions o = Unit(true);
    o.startInBootloader = true;
    Load l(o, 40, 10008);
    l.Run();
    ASSERT_EQ(l.target.finished, 1);
    EXPECT_EQ(l.target.result, UNIT_RESULT_LOADED);
    EXPECT_EQ(l.link.Sent("(JumpBP)"), 0);
    EXPECT_EQ(l.link.Sent("(OpenIP)"), 2);  // the session, then the one in the bootloader
    EXPECT_EQ(l.target.deviceIp, "10.77.0.11");
    EXPECT_EQ(l.target.statuses.front(), "Bootloader Starting...");
}

// Every failure ends the unit once, with result 0 and its text, and the timer stopped.
TEST(UnitFirmwareLoad, EveryFailureIsReportedOnceAsFailed)
{
    struct Case {
        const char* name;
        std::function<void(Load&)> arrange;
        std::function<std::unique_ptr<Load>()> make;
        const char* status;
    };
    auto make = [](zvsim::BootUnitOptions o, int boot = 0, size_t size = 700) {
        return [o, boot, size] { return std::make_unique<Load>(o, 37, boot, size); };
    };
    zvsim::BootUnitOptions silent = Unit(false);
    silent.silentJumpBoot = true;
    zvsim::BootUnitOptions refusing = Unit(false);
    refusing.refuseEnd = true;
    const Case cases[] = {
        {"no answer at the address", [](Load& l) { l.link.refuseConnects = 1; }, make(Unit(false)),
         "IP connection Failed."},
        {"no answer to JumpBP", nullptr, make(silent), "Bootloader Stop by Timeout."},
        {"not back from its restart", [](Load& l) { l.link.downTries = 4; }, make(Unit(false)),
         "IP connection Failed."},
        {"dies during a page download", nullptr, make(Unit(true, 1), 10008),
         "Download Failed : Not Finished. Timeout Error."},
        {"dies during a block download", nullptr, make(Unit(false, 1)), "Timeout Error2."},
        {"refuses the end", nullptr, make(refusing), "Download Failed : Not Finished."},
        {"no image held", nullptr, make(Unit(false), 0, 0), "Download Failed : Not Finished."},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Load> l = c.make();
        if (c.arrange)
            c.arrange(*l);
        l->Run();
        EXPECT_TRUE(l->load->IsOver()) << c.name;
        EXPECT_EQ(l->target.finished, 1) << c.name;
        EXPECT_EQ(l->target.result, UNIT_RESULT_FAILED) << c.name;
        ASSERT_FALSE(l->target.statuses.empty()) << c.name;
        EXPECT_EQ(l->target.statuses.back(), c.status) << c.name;
        EXPECT_FALSE(l->link.timer) << c.name;
    }
}

TEST(UnitFirmwareLoad, RetriesTheBootloaderThreeTimesThenGivesUp)
{
    Load l(Unit(false));
    l.link.downTries = 4;
    l.Run();
    EXPECT_EQ(l.link.connects, 1 + 4);
    EXPECT_EQ(std::count(l.link.log.begin(), l.link.log.end(), "Retry to Open TCPIP connection.\r\n"), 3);
    EXPECT_EQ(l.link.log.back(), "IP connection Failed.\r\n");

    // Three refused tries are still within the limit.
    Load back(Unit(false));
    back.link.downTries = 3;
    back.Run();
    EXPECT_EQ(back.target.result, UNIT_RESULT_LOADED);
}

TEST(UnitFirmwareLoad, AfterTheImageTheUnitMustAnswerAgain)
{
    // The image went, the unit restarts, but never comes back.
    Load l(Unit(true), 37, 10008);
    bool imageTaken = false;
    l.load->Start();
    while (!l.load->IsOver()) {
        if (!imageTaken && l.link.unit.Accepted()) {
            imageTaken = true;
            l.link.downTries = 100;  // from the restart after "(JumpAP)" on
        }
        if (!l.link.answers.empty()) {
            std::vector<BYTE> all(l.link.answers.begin(), l.link.answers.end());
            l.link.answers.clear();
            l.load->OnReceived(all.data(), static_cast<int>(all.size()));
        } else {
            l.load->OnTick();
        }
    }
    EXPECT_TRUE(imageTaken);
    EXPECT_EQ(l.target.pictureResults, std::vector<int>{UNIT_RESULT_RESTARTING});
    EXPECT_EQ(l.target.result, UNIT_RESULT_FAILED);
    EXPECT_EQ(l.target.statuses.back(), "IP connection Failed.");
    EXPECT_EQ(l.target.finished, 1);
}

TEST(UnitFirmwareLoad, ResetDuringAPauseEndsItQuietlyAndWhatArrivesMeanwhileWaits)
{
    Load l(Unit(true), 37, 10008);
    int ticksInPause = 0;
    l.link.duringWait = [&](UINT ms) {
        if (ms != LOAD_PAGE_START_PAUSE_MS)
            return;
        // The event loop runs during the pause: ticks and bytes come, and are held.
        const BYTE bytes[] = {'W', 'F', 'F'};
        l.load->OnReceived(bytes, 3);
        l.load->OnTick();
        ++ticksInPause;
        l.load->Reset();  // the dialog closed meanwhile
    };
    l.Run();
    EXPECT_EQ(ticksInPause, 1);
    EXPECT_TRUE(l.load->IsOver());
    EXPECT_EQ(l.target.finished, 0) << "a reset unit reports nothing";
    EXPECT_FALSE(l.link.open);
    EXPECT_FALSE(l.link.timer);
    EXPECT_EQ(l.link.Sent(BOOT_START_COMMAND), 0);
}
