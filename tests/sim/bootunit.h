// The unit's side of a main-firmware load, without sockets: the console
// words of its application and of its bootloader, and the bootloader's block
// and page protocols. zvsim_fwunit runs it behind TCP 23; unit tests drive
// the program's load against it in-process. Written from the unit's point of
// view and apart from the program's code, so that both sides are checked.
// The identity words are the placeholders of the program's [Console] settings.
//
//   application  "(OpenIP)" -> "(OpenIP)(APPLUNSET)"; "(JumpBP)" -> "(JumpBP)(DONE)", restart
//   bootloader   "(OpenIP)" -> "(OpenIP)(BLDUNSET)";  "(DownFW)" -> "(DownFW)(OKAY)", download;
//                "(JumpAP)" -> "(JumpAP)(DONE)", restart into the application
//   USB link     the session opens with "(OpenUB)", answered as "(OpenIP)" is, under its own word
//   block        "S" -> "A"; "01", "00" echoed; "O" -> "A"; 32 hex characters a block,
//                echoed; after 16 blocks "F" -> "A", or "X" -> "A" (accepted) / "F" (refused);
//                with checksum acknowledgements a block is answered "A" + the byte sum of
//                its characters in two lower-case hex digits, and "E" -> "A" drops it
//   page         "W" aaaa "X" cccc "K" ssss "T" commands, "W" aaaa "P" <512 hex> "K" ssss "T"
//                pages; each answered "W" aaaa "R" rrrr "K" ssss "T" (result 0: taken)
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace zvsim {

struct BootUnitOptions {
    bool pageProtocol = true;
    bool startInBootloader = false;
    // After taking this many pages the unit dies (no answer ever again); -1 never.
    int dieAfterPages = -1;
    // The end of the download is refused.
    bool refuseEnd = false;
    // Every page message of this number (1, 2, ...) has its checksum refused once.
    int refuseChecksumOfPage = 0;
    // "(JumpBP)" is echoed but never answered.
    bool silentJumpBoot = false;
    // Block protocol: blocks acknowledged by their checksum instead of an echo.
    bool checksumAcks = false;
    // With checksumAcks: the acknowledgement of this block (1, 2, ...) carries a wrong sum once.
    int wrongChecksumAckOfBlock = 0;
    // With checksumAcks: every acknowledgement from this block (1, 2, ...) on carries a wrong sum; 0 never.
    int wrongChecksumAcksFromBlock = 0;
    // Page protocol: every page message from this number on (1, 2, ...) is refused; 0 never.
    int refuseEveryPageFrom = 0;
    // Page protocol: the unit takes the end but this many of its replies to it are lost.
    int loseEndReplies = 0;
};

class BootUnit {
public:
    enum class Mode { Application, Bootloader, BlockDownload, PageDownload, Dead };

    explicit BootUnit(BootUnitOptions options)
        : m_options(options), m_mode(options.startInBootloader ? Mode::Bootloader : Mode::Application)
    {
    }

    // Bytes from the program; the answer is returned. After a restart the
    // rest of the bytes are lost, as they would be on a closed link.
    std::string Receive(std::string_view bytes)
    {
        std::string out;
        for (char c : bytes) {
            if (m_restart || m_mode == Mode::Dead)
                break;
            switch (m_mode) {
            case Mode::Application:
            case Mode::Bootloader:
                OnConsole(c, out);
                break;
            case Mode::BlockDownload:
                OnBlock(c, out);
                break;
            case Mode::PageDownload:
                OnPage(c, out);
                break;
            case Mode::Dead:
                break;
            }
        }
        return out;
    }

    // True once after the unit restarted: its link is closed.
    bool TakeRestart()
    {
        const bool r = m_restart;
        m_restart = false;
        return r;
    }
    Mode GetMode() const { return m_mode; }
    bool Accepted() const { return m_accepted; }
    int Pages() const { return m_pages; }
    // The bytes of the pages taken, 256 to a page.
    const std::vector<uint8_t>& Image() const { return m_image; }
    // What happened, in order: the words, "restart bootloader", "page 256", ...
    const std::vector<std::string>& Events() const { return m_events; }

private:
    static int Hex(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
    static std::string Hex4(unsigned v)
    {
        char b[8];
        std::snprintf(b, sizeof b, "%04X", v & 0xFFFFu);
        return b;
    }
    static bool ReadHex(const std::string& s, size_t at, size_t n, unsigned& value)
    {
        value = 0;
        if (at + n > s.size())
            return false;
        for (size_t i = at; i < at + n; ++i) {
            const int h = Hex(s[i]);
            if (h < 0)
                return false;
            value = value * 16 + static_cast<unsigned>(h);
        }
        return true;
    }

    void Restart(Mode into)
    {
        m_mode = into;
        m_restart = true;
        m_inWord = false;
        m_events.push_back(into == Mode::Bootloader ? "restart bootloader" : "restart application");
    }

    void TakePage(const std::vector<uint8_t>& page)
    {
        m_image.insert(m_image.end(), page.begin(), page.end());
        ++m_pages;
        if (m_options.dieAfterPages >= 0 && m_pages >= m_options.dieAfterPages) {
            m_mode = Mode::Dead;
            m_events.push_back("dead");
        }
    }

    // ---- console ----------------------------------------------------------------
    void OnConsole(char c, std::string& out)
    {
        if (c == '(') {
            m_inWord = true;
            m_word.clear();
            return;
        }
        if (!m_inWord)
            return;
        if (c != ')') {
            m_word += c;
            return;
        }
        m_inWord = false;
        m_events.push_back(m_word);
        out += "(" + m_word + ")";
        const bool boot = m_mode == Mode::Bootloader;
        if (m_word == "OpenIP" || m_word == "OpenUB") {
            out += boot ? "(BLDUNSET)" : "(APPLUNSET)";
        } else if (m_word == "JumpBP" && !boot) {
            if (m_options.silentJumpBoot)
                return;
            out += "(DONE)";
            Restart(Mode::Bootloader);
        } else if (m_word == "DownFW" && boot) {
            out += "(OKAY)";
            m_mode = m_options.pageProtocol ? Mode::PageDownload : Mode::BlockDownload;
            m_phase = 0;
            m_message.clear();
        } else if (m_word == "JumpAP" && boot) {
            out += "(DONE)";
            Restart(Mode::Application);
        }
    }

    // ---- block protocol ----------------------------------------------------------
    void OnBlock(char c, std::string& out)
    {
        switch (m_phase) {
        case 0:  // "S"
            if (c == 'S') {
                out += 'A';
                m_phase = 1;
                m_pair.clear();
            }
            return;
        case 1:  // "01", then "00"
        case 2:
            out += c;
            m_pair += c;
            if (m_pair.size() == 2) {
                m_phase = m_pair == (m_phase == 1 ? "01" : "00") ? m_phase + 1 : 99;
                m_pair.clear();
            }
            return;
        case 3:  // "O"
            if (c == 'O') {
                out += 'A';
                m_phase = 4;
                m_page.clear();
                m_pair.clear();
            }
            return;
        case 4:  // blocks: each character echoed, two make a byte
            if (m_options.checksumAcks) {
                OnChecksumBlockChar(c, out);
                return;
            }
            out += c;
            m_pair += c;
            if (m_pair.size() == 2) {
                m_page.push_back(static_cast<uint8_t>(Hex(m_pair[0]) * 16 + Hex(m_pair[1])));
                m_pair.clear();
                if (m_page.size() == 256)
                    m_phase = 5;
            }
            return;
        case 5:  // page end
            if (c == 'E' && m_wrongAckSent) {
                DropLastBlock(out);
                return;
            }
            if (c != 'F' && c != 'X')
                return;
            m_events.push_back("page " + std::to_string(m_pages + 256));
            TakePage(m_page);
            m_page.clear();
            if (m_mode == Mode::Dead)
                return;
            if (c == 'F') {
                out += 'A';
                m_phase = 4;
            } else if (m_options.refuseEnd) {
                out += 'F';
                m_mode = Mode::Bootloader;
                m_events.push_back("end refused");
            } else {
                out += 'A';
                m_accepted = true;
                m_mode = Mode::Bootloader;
                m_events.push_back("end");
            }
            return;
        default:  // a wrong echo: the unit waits for nothing any more
            return;
        }
    }

    // A block of 32 characters answered with its sum; "E" drops the last block.
    void OnChecksumBlockChar(char c, std::string& out)
    {
        if (c == 'E' && m_wrongAckSent) {
            DropLastBlock(out);
            return;
        }
        m_pair += c;
        if (m_pair.size() < 32)
            return;
        unsigned sum = 0;
        for (char h : m_pair) {
            sum += static_cast<unsigned char>(h);
        }
        for (size_t i = 0; i < 32; i += 2)
            m_page.push_back(static_cast<uint8_t>(Hex(m_pair[i]) * 16 + Hex(m_pair[i + 1])));
        m_pair.clear();
        ++m_blocks;
        m_wrongAckSent = m_blocks == m_options.wrongChecksumAckOfBlock ||
                         (m_options.wrongChecksumAcksFromBlock > 0 && m_blocks >= m_options.wrongChecksumAcksFromBlock);
        if (m_wrongAckSent)
            sum += 1;
        char ack[4];
        std::snprintf(ack, sizeof ack, "A%02x", sum & 0xFFu);
        out += ack;
        if (m_page.size() == 256)
            m_phase = 5;
    }
    void DropLastBlock(std::string& out)
    {
        if (m_page.size() >= 16)
            m_page.resize(m_page.size() - 16);
        m_events.push_back("block dropped");
        m_wrongAckSent = false;
        m_phase = 4;
        out += 'A';
    }

    // ---- page protocol ------------------------------------------------------------
    void Reply(unsigned address, unsigned result, std::string& out)
    {
        out += "W" + Hex4(address) + "R" + Hex4(result) + "K" + Hex4(address + result) + "T";
    }

    void OnPage(char c, std::string& out)
    {
        if (c == 'W') {
            m_message.clear();
            m_inMessage = true;
            return;
        }
        if (!m_inMessage)
            return;
        if (c != 'T') {
            m_message += c;
            return;
        }
        m_inMessage = false;
        unsigned address = 0, code = 0, sum = 0;
        if (m_message.size() == 14 && m_message[4] == 'X' && m_message[9] == 'K' && ReadHex(m_message, 0, 4, address) &&
            ReadHex(m_message, 5, 4, code) && ReadHex(m_message, 10, 4, sum) && ((address + code) & 0xFFFF) == sum) {
            if (address == 0xFF00 && code == 1) {
                m_events.push_back("start");
                m_next = 0x100;
                Reply(address, 0, out);
            } else if (address == 0xFE00 && code == 2) {
                if (m_options.refuseEnd) {
                    m_events.push_back("end refused");
                    Reply(address, 1, out);
                    return;
                }
                m_events.push_back("end");
                m_accepted = true;
                if (m_options.loseEndReplies > 0) {
                    --m_options.loseEndReplies;  // taken, but the reply never arrives
                    return;
                }
                m_mode = Mode::Bootloader;
                Reply(address, 0, out);
            } else if (address == 0xFF00 && code == 3) {
                m_events.push_back("abort");
                m_mode = Mode::Bootloader;
            }
            return;
        }
        if (m_message.size() != 522 || m_message[4] != 'P' || m_message[517] != 'K' ||
            !ReadHex(m_message, 0, 4, address) || !ReadHex(m_message, 518, 4, sum))
            return;  // not a message: no answer
        std::vector<uint8_t> page(256);
        unsigned check = address;
        for (size_t i = 0; i < 256; ++i) {
            unsigned byte = 0;
            if (!ReadHex(m_message, 5 + 2 * i, 2, byte))
                return;
            page[i] = static_cast<uint8_t>(byte);
            check += i % 2 == 0 ? byte * 256 : byte;
        }
        ++m_pageMessages;
        if ((check & 0xFFFF) != sum || m_pageMessages == m_options.refuseChecksumOfPage ||
            (m_options.refuseEveryPageFrom > 0 && m_pageMessages >= m_options.refuseEveryPageFrom)) {
            m_events.push_back("bad page " + std::to_string(address));
            Reply(address, 1, out);
            return;
        }
        if (address == m_next) {
            m_events.push_back("page " + std::to_string(address));
            TakePage(page);
            ++m_next;
            if (m_mode == Mode::Dead)
                return;
        }
        Reply(address, 0, out);
    }

    BootUnitOptions m_options;
    Mode m_mode;
    bool m_restart = false;
    bool m_accepted = false;
    bool m_inWord = false;
    std::string m_word;
    int m_phase = 0;
    std::string m_pair;
    std::vector<uint8_t> m_page;
    bool m_inMessage = false;
    std::string m_message;
    unsigned m_next = 0x100;
    int m_pageMessages = 0;
    int m_blocks = 0;
    bool m_wrongAckSent = false;  // "E" is the unit's command now, not a hex digit
    int m_pages = 0;
    std::vector<uint8_t> m_image;
    std::vector<std::string> m_events;
};

}  // namespace zvsim
