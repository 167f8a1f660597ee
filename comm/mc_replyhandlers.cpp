// What each completed console reply does: the values go to the unit through
// its reply role (CLinkUnitReplies, comm/mc_linkunit.h), the operation is marked done so that the next
// tick sends the next entry, and what shows the device is refreshed. The
// reply is in ReplyBuffer for the parenthesised and clock shapes and in
// PromptText for the others (comm/mc_replyparser.cpp).
#include <climits>
#include <cstring>
#include <initializer_list>

#include "comm/linkunitgui.h"
#include "comm/mc_controller.h"
#include "comm/mc_linkunit.h"
#include "comm/mc_operations.h"
#include "comm/mc_texthelpers.h"
#include "common/addresshelpers.h"
#include "comm/scanprogress.h"
#include "common/devicemodels.h"

namespace {

// ---- value replies --------------------------------------------------------------

// The operations whose reply is one value; CLinkUnitReplies stores it.
constexpr int TextReplies[] = {2, 3, 4, 5, 6, 7, 13, 14, 15, 16, 17, 34, 64, 65, 66, 67, 69, 133};

struct NumberReplyRow {
    int op;
    const char16_t* trace;  // "%s, %d" of the reply and its number; null for none
};

// The trace texts must take the reply text first and the number second. A null trace only drops
// the debug line; the number is stored all the same.
constexpr NumberReplyRow NumberReplies[] = {
    {35, u"RS232 Control Mode : %s, %d\n"},
    {36, u"RS232 Baud Rate : %s, %d\n"},
    {37, u"RS232 Data Bit : %s, %d\n"},
    {38, nullptr},
    {39, nullptr},
    {40, nullptr},
    {41, nullptr},
    {70, nullptr},
    {74, nullptr},
    {87, nullptr},
    {89, nullptr},
    {91, nullptr},
    {93, nullptr},
};

struct PortReplyRow {
    int op;
    const char16_t* trace;  // "%d, %d" of the port + 1 and the number; null for none
    int fixedPort;          // -1: the operation's parameter
};

// Traces count ports from 1, storage from 0: Param 0 prints "I/O[1]" and is stored under 0.
// Operation 78 is stored under port 3 whatever its parameter.
constexpr PortReplyRow PortReplies[] = {
    {50, u"I/O[%d]: IR TX Value : %d\n", -1},
    {52, u"I/O[%d]: TRIGGER TX Value : %d\n", -1},
    {54, u"I/O[%d]: RS TX Value : %d\n", -1},
    {56, u"I/O[%d]: Active Sensor Video Value : %d\n", -1},
    {58, u"I/O[%d]: Active Sensor Audio Value : %d\n", -1},
    {60, u"I/O[%d]: Trigger Sensor Value : %d\n", -1},
    {62, u"I/O[%d]: Sensor Mode Value : %d\n", -1},
    {76, nullptr, -1},
    {78, nullptr, 3},
    {80, nullptr, -1},
    {82, nullptr, -1},
    {84, nullptr, -1},
};

// ---- acknowledgements -----------------------------------------------------------

// Operations answered by one fixed word in parentheses; any other word leaves
// them awaiting their time-out.
struct WordAckRow {
    const char* word;
    std::initializer_list<int> ops;
};

// The comparison is exact, including case: operation 72 completes on "Done" and not on "DONE". An
// operation should appear in one row only, since the search ends at the first row that lists it.
const WordAckRow WordAcks[] = {
    {"OKAY", {8, 10, 11}},
    {"Done", {72}},
    {"DONE", {9, 12, 18, 19, 20, 21, 22, 23, 33, 42, 43, 44, 45, 46, 47, 48, 49, 51, 53, 55, 57, 59, 61, 63, 71,
              73, 75, 77, 79, 81, 83, 85, 88, 90, 92, 94, 134, 143, 149}},
};

// Operations whose reply shape alone completes them.
enum class AckAfter {
    Report,      // done; OnResetCommandDone(operation, Param)
    ReportZero,  // done; OnResetCommandDone(operation, 0)
    Empty,       // PromptText emptied; done
    Restart,     // PromptText emptied; done; the unit restarts (RetryOpenLink)
};

struct ShapeAckRow {
    AckAfter after;
    std::initializer_list<int> ops;
};

// The reply text is not looked at for these operations. Those that report leave PromptText as it
// is; the other two kinds empty it.
const ShapeAckRow ShapeAcks[] = {
    {AckAfter::Report, {24, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 136, 138, 139, 140,
                        141, 142}},
    {AckAfter::ReportZero, {25, 30, 31, 32, 144, 145}},
    {AckAfter::Empty, {26, 27, 28, 29, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 128, 129, 130, 131,
                       132, 146}},
    {AckAfter::Restart, {135}},
};

bool Contains(std::initializer_list<int> ops, int op)
{
    for (int o : ops)
        if (o == op)
            return true;
    return false;
}

// ---- names ------------------------------------------------------------------------

enum class NameField { Name, AName, PName };

// `field` reaches StoreIoName as a plain number, Name 0, AName 1 and PName 2, so the order of the
// enumerators is part of that call.
struct NameReplyRow {
    int op;
    bool outputs;
    NameField field;
    bool needsName;  // the block's first 16 characters must not be blank
    std::initializer_list<const char16_t*> labels;  // "%02d" of Param + 1
};

// The labels are matched letter for letter against the reply. Their odd spellings and spacing must
// stay, because a corrected label would no longer match a reply that uses the old form.
const NameReplyRow NameReplies[] = {
    {96, false, NameField::Name, true,
     {u"Input %02d's Name : ", u"Input %02d's Name: ", u"Iutput %02d's Name: ", u"input %02d's Name: "}},
    {97, false, NameField::AName, false, {u"Input %02dA's Name : "}},
    {98, false, NameField::PName, false, {u"Input %02dP's Name : "}},
    {99, true, NameField::Name, true, {u"Name of Output %02d : ", u"Output %02d's Name : ", u"Output %02d's Name: "}},
};

constexpr int NameWidth = 16;
constexpr int MinStatusReplyLength = 201;

bool StartsWith(const CString& text, const CString& prefix)
{
    return text.view().starts_with(prefix.view());
}

}  // namespace

int DeviceController::ReplyNumber() const
{
    // Reads an optional sign and the digits behind it and stops at the first other character:
    // "-12dB" gives -12, and a text without leading digits gives 0.
    int i = 0;
    bool negative = false;
    if (ReplyBuffer[0] == '+' || ReplyBuffer[0] == '-')
        negative = ReplyBuffer[i++] == '-';
    // Digits are added until the value passes INT_MAX + 1, which keeps the sum far inside long
    // long; the rest are skipped. "99999999999" stops growing at 9999999999 and is returned as
    // INT_MAX. The + 1 lets "-2147483648" come through exactly.
    long long value = 0;
    for (; i < MC_REPLY_BUFFER_SIZE && ReplyBuffer[i] >= '0' && ReplyBuffer[i] <= '9'; ++i)
        if (value <= static_cast<long long>(INT_MAX) + 1)
            value = value * 10 + (ReplyBuffer[i] - '0');
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

void DeviceController::HandleReply()
{
    // The opening has its own check of the reply and must not reach the tables below.
    if (CurrentOp == MC_OP_OPEN) {
        CheckIdentity();
        return;
    }
    // Both return true when the operation is theirs, even if the reply did not complete it, so the
    // switch below sees only operations found in no table.
    if (HandleValueReply() || HandleAcknowledgement())
        return;
    CLinkUnit* d = Device;
    switch (CurrentOp) {
    case MC_OP_SPCE:
    case MC_OP_SPCD:
        // The text is handed over before it is emptied below; the other cases that use PromptText
        // keep the same order.
        if (d)
            d->OnPreviewImageReady(d->LinkFacts().DeviceType, Param, PromptText);
        PromptText.Empty();
        OpDone = 1;
        break;
    case MC_OP_SPI_NAME:
    case MC_OP_SPI_A_NAME:
    case MC_OP_SPI_P_NAME:
    case MC_OP_SPO_NAME:
        HandleNameReply();
        break;
    case MC_OP_SPCRN:
        for (const char16_t* label : {u"Device Name: ", u"Device Name : "}) {
            if (StartsWith(PromptText, label)) {
                PromptText = PromptText.Mid(CString(label).GetLength());
                if (d)
                    d->StoreReportedName(PromptText);
            }
        }
        OpDone = 1;
        break;
    case MC_OP_SPO_VIDEO_MUTE:
        if (d && StartsWith(PromptText, u"Output ")) {
            const int at = PromptText.Find(u"Video Mute ");
            if (at >= 0) {
                // 11 is the length of "Video Mute ". From "Output 01 Video Mute Enable" the text
                // left is "Enable", which reports 1; any other word reports 0.
                PromptText = PromptText.Mid(at + 11);
                d->OnVideoMuteReply(StartsWith(PromptText, u"Enable") ? 1 : 0);
            }
        }
        PromptText.Empty();
        OpDone = 1;
        break;
    case 151: {  // SPCAS
        // Both texts must match in full; any other reply counts as mode 2.
        const int mode = PromptText == u"Auto Sensing Mode is OFF" ? 0 : PromptText == u"Auto Sensing Mode is AUTO" ? 1 : 2;
        if (d)
            d->SetAutoSensingMode(mode);
        CurrentOp = 0;
        OpDone = 1;
        break;
    }
    case MC_OP_AUDIO_FORMAT: {
        const int at = PromptText.Find(u"Analog audio format ");
        // 20 is the length of "Analog audio format ", so this looks at the character right behind
        // it: '1' stores 1, anything else 0.
        if (d && at >= 0)
            d->StoreAnalogAudioFormat(PromptText[at + 20] == u'1' ? 1 : 0);
        PromptText.Empty();
        OpDone = 1;
        break;
    }
    case MC_OP_STA: HandleStatusRead(); break;
    case MC_OP_STAA: HandleFullStatusRead(); break;
    case MC_OP_PROBE: HandleProbeAnswered(); break;
    default: break;  // 68 ReadL2, 153 and 154 SRP: no handling, they run into their time-out
    }
}

// Replies that carry one value: text, number, per-port number, port settings
// and the reported device name.
bool DeviceController::HandleValueReply()
{
    CLinkUnit* d = Device;
    const int op = CurrentOp;
    const CString text = CString::FromLatin1(ReplyBuffer);
    if (op == MC_OP_READ_DN) {
        OpDone = 1;
        if (d) {
            d->IdentifyModel(text);
            // Taken after IdentifyModel, so the facts include what the identification has just
            // found.
            const McUnitFacts f = d->LinkFacts();
            // Keeps the name of a model that stayed unknown on connection kind 3; OpenSession
            // clears it for the next session.
            if (TypeCode == 0 && f.DeviceType == 0 && f.ConnectionKind == 3)
                UnidentifiedModel = TrimTrailingSpaces(text);
            // An AV-over-IP unit still has data to deliver, so the scan dialog stays at 99. On
            // connection kind 0 with link state 1 it is reported as found at once.
            if (IsAvoipType(f.DeviceType) && !(d->GetLinkState() == 1 && f.ConnectionKind == 0))
                ReportUsbCollecting();
            else
                ReportUsbFound();
        }
        return true;
    }
    for (const int textOp : TextReplies) {
        if (textOp != op)
            continue;
        if (d) {
            d->StoreTextReply(op, text);
            // Switches off the image that QueueReadConfiguration showed for types 28 and 31, whose
            // read has no status reply to do it.
            if (op == MC_OP_READ_DG && (TypeCode == 28 || TypeCode == 31)) {
                d->ShowReadStatusImage(false);
                d->RepaintWindow();
            }
        }
        // The clock text is collected from the start of ReplyBuffer again next time.
        if (op == MC_OP_GETRTC)
            ReplyLength = 0;
        OpDone = 1;
        return true;
    }
    // Worked out once for all the number shapes below. For MC_OP_READ_RS it is the baud rate,
    // because the parsing stops at the first comma.
    const int n = ReplyNumber();
    for (const NumberReplyRow& r : NumberReplies) {
        if (r.op != op)
            continue;
        if (r.trace)
            DebugTrace(CString::Formatted(r.trace, text, n));
        if (d)
            d->StoreNumberReply(op, n);
        OpDone = 1;
        return true;
    }
    for (const PortReplyRow& r : PortReplies) {
        if (r.op != op)
            continue;
        if (r.trace)
            DebugTrace(CString::Formatted(r.trace, Param + 1, n));
        if (d)
            d->StorePortReply(op, r.fixedPort >= 0 ? r.fixedPort : Param, n);
        OpDone = 1;
        return true;
    }
    if (op == MC_OP_READ_RS) {
        // "<baud>,<length>,<parity>,<stop>": the first comma within the first
        // 16 characters ends the baud rate; each of the three values is one
        // digit. A reply too short to hold them stores nothing.
        const char* comma = static_cast<const char*>(std::memchr(ReplyBuffer, ',', 16));
        const int len = static_cast<int>(std::strlen(ReplyBuffer));
        // The search covers 16 bytes and may run past the end of a short reply into older bytes,
        // so a comma behind the terminator is refused.
        if (comma && comma - ReplyBuffer < len) {
            const int at = static_cast<int>(comma - ReplyBuffer);
            // "115200,8,0,1" has its comma at 6 and a length of 12; the digits stand at 7, 9 and
            // 11, and 11 < 12 lets them be stored. One character less and nothing is stored,
            // though the operation is still done.
            if (d && at + 5 < len)
                d->OnReadRSReply(Param, n, ReplyBuffer[at + 1] - '0', ReplyBuffer[at + 3] - '0',
                                 ReplyBuffer[at + 5] - '0');
        }
        OpDone = 1;
        return true;
    }
    return false;
}

bool DeviceController::HandleAcknowledgement()
{
    CLinkUnit* d = Device;
    const int op = CurrentOp;
    if (op == MC_OP_SPM) {
        // Any other word leaves the operation open until its time-out. On DONE the controller's
        // state is reset before OnAutoConfigStep runs, so that step finds the operation already
        // finished.
        if (std::strcmp(ReplyBuffer, "DONE") == 0) {
            PromptText.Empty();
            OpDone = 1;
            CurrentOp = 0;
            if (d)
                d->Configuration().OnAutoConfigStep();
        }
        return true;
    }
    for (const WordAckRow& r : WordAcks) {
        if (!Contains(r.ops, op))
            continue;
        if (std::strcmp(ReplyBuffer, r.word) == 0) {
            OpDone = 1;
            if (d)
                d->LinkPort().OnResetCommandDone(op, Param);
        }
        // True even when the word did not match: the operation belongs to this table, and no other
        // handler may complete it.
        return true;
    }
    for (const ShapeAckRow& r : ShapeAcks) {
        if (!Contains(r.ops, op))
            continue;
        if (r.after == AckAfter::Empty || r.after == AckAfter::Restart)
            PromptText.Empty();
        // Set before the calls below, so whatever they start finds this operation already
        // completed.
        OpDone = 1;
        if (d) {
            if (r.after == AckAfter::Report)
                d->LinkPort().OnResetCommandDone(op, Param);
            else if (r.after == AckAfter::ReportZero)
                d->LinkPort().OnResetCommandDone(op, 0);
            else if (r.after == AckAfter::Restart)
                d->LinkPort().RetryOpenLink();
        }
        return true;
    }
    return false;
}

void DeviceController::HandleNameReply()
{
    for (const NameReplyRow& r : NameReplies) {
        if (r.op != CurrentOp)
            continue;
        CLinkUnit* d = Device;
        // Without a device the count is 0, and the test below then rejects every parameter.
        const int count = d ? (r.outputs ? d->LinkFacts().NumOutputs : d->LinkFacts().NumInputs) : 0;
        // The label is still in front at this point, so this catches an empty or blank reply, not
        // a blank name behind a label.
        const bool named = !r.needsName || !TrimTrailingSpaces(PromptText.Left(NameWidth)).IsEmpty();
        if (d && Param < count && named) {
            for (const char16_t* labelForm : r.labels) {
                const CString label = CString::Formatted(labelForm, Param + 1);
                if (!StartsWith(PromptText, label))
                    continue;
                // With Param 2, "Input 03's Name : Camera" loses its label and "Camera" is stored
                // for index 2. At most 16 characters behind the label are used.
                PromptText = PromptText.Mid(label.GetLength());
                const CString name = JoinReplyText(TrimTrailingSpaces(PromptText.Left(NameWidth)));
                d->StoreIoName(r.outputs, static_cast<int>(r.field), Param, name);
                if (CLinkUnitGui* gui = d->LinkGui())
                    gui->RefreshGui();
                d->RepaintWindow();
            }
        }
        break;
    }
    // Reached for unmatched and rejected replies too, so one bad name does not stop the remaining
    // name reads.
    PromptText.Empty();
    OpDone = 1;
}

void DeviceController::HandleStatusRead()
{
    CLinkUnit* d = Device;
    // A reply under 201 characters is dropped without being parsed, but the operation still counts
    // as done and the queue goes on.
    if (d && PromptText.GetLength() >= MinStatusReplyLength) {
        // With the type unknown the block serves to identify the unit; otherwise it is read by the
        // layout of the known type.
        if (TypeCode == 0) {
            d->ParseIdentificationReply(PromptText);
            d->OnIdentityReceived();
            d->ShowReadStatusImage(false);
            if (CLinkUnitGui* gui = d->LinkGui())
                gui->RefreshGui();
        } else {
            d->OnStatusReply(TypeCode, PromptText);
        }
        if (IsAvoipType(d->LinkFacts().DeviceType))
            ReportUsbCollecting();
        else
            ReportUsbFound();
        CurrentOp = 0;
    }
    PromptText.Empty();
    OpDone = 1;
}

void DeviceController::HandleFullStatusRead()
{
    CLinkUnit* d = Device;
    if (d) {
        // The progress value -1 comes last, after the parsing and the property panel. Without
        // LogOwner or with a short reply, nothing is parsed.
        if (LogOwner && PromptText.GetLength() >= MinStatusReplyLength) {
            d->ShowLoadProgress(100);
            d->OnStatusAllReply(PromptText);
            if (d->TakeSwitchFileAfterStatusAll())
                ReportUsbFound();
            d->ShowPropertyPanel();
            d->ShowLoadProgress(-1);
            CurrentOp = 0;
        }
        // Runs for a short reply as well, so the read status shown on the GUI is taken back even
        // if the read brought nothing.
        if (LogOwner)
            d->ShowCurrentGuiReadStatus(false);
    }
    PromptText.Empty();
    OpDone = 1;
}

// A unit of unknown model answered the probe carriage return with its prompt:
// the session goes on with the opening or with a status read.
void DeviceController::HandleProbeAnswered()
{
    if (CLinkUnit* d = Device) {
        // Progress moves only if the next entry was accepted, one step per answered probe, and the
        // test against 100 keeps it from going beyond that.
        if (Append(d->SessionState().OpensWithHandshake == 1 ? MC_OP_OPEN : MC_OP_STA)) {
            CScanProgressView* dialog = LogOwner ? d->UsbScanDialog() : nullptr;
            if (dialog && d->SessionState().UsbScanProgress < 100)
                dialog->SetProgress(++d->SessionState().UsbScanProgress);
        }
    }
    PromptText.Empty();
    OpDone = 1;
    CurrentOp = 0;
}

void DeviceController::ReportUsbFound()
{
    CScanProgressView* dialog = LogOwner && Device ? Device->UsbScanDialog() : nullptr;
    // Only a unit of known type on connection kind 0 is reported; TypeCode 0 means that the
    // identification is not finished.
    if (!dialog || !Device || TypeCode == 0 || Device->LinkFacts().ConnectionKind != 0)
        return;
    Device->SessionState().UsbScanProgress = 100;
    dialog->SetProgress(100);
    dialog->SetFound(1);
    dialog->SetStatusText(u"USB device found.", 1);
    dialog->OnScanFinished(0, 0);
}

void DeviceController::ReportUsbCollecting()
{
    CScanProgressView* dialog = LogOwner && Device ? Device->UsbScanDialog() : nullptr;
    if (!dialog || !Device || TypeCode == 0 || Device->LinkFacts().ConnectionKind != 0)
        return;
    // Stops one short of 100 and neither marks the unit as found nor finishes the scan; that is
    // left to ReportUsbFound.
    Device->SessionState().UsbScanProgress = 99;
    dialog->SetProgress(99);
    dialog->SetStatusText(u"Device Config Collecting.", 1);
}
