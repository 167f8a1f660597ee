// Writing a whole configuration into an AV-over-IP encoder or decoder in the
// units' binary blocks, reading it back and writing again while it differs.
//
// Every written block is the three-letter tag, a payload whose bytes 0-1 are
// 0 (the unit's replies carry its system ID there) and the checksum. The
// read-back expects each record to hold what was written, with the unit's
// system ID in bytes 0-1; one table of byte ranges per record says which bit
// a difference sets.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "comm/commthread.h"
#include "comm/mc_controller.h"
#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "common/strutil.h"
#include "comm/configchecktargets.h"
#include "device/csdevicerecord.h"
#include "device/devicelink.h"
#include "device/unit.h"
#include "device/unitconfiguration.h"
#include "device/neighbours/devicesessionroles.h"
#include "device/neighbours/deviceui.h"
#include "device/srpexchange.h"
#include "device/svwpacket.h"

namespace {

// Builds the unit's settings as checksummed blocks, sends them, asks the unit what it stored and
// turns the differences into a bit mask. WriteUnitConfiguration drives the passes: the wall block
// for a decoder, the switch tables when a switcher is given, the main settings, then the read-back
// request. ReadBackWrittenConfiguration takes the replies in a fixed order, and a mask of 0 ends
// the passes early. The main and entry payload builders serve both the write and the comparison,
// so a layout change there must also reach the range tables. The wall record is compared with the
// stored fields instead.
constexpr int CONFIG_PASSES = 3;
constexpr int MOSAIC_TYPE_CODE = 40;
constexpr int MOSAIC_OUTPUT_TYPE = 2;
// A longer table is left out as a whole, not cut; exactly 100 entries are still sent.
constexpr int MAX_WRITTEN_ENTRIES = 100;
// A name of 16 bytes fills its field and leaves no terminating zero, so every reader has to stop
// at this length as well.
constexpr int NAME_BYTES = 16;
// A unit of these types below this firmware keeps no entry names.
constexpr int ENTRY_NAME_MIN_FIRMWARE = 10600;

constexpr int SETTLE_MS = 100;
constexpr int ENTRY_SETTLE_MS = 20;
constexpr int MAIN_SETTLE_FAST_MS = 500;
constexpr int MAIN_SETTLE_MS = 2000;

// Block lengths: tag, payload, checksum.
constexpr int SMP_LENGTH = 51;
// Three tag bytes and two checksum bytes leave 4 payload bytes here, and 46, 28 and 30 in SMP, the
// entries and SVW; hence the "LENGTH - 5" in the builders.
constexpr int SWB_LENGTH = 9;
constexpr int ENTRY_LENGTH = 33;
constexpr int SVW_LENGTH = 35;
// Polls are SRP_POLL_MS apart. The first record gets four times the patience of the later ones.
constexpr int SMP_POLLS = 400;
constexpr int RECORD_POLLS = 100;

// Verification bits.
constexpr unsigned BIT_SYSID = 0x1;
constexpr unsigned BIT_MAIN = 0x2;
constexpr unsigned BIT_VIDEO = 0x4;
// The SUM bits stand for a record that failed its checksum and equally for one that never arrived.
// The check in unitconfiguration_check.cpp uses the same bit values, but there a missing record
// does not set them.
constexpr unsigned BIT_SMP_SUM = 0x8;
constexpr unsigned BIT_INPUT_COUNT = 0x100;
constexpr unsigned BIT_OUTPUT_COUNT = 0x200;
constexpr unsigned BIT_SWB_SUM = 0x800;
constexpr unsigned BIT_SWI_SUM = 0x8000;
constexpr unsigned BIT_ENTRY_ID = 0x10000;
constexpr unsigned BIT_ENTRY_ADDRESS = 0x20000;
constexpr unsigned BIT_ENTRY_NAME = 0x40000;
constexpr unsigned BIT_SWO_SUM = 0x80000;
constexpr unsigned BIT_WALL_ID = 0x100000;
constexpr unsigned BIT_WALL_LAYOUT = 0x200000;
constexpr unsigned BIT_WALL_GEOMETRY = 0x400000;
constexpr unsigned BIT_SVW_SUM = 0x800000;

// The read request of the write: payload 00 00 FD FF.
constexpr BYTE READBACK_REQUEST[] = {'S', 'R', 'P', 0x00, 0x00, 0xFD, 0xFF, 0x04, 0xFE};

// How a range of a record's payload is compared with what was written.
enum class RangeKind { Bytes, Name, VideoMode };
// Offsets count from payload byte 0, behind the tag, and apply alike to the reply and to the
// written payload. Only the Bytes kind uses the upper end.
struct CompareRange {
    int from;
    int to;  // inclusive
    unsigned bit;
    RangeKind kind;
};

// "SMP": name, main address block, video address block (bytes 0-1 are the
// system ID, tested for every record; bytes 2-3 are not compared).
constexpr CompareRange SMP_RANGES[] = {
    {4, 19, BIT_MAIN, RangeKind::Name},        {20, 32, BIT_MAIN, RangeKind::Bytes},
    {33, 33, BIT_VIDEO, RangeKind::VideoMode}, {34, 45, BIT_VIDEO, RangeKind::Bytes},
};
// Byte 2 is the position and 3-4 the entry's system ID; 5-8 are its address and 9-11 the MAC tail;
// 12-27 hold the name.
constexpr CompareRange ENTRY_RANGES[] = {
    {2, 4, BIT_ENTRY_ID, RangeKind::Bytes},
    {5, 11, BIT_ENTRY_ADDRESS, RangeKind::Bytes},
    {12, 27, BIT_ENTRY_NAME, RangeKind::Name},
};

// Low byte first: 0x1234 is stored as 34 12. Higher bits are dropped.
void Put16(std::vector<BYTE>& p, int at, int value)
{
    p[static_cast<size_t>(at)] = static_cast<BYTE>(value & 0xFF);
    p[static_cast<size_t>(at) + 1] = static_cast<BYTE>((value >> 8) & 0xFF);
}

// The result is 0 to 65535, so callers mask the stored number with 0xFFFF before comparing.
int Get16(const BYTE* p) { return p[0] | (p[1] << 8); }

void PutIp(std::vector<BYTE>& p, int at, const CString& text)
{
    int parts[4] = {0, 0, 0, 0};
    ParseIpParts(text, parts);
    for (int i = 0; i < 4; ++i)
        p[static_cast<size_t>(at + i)] = static_cast<BYTE>(parts[i] & 0xFF);
}

// Relies on a payload that was filled with zeros: a short name is ended by the bytes left
// untouched, a long one is cut at 16.
void PutName(std::vector<BYTE>& p, int at, const CString& name)
{
    const std::string narrow = ToStdString(name);
    std::memcpy(p.data() + at, narrow.data(), std::min<size_t>(narrow.size(), NAME_BYTES));
}

// A name field as the unit reports it: up to the first zero byte, trailing
// blanks dropped.
std::string ReportedName(const BYTE* field)
{
    size_t n = 0;
    while (n < NAME_BYTES && field[n] != 0)
        ++n;
    std::string s(reinterpret_cast<const char*>(field), n);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Returns the bits of all ranges that differ; several ranges may share one bit. The written
// payload must come from the builder of the same record type, and staticVideo matters only to a
// VideoMode range.
unsigned CompareRanges(const BYTE* reply, const std::vector<BYTE>& written, const CompareRange* ranges, int count,
                       unsigned skipBits, bool staticVideo)
{
    unsigned bits = 0;
    for (int r = 0; r < count; ++r) {
        const CompareRange& range = ranges[r];
        if (range.bit & skipBits)
            continue;
        bool same = true;
        if (range.kind == RangeKind::Name) {
            // Both sides are trimmed the same way, so padding with blanks instead of zeros is no
            // difference.
            same = ReportedName(reply + range.from) == ReportedName(written.data() + range.from);
        } else if (range.kind == RangeKind::VideoMode) {
            const BYTE mode = reply[range.from];
            // For the static mode the unit may report 2 or 0, so this byte cannot be compared with
            // the written 2 directly.
            same = staticVideo ? (mode == 2 || mode == 0) : mode == 1;
        } else {
            // The end is inclusive, hence the + 1: 20 to 32 is 13 bytes, one mode byte and three
            // addresses of four.
            same = std::memcmp(reply + range.from, written.data() + range.from,
                               static_cast<size_t>(range.to - range.from + 1)) == 0;
        }
        if (!same)
            bits |= range.bit;
    }
    return bits;
}

void AppendBlock(std::vector<BYTE>& out, const std::vector<BYTE>& block)
{
    out.insert(out.end(), block.begin(), block.end());
}

// "SPO00SI" and the two characters of n.
std::string InputSelection(int n)
{
    std::string s = "SPO00SI";
    // 12 gives "SPO00SI12"; from 100 on the first character passes '9', so 105 gives ":5".
    s += static_cast<char>('0' + n / 10);
    s += static_cast<char>('0' + n % 10);
    s += '\r';
    return s;
}

}  // namespace

// The sum covers the payload only, not the tag. Payload sum and check value add up to 0 modulo
// 0x10000. The tag must have at least three characters.
std::vector<BYTE> CUnitConfiguration::MakeConfigBlock(const char* tag, const std::vector<BYTE>& payload)
{
    std::vector<BYTE> block(tag, tag + 3);
    unsigned sum = 0;
    for (BYTE b : payload)
        sum += b;
    block.insert(block.end(), payload.begin(), payload.end());
    // Payload 00 00 FD FF sums to 0x1FC, so the check is 0xFE04, sent as 04 FE. The mask is needed
    // for a sum of 0, where the difference is 0x10000 and the check must be 0.
    const unsigned check = (0x10000u - sum) & 0xFFFFu;
    block.push_back(static_cast<BYTE>(check & 0xFF));
    block.push_back(static_cast<BYTE>(check >> 8));
    return block;
}

bool CUnitConfiguration::IsMosaicDecoder() const { return m_record.DeviceType == MOSAIC_TYPE_CODE && m_record.OwnIo.isVW == MOSAIC_OUTPUT_TYPE; }

// Bytes 0-1 stay 0 and the new system ID goes into 2-3. The read-back calls this again for its
// expected bytes, so the record's New... fields must not change between write and comparison.
std::vector<BYTE> CUnitConfiguration::MakeMainSettingsPayload() const
{
    std::vector<BYTE> p(SMP_LENGTH - 5, 0);
    Put16(p, 2, m_record.NewSystemID);
    PutName(p, 4, m_record.NewDeviceName);
    p[20] = 0;  // main address mode
    PutIp(p, 21, m_record.NewMainIPAddress);
    PutIp(p, 25, m_record.NewMainIPMask);
    PutIp(p, 29, FormatMaskedIp(m_record.NewMainIPAddress));
    p[33] = 2;  // video address mode
    PutIp(p, 34, m_record.NewVideoIPAddress);
    PutIp(p, 38, m_record.NewVideoIPMask);
    PutIp(p, 42, FormatMaskedIp(m_record.NewVideoIPAddress));
    return p;
}

// The field table gives offset and width of each value; offsets are rebased so that payload byte 0
// is SVW_FIELDS_BEGIN.
std::vector<BYTE> CUnitConfiguration::MakeVideoWallPayload() const
{
    std::vector<BYTE> p(SVW_LENGTH - 5, 0);
    for (const SvwPacketField& f : SvwPacketFields()) {
        if (f.value == &IODeviceInfo::SysID)
            continue;  // bytes 0-1 stay 0
        const int at = f.offset - SVW_FIELDS_BEGIN;
        const int value = m_record.OwnIo.*f.value;
        if (f.width == 2)
            Put16(p, at, value);
        else
            p[static_cast<size_t>(at)] = static_cast<BYTE>(value & 0xFF);
    }
    // Has to follow the loop, which has already put the plain VW_ID and VW_MainHor into these two
    // bytes.
    if (IsMosaicDecoder()) {
        // Moves the ID above 100 once: 5 becomes 105, and 105 stays 105. The MVW command in
        // WriteUnitConfiguration uses the same rule, and the two must agree.
        const int id = m_record.OwnIo.VW_ID > 100 ? m_record.OwnIo.VW_ID : m_record.OwnIo.VW_ID + 100;
        p[2] = static_cast<BYTE>(id & 0xFF);
        p[3] = static_cast<BYTE>((m_record.OwnIo.MosaicType > 0 ? m_record.OwnIo.MosaicType : 1) & 0xFF);
    }
    return p;
}

// The position counts from 1 and is kept in one byte. Write and read-back must pass the same
// position for an entry, or its ID range differs.
std::vector<BYTE> CUnitConfiguration::MakeSwitchEntryPayload(const IODeviceInfo& entry, int position)
{
    std::vector<BYTE> p(ENTRY_LENGTH - 5, 0);
    p[2] = static_cast<BYTE>(position & 0xFF);
    Put16(p, 3, entry.SysID);
    PutIp(p, 5, entry.IP);
    unsigned mac[6] = {0, 0, 0, 0, 0, 0};
    ParseMacParts(entry.MAC, mac);
    // Only the last three numbers of the MAC are carried: 00:1A:2B:3C:4D:5E gives 3C 4D 5E in
    // bytes 9-11.
    for (int i = 0; i < 3; ++i)
        p[static_cast<size_t>(9 + i)] = static_cast<BYTE>(mac[3 + i] & 0xFF);
    PutName(p, 12, entry.Name);
    return p;
}

namespace {
// One reply record: 1 good checksum, 0 bad, -1 not received.
int ReadConfigRecord(SrpReplySource& replies, const char* tag, int length, int polls, BYTE* out)
{
    // Folds the record states into a number; callers accept only 1. The buffer must hold the
    // length less the three tag bytes.
    switch (ReadSrpRecord(replies, tag, length, polls, out)) {
    case SrpRecord::Good:
        return 1;
    case SrpRecord::BadChecksum:
        return 0;
    case SrpRecord::Missing:
        break;
    }
    return -1;
}
}  // namespace

// Expects the read request to have been sent just before. The order SMP, SWB, SWI, SWO, SVW
// matters: ReadSrpRecord drops bytes while it looks for a tag, so asking for a later record first
// would discard the earlier ones.
unsigned CUnitConfiguration::ReadBackWrittenConfiguration(const CUnit* switcherUnit, SrpReplySource& replies)
{
    const CSDeviceRecord* switcher = switcherUnit ? &switcherUnit->Record() : nullptr;
    // Shared by all records and overwritten by each read, so a record must be compared before the
    // next one is fetched.
    BYTE reply[ENTRY_LENGTH + SMP_LENGTH] = {};
    unsigned bits = 0;
    const auto systemIdDiffers = [&] { return Get16(reply) != (m_record.NewSystemID & 0xFFFF); };

    // A record the unit never sends counts as a failed record: a unit that
    // answers nothing must not pass as configured.
    const int smp = ReadConfigRecord(replies, "SMP", SMP_LENGTH, SMP_POLLS, reply);
    if (smp == 1) {
        if (systemIdDiffers())
            bits |= BIT_SYSID;
        // The write always sets the static video address mode (byte 33 is
        // 2), so the unit is checked against that mode, whatever video mode
        // it was read with before: a unit read as DHCP could never pass.
        bits |= CompareRanges(reply, MakeMainSettingsPayload(), SMP_RANGES, std::size(SMP_RANGES), 0, true);
    } else {
        bits |= BIT_SMP_SUM;
    }

    if (switcher) {
        const int swb = ReadConfigRecord(replies, "SWB", SWB_LENGTH, RECORD_POLLS, reply);
        // The unit's own counts decide how many entry records are read. If SWB fails both stay 0
        // and no entry is waited for.
        int inputs = 0;
        int outputs = 0;
        if (swb == 1) {
            if (systemIdDiffers())
                bits |= BIT_SYSID;
            inputs = reply[2];
            outputs = reply[3];
            if (inputs != static_cast<int>(switcher->Inputs.size()))
                bits |= BIT_INPUT_COUNT;
            if (outputs != static_cast<int>(switcher->Outputs.size()))
                bits |= BIT_OUTPUT_COUNT;
        } else {
            bits |= BIT_SWB_SUM;
        }
        const bool namesKept = !((m_record.DeviceType == 39 || m_record.DeviceType == 40) && m_record.MainVersionNumber < ENTRY_NAME_MIN_FIRMWARE);
        // A failed record sets its bit and the loop goes on, so the index keeps counting the
        // records the unit announced.
        const auto readEntries = [&](const char* tag, int count, const auto& table, unsigned sumBit) {
            for (int i = 0; i < count; ++i) {
                const int got = ReadConfigRecord(replies, tag, ENTRY_LENGTH, RECORD_POLLS, reply);
                if (got != 1) {
                    bits |= sumBit;
                    continue;
                }
                if (systemIdDiffers())
                    bits |= BIT_SYSID;
                // Null also for an empty slot inside the table: the write sent a blank entry
                // there, and the reply is read but not compared.
                const IODeviceInfo* entry =
                    static_cast<size_t>(i) < table.size() ? table[static_cast<size_t>(i)].get() : nullptr;
                if (!entry)
                    continue;  // beyond the table: read, not compared
                bits |= CompareRanges(reply, MakeSwitchEntryPayload(*entry, i + 1), ENTRY_RANGES,
                                      std::size(ENTRY_RANGES), namesKept ? 0 : BIT_ENTRY_NAME, false);
            }
        };
        readEntries("SWI", inputs, switcher->Inputs, BIT_SWI_SUM);
        readEntries("SWO", outputs, switcher->Outputs, BIT_SWO_SUM);
    }

    if (IsDecoderType(m_record.DeviceType)) {
        if (ReadConfigRecord(replies, "SVW", SVW_LENGTH, RECORD_POLLS, reply) != 1) {
            bits |= BIT_SVW_SUM;
        } else {
            if (systemIdDiffers())
                bits |= BIT_SYSID;
            // On this type the bytes of VW_ID and VW_MainHor may carry the raised ID and the
            // mosaic type instead, so both are left out of the comparison. The type alone decides;
            // isVW is not asked.
            const bool mosaicUnit = m_record.DeviceType == MOSAIC_TYPE_CODE;
            for (const SvwPacketField& f : SvwPacketFields()) {
                if (f.value == &IODeviceInfo::SysID)
                    continue;
                const bool id = f.value == &IODeviceInfo::VW_ID;
                if (!id && m_record.OwnIo.VW_ID <= 0)
                    continue;  // without a wall only its ID is compared
                if (mosaicUnit && (id || f.value == &IODeviceInfo::VW_MainHor))
                    continue;
                const BYTE* at = reply + (f.offset - SVW_FIELDS_BEGIN);
                const int stored = m_record.OwnIo.*f.value;
                // Words match on their low 16 bits, so a stored -1 equals FF FF. A single byte
                // must equal the whole stored number.
                const bool same = f.width == 2 ? Get16(at) == (stored & 0xFFFF) : *at == stored;
                if (same)
                    continue;
                // The rotation is a single byte but counts as geometry, together with the 16-bit
                // values.
                if (id)
                    bits |= BIT_WALL_ID;
                else if (f.width == 2 || f.value == &IODeviceInfo::VW_Rotate)
                    bits |= BIT_WALL_GEOMETRY;
                else
                    bits |= BIT_WALL_LAYOUT;
            }
        }
    }
    return bits;
}

// Blocks until the unit confirms or the passes are used up, running the event loop in its waits.
// Without a switcher the tables are neither written nor compared. The result is left in
// ConfigWriteFailed and ConfigWriteConfirmed.
void CUnitConfiguration::WriteUnitConfiguration(CUnit* switcherUnit)
{
    const CSDeviceRecord* switcher = switcherUnit ? &switcherUnit->Record() : nullptr;
    // The waits run the event loop: while the write runs, the replies stay
    // where it reads them (the port's queue, or the frame's TCP ring on any
    // other link) instead of going to the data handlers.
    SrpReplySource replies(m_unit, SrpReplySource::SERIAL_FOR_KIND_0);
    const bool usb = m_record.ConnectionKind == 0;
    const std::string opening = usb ? "(STCUB)" : "(STCIP)";
    const std::string closing = usb ? "(ETCUB)" : "(ETCIP)";
    const auto sendRaw = [this](const std::vector<BYTE>& bytes) {
        m_unit.Link().SendBytes(bytes.data(), static_cast<int>(bytes.size()));
    };
    const auto sendText = [this](const std::string& text) {
        m_unit.Link().SendBytes(reinterpret_cast<const BYTE*>(text.data()), static_cast<int>(text.size()));
    };
    // Kept as bytes because it is sent alone and then again directly in front of the SVW and SWB
    // blocks, in the same send. Entry and SMP blocks go without it.
    const std::vector<BYTE> openingBytes(opening.begin(), opening.end());
    const bool decoder = IsDecoderType(m_record.DeviceType);
    const bool mosaic = IsMosaicDecoder();

    ConfigWriteFailed = 0;
    ConfigWriteConfirmed = {};
    for (int passesLeft = CONFIG_PASSES; passesLeft > 0;) {
        // Counted down first, so in the body this is the number of passes still to come: 2, 1,
        // then 0 on the last, which reports failure instead of a repeat.
        --passesLeft;
        if (m_record.Controller)
            m_record.Controller->ClearTickCount();
        sendRaw(openingBytes);
        if (decoder) {
            std::vector<BYTE> write = openingBytes;
            AppendBlock(write, MakeConfigBlock("SVW", MakeVideoWallPayload()));
            sendRaw(write);
        }
        DeviceUi().Wait(SETTLE_MS);
        if (mosaic) {
            const int id = m_record.OwnIo.VW_ID > 100 ? m_record.OwnIo.VW_ID : m_record.OwnIo.VW_ID + 100;
            m_unit.Link().SendCommand(CString::Formatted(u"SPO%04dMVW%d,%d,%d,%d,%d,%d\r\n", m_record.OwnIo.SysID, id, m_record.OwnIo.VW_MoveLeft,
                                           m_record.OwnIo.VW_MoveUp, m_record.OwnIo.VW_MoveRight, m_record.OwnIo.VW_MoveDown, m_record.OwnIo.VW_Rotate));
            m_unit.Link().SendCommand(CString::Formatted(u"SPO%04dMVT%d,%d,%d,%d,%d\r\n", m_record.OwnIo.SysID, m_record.OwnIo.MosaicType,
                                           m_record.OwnIo.VW_MainVer, m_record.OwnIo.VW_MainPos, m_record.OwnIo.VW_ScreenWidth,
                                           m_record.OwnIo.VW_ScreenHeight));
            DeviceUi().Wait(SETTLE_MS);
        }
        // Replies to the write are thrown away after each step, so that they do not pile up in
        // front of the read-back.
        replies.DropPending();

        if (switcher) {
            std::vector<BYTE> head(SWB_LENGTH - 5, 0);
            head[2] = static_cast<BYTE>(switcher->Inputs.size() & 0xFF);
            head[3] = static_cast<BYTE>(switcher->Outputs.size() & 0xFF);
            std::vector<BYTE> write = openingBytes;
            AppendBlock(write, MakeConfigBlock("SWB", head));
            sendRaw(write);
            DeviceUi().Wait(SETTLE_MS);
            replies.DropPending();
            const auto writeEntries = [&](const char* tag, const std::vector<std::unique_ptr<IODeviceInfo>>& table) {
                if (table.empty() || table.size() > MAX_WRITTEN_ENTRIES)
                    return;
                for (size_t i = 0; i < table.size(); ++i) {
                    // An empty slot is still sent, with its position and blank fields, so the unit
                    // gets as many entries as SWB announced.
                    static const IODeviceInfo blank;
                    const IODeviceInfo& entry = table[i] ? *table[i] : blank;
                    sendRaw(MakeConfigBlock(tag, MakeSwitchEntryPayload(entry, static_cast<int>(i) + 1)));
                    DeviceUi().Wait(ENTRY_SETTLE_MS);
                    replies.DropPending();
                }
            };
            writeEntries("SWI", switcher->Inputs);
            writeEntries("SWO", switcher->Outputs);
        }

        sendRaw(MakeConfigBlock("SMP", MakeMainSettingsPayload()));
        DeviceUi().Wait(m_record.SpecControl == 1 ? MAIN_SETTLE_FAST_MS : MAIN_SETTLE_MS);
        // The last chance to clear old bytes: the reader takes the first pending bytes that spell
        // a tag, so a leftover could pass for the answer.
        replies.DropPending();

        // The request carries its checksum ready made; changing its payload means working out the
        // last two bytes again.
        sendRaw(std::vector<BYTE>(std::begin(READBACK_REQUEST), std::end(READBACK_REQUEST)));
        const unsigned bits = ReadBackWrittenConfiguration(switcherUnit, replies);
        // A main settings record that did not come back confirms none of them.
        const bool mainRecord = (bits & BIT_SMP_SUM) == 0;
        ConfigWriteConfirmed.main = mainRecord && (bits & BIT_MAIN) == 0;
        ConfigWriteConfirmed.video = mainRecord && (bits & BIT_VIDEO) == 0;
        // Any record can set BIT_SYSID, so a wrong ID in an entry or wall reply withholds this
        // even when the SMP record matched.
        ConfigWriteConfirmed.systemId = mainRecord && (bits & BIT_SYSID) == 0;
        // One differing bit anywhere repeats the whole pass, including the parts already
        // confirmed.
        if (bits == 0)
            break;
        if (passesLeft > 0) {
            if (m_record.Owner)
                m_record.Owner->Log().AppendLog(m_record.Owner->Log().MakeLogTimestamp() + u"Repeat Device \"" + m_record.NewDeviceName +
                                      u"\" Configuration" + CString::Formatted(u" (0x%08X)", bits));
        } else {
            ConfigWriteFailed = 1;
            if (m_record.Owner)
                m_record.Owner->Log().AppendLog(m_record.Owner->Log().MakeLogTimestamp() + u"Device \"" + m_record.NewDeviceName +
                                      u"\" Configuration failed");
        }
    }

    // Runs after a failed write too. n stays 0, and nothing is selected, when neither wizard nor
    // editor is attached.
    if (switcher && decoder) {
        int n = 0;
        if (m_record.ConfigWizard) {
            n = 1;
            if (m_record.ConfigWizard->GetProcedureMode() == 1) {
                // The row index becomes a number from 1, capped at the count: row 2 of 8 inputs
                // gives 3, row 9 of 8 gives 8. The output number is only a condition: without a
                // usable output no input is selected.
                n = std::min(m_record.ConfigWizard->GetLastInputRow() + 1, m_record.ConfigWizard->GetInputCount());
                const int m = std::min(m_record.ConfigWizard->GetLastOutputRow() + 1, m_record.ConfigWizard->GetOutputCount());
                if (m <= 0)
                    n = 0;
            }
        } else if (m_record.ConfigEditor) {
            n = 1;
        }
        if (n > 0)
            sendText(InputSelection(n));
    }
    // Sent on every way out of the passes, confirmed or not, to match the opening.
    sendText(closing);
}
