// The status poll and the control/status file exchange of a switcher run with
// the medical monitoring (SpecControl 1) or courtroom (SpecControl 2)
// interface. A poll step borrows the session's TCP link to ask one unit of the
// switcher's tables, then gives the link back to the device that held it.
// "Control.data" and "Status.data" in the program folder are read and written
// by other software; only their 32-byte layouts are fixed.
#include "device/statusdataexchange.h"

#include <cstdint>
#include <string>

#include "common/addresshelpers.h"
#include "common/programfolders.h"
#include "common/strutil.h"
#include "comm/linkunitgui.h"
#include "comm/mc_linkunit.h"
#include "device/csdevicerecord.h"
#include "device/devicelink.h"
#include "device/neighbours/devicesessionroles.h"
#include "device/neighbours/deviceui.h"
#include "device/unit.h"
#include "platform/files.h"

namespace {

constexpr int MEDICAL = 1;
constexpr int COURTROOM = 2;
constexpr int FILE_RECORD_SIZE = 32;
constexpr int MAX_SEQUENCE = 32767;
constexpr int EXCHANGE_CYCLE = 10;  // "Status.data" is read on every eleventh exchange
constexpr int QUERY_POLL_MS = 50;
constexpr int MMS_QUERY_POLLS = 10;
constexpr int INPUT_QUERY_POLLS = 20;
constexpr int MIN_PENDING_BYTES = 5;
constexpr int OUTPUT_TABLE_SIZE = 256;
// Keeps a run of digits in an answer from overflowing its number.
constexpr int MAX_ANSWER_NUMBER = 100000;

constexpr const char16_t* LOOPBACK_ADAPTER = u"127.000.000.001";
constexpr const char* MMS_ANSWER = "MMS mode: ";
constexpr int MMS_ANSWER_LENGTH = 10;
constexpr const char* INPUTS_ANSWER = "Inputs: ";
constexpr int INPUTS_ANSWER_LENGTH = 8;

// One poll step and one file exchange at a time, for all devices (the GUI's
// handlers may call the exchange while a step waits).
bool g_pollBusy = false;
bool g_exchangeBusy = false;
int g_exchangeCounter = 0;

bool SendQuery(CDeviceSessionRoles& roles, const char16_t* text)
{
    const std::string bytes = ToStdString(text);
    return roles.Link().SendTcp(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<int>(bytes.size())) != 0;
}

IODeviceInfo* EntryAt(std::vector<std::unique_ptr<IODeviceInfo>>& table, int number)
{
    if (number < 1 || number > static_cast<int>(table.size()))
        return nullptr;
    return table[number - 1].get();
}

// Waits for the answer in steps of 50 ms and hands each received byte to
// `take`, which returns false once the answer is complete.
// The waits run the event loop: while the answer is read, the session's own
// handler of received TCP data leaves the bytes in the ring.
template <class Take>
void ReadAnswer(CDeviceSessionRoles& roles, int polls, Take take)
{
    struct RingHold {
        CDeviceSessionRoles& roles;
        explicit RingHold(CDeviceSessionRoles& f) : roles(f) { roles.Link().HoldTcpRxRing(true); }
        ~RingHold() { roles.Link().HoldTcpRxRing(false); }
        RingHold(const RingHold&) = delete;
        RingHold& operator=(const RingHold&) = delete;
    } hold(roles);
    for (int i = 0; i < polls; ++i) {
        DeviceUi().Wait(QUERY_POLL_MS);
        const int pending = roles.Link().GetTcpRxCount();
        if (pending < MIN_PENDING_BYTES)
            continue;
        for (int n = 0; n < pending; ++n) {
            BYTE b = 0;
            if (!roles.Link().ReadTcpRxByte(b))
                break;
            if (!take(static_cast<char>(b)))
                return;
        }
    }
}

void AppendDigit(int& number, char c)
{
    if (number < MAX_ANSWER_NUMBER)
        number = number * 10 + (c - '0');
}

void PutInt32(std::string& record, int at, int value)
{
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        record[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

int GetInt32(const std::string& data, int at)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<BYTE>(data[at + i])) << (8 * i);
    return static_cast<int>(v);
}

CString ProgramFile(const char16_t* name)
{
    return ProgramFolders().ProgramFolder + name;
}

// The MMS mode of an encoder: "MMS mode: d,m"; m (0..4) is kept.
bool QueryMmsMode(CUnit& unit, IODeviceInfo& entry)
{
    CDeviceSessionRoles& roles = *unit.Record().Owner;
    unit.Link().DisconnectTcp();
    roles.Link().ConnectTcp(FormatIpPlain(entry.IP), u"23");
    SendQuery(roles, u"SPCMMSGET\r");
    bool changed = false;
    int position = 0;
    ReadAnswer(roles, MMS_QUERY_POLLS, [&](char c) {
        if (position < MMS_ANSWER_LENGTH) {
            position = c == MMS_ANSWER[position] ? position + 1 : 0;
            return true;
        }
        if (position == MMS_ANSWER_LENGTH) {  // the first digit, not kept
            ++position;
            return true;
        }
        if (position == MMS_ANSWER_LENGTH + 1) {
            position = c == ',' ? position + 1 : 0;
            return true;
        }
        if (c >= '0' && c <= '4') {
            const int mode = c - '0';
            changed = entry.MmsMode != mode;
            entry.MmsMode = mode;
        }
        return false;
    });
    unit.Link().DisconnectTcp();
    return changed;
}

// The input a decoder shows: "Inputs: n,m" up to a character below '0'.
// Output 4 reports the courtroom's selected input; outputs 1-3 their bank
// and input.
bool QueryInput(CUnit& unit, int (&bankFlags)[5], IODeviceInfo& entry, bool outputFour)
{
    CSDeviceRecord& d = unit.Record();
    CDeviceSessionRoles& roles = *d.Owner;
    unit.Link().DisconnectTcp();
    roles.Link().ConnectTcp(FormatIpPlain(entry.IP), u"23");
    SendQuery(roles, u"SPCINGET\r");
    int position = 0;
    int first = 0;
    int second = 0;
    int commas = 0;
    bool ended = false;
    ReadAnswer(roles, INPUT_QUERY_POLLS, [&](char c) {
        if (position < INPUTS_ANSWER_LENGTH) {
            position = c == INPUTS_ANSWER[position] ? position + 1 : 0;
            return true;
        }
        ++position;
        if (c == ',') {
            ++commas;
        } else if (c < '0') {
            ended = true;
            return false;
        } else if (commas == 0) {
            AppendDigit(first, c);
        } else if (commas == 1) {
            AppendDigit(second, c);
        }
        return true;
    });
    unit.Link().DisconnectTcp();
    if (!ended || first < 1 || first > d.NumInputs)
        return false;

    bool changed = false;
    int n = first;
    if (outputFour) {
        if (n > 4)
            n -= 4;
        if (d.GuiSelectedOutput != n) {
            entry.Input = n;
            d.GuiSelectedOutput = n;
            changed = true;
        }
    } else {
        const int bank = n <= 4 ? 0 : 1;
        if (bank == 1)
            n -= 4;
        // Inputs past the second set of four have no bank flag.
        if (n >= 1 && n <= 4 && bankFlags[n] != bank) {
            bankFlags[n] = bank;
            changed = true;
        }
        if (entry.Input != n) {
            entry.Input = n;
            changed = true;
        }
    }
    if (second > 0 && second != entry.SecondInput) {
        entry.SecondInput = second;
        changed = true;
    }
    return changed;
}

bool MmsQueryAllowed(const CSDeviceRecord& d)
{
    const CDeviceSessionRoles& roles = *d.Owner;
    if (IsSameIp(roles.Records().GetLocalAdapterAddress(), LOOPBACK_ADAPTER))
        return false;
    const bool preview = roles.Panels().GetMmsPreviewSetting() != 0;
    if (d.SpecControl == MEDICAL)
        return !(d.LiveFeedsFlag != 0 && preview);
    return !preview;
}

std::string ControlRecord(const CSDeviceRecord& d, int sequence)
{
    std::string record(FILE_RECORD_SIZE, '\0');
    PutInt32(record, 0, sequence);
    if (d.SpecControl == COURTROOM) {
        record[8] = static_cast<char>(d.AllMuteState & 0xFF);
        return record;
    }
    const int selected = d.GuiSelectedOutput;
    const bool inTable = selected >= 0 && selected < OUTPUT_TABLE_SIZE;
    static const BYTE loopback[4] = {127, 0, 0, 1};
    const BYTE* address = inTable ? d.GuiAddresses[selected] : loopback;
    for (int i = 0; i < 4; ++i)
        record[4 + i] = static_cast<char>(address[i]);
    record[8] = static_cast<char>(d.SpeakerState & 0xFF);
    record[12] = static_cast<char>(d.MicrophoneState & 0xFF);
    record[16] = static_cast<char>(d.ThirdStateValue & 0xFF);
    // No output selected: no reset flags to report.
    record[20] = static_cast<char>(inTable ? d.GuiTable[selected] & 0xFF : 0);
    record[24] = static_cast<char>(selected & 0xFF);
    return record;
}

void WriteControlFile(const CSDeviceRecord& d, int& controlSequence)
{
    const int next = controlSequence >= MAX_SEQUENCE ? 0 : controlSequence + 1;
    // The number moves on only when the record was written.
    if (platform::WriteWholeFile(ProgramFile(u"Control.data"), ControlRecord(d, next)))
        controlSequence = next;
}

// Takes the other software's answer; true when a shown state changed.
bool TakeStatusFile(CSDeviceRecord& d, int& statusSequence)
{
    std::string data;
    if (!platform::ReadWholeFile(ProgramFile(u"Status.data"), data) || data.size() < FILE_RECORD_SIZE)
        return false;
    const int sequence = GetInt32(data, 0);
    if (sequence == statusSequence)
        return false;
    statusSequence = sequence;
    const int selected = d.GuiSelectedOutput;
    if (selected < 0)
        return false;
    bool changed = false;
    const int speaker = static_cast<BYTE>(data[8]);
    if (speaker != d.SpeakerState) {
        d.SpeakerState = speaker;
        changed = true;
    }
    d.MicrophoneState = static_cast<BYTE>(data[12]);
    if (d.MicrophoneState != 0)
        changed = true;
    d.ThirdStateValue = static_cast<BYTE>(data[16]);
    if (selected < OUTPUT_TABLE_SIZE && data[20] != 0) {
        d.GuiTable[selected] &= ~1;
        if (d.Owner)
            d.Owner->Log().LogTimed(CString::Formatted(u"Clear Reset Command of Output %d\r\n", selected));
    }
    return changed;
}

}  // namespace

void CStatusDataExchange::ReadStatus()
{
    CSDeviceRecord& d = m_unit.Record();
    if (d.SpecControl == MEDICAL || d.SpecControl == COURTROOM)
        LoadControlAndStatusData();
    if (!d.Owner || g_pollBusy)
        return;
    g_pollBusy = true;
    bool changed = false;

    if (d.SpecControl == MEDICAL) {
        if (StatusPollStep > d.NumInputs)
            StatusPollStep = 0;
        if (StatusPollStep > 0 && MmsQueryAllowed(d)) {
            if (IODeviceInfo* input = EntryAt(d.Inputs, StatusPollStep)) {
                CUnit* holder = d.Owner->Link().GetTcpLinkDevice();
                changed |= QueryMmsMode(m_unit, *input);
                if (holder)
                    holder->Link().ConnectTcp();
            }
        }
        ++StatusPollStep;
    } else if (d.SpecControl == COURTROOM) {
        CUnit* holder = d.Owner->Link().GetTcpLinkDevice();
        if (StatusPollStep > 6) {
            StatusPollStep = 0;
            if (d.NumOutputs > 3)
                if (IODeviceInfo* four = EntryAt(d.Outputs, 4))
                    changed |= QueryInput(m_unit, BankFlags, *four, true);
        }
        if (StatusPollStep >= 1 && StatusPollStep <= 3) {
            if (IODeviceInfo* output = EntryAt(d.Outputs, StatusPollStep))
                changed |= QueryInput(m_unit, BankFlags, *output, false);
        } else if (StatusPollStep > 3 && MmsQueryAllowed(d)) {
            if (IODeviceInfo* input = EntryAt(d.Inputs, StatusPollStep - 3))
                changed |= QueryMmsMode(m_unit, *input);
        }
        ++StatusPollStep;
        if (holder)
            holder->Link().ConnectTcp();
    }

    if (changed) {
        if (CLinkUnitGui* gui = m_unit.LinkGui())
            gui->RefreshGui();
        m_unit.LinkUnit().RepaintWindow();
    }
    g_pollBusy = false;
}

void CStatusDataExchange::LoadControlAndStatusData()
{
    CSDeviceRecord& d = m_unit.Record();
    if (g_exchangeBusy)
        return;
    g_exchangeBusy = true;
    if (++g_exchangeCounter > EXCHANGE_CYCLE)
        g_exchangeCounter = 0;

    if (d.SpecControl == COURTROOM && d.ControlFileFlag)
        WriteControlFile(d, ControlSequence);
    if (d.SpecControl == MEDICAL) {
        if (d.ControlFileFlag)
            WriteControlFile(d, ControlSequence);
        if (g_exchangeCounter == 0 && TakeStatusFile(d, StatusSequence)) {
            if (CLinkUnitGui* gui = m_unit.LinkGui())
                gui->RefreshGui();
            m_unit.LinkUnit().RepaintWindow();
        }
    }
    g_exchangeBusy = false;
}
