// DeviceController: the console session of one device over USB, RS-232 or
// TCP. Callers put operation indexes (comm/mc_operations.h) into its ring,
// directly or through the procedure builders; the session's tick sends them
// one at a time and its reply parser completes them.
//
// A queue entry holds the operation index in bits 0..7 and its parameter in
// bits 8..31. The ring has 256 slots and holds at most 255 entries: one slot
// stays free to tell full from empty. Everything runs on the UI thread.
#pragma once

#include <ctime>

#include "comm/mc_linkunit.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CDeviceLogSwitches;
class CLogLines;
class CLinkUnit;
struct StepPromptRequest;

inline constexpr int MC_QUEUE_SIZE = 256;
inline constexpr int MC_REPLY_BUFFER_SIZE = 80;
// PromptText keeps at most this many characters: past it only the last
// MC_PROMPT_TEXT_KEEP stay (every prompt test looks at the end).
inline constexpr int MC_PROMPT_TEXT_LIMIT = 65536;
inline constexpr int MC_PROMPT_TEXT_KEEP = 32768;

// How the reply to an operation is collected and when it is complete.
enum class McReplyShape {
    Prompt,                  // PromptText, up to the unit's prompt
    UserBlock,               // PromptText, "<user>" ... "</user>"
    Acknowledgement,         // PromptText, "</user>" (or "SPCETIPB")
    NetworkAcknowledgement,  // PromptText, "[SUCCESS]" or a prompt
    Clock,                   // ReplyBuffer, 25..28 characters
    Parentheses,             // ReplyBuffer, "(" word ")"
};

// The session's tick runs every 10 ms; its waits are counted in ticks.
inline constexpr int MC_REPLY_TIMEOUT_TICKS = 300;
inline constexpr int MC_REPLY_TIMEOUT_SPARST_TICKS = 600;
inline constexpr int MC_REPLY_TIMEOUT_STAA_TICKS = 1000;
// Between probes of a unit of unknown model on USB.
inline constexpr int MC_PROBE_WAIT_TICKS = 100;
// Idle ticks before the session ends: link up, and with a multi-unit loading
// dialog attached; link not up, and for the AV-over-IP units.
inline constexpr int MC_IDLE_END_TICKS = 500;
inline constexpr int MC_IDLE_END_LOADING_TICKS = 4000;
inline constexpr int MC_IDLE_END_NO_LINK_TICKS = 2000;
inline constexpr int MC_IDLE_END_NO_LINK_AVOIP_TICKS = 4000;
// The USB scan dialog's progress rises by 1 % every this many ticks.
inline constexpr int MC_PROGRESS_STEP_TICKS = 40;
// A lost link makes the frame drop the device after more than this many
// ticks in a row: serial/USB port, TCP link.
inline constexpr int MC_LINK_LOSS_SERIAL_TICKS = 2;
inline constexpr int MC_LINK_LOSS_TCP_TICKS = 1;
inline constexpr int MC_WAKE_PAUSE_MS = 100;
inline constexpr int MC_TCP_RETRY_PAUSE_MS = 50;
// Decoders below this application firmware number know no video-mute query.
inline constexpr int MC_VIDEO_MUTE_MIN_FIRMWARE = 10301;

// What the completion of the open operation leads to (PendingAction).
enum SessionAction : int {
    SESSION_POLL = 0,               // identify the unit or read its status
    SESSION_READ_CONFIGURATION = 1,
    SESSION_JUMP_BOOTLOADER = 2,
    SESSION_DOWNLOAD_FIRMWARE = 3,
    SESSION_CLOSE = 4,              // send the sleep text when the unit was woken
    SESSION_CLOSE_READ_STATUS = 5,
    SESSION_CLOSE_READ_STATUS_ALL = 6,
    SESSION_SRP = 7,
    SESSION_SRP_SECOND_FORM = 8,
    SESSION_CLEAR_SYSTEM_ID = 9,
};

// Set while the opening of an AV-over-IP unit's session is to carry
// "(Service)"; 0 at start, switched by the frame's keyboard filter.
extern int ConsoleServiceFlag;

class DeviceController {
public:
    // The session takes its unit's status log (CLinkUnit::LinkLog) as LogOwner
    // and the log's switches (CLinkUnit::LinkLogSwitches) as LogSwitches.
    DeviceController(CLinkUnit* device, int typeCode);
    ~DeviceController();
    DeviceController(const DeviceController&) = delete;
    DeviceController& operator=(const DeviceController&) = delete;

    // ---- queue ----
    // Back to idle at once; every queued entry is dropped.
    void ResetQueue();
    bool IsQueueEmpty() const { return QueueHead == QueueTail; }
    void ClearTickCount() { TickCount = 0; }
    // Append one entry; a full queue drops it with a log line.
    void QueueOperation(int entry);
    void QueueOperationWithParameter(int parameter, int operation);

    // ---- opening and read procedures ----
    void OpenSession(int action);
    void OnSessionOpened();
    void QueueReadConfiguration();
    void QueueReadDeviceName();
    void QueueStatusRead();
    void QueuePoll();
    void QueueReadStatusAll();
    void QueueJumpToBootloader();
    void QueueFirmwareDownload();
    void QueueJumpToApplication();
    void QueueResetAll();
    void QueueFactoryDefault();
    void QueueReboot();
    void QueueSrp();
    void QueueSrpSecondForm();
    void QueueSpm();
    void QueuePreviewCommand(int kind, int unit);
    void QueueOp100(int parameter);
    void QueueOp101(int parameter);
    void QueueOp102(int parameter);
    void QueueOp103(int parameter);
    void QueueOp104(int parameter);
    void QueueOp105(int parameter);
    void QueueOp128(int parameter);
    void QueueOp129(int parameter);
    void QueueOp130(int parameter);
    void QueueOp131(int parameter);
    void QueueReadNames();

    // ---- configuration writes ----
    // Update: the settings whose edited value differs from the reported one
    // (the callers without a panel: configuration tool and editor, download).
    void QueueWriteSettings();
    // Update from a panel: the settings its changed rows list, in the
    // family's write order; an empty list queues nothing.
    void QueueWriteListed(const McChangeList& changed);
    // Re-write All: the complete write, every setting of the family.
    void QueueWriteSettingsAlt();
    // The shared settings a panel edits, and whether the writes above send
    // that setting to a unit of that type (some units take no port, units
    // of type 47 take no write at all).
    enum class WrittenSetting { Name, Mac, Address, Port, SystemId };
    static bool WritesSetting(int typeCode, WrittenSetting setting);
    void QueueWriteNetworkSettings();
    void QueueSaveMac();
    void QueueSetClock();
    void QueueSaveSettings();

    // ---- command texts ----
    // Splits the entry into its operation index and Param (at most
    // MC_MAX_PARAM; ParamGroup for the grouped forms) and builds the text that
    // goes to the unit. False when the entry has no text: the procedure
    // operations 152..154, or an entry whose device text may not go into a
    // command (see IsConsoleSafeText); nothing is logged here. `wokeBefore`:
    // a type-34 unit was woken on this tick for this operation.
    bool BuildCommandText(int entry, CString& text, bool wokeBefore = false);
    // "[d.mm-dd-yy]\rSETTIME[hh:mm:00]" of the local time (Monday 1 .. Sunday 7).
    static CString FormatSetTime();
    static CString FormatSetTimeOf(const std::tm& local);

    // ---- session steps built by the state machine and the reply parser -----
    // One 10 ms step of the session (comm/mc_statemachine.cpp).
    void OnTick();
    // The device's poll timer (period in seconds), when there is a device.
    void StartDeviceTimer(double seconds);
    void StopDeviceTimer();
    void OnReceivedChar(BYTE c);

    // ---- members ------------------------------------------------------------
    CLogLines* LogOwner = nullptr;  // not owned; null: nothing is logged, the tick does nothing
    CDeviceLogSwitches* LogSwitches = nullptr;  // not owned; null: no service mode
    CLinkUnit* Device = nullptr;       // not owned; null: nothing is queued
    int SavedRetryPortFlag = 0;
    int TypeCode = 0;
    int CurrentOp = 0;  // 150: a probing carriage return awaits any answer
    int ParenState = 0;
    BYTE ReplyReady = 0;
    BYTE OpDone = 1;
    int PendingAction = SESSION_POLL;
    int SessionVariant = 0;
    int ReplyLength = 0;
    int Param = 0;
    int ParamGroup = 0;
    char ReplyBuffer[MC_REPLY_BUFFER_SIZE] = {};
    int Queue[MC_QUEUE_SIZE] = {};
    int QueueHead = 0;  // next free slot
    int QueueTail = 0;  // next entry to send
    int TickCount = 0;
    int LinkLostTicks = 0;
    CString PromptText;
    int BadCharCount = 0;
    // ---- configuration collection ----
    // Replies given up without an answer since the session was last opened.
    int GivenUpReplies = 0;
    // The model a unit reached by its address named to ReadDN when no row of
    // the name table knows it: the session ends at its next idle tick and
    // the log names that model.
    CString UnidentifiedModel;

private:
    // Appends one entry; false (after the log line) when the queue is full.
    bool Append(int entry);
    bool Append(int parameter, int operation) { return Append(parameter * 256 + operation); }
    bool IsFull() const { return (QueueHead + 1) % MC_QUEUE_SIZE == QueueTail; }
    void LogQueueFull();
    bool CanQueue();
    void LogError(const CString& text);
    // Queues the device's name with operation 33 or 136, or refuses it with a
    // log line when it may not go into a command. False only on a full queue.
    bool AppendName(int operation);
    void QueueNameReads();
    void ShowReadStatusDone();
    void SendSleepText();
    // The write procedure of the type group, queuing the listed settings in
    // the group's order; `alt` takes the second form (the complete write).
    void QueueWrite(bool alt, const McChangeList& changed);
    // The write procedures by type group; each returns false when the queue ran full.
    bool WriteControlProcessor(bool alt, const McChangeList& c);
    bool WriteFzMatrix(bool alt, const McChangeList& c);
    bool WriteMatrixOrKeypad(bool alt, const McChangeList& c);
    bool WriteWallPlate(bool alt, const McChangeList& c);
    bool WriteAvoipUnit(bool alt, const McChangeList& c);
    bool WriteOther(bool alt, const McChangeList& c);
    bool NeverRead();

    // ---- state machine ----
    void StepBaudCountdown();
    void OnLinkDown();
    // Sends the entry at QueueTail (or starts its device procedure).
    void SendNextEntry();
    void StepProgress();
    // The probe of a unit of unknown model on USB got no answer.
    void StepBaudFallback();
    void StepIdle();
    void EndSession();
    // The frame drops the device after a lost link.
    void DropDevice();
    // The session of a configuration check ended without an answer.
    void OnConfigCheckTimeout();
    // Runs the prompt with the tick held off while it is open.
    int AskStepPrompt(const StepPromptRequest& request);
    void Wait(int ms);
    // Counts the waits and prompts open: a tick that arrives then (from the
    // window's event loop) does nothing. A count, as they nest.
    int TickHeld = 0;

    // ---- reply parser ----
    static McReplyShape ReplyShapeOf(int operation);
    // The debugger's channel (stderr while ZV_MC_TRACE is set), never the status log.
    static void DebugTrace(const CString& line);
    void WatchBaudRate(BYTE c);
    // Appends to PromptText, keeping only its tail past MC_PROMPT_TEXT_LIMIT.
    void AppendPromptText(char16_t c);
    void CollectPromptChar(BYTE c);
    void CollectUserBlockChar(BYTE c);
    void CollectAcknowledgementChar(BYTE c);
    void CollectNetworkAcknowledgementChar(BYTE c);
    void CollectClockChar(BYTE c);
    void CollectParenChar(BYTE c);
    // PromptText ends with a prompt of the unit's model (the probe table while
    // TypeCode is 0, which also marks the opens-with-handshake flag).
    bool EndsWithModelPrompt();
    void CheckIdentity();
    // A word that is neither identity word: logged once per unit, kept in
    // the device's IdentityNotice for its panel.
    void ReportUnknownIdentity(const CString& word);
    // The handling of CurrentOp's completed reply.
    void HandleReply();
    bool HandleValueReply();
    bool HandleAcknowledgement();
    void HandleNameReply();
    void HandleStatusRead();
    void HandleFullStatusRead();
    void HandleProbeAnswered();
    // The USB scan dialog's "found" and "collecting" reports.
    void ReportUsbFound();
    void ReportUsbCollecting();
    // ReplyBuffer's leading decimal number (sign and digits; 0 without).
    int ReplyNumber() const;
};

// What the log and the unit's panel say when the unit at `address` answers
// the session opening with `word`, which is neither configured identity word.
CString UnknownIdentityNotice(const CString& address, const CString& word);

// ---- configuration check retry prompt ----
class CConfigToolTarget;
// "Timeout Error!": the TCP connection of a unit's configuration check
// failed; Retry (the Continue button), Skip, Cancel.
StepPromptRequest ConfigCheckRetryPrompt();
// The tool's or the editor's answer to it: true for Retry; Skip ends the
// unit, Cancel also drops the units still waiting (both false).
bool AnswerConfigCheckRetryPrompt(CConfigToolTarget& target, int answer);
