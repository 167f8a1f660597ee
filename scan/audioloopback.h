// The hidden audio diagnostic of the main frame (Ctrl+Alt+L): lists the
// machine's capture endpoints ("Microphones") and playback endpoints
// ("Speakers") in the status log and, when there are at least two of each,
// plays what the second microphone captures on the second speaker, moving the
// audio every half second on timer key 24.
//
// Part of the scan session (scan/scansession.h). UI thread only.
#pragma once

#include <memory>

#include "shell/loglines.h"
#include "platform/audioendpoints.h"
#include "platform/cstring.h"
#include "platform/timers.h"

constexpr UINT TIMER_KEY_AUDIO_LOOPBACK = 24;
constexpr UINT AUDIO_LOOPBACK_PERIOD_MS = 500;
// The streams' buffer: one second, in units of 100 ns.
constexpr int64_t AUDIO_LOOPBACK_BUFFER_100NS = 10000000;

// What the loopback asks of the main frame.

class CAudioLoopback {
public:
    CAudioLoopback(CLogLines& log, platform::TimerHost& timers, platform::AudioSystem& audio)
        : m_log(log), m_timers(timers), m_audio(audio)
    {
    }
    ~CAudioLoopback();
    CAudioLoopback(const CAudioLoopback&) = delete;
    CAudioLoopback& operator=(const CAudioLoopback&) = delete;

    // Lists the endpoints and starts the loopback on the second pair. A
    // loopback already running is stopped and let go first. The key handling
    // passes 1; the listing is the same for any value.
    void ListAudioEndpoints(int fromKey);
    // The step of timer key 24: moves the captured packets into the free part
    // of the render buffer.
    void OnAudioLoopbackTimer();
    // Stops timer key 24 and both streams; the streams stay held (stopped)
    // until the next listing or the end of the run.
    void StopAudioLoopback();
    // Runs the step for key 24; false for any other key.
    bool DispatchTimer(UINT key);

    bool IsStarted() const { return m_pCaptureClient && m_pRenderClient; }

private:
    void LogTimed(const CString& text) { m_log.LogTimed(text); }
    // Logs one kind's endpoints; returns the second one (null when fewer than two).
    platform::AudioEndpoint* LogEndpoints(const platform::AudioEndpointList& endpoints);
    bool StartLoopback(platform::AudioEndpoint& microphone, platform::AudioEndpoint& speaker);
    void ReleaseClients();

    CLogLines& m_log;
    platform::TimerHost& m_timers;
    platform::AudioSystem& m_audio;

    std::unique_ptr<platform::AudioClient> m_pCaptureClient;
    std::unique_ptr<platform::AudioClient> m_pRenderClient;
    platform::AudioCaptureService* m_pCaptureService = nullptr;  // owned by its client
    platform::AudioRenderService* m_pRenderService = nullptr;
    UINT m_nCaptureBufferFrames = 0;
    UINT m_nRenderBufferFrames = 0;
    const BYTE* m_pSource = nullptr;
    BYTE* m_pTarget = nullptr;
    int m_bBusy = 0;
};
