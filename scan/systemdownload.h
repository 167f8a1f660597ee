// The system configuration download: the input and output tables of the
// project's system switcher written into its units (4K kinds, type codes 43
// and 44: every unit of the loading dialog's list in turn) or into its master
// controller (type code 45), as the line commands "SWCR\r" (reset), "SWTA..."
// (an input), "SWRA..." (an output) and "SWCU\r" (finish). A step machine
// advances one step per timer tick (100 ms) and never waits on a reply; what
// it sends, what it reads and what it shows go through CSystemDownloadHost,
// so that tests can run it against simulated units. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/cstring.h"

class CSDevice;
class CSwitcherLoadingView;
struct IODeviceInfo;

// ---- record fields and replies ---------------------------------------------------

// The MAC text without its separators: characters 0-1, 3-4, 6-7, 9-10,
// 12-13 and 15-16, as stored.
CString SwitchRecordMac(const CString& mac);
// The dotted IPv4 text as 8 upper-case hex digits (a number that cannot be
// read counts as 0).
CString SwitchRecordIp(const CString& ip);
// The name padded with blanks to 16 characters, every blank then ".".
CString SwitchRecordName(const CString& name);
// word ("SWTA" or "SWRA") + number "%04d" + MAC + IP + field "%04d" + the
// name (when `withName`) + "\r". Empty when the name or the MAC holds a
// character that the unit's console does not take inside a command
// (IsConsoleSafeText: a control character, "\r" among them, one beyond the
// Western European letters, or a bracket).
CString BuildSwitchTableRecord(const char16_t* word, int number, const IODeviceInfo& entry, int field,
                               bool withName);

enum class SwitchReplyKind { Other, Acknowledged, Refused };

// A reply line (up to and including its "\r") as the download reads it: the
// last 16 characters of a line of 10 or more, from where "STATUS" is in them.
// Empty when the line is too short or holds no "STATUS".
CString SwitchStatusPart(const CString& line);
// "STATUS[0]" at the start of the status part.
bool IsSwitchStatusZero(const CString& status);
// The answer to record `number`: "STATUS[n,0]" acknowledges it, "STATUS[n,c]"
// refuses it with the code c; anything else answers some other record.
SwitchReplyKind ParseSwitchRecordReply(const CString& status, int number, int& code);

// ---- the units of a 4K system ------------------------------------------------------

// The scanned units a 4K system's tables are loaded into, in table order
// (inputs against `encoders`, then outputs against `decoders`): for each
// entry the first unit at the entry's host IP whose MAC (or, when either MAC
// is empty, whose name) is the entry's own. An entry without such a unit adds
// "ENC:"/"DEC:" + name + " (" + MAC + ", " + IP + ")\r\n" to `missing`; a unit
// at the address that is some other unit is never taken, as loading resets
// the unit's tables.
std::vector<CSDevice*> MatchSystemDownloadUnits(const CSDevice& system, const std::vector<CSDevice*>& encoders,
                                                const std::vector<CSDevice*>& decoders, CString& missing);

// ---- the step machine -------------------------------------------------------------

class CSystemDownloadHost {
public:
    virtual ~CSystemDownloadHost() = default;
    // The system switcher (the fourth of the frame's switchers), or null.
    virtual CSDevice* SystemSwitcher() = 0;
    // The open loading dialog, or null.
    virtual CSwitcherLoadingView* LoadingDialog() = 0;
    virtual CString MakeLogTimestamp() = 0;
    virtual void AppendLog(const CString& text) = 0;
    // A message box owned by the main window: the error icon and OK.
    virtual void ShowDownloadError(const CString& text, const CString& caption) = 0;
    // A plain message box with OK.
    virtual void ShowDownloadMessage(const CString& text) = 0;

    // The route: the target device's own link when one is chosen, else the
    // frame's TCP link.
    // Picks the target device for `ip` (with `usb`, the unit connected by
    // hand) and sets its collect flag; none means the TCP route.
    virtual void ChooseTarget(const CString& ip, bool usb) = 0;
    virtual bool HasTarget() = 0;
    // Clears the target's collect flag and forgets it.
    virtual void ReleaseTarget() = 0;
    // Target route: its link is up. TCP route: the client set to the address
    // (by address) and connected.
    virtual bool ConnectRoute(const CString& ip, int port) = 0;
    virtual bool IsTcpLinkUp() = 0;
    virtual void DisconnectTcp() = 0;
    // The bytes sent as they are; true when sent.
    virtual bool SendOnRoute(const std::string& bytes) = 0;
    // The route's received text up to and including its first "\r"; empty
    // while no "\r" has arrived.
    virtual CString TakeReplyLine() = 0;
    virtual void ClearTcpReceived() = 0;
    virtual void ClearRouteReceived() = 0;
    // Restarts the link watchdog's count of the device in use.
    virtual void KeepLinkAlive() = 0;
    virtual void StartStepTimer() = 0;
    virtual void StopStepTimer() = 0;
    // WM_STEP_DONE to the dialog, when its window exists.
    virtual void PostLoadingDone() = 0;
    // The found decoder units: a 4K output's link index points into them.
    virtual std::vector<CSDevice*> DecoderUnits() = 0;
    // A pause of the UI thread that keeps the window painting (the 20 ms
    // before a decoder's video-wall packet).
    virtual void Pause(int ms) = 0;
};

class CSystemDownload {
public:
    static constexpr int REPLY_TICKS = 50;    // 5 s at 100 ms a step
    static constexpr int MAX_REPEATS = 5;     // per command
    static constexpr int FINISH_GROUP = 48;   // declared entries per 5 s of the finish reply
    static constexpr int WALL_PACKET_PAUSE_MS = 20;
    static constexpr const char16_t* FAILED_CAPTION = u"Download System configuration is Failed.";

    enum State { Idle = 0, Connect, AwaitReset, SendInput, AwaitInput, SendOutput, AwaitOutput, AwaitFinish, Abort };

    explicit CSystemDownload(CSystemDownloadHost& host) : m_host(host) {}

    // "Start Load": takes the dialog's target (or the next unit of its list)
    // and starts a run; false when there is nothing to load.
    bool Start();
    // One step of the run (a timer tick).
    void Step();

    int GetState() const { return m_nState; }
    // Tests and the frame set an invalid or a given state through this.
    void SetState(int state) { m_nState = state; }
    bool IsBusy() const { return m_bBusy; }
    const CString& GetIp() const { return m_strIp; }

    // The settings kept between runs (they prefill the dialog).
    CString m_strName;
    CString m_strMac;
    CString m_strIp;
    int m_nPort = 23;
    bool m_bUsb = false;

private:
    bool Is4k() const;
    int ReadReply(int limit, bool terminate, CString& status);
    bool Send(const CString& command, int next, bool clearFirst = true);
    // Send, then the log line and the status: `sent`, or `failed` when the command cannot go.
    bool SendAndReport(const CString& command, int next, const CString& sent, const CString& failed);
    void Log(const CString& text);
    void SetProgress(int percent);
    void ShowRecordProgress(int sent);
    void SendRecord(bool input, bool first);
    void SendFinish();
    void OnTimeout(bool terminate);
    void AwaitRecord(bool input, bool terminate);
    void EndRun(bool success, const CString& logLine);
    void OnFinished();
    // The video-wall packet of the decoder just loaded, when it is one.
    void SendWallSettings();
    IODeviceInfo* Entry(bool input, int number) const;

    CSystemDownloadHost& m_host;
    int m_nState = Idle;
    bool m_bBusy = false;
    int m_nTicks = 0;
    int m_nRepeat = 0;
    int m_nInput = 1;
    int m_nOutput = 1;
    CString m_strStatus;
    int m_nBase = 0;
    int m_nFactor = 1;
};
