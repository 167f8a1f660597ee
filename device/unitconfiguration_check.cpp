// The read-back check of a unit the configuration tool has just configured:
// the unit is asked with "SRP" for what it stored, every record is compared
// with the unit's working settings and with the switcher plan, and the
// differences build a bit mask (a unit that sends no record at all has a bit
// of its own). A unit is accepted only when the mask is 0;
// otherwise the tool's Retry / Skip / Cancel prompt decides. In one-to-one
// mode an accepted unit is followed by a switching test on its decoder.
//
// The whole check runs inside the controller link's tick (operation 153) and
// waits through DeviceUi, as the console session does.
#include <algorithm>
#include <span>

#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "comm/commthread.h"
#include "comm/mc_controller.h"
#include "comm/configchecktargets.h"
#include "comm/telnetblocks.h"
#include "device/csdevicerecord.h"
#include "device/devicelink.h"
#include "device/unit.h"
#include "device/unitconfiguration.h"
#include "device/csdeviceneighbours.h"
#include "device/srpexchange.h"
#include "device/svwpacket.h"

const BYTE SRP_REQUEST[SRP_REQUEST_LENGTH] = {'S', 'R', 'P', 0x00, 0x00, 0xFF, 0xFF, 0x02, 0xFE};

namespace {

// Check result bits.
constexpr unsigned BIT_SYSTEM_ID = 0x1;
constexpr unsigned BIT_MAIN = 0x2;
constexpr unsigned BIT_VIDEO = 0x4;
constexpr unsigned BIT_SMP_CHECKSUM = 0x8;
constexpr unsigned BIT_SCP_CHECKSUM = 0x80;
constexpr unsigned BIT_INPUT_COUNT = 0x100;
constexpr unsigned BIT_OUTPUT_COUNT = 0x200;
constexpr unsigned BIT_SWB_CHECKSUM = 0x800;
constexpr unsigned BIT_SWI_CHECKSUM = 0x8000;
constexpr unsigned BIT_ENTRY_ID = 0x10000;
constexpr unsigned BIT_ENTRY_ADDRESS = 0x20000;
constexpr unsigned BIT_ENTRY_NAME = 0x40000;
constexpr unsigned BIT_SWO_CHECKSUM = 0x80000;
constexpr unsigned BIT_WALL_ID = 0x100000;
constexpr unsigned BIT_WALL_LAYOUT = 0x200000;
constexpr unsigned BIT_WALL_GEOMETRY = 0x400000;
constexpr unsigned BIT_SVW_CHECKSUM = 0x800000;
// Not one record came back: a unit that answers nothing has confirmed nothing.
constexpr unsigned BIT_NO_REPLY = 0x1000000;

constexpr int NX5700_ENCODER = 39;
constexpr int NX5700_DECODER = 40;
constexpr int NAMES_IN_PLACE_FIRMWARE = 10600;
constexpr int SWITCH_TEST1_FIRMWARE = 10407;

constexpr int FLUSH_PAUSE_MS = 2000;
constexpr int REQUEST_PAUSE_MS = 1000;
constexpr int SUCCESS_PAUSE_MS = 100;
constexpr int SWITCH_SENT_PAUSE_MS = 300;
constexpr int SWITCH_CLOSED_PAUSE_MS = 500;
constexpr int TEST_CONNECTED_PAUSE_MS = 200;
constexpr int TEST_SENT_PAUSE_MS = 100;
constexpr int TEST_ANSWER_POLLS = 200;
constexpr int TEST_ANSWER_BYTES = 40;
constexpr int TEST_BETWEEN_PAUSE_MS = 300;
constexpr int PROGRESS_CHECK_FAILED = 8;

// SVW payload positions of the fields compared one by one: the table of the
// wall record starts with the system ID, the wall's ID and its first
// horizontal count; the single bytes 4..8 and the ten 16-bit values follow,
// then the rotation.
constexpr int SVW_TABLE_SINGLES = 3;
constexpr int SVW_TABLE_WORDS = 8;
constexpr int SVW_TABLE_ROTATE = 18;

// A single byte matches only a stored value that is the same number.
bool SameByte(BYTE b, int stored) { return stored == b; }
bool SameWord(const BYTE* p, int stored) { return (stored & 0xFFFF) == SrpWord(p); }

// The four numbers of a dotted address, unread ones 0, against 4 bytes.
bool SameAddress(const BYTE* p, const CString& text)
{
    int parts[4] = {0, 0, 0, 0};
    ParseIpParts(text, parts);
    for (int i = 0; i < 4; ++i)
        if (!SameByte(p[i], parts[i]))
            return false;
    return true;
}

// The last three numbers of a MAC text ("%x:%x:..."), unread ones 0.
bool SameMacTail(const BYTE* p, const CString& text)
{
    unsigned parts[6] = {0, 0, 0, 0, 0, 0};
    ParseMacParts(text, parts);
    for (int i = 0; i < 3; ++i)
        if (parts[3 + i] != p[i])
            return false;
    return true;
}

// The two characters of a number in the switching commands: '0' + n / 10 and
// '0' + n % 10, so that a number above 99 yields a character beyond '9'.
void PutTwoDigits(BYTE* out, int n)
{
    out[0] = static_cast<BYTE>('0' + n / 10);
    out[1] = static_cast<BYTE>('0' + n % 10);
}

// Compares an "SWI" / "SWO" payload with the switcher entry of its index.
unsigned CompareEntry(const BYTE* p, int index, const IODeviceInfo& entry, int systemId, bool compareNames)
{
    unsigned bits = 0;
    if (SrpWord(p) != (systemId & 0xFFFF))
        bits |= BIT_SYSTEM_ID;
    if (!SameByte(p[2], index + 1) || !SameWord(p + 3, entry.SysID))
        bits |= BIT_ENTRY_ID;
    if (!SameAddress(p + 5, entry.IP) || !SameMacTail(p + 9, entry.MAC))
        bits |= BIT_ENTRY_ADDRESS;
    if (compareNames && !CompareExact(SrpName(p + 12), entry.Name))
        bits |= BIT_ENTRY_NAME;
    return bits;
}

const IODeviceInfo* EntryAt(const std::vector<std::unique_ptr<IODeviceInfo>>& table, int index)
{
    return index >= 0 && index < static_cast<int>(table.size()) ? table[static_cast<size_t>(index)].get() : nullptr;
}

// Up to `polls` polls of 10 ms for more than `bytes` bytes at the session's TCP
// ring; true when any byte waits then.
bool WaitForTcpAnswer(CDeviceSessionRoles& roles, int polls, int bytes)
{
    for (int i = 0; i < polls && roles.Link().GetTcpRxCount() <= bytes; ++i)
        DeviceUi().Wait(SRP_POLL_MS);
    return roles.Link().GetTcpRxCount() > 0;
}

// What waits at the session's TCP ring (at most what `buffer` holds), as text
// to its first zero byte.
CString TakeTcpText(CDeviceSessionRoles& roles, BYTE* buffer, int capacity)
{
    int taken = 0;
    for (int n = roles.Link().GetTcpRxCount(); taken < n && taken < capacity; ++taken)
        if (!roles.Link().ReadTcpRxByte(buffer[taken]))
            break;
    std::string text;
    for (int i = 0; i < taken && buffer[i] != 0; ++i)
        text.push_back(static_cast<char>(buffer[i]));
    return CString::FromLatin1(text);
}

// The switching test of the one-to-one procedure: the unit routes encoder e
// to decoder d, then decoder d is asked over the session's TCP link.
void RunSwitchingTest(CUnit& switchUnit, CConfigToolTarget& tool, BYTE* buffer, int capacity)
{
    CSDeviceRecord& unit = switchUnit.Record();
    CDeviceSessionRoles& roles = *unit.Owner;
    const int e = std::min(tool.GetCurrentEncoder() + 1, tool.GetInputCount());
    const int d = std::min(tool.GetCurrentDecoder() + 1, tool.GetOutputCount());
    if (e < 1 || d < 1)
        return;
    BYTE route[10] = {'S', 'P', 'O', 0, 0, 'S', 'I', 0, 0, '\r'};
    PutTwoDigits(route + 3, d);
    PutTwoDigits(route + 7, e);
    switchUnit.Link().SendBytes(route, sizeof route);
    DeviceUi().Wait(SWITCH_SENT_PAUSE_MS);
    switchUnit.Link().CloseConnection();
    DeviceUi().Wait(SWITCH_CLOSED_PAUSE_MS);

    const CString address = tool.GetDecoderRowAddress(d - 1);
    // One command to the decoder over the session's TCP link; its answer is
    // only logged (as text, never as a format).
    const auto ask = [&](const BYTE* command, int length, const char16_t* label, bool onlyAnswered) {
        if (!roles.Link().ConnectTcp(address, u"23")) {
            roles.Log().LogTimed(CString::Formatted(u"Can't connect to DEC %d:", d) + address + u" for switching\r\n");
            return;
        }
        DeviceUi().Wait(TEST_CONNECTED_PAUSE_MS);
        roles.Link().SendTcp(command, length);
        DeviceUi().Wait(TEST_SENT_PAUSE_MS);
        const bool answered = WaitForTcpAnswer(roles, TEST_ANSWER_POLLS, TEST_ANSWER_BYTES);
        if (answered || !onlyAnswered)
            roles.Log().LogTimed(CString::Formatted(label, d) + TakeTcpText(roles, buffer, capacity) + u"\r\n");
        roles.Link().DisconnectTcp();
    };
    if (unit.MainVersionNumber >= SWITCH_TEST1_FIRMWARE) {
        static const BYTE test1[] = {'S', 'P', 'O', 'S', 'W', 'T', 'E', 'S', 'T', '1', '\r'};
        ask(test1, sizeof test1, u"DEC %d Response1: ", true);
        DeviceUi().Wait(TEST_BETWEEN_PAUSE_MS);
    }
    BYTE test2[10] = {'S', 'P', 'O', '0', '0', 'S', 'I', 0, 0, '\r'};
    PutTwoDigits(test2 + 7, e);
    ask(test2, sizeof test2, u"DEC %d Response2: ", false);
}

}  // namespace

// ---- the exchange ------------------------------------------------------------

bool IsSrpDecoder(int typeCode) { return typeCode == 38 || typeCode == 40 || typeCode == 42; }

SrpRecord ReadSrpRecord(SrpReplySource& source, const char* tag, int length, int polls, BYTE* buffer)
{
    int pending = 0;
    bool found = false;
    for (int poll = 0; poll < polls && !found; ++poll) {
        pending = source.Pending();
        if (pending >= length) {
            // The tag's letters one by one; a byte that breaks it is dropped.
            for (int k = 0; k < 3; ++k) {
                BYTE b = 0;
                if (!source.Read(b))
                    break;
                --pending;
                if (b != static_cast<BYTE>(tag[k]))
                    break;
                found = k == 2;
            }
        }
        if (!found)
            DeviceUi().Wait(SRP_POLL_MS);
    }
    const int body = length - 3;
    if (pending < body)
        return SrpRecord::Missing;
    for (int i = 0; i < body; ++i)
        if (!source.Read(buffer[i]))
            return SrpRecord::Missing;
    return CUnitConfiguration::VerifyBlockChecksum(buffer, body) ? SrpRecord::Good : SrpRecord::BadChecksum;
}

CString SrpName(const BYTE* p)
{
    std::string text;
    for (int i = 0; i < 16 && p[i] != 0; ++i)
        text.push_back(static_cast<char>(p[i]));
    return TrimTrailingSpaces(CString::FromLatin1(text));
}

CString SrpAddress(const BYTE* p) { return CString::Formatted(u"%03d.%03d.%03d.%03d", p[0], p[1], p[2], p[3]); }

StepPromptRequest ConfigMismatchPrompt()
{
    StepPromptRequest request;
    request.caption = u"Check Device Configuration Error!";
    request.lines[0] = u"Check Device Configuration Failed.";
    request.lines[1] = u"Please re-configure it";
    request.lines[2] = u"now or after all other devices are done.";
    request.continueCaption = u"Retry";
    request.buttons = StepPromptRequest::SHOW_CANCEL | StepPromptRequest::SHOW_SKIP;
    return request;
}


bool ReportConfigMismatch(CUnit& failedUnit, CUnitConfiguration& procedures, CConfigToolTarget* target, unsigned bits, bool progress)
{
    CSDeviceRecord& unit = failedUnit.Record();
    CDeviceSessionRoles& roles = *unit.Owner;
    roles.Log().AppendLog(roles.Log().MakeLogTimestamp() + u"Device \"" + unit.NewDeviceName + u"\" Configuration failed" +
                    CString::Formatted(u" (0x%08X)", bits));
    if (!target)
        return false;
    target->SetUnitResult(0);
    target->SetStatusText(u"Check Device Configuration Failed.");
    failedUnit.Link().CloseConnection();
    if (progress)
        target->UpdateProgress(PROGRESS_CHECK_FAILED);
    const int answer = roles.Prompts().RunStepPrompt(ConfigMismatchPrompt());
    if (answer == STEP_PROMPT_CONTINUE) {
        procedures.ConfigTimeoutTicks = 0;
        unit.DeviceType = 0;
        if (unit.Controller)
            unit.Controller->TypeCode = 0;
        return true;
    }
    target->OnProcedureTerminated(CString());
    if (answer != STEP_PROMPT_SKIP)
        target->ClearPendingUnits();
    target->RunProcedureStep();
    return false;
}

bool CUnitConfiguration::VerifyBlockChecksum(const BYTE* data, int length) { return VerifySum16Trailer(data, length); }

CString CUnitConfiguration::FormatMaskedIp(const CString& ip)
{
    int parts[4] = {0, 0, 0, 0};
    ParseIpParts(ip, parts);
    return CString::Formatted(u"%03d.%03d.%03d.%03d", parts[0], parts[1], parts[2], 1);
}

// ---- the check ----------------------------------------------------------------

void CUnitConfiguration::RequestDeviceConfig(int argument)
{
    (void)argument;
    const CSDeviceRecord* switcher = m_record.SwitcherLink ? &m_record.SwitcherLink->Record() : nullptr;
    if (!switcher || !m_record.Owner)
        return;
    CDeviceSessionRoles& roles = *m_record.Owner;
    m_record.SessionMode = 0;
    unsigned bits = 0;
    int inputCount = 0;
    int outputCount = 0;
    BYTE buffer[SRP_BUFFER_SIZE] = {};
    SrpReplySource source(m_unit, SrpReplySource::TCP_FOR_KIND_3);
    bool anyRecord = false;
    const auto read = [&](const char* tag, int length, int polls) {
        const SrpRecord r = ReadSrpRecord(source, tag, length, polls, buffer);
        anyRecord = anyRecord || r != SrpRecord::Missing;
        return r;
    };

    DeviceUi().Wait(FLUSH_PAUSE_MS);
    source.DropPending();
    m_unit.Link().SendBytes(SRP_REQUEST, SRP_REQUEST_LENGTH);
    DeviceUi().Wait(REQUEST_PAUSE_MS);
    roles.Log().AppendLog(roles.Log().MakeLogTimestamp() + u"Send Device Config Request\r\n");

    const int systemId = m_record.SystemID & 0xFFFF;
    switch (read("SMP", SRP_SMP_LENGTH, SRP_SMP_POLLS)) {
    case SrpRecord::Good: {
        const BYTE* p = buffer;
        if (SrpWord(p) != systemId)
            bits |= BIT_SYSTEM_ID;
        if (!CompareExact(SrpName(p + 4), m_record.NewDeviceName) || p[20] != 0 || !SameAddress(p + 21, m_record.NewMainIPAddress) ||
            !SameAddress(p + 25, m_record.NewMainIPMask) || !SameAddress(p + 29, m_record.NewMainIPGateway))
            bits |= BIT_MAIN;
        const bool modeOk = m_record.NewVideoValid == 0 ? p[33] == 1 : (p[33] == 2 || p[33] == 0);
        if (!modeOk || !SameAddress(p + 34, m_record.NewVideoIPAddress) || !SameAddress(p + 38, m_record.NewVideoIPMask) ||
            !SameAddress(p + 42, m_record.NewVideoIPGateway))
            bits |= BIT_VIDEO;
        break;
    }
    case SrpRecord::BadChecksum: bits |= BIT_SMP_CHECKSUM; break;
    case SrpRecord::Missing: break;
    }
    if (read("SCP", SRP_SCP_LENGTH, SRP_RECORD_POLLS) == SrpRecord::BadChecksum)
        bits |= BIT_SCP_CHECKSUM;
    switch (read("SWB", SRP_SWB_LENGTH, SRP_RECORD_POLLS)) {
    case SrpRecord::Good:
        if (SrpWord(buffer) != systemId)
            bits |= BIT_SYSTEM_ID;
        inputCount = buffer[2];
        outputCount = buffer[3];
        if (inputCount != static_cast<int>(switcher->Inputs.size()))
            bits |= BIT_INPUT_COUNT;
        if (outputCount != static_cast<int>(switcher->Outputs.size()))
            bits |= BIT_OUTPUT_COUNT;
        break;
    case SrpRecord::BadChecksum: bits |= BIT_SWB_CHECKSUM; break;
    case SrpRecord::Missing: break;
    }

    // Names of the NX5700 units' tables sit one place late below 1.6.0.
    const bool compareNames =
        !((m_record.DeviceType == NX5700_ENCODER || m_record.DeviceType == NX5700_DECODER) && m_record.MainVersionNumber < NAMES_IN_PLACE_FIRMWARE);
    const auto checkEntries = [&](const char* tag, int count, const std::vector<std::unique_ptr<IODeviceInfo>>& table,
                                  unsigned checksumBit) {
        for (int i = 0; i < count; ++i) {
            const SrpRecord r = read(tag, SRP_ENTRY_LENGTH, SRP_RECORD_POLLS);
            if (r == SrpRecord::BadChecksum)
                bits |= checksumBit;
            if (r != SrpRecord::Good)
                continue;
            if (const IODeviceInfo* entry = EntryAt(table, i))
                bits |= CompareEntry(buffer, i, *entry, systemId, compareNames);
        }
    };
    checkEntries("SWI", inputCount, switcher->Inputs, BIT_SWI_CHECKSUM);
    checkEntries("SWO", outputCount, switcher->Outputs, BIT_SWO_CHECKSUM);

    if (IsSrpDecoder(m_record.DeviceType)) {
        switch (read("SVW", SRP_SVW_LENGTH, SRP_RECORD_POLLS)) {
        case SrpRecord::Good: {
            const BYTE* p = buffer;
            const IODeviceInfo& own = m_record.OwnIo;
            const bool nx5700 = m_record.DeviceType == NX5700_DECODER;
            const std::span<const SvwPacketField> fields = SvwPacketFields();
            const auto at = [&](const SvwPacketField& f) { return p + f.offset - SVW_FIELDS_BEGIN; };
            if (SrpWord(p) != systemId)
                bits |= BIT_SYSTEM_ID;
            if (!nx5700 && !SameByte(p[2], own.VW_ID))
                bits |= BIT_WALL_ID;
            if (own.VW_ID > 0) {
                bool layout = nx5700 || SameByte(p[3], own.VW_MainHor);
                for (int k = SVW_TABLE_SINGLES; k < SVW_TABLE_WORDS; ++k)
                    layout = layout && SameByte(*at(fields[k]), own.*fields[k].value);
                bool geometry = SameByte(*at(fields[SVW_TABLE_ROTATE]), own.VW_Rotate);
                for (int k = SVW_TABLE_WORDS; k < SVW_TABLE_ROTATE; ++k)
                    geometry = geometry && SameWord(at(fields[k]), own.*fields[k].value);
                if (!layout)
                    bits |= BIT_WALL_LAYOUT;
                if (!geometry)
                    bits |= BIT_WALL_GEOMETRY;
            }
            break;
        }
        case SrpRecord::BadChecksum: bits |= BIT_SVW_CHECKSUM; break;
        case SrpRecord::Missing: break;
        }
    }

    if (!anyRecord)
        bits |= BIT_NO_REPLY;

    CConfigToolTarget* tool = m_record.ConfigWizard;
    if (bits != 0) {
        if (ReportConfigMismatch(m_unit, *this, tool, bits, true))
            ConnectUsbForConfig(tool, 1);
        return;
    }

    if (tool && tool->GetProcedureMode() == 1)
        RunSwitchingTest(m_unit, *tool, buffer, SRP_BUFFER_SIZE);
    DeviceUi().Wait(SUCCESS_PAUSE_MS);
    if (!tool) {
        roles.Log().AppendLog(roles.Log().MakeLogTimestamp() + u"Device \"" + m_record.NewDeviceName + u"\" Configured Successfully");
        return;
    }
    roles.Log().LogTimed(u"AutoConfig: Successfully Done.\r\n");
    tool->SetUnitResult(1);
    tool->SetStatusText(u"Set Device Configuration Successfully.");
    tool->RunProcedureStep();
}

