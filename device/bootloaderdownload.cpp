#include "device/bootloaderdownload.h"
#include "common/devicemodels.h"

#include <algorithm>
#include <utility>

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

std::string Hex4(uint32_t value)
{
    std::string s(4, '0');
    for (int i = 3; i >= 0; --i, value >>= 4)
        s[static_cast<size_t>(i)] = HexDigits[value & 0xF];
    return s;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

BYTE ImageByte(const std::vector<BYTE>& image, size_t index)
{
    return index < image.size() ? image[index] : 0;
}

}  // namespace

int BootPageCount(size_t imageSize)
{
    return static_cast<int>((imageSize + BOOT_PAGE_BYTES - 1) / BOOT_PAGE_BYTES);
}

std::string EncodeHex(const BYTE* data, size_t count)
{
    std::string s;
    s.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        s += HexDigits[data[i] >> 4];
        s += HexDigits[data[i] & 0xF];
    }
    return s;
}

uint16_t BootPageChecksum(int address, const std::vector<BYTE>& image)
{
    uint32_t sum = static_cast<uint32_t>(address);
    const size_t first = static_cast<size_t>(address - BOOT_FIRST_PAGE) * BOOT_PAGE_BYTES;
    for (size_t i = 0; i < BOOT_PAGE_BYTES && first + i < image.size(); ++i)
        sum += i % 2 == 0 ? image[first + i] * 256u : image[first + i];
    return static_cast<uint16_t>(sum);
}

std::string BuildBootPage(int address, const std::vector<BYTE>& image)
{
    BYTE page[BOOT_PAGE_BYTES];
    const size_t first = static_cast<size_t>(address - BOOT_FIRST_PAGE) * BOOT_PAGE_BYTES;
    for (size_t i = 0; i < BOOT_PAGE_BYTES; ++i)
        page[i] = ImageByte(image, first + i);
    return "W" + Hex4(static_cast<uint32_t>(address)) + "P" + EncodeHex(page, BOOT_PAGE_BYTES) + "K" +
           Hex4(BootPageChecksum(address, image)) + "T";
}

// The three numbers are read one after the other, each after optional
// blanks, as long as hex digits follow; the first that is missing ends the
// reading and it and the rest stay 0xFFFF.
BootReply ParseBootReply(const std::string& collected)
{
    BootReply r;
    if (collected.size() < 10 || collected[4] != 'R' || collected[9] != 'K')
        return r;
    r.framed = true;
    std::string s = collected;
    s[4] = ' ';
    s[9] = ' ';
    uint32_t* fields[3] = {&r.address, &r.result, &r.sum};
    size_t pos = 0;
    for (uint32_t* field : fields) {
        while (pos < s.size() && s[pos] == ' ')
            ++pos;
        if (pos >= s.size() || HexValue(s[pos]) < 0)
            break;
        uint64_t value = 0;
        for (; pos < s.size() && HexValue(s[pos]) >= 0; ++pos)
            value = std::min<uint64_t>(value * 16 + static_cast<uint64_t>(HexValue(s[pos])), 0xFFFFFFFFu);
        *field = static_cast<uint32_t>(value);
    }
    return r;
}

int BootWaitTicks(int typeCode, int variant, bool serialLink, int k)
{
    int ticks = 100;
    if (typeCode == 34)
        ticks *= 3;
    if (typeCode == 31)
        ticks *= k;
    else if (typeCode >= 37 && typeCode <= 40 && variant == 1)
        ticks *= k;
    else if (typeCode == 11 || typeCode == 28)
        ticks *= 3;
    else if (serialLink)
        ticks /= 2;
    return ticks;
}

int BootStartTicks(int typeCode, int variant, bool serialLink)
{
    int ticks = serialLink ? 50 : 100;
    if (typeCode == 34 || typeCode == 31 || (typeCode >= 37 && typeCode <= 40 && variant == 1))
        ticks *= 2;
    return ticks;
}

bool UsesPageProtocol(int typeCode, int bootVersionNumber)
{
    return IsAvoipType(typeCode) && bootVersionNumber >= BOOT_PAGE_PROTOCOL_VERSION;
}

CBootloaderDownload::CBootloaderDownload(CBootloaderDownloadSink& sink, std::vector<BYTE> image, bool pageProtocol,
                                         int typeCode, int variant, bool serialLink)
    : m_sink(sink),
      m_image(std::move(image)),
      m_page(pageProtocol),
      m_typeCode(typeCode),
      m_variant(variant),
      m_serial(serialLink),
      m_checksum(!pageProtocol && typeCode == BOOT_CHECKSUM_ACK_TYPE)
{
}

void CBootloaderDownload::Arm(int k)
{
    if (m_checksum)
        m_ticks = m_serial ? 150 : 300;
    else
        m_ticks = BootWaitTicks(m_typeCode, m_variant, m_serial, k);
}

void CBootloaderDownload::Start()
{
    if (m_image.empty()) {
        m_outcome = BootOutcome::NoImage;
        return;
    }
    m_ticks = BootStartTicks(m_typeCode, m_variant, m_serial);
    if (m_page) {
        m_pageCount = BootPageCount(m_image.size());
        m_reply.clear();
        m_pageAddress = BOOT_FIRST_PAGE;
        m_position = 0;
        m_errors = 0;
        m_startTaken = false;
        m_sink.SendBootText(BOOT_START_COMMAND);
    } else {
        m_step = 10;
        m_errors = 0;
        m_sink.SendBootText("S");
    }
}

void CBootloaderDownload::OnByte(BYTE c)
{
    if (m_outcome != BootOutcome::Running)
        return;
    if (m_page)
        OnPageByte(c, false);
    else
        OnBlockByte(c);
}

void CBootloaderDownload::OnTick()
{
    if (m_outcome != BootOutcome::Running || m_ticks <= 0)
        return;
    if (--m_ticks > 0)
        return;
    if (m_page) {
        OnPageByte(0, true);
    } else {
        m_ticks = -1;
        m_outcome = BootOutcome::TimedOut;
    }
}

void CBootloaderDownload::OnTimeout()
{
    if (m_outcome != BootOutcome::Running)
        return;
    if (m_page) {
        OnPageByte(0, true);
    } else {
        m_ticks = -1;
        m_outcome = BootOutcome::TimedOut;
    }
}

void CBootloaderDownload::ShowPage(const char16_t* format, int page)
{
    m_sink.SetDownloadStatus(CString::Formatted(format, page, m_pageCount));
    m_sink.SetDownloadProgress(m_pageCount > 0 ? page * 100 / m_pageCount : 100);
}

// ---- block protocol -------------------------------------------------------------------

void CBootloaderDownload::SendBlock()
{
    BYTE block[BOOT_BLOCK_BYTES];
    for (size_t i = 0; i < BOOT_BLOCK_BYTES; ++i)
        block[i] = ImageByte(m_image, m_position + i);
    m_position += BOOT_BLOCK_BYTES;
    ++m_blockCounter;
    m_hex = EncodeHex(block, BOOT_BLOCK_BYTES);
    if (m_checksum) {
        unsigned sum = 0;
        for (char c : m_hex)
            sum += static_cast<BYTE>(c);
        m_blockSum = static_cast<BYTE>(sum);
    }
    m_sink.SendBootText(m_hex);
    Arm(3);
}

// One byte of an echoed pair; true once both came back as sent. A pair that
// came back wrong keeps the step, which then waits for its time-out.
bool CBootloaderDownload::EchoPair(BYTE c, const char* pair)
{
    if (m_echoIndex >= 2)
        return false;
    if (c != static_cast<BYTE>(pair[m_echoIndex]))
        m_echoOk = false;
    ++m_echoIndex;
    if (m_echoIndex < 2 || !m_echoOk)
        return false;
    m_echoIndex = 0;
    m_echoOk = true;
    return true;
}

void CBootloaderDownload::AfterBlock()
{
    m_replyLength = 0;
    if (m_blockCounter < BOOT_BLOCKS_PER_PAGE) {
        SendBlock();
        return;
    }
    m_blockCounter = 0;
    if (m_pageCounter >= m_pageCount - 1) {
        m_sink.SendBootText("X");
        m_step = 16;
    } else {
        m_sink.SendBootText("F");
        m_step = 15;
    }
    Arm(3);
}

void CBootloaderDownload::OnBlockByte(BYTE c)
{
    switch (m_step) {
    case 10:
        if (c != 'A')
            return;
        m_sink.SetDownloadStatus(u"Bootloader Started");
        m_pageCount = BootPageCount(m_image.size());
        m_echoIndex = 0;
        m_echoOk = true;
        m_sink.SendBootText("01");
        m_step = 11;
        Arm(3);
        return;
    case 11:
        if (EchoPair(c, "01")) {
            m_sink.SendBootText("00");
            m_step = 12;
            Arm(3);
        }
        return;
    case 12:
        if (EchoPair(c, "00")) {
            m_sink.SendBootText("O");
            m_step = 13;
            Arm(6);
        }
        return;
    case 13:
        if (c != 'A') {
            // The checksum flavour asks again; the echo flavour waits.
            if (m_checksum) {
                m_sink.SendBootText("O");
                Arm(6);
            }
            return;
        }
        m_step = 14;
        m_pageCounter = 0;
        m_position = 0;
        m_blockCounter = 0;
        m_replyLength = 0;
        m_echoOk = true;
        SendBlock();
        return;
    case 14:
        if (m_checksum) {
            OnChecksumAck(c);
            return;
        }
        // A block echoed wrong is not sent again: the wait runs out.
        if (m_replyLength >= static_cast<int>(m_hex.size()))
            return;
        if (c != static_cast<BYTE>(m_hex[static_cast<size_t>(m_replyLength)]))
            m_echoOk = false;
        if (++m_replyLength == static_cast<int>(m_hex.size()) && m_echoOk)
            AfterBlock();
        return;
    case 15:
        if (c != 'A')
            return;
        if (m_checksum)
            m_sink.PauseDownload(BOOT_NEXT_PAGE_PAUSE_MS);
        ++m_pageCounter;
        ShowPage(u"Download Page [%3d] from [%3d]", m_pageCounter);
        SendBlock();
        m_step = 14;
        return;
    case 16:
        if (c == 'A') {
            ++m_pageCounter;
            ShowPage(u"Download Page [%3d] from [%3d]", m_pageCounter);
            m_step = 10;
            m_outcome = BootOutcome::Accepted;
        } else if (c == 'F') {
            m_step = 10;
            m_outcome = BootOutcome::Refused;
        }
        return;
    case 17:
        // Any answer to "E": the same block once more.
        m_step = 14;
        --m_blockCounter;
        m_position -= BOOT_BLOCK_BYTES;
        m_replyLength = 0;
        SendBlock();
        return;
    default:
        return;
    }
}

// "A" and the block's sum as two lower-case hex digits, high nibble first.
void CBootloaderDownload::OnChecksumAck(BYTE c)
{
    if (m_replyLength >= 3)
        return;
    m_ack[m_replyLength++] = static_cast<char>(c);
    if (m_replyLength < 3)
        return;
    static constexpr char Lower[] = "0123456789abcdef";
    if (m_ack[0] == 'A' && m_ack[1] == Lower[m_blockSum >> 4] && m_ack[2] == Lower[m_blockSum & 0xF]) {
        m_errors = 0;
        AfterBlock();
        return;
    }
    // A unit that keeps refusing blocks is given up after as many repeats in
    // a row as the page protocol allows, not asked again for ever.
    if (++m_errors > BOOT_ERROR_LIMIT) {
        m_sink.LogDownload(CString::Formatted(u"Too many Repeats %d %d", m_pageCounter, m_pageCount) + u"\r\n");
        m_failure = u"Download Failed : Not Finished. Too many Errors.";
        m_outcome = BootOutcome::TooManyErrors;
        return;
    }
    m_sink.SendBootText("E");
    m_step = 17;
    Arm(3);
}

// ---- page protocol --------------------------------------------------------------------

void CBootloaderDownload::SendCurrentPage()
{
    m_sink.SendBootText(BuildBootPage(m_pageAddress, m_image));
    Arm(3);
}

void CBootloaderDownload::OnPageByte(BYTE c, bool timeout)
{
    // Every byte re-arms the wait, so it counts from the last one received.
    Arm(3);
    if (!timeout && c == 'W') {
        m_reply.clear();
        return;
    }
    if (!timeout && c != 'T') {
        if (m_reply.size() < BOOT_REPLY_CAPACITY)
            m_reply += static_cast<char>(c);
        else
            m_reply.clear();
        return;
    }
    // "T", or the wait ran out: what was collected is the reply (so a reply
    // whose "T" got lost is still read). It is read once: a wait that runs
    // out after it must not take the same reply again (an old start reply
    // would send the first page for ever to a unit that no longer answers).
    EvaluatePageReply(timeout);
    m_reply.clear();
}

void CBootloaderDownload::EvaluatePageReply(bool timeout)
{
    const BootReply r = ParseBootReply(m_reply);
    const uint32_t current = static_cast<uint32_t>(m_pageAddress);
    // The current page is out only once the start was taken and while the
    // image still has it; before that, and while the end's reply is awaited,
    // a reply for its address answers nothing that was sent.
    const bool pageOut = m_startTaken && m_pageAddress < m_pageCount + BOOT_FIRST_PAGE;
    bool error = true;
    if (r.framed && r.address + r.result == r.sum &&
        ((r.address == current && pageOut) || r.address == BOOT_START_ADDRESS || r.address == BOOT_END_ADDRESS)) {
        if (r.result == 0) {
            error = false;
            m_errors = 0;
            if (r.address == BOOT_START_ADDRESS) {
                if (m_pageAddress == BOOT_FIRST_PAGE) {
                    m_pageCount = BootPageCount(m_image.size());
                    m_startTaken = true;
                    m_sink.SetDownloadStatus(u"Bootloader Started");
                    SendCurrentPage();
                }
            } else if (r.address == BOOT_END_ADDRESS) {
                // Only an end after the last page was taken is a whole
                // download; a unit that finishes earlier holds part of it.
                if (m_pageAddress >= m_pageCount + BOOT_FIRST_PAGE && m_pageCount > 0) {
                    m_outcome = BootOutcome::Accepted;
                } else {
                    m_outcome = BootOutcome::Refused;
                }
            } else {
                ++m_pageAddress;
                if (m_pageAddress < m_pageCount + BOOT_FIRST_PAGE) {
                    SendCurrentPage();
                } else {
                    m_sink.SendBootText(BOOT_END_COMMAND);
                    Arm(3);
                }
                ShowPage(u"Download Page [%3d] from [%3d]", m_pageAddress - BOOT_FIRST_PAGE);
            }
        }
    } else if (r.framed && r.address + r.result == r.sum && r.address >= current) {
        error = false;  // a reply for a page not sent (yet): not ours to act on
    }
    if (!error)
        return;

    if (++m_errors > BOOT_ERROR_LIMIT) {
        m_sink.SendBootText(BOOT_ABORT_COMMAND);
        const int page = m_pageAddress - BOOT_FIRST_PAGE;
        m_sink.LogDownload(CString::Formatted(timeout ? u"Too many Timeouts %d %d" : u"Too many Repeats %d %d", page,
                                              m_pageCount) +
                           u"\r\n");
        m_failure = timeout ? u"Download Failed : Not Finished. Timeout Error."
                            : u"Download Failed : Not Finished. Too many Errors.";
        m_outcome = BootOutcome::TooManyErrors;
        return;
    }
    ShowPage(timeout ? u"Timeout, Repeat Page [%3d] from [%3d]" : u"Error, Repeat Page [%3d] from [%3d]",
             m_pageAddress - BOOT_FIRST_PAGE);
    if (m_pageAddress == BOOT_FIRST_PAGE) {
        m_pageCount = BootPageCount(m_image.size());
        m_startTaken = false;
        m_sink.SendBootText(BOOT_START_COMMAND);
        Arm(3);
    } else if (m_pageAddress >= m_pageCount + BOOT_FIRST_PAGE) {
        // Every page was taken and the end's reply went missing: ask for the
        // end again. A page past the image would be written into the unit.
        m_sink.SendBootText(BOOT_END_COMMAND);
        Arm(3);
    } else {
        SendCurrentPage();
    }
}
