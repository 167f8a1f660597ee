// The procedures of a console session: opening, reads, status polls, boot
// loader and firmware steps, and the configuration writes. Each only appends
// queue entries; the first entry that a full queue refuses ends the procedure
// (after the log line), so nothing after it is queued.
#include <cmath>
#include <functional>
#include <initializer_list>

#include "comm/mc_consolewords.h"
#include "shell/devicelogswitches.h"
#include "common/devicemodels.h"
#include "shell/loglines.h"
#include "comm/mc_controller.h"
#include "comm/mc_linkunit.h"
#include "comm/mc_operations.h"
#include "comm/mc_texthelpers.h"
#include "common/addresshelpers.h"
#include "common/strutil.h"

namespace {

// These three type codes get the extra video mute read in QueueReadConfiguration, and as `kind`
// they make QueuePreviewCommand choose MC_OP_SPCD instead of MC_OP_SPCE.
bool IsDecoder(int type)
{
    return type == 38 || type == 40 || type == 42;
}

// An empty set gives false, which is why the typed set operations below test for an empty type
// list themselves before they call this.
bool IsOneOf(int value, std::initializer_list<int> set)
{
    for (int v : set)
        if (v == value)
            return true;
    return false;
}

bool IsZeroIp(const CString& text)
{
    return IsSameIp(text, u"0.0.0.0");
}

// Real settings: a value that does not compare equal (NaN) counts as changed.
bool Differs(float a, float b)
{
    // Written as a negated equality so that NaN against 1.5, and even NaN against NaN, counts as
    // different; a plain comparison of both values with `<` and `>` would miss these. 0.0 and -0.0
    // still count as the same.
    return !(a == b);
}

const char16_t* const UnsafeNameText =
    u"Error: The unit name contains a line break, a control character, a character the unit cannot take or one "
    u"of \"(\", \")\", \"<\", \">\" and was not written.\r\n";
const char16_t* const NeverReadText = u"Error: The unit's settings were never read; nothing was written.\r\n";

}  // namespace

// ---- opening ------------------------------------------------------------------

// The preamble of a queued operation: a device is bound and the queue has
// room (a full queue is logged).
bool DeviceController::CanQueue()
{
    if (!Device)
        return false;
    if (IsFull()) {
        LogQueueFull();
        return false;
    }
    return true;
}

void DeviceController::OpenSession(int action)
{
    // Prepares the link, queues the one entry that starts the session and stores the action. The
    // action itself is not queued here: OnSessionOpened looks at PendingAction later and queues
    // what belongs to it.
    if (!Device)
        return;
    CLinkUnit& d = *Device;
    const McUnitFacts f = d.LinkFacts();
    // Marks the previous operation as finished, because the next tick sends a new entry only after
    // that; an operation still waiting for its reply would otherwise hold back the opening entry.
    OpDone = 1;
    // The wake text goes straight to the port, not through the queue, so it leaves before the
    // entries below. If it cannot be sent, the session is not started and nothing is queued.
    // WakeOpen records that a sleep text is owed, which SendSleepText settles.
    if (f.DeviceType == 34 && action != SESSION_DOWNLOAD_FIRMWARE && d.GetLinkState() != 1) {
        if (!d.LinkPort().SendCommand(ReadConsoleWords().WakeText))
            return;
        d.SessionState().WakeOpen = 1;
        d.LinkPort().WaitWithEvents(100);
    }
    // Both values belong to the session before this one. UnidentifiedModel is filled by the reply
    // to MC_OP_READ_DN when the model stays unknown.
    GivenUpReplies = 0;
    UnidentifiedModel.Empty();
    // Chooses how the conversation starts; a status read is the default for a unit whose type is
    // already known. With TypeCode 0 and connection kind 0 a unit without handshake gets
    // MC_OP_PROBE, and HandleProbeAnswered then continues with MC_OP_STA. With TypeCode 0 and kind
    // 3 it is MC_OP_OPEN at once.
    int entry = MC_OP_STA;
    if (IsOneOf(f.DeviceType, {34, 32, 10}) || IsOneOf(TypeCode, {11, 28, 31}) || IsAvoipType(TypeCode) ||
        (TypeCode == 0 && f.ConnectionKind == 3))
        entry = MC_OP_OPEN;
    else if (TypeCode == 0 && f.ConnectionKind == 0)
        entry = d.SessionState().OpensWithHandshake == 1 ? MC_OP_OPEN : MC_OP_PROBE;
    if (!Append(entry))
        return;
    // Set after the opening entry was accepted, so a session refused by a full queue leaves the
    // former action in place.
    PendingAction = action;

    // QueueReadNames has a similar list, but the two are not equal: type 32 below version 20000
    // appears here alone, and types 12 and 13 need SpecControl 0 here, while there any value but 1
    // will do.
    const bool namedType = ((f.DeviceType == 13 || f.DeviceType == 12) && f.SpecControl == 0) ||
                           (f.DeviceType == 32 && f.MainVersionNumber < 20000) ||
                           IsOneOf(f.DeviceType, {10, 2, 1, 17, 18, 19, 20, 21, 22, 23, 26, 27, 5, 6}) ||
                           TypeCode == 11;
    // A jump to the boot loader is queued after the opening is answered; name reads appended now
    // would stand in front of it and delay it.
    if (namedType && d.GetLinkState() != 1 && action != SESSION_JUMP_BOOTLOADER)
        QueueNameReads();
}

// The name reads of the inputs and outputs (and the device name of types 5, 6).
void DeviceController::QueueNameReads()
{
    CLinkUnit& d = *Device;
    const McUnitFacts f = d.LinkFacts();
    if ((f.DeviceType == 5 || f.DeviceType == 6) && !Append(MC_OP_SPCRN))
        return;
    // The parameter counts from 0, while the unit's labels count from 1: entry 0 is answered with
    // "Input 01...", and HandleNameReply adds the 1 when it looks for the label.
    for (int i = 0; i < f.NumInputs; ++i)
        if (!Append(i, MC_OP_SPI_NAME))
            return;
    // Type 11 has three names per input, read in three full passes. With 8 inputs that makes 24
    // entries before the first output name, so the queue needs room for them all or the output
    // names are lost.
    if (TypeCode == 11) {
        for (int i = 0; i < f.NumInputs; ++i)
            if (!Append(i, MC_OP_SPI_A_NAME))
                return;
        for (int i = 0; i < f.NumInputs; ++i)
            if (!Append(i, MC_OP_SPI_P_NAME))
                return;
    }
    for (int o = 0; o < f.NumOutputs; ++o)
        if (!Append(o, MC_OP_SPO_NAME))
            return;
}

void DeviceController::QueueReadNames()
{
    // Reads the names again without opening a session. PendingAction is left alone, and a link in
    // state 1 gets no name reads.
    if (!Device)
        return;
    CLinkUnit& d = *Device;
    const McUnitFacts f = d.LinkFacts();
    const bool namedType = ((f.DeviceType == 13 || f.DeviceType == 12) && f.SpecControl != 1) ||
                           IsOneOf(f.DeviceType, {10, 2, 1, 17, 18, 19, 20, 21, 22, 23, 26, 27, 5, 6}) ||
                           TypeCode == 11;
    if (namedType && d.GetLinkState() != 1)
        QueueNameReads();
}

void DeviceController::SendSleepText()
{
    // Expects a bound device; OnSessionOpened has tested it before each call. The flag is cleared
    // after the first call whatever the send returns, so a second call sends nothing, and a unit
    // that was not woken gets no sleep text.
    if (Device->SessionState().WakeOpen) {
        Device->LinkPort().SendCommand(ReadConsoleWords().SleepText);
        Device->SessionState().WakeOpen = 0;
    }
}

void DeviceController::OnSessionOpened()
{
    // Continues the session with the action that OpenSession stored. Actions not handled in the
    // switch do nothing, and each case that queues entries relies on the opening being over, since
    // its entries go behind whatever is already waiting.
    if (!Device)
        return;
    CLinkUnit& d = *Device;
    switch (PendingAction) {
    case SESSION_POLL:
        // Types 29 and 30 are left out of the device name read; for them a poll ends here with
        // nothing queued.
        if (TypeCode != 29 && TypeCode != 30)
            QueueReadDeviceName();
        break;
    case SESSION_READ_CONFIGURATION: {
        // Changed before the entries are queued: when this method next runs, it takes the
        // SESSION_CLOSE case and sends the sleep text, where it would otherwise queue the whole
        // read a second time. The boot loader and firmware cases do the same.
        PendingAction = SESSION_CLOSE;
        const McUnitFacts f = d.LinkFacts();
        // For TypeCode 0 the read that follows consists of the model query alone. A type outside
        // this test, such as 13, queues nothing here, though the action has already become
        // SESSION_CLOSE.
        if (f.DeviceType == 34 || f.DeviceType == 32 || IsOneOf(TypeCode, {29, 30, 11, 28, 31, 10}) ||
            IsAvoipType(TypeCode) || (TypeCode == 0 && (f.ConnectionKind == 0 || f.ConnectionKind == 3)))
            QueueReadConfiguration();
        break;
    }
    case SESSION_JUMP_BOOTLOADER:
        PendingAction = SESSION_CLOSE;
        QueueJumpToBootloader();
        break;
    case SESSION_DOWNLOAD_FIRMWARE:
        PendingAction = SESSION_CLOSE;
        QueueFirmwareDownload();
        break;
    case SESSION_CLOSE: SendSleepText(); break;
    case SESSION_CLOSE_READ_STATUS:
        // The sleep text goes directly to the port, while the status read below is a queue entry,
        // so the sleep text leaves first.
        SendSleepText();
        // Narrower than the test in QueueStatusRead, which runs as well: type 13 would pass there
        // but is stopped here, and a link in state 1 passes here but is stopped there.
        if (TypeCode == 11 || IsAvoipType(TypeCode) ||
            ((TypeCode == 34 || TypeCode == 32) && d.LinkFacts().NumInputs > 1))
            QueueStatusRead();
        break;
    case SESSION_CLOSE_READ_STATUS_ALL:
        SendSleepText();
        QueueReadStatusAll();
        break;
    case SESSION_SRP: QueueSrp(); break;
    case SESSION_SRP_SECOND_FORM:
        // For the collecting dialog an AV-over-IP unit gets the whole
        // configuration read, which ends with operation 154.
        if (d.LinkFacts().AllSwitchReading && IsAvoipType(TypeCode))
            QueueReadConfiguration();
        else
            QueueSrpSecondForm();
        break;
    case SESSION_CLEAR_SYSTEM_ID: d.Configuration().ClearSystemId(); break;
    default: break;
    }
}

// ---- reads ----------------------------------------------------------------------

void DeviceController::ShowReadStatusDone()
{
    // Takes the place of the final status read in sequences that have none: types 28 and 31, and
    // version numbers below 20000 in the general branch. It runs while the reads are still queued.
    // For types 28 and 31 the reply to MC_OP_READ_DG switches the image off again. Needs a bound
    // device.
    Device->ShowReadStatusImage(true);
    Device->RepaintWindow();
}

void DeviceController::QueueReadConfiguration()
{
    if (!Device)
        return;
    CLinkUnit& d = *Device;
    // Appends the operations in the given order and gives false at the first refusal. Callers must
    // return on false, or later entries could slip in behind a gap once the queue has room again.
    auto all = [this](std::initializer_list<int> ops) {
        for (int op : ops)
            if (!Append(op))
                return false;
        return true;
    };
    const int t = TypeCode;
    // As long as the type is unknown, the model query is the one useful read: its reply goes to
    // IdentifyModel, and the other branches depend on the type.
    if (t == 0) {
        Append(MC_OP_READ_DN);
    } else if (t == 34) {
        // The order of these tests matters. The ten common reads go out on any link; with link
        // state 1 the second test ends the method before MC_OP_READ_RC is appended.
        if (!all({2, 3, 4, 6, 7, 13, 14, 15, 16, 17}) || d.GetLinkState() == 1 || !Append(MC_OP_READ_RC))
            return;
        // The full sequence for type 34 is 10 + 1 + 6 * 4 + 3 = 38 entries. A queue with less room
        // keeps the front part and loses the end, the closing status read first of all.
        for (int n = 1; n <= 6; ++n)
            if (!Append(n, MC_OP_READ_SSM) || !Append(n, MC_OP_READ_ASV) || !Append(n, MC_OP_READ_ASA) ||
                !Append(n, MC_OP_READ_TSM))
                return;
        all({MC_OP_READ_L1, MC_OP_READ_IS, MC_OP_STA});
    } else if (t == 11 || t == 28 || t == 31) {
        if (!all({2, 3, 4, 6}))
            return;
        if (t == 11 && !all({87, 89, 91, 93}))
            return;
        // The bare MC_OP_READ_AP and those with parameters 1 and 2 are three different entries.
        // They match the writes in WriteMatrixOrKeypad, where the bare form belongs to
        // ControlTcpPort and the others to ApiPort 1 and 2.
        if (t == 31 && (!Append(MC_OP_READ_DC) || !Append(MC_OP_READ_AP) || !Append(1, MC_OP_READ_AP) ||
                        !Append(2, MC_OP_READ_AP) || !Append(2, MC_OP_READ_RS)))
            return;
        if (!all({13, 14, 15, 16}))
            return;
        if (t == 11)
            Append(MC_OP_STA);
        else
            ShowReadStatusDone();
    } else if (IsAvoipType(t)) {
        if (!all({2, 3, 4, 6, 13, 14, 15, 16}) || d.GetLinkState() == 1 || !all({MC_OP_AUDIO_FORMAT, MC_OP_STA}))
            return;
        if (IsDecoder(t) && !Append(MC_OP_SPO_VIDEO_MUTE))
            return;
        // Must remain the last entry of this branch: the collecting case in OnSessionOpened counts
        // on the configuration read ending with it.
        QueueSrpSecondForm();
    } else if (t == 10 || t == 2 || t == 1) {
        all({2, 3, 4, 6, 13, 14, 15, 16, 95});
    } else if (IsOneOf(t, {13, 12, 29, 30, 23})) {
        // For these types the status block alone is the configuration read, with no single values
        // asked for.
        Append(MC_OP_STA);
    } else {
        if (!all({2, 3, 4, 6, 13, 14, 15, 16, 17}) || d.GetLinkState() == 1)
            return;
        // Version numbers below 20000 get MC_OP_READ_ND at the front and no status read at the
        // end; from 20000 on it is the other way round. Both ways come to 30 entries: 9 common, 1
        // that differs, 3 levels, 3 general values, 12 for the ports and 2 serial reads.
        const bool older = d.LinkFacts().MainVersionNumber < 20000;
        if (older && !Append(MC_OP_READ_ND))
            return;
        for (int n = 1; n <= 3; ++n)
            if (!Append(n, MC_OP_READ_RSO))
                return;
        if (!all({MC_OP_READ_DC, MC_OP_READ_AP, MC_OP_READ_PC}))
            return;
        for (int n = 1; n <= 3; ++n) {
            if (!Append(n, MC_OP_READ_PM) || !Append(n, MC_OP_READ_AP) || !Append(n, MC_OP_READ_GN1) ||
                !Append(n, MC_OP_READ_GN0))
                return;
            // Port 1 has no serial read, just as WriteOther has no serial write for it.
            if (n >= 2 && !Append(n, MC_OP_READ_RS))
                return;
        }
        if (older)
            ShowReadStatusDone();
        else
            Append(MC_OP_STA);
    }
}

void DeviceController::QueueReadDeviceName()
{
    if (Device)
        Append(MC_OP_READ_DN);
}

void DeviceController::QueueStatusRead()
{
    if (!Device)
        return;
    // Types outside this list get no status read and no message. Types 32 and 34 qualify with at
    // least two inputs, and a link in state 1 rules out every type.
    const int t = TypeCode;
    const bool statusType = IsOneOf(t, {1, 2, 5, 6, 7, 8, 10, 11, 12, 13, 15, 16, 46, 47}) || (t >= 17 && t <= 27) ||
                            IsAvoipType(t) || ((t == 32 || t == 34) && Device->LinkFacts().NumInputs > 1);
    if (statusType && Device->GetLinkState() != 1)
        Append(MC_OP_STA);
}

void DeviceController::QueuePoll()
{
    // Append logs a refusal, so the full queue is tested before it is called. With exactly one
    // free place the status read takes it, and the second entry of an AV-over-IP unit is then
    // refused in the usual way, log line included.
    if (!Device || IsFull())
        return;  // a poll is dropped without a word
    Append(MC_OP_STA);
    if (IsAvoipType(TypeCode))
        QueueSrpSecondForm();
}

void DeviceController::QueueReadStatusAll()
{
    if (Device)
        Append(MC_OP_STAA);
}

void DeviceController::QueueJumpToBootloader()
{
    if (!CanQueue())
        return;
    if (!(IsOneOf(TypeCode, {34, 32, 11, 28, 31, 10}) || IsAvoipType(TypeCode)))
        return;
    // On a link in state 1 there is no console operation to queue: the loading is started
    // directly, and the log line below is not written.
    if (Device->GetLinkState() == 1) {
        Device->StartBootloaderLoading();
        return;
    }
    // CanQueue has just found a free place, so the result of Append is not looked at and the log
    // line follows in any case.
    Append(MC_OP_JUMP_BP);
    if (LogOwner)
        LogOwner->LogTimed(u"AutoConfig: Jump to Bootloader\r\n");
}

void DeviceController::QueueFirmwareDownload()
{
    // The same types as for the jump to the boot loader, but without a case of its own for link
    // state 1: the download is queued on either link.
    if (!CanQueue())
        return;
    if (!(IsOneOf(TypeCode, {34, 32, 11, 28, 31, 10}) || IsAvoipType(TypeCode)))
        return;
    Append(MC_OP_DOWN_FW);
    if (LogOwner)
        LogOwner->LogTimed(u"AutoConfig: Load Firmware\r\n");
}

void DeviceController::QueueJumpToApplication()
{
    // The counterpart of QueueJumpToBootloader for the same types. It leaves no log line and does
    // not look at the link state.
    if (!CanQueue())
        return;
    if (IsOneOf(TypeCode, {10, 34, 32, 11, 28, 31}) || IsAvoipType(TypeCode))
        Append(MC_OP_JUMP_AP);
}

void DeviceController::QueueResetAll()
{
    if (!CanQueue())
        return;
    // Of the reset procedures this is the one tied to AV-over-IP types and to a link state other
    // than 1; for others the call has no effect.
    if (IsAvoipType(TypeCode) && Device->GetLinkState() != 1)
        Append(MC_OP_SPARST);
}

void DeviceController::QueueFactoryDefault()
{
    if (Device)
        Append(MC_OP_SPCDF);
}

void DeviceController::QueueReboot()
{
    // Type 32 restarts with MC_OP_GLRESET, the operation that also closes several of the write
    // procedures below; the remaining types use MC_OP_SPCRST.
    if (Device)
        Append(TypeCode == 32 ? MC_OP_GLRESET : MC_OP_SPCRST);
}

void DeviceController::QueueSrp()
{
    if (Device)
        Append(MC_OP_SRP);
}

void DeviceController::QueueSrpSecondForm()
{
    if (Device)
        Append(MC_OP_SRP_SECOND_FORM);
}

void DeviceController::QueueSpm()
{
    // The reply to this entry has its own path: HandleAcknowledgement takes just the word DONE and
    // then calls OnAutoConfigStep.
    if (Device)
        Append(MC_OP_SPM);
}

void DeviceController::QueuePreviewCommand(int kind, int unit)
{
    // `kind` chooses the operation, while the gate tests the type of this controller, so the two
    // may differ. Unit numbers start at 1; 0 and negative numbers are ignored. The unit comes back
    // as Param when HandleReply passes on the preview.
    if (Device && IsAvoipType(TypeCode) && unit > 0)
        Append(unit, IsDecoder(kind) ? MC_OP_SPCD : MC_OP_SPCE);
}

// The set operations of the generated GUI and the panels: the full test
// comes before the type test, so a full queue is logged whatever the type.
#define ZV_TYPED_OP(name, op, ...)                                   \
    void DeviceController::name(int parameter)                       \
    {                                                                \
        if (!CanQueue())                                             \
            return;                                                  \
        const std::initializer_list<int> types = {__VA_ARGS__};      \
        if (types.size() == 0 || IsOneOf(TypeCode, types))           \
            Append(parameter, op);                                   \
    }

// After the name come the operation number and the types that may use it. QueueOp100(3) on type 11
// appends parameter 3 with operation 100 and does nothing on type 13. A line without types, such
// as QueueOp102, serves them all.
ZV_TYPED_OP(QueueOp100, 100, 11)
ZV_TYPED_OP(QueueOp101, 101, 11)
ZV_TYPED_OP(QueueOp102, 102)
ZV_TYPED_OP(QueueOp103, 103)
ZV_TYPED_OP(QueueOp104, 104)
ZV_TYPED_OP(QueueOp105, 105)
ZV_TYPED_OP(QueueOp128, 128, 13, 12, 10, 9)
ZV_TYPED_OP(QueueOp129, 129, 13, 12)
ZV_TYPED_OP(QueueOp130, 130, 13, 12)
ZV_TYPED_OP(QueueOp131, 131, 13, 12)

#undef ZV_TYPED_OP

// ---- configuration writes ---------------------------------------------------

bool DeviceController::AppendName(int operation)
{
    // An unsafe name is logged and skipped, yet the result is true, so the other settings are
    // still written. False means that the queue refused the entry, and the caller must stop.
    if (!IsConsoleSafeText(Device->WrittenSettings().DeviceName)) {
        LogError(UnsafeNameText);
        return true;
    }
    return Append(operation);
}

// A unit whose settings were never read has no addresses to write: its
// working address is empty or 0.0.0.0, and writing it would cut the unit off.
bool DeviceController::NeverRead()
{
    // Reads through Device without a test, so callers must have checked the pointer first;
    // QueueWrite and QueueWriteNetworkSettings do so earlier in the same condition.
    if (!IsZeroIp(Device->WrittenSettings().MainIPAddress))
        return false;
    LogError(NeverReadText);
    return true;
}

namespace {

// The steps of one write procedure: each appends when its condition holds
// and keeps the N (network) and O (other) marks. After the first refused
// entry nothing more is appended.
class WriteSteps {
public:
    WriteSteps(std::function<bool(int)> append) : m_append(std::move(append)) {}
    bool Ok() const { return m_ok; }
    // True means that this entry really went into the queue. False covers an unlisted setting as
    // well as a refusal, so use the result for follow-up steps and Ok() to learn whether the queue
    // ran full. `mark` is set on true and is otherwise left as it was, so several steps can share
    // one mark.
    bool Step(bool condition, int entry, bool* mark = nullptr)
    {
        if (!m_ok || !condition)
            return false;
        if (!m_append(entry)) {
            m_ok = false;
            return false;
        }
        if (mark)
            *mark = true;
        return true;
    }
    // QueueNetworkTail reads both marks to choose the apply step, and N wins when both are set. A
    // step that passes neither causes no apply step by itself.
    bool N = false;
    bool O = false;

private:
    std::function<bool(int)> m_append;
    bool m_ok = true;
};

// Packs a port and an operation into one entry: port 2 with operation 100 gives 2 * 256 + 100 =
// 612. The operation must stay below 256, or it would run into the parameter; parameter 0 gives
// the bare operation number.
int Entry(int parameter, int operation)
{
    return parameter * 256 + operation;
}

// One serial write of port n covers its four settings.
bool SerialListed(const McChangeList& c, int n)
{
    // If both the baud rate and the parity of port 2 changed, this yields a single write.
    // AV-over-IP units have one operation for each of the four settings and do not use it.
    return c.Has(McSetting::Baudrate, n) || c.Has(McSetting::DataLength, n) || c.Has(McSetting::Parity, n) ||
           c.Has(McSetting::StopBits, n);
}

// The network tail of a family's write: its ops for the MAC (when `mac`
// holds), mask, gateway, port, DHCP and address, in that order (NOT_WRITTEN
// for a setting the family does not write), each marking N; then the apply
// step: `altApplyOp` on Re-write All, else `applyOp` once a network setting
// went, else `otherApplyOp` (NOT_WRITTEN for none) once another setting went.
constexpr int NOT_WRITTEN = -1;

struct NetworkTail {
    bool mac = false;
    int macOp = NOT_WRITTEN;
    int maskOp = NOT_WRITTEN;
    int gatewayOp = NOT_WRITTEN;
    int portOp = NOT_WRITTEN;
    int dhcpOp = NOT_WRITTEN;
    int addressOp = NOT_WRITTEN;
    // QueueNetworkTail does not test this one or applyOp for NOT_WRITTEN, so each family has to
    // fill in both; otherApplyOp may stay unset.
    int altApplyOp = NOT_WRITTEN;
    int applyOp = NOT_WRITTEN;
    int otherApplyOp = NOT_WRITTEN;
};

// With mask and address listed for a wall plate, this queues MC_OP_SPCETIPM, MC_OP_SPCETIPA and
// then MC_OP_SPCETIPB. The apply step has to follow the values it applies. The caller must have
// run its own steps first, because the last choice depends on the O mark they left.
void QueueNetworkTail(WriteSteps& s, bool alt, const McChangeList& c, const NetworkTail& t)
{
    s.Step(t.macOp != NOT_WRITTEN && t.mac, t.macOp, &s.N);
    s.Step(t.maskOp != NOT_WRITTEN && c.Has(McSetting::IpMask), t.maskOp, &s.N);
    s.Step(t.gatewayOp != NOT_WRITTEN && c.Has(McSetting::IpGateway), t.gatewayOp, &s.N);
    s.Step(t.portOp != NOT_WRITTEN && c.Has(McSetting::IpPort), t.portOp, &s.N);
    s.Step(t.dhcpOp != NOT_WRITTEN && c.Has(McSetting::Dhcp), t.dhcpOp, &s.N);
    s.Step(t.addressOp != NOT_WRITTEN && c.Has(McSetting::IpAddress), t.addressOp, &s.N);
    // Step appends nothing after a refusal, so a set of network values that was cut short is not
    // followed by its apply step.
    if (alt)
        s.Step(true, t.altApplyOp);
    else if (s.N)
        s.Step(true, t.applyOp);
    else
        s.Step(t.otherApplyOp != NOT_WRITTEN && s.O, t.otherApplyOp);
}

}  // namespace

// Each write procedure walks its family's write order and queues the steps
// of the settings `c` lists (Update: a panel's changed rows or what
// ChangedSettings found; Re-write All: every setting). Conditions on values
// (a zero MAC, a control mode, the firmware version) stay here.
bool DeviceController::WriteControlProcessor(bool alt, const McChangeList& c)
{
    CLinkUnit& d = *Device;
    const McUnitSettings w = d.WrittenSettings();
    const bool is34 = TypeCode == 34;
    WriteSteps s([this](int e) { return Append(e); });
    // AppendName queues without going through `s`, so s.Ok() would not show its refusal; the
    // return here is what keeps later steps from being queued behind a missing name. The other
    // write procedures begin in the same way.
    if (c.Has(McSetting::Name) && !AppendName(MC_OP_SAVE_UN))
        return false;
    s.Step(c.Has(McSetting::RcValue), is34 ? MC_OP_SAVE_RC : MC_OP_READ_RC);
    const bool serviceMode = LogSwitches && LogSwitches->IsServiceMode();
    // A zero MAC is not written in either mode. Re-write All sends the MAC for type 34, and for
    // the other types of this group in service mode; a normal write sends it when it is listed.
    const bool macStep = alt ? (!IsZeroMac(w.MainMAC) && (is34 || serviceMode))
                             : (c.Has(McSetting::Mac) && !IsZeroMac(w.MainMAC));
    // No DHCP operation is named, so a listed Dhcp change queues nothing for this group.
    QueueNetworkTail(s, alt, c,
                     {.mac = macStep, .macOp = MC_OP_SAVE_MC, .maskOp = MC_OP_SAVE_SM, .gatewayOp = MC_OP_SAVE_DG,
                      .portOp = MC_OP_SAVE_PT, .addressOp = MC_OP_SAVE_IP, .altApplyOp = MC_OP_APP_NET,
                      .applyOp = MC_OP_APP_NET});
    return s.Ok();
}

bool DeviceController::WriteFzMatrix(bool alt, const McChangeList& c)
{
    WriteSteps s([this](int e) { return Append(e); });
    if (c.Has(McSetting::Name) && !AppendName(MC_OP_SPCWN))
        return false;
    const bool serviceMode = LogSwitches && LogSwitches->IsServiceMode();
    // The two modes finish differently: Re-write All ends with MC_OP_APP_NET, a write of changed
    // settings with MC_OP_SPCETIPB. In service mode Re-write All includes the MAC.
    QueueNetworkTail(s, alt, c,
                     {.mac = alt ? serviceMode : c.Has(McSetting::Mac), .macOp = MC_OP_SPCETIPC,
                      .maskOp = MC_OP_SPCETIPM, .gatewayOp = MC_OP_SPCETIPR, .portOp = MC_OP_SPCETIPP,
                      .addressOp = MC_OP_SPCETIPA, .altApplyOp = MC_OP_APP_NET, .applyOp = MC_OP_SPCETIPB});
    return s.Ok();
}

bool DeviceController::WriteMatrixOrKeypad(bool alt, const McChangeList& c)
{
    CLinkUnit& d = *Device;
    const McUnitSettings w = d.WrittenSettings();
    WriteSteps s([this](int e) { return Append(e); });
    if (c.Has(McSetting::Name) && !AppendName(MC_OP_SAVE_UN))
        return false;
    // These four steps pass no mark, so a change of the expected counts or the system ID alone is
    // queued without any apply step or restart.
    if (TypeCode == 11) {
        s.Step(c.Has(McSetting::ExpInputs), MC_OP_SPCNI);
        s.Step(c.Has(McSetting::ExpOutputs), MC_OP_SPCNO);
        s.Step(c.Has(McSetting::ExpDevices), MC_OP_SPCEX);
        s.Step(c.Has(McSetting::SystemId), MC_OP_SAVE_SA);
    }
    // These steps set O. If only ApiPort 1 changed, its write is followed by MC_OP_GLRESET; if the
    // mask changed as well, N decides and MC_OP_APP_NET closes the write instead.
    if (TypeCode == 31) {
        s.Step(c.Has(McSetting::ControlMode), MC_OP_SAVE_DC, &s.O);
        s.Step(c.Has(McSetting::ControlTcpPort), MC_OP_SAVE_AP, &s.O);
        s.Step(c.Has(McSetting::ApiPort, 1), Entry(1, MC_OP_SAVE_AP), &s.O);
        s.Step(c.Has(McSetting::ApiPort, 2), Entry(2, MC_OP_SAVE_AP), &s.O);
        s.Step(SerialListed(c, 2), Entry(2, MC_OP_SAVE_RS), &s.O);
    }
    const bool serviceMode = LogSwitches && LogSwitches->IsServiceMode();
    const bool macStep = alt ? (serviceMode && !IsZeroMac(w.MainMAC))
                             : (c.Has(McSetting::Mac) && !IsZeroMac(w.MainMAC));
    QueueNetworkTail(s, alt, c,
                     {.mac = macStep, .macOp = MC_OP_SAVE_MC, .maskOp = MC_OP_SAVE_SM, .gatewayOp = MC_OP_SAVE_DG,
                      .dhcpOp = MC_OP_SAVE_ND, .addressOp = MC_OP_SAVE_IP, .altApplyOp = MC_OP_APP_NET,
                      .applyOp = MC_OP_APP_NET, .otherApplyOp = MC_OP_GLRESET});
    return s.Ok();
}

bool DeviceController::WriteWallPlate(bool alt, const McChangeList& c)
{
    WriteSteps s([this](int e) { return Append(e); });
    if (c.Has(McSetting::Name) && !AppendName(MC_OP_SPCWN))
        return false;
    // Re-write All sends the MAC to all types of this group but 29 and 30, and service mode plays
    // no part. In a normal write the list alone decides, for 29 and 30 too.
    const bool macStep = alt ? (TypeCode != 29 && TypeCode != 30) : c.Has(McSetting::Mac);
    QueueNetworkTail(s, alt, c,
                     {.mac = macStep, .macOp = MC_OP_SPCETIPC, .maskOp = MC_OP_SPCETIPM, .gatewayOp = MC_OP_SPCETIPR,
                      .addressOp = MC_OP_SPCETIPA, .altApplyOp = MC_OP_SPCETIPB, .applyOp = MC_OP_SPCETIPB});
    return s.Ok();
}

bool DeviceController::WriteAvoipUnit(bool alt, const McChangeList& c)
{
    CLinkUnit& d = *Device;
    const McUnitSettings w = d.WrittenSettings();
    WriteSteps s([this](int e) { return Append(e); });
    if (c.Has(McSetting::Name) && !AppendName(MC_OP_SAVE_UN))
        return false;
    // Below version 10200 a new system ID also makes the video address step run, even if that
    // address is not listed: 10199 takes this path, 10200 does not. The flag is set only when the
    // system ID entry was accepted.
    bool videoAddressChanged = false;
    if (s.Step(c.Has(McSetting::SystemId), MC_OP_SPCSID, &s.O) && d.LinkFacts().MainVersionNumber < 10200)
        videoAddressChanged = true;
    s.Step(c.Has(McSetting::ControlTcpPort), MC_OP_SAVE_AP, &s.O);

    // Types 41 and 42 have two ports, the other AV-over-IP types three. Ports count from 1 and
    // index the setting arrays directly.
    const int ports = (TypeCode == 41 || TypeCode == 42) ? 2 : 3;
    for (int n = 1; n <= ports; ++n) {
        // Taken from the settings to be written, not the reported ones, so the tests in this loop
        // go by the modes the unit will have after the write.
        const bool controlModeOne = w.APIMode[n] == 1;
        // Sends all four serial settings of the port, changed or not. It runs after an accepted
        // change of the control mode or the port mode while the control mode is 1; when both
        // changed, the four go out after each of them. Re-write All skips it.
        auto serialSettings = [&] {
            for (int op : {MC_OP_SPB_SPEED, MC_OP_SPB_LENGTH, MC_OP_SPB_PARITY, MC_OP_SPB_STOP})
                s.Step(true, Entry(n, op));
        };
        s.Step(c.Has(McSetting::Level, n), Entry(n, MC_OP_SPB_RSO));
        if (s.Step(c.Has(McSetting::ApiMode, n), Entry(n, MC_OP_SPB_CONTROL_MODE), &s.O) && !alt &&
            controlModeOne)
            serialSettings();
        if (s.Step(c.Has(McSetting::PortMode, n), Entry(n, MC_OP_SPB_PORT_MODE)) && !alt && controlModeOne)
            serialSettings();
        s.Step(c.Has(McSetting::ApiPort, n), Entry(n, MC_OP_SPB_AP), &s.O);
        s.Step(c.Has(McSetting::TxGroup, n), Entry(n, MC_OP_SPB_GN1));
        s.Step(c.Has(McSetting::RxGroup, n), Entry(n, MC_OP_SPB_GN0));
        // Serial settings go to ports 2 and 3 in port mode 3, and the IR type goes to port 1 in
        // port mode 1. Listed changes for a port in another mode are passed over here.
        if (w.PortMode[n] == 3 && n != 1) {
            s.Step(c.Has(McSetting::Baudrate, n), Entry(n, MC_OP_SPB_SPEED));
            s.Step(c.Has(McSetting::DataLength, n), Entry(n, MC_OP_SPB_LENGTH));
            s.Step(c.Has(McSetting::Parity, n), Entry(n, MC_OP_SPB_PARITY));
            s.Step(c.Has(McSetting::StopBits, n), Entry(n, MC_OP_SPB_STOP));
        }
        if (w.PortMode[n] == 1 && n == 1)
            s.Step(c.Has(McSetting::IrType, n), Entry(n, MC_OP_SPB_IRS));
    }

    const bool vendorMac = IsVendorMac(w.MainMAC);
    // The link state chooses the operation, and an address that IsVendorMac rejects is not written
    // in either mode. The step sets O, so a new MAC leads to the restart at the end and not to the
    // network apply step.
    s.Step(vendorMac && c.Has(McSetting::Mac),
           d.GetLinkState() == 1 ? MC_OP_SAVE_MC : MC_OP_SPCETIPC, &s.O);

    // The MAC went above as another setting; Re-write All leaves DHCP alone.
    QueueNetworkTail(s, alt, c,
                     {.maskOp = MC_OP_SPCETIPM, .gatewayOp = MC_OP_SPCETIPR, .portOp = MC_OP_SPCETIPP,
                      .dhcpOp = alt ? NOT_WRITTEN : MC_OP_SAVE_ND, .addressOp = MC_OP_SPCETIPA,
                      .altApplyOp = MC_OP_SPCETIPB, .applyOp = MC_OP_SPCETIPB});

    const bool serviceMode = LogSwitches && LogSwitches->IsServiceMode();
    const bool secondMac = IsVendorMac(w.VideoMAC) && (alt ? serviceMode : c.Has(McSetting::VideoMac));
    // MC_OP_SPARST belongs to the second MAC and goes directly behind it; without an accepted MAC
    // entry it is left out.
    if (s.Step(secondMac, MC_OP_SPAETMAC, &s.O))
        s.Step(true, MC_OP_SPARST, &s.O);

    // The video network has its own mark because it has its own apply step. Example: version 10100
    // with just the system ID changed gives MC_OP_SPCSID, MC_OP_SPAETIPA, MC_OP_SPAETIPB and
    // MC_OP_GLRESET.
    bool video = false;
    s.Step(c.Has(McSetting::VideoIpMask), MC_OP_SPAETIPM, &video);
    s.Step(c.Has(McSetting::VideoIpGateway), MC_OP_SPAETIPR, &video);
    s.Step(videoAddressChanged || c.Has(McSetting::VideoIpAddress), MC_OP_SPAETIPA, &video);
    s.Step(alt || video, MC_OP_SPAETIPB);
    // Stays last, because the restart must come after every value and both apply steps. Levels,
    // port modes, groups and serial settings do not set O, so they cause no restart by themselves.
    s.Step(alt || s.O, MC_OP_GLRESET);
    return s.Ok();
}

bool DeviceController::WriteOther(bool alt, const McChangeList& c)
{
    CLinkUnit& d = *Device;
    const McUnitSettings w = d.WrittenSettings();
    WriteSteps s([this](int e) { return Append(e); });
    if (c.Has(McSetting::Name) && !AppendName(MC_OP_SAVE_UN))
        return false;
    for (int n = 1; n <= 3; ++n)
        s.Step(c.Has(McSetting::Level, n), Entry(n, MC_OP_SAVE_RSO), &s.O);
    s.Step(c.Has(McSetting::ControlMode), MC_OP_SAVE_DC, &s.O);
    // The port configuration goes out only if the control mode to be written is 3; this holds for
    // Re-write All too, although its list names every setting.
    s.Step(w.Control_Mode == 3 && c.Has(McSetting::PortConfiguration), MC_OP_SAVE_PC, &s.O);
    s.Step(c.Has(McSetting::ControlTcpPort), MC_OP_SAVE_AP, &s.O);
    for (int n = 1; n <= 3; ++n) {
        s.Step(c.Has(McSetting::PortMode, n), Entry(n, MC_OP_SAVE_PM), &s.O);
        s.Step(c.Has(McSetting::ApiPort, n), Entry(n, MC_OP_SAVE_AP), &s.O);
        s.Step(c.Has(McSetting::TxGroup, n), Entry(n, MC_OP_SAVE_GN1), &s.O);
        s.Step(c.Has(McSetting::RxGroup, n), Entry(n, MC_OP_SAVE_GN0), &s.O);
        // Port 1 has no serial write. For ports 2 and 3 one entry carries all four serial
        // settings.
        if (n >= 2) {
            s.Step(SerialListed(c, n), Entry(n, MC_OP_SAVE_RS), &s.O);
        }
    }
    const bool serviceMode = LogSwitches && LogSwitches->IsServiceMode();
    const bool macStep = alt ? (serviceMode && !IsZeroMac(w.MainMAC))
                             : (c.Has(McSetting::Mac) && !IsZeroMac(w.MainMAC));
    // If only the level of port 1 changed, the queue gets that write and MC_OP_GLRESET. A changed
    // name alone sets no mark and so brings no closing step.
    QueueNetworkTail(s, alt, c,
                     {.mac = macStep, .macOp = MC_OP_SAVE_MC, .maskOp = MC_OP_SAVE_SM, .gatewayOp = MC_OP_SAVE_DG,
                      .portOp = MC_OP_SAVE_PT, .dhcpOp = MC_OP_SAVE_ND, .addressOp = MC_OP_SAVE_IP,
                      .altApplyOp = MC_OP_APP_NET, .applyOp = MC_OP_APP_NET, .otherApplyOp = MC_OP_GLRESET});
    return s.Ok();
}

namespace {

enum class WriteGroup { None, ControlProcessor, FzMatrix, MatrixOrKeypad, WallPlate, AvoipUnit, Other };

// Both QueueWrite and WritesSetting go by this grouping, which keeps what is announced in step
// with what is sent. Other takes whatever no test above it catches, type 0 included, so a new type
// code is written the general way until it gets a line here.
WriteGroup WriteGroupOf(int type)
{
    if (type == 34 || type == 10 || type == 2 || type == 1)
        return WriteGroup::ControlProcessor;
    if (type == 13 || type == 12)
        return WriteGroup::FzMatrix;
    if (type == 11 || type == 28 || type == 31)
        return WriteGroup::MatrixOrKeypad;
    if (type == 47)
        return WriteGroup::None;
    if ((type >= 17 && type <= 27) || type == 29 || type == 30 || type == 46)
        return WriteGroup::WallPlate;
    if (IsAvoipType(type))
        return WriteGroup::AvoipUnit;
    return WriteGroup::Other;
}

}  // namespace

// Needs the type code alone, no device. The answers repeat the NetworkTail tables: Port is false
// for the matrix and wall plate groups because their tails name no portOp. A change to a tail must
// be carried over here.
bool DeviceController::WritesSetting(int typeCode, WrittenSetting setting)
{
    // What the write procedure of the type's group sends (the Write* procedures above).
    switch (WriteGroupOf(typeCode)) {
    case WriteGroup::None:
        return false;
    case WriteGroup::MatrixOrKeypad:
        // The group shares one procedure, but its system ID step runs for type 11 alone.
        if (setting == WrittenSetting::SystemId)
            return typeCode == 11;
        return setting != WrittenSetting::Port;
    case WriteGroup::WallPlate:
        return setting != WrittenSetting::Port && setting != WrittenSetting::SystemId;
    case WriteGroup::AvoipUnit:
        return true;
    default:
        return setting != WrittenSetting::SystemId;
    }
}

McChangeList ChangedSettings(const McUnitSettings& w, const McUnitSettings& r)
{
    using S = McSetting;
    // Holds which settings differ, not their values or a write order; the order comes from the
    // write procedures, so the sequence of the calls below has no effect on the queue.
    McChangeList c;
    auto add = [&c](bool differs, S setting, int port = 0) {
        if (differs)
            c.Add(setting, port);
    };
    // The name is compared exactly, while addresses and the port text go through helpers that
    // compare them as addresses and decimal numbers.
    add(!CompareExact(w.DeviceName, r.DeviceName), S::Name);
    add(!IsSameMac(w.MainMAC, r.MainMAC), S::Mac);
    add(!IsSameIp(w.MainIPAddress, r.MainIPAddress), S::IpAddress);
    add(!IsSameIp(w.MainIPMask, r.MainIPMask), S::IpMask);
    add(!IsSameIp(w.MainIPGateway, r.MainIPGateway), S::IpGateway);
    add(!CompareDecimalTexts(w.MainIPPort, r.MainIPPort), S::IpPort);
    add(w.NdValue != r.NdValue, S::Dhcp);
    add(w.SystemID != r.SystemID, S::SystemId);
    add(w.Control_Mode != r.Control_Mode, S::ControlMode);
    add(w.Main_APIPort != r.Main_APIPort, S::ControlTcpPort);
    add(w.RcValue != r.RcValue, S::RcValue);
    add(w.PcValue != r.PcValue, S::PortConfiguration);
    add(w.ExpInputsNum != r.ExpInputsNum, S::ExpInputs);
    add(w.ExpOutputsNum != r.ExpOutputsNum, S::ExpOutputs);
    add(w.ExpDevicesNum != r.ExpDevicesNum, S::ExpDevices);
    add(!IsSameMac(w.VideoMAC, r.VideoMAC), S::VideoMac);
    add(!IsSameIp(w.VideoIPAddress, r.VideoIPAddress), S::VideoIpAddress);
    add(!IsSameIp(w.VideoIPMask, r.VideoIPMask), S::VideoIpMask);
    add(!IsSameIp(w.VideoIPGateway, r.VideoIPGateway), S::VideoIpGateway);
    // Row 0 is compared as well, but the write procedures ask for ports from 1 up, so a difference
    // in row 0 alone queues nothing.
    for (int n = 0; n < MC_PORT_ROWS; ++n) {
        add(Differs(w.Level[n], r.Level[n]), S::Level, n);
        add(w.PortMode[n] != r.PortMode[n], S::PortMode, n);
        add(w.APIMode[n] != r.APIMode[n], S::ApiMode, n);
        add(w.APIPort[n] != r.APIPort[n], S::ApiPort, n);
        add(w.TxGID[n] != r.TxGID[n], S::TxGroup, n);
        add(w.RxGID[n] != r.RxGID[n], S::RxGroup, n);
        add(w.RSBaudrate[n] != r.RSBaudrate[n], S::Baudrate, n);
        add(w.RSLength[n] != r.RSLength[n], S::DataLength, n);
        add(w.RSParity[n] != r.RSParity[n], S::Parity, n);
        add(w.RSStop[n] != r.RSStop[n], S::StopBits, n);
        add(w.IRType[n] != r.IRType[n], S::IrType, n);
    }
    return c;
}

void DeviceController::QueueWriteSettings()
{
    // If nothing differs, the list is empty and no step finds its condition met, so the queue
    // stays as it was.
    if (Device)
        QueueWrite(false, ChangedSettings(Device->WrittenSettings(), Device->ReportedSettings()));
}

void DeviceController::QueueWriteListed(const McChangeList& changed)
{
    // A missing device is caught in QueueWrite, so neither this method nor the one below tests for
    // it.
    QueueWrite(false, changed);
}

void DeviceController::QueueWriteSettingsAlt()
{
    // The flag matters as much as the full list: it makes the apply steps unconditional and puts
    // the MAC under separate rules, such as service mode.
    QueueWrite(true, McChangeList::Every());
}

void DeviceController::QueueWrite(bool alt, const McChangeList& changed)
{
    const WriteGroup group = WriteGroupOf(TypeCode);
    // Device has to be tested before NeverRead, which reads through it. A type without a write
    // procedure leaves before that too, so it does not get the message about settings that were
    // not read.
    if (!Device || group == WriteGroup::None || NeverRead())
        return;
    // The results are dropped on purpose of the design here: a refusal has already been logged,
    // and the steps behind it were not queued.
    switch (group) {
    case WriteGroup::ControlProcessor: WriteControlProcessor(alt, changed); break;
    case WriteGroup::FzMatrix: WriteFzMatrix(alt, changed); break;
    case WriteGroup::MatrixOrKeypad: WriteMatrixOrKeypad(alt, changed); break;
    case WriteGroup::WallPlate: WriteWallPlate(alt, changed); break;
    case WriteGroup::AvoipUnit: WriteAvoipUnit(alt, changed); break;
    default: WriteOther(alt, changed); break;
    }
}

void DeviceController::QueueWriteNetworkSettings()
{
    if (!Device || !IsAvoipType(TypeCode) || NeverRead())
        return;
    // An unsafe name is skipped and the addresses still follow; only a full queue ends the write
    // at this point.
    if (!AppendName(MC_OP_SAVE_UN))
        return;
    // A fixed sequence without any comparison: the main gateway and address with their apply step,
    // the same for the video network, then the restart. The apply steps must stay behind their
    // values and the restart at the end.
    for (int op : {MC_OP_SPCSID, MC_OP_SPCETIPR, MC_OP_SPCETIPA, MC_OP_SPCETIPB, MC_OP_SPAETIPR, MC_OP_SPAETIPA,
                   MC_OP_SPAETIPB, MC_OP_GLRESET}) {
        if (!Append(op))
            return;
        // The unit restarts at the end of this write: no countdown for the system ID alone.
        if (op == MC_OP_SPCSID)
            Device->SessionState().SystemIdCountdownFlag = 1;
    }
}

void DeviceController::QueueSaveMac()
{
    if (!Device)
        return;
    const CLinkUnit& d = *Device;
    const McUnitSettings w = d.WrittenSettings();
    const McUnitSettings r = d.ReportedSettings();
    // Only for an AV-over-IP unit on a link in state 1, and only when the MAC differs from the
    // reported one and passes IsVendorMac. No apply step or restart is queued with it.
    if (d.GetLinkState() == 1 && IsAvoipType(TypeCode) && !IsSameMac(w.MainMAC, r.MainMAC) &&
        IsVendorMac(w.MainMAC))
        Append(MC_OP_SAVE_MC);
}

void DeviceController::QueueSetClock()
{
    if (!CanQueue())
        return;
    // The clock is read back after it was set, so the value stored is the unit's own. If the set
    // entry is refused, the read is not tried.
    if (TypeCode == 34 && Append(MC_OP_SETDATE))
        Append(MC_OP_GETRTC);
}

void DeviceController::QueueSaveSettings()
{
    if (!Device)
        return;
    // The two saves belong together in this order; the second is queued only if the first was
    // accepted.
    if ((IsOneOf(TypeCode, {10, 34, 32, 11, 28, 31}) || IsAvoipType(TypeCode)) && Append(MC_OP_SAVE_AV))
        Append(MC_OP_SAVE_RD);
}
