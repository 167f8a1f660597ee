// The main-firmware load of one AV-over-IP unit over its console link (TCP),
// for the multi-device loading dialog: the unit is asked into its bootloader,
// waited for while it restarts, reached again, asked for the download, sent
// the image (scan/bootloaderdownload.h), asked back into its application and
// reached once more. Every step reports into the dialog (CMultiLoadingTarget)
// and every way it ends, good or not, calls OnUnitLoadingFinished exactly once.
//
// The console operations of the load are parenthesised words: "(OpenIP)"
// opens the session (the unit echoes the word, then names its firmware with
// an identity word: the bootloader's or the application's), "(JumpBP)" and
// "(JumpAP)" are answered "(DONE)", "(DownFW)" "(OKAY)". A word that gets no
// answer within 300 ticks ends the load ("Bootloader Stop by Timeout."), so
// a unit that stops answering never holds up the run.
//
// Time is counted in ticks of the load's poll timer (10 ms); the pauses the
// steps make (before the session in the bootloader, before a page download,
// the reboot countdown) go through the host, which keeps the window running.
// Received bytes and ticks that arrive during such a pause wait until it is
// over. UI thread only.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"
#include "scan/bootloaderdownload.h"

class CSDevice;
class CMultiLoadingTarget;

// The link to the unit's console.
class CUnitLoadLink {
public:
    virtual ~CUnitLoadLink() = default;
    // Opens the link to the unit's address and port; may wait on the UI thread.
    virtual bool ConnectUnit(const CSDevice& unit) = 0;
    virtual void DisconnectUnit() = 0;
    // False when the link is down.
    virtual bool SendToUnit(const CSDevice& unit, const std::string& bytes) = 0;
};

// What the load needs of the windows and the clock.
class CUnitLoadHost {
public:
    virtual ~CUnitLoadHost() = default;
    // A line of the status log, after its time stamp.
    virtual void LogTimed(const CString& text) = 0;
    // A pause on the UI thread (the window keeps running).
    virtual void WaitMs(UINT ms) = 0;
    // The modal countdown shown while the unit restarts (kind 1).
    virtual void RunRebootCountdown(int seconds) = 0;
    // The load's poll timer, every LOAD_TICK_MS.
    virtual void StartLoadTimer() = 0;
    virtual void StopLoadTimer() = 0;
};

constexpr UINT LOAD_TICK_MS = 10;
// A console word's answer.
constexpr int LOAD_WORD_TICKS = 300;
// From "(JumpBP)" answered to the first try to reach the bootloader, and
// between tries; halved for the "-II" hardware.
constexpr int LOAD_RESTART_TICKS = 300;
constexpr int LOAD_RECONNECT_TRIES = 3;
// Tries to reach the application again after the image was taken.
constexpr int LOAD_BACK_TRIES = 5;
constexpr int LOAD_BACK_COUNTDOWN_S = 15;
constexpr UINT LOAD_BOOT_SESSION_PAUSE_MS = 1000;
constexpr UINT LOAD_PAGE_START_PAUSE_MS = 6000;  // before a page download over TCP
constexpr UINT LOAD_CONNECT_PAUSE_MS = 50;

class CUnitFirmwareLoad : private CBootloaderDownloadSink {
public:
    enum class Step {
        Idle,
        OpenApplication,  // "(OpenIP)" in the application
        JumpToBoot,       // "(JumpBP)"
        RestartWait,      // the unit restarts into its bootloader
        OpenBootloader,   // "(OpenIP)" in the bootloader
        DownloadRequest,  // "(DownFW)"
        Download,         // the image
        JumpToApp,        // "(JumpAP)"
        BackWait,         // the unit restarts into its application
        Over,
    };

    // `image`: a copy of the main firmware the frame holds for the unit's model.
    CUnitFirmwareLoad(CSDevice& unit, CMultiLoadingTarget& target, std::vector<BYTE> image, CUnitLoadLink& link,
                      CUnitLoadHost& host);
    ~CUnitFirmwareLoad() override;
    CUnitFirmwareLoad(const CUnitFirmwareLoad&) = delete;
    CUnitFirmwareLoad& operator=(const CUnitFirmwareLoad&) = delete;

    // Opens the link and the session; the rest runs on ticks and received bytes.
    void Start();
    void OnTick();
    void OnReceived(const BYTE* data, int count);
    // The dialog is done with the unit: the link is closed and nothing more is reported.
    void Reset();

    Step GetStep() const { return m_step; }
    bool IsOver() const { return m_step == Step::Over; }

private:
    // CBootloaderDownloadSink
    void SendBootText(const std::string& text) override;
    void SetDownloadStatus(const CString& text) override;
    void SetDownloadProgress(int percent) override;
    void LogDownload(const CString& text) override;
    void PauseDownload(UINT ms) override;

    // Pauses and link calls run the event loop: what arrives meanwhile waits.
    void Pause(UINT ms);
    bool Connect();
    void Disconnect();

    bool IsPageUnit() const;
    bool IsSecondHardware() const;
    void SendWord(const char* word, Step step);
    void Drain();
    void OnConsoleByte(BYTE c);
    void OnWord(const std::string& word);
    void OnSessionOpened(const std::string& word);
    void StartBootloaderSession(int ticks);
    void OnJumpedToBoot();
    void OnRestartTick();
    void StartDownload();
    void CheckDownload();
    void OnJumpedToApp();
    void TryBack();
    // The ends: a failure text with result 0 (a result of 1 is kept), and the good end.
    void Fail(const CString& status);
    void FailByTimeout();
    void Succeed();
    void Finish();

    CSDevice& m_unit;
    CMultiLoadingTarget& m_target;
    std::vector<BYTE> m_image;
    CUnitLoadLink& m_link;
    CUnitLoadHost& m_host;
    Step m_step = Step::Idle;
    // The word in flight, and its answer's remaining ticks (0: none awaited).
    const char* m_word = "";
    int m_wordTicks = 0;
    // The step's own wait: the restart, a try's pause, the bootloader's first answer.
    int m_ticks = 0;
    int m_tries = 0;
    bool m_connected = false;
    // Parenthesised word being read.
    bool m_inWord = false;
    std::string m_wordText;
    std::deque<BYTE> m_pending;
    int m_busy = 0;  // inside a pause or a link call
    bool m_draining = false;
    std::unique_ptr<CBootloaderDownload> m_download;
};
