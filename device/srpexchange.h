// The read-back exchange of an AV-over-IP unit: the 9-byte request "SRP" and
// the reply records "SMP", "SCP", "SWB", "SWI", "SWO", "SVW" that the unit
// answers with. Every block is a 3-letter tag, a payload and a 2-byte
// checksum (CUnitConfiguration::VerifyBlockChecksum); numbers are little-endian.
// Shared by the configuration check and the configuration collection
// (device/unitconfiguration_check.cpp, device/unitconfiguration_collect.cpp).
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

class CUnitConfiguration;
class CUnit;
class CConfigToolTarget;
struct StepPromptRequest;

constexpr int SRP_REQUEST_LENGTH = 9;
extern const BYTE SRP_REQUEST[SRP_REQUEST_LENGTH];

// Whole block lengths (tag, payload and checksum).
constexpr int SRP_SMP_LENGTH = 51;
constexpr int SRP_SCP_LENGTH = 45;
constexpr int SRP_SWB_LENGTH = 9;
constexpr int SRP_ENTRY_LENGTH = 33;  // "SWI" and "SWO"
constexpr int SRP_SVW_LENGTH = 35;
// Polls (10 ms apart) for a record's tag.
constexpr int SRP_SMP_POLLS = 200;
constexpr int SRP_RECORD_POLLS = 100;
constexpr int SRP_POLL_MS = 10;
// The receive buffer of one run.
constexpr int SRP_BUFFER_SIZE = 1500;

// The type codes of the decoders, which send "SVW" too.
bool IsSrpDecoder(int typeCode);

// Where a unit's reply bytes are read: the frame's TCP receive ring or the
// receive queue of the unit's serial/USB port thread, chosen at every access
// from the unit's link kind. The check reads TCP for link kind 3 only, the
// collection for every link kind but 0. While a source exists, the frame's
// handler of received TCP data leaves the bytes to it (the waits run the
// event loop).
class SrpReplySource {
public:
    enum Rule { TCP_FOR_KIND_3, SERIAL_FOR_KIND_0 };
    SrpReplySource(CUnit& unit, Rule rule);
    ~SrpReplySource();
    SrpReplySource(const SrpReplySource&) = delete;
    SrpReplySource& operator=(const SrpReplySource&) = delete;
    int Pending() const;
    bool Read(BYTE& out);
    // Reads and drops every byte waiting now.
    void DropPending();

private:
    bool UsesTcp() const;
    CUnit& m_unit;
    Rule m_rule;
    bool m_wasExchanging;
};

enum class SrpRecord { Missing, Good, BadChecksum };

// Waits for the record `tag` (block length `length`) in up to `polls` polls
// and reads its payload and checksum (length - 3 bytes) into `buffer`. A
// record that does not arrive is Missing (nothing is read for it).
SrpRecord ReadSrpRecord(SrpReplySource& source, const char* tag, int length, int polls, BYTE* buffer);

// Payload fields: a little-endian 16-bit number; a 16-byte name (to the
// first zero byte, trailing blanks dropped).
inline int SrpWord(const BYTE* p) { return p[0] | (p[1] << 8); }
CString SrpName(const BYTE* p);
// Four address bytes as "%03d.%03d.%03d.%03d".
CString SrpAddress(const BYTE* p);

// The prompt after a check or a collection that found differences: Retry
// (the Continue button), Skip or Cancel.
StepPromptRequest ConfigMismatchPrompt();

// The end of a check or collection that found differences: the log line
// with the bits; with a target its result 0, the status, the unit's link
// closed, progress 8 (when `progress`) and the prompt. True when the user
// chose Retry (the unit's time-out ticks and type codes are cleared for its
// restart, which is the caller's); after Skip or Cancel the target's
// procedure has gone on.
bool ReportConfigMismatch(CUnit& unit, CUnitConfiguration& procedures, CConfigToolTarget* target, unsigned bits,
                          bool progress);
