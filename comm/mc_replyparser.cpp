// The console session's reply parser: the unit's output arrives one byte at a
// time and is collected in the shape that the operation in flight expects (a
// report ending in the model's prompt, a "<user>" block, an acknowledgement,
// the clock text or a word in parentheses). When a reply is complete its
// handling runs at once (comm/mc_replyhandlers.cpp).
//
// Both stores are bounded: ReplyBuffer never takes more than it holds (an
// over-long word is dropped), and PromptText keeps only its tail, on which
// every end test works.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "comm/mc_consolewords.h"
#include "shell/loglines.h"
#include "comm/mc_controller.h"
#include "comm/mc_linkunit.h"
#include "comm/mc_operations.h"
#include "common/addresshelpers.h"
#include "common/strutil.h"

namespace {

// ---- reply shapes -------------------------------------------------------------

constexpr McReplyShape ShapeOf(int op)
{
    if (op == 95 || (op >= 100 && op <= 111) || (op >= 128 && op <= 132) || op == 144 || op == 145 || op == 146 ||
        op == 148 || op == 150)
        return McReplyShape::Prompt;
    if ((op >= 96 && op <= 99) || op == 126 || op == 127 || op == 137 || op == 147 || op == 151 || op == 155)
        return McReplyShape::UserBlock;
    if ((op >= 24 && op <= 32) || (op >= 112 && op <= 125) || op == 135 || op == 136 || (op >= 140 && op <= 142))
        return McReplyShape::Acknowledgement;
    if (op == 139)
        return McReplyShape::NetworkAcknowledgement;
    if (op == 7)
        return McReplyShape::Clock;
    return McReplyShape::Parentheses;
}

struct ShapeTable {
    McReplyShape shapes[MC_OPERATION_COUNT];
    constexpr ShapeTable() : shapes()
    {
        for (int op = 0; op < MC_OPERATION_COUNT; ++op)
            shapes[op] = ShapeOf(op);
    }
};

constexpr ShapeTable ReplyShapes;

// ---- prompt tables ------------------------------------------------------------

// What a prompt of the first table does to the device's opens-with-handshake flag.
enum class HandshakeMark { Set, Keep, Clear };

struct ProbePrompt {
    const char16_t* prompt;
    HandshakeMark mark;
};

// Tried in this order while the model is not known yet.
constexpr ProbePrompt ProbePrompts[] = {
    {u"ZV-NX470>", HandshakeMark::Set},
    {u"ZV-NX470-II>", HandshakeMark::Set},
    {u"ZV-NX470DEC-II>", HandshakeMark::Set},
    {u"ZV-NX470ENC-II>", HandshakeMark::Set},
    {u"ZV-NX5700DEC-II>", HandshakeMark::Set},
    {u"ZV-NX5700ENC-II>", HandshakeMark::Set},
    {u"ZV-NX5700>", HandshakeMark::Set},
    {u"ZV-NX370>", HandshakeMark::Set},
    {u"ZV-LT650>", HandshakeMark::Set},
    {u"ZV-RQ3000>", HandshakeMark::Set},
    {u"ZV-ORB8x8>", HandshakeMark::Keep},
    {u"ZV-ORB8x8PRO>", HandshakeMark::Keep},
    {u"ZV-JB8>", HandshakeMark::Keep},
    {u"ZV-JB8-2>", HandshakeMark::Keep},
    {u"ZV-JB8-3>", HandshakeMark::Keep},
    {u"ZV-HV4x4PRO>", HandshakeMark::Keep},
    {u"ZV-QDRX4x2>", HandshakeMark::Keep},
    {u"ZV-QDR4x4Pro>", HandshakeMark::Keep},
    {u"ZV-HV4x4ProK>", HandshakeMark::Keep},
    {u"ZV-FZ4x4G>", HandshakeMark::Keep},
    {u"ZV-FZ4x4G-2>", HandshakeMark::Keep},
    {u"ZV-FZ8x8G-2>", HandshakeMark::Keep},
    {u"ZV-FZ8x8G>", HandshakeMark::Keep},
    {u"ZV-GM22UTx>", HandshakeMark::Clear},
    {u"ZV-GM42>", HandshakeMark::Clear},
    {u"ZV-UGM42>", HandshakeMark::Clear},
    {u"ZV-UKM42>", HandshakeMark::Clear},
    {u"ZV-UGM52U>", HandshakeMark::Clear},
    {u"ZV-UGM72U>", HandshakeMark::Clear},
    {u"ZV-Vex2x1X>", HandshakeMark::Clear},
    {u"ZV-VEX2x1X>", HandshakeMark::Clear},
    {u"ZV-Vex4x1X-2>", HandshakeMark::Clear},
    {u"ZV-Vex4x1X>", HandshakeMark::Clear},
    {u"ZV-VEX4x1X>", HandshakeMark::Clear},
    {u"ZV-VEX4x1X-2>", HandshakeMark::Clear},
    {u"ZV-J2x1HLTx>", HandshakeMark::Clear},
    {u"ZV-J2x1HMTx>", HandshakeMark::Clear},
    {u"ZV-J3x1HNTx>", HandshakeMark::Clear},
    {u"ZV-J4x1HNTx>", HandshakeMark::Clear},
    {u"ZV-QMBSTX>", HandshakeMark::Clear},
    {u"ZV-QMBSTx>", HandshakeMark::Clear},
    {u"ZV-QMBPSTX>", HandshakeMark::Clear},
    {u"ZV-QMBPSTx>", HandshakeMark::Clear},
};

// The prompts of a known model; up to four per type code.
struct TypePrompts {
    int typeCode;
    const char16_t* prompts[4];
};

constexpr TypePrompts ModelPrompts[] = {
    {3, {u"ZV-QDR4x2>", u"ZV-QDR4x2Pro>", u"ZV-QDRX4x2>"}},
    {4, {u"ZV-HV4x4PRO>"}},
    {5, {u"ZV-VexK2x1>", u"ZV-Vex2x1>"}},
    {6, {u"ZV-VexK4x1>", u"ZV-Vex4x1>"}},
    {10, {u"ZV-Vex8x8D>"}},
    {11, {u"ZV-ORB8x8>", u"ZV-ORB4x4>", u"ZV-ORB8x8PRO>", u"ZV-ORB4x4PRO>"}},
    {12, {u"ZV-FZ4x4G>", u"ZV-FZ4x4G-2>"}},
    {13, {u"ZV-FZ8x8G>", u"ZV-FZ8x8G-2>"}},
    {15, {u"ZV-PY2x4>"}},
    {16, {u"ZV-PY2x8>"}},
    {17, {u"ZV-GM22UTx>"}},
    {18, {u"ZV-GM42>"}},
    {19, {u"ZV-UGM42>", u"ZV-UKM42>"}},
    {20, {u"ZV-UGM52U>"}},
    {21, {u"ZV-UGM72U>"}},
    {22, {u"ZV-Vex2x1X>", u"ZV-VEX2x1X>"}},
    {23, {u"ZV-Vex4x1X>", u"ZV-VEX4x1X>", u"ZV-Vex4x1X-2>", u"ZV-VEX4x1X-2>"}},
    {24, {u"ZV-J2x1HLTx>"}},
    {25, {u"ZV-J2x1HMTx>"}},
    {26, {u"ZV-J3x1HNTx>"}},
    {27, {u"ZV-J4x1HNTx>"}},
    {28, {u"ZV-JB8>", u"ZV-JB8-2>", u"ZV-JB8-3>"}},
    {31, {u"ZV-JB8>", u"ZV-JB8-2>", u"ZV-JB8-3>"}},
    {29, {u"ZV-QDR4x4Pro>"}},
    {30, {u"ZV-HV4x4ProK>"}},
    {32, {u"ZV-LT650>"}},
    {34, {u"ZV-RQ3000>"}},
    {37, {u"ZV-NX470>", u"ZV-NX470-II>", u"ZV-NX470ENC-II>"}},
    {38, {u"ZV-NX470>", u"ZV-NX470-II>", u"ZV-NX470DEC-II>"}},
    {39, {u"ZV-NX5700>", u"ZV-NX5700ENC-II>"}},
    {40, {u"ZV-NX5700>", u"ZV-NX5700DEC-II>"}},
    {41, {u"ZV-NX370>"}},
    {42, {u"ZV-NX370>"}},
    {46, {u"ZV-QMBPSTX>", u"ZV-QMBPSTx>", u"ZV-QMBSTX>", u"ZV-QMBSTx>"}},
    {47, {u"ZVCam Pro>"}},
};

// The prompts that answer SPCETIPC when no "[SUCCESS]" came.
constexpr TypePrompts NetworkAckPrompts[] = {
    {17, {u"ZV-GM22UTx>"}},
    {18, {u"ZV-GM42>"}},
    {19, {u"ZV-UGM42>", u"ZV-UKM42>"}},
    {47, {u"ZVCam Pro>"}},
    {20, {u"ZV-UGM52U>"}},
    {21, {u"ZV-UGM72U>"}},
    {46, {u"ZV-QMBPSTX>", u"ZV-QMBPSTx>", u"ZV-QMBSTX>", u"ZV-QMBSTx>"}},
    {22, {u"ZV-Vex2x1X>", u"ZV-VEX2x1X>"}},
    {23, {u"ZV-Vex4x1X>", u"ZV-VEX4x1X>", u"ZV-Vex4x1X-2>", u"ZV-VEX4x1X-2>"}},
    {26, {u"ZV-J3x1HNTx>"}},
    {27, {u"ZV-J4x1HNTx>"}},
};

// A type-2 unit has no prompt: its status report is complete when this
// begins exactly StatusTailLength characters before the end.
constexpr const char16_t* Type2StatusMarker = u"-- 08: Input = ";
constexpr int Type2StatusTailLength = 423;

const char16_t* const UserOpen = u"<user>";
const char16_t* const UserClose = u"</user>";

// The clock text is complete at this length, or earlier (25..27) when its
// fourth- and third-last characters are "2" and "0".
constexpr int ClockTextLength = 28;
constexpr int ClockTextShortest = 25;

// Wrong characters in a row before the baud fallback starts, and its countdown.
constexpr int BadCharLimit = 1;
constexpr int BaudFallbackTicks = 15;
constexpr int ProbeBaudRate = 115200;

const char16_t* const UnknownIdentityText = u"Error: Unknown answer to the session opening; the unit was not identified.\r\n";

bool EndsWith(const CString& text, const char16_t* literal)
{
    const std::u16string_view tail(literal);
    const std::u16string_view all = text.view();
    return all.size() >= tail.size() && all.compare(all.size() - tail.size(), tail.size(), tail) == 0;
}

bool EndsWithAny(const CString& text, const TypePrompts* rows, size_t count, int typeCode)
{
    for (size_t r = 0; r < count; ++r) {
        if (rows[r].typeCode != typeCode)
            continue;
        for (const char16_t* prompt : rows[r].prompts)
            if (prompt && EndsWith(text, prompt))
                return true;
    }
    return false;
}

bool IsSpcetipbEndType(int type)
{
    return type == 12 || type == 13 || (type >= 17 && type <= 27) || type == 46;
}

void Upper(char* s)
{
    for (; *s; ++s)
        if (*s >= 'a' && *s <= 'z')
            *s = static_cast<char>(*s - 'a' + 'A');
}

}  // namespace

// ---- the parser -----------------------------------------------------------------

McReplyShape DeviceController::ReplyShapeOf(int operation)
{
    if (operation < 0 || operation >= MC_OPERATION_COUNT)
        return McReplyShape::Parentheses;
    return ReplyShapes.shapes[operation];
}

void DeviceController::DebugTrace(const CString& line)
{
    // The debugger's channel: stderr, only when asked for.
    static const bool enabled = std::getenv("ZV_MC_TRACE") != nullptr;
    if (enabled)
        std::fputs(line.ToUtf8().c_str(), stderr);
}

void DeviceController::OnReceivedChar(BYTE c)
{
    WatchBaudRate(c);
    switch (ReplyShapeOf(CurrentOp)) {
    case McReplyShape::Prompt: CollectPromptChar(c); break;
    case McReplyShape::UserBlock: CollectUserBlockChar(c); break;
    case McReplyShape::Acknowledgement: CollectAcknowledgementChar(c); break;
    case McReplyShape::NetworkAcknowledgement: CollectNetworkAcknowledgementChar(c); break;
    case McReplyShape::Clock: CollectClockChar(c); break;
    case McReplyShape::Parentheses: CollectParenChar(c); break;
    }
    if (!ReplyReady)
        return;
    ReplyReady = 0;
    DebugTrace(CString::Formatted(u"DATA: %s[%d]\n", CString::FromLatin1(ReplyBuffer),
                                  static_cast<int>(std::strlen(ReplyBuffer))));
    HandleReply();
    if (OpDone == 1)
        CurrentOp = 0;
}

// Bytes with the high bit set while the model is still being probed mean a
// wrong baud rate: two in a row on a USB link at 115200 start the fallback
// countdown (each further one restarts it), or, once the probe carriage
// return has gone out, ask the device to reopen the port at 57600.
void DeviceController::WatchBaudRate(BYTE c)
{
    if (!Device)
        return;
    CLinkUnit& d = *Device;
    McLinkUnitState& st = d.SessionState();
    if (c >= 128 && TypeCode == 0) {
        ++BadCharCount;
        if (BadCharCount > BadCharLimit && d.LinkFacts().ConnectionKind == 0 && st.BaudRate == ProbeBaudRate) {
            // State 3 stays until the device's receive step has reopened the
            // port: a longer burst must not fall back to the countdown.
            if (st.BaudFallbackState == 2 || st.BaudFallbackState == 3) {
                st.BaudFallbackState = 3;
            } else {
                st.BaudFallbackState = 1;
                st.BaudFallbackCountdown = BaudFallbackTicks;
            }
        }
    } else if (st.BaudFallbackState == 0) {
        BadCharCount = 0;
    }
}

void DeviceController::AppendPromptText(char16_t c)
{
    if (PromptText.GetLength() >= MC_PROMPT_TEXT_LIMIT)
        PromptText = PromptText.Right(MC_PROMPT_TEXT_KEEP);
    PromptText += CString(c);
}

void DeviceController::CollectPromptChar(BYTE c)
{
    AppendPromptText(static_cast<char16_t>(c));
    if (EndsWithModelPrompt())
        ReplyReady = 1;
    if (CurrentOp == MC_OP_STAA && TypeCode != 0 && LogOwner && Device) {
        const int expected = Device->StatusAllReportSize();
        if (expected > 0) {
            const long long percent = static_cast<long long>(PromptText.GetLength()) * 100 / expected;
            Device->ShowLoadProgress(percent > 98 ? 98 : static_cast<int>(percent));
        }
    }
}

bool DeviceController::EndsWithModelPrompt()
{
    if (TypeCode == 0) {
        for (const ProbePrompt& p : ProbePrompts) {
            if (!EndsWith(PromptText, p.prompt))
                continue;
            if (Device && p.mark != HandshakeMark::Keep)
                Device->SessionState().OpensWithHandshake = p.mark == HandshakeMark::Set ? 1 : 0;
            return true;
        }
        return false;
    }
    if (TypeCode == 2) {
        const std::u16string_view all = PromptText.view();
        const size_t from = all.size() > static_cast<size_t>(Type2StatusTailLength)
                                ? all.size() - static_cast<size_t>(Type2StatusTailLength)
                                : 0;
        return all.substr(from).starts_with(Type2StatusMarker);
    }
    return EndsWithAny(PromptText, ModelPrompts, std::size(ModelPrompts), TypeCode);
}

void DeviceController::CollectUserBlockChar(BYTE c)
{
    AppendPromptText(c > 126 ? u' ' : static_cast<char16_t>(c));
    if (!EndsWith(PromptText, UserClose))
        return;
    ReplyReady = 1;
    const int open = PromptText.Find(UserOpen);
    if (open < 0) {
        PromptText.Empty();
        return;
    }
    const int first = open + 6;
    PromptText = PromptText.Mid(first, PromptText.GetLength() - 7 - first);
}

void DeviceController::CollectAcknowledgementChar(BYTE c)
{
    AppendPromptText(static_cast<char16_t>(c));
    if (EndsWith(PromptText, UserClose) ||
        (CurrentOp == MC_OP_SPCETIPB && IsSpcetipbEndType(TypeCode) && EndsWith(PromptText, u"SPCETIPB"))) {
        ReplyReady = 1;
        PromptText.Empty();
    }
}

void DeviceController::CollectNetworkAcknowledgementChar(BYTE c)
{
    AppendPromptText(static_cast<char16_t>(c));
    if (EndsWith(PromptText, u"[SUCCESS]")) {
        ReplyReady = 1;
        PromptText.Empty();
    } else if (EndsWithAny(PromptText, NetworkAckPrompts, std::size(NetworkAckPrompts), TypeCode)) {
        ReplyReady = 1;
    }
}

void DeviceController::CollectClockChar(BYTE c)
{
    if (ReplyLength < 0 || ReplyLength >= MC_REPLY_BUFFER_SIZE - 1)
        ReplyLength = 0;  // more than any clock text: start over rather than overrun
    ReplyBuffer[ReplyLength++] = static_cast<char>(c);
    const bool shortForm = ReplyLength >= ClockTextShortest && ReplyLength < ClockTextLength &&
                           ReplyBuffer[ReplyLength - 4] == '2' && ReplyBuffer[ReplyLength - 3] == '0';
    if (ReplyLength == ClockTextLength || shortForm) {
        ReplyBuffer[ReplyLength] = 0;
        ReplyReady = 1;
    }
}

void DeviceController::CollectParenChar(BYTE c)
{
    if (ParenState == 0) {
        if (c == '(') {
            ParenState = 1;
            ReplyLength = 0;
            ReplyReady = 0;
        }
        return;
    }
    if (c == '(') {
        ReplyLength = 0;
        return;
    }
    if (c == ')') {
        const int length = ReplyLength >= 0 && ReplyLength < MC_REPLY_BUFFER_SIZE ? ReplyLength : 0;
        ReplyBuffer[length] = 0;
        ReplyReady = 1;
        char word[MC_REPLY_BUFFER_SIZE];
        std::memcpy(word, ReplyBuffer, static_cast<size_t>(length) + 1);
        Upper(word);
        const int kind = Device ? Device->LinkFacts().ConnectionKind : 1;
        std::string own = CurrentOp == MC_OP_OPEN ? CString(OpenReplyWord(kind)).ToUtf8()
                                                  : std::string(OperationWord(CurrentOp));
        char ownWord[MC_REPLY_BUFFER_SIZE] = {};
        std::strncpy(ownWord, own.c_str(), sizeof ownWord - 1);
        Upper(ownWord);
        if (std::strcmp(word, ownWord) == 0)
            ReplyReady = 0;  // the unit echoing the command
        ParenState = 0;
        ReplyLength = 0;
        return;
    }
    if (ReplyLength < 0 || ReplyLength >= MC_REPLY_BUFFER_SIZE - 1) {
        // Longer than any reply: the word is dropped, up to its ")".
        ParenState = 0;
        ReplyLength = 0;
        return;
    }
    ReplyBuffer[ReplyLength++] = static_cast<char>(c);
}

// The identity words are settings the user must make: a unit that answers
// with another word is named, with where the words are set, once in the log
// (its session reopens every 40 s) and for as long as it lasts in its panel.
void DeviceController::ReportUnknownIdentity(const CString& word)
{
    if (!Device) {
        LogError(UnknownIdentityText);
        return;
    }
    const CString text = UnknownIdentityNotice(FormatIp3Digit(Device->ReportedSettings().MainIPAddress), word);
    const bool first = Device->SessionState().IdentityNotice.IsEmpty();
    if (CompareExact(Device->SessionState().IdentityNotice, text))
        return;
    Device->SessionState().IdentityNotice = text;
    if (!LogOwner)
        return;
    if (first)
        LogError(text + u"\r\n");
    Device->RefreshPanelIfCurrent();
}

CString UnknownIdentityNotice(const CString& address, const CString& word)
{
    // The unit's word goes into the log: control characters are shown as "?".
    CString shown = word;
    for (int i = 0; i < shown.GetLength(); ++i)
        if (shown[i] < 0x20 || shown[i] == 0x7F)
            shown.SetAt(i, u'?');
    return u"unit " + address + u" answered '" + shown +
           u"', which is not a configured identity word ([Console] identity_word_1/2 in ZVMS_Pro.ini)";
}

// The answer to the opening: one of the two identity words marks the session
// (1 bootloader, 2 application) and runs the pending action. Any other word
// leaves the session unidentified and the opening awaited; the pending action
// (a bootloader jump, a firmware download) must not run for it.
void DeviceController::CheckIdentity()
{
    const ConsoleWords words = ReadConsoleWords();
    const CString word = CString::FromLatin1(ReplyBuffer);
    int variant = 0;
    if (word == words.IdentityWord1)
        variant = 1;
    else if (word == words.IdentityWord2)
        variant = 2;
    if (variant == 0) {
        if (OpDone == 0)
            ReportUnknownIdentity(word);
        else
            DebugTrace(u"Unknown answer to the session opening while none was awaited\n");
        return;
    }
    ReplyBuffer[0] = 0;
    ReplyLength = 0;
    SessionVariant = variant;
    OpDone = 1;
    if (!Device)
        return;
    if (!Device->SessionState().IdentityNotice.IsEmpty()) {
        Device->SessionState().IdentityNotice.Empty();
        if (LogOwner)
            Device->RefreshPanelIfCurrent();
    }
    Device->SetLinkState(variant);
    const int type = Device->LinkFacts().DeviceType;
    if (Device->SessionState().BaudFallbackState == 0 && type != 29 && type != 30)
        OnSessionOpened();
}
