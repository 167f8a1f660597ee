// The configuration side of a simulated AV-over-IP encoder or decoder: the
// binary block session a configuration write opens with "(STCUB)" (USB) or
// "(STCIP)" (IP) and closes with "(ETCUB)" / "(ETCIP)".
//
// Written apart from the program's own block code, so that a test of that
// code cannot pass by sharing a mistake. Inside a session every block is a
// three-letter tag, a payload and a 16-bit checksum (0x10000 minus the
// payload's byte sum, low byte first); the unit tests each checksum byte for
// byte, refuses a block whose checksum is wrong (stores nothing of it),
// stores the payloads it was given and answers the read request "SRP" with
// its records "SMP", "SCP", "SWB", "SWI"..., "SWO"... and, for a decoder,
// "SVW", each carrying its system ID in payload bytes 0-1. The closing word
// is answered "(DONE)". As a unit does, it also answers "SRP" outside a
// session: the configuration check over IP asks that way.
//
// Hooked ahead of a McConsoleSim (McConsoleSim::SetByteHook): bytes outside a
// session go on to the console unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/sim/mcconsole.h"

namespace zvsim {

class AvoipConfigUnit : public McByteHook {
public:
    static constexpr int SMP_PAYLOAD = 46;
    static constexpr int SCP_PAYLOAD = 40;
    static constexpr int SWB_PAYLOAD = 4;
    static constexpr int ENTRY_PAYLOAD = 28;
    static constexpr int SVW_PAYLOAD = 30;

    explicit AvoipConfigUnit(bool decoder) : m_decoder(decoder) {}

    // Appends to `passOn` what is not the session's.
    void Take(char c, std::string& passOn, std::string& answer) override;

    // What the unit stores (payloads without tag and checksum, as written;
    // bytes 0-1 as the writer sent them).
    std::vector<uint8_t> smp = std::vector<uint8_t>(SMP_PAYLOAD, 0);
    std::vector<uint8_t> swb = std::vector<uint8_t>(SWB_PAYLOAD, 0);
    std::vector<std::vector<uint8_t>> swi;  // by position - 1
    std::vector<std::vector<uint8_t>> swo;
    std::vector<uint8_t> svw = std::vector<uint8_t>(SVW_PAYLOAD, 0);

    // The system ID the unit reports: SMP payload bytes 2-3 once written.
    int SystemId() const { return smp[2] | (smp[3] << 8); }
    // The stored name (SMP payload 4-19) up to its first zero byte.
    std::string StoredName() const;

    // Faults: answer nothing to "SRP"; answer nothing to "SRP" outside a
    // session only (the write verifies, the check over IP hears nothing);
    // keep this name whatever is written; send the "SMP" record with a wrong
    // checksum.
    bool silent = false;
    bool silentToCheck = false;
    std::string keptName;
    bool corruptSmpReply = false;

    // What happened, in order: "open (STCUB)", "SVW", "SWI 1", "refused SWO",
    // "SRP", "text SPO00SI05", "close (ETCUB)", "check SRP" (outside a
    // session) ...
    std::vector<std::string> log;
    int sessions = 0;     // openings seen
    int checks = 0;       // read requests outside a session
    int refused = 0;      // blocks with a wrong checksum
    bool inSession = false;

    // A block as the unit writes one (also for a test that feeds the unit).
    static std::string Block(const char* tag, const std::vector<uint8_t>& payload);
    // The records the unit sends for "SRP".
    std::string SrpReplies() const;

private:
    void TakeInSession(std::string& passOn, std::string& answer);
    bool TakeBlock(const std::string& tag, const std::vector<uint8_t>& payload);

    bool m_decoder;
    std::string m_openWord;
    std::string m_held;  // bytes outside a session that may begin an opening word
    std::string m_buf;   // bytes of the session not yet taken
};

}  // namespace zvsim
