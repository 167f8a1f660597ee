// The bootloader download: its wire forms, its waits, and both protocols
// against the unit's side of tests/sim/bootunit.h, with replies lost,
// refused or never coming.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "device/bootloaderdownload.h"
#include "tests/sim/bootunit.h"

namespace {

std::vector<BYTE> Image(size_t size)
{
    std::vector<BYTE> image(size);
    for (size_t i = 0; i < size; ++i)
        image[i] = static_cast<BYTE>(i * 7 + 3);
    return image;
}

// What the engine sent, showed and logged; its sends go to the unit, whose
// answers wait until the harness hands them back.
class Harness : public CBootloaderDownloadSink {
public:
    // The unit starts in its bootloader and is taken past "(DownFW)".
    explicit Harness(zvsim::BootUnitOptions options) : unit(options) { unit.Receive("(DownFW)"); }
    void SendBootText(const std::string& text) override
    {
        sent.push_back(text);
        std::string answer = unit.Receive(text);
        if (dropAnswers > 0) {
            --dropAnswers;
            return;
        }
        answers.insert(answers.end(), answer.begin(), answer.end());
    }
    void SetDownloadStatus(const CString& text) override { statuses.push_back(text.ToUtf8()); }
    void SetDownloadProgress(int percent) override { progress.push_back(percent); }
    void LogDownload(const CString& text) override { log.push_back(text.ToUtf8()); }
    void PauseDownload(UINT ms) override { pauses.push_back(ms); }

    // Hands the answers over one byte at a time, and ticks while none come,
    // until the download has ended, `ticks` ticks went by or `bytes` answer
    // bytes were handed over (a unit and a program that keep talking).
    int Run(CBootloaderDownload& d, int ticks = 100000, long bytes = 1L << 20)
    {
        int ticked = 0;
        while (d.Outcome() == BootOutcome::Running && ticked < ticks && bytes > 0) {
            if (!answers.empty()) {
                --bytes;
                const BYTE c = static_cast<BYTE>(answers.front());
                answers.pop_front();
                d.OnByte(c);
            } else {
                d.OnTick();
                ++ticked;
            }
        }
        return ticked;
    }
    int Count(const std::string& status) const
    {
        int n = 0;
        for (const auto& s : statuses)
            n += s == status;
        return n;
    }

    zvsim::BootUnit unit;
    std::deque<char> answers;
    int dropAnswers = 0;
    std::vector<std::string> sent, statuses, log;
    std::vector<int> progress;
    std::vector<UINT> pauses;
};

zvsim::BootUnitOptions Page(int dieAfter = -1)
{
    zvsim::BootUnitOptions o;
    o.pageProtocol = true;
    o.startInBootloader = true;
    o.dieAfterPages = dieAfter;
    return o;
}

zvsim::BootUnitOptions Block(int dieAfter = -1)
{
    zvsim::BootUnitOptions o = Page(dieAfter);
    o.pageProtocol = false;
    return o;
}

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

}  // namespace

TEST(BootloaderWireForms, PagesChecksumsAndMessages)
{
    EXPECT_EQ(BootPageCount(0), 0);
    EXPECT_EQ(BootPageCount(1), 1);
    EXPECT_EQ(BootPageCount(512), 2);
    EXPECT_EQ(BootPageCount(513), 3);
    const BYTE bytes[] = {0x00, 0x9F, 0xA0, 0xFF};
    EXPECT_EQ(EncodeHex(bytes, 4), "009FA0FF");

    // Even bytes count 256 times, odd bytes once, from the page address on.
    const std::vector<BYTE> image = {0x01, 0x02, 0x03};
    EXPECT_EQ(BootPageChecksum(0x0100, image), 0x0100 + 0x0100 + 0x02 + 0x0300);
    // A later page of an image that ends inside it: the padding adds nothing.
    std::vector<BYTE> twoPages(257, 0);
    twoPages[256] = 0x80;
    EXPECT_EQ(BootPageChecksum(0x0101, twoPages), (0x0101 + 0x8000) & 0xFFFF);

    const std::string page = BuildBootPage(0x0101, twoPages);
    ASSERT_EQ(page.size(), static_cast<size_t>(BOOT_PAGE_MESSAGE_LENGTH));
    EXPECT_EQ(page.substr(0, 7), "W0101P8");
    EXPECT_EQ(page.substr(7, 511), std::string(511, '0'));
    EXPECT_EQ(page.substr(518), "K8101T");
}

TEST(BootloaderWireForms, RepliesAreReadAsSixteenBitNumbersOneAfterTheOther)
{
    struct Case {
        const char* collected;
        bool framed;
        uint32_t address, result, sum;
        const char* guards;
    } cases[] = {
        {"0100R0000K0100", true, 0x100, 0, 0x100, "a good reply"},
        {"ff00r0000kff00", false, 0xFFFF, 0xFFFF, 0xFFFF, "R and K are upper case"},
        {"FE00R0001KFE01", true, 0xFE00, 1, 0xFE01, "a refusal"},
        {"0100R0000K", true, 0x100, 0, 0xFFFF, "the sum is missing"},
        {"01Z0R0000K0100", true, 0x1, 0xFFFF, 0xFFFF, "a bad digit ends the reading"},
        {"0100R0000K01", true, 0x100, 0, 0x1, "a short sum"},
        {"0100X0000K0100", false, 0xFFFF, 0xFFFF, 0xFFFF, "no R at 4"},
        {"0100R0000", false, 0xFFFF, 0xFFFF, 0xFFFF, "too short for the K"},
        {"", false, 0xFFFF, 0xFFFF, 0xFFFF, "nothing collected"},
    };
    for (const Case& c : cases) {
        const BootReply r = ParseBootReply(c.collected);
        EXPECT_EQ(r.framed, c.framed) << c.guards;
        EXPECT_EQ(r.address, c.address) << c.guards;
        EXPECT_EQ(r.result, c.result) << c.guards;
        EXPECT_EQ(r.sum, c.sum) << c.guards;
    }
}

TEST(BootloaderWireForms, WaitsByUnitAndLink)
{
    struct Case {
        int type, variant;
        bool serial;
        int k, wait, start;
    } cases[] = {
        {37, 0, false, 3, 100, 100}, {37, 1, false, 3, 300, 200}, {39, 1, false, 6, 600, 200},
        {41, 1, false, 3, 100, 100},  // the first generation has no "-II" hardware
        {38, 0, true, 3, 50, 50},     {34, 0, false, 3, 300, 200}, {31, 0, true, 6, 600, 100},
        {11, 0, true, 3, 300, 50},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BootWaitTicks(c.type, c.variant, c.serial, c.k), c.wait) << c.type << "/" << c.variant;
        EXPECT_EQ(BootStartTicks(c.type, c.variant, c.serial), c.start) << c.type << "/" << c.variant;
    }
    EXPECT_TRUE(UsesPageProtocol(40, 10008));
    EXPECT_FALSE(UsesPageProtocol(40, 10007));
    EXPECT_FALSE(UsesPageProtocol(34, 20000));
}

TEST(BootloaderDownload, BothProtocolsCarryTheWholeImageAndEndAccepted)
{
    // 256 x 2 + 1 bytes: three pages, the last one padded.
    for (bool page : {true, false}) {
        Harness h(page ? Page() : Block());
        const std::vector<BYTE> image = Image(513);
        CBootloaderDownload d(h, image, page, 37, 0, false);
        d.Start();
        h.Run(d);
        EXPECT_EQ(d.Outcome(), BootOutcome::Accepted) << page;
        EXPECT_TRUE(h.unit.Accepted());
        EXPECT_TRUE(UnitHolds(h.unit, image)) << page;
        EXPECT_EQ(d.PageCount(), 3);
        EXPECT_EQ(h.statuses.front(), "Bootloader Started");
        EXPECT_EQ(h.statuses.back(), "Download Page [  3] from [  3]");
        EXPECT_EQ(h.progress.back(), 100);
        EXPECT_EQ(h.sent.front(), page ? BOOT_START_COMMAND : "S");
        EXPECT_EQ(h.sent.back(), page ? BOOT_END_COMMAND : "X");
    }
}

TEST(BootloaderDownload, BlockProtocolEndsAOnePageImageWithX)
{
    Harness h(Block());
    CBootloaderDownload d(h, Image(16), false, 38, 0, false);
    d.Start();
    h.Run(d);
    ASSERT_EQ(d.Outcome(), BootOutcome::Accepted);
    EXPECT_EQ(std::count(h.sent.begin(), h.sent.end(), "F"), 0);
    EXPECT_EQ(h.sent.back(), "X");
    EXPECT_EQ(std::count_if(h.sent.begin(), h.sent.end(), [](const std::string& s) { return s.size() == 32; }), 16);
}

TEST(BootloaderDownload, BlockProtocolRefusedEndWrongEchoAndSilenceEndIt)
{
    zvsim::BootUnitOptions refusing = Block();
    refusing.refuseEnd = true;
    Harness refused(refusing);
    CBootloaderDownload a(refused, Image(300), false, 37, 0, false);
    a.Start();
    refused.Run(a);
    EXPECT_EQ(a.Outcome(), BootOutcome::Refused);

    // A unit that dies after the first page: the wait after "F" runs out.
    Harness dying(Block(1));
    CBootloaderDownload b(dying, Image(600), false, 37, 0, false);
    b.Start();
    const int ticks = dying.Run(b);
    EXPECT_EQ(b.Outcome(), BootOutcome::TimedOut);
    EXPECT_EQ(ticks, 100);

    // A block echoed wrong is not sent again: the wait runs out.
    Harness wrong(Block());
    CBootloaderDownload c(wrong, Image(64), false, 37, 0, false);
    c.Start();
    // Up to the first block: "S", "01", "00", "O" and their answers.
    while (wrong.sent.back().size() != 32) {
        ASSERT_FALSE(wrong.answers.empty());
        c.OnByte(static_cast<BYTE>(wrong.answers.front()));
        wrong.answers.pop_front();
    }
    wrong.answers.clear();  // the unit's echo, replaced by a wrong one
    const std::string block = wrong.sent.back();
    for (size_t i = 0; i < block.size(); ++i)
        c.OnByte(static_cast<BYTE>(i == 5 ? '?' : block[i]));
    const size_t sends = wrong.sent.size();
    EXPECT_EQ(wrong.Run(c), 100);
    EXPECT_EQ(c.Outcome(), BootOutcome::TimedOut);
    EXPECT_EQ(wrong.sent.size(), sends);
}

TEST(BootloaderDownload, PageProtocolRepeatsRefusedAndLostRepliesAndGoesOn)
{
    // The second page message has its checksum refused once; the reply to
    // the start command is lost, so the start is sent again.
    zvsim::BootUnitOptions o = Page();
    o.refuseChecksumOfPage = 2;
    Harness h(o);
    h.dropAnswers = 1;
    const std::vector<BYTE> image = Image(700);
    CBootloaderDownload d(h, image, true, 40, 0, false);
    d.Start();
    h.Run(d);
    ASSERT_EQ(d.Outcome(), BootOutcome::Accepted);
    EXPECT_TRUE(UnitHolds(h.unit, image));
    ASSERT_GE(h.sent.size(), 2u);
    EXPECT_EQ(h.sent[0], BOOT_START_COMMAND);
    EXPECT_EQ(h.sent[1], BOOT_START_COMMAND);
    EXPECT_EQ(h.Count("Timeout, Repeat Page [  0] from [  3]"), 1);
    EXPECT_EQ(h.Count("Error, Repeat Page [  1] from [  3]"), 1);
}

TEST(BootloaderDownload, PageProtocolRepliesOutOfTurn)
{
    Harness h(Page());
    CBootloaderDownload d(h, Image(600), true, 37, 0, false);
    d.Start();
    auto feed = [&](const std::string& bytes) {
        for (char c : bytes)
            d.OnByte(static_cast<BYTE>(c));
    };
    feed("WFF00R0000KFF00T");  // started: page 0x100 goes out
    ASSERT_EQ(h.sent.back().substr(0, 5), "W0100");
    feed("W0100R0000K0100T");
    EXPECT_EQ(h.sent.back().substr(0, 5), "W0101");
    EXPECT_EQ(h.statuses.back(), "Download Page [  1] from [  3]");
    feed("W0101R0000K0102T");  // a wrong sum: the page again
    EXPECT_EQ(h.statuses.back(), "Error, Repeat Page [  1] from [  3]");
    EXPECT_EQ(h.sent.back().substr(0, 5), "W0101");
    h.statuses.clear();
    feed("W0100R0000K0100T");  // the old page again: a bad address, page 0x101 again
    EXPECT_EQ(h.statuses, std::vector<std::string>{"Error, Repeat Page [  1] from [  3]"});
    EXPECT_EQ(h.sent.back().substr(0, 5), "W0101");
    const size_t sends = h.sent.size();
    feed("W0105R0000K0105T");  // a later page: ignored
    EXPECT_EQ(h.sent.size(), sends);
    feed("W0101R0002K0103T");  // refused
    EXPECT_EQ(h.statuses.back(), "Error, Repeat Page [  1] from [  3]");
    EXPECT_EQ(d.Outcome(), BootOutcome::Running);
}

TEST(BootloaderDownload, PageProtocolGivesUpAtTheEleventhErrorInARow)
{
    // The unit takes two pages and dies before its second reply: ten
    // repeats, then the abort.
    Harness h(Page(2));
    CBootloaderDownload d(h, Image(600), true, 37, 0, false);
    d.Start();
    const int ticks = h.Run(d);
    ASSERT_EQ(d.Outcome(), BootOutcome::TooManyErrors);
    EXPECT_EQ(ticks, 11 * 100);
    EXPECT_EQ(d.FailureText(), u"Download Failed : Not Finished. Timeout Error.");
    EXPECT_EQ(h.Count("Timeout, Repeat Page [  1] from [  3]"), 10);
    EXPECT_EQ(h.sent.back(), BOOT_ABORT_COMMAND);
    EXPECT_EQ(h.log, std::vector<std::string>{"Too many Timeouts 1 3\r\n"});

    // Eleven bad replies in a row.
    Harness bad(Page());
    CBootloaderDownload e(bad, Image(600), true, 37, 0, false);
    e.Start();
    for (int i = 0; i < 11; ++i)
        for (char c : std::string("W0100R0000K0000T"))
            e.OnByte(static_cast<BYTE>(c));
    EXPECT_EQ(e.Outcome(), BootOutcome::TooManyErrors);
    EXPECT_EQ(e.FailureText(), u"Download Failed : Not Finished. Too many Errors.");
    EXPECT_EQ(bad.log, std::vector<std::string>{"Too many Repeats 0 3\r\n"});
}

TEST(BootloaderDownload, ChecksumAcknowledgementsRefusedForEverGiveUpAtTheEleventhRepeat)
{
    // The unit acknowledges its third block with a wrong sum every time it
    // gets it: ten repeats, then the download ends failed.
    zvsim::BootUnitOptions o = Block();
    o.checksumAcks = true;
    o.wrongChecksumAcksFromBlock = 3;
    Harness h(o);
    CBootloaderDownload d(h, Image(600), false, BOOT_CHECKSUM_ACK_TYPE, 0, false);
    d.Start();
    h.Run(d);
    ASSERT_EQ(d.Outcome(), BootOutcome::TooManyErrors);
    EXPECT_EQ(d.FailureText(), u"Download Failed : Not Finished. Too many Errors.");
    EXPECT_EQ(std::count(h.sent.begin(), h.sent.end(), "E"), 10);
    EXPECT_EQ(h.log, std::vector<std::string>{"Too many Repeats 0 3\r\n"});
    const size_t sends = h.sent.size();
    d.OnTick();
    for (char c : std::string("A00"))
        d.OnByte(static_cast<BYTE>(c));
    EXPECT_EQ(h.sent.size(), sends);

    // Wrong sums that are each followed by a good one never add up.
    zvsim::BootUnitOptions once = o;
    once.wrongChecksumAcksFromBlock = 0;
    once.wrongChecksumAckOfBlock = 2;
    Harness g(once);
    CBootloaderDownload e(g, Image(600), false, BOOT_CHECKSUM_ACK_TYPE, 0, false);
    e.Start();
    g.Run(e);
    EXPECT_EQ(e.Outcome(), BootOutcome::Accepted);
}

TEST(BootloaderDownload, PageProtocolFinishBeforeTheLastPageIsNoSuccess)
{
    const struct {
        const char* what;
        std::vector<std::string> replies;
        BootOutcome outcome;
    } cases[] = {
        {"the finish right after the start", {"WFF00R0000KFF00T", "WFE00R0000KFE00T"}, BootOutcome::Refused},
        {"the finish instead of the start's reply", {"WFE00R0000KFE00T"}, BootOutcome::Refused},
        {"the finish after one of two pages",
         {"WFF00R0000KFF00T", "W0100R0000K0100T", "WFE00R0000KFE00T"},
         BootOutcome::Refused},
        {"the finish after both pages",
         {"WFF00R0000KFF00T", "W0100R0000K0100T", "W0101R0000K0101T", "WFE00R0000KFE00T"},
         BootOutcome::Accepted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h(Page());
        CBootloaderDownload d(h, Image(512), true, 37, 0, false);
        d.Start();
        for (const std::string& reply : c.replies)
            for (char ch : reply)
                d.OnByte(static_cast<BYTE>(ch));
        EXPECT_EQ(d.Outcome(), c.outcome);
    }
}

TEST(BootloaderDownload, PageProtocolCountsOnlyThePageItSent)
{
    // Acknowledgements of a page that is not out: before the start's reply,
    // after a resent start, and while the end's reply is awaited. None of
    // them counts a page or moves the bar past its pages.
    const struct {
        const char* what;
        std::vector<std::string> replies;
        std::string lastSentHead;
        std::string lastStatus;
        BootOutcome outcome;
    } cases[] = {
        {"page 0x100 before the start's reply", {"W0100R0000K0100T"}, "WFF00", "", BootOutcome::Running},
        {"page 0x100, then the start's reply",
         {"W0100R0000K0100T", "WFF00R0000KFF00T"},
         "W0100",
         "Bootloader Started",
         BootOutcome::Running},
        {"the page past the last while the end is awaited",
         {"WFF00R0000KFF00T", "W0100R0000K0100T", "W0101R0000K0101T"},
         "WFE00",
         "Download Page [  1] from [  1]",
         BootOutcome::Running},
        {"the same, then the end's reply",
         {"WFF00R0000KFF00T", "W0100R0000K0100T", "W0101R0000K0101T", "WFE00R0000KFE00T"},
         "WFE00",
         "Download Page [  1] from [  1]",
         BootOutcome::Accepted},
        {"page 0x100 again after the start was sent again",
         {"WFF00R0000KFF00T", "W0100R0001K0101T", "W0100R0000K0100T"},
         "WFF00",
         "Error, Repeat Page [  0] from [  1]",
         BootOutcome::Running},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h(Page());
        CBootloaderDownload d(h, Image(256), true, 37, 0, false);
        d.Start();
        for (const std::string& reply : c.replies)
            for (char ch : reply)
                d.OnByte(static_cast<BYTE>(ch));
        EXPECT_EQ(d.Outcome(), c.outcome);
        EXPECT_EQ(h.sent.back().substr(0, 5), c.lastSentHead);
        EXPECT_EQ(h.statuses.empty() ? "" : h.statuses.back(), c.lastStatus);
        for (int percent : h.progress)
            EXPECT_LE(percent, 100);
    }
}
