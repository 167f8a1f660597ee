// Fuzz target: a bootloader's replies to a firmware download, in both
// protocols (CBootloaderDownload) and the page protocol's reply reader
// (ParseBootReply). Byte 0: bit 0 page protocol, bit 1 the checksum-answering
// type, bit 2 serial link; byte 1 the image's pages (1..4). Each further byte
// is a received byte, except that 0xFE is a poll tick and 0xFD a time-out.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "device/bootloaderdownload.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

class QuietSink : public CBootloaderDownloadSink {
public:
    void SendBootText(const std::string& text) override { sent += text.size(); }
    void SetDownloadStatus(const CString&) override {}
    void SetDownloadProgress(int percent) override
    {
        FUZZ_CHECK(percent >= 0 && percent <= 100);
    }
    void LogDownload(const CString&) override {}
    void PauseDownload(UINT) override {}
    size_t sent = 0;
};

// A running download always waits (a wait that runs out is met at once);
// only a block protocol download that timed out shows -1. The page count is
// made when the protocol starts: at once for pages, at the unit's first "A"
// for blocks, so a block download still waiting for (or timed out before)
// that "A" has none.
void CheckWaitAndPages(const CBootloaderDownload& download, size_t imageSize)
{
    if (download.Outcome() == BootOutcome::Running)
        FUZZ_CHECK(download.TicksLeft() > 0);
    else if (download.Outcome() == BootOutcome::TimedOut)
        FUZZ_CHECK(!download.IsPageProtocol() && download.TicksLeft() == -1);
    else
        FUZZ_CHECK(download.TicksLeft() >= 0);
    // Step 10 is also where an accepted or refused block download rests.
    const bool counted = download.IsPageProtocol() || download.Step() != 10 ||
                         download.Outcome() == BootOutcome::Accepted || download.Outcome() == BootOutcome::Refused;
    FUZZ_CHECK(download.PageCount() == (counted ? BootPageCount(imageSize) : 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const BootReply parsed = ParseBootReply(text);
    FUZZ_CHECK(parsed.framed == (size >= 10 && text[4] == 'R' && text[9] == 'K'));

    const bool page = data[0] & 1;
    const int type = (data[0] & 2) ? BOOT_CHECKSUM_ACK_TYPE : 31;
    std::vector<BYTE> image(static_cast<size_t>(1 + data[1] % 4) * BOOT_PAGE_BYTES - (data[1] & 0x70));
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<BYTE>(i * 7 + data[1]);
    QuietSink sink;
    CBootloaderDownload download(sink, image, page, type, 0, (data[0] & 4) != 0);
    download.Start();
    CheckWaitAndPages(download, image.size());
    for (size_t i = 2; i < size && download.Outcome() == BootOutcome::Running; ++i) {
        if (data[i] == 0xFE)
            download.OnTick();
        else if (data[i] == 0xFD)
            download.OnTimeout();
        else
            download.OnByte(data[i]);
        FUZZ_CHECK(download.Step() >= 10 && download.Step() <= 18);
        CheckWaitAndPages(download, image.size());
    }
    // An ended download stays ended.
    const BootOutcome end = download.Outcome();
    if (end != BootOutcome::Running) {
        download.OnByte('A');
        download.OnTimeout();
        FUZZ_CHECK(download.Outcome() == end);
    }
    return 0;
}
