// The clock of a console session: DeviceController::OnTick runs every 10 ms
// from the device's timer and does at most one thing per call: counts down a
// baud-rate fallback, reopens or drops a lost link, sends the next queued
// operation, gives up on an unanswered one, probes a unit of unknown model on
// USB, or, once the queue has run dry, waits and then ends or re-arms the
// session. Replies are not read here: the reply parser sets OpDone and the
// next tick acts on it. Everything runs on the UI thread.
#include <initializer_list>

#include "comm/mc_consolewords.h"
#include "comm/mc_controller.h"
#include "comm/mc_operations.h"
#include "comm/configchecktargets.h"
#include "common/devicemodels.h"
#include "shell/loglines.h"
#include "comm/mc_linkunit.h"
#include "comm/scanprogress.h"
#include "comm/stepprompt.h"

namespace {

const char16_t IpNotDetectedLog[] = u"IP connection was not  DETECTED.\r\n";

// A unit reached by its address that named a model the session cannot identify.
CString UnidentifiedModelLog(const CString& model)
{
    return u"IP connection: the unit answered \"" + model +
           u"\", a model that \"IP Address\" does not identify. Network Scan finds it.\r\n";
}

bool IsOneOf(int value, std::initializer_list<int> set)
{
    for (int v : set)
        if (v == value)
            return true;
    return false;
}

bool IsDecoder(int type)
{
    return type == 38 || type == 40 || type == 42;
}

// The types whose session is re-opened when it ends.
bool ReopensSession(int type)
{
    return IsOneOf(type, {34, 32, 11, 28, 31}) || IsAvoipType(type);
}

// The plain switchers: their session end only polls the status again.
bool PollsStatusAtEnd(int type)
{
    return IsOneOf(type, {1, 2, 5, 6, 7, 8, 10, 12, 13, 15, 16, 46, 47}) || (type >= 17 && type <= 27);
}

int ReplyTimeoutOf(int operation)
{
    if (operation == MC_OP_STAA)
        return MC_REPLY_TIMEOUT_STAA_TICKS;
    if (operation == MC_OP_SPARST)
        return MC_REPLY_TIMEOUT_SPARST_TICKS;
    return MC_REPLY_TIMEOUT_TICKS;
}

// The opening and the parenthesised words; a woken unit hears them only.
bool IsParenthesisedForm(int operation)
{
    const OpPrefix prefix = OperationRowOf(operation).prefix;
    return prefix == OpPrefix::Open || prefix == OpPrefix::Paren;
}

const char16_t* const ReopenAt57600Text = u"Reopen USB with 57600 baudrate\r\n";
const char16_t* const UnsafeTextError =
    u"Error: A unit text contains a line break, a control character, a character the unit cannot take or one of "
    u"\"(\", \")\", \"<\", \">\"; the command was not sent.\r\n";
const char16_t* const ConfigTimeoutStatus = u"Timeout Error in Device Configuration Checking.";
const char16_t* const TimeoutCaption = u"Timeout Error!";

// The unit the editor is adding or removing, as the USB prompt names it.
CString EditorUnitLine(const CConfigEditorTarget& editor)
{
    return UsbPromptUnitLine(editor.GetFamily(), editor.GetCurrentInputRow(), editor.GetInputCount(),
                             editor.GetCurrentOutputRow());
}

StepPromptRequest UsbCablePrompt(const CConfigEditorTarget& editor)
{
    StepPromptRequest r;
    r.caption = TimeoutCaption;
    r.lines[0] = u"Please connect the USB cable to";
    r.lines[1] = EditorUnitLine(editor);
    r.lines[2] = u"and make sure it is turned on.";
    r.lines[3] = u"Please allow 60 seconds for unit bootup.";
    r.buttons = StepPromptRequest::SHOW_CANCEL;
    return r;
}

}  // namespace

StepPromptRequest ConfigCheckRetryPrompt()
{
    StepPromptRequest r;
    r.caption = TimeoutCaption;
    r.lines[0] = u"TCPIP connection with Device failed.";
    r.lines[1] = u"Please check IP connectivity";
    r.lines[2] = u"and press \"Retry\" to repeat Configuration Checking.";
    r.continueCaption = u"Retry";
    r.buttons = StepPromptRequest::SHOW_CANCEL | StepPromptRequest::SHOW_SKIP;
    return r;
}

bool AnswerConfigCheckRetryPrompt(CConfigToolTarget& target, int answer)
{
    if (answer == STEP_PROMPT_CONTINUE)
        return true;
    target.OnProcedureTerminated(CString());
    if (answer != STEP_PROMPT_SKIP)
        target.ClearPendingUnits();
    target.RunProcedureStep();
    return false;
}

void DeviceController::OnTick()
{
    if (!LogOwner || !Device || TickHeld > 0)
        return;
    CLinkUnit& d = *Device;
    if (d.SessionState().BaudFallbackState == 1) {
        StepBaudCountdown();
        return;
    }
    if (!d.LinkPort().IsConnected()) {
        OnLinkDown();
        return;
    }
    LinkLostTicks = 0;
    if (IsQueueEmpty()) {
        StepIdle();
        return;
    }
    if (OpDone) {
        CurrentOp = 0;
        SendNextEntry();
        return;
    }
    // A reply is awaited.
    ++TickCount;
    if (d.GetLinkState() != 1) {
        StepProgress();
        if (TypeCode == 0 && CurrentOp == MC_OP_PROBE && d.LinkFacts().ConnectionKind == 0) {
            if (TickCount < MC_PROBE_WAIT_TICKS)
                return;
            TickCount = 0;
            OpDone = 1;
            StepBaudFallback();
            return;
        }
    }
    if (TickCount < ReplyTimeoutOf(CurrentOp))
        return;
    // Given up without a word; the queue goes on.
    ++GivenUpReplies;
    SendNextEntry();
}

void DeviceController::StartDeviceTimer(double seconds)
{
    if (Device)
        Device->LinkPort().StartPollTimer(seconds);
}

void DeviceController::StopDeviceTimer()
{
    if (Device)
        Device->LinkPort().StopPollTimer();
}

void DeviceController::StepBaudCountdown()
{
    CLinkUnit& d = *Device;
    McLinkUnitState& st = d.SessionState();
    if (st.BaudFallbackCountdown > 0) {
        --st.BaudFallbackCountdown;
        return;
    }
    st.BaudFallbackState = 2;
    st.BaudFallbackCountdown = 0;
    CurrentOp = 0;
    QueueTail = QueueHead;
    d.LinkPort().SendCommand(u"\r");
}

void DeviceController::OnLinkDown()
{
    CLinkUnit& d = *Device;
    ++LinkLostTicks;
    if (d.LinkFacts().OnSerialPort) {
        if (LinkLostTicks > MC_LINK_LOSS_SERIAL_TICKS)
            DropDevice();
        return;
    }
    // A configuration check keeps reopening its TCP link.
    const bool checking = PendingAction == SESSION_SRP || PendingAction == SESSION_SRP_SECOND_FORM;
    if (LinkLostTicks > MC_LINK_LOSS_TCP_TICKS && !checking) {
        DropDevice();
        return;
    }
    if (IsTcpOnDemandType(TypeCode) && IsQueueEmpty()) {
        LinkLostTicks = 0;
        return;
    }
    d.LinkPort().ConnectTcp();
    if (!d.LinkPort().IsSharedTcpConnected())
        return;
    if (ReopensSession(TypeCode)) {
        CurrentOp = 0;
        if (d.LinkPort().SendSessionOpen())
            OpDone = 0;  // the opening is awaited
        else
            QueueTail = QueueHead;
    }
}

void DeviceController::DropDevice()
{
    Device->DropAfterLinkLoss(IsAvoipType(TypeCode));
}

void DeviceController::Wait(int ms)
{
    ++TickHeld;
    Device->LinkPort().WaitWithEvents(ms);
    --TickHeld;
}

int DeviceController::AskStepPrompt(const StepPromptRequest& request)
{
    ++TickHeld;
    const int answer = Device->RunStepPrompt(request);
    --TickHeld;
    return answer;
}

void DeviceController::SendNextEntry()
{
    CLinkUnit& d = *Device;
    McLinkUnitState& st = d.SessionState();
    TickCount = 0;
    const int entry = Queue[QueueTail];
    const auto advance = [this] { QueueTail = (QueueTail + 1) % MC_QUEUE_SIZE; };

    if (entry == MC_OP_SPO_VIDEO_MUTE && IsDecoder(TypeCode) &&
        d.LinkFacts().MainVersionNumber < MC_VIDEO_MUTE_MIN_FIRMWARE) {
        advance();
        return;
    }
    Param = 0;
    ParamGroup = 0;
    if (entry >= 256)
        Param = McParamOf(entry);
    const int op = McOperationOf(entry);

    if (op == MC_OP_SPM || op == MC_OP_SRP || op == MC_OP_SRP_SECOND_FORM) {
        OpDone = 0;
        CurrentOp = op;
        advance();
        // The procedure may end this session; nothing of it is touched after.
        const int argument = d.LinkFacts().ConfigProcedureArgument;
        if (op == MC_OP_SPM)
            d.Configuration().WriteConfigurationToSwitcher();
        else if (op == MC_OP_SRP)
            d.Configuration().RequestDeviceConfig(argument);
        else if (d.GetLinkState() != 1)
            d.Configuration().CollectConfigByMac(argument);
        return;
    }

    bool woke = false;
    if (d.LinkFacts().DeviceType == 34 && st.WakeOpen == 0 && d.GetLinkState() != 1 && IsParenthesisedForm(op)) {
        if (!d.LinkPort().SendCommand(ReadConsoleWords().WakeText))
            return;  // the entry stays queued for the next tick
        st.WakeOpen = 1;
        Wait(MC_WAKE_PAUSE_MS);
        woke = true;  // the text gets the sleep text (the opening's does not)
    }
    CString text;
    if (!BuildCommandText(entry, text, woke)) {
        // A unit's own text that would change the command's shape: the entry
        // is dropped and the queue goes on.
        advance();
        CurrentOp = 0;
        OpDone = 1;
        LogError(UnsafeTextError);
        return;
    }
    if (op == MC_OP_STA) {
        d.ShowReadStatusImage(true);
        d.RepaintWindow();
    } else if (op == MC_OP_STAA) {
        d.ShowCurrentGuiReadStatus(true);
    }
    OpDone = 0;
    CurrentOp = op;
    if (d.LinkPort().SendCommand(text)) {
        // While the reply is awaited QueueTail already names the next entry.
        advance();
    } else {
        CurrentOp = 0;
        QueueTail = QueueHead;
    }
}

void DeviceController::StepProgress()
{
    CLinkUnit& d = *Device;
    McLinkUnitState& st = d.SessionState();
    CScanProgressView* dialog = d.UsbScanDialog();
    if (TickCount % MC_PROGRESS_STEP_TICKS != 0 || !dialog || st.UsbScanProgress >= 100)
        return;
    ++st.UsbScanProgress;
    dialog->SetProgress(st.UsbScanProgress);
}

void DeviceController::StepBaudFallback()
{
    CLinkUnit& d = *Device;
    McLinkUnitState& st = d.SessionState();
    if (st.BaudRate == 115200) {
        st.BaudFallbackState = 0;
        st.BaudFallbackCountdown = 0;
        SavedRetryPortFlag = st.RetryNextPortFlag;
        st.BaudRate = 57600;
        LogOwner->LogTimed(ReopenAt57600Text);
        if (CScanProgressView* dialog = d.UsbScanDialog()) {
            // Half-way through this port's share of the bar.
            const int count = st.SearchPortCount > 0 ? st.SearchPortCount : 1;
            st.UsbScanProgress = st.ComPortIndex * 100 / count + 100 / (2 * count);
            dialog->SetProgress(st.UsbScanProgress);
            // The port name without the "\\.\" device-path prefix.
            dialog->SetStatusText(u"Checking " + st.ComPortPath.Mid(4) + u" [57600]", 0);
        }
        d.LinkPort().OpenSerialPort(st.ComPortPath);
    } else if (st.BaudRate == 57600) {
        if (SavedRetryPortFlag != 0) {
            st.RetryNextPortFlag = 1;
            SavedRetryPortFlag = 0;
        }
        if (st.RetryNextPortFlag != 0) {
            d.LinkPort().CloseSerialPort();
            st.BaudRate = 115200;
            st.PortSearchStepFlag = 1;
            ++st.ComPortIndex;
            d.LinkPort().OnDetectTimer();
        } else {
            // There is no next port: waiting on would leave the unit's search
            // open for ever without a word.
            d.LinkPort().EndSilentNamedPort();
        }
    }
}

void DeviceController::StepIdle()
{
    CLinkUnit& d = *Device;
    // Nothing more comes of a session whose unit named a model it cannot identify.
    if (!UnidentifiedModel.IsEmpty()) {
        EndSession();
        return;
    }
    if (CurrentOp == 0 && IsTcpOnDemandType(TypeCode) && d.LinkPort().IsConnected())
        d.LinkPort().DisconnectTcp();
    ++TickCount;
    if (d.GetLinkState() != 1) {
        StepProgress();
        if (TypeCode == 0 && IsOneOf(CurrentOp, {0, 1, MC_OP_PROBE}) && d.LinkFacts().ConnectionKind == 0) {
            if (TickCount < MC_PROBE_WAIT_TICKS)
                return;
            TickCount = 0;
            if (CurrentOp == MC_OP_PROBE) {
                StepBaudFallback();
            } else {
                CurrentOp = MC_OP_PROBE;
                d.LinkPort().SendCommand(u"\r");
                Append(MC_OP_STA);
            }
            return;
        }
        if (!OpDone) {
            if (TickCount < MC_REPLY_TIMEOUT_TICKS)
                return;
            OpDone = 1;
            ++GivenUpReplies;
        }
        if (TickCount < (IsAvoipType(TypeCode) ? MC_IDLE_END_NO_LINK_AVOIP_TICKS : MC_IDLE_END_NO_LINK_TICKS))
            return;
        EndSession();
        return;
    }
    if (!OpDone) {
        if (TickCount < MC_REPLY_TIMEOUT_TICKS)
            return;
        OpDone = 1;
        ++GivenUpReplies;
    }
    if (TickCount < (d.LinkFacts().MultiLoading ? MC_IDLE_END_LOADING_TICKS : MC_IDLE_END_TICKS))
        return;
    EndSession();
}

void DeviceController::EndSession()
{
    CLinkUnit& d = *Device;
    const CString unidentifiedModel = UnidentifiedModel;
    UnidentifiedModel.Empty();
    // A unit of the multi-device loading dialog that never answered its jump
    // into or out of the bootloader ends as failed too: the dialog waits for
    // every unit's end.
    const bool multiLoadJump = d.LinkFacts().MultiLoading && (CurrentOp == MC_OP_JUMP_BP || CurrentOp == MC_OP_JUMP_AP);
    if (CurrentOp == MC_OP_DOWN_FW || multiLoadJump) {
        const bool multiLoad = d.LinkFacts().MultiLoading;
        CurrentOp = 0;
        QueueTail = QueueHead;
        d.OnFirmwareLoadFailed();
        if (multiLoad) {
            // The multi-device run has ended this unit's link and started its
            // next unit, which now holds the frame's link: the rest of this
            // session's end (closing the link, opening a new session) would
            // act on the next unit's connection.
            TickCount = 0;
            d.ShowReadStatusImage(false);
            d.RepaintWindow();
            return;
        }
    }
    TickCount = 0;
    d.ShowReadStatusImage(false);
    d.RepaintWindow();
    if (IsTcpOnDemandType(TypeCode) && d.LinkPort().IsConnected())
        d.LinkPort().DisconnectTcp();

    if (ReopensSession(TypeCode)) {
        if (PendingAction == SESSION_SRP_SECOND_FORM || PendingAction == SESSION_SRP) {
            const bool allSwitchRead = PendingAction == SESSION_SRP_SECOND_FORM;
            CurrentOp = 0;
            OpDone = 0;
            QueueTail = QueueHead;
            if (!allSwitchRead) {
                d.LinkPort().CloseConnection();
                OnConfigCheckTimeout();
            } else {
                d.Configuration().EndConfigReadAsTimeout();
            }
            return;
        }
        if (!d.LinkPort().SendSessionOpen()) {
            CurrentOp = 0;
            return;
        }
        int action = SESSION_CLOSE;
        if (d.IsStatusReadOn()) {
            if (TypeCode == 11 || ((TypeCode == 34 || TypeCode == 32) && d.LinkFacts().NumInputs > 1))
                action = SESSION_CLOSE_READ_STATUS;
            else if (TypeCode == 28 || TypeCode == 31)
                action = SESSION_READ_CONFIGURATION;
            else if (IsAvoipType(TypeCode) && d.LinkFacts().NumInputs > 1)
                action = SESSION_CLOSE_READ_STATUS_ALL;
        }
        // The opening's completion runs OnSessionOpened with this action.
        PendingAction = action;
        CurrentOp = 0;
        OpDone = 0;
        return;
    }
    if (PollsStatusAtEnd(TypeCode)) {
        CurrentOp = 0;
        if (d.IsStatusReadOn())
            QueueStatusRead();
        return;
    }
    // A unit reached by its address that never made itself known would keep
    // the session idling for ever: it is reported and its link ended.
    if (TypeCode == 0 && d.LinkFacts().DeviceType == 0 && d.LinkFacts().ConnectionKind == 3) {
        CurrentOp = 0;
        QueueTail = QueueHead;
        LogOwner->LogTimed(unidentifiedModel.IsEmpty() ? CString(IpNotDetectedLog) : UnidentifiedModelLog(unidentifiedModel));
        d.LinkPort().StopPollTimer();
        d.LinkPort().CloseConnection();
        d.OnAddressLinkUnidentified();
    }
}

void DeviceController::OnConfigCheckTimeout()
{
    CLinkUnit& d = *Device;
    McLinkUnitState& st = d.SessionState();
    if (CConfigToolTarget* tool = d.LinkFacts().ConfigWizard) {
        tool->SetRunningFlag(0);
        tool->SetStatusText(ConfigTimeoutStatus);
        tool->UpdateProgress(8);
        if (!AnswerConfigCheckRetryPrompt(*tool, AskStepPrompt(ConfigCheckRetryPrompt())))
            return;
    } else if (CConfigEditorTarget* editor = d.LinkFacts().ConfigEditor) {
        const int purpose = d.LinkFacts().UsbSessionPurpose;
        if (purpose == 2 || purpose == 3) {
            st.UsbPromptFlag = 1;
            d.LinkPort().CloseConnection();
            const int answer = AskStepPrompt(UsbCablePrompt(*editor));
            // The prompt is closed either way.
            st.UsbPromptFlag = 0;
            if (answer == STEP_PROMPT_CANCEL) {
                if (purpose == 3)
                    editor->OnUnitConnectedForAdd(d.LinkFacts().DeviceType, 0);
                else
                    editor->OnUnitRemoved(d.LinkFacts().DeviceType, 0);
            } else if (purpose == 3) {
                d.Configuration().ConnectUsbToAddUnit(editor);
            } else {
                d.Configuration().ConnectUsbToRemoveUnit(editor);
            }
            return;
        }
        editor->SetRunningFlag(0);
        editor->SetStatusText(ConfigTimeoutStatus);
        if (purpose == 0)
            editor->UpdateProgress(8);
        if (!AnswerConfigCheckRetryPrompt(*editor, AskStepPrompt(ConfigCheckRetryPrompt())))
            return;
    } else {
        return;
    }

    // Retry over the unit's console on TCP port 23.
    d.Configuration().SetConfigCheckTcpTarget();
    Wait(MC_TCP_RETRY_PAUSE_MS);
    d.LinkPort().StartPollTimer(0.01);
    if (DeviceController* session = d.LinkPort().SessionController())
        session->OpenSession(SESSION_SRP);
}
