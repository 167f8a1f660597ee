/*
 * Plays the configuration side of a unit, one byte at a time: bytes outside a session go on to the
 * console, blocks inside one are checked, stored and logged. Take holds bytes back while they may
 * still become an opening word or a read request. Once an opening word is complete, bytes collect
 * in m_buf, and TakeInSession consumes complete items from its front until a closing word ends the
 * session. TakeBlock stores payloads whose checksum was right, and SrpReplies builds the answer to
 * a read request from that stored state. SWB has to arrive before SWI and SWO entries, since it
 * sizes their tables.
 */
#include "tests/sim/avoipconfigunit.h"

#include <algorithm>
#include <cstring>

namespace zvsim {

namespace {

const char* const kOpenings[] = {"(STCUB)", "(STCIP)"};
const char* const kClosings[] = {"(ETCUB)", "(ETCIP)"};
// The opening and closing words all have this length, so TakeInSession can cut a word out before
// knowing which one it is.
constexpr size_t kWordLength = 7;
// "SRP", its four payload bytes and its checksum.
constexpr size_t kReadRequestLength = 9;

struct BlockKind {
    const char* tag;
    int payload;
};
// Blocks the unit takes inside a session.
const BlockKind kBlocks[] = {
    {"SMP", AvoipConfigUnit::SMP_PAYLOAD},   {"SWB", AvoipConfigUnit::SWB_PAYLOAD},
    {"SWI", AvoipConfigUnit::ENTRY_PAYLOAD}, {"SWO", AvoipConfigUnit::ENTRY_PAYLOAD},
    {"SVW", AvoipConfigUnit::SVW_PAYLOAD},   {"SRP", 4},
};

// A string longer than a word never matches it, because the comparison meets the word's
// terminating zero. An empty string matches.
bool IsPrefixOfAny(const std::string& s, const char* const (&words)[2])
{
    for (const char* w : words)
        if (std::strncmp(w, s.c_str(), s.size()) == 0)
            return true;
    return false;
}

bool IsAny(const std::string& s, const char* const (&words)[2])
{
    for (const char* w : words)
        if (s == w)
            return true;
    return false;
}

uint16_t Sum(const uint8_t* p, size_t n)
{
    uint16_t sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum = static_cast<uint16_t>(sum + p[i]);
    return sum;
}

// The bytes so far may still be the read request "SRP" (9 bytes).
bool IsReadRequestPrefix(const std::string& s)
{
    return std::strncmp("SRP", s.c_str(), std::min<size_t>(s.size(), 3)) == 0 && s.size() <= kReadRequestLength;
}

}  // namespace

std::string AvoipConfigUnit::Block(const char* tag, const std::vector<uint8_t>& payload)
{
    std::string b(tag, 3);
    b.append(reinterpret_cast<const char*>(payload.data()), payload.size());
    // The cast wraps a zero sum to checksum 0. Payload bytes 01 02 sum to 3, giving 0xFFFD, sent
    // as FD FF.
    const uint16_t check = static_cast<uint16_t>(0x10000 - Sum(payload.data(), payload.size()));
    b += static_cast<char>(check & 0xFF);
    b += static_cast<char>(check >> 8);
    return b;
}

std::string AvoipConfigUnit::StoredName() const
{
    std::string name(reinterpret_cast<const char*>(smp.data() + 4), 16);
    // Without a zero byte find returns npos, and all 16 characters are the name.
    return name.substr(0, name.find('\0'));
}

void AvoipConfigUnit::Take(char c, std::string& passOn, std::string& answer)
{
    if (inSession) {
        m_buf += c;
        TakeInSession(passOn, answer);
        return;
    }
    m_held += c;
    if (IsReadRequestPrefix(m_held)) {
        if (m_held.size() < kReadRequestLength)
            return;
        // The read request outside a session: the configuration check over
        // IP asks a unit for what it stored without opening a session.
        const auto* bytes = reinterpret_cast<const uint8_t*>(m_held.data());
        const uint16_t want = static_cast<uint16_t>(0x10000 - Sum(bytes + 3, 4));
        const bool good = bytes[7] == (want & 0xFF) && bytes[8] == (want >> 8);
        // The checksum result is taken first because bytes points into m_held.
        m_held.clear();
        if (!good) {
            ++refused;
            log.push_back("refused check SRP");
            return;
        }
        log.push_back("check SRP");
        ++checks;
        if (!silent && !silentToCheck)
            answer += SrpReplies();
        return;
    }
    if (!IsPrefixOfAny(m_held, kOpenings)) {
        // Not an opening word nor a read request: the console gets the bytes;
        // the last one may begin either.
        const bool restart = (c == '(' || c == 'S') && m_held.size() > 1;
        // After "(STC", an "S" fits no opening word: "(STC" is passed on and "S" stays held, as it
        // may begin "SRP".
        passOn += restart ? m_held.substr(0, m_held.size() - 1) : m_held;
        m_held = restart ? std::string(1, c) : "";
        return;
    }
    if (m_held.size() == kWordLength) {
        inSession = true;
        m_openWord = m_held;
        ++sessions;
        log.push_back("open " + m_held);
        m_held.clear();
    }
}

void AvoipConfigUnit::TakeInSession(std::string& passOn, std::string& answer)
{
    for (;;) {
        if (m_buf.empty())
            return;
        if (m_buf[0] == '(') {
            if (m_buf.size() < kWordLength)
                return;
            const std::string word = m_buf.substr(0, kWordLength);
            m_buf.erase(0, kWordLength);
            if (IsAny(word, kClosings)) {
                log.push_back("close " + word);
                inSession = false;
                answer += "(DONE)";
                // What follows the closing word is the console's again.
                std::string rest;
                rest.swap(m_buf);
                for (char c : rest)
                    Take(c, passOn, answer);
                return;
            }
            // A repeat of the session's own opening word is logged as an opening but does not
            // raise sessions. Another word of seven bytes is dropped whole.
            if (word == m_openWord)
                log.push_back("open " + word);
            else
                log.push_back("garbage " + word);
            continue;
        }
        if (m_buf.size() < 3)
            return;
        const std::string tag = m_buf.substr(0, 3);
        if (tag == "SPO") {
            // A text command of the session (mosaic layout, input selection).
            const size_t end = m_buf.find('\r');
            // The text has no fixed length, so it stays in m_buf until its carriage return
            // arrives.
            if (end == std::string::npos)
                return;
            log.push_back("text " + m_buf.substr(0, end));
            m_buf.erase(0, end + 1);
            if (!m_buf.empty() && m_buf[0] == '\n')
                m_buf.erase(0, 1);
            continue;
        }
        const BlockKind* kind = nullptr;
        for (const BlockKind& k : kBlocks)
            if (tag == k.tag)
                kind = &k;
        if (!kind) {
            log.push_back("garbage byte");
            // Dropping a single byte lets the reader find the next tag or word again at any
            // offset.
            m_buf.erase(0, 1);
            continue;
        }
        // Tag, payload and checksum: an SWB block is 3 + 4 + 2 = 9 bytes. Nothing is consumed
        // until all of them are there.
        const size_t length = 3 + static_cast<size_t>(kind->payload) + 2;
        if (m_buf.size() < length)
            return;
        const auto* bytes = reinterpret_cast<const uint8_t*>(m_buf.data());
        std::vector<uint8_t> payload(bytes + 3, bytes + 3 + kind->payload);
        const uint16_t want = static_cast<uint16_t>(0x10000 - Sum(payload.data(), payload.size()));
        const bool good = bytes[length - 2] == (want & 0xFF) && bytes[length - 1] == (want >> 8);
        // Both the payload copy and the checksum comparison must precede this, since bytes points
        // into m_buf. A refused block is consumed too, so reading goes on at the next one.
        m_buf.erase(0, length);
        if (!good) {
            ++refused;
            log.push_back("refused " + tag);
            continue;
        }
        if (tag == "SRP") {
            log.push_back("SRP");
            if (!silent)
                answer += SrpReplies();
            continue;
        }
        // A block refused here had a right checksum, so it is logged but not counted in refused.
        if (!TakeBlock(tag, payload))
            log.push_back("refused " + tag);
    }
}

bool AvoipConfigUnit::TakeBlock(const std::string& tag, const std::vector<uint8_t>& payload)
{
    if (payload[0] != 0 || payload[1] != 0)
        return false;  // the writer's bytes 0-1 are always 0
    if (tag == "SMP") {
        smp = payload;
        if (!keptName.empty()) {
            // Clearing the whole field first keeps the tail of a longer written name from showing
            // after a shorter kept one.
            std::memset(smp.data() + 4, 0, 16);
            std::memcpy(smp.data() + 4, keptName.data(), std::min<size_t>(keptName.size(), 16));
        }
        log.push_back("SMP");
    } else if (tag == "SWB") {
        swb = payload;
        // Payload 00 00 02 01 makes room for two SWI entries and one SWO entry. Positions that
        // remain keep their contents, new ones start empty, and those beyond a smaller count are
        // lost.
        swi.resize(payload[2]);
        swo.resize(payload[3]);
        log.push_back("SWB");
    } else if (tag == "SVW") {
        if (!m_decoder)
            return false;
        svw = payload;
        log.push_back("SVW");
    } else {
        auto& table = tag == "SWI" ? swi : swo;
        const int position = payload[2];
        // Positions count from 1, and a table is empty until SWB sizes it, so an entry sent
        // earlier is refused.
        if (position < 1 || static_cast<size_t>(position) > table.size())
            return false;  // outside the table the head announced
        table[static_cast<size_t>(position) - 1] = payload;
        log.push_back(tag + " " + std::to_string(position));
    }
    return true;
}

// SRP replies: the record layout of the configuration check's own simulated
// replies (tests/sim/srpreplies.h) may take this place once it exists.
std::string AvoipConfigUnit::SrpReplies() const
{
    // The payload is taken by value, so the stored bytes 0-1 stay as written. ID 0x0203 goes out
    // as 03 02.
    const auto withId = [this](std::vector<uint8_t> p) {
        if (p.size() < 2)
            p.resize(2);
        p[0] = static_cast<uint8_t>(SystemId() & 0xFF);
        p[1] = static_cast<uint8_t>(SystemId() >> 8);
        return p;
    };
    // The unit reports its name padded with blanks to 16 bytes.
    std::vector<uint8_t> settings = withId(smp);
    for (int i = 4; i < 20; ++i)
        if (settings[static_cast<size_t>(i)] == 0)
            settings[static_cast<size_t>(i)] = ' ';
    std::string out = Block("SMP", settings);
    if (corruptSmpReply)
        out[out.size() - 1] = static_cast<char>(out[out.size() - 1] ^ 0x5A);
    out += Block("SCP", withId(std::vector<uint8_t>(SCP_PAYLOAD, 0x11)));
    out += Block("SWB", withId(swb));
    for (const auto& table : {&swi, &swo}) {
        const char* tag = table == &swi ? "SWI" : "SWO";
        for (size_t i = 0; i < table->size(); ++i) {
            std::vector<uint8_t> entry = (*table)[i];
            if (entry.empty()) {
                entry.assign(ENTRY_PAYLOAD, 0);  // a position never written
                // The index plus 1 fits a byte for tables sized by SWB, whose counts are single
                // bytes.
                entry[2] = static_cast<uint8_t>(i + 1);
            }
            out += Block(tag, withId(entry));
        }
    }
    if (m_decoder)
        out += Block("SVW", withId(svw));
    return out;
}

}  // namespace zvsim
