// The download of a firmware image into a unit's bootloader, as ASCII
// hexadecimal text over the unit's link, once the unit has acknowledged
// DownFW. Two protocols, chosen when the download is made:
//
//  - block protocol: "S", answered "A"; the pairs "01" and "00", each echoed;
//    "O", answered "A"; then 16-byte blocks as 32 hex characters, each echoed,
//    16 blocks to a page; "F" after a page ("A" asks for the next one) and
//    "X" after the last ("A" accepts the image, "F" refuses it). Units of
//    type code 10 answer a block with "A" and the byte sum of its 32
//    characters as two lower-case hex digits instead of the echo; a wrong
//    answer is met with "E", after which (any byte) the block goes again;
//  - page protocol (AV-over-IP units with boot version 1.0.8 or later):
//    framed messages "W" address command|"P" data "K" checksum "T", each
//    answered "W" address "R" result "K" sum "T"; a bad, missing or refused
//    reply sends the page again, the eleventh error in a row gives up.
//
// The engine only speaks the protocol. Its owner hands it the received bytes
// and the poll ticks (the wait of each step is a number of ticks), and reads
// Outcome() after each call; what it sends, shows and logs goes to its sink.
// UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

constexpr int BOOT_PAGE_BYTES = 256;
constexpr int BOOT_BLOCK_BYTES = 16;
constexpr int BOOT_BLOCKS_PER_PAGE = 16;
// Page protocol addresses: pages from 0x0100 on, and the two command addresses.
constexpr int BOOT_FIRST_PAGE = 0x0100;
constexpr int BOOT_START_ADDRESS = 0xFF00;
constexpr int BOOT_END_ADDRESS = 0xFE00;
constexpr int BOOT_PAGE_PROTOCOL_VERSION = 10008;  // boot version 1.0.8
constexpr int BOOT_REPLY_CAPACITY = 2048;
constexpr int BOOT_ERROR_LIMIT = 10;  // errors in a row that are still repeated
// A page message: "W" + 4 + "P" + 512 + "K" + 4 + "T".
constexpr int BOOT_PAGE_MESSAGE_LENGTH = 524;
inline constexpr char BOOT_START_COMMAND[] = "WFF00X0001KFF01T";
inline constexpr char BOOT_END_COMMAND[] = "WFE00X0002KFE02T";
inline constexpr char BOOT_ABORT_COMMAND[] = "WFF00X0003KFF03T";

// The image's pages: its size / 256, rounded up.
int BootPageCount(size_t imageSize);
// Two upper-case hex digits per byte, high nibble first.
std::string EncodeHex(const BYTE* data, size_t count);
// The checksum of page `address` (its bytes start at (address - 0x0100) * 256):
// the address plus, modulo 65536, each byte at an even index times 256 and
// each byte at an odd index; bytes beyond the image add nothing.
uint16_t BootPageChecksum(int address, const std::vector<BYTE>& image);
// The page message; bytes beyond the image are sent as "00".
std::string BuildBootPage(int address, const std::vector<BYTE>& image);

// A page protocol reply as collected between its "W" and its "T".
struct BootReply {
    bool framed = false;  // characters 4 and 9 are "R" and "K"
    // Read as hex numbers one after the other; a number that is not there stays 0xFFFF.
    uint32_t address = 0xFFFF;
    uint32_t result = 0xFFFF;
    uint32_t sum = 0xFFFF;
};
BootReply ParseBootReply(const std::string& collected);

// Ticks of the poll timer that a step waits after a send, for the unit's
// type code, hardware variant and link; k is 6 for the wait after "O" and 3
// everywhere else.
int BootWaitTicks(int typeCode, int variant, bool serialLink, int k);
// Ticks of the first wait, from the acknowledgement of DownFW.
int BootStartTicks(int typeCode, int variant, bool serialLink);
// True when the unit takes the page protocol.
bool UsesPageProtocol(int typeCode, int bootVersionNumber);

// What the download sends, shows and logs.
class CBootloaderDownloadSink {
public:
    virtual ~CBootloaderDownloadSink() = default;
    // Over the unit's link; a failed send is left to the time-outs.
    virtual void SendBootText(const std::string& text) = 0;
    // The loading dialog's status line and bar.
    virtual void SetDownloadStatus(const CString& text) = 0;
    virtual void SetDownloadProgress(int percent) = 0;
    // A line of the status log, after its time stamp.
    virtual void LogDownload(const CString& text) = 0;
    // A pause the unit needs between two sends (block checksum acknowledgements).
    virtual void PauseDownload(UINT ms) = 0;
};

enum class BootOutcome {
    Running,
    Accepted,       // the unit confirmed the last page: it restarts into its application
    Refused,        // the unit refused the end ("F" after "X"), or finished before the last page was taken
    TimedOut,       // block protocol: a wait ran out
    TooManyErrors,  // the eleventh error in a row (pages, or blocks acknowledged by checksum); FailureText() says which
    NoImage,        // nothing to send: the download never started
};

// Type code of the units that acknowledge blocks with a checksum.
constexpr int BOOT_CHECKSUM_ACK_TYPE = 10;
// Block checksum acknowledgements: the pause before the next page.
constexpr UINT BOOT_NEXT_PAGE_PAUSE_MS = 10;

class CBootloaderDownload {
public:
    CBootloaderDownload(CBootloaderDownloadSink& sink, std::vector<BYTE> image, bool pageProtocol, int typeCode,
                        int variant, bool serialLink);
    CBootloaderDownload(const CBootloaderDownload&) = delete;
    CBootloaderDownload& operator=(const CBootloaderDownload&) = delete;

    // Sends "S" or the start command (a page protocol unit over TCP wants a
    // pause before it; the owner makes it). An empty image sends nothing and
    // ends the download at once (NoImage).
    void Start();
    void OnByte(BYTE c);
    // One poll tick: counts the current wait down.
    void OnTick();
    // The current wait ran out now, whatever its ticks say.
    void OnTimeout();

    BootOutcome Outcome() const { return m_outcome; }
    // The status text of TooManyErrors.
    const CString& FailureText() const { return m_failure; }
    bool IsPageProtocol() const { return m_page; }
    bool IsChecksumFlavour() const { return m_checksum; }
    int PageCount() const { return m_pageCount; }
    // Block protocol: 10..17 (16 also after the end); page protocol: 18.
    int Step() const { return m_page ? 18 : m_step; }
    // Ticks left of the current wait.
    int TicksLeft() const { return m_ticks; }

private:
    void Arm(int k);
    void SendBlock();
    void OnBlockByte(BYTE c);
    bool EchoPair(BYTE c, const char* pair);
    void OnChecksumAck(BYTE c);
    void AfterBlock();
    void OnPageByte(BYTE c, bool timeout);
    void EvaluatePageReply(bool timeout);
    void SendCurrentPage();
    void ShowPage(const char16_t* format, int page);

    CBootloaderDownloadSink& m_sink;
    const std::vector<BYTE> m_image;
    const bool m_page;
    const int m_typeCode;
    const int m_variant;
    const bool m_serial;
    const bool m_checksum;
    BootOutcome m_outcome = BootOutcome::Running;
    CString m_failure;
    int m_ticks = 0;
    int m_pageCount = 0;
    // Block protocol.
    int m_step = 0;  // 10..17
    int m_echoIndex = 0;
    bool m_echoOk = true;
    int m_pageCounter = 0;
    size_t m_position = 0;
    int m_blockCounter = 0;
    int m_replyLength = 0;
    std::string m_hex;
    BYTE m_blockSum = 0;  // checksum flavour: the sum of m_hex's characters
    char m_ack[3] = {};
    // Page protocol.
    int m_pageAddress = BOOT_FIRST_PAGE;
    bool m_startTaken = false;  // the start command's reply came: page 0x0100 is out
    int m_errors = 0;
    std::string m_reply;
};
