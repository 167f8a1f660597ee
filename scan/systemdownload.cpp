/*
 * Loads a system's switch tables into one device, or into a list of devices in turn, as a state
 * machine driven by a timer. Start takes the target from the loading dialog and starts the timer;
 * each Step then runs one state: connect and reset, one record per input, one per output, then the
 * finish command. The next command goes out only after a reply, and a failed send leaves the state
 * at Abort, which the following tick turns into the end of the run. When a device of the 4K kinds
 * is finished, the run either starts over at Connect for the next unit or closes. Messages collect
 * in m_strStatus, which Step hands to the dialog.
 */
#include "scan/systemdownload.h"

#include <algorithm>
#include <cstdio>

#include "comm/mc_texthelpers.h"
#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "scan/loadeddecoderwall.h"
#include "scan/switcherloading.h"

namespace {

constexpr const char16_t* kStatusZero = u"STATUS[0]";
// Only this many characters at the end of a line are searched for the status. STATUS[123,240] with
// its "\r" is exactly 16 long.
constexpr int kStatusTail = 16;
// The length of "STATUS[0]" with its "\r".
constexpr int kShortestReply = 10;

// The refusal codes of a record and their messages; an output has no 242.
const char16_t* RefusalText(bool input, int code)
{
    // Null means the code has no message; AwaitRecord then neither aborts nor repeats, but waits
    // on until its ticks run out.
    switch (code) {
    case 240:
        return input ? u"Error: TX %d has Wrong Index." : u"Error: RX %d has Wrong Index.";
    case 241:
        return input ? u"Error: TX %d has Duplicated MAC Address." : u"Error: RX %d has Duplicated MAC Address.";
    case 242:
        return input ? u"Error: TX %d has Duplicated Group ID." : nullptr;
    default:
        return nullptr;
    }
}

// The address must match first. If both sides have a MAC it alone decides, so an equal name does
// not help a unit with another MAC; names count only when a MAC is missing.
bool IsExpectedUnit(const CSDevice& unit, const IODeviceInfo& entry)
{
    if (!IsSameIp(unit.MainIPAddress, entry.IP))
        return false;
    if (!unit.MainMAC.IsEmpty() && !entry.MAC.IsEmpty())
        return unit.MainMAC.CompareNoCase(entry.MAC) == 0;
    return CompareExact(unit.DeviceName, entry.Name);
}

}  // namespace

CString SwitchRecordMac(const CString& mac)
{
    CString out;
    // Takes two characters at 0, 3, 6, 9, 12 and 15 and so drops the separators, whatever they
    // are: aa-bb-cc-dd-ee-ff becomes aabbccddeeff.
    for (int at = 0; at <= 15; at += 3)
        out += mac.Mid(at, 2);
    return out;
}

CString SwitchRecordIp(const CString& ip)
{
    int part[4] = {0, 0, 0, 0};
    const std::string text = ToStdString(ip);
    // Parsing stops at the first part that does not fit, and the parts after it stay 0.
    std::sscanf(text.c_str(), "%d.%d.%d.%d", &part[0], &part[1], &part[2], &part[3]);
    CString out;
    // Two hex digits per part keep the field at eight characters: 10, 0, 2, 255 gives 0A0002FF.
    // The mask holds that width for a part above 255, of which only the low byte is sent.
    for (int p : part)
        out += CString::Formatted(u"%02X", static_cast<unsigned>(p) & 0xFFu);
    return out;
}

CString SwitchRecordName(const CString& name)
{
    CString out = name;
    // Shorter names are filled to 16 characters and longer ones are not cut. Spaces inside the
    // name turn into dots along with the filling: "Room 1" becomes "Room.1" and ten dots.
    while (out.GetLength() < 16)
        out += u" ";
    return ReplaceCharInText(out, u' ', u'.');
}

CString BuildSwitchTableRecord(const char16_t* word, int number, const IODeviceInfo& entry, int field, bool withName)
{
    // The name is tested only when it is sent. SendRecord takes the empty result as a reason to
    // abort.
    if (!IsConsoleSafeText(entry.MAC) || (withName && !IsConsoleSafeText(entry.Name)))
        return CString();
    // With a full MAC the fixed part is 32 characters: a word of 4, number 4, MAC 12, address 8
    // and field 4. Input 3 with field 12 starts with SWTA0003 and ends with 0012, before the
    // optional name and the "\r".
    CString record = CString(word) + CString::Formatted(u"%04d", number) + SwitchRecordMac(entry.MAC) +
                     SwitchRecordIp(entry.IP) + CString::Formatted(u"%04d", field);
    if (withName)
        record += SwitchRecordName(entry.Name);
    return record + u"\r";
}

CString SwitchStatusPart(const CString& line)
{
    // Short lines and lines without a status give an empty text, which ReadReply counts as a tick
    // without a reply.
    if (line.GetLength() < kShortestReply)
        return CString();
    const CString tail = line.Right(kStatusTail);
    const int at = tail.Find(u"STATUS");
    return at < 0 ? CString() : tail.Mid(at);
}

// The 9 is the length of kStatusZero and must change with it; whatever follows, such as the "\r",
// is not compared.
bool IsSwitchStatusZero(const CString& status) { return CompareExact(status.Left(9), kStatusZero); }

// `code` is set only for Refused. The awaited number is part of both patterns, so for number 5
// "STATUS[5,241]\r" is Refused with code 241, while "STATUS[4,0]\r", a reply to another record, is
// Other.
SwitchReplyKind ParseSwitchRecordReply(const CString& status, int number, int& code)
{
    // Without the line's last character (its "\r").
    const CString text = status.Left(status.GetLength() - 1);
    const CString ack = CString::Formatted(u"STATUS[%d,0]", number);
    if (CompareExact(text.Left(ack.GetLength()), ack))
        return SwitchReplyKind::Acknowledged;
    const CString head = CString::Formatted(u"STATUS[%d,", number);
    if (!CompareExact(text.Left(head.GetLength()), head))
        return SwitchReplyKind::Other;
    // The search starts one character after the comma, so "STATUS[5,]" finds no bracket and counts
    // as Other instead of a refusal with code 0.
    const int close = text.Find(u']', head.GetLength() + 1);
    if (close < 0)
        return SwitchReplyKind::Other;
    // The code in decimal; what follows its digits is not read.
    const CString digits = text.Mid(head.GetLength(), close - head.GetLength());
    code = 0;
    // The limit stops long digit strings before they overflow: the largest code that can result is
    // 999999.
    for (int i = 0; i < digits.GetLength() && code < 100000; ++i) {
        const char16_t c = digits.GetAt(i);
        if (c < u'0' || c > u'9')
            break;
        code = code * 10 + (c - u'0');
    }
    return SwitchReplyKind::Refused;
}

std::vector<CSDevice*> MatchSystemDownloadUnits(const CSDevice& system, const std::vector<CSDevice*>& encoders,
                                                const std::vector<CSDevice*>& decoders, CString& missing)
{
    // Matched units come back inputs first, then outputs, in table order. `missing` is added to,
    // not cleared, and the units that did match are returned even when others are missing.
    std::vector<CSDevice*> units;
    const auto match = [&](const std::vector<std::unique_ptr<IODeviceInfo>>& table,
                           const std::vector<CSDevice*>& found, const char16_t* kind) {
        for (const auto& entry : table) {
            if (!entry)
                continue;
            CSDevice* unit = nullptr;
            // The first match in list order is taken. A matched unit is not set aside, so two
            // entries that describe the same unit put it into the result twice.
            for (CSDevice* candidate : found)
                if (candidate && IsExpectedUnit(*candidate, *entry)) {
                    unit = candidate;
                    break;
                }
            if (unit)
                units.push_back(unit);
            else
                missing += CString(kind) + entry->Name + u" (" + entry->MAC + u", " + ShownAddress(entry->IP) + u")\r\n";
        }
    };
    match(system.Inputs, encoders, u"ENC:");
    match(system.Outputs, decoders, u"DEC:");
    return units;
}

// ---------------------------------------------------------------------------

bool CSystemDownload::Is4k() const
{
    const CSDevice* s = m_host.SystemSwitcher();
    // Both switcher types count as 4K here, so type 44 also gets names in its records and the pass
    // through several units.
    return s && (s->DeviceType == 43 || s->DeviceType == 44);
}

void CSystemDownload::Log(const CString& text) { m_host.AppendLog(m_host.MakeLogTimestamp() + text); }

bool CSystemDownload::Start()
{
    CSwitcherLoadingView* dlg = m_host.LoadingDialog();
    if (!m_host.SystemSwitcher() || !dlg)
        return false;
    m_strName = dlg->m_strTargetName;
    m_strMac = dlg->m_strTargetMac;
    m_nPort = dlg->m_nPort;
    m_strIp = dlg->m_strAddress;
    m_bUsb = dlg->m_nUsb != 0;
    // Without an address in the dialog the run goes through its unit list. m_nNextUnit is moved
    // past the unit taken, so while that one loads it stands at its position plus one; Step and
    // OnFinished rely on this. Only a USB run may start with no address at all.
    if (m_strIp.IsEmpty()) {
        const int p = dlg->m_nNextUnit;
        if (p >= 0 && p < static_cast<int>(dlg->m_arrUnits.size()) && dlg->m_arrUnits[static_cast<size_t>(p)]) {
            m_strIp = dlg->m_arrUnits[static_cast<size_t>(p)]->MainIPAddress;
            dlg->m_nNextUnit = p + 1;
        } else if (!m_bUsb) {
            return false;
        }
    }
    dlg->SetDeviceIp(m_strIp);
    m_host.ChooseTarget(m_strIp, m_bUsb);
    m_nTicks = 0;
    m_nRepeat = 0;
    m_nInput = 1;
    m_nOutput = 1;
    m_nState = Connect;
    // Started last, so the first Step finds the target, counters and state in place.
    m_host.StartStepTimer();
    return true;
}

IODeviceInfo* CSystemDownload::Entry(bool input, int number) const
{
    const CSDevice* s = m_host.SystemSwitcher();
    // `number` counts from 1, so 1 reads slot 0. Null stands for a number outside the table or the
    // declared count as well as for an empty slot.
    if (!s || number < 1)
        return nullptr;
    const auto& table = input ? s->Inputs : s->Outputs;
    const int declared = input ? s->NumInputs : s->NumOutputs;
    if (number > static_cast<int>(table.size()) || number > declared)
        return nullptr;
    return table[static_cast<size_t>(number - 1)].get();
}

bool CSystemDownload::Send(const CString& command, int next, bool clearFirst)
{
    // Set to Abort up front so that every early return leaves the run failing; only a completed
    // send moves on to `next`.
    m_nState = Abort;
    if (command.IsEmpty())
        return false;
    // Drops text left from before, which could otherwise be read as the reply to this command.
    if (clearFirst)
        m_host.ClearTcpReceived();
    std::string bytes;
    if (!ToCommandBytes(command, bytes) || !m_host.SendOnRoute(bytes))
        return false;
    m_nState = next;
    return true;
}

bool CSystemDownload::SendAndReport(const CString& command, int next, const CString& sent, const CString& failed)
{
    const bool ok = Send(command, next);
    const CString& text = ok ? sent : failed;
    Log(text + u"\r\n");
    m_strStatus = text;
    return ok;
}

void CSystemDownload::SetProgress(int percent)
{
    if (CSwitcherLoadingView* dlg = m_host.LoadingDialog())
        dlg->SetProgress(std::max(0, std::min(100, percent)));
}

// The share of the whole list done: the units loaded before this one, and
// `sent` of this unit's declared entries.
void CSystemDownload::ShowRecordProgress(int sent)
{
    const CSDevice* s = m_host.SystemSwitcher();
    const int total = s ? s->NumInputs + s->NumOutputs : 0;
    // Also guards the division below.
    if (total <= 0)
        return;
    // Multiplying before dividing keeps the fraction until the end. For the second of four units
    // (m_nBase 1, m_nFactor 4) with 20 entries, 10 of them sent, this is 100 * (10 + 20) / 80 =
    // 37.
    SetProgress(static_cast<int>(100LL * (sent + m_nBase * total) / (static_cast<long long>(total) * m_nFactor)));
}

// Records skip the empty slots of their table; past the inputs' end the
// outputs follow, past the outputs' end the finish command.
void CSystemDownload::SendRecord(bool input, bool first)
{
    // Used without a null test: Step, which leads to every call, has already returned if there is
    // no switcher.
    const CSDevice* s = m_host.SystemSwitcher();
    // A reference, so slots skipped here move the member itself and AwaitRecord checks the reply
    // against the number really sent.
    int& number = input ? m_nInput : m_nOutput;
    const int size = static_cast<int>(input ? s->Inputs.size() : s->Outputs.size());
    const int declared = input ? s->NumInputs : s->NumOutputs;
    while (number <= size && number <= declared && !Entry(input, number))
        ++number;
    const IODeviceInfo* entry = Entry(input, number);
    m_nTicks = 0;
    // The table is done. The next stage starts in this same tick, and a system whose inputs are
    // all empty goes straight on to its outputs.
    if (!entry) {
        m_nRepeat = 0;
        if (input)
            SendRecord(false, true);
        else
            SendFinish();
        return;
    }
    const bool is4k = Is4k();
    const CString kind = input ? u"TX" : u"RX";
    // An output's number field: its system ID on the 4K kinds, else the routed input's ID.
    const int field = input || !is4k ? entry->Input : entry->SysID;
    const CString record = BuildSwitchTableRecord(input ? u"SWTA" : u"SWRA", number, *entry, field, is4k);
    if (record.IsEmpty()) {
        m_nState = Abort;
        m_strStatus = u"Error: " + kind + CString::Formatted(u" %d name or MAC holds characters that cannot be sent.", number);
        Log(m_strStatus + u"\r\n");
        return;
    }
    if (!Send(record, input ? AwaitInput : AwaitOutput)) {
        Log(u"Error: Can't send " + kind + u" Info command.\r\n");
        m_strStatus = u"Error: Can't send " + kind + CString::Formatted(u" %d Info command.", number);
        return;
    }
    // m_nRepeat is above 0 only when AwaitRecord asked for the same record again.
    m_strStatus = kind + CString::Formatted(m_nRepeat == 0 ? u" %d info Sent." : u" %d info Sent (Repeat).", number);
    // For outputs all declared inputs count as done: with 8 inputs, output 3 shows 11 entries. The
    // first output shows only the inputs, and the first input moves nothing.
    if (!input)
        ShowRecordProgress((first ? 0 : number) + s->NumInputs);
    else if (!first)
        ShowRecordProgress(number);
    Log(m_strStatus + u"\r\n");
}

void CSystemDownload::SendFinish()
{
    // The last output's reply was read: nothing waits in the received text.
    if (!Send(u"SWCU\r", AwaitFinish, false)) {
        Log(u"Error: Can't send Finish Matrix command.\r\n");
        m_strStatus = u"Error: Can't send Finish Matrix command.";
        return;
    }
    Log(u"Finish Switcher command Sent. Saving...\r\n");
    const CSwitcherLoadingView* dlg = m_host.LoadingDialog();
    // 100 is shown only for a single device (0) or the last of a list. With three units the value
    // is 1, 2 and 3 in turn, and only 3 fills the bar.
    const int p = dlg ? dlg->m_nNextUnit : 0;
    const int units = dlg ? static_cast<int>(dlg->m_arrUnits.size()) : 0;
    if (p == 0 || p >= units)
        SetProgress(100);
    m_strStatus = u"Finish Switcher command Sent. Saving...";
}

// -1: time-out (or terminate request); 0: no status line this tick; 1: a
// status line in `status`.
int CSystemDownload::ReadReply(int limit, bool terminate, CString& status)
{
    // A terminate request is reported as a time-out; OnTimeout tells the two apart. The caller's
    // waiting state decides the limit.
    if (m_nTicks >= limit || terminate)
        return -1;
    ++m_nTicks;
    status = SwitchStatusPart(m_host.TakeReplyLine());
    return status.IsEmpty() ? 0 : 1;
}

void CSystemDownload::OnTimeout(bool terminate)
{
    // Kept because the message depends on the state that was waiting, which the next line
    // overwrites.
    const int state = m_nState;
    m_nState = Abort;
    if (terminate) {
        Log(u"Terminated by User\r\n");
        m_strStatus = u"Terminated by User.";
        return;
    }
    switch (state) {
    case AwaitReset:
        m_strStatus = u"Timeout: The device " + m_strIp + u" is not Detected.";
        Log(m_strStatus + u"\r\n");
        break;
    case AwaitInput:
        Log(u"Timeout: TX Device Not Added.\r\n");
        m_strStatus = CString::Formatted(u"Timeout: TX %d Device Not Added.", m_nInput);
        break;
    case AwaitOutput:
        Log(u"Timeout: RX Device Not Added.\r\n");
        m_strStatus = CString::Formatted(u"Timeout: RX %d Device Not Added.", m_nOutput);
        break;
    default:
        Log(u"Timeout: Download switcher Not Finished\r\n");
        m_strStatus = u"Timeout: Download switcher Not Finished.";
        break;
    }
}

void CSystemDownload::AwaitRecord(bool input, bool terminate)
{
    CString status;
    const int got = ReadReply(REPLY_TICKS, terminate, status);
    if (got < 0) {
        OnTimeout(terminate);
        return;
    }
    if (got == 0)
        return;
    // The reply must name this number, so the counter may move only after an acknowledgement.
    int& number = input ? m_nInput : m_nOutput;
    int code = 0;
    switch (ParseSwitchRecordReply(status, number, code)) {
    case SwitchReplyKind::Acknowledged:
        // Only the counter and state change here; the next record goes out on the following tick.
        ++number;
        m_nRepeat = 0;
        m_nState = input ? SendInput : SendOutput;
        break;
    case SwitchReplyKind::Refused:
        if (const char16_t* text = RefusalText(input, code)) {
            m_strStatus = CString::Formatted(text, number);
            Log(m_strStatus + u"\r\n");
            m_nState = Abort;
        }
        break;
    case SwitchReplyKind::Other:
        // The number stays, so the same record is sent again. Once the repeats are used up, other
        // replies are ignored until the time-out ends the wait.
        if (m_nRepeat < MAX_REPEATS) {
            ++m_nRepeat;
            m_nState = input ? SendInput : SendOutput;
        }
        break;
    }
}

void CSystemDownload::EndRun(bool unknown, const CString& logLine)
{
    // Set first, so a further tick finds nothing to do.
    m_nState = Idle;
    if (m_host.HasTarget())
        m_host.ReleaseTarget();
    else
        m_host.DisconnectTcp();
    Log(logLine);
    m_host.StopStepTimer();
    if (CSwitcherLoadingView* dlg = m_host.LoadingDialog()) {
        // For a known failure m_strStatus keeps the message set by the state that failed, and Step
        // shows it.
        if (unknown)
            m_strStatus = u"Unknown Error in Downloading switcher.";
        // Result 0 means failed and 1 loaded; it is set before the done message is posted so that
        // the receiver finds it.
        dlg->m_nResult = 0;
        m_host.PostLoadingDone();
    }
}

void CSystemDownload::OnFinished()
{
    CSwitcherLoadingView* dlg = m_host.LoadingDialog();
    const CString done = u"System Configuration Loaded Successfully!!!\rPlease re-scan network now.";
    if (dlg && Is4k()) {
        // Must run while m_strIp and the link still belong to the device just loaded, as both
        // change below.
        SendWallSettings();
        const int p = dlg->m_nNextUnit;
        const int units = static_cast<int>(dlg->m_arrUnits.size());
        // `p` is the position of the next unit, 0 when the address came from the dialog. After the
        // first of three units it is 1: unit 1 becomes the target and m_nNextUnit moves to 2.
        if (p > 0 && p < units && dlg->m_arrUnits[static_cast<size_t>(p)]) {
            m_strStatus = u"System Configuration Loaded.";
            m_strIp = dlg->m_arrUnits[static_cast<size_t>(p)]->MainIPAddress;
            dlg->m_nNextUnit = p + 1;
            m_nTicks = 0;
            m_nRepeat = 0;
            m_nInput = 1;
            m_nOutput = 1;
            // The caller has set Idle, so this is what keeps the run going: the next tick connects
            // to the new address, with the timer still running.
            m_nState = Connect;
            m_host.DisconnectTcp();
            // The next unit has its own link: a target chosen for this one
            // must not carry the next unit's tables.
            if (!m_bUsb) {
                m_host.ReleaseTarget();
                m_host.ChooseTarget(m_strIp, false);
            }
            dlg->SetDeviceIp(m_strIp);
            return;
        }
        m_strStatus = p > 0 ? CString(u"All System Configurations Loaded Successfully!!!\rPlease re-scan network now.")
                            : done;
        dlg->SetDeviceIp(CString());
        m_host.DisconnectTcp();
        SetProgress(100);
        m_host.StopStepTimer();
        m_host.ReleaseTarget();
        dlg->m_nResult = 1;
        m_host.PostLoadingDone();
        return;
    }
    m_strStatus = done;
    if (dlg)
        dlg->SetDeviceIp(CString());
    m_host.DisconnectTcp();
    m_host.StopStepTimer();
    m_host.ReleaseTarget();
    if (dlg)
        dlg->m_nResult = 1;
    m_host.ShowDownloadMessage(u"Switcher configuration loaded successfully. Please power cycle Master Controller, "
                               u"then perform a new Network Scan after 20 second bootup time.");
    // The dialog is asked for again because it may have gone while the message was shown.
    if (m_host.LoadingDialog())
        m_host.PostLoadingDone();
}

void CSystemDownload::SendWallSettings()
{
    CSDevice* system = m_host.SystemSwitcher();
    if (!system)
        return;
    if (!system->VideoWalls.empty())
        Log(u"Load Video Walls Configuration\r\n");
    // The device is recognised by m_strIp, the address of the unit just loaded.
    const LoadedDecoderWall found = FindLoadedDecoderWall(*system, m_host.DecoderUnits(), m_strIp);
    m_host.Pause(WALL_PACKET_PAUSE_MS);
    if (!found.output)
        return;  // an encoder, or a decoder no output links to
    // The packet is binary; building the string from iterators keeps zero bytes that a C string
    // would end at. A failed send is only logged and the unit still counts as loaded.
    const SvwPacket packet = ApplyLoadedDecoderWall(found);
    // The tables went on this route, so the packet does too (on the USB
    // route the frame's TCP link is not connected).
    if (!m_host.SendOnRoute(std::string(packet.begin(), packet.end())))
        Log(u"Error: can't set Video Wall Settings\r\n");
}

void CSystemDownload::Step()
{
    CSwitcherLoadingView* dlg = m_host.LoadingDialog();
    // Starts from the text on show, so a tick that has nothing to report leaves it unchanged.
    if (dlg)
        m_strStatus = dlg->m_strStatus;
    CSDevice* system = m_host.SystemSwitcher();
    if (!system) {
        // Nothing left to load into: the run ends here, once.
        m_nState = Idle;
        m_host.StopStepTimer();
        if (dlg) {
            dlg->SetStatusText(u"Loading Switcher not Exist");
            dlg->m_nResult = 0;
            m_host.PostLoadingDone();
        }
        return;
    }
    // Turns away a tick that arrives while an earlier Step is still running, for instance during a
    // message or a pause. Every return after the flag is set has to clear it, or the run stands
    // still.
    if (m_bBusy)
        return;
    m_bBusy = true;
    const bool terminate = dlg && dlg->m_nTerminate > 0;
    const int p = dlg ? dlg->m_nNextUnit : 0;
    // Units done before this one, and units in all: with m_nNextUnit 3 in a list of five the base
    // is 2 and the factor 5, so progress starts at 40 percent.
    m_nBase = p > 0 ? p - 1 : 0;
    m_nFactor = p > 0 ? std::max<int>(1, static_cast<int>(dlg->m_arrUnits.size())) : 1;

    // A terminate request while the link is down ends the run on the next tick.
    bool act = true;
    // A dropped TCP link is reopened only before the reset reply or before an input record, and
    // only without a chosen target, which does not use that link.
    if (!m_host.HasTarget() && !m_host.IsTcpLinkUp() && (m_nState == AwaitReset || m_nState == SendInput)) {
        if (terminate) {
            Log(u"Terminated by User\r\n");
            m_strStatus = u"Terminated by User.";
            m_nState = Abort;
            // The switch then runs as Idle, so the message is shown in this tick and EndRun
            // follows in the next.
            act = false;
        } else if (!m_host.ConnectRoute(m_strIp, m_nPort)) {
            m_host.DisconnectTcp();
            m_host.ShowDownloadError(u"Recreate Socket failed. Please check Network connection.", FAILED_CAPTION);
            // Returns before the state machine; the next tick finds Abort and ends the run.
            m_nState = Abort;
            m_bBusy = false;
            return;
        }
    }
    m_host.KeepLinkAlive();

    CString status;
    switch (act ? m_nState : Idle) {
    case Idle:
        break;
    case Connect: {
        m_nTicks = 0;
        m_nRepeat = 0;
        m_nInput = 1;
        m_nOutput = 1;
        // Holds for every failure below; only a reset command that was really sent replaces it
        // with AwaitReset.
        m_nState = Abort;
        if (!m_host.ConnectRoute(m_strIp, m_nPort)) {
            m_host.DisconnectTcp();
            m_host.ShowDownloadError(u"Create Socket failed. Please check Network connection of device " + m_strIp + u".",
                                     FAILED_CAPTION);
            m_bBusy = false;
            return;
        }
        m_host.ClearRouteReceived();
        if (!m_host.HasTarget() && !m_host.IsTcpLinkUp()) {
            m_host.ShowDownloadError(
                u"Send Project Image failed. Socket not Opened. Please check Network connection of device " + m_strIp + u".",
                FAILED_CAPTION);
            break;
        }
        Log(u"Start Loading to Device: " + m_strIp + u"\r\n");
        SendAndReport(u"SWCR\r", AwaitReset, u"Reset Switcher command Sent.", u"Error: Can't send Reset Switcher command.");
        break;
    }
    case AwaitReset: {
        const int got = ReadReply(REPLY_TICKS, terminate, status);
        if (got < 0) {
            OnTimeout(terminate);
        } else if (got > 0 && IsSwitchStatusZero(status)) {
            Log(u"Reset Switcher Done!\r\n");
            m_nTicks = 0;
            m_nRepeat = 0;
            // The reset reply is followed by the first input record in the same tick.
            SendRecord(true, true);
        } else if (got > 0 && m_nRepeat < MAX_REPEATS) {
            // m_nTicks is not reset here, so all repeats of the reset share one time limit,
            // whereas a repeated record gets a fresh one in SendRecord.
            ++m_nRepeat;
            SendAndReport(u"SWCR\r", AwaitReset, u"Reset Switcher command Sent (Repeat).",
                          u"Error: Can't send Reset Switcher command.");
        }
        break;
    }
    case SendInput:
        SendRecord(true, false);
        break;
    case AwaitInput:
        AwaitRecord(true, terminate);
        break;
    case SendOutput:
        SendRecord(false, false);
        break;
    case AwaitOutput:
        AwaitRecord(false, terminate);
        break;
    case AwaitFinish: {
        // The wait grows with the system: below FINISH_GROUP entries it is one REPLY_TICKS, and
        // each full group adds another.
        const int limit = ((system->NumInputs + system->NumOutputs) / FINISH_GROUP + 1) * REPLY_TICKS;
        const int got = ReadReply(limit, terminate, status);
        if (got < 0) {
            OnTimeout(terminate);
        } else if (got > 0 && IsSwitchStatusZero(status)) {
            Log(u"System Configuration Loaded Successfully.\r\n");
            // Comes before OnFinished, which may set Connect for the next unit.
            m_nState = Idle;
            OnFinished();
        } else if (got > 0 && m_nRepeat < MAX_REPEATS) {
            ++m_nRepeat;
            SendAndReport(u"SWCU\r", AwaitFinish, u"Finish Switcher command Sent (Repeat).",
                          u"Error: Can't send Finish Matrix command.");
        }
        break;
    }
    case Abort:
        EndRun(false, u"Downloading switcher not Completed.\r\n");
        break;
    default:
        EndRun(true, u"Unknown Error in Downloading switcher.\r\n");
        break;
    }

    // Fetched again because the state just run may have closed the dialog, which would leave `dlg`
    // pointing at nothing.
    if (CSwitcherLoadingView* now = m_host.LoadingDialog())
        now->SetStatusText(m_strStatus);
    m_bBusy = false;
}
