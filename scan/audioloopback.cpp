#include "scan/audioloopback.h"

#include <algorithm>
#include <cstring>

namespace {

// The copy writes each captured sample to both channels of a render frame, so
// the streams are opened in exactly that layout: a mono capture and a stereo
// render of 32-bit samples, both at the microphone's rate (the sound system
// converts to each device's own format and rate).
constexpr UINT CAPTURE_CHANNELS = 1;
constexpr UINT RENDER_CHANNELS = 2;
constexpr size_t SAMPLE_BYTES = 4;

}  // namespace

CAudioLoopback::~CAudioLoopback()
{
    StopAudioLoopback();
}

bool CAudioLoopback::DispatchTimer(UINT key)
{
    if (key != TIMER_KEY_AUDIO_LOOPBACK)
        return false;
    OnAudioLoopbackTimer();
    return true;
}

void CAudioLoopback::ListAudioEndpoints(int fromKey)
{
    (void)fromKey;
    // Two loopbacks would fight over the same streams' timer.
    if (m_pCaptureClient || m_pRenderClient) {
        StopAudioLoopback();
        ReleaseClients();
    }

    std::unique_ptr<platform::AudioDeviceEnumerator> enumerator = m_audio.CreateDeviceEnumerator();
    if (!enumerator)
        return;
    platform::AudioEndpointList microphones;
    platform::AudioEndpointList speakers;
    if (!enumerator->EnumAudioEndpoints(platform::AudioFlow::Capture, microphones) ||
        !enumerator->EnumAudioEndpoints(platform::AudioFlow::Render, speakers))
        return;

    LogTimed(u"Microphones:\r\n");
    platform::AudioEndpoint* microphone = LogEndpoints(microphones);
    LogTimed(u"Speakers:\r\n");
    platform::AudioEndpoint* speaker = LogEndpoints(speakers);
    if (!microphone || !speaker) {
        LogTimed(u"Not enough Endpoints.\r\n");
        return;
    }
    LogTimed(u"Start to play.\r\n");
    if (!StartLoopback(*microphone, *speaker)) {
        // Nothing half-started stays behind.
        m_timers.KillTimer(TIMER_KEY_AUDIO_LOOPBACK);
        ReleaseClients();
    }
}

platform::AudioEndpoint* CAudioLoopback::LogEndpoints(const platform::AudioEndpointList& endpoints)
{
    if (endpoints.empty())
        LogTimed(u"No endpoints found.\r\n");
    for (size_t i = 0; i < endpoints.size(); ++i) {
        const platform::AudioEndpoint& e = *endpoints[i];
        LogTimed(CString::Formatted(u"Endpoint %d: \"", static_cast<int>(i)) + e.GetFriendlyName() + u"\" (" + e.GetId() +
                 u")\r\n");
    }
    return endpoints.size() >= 2 ? endpoints[1].get() : nullptr;
}

bool CAudioLoopback::StartLoopback(platform::AudioEndpoint& microphone, platform::AudioEndpoint& speaker)
{
    platform::AudioFormat mix;
    m_pCaptureClient = microphone.Activate();
    if (!m_pCaptureClient || !m_pCaptureClient->GetMixFormat(mix))
        return false;
    const UINT rate = mix.sampleRate;
    if (!m_pCaptureClient->Initialize({CAPTURE_CHANNELS, rate}, AUDIO_LOOPBACK_BUFFER_100NS) ||
        !m_pCaptureClient->GetBufferSize(m_nCaptureBufferFrames) ||
        !(m_pCaptureService = m_pCaptureClient->GetCaptureService()))
        return false;

    m_pRenderClient = speaker.Activate();
    if (!m_pRenderClient || !m_pRenderClient->GetMixFormat(mix) ||
        !m_pRenderClient->Initialize({RENDER_CHANNELS, rate}, AUDIO_LOOPBACK_BUFFER_100NS) ||
        !m_pRenderClient->GetBufferSize(m_nRenderBufferFrames) ||
        !(m_pRenderService = m_pRenderClient->GetRenderService()))
        return false;

    // The render buffer starts full of silence.
    BYTE* data = nullptr;
    if (!m_pRenderService->GetBuffer(m_nRenderBufferFrames, data))
        return false;
    std::memset(data, 0, static_cast<size_t>(m_nRenderBufferFrames) * RENDER_CHANNELS * SAMPLE_BYTES);
    if (!m_pRenderService->ReleaseBuffer(m_nRenderBufferFrames, 0))
        return false;

    m_timers.SetTimer(TIMER_KEY_AUDIO_LOOPBACK, AUDIO_LOOPBACK_PERIOD_MS);
    return m_pRenderClient->Start() && m_pCaptureClient->Start();
}

void CAudioLoopback::OnAudioLoopbackTimer()
{
    if (!m_pCaptureClient || !m_pRenderClient || m_bBusy)
        return;
    m_bBusy = 1;
    UINT packetFrames = 0;
    while (m_pCaptureService->GetNextPacketSize(packetFrames) && packetFrames != 0) {
        const BYTE* data = nullptr;
        UINT frames = 0;
        DWORD flags = 0;
        if (!m_pCaptureService->GetBuffer(data, frames, flags))
            break;
        m_pSource = (flags & platform::AUDIO_BUFFER_SILENT) ? nullptr : data;
        UINT padding = 0;
        if (!m_pRenderClient->GetCurrentPadding(padding)) {
            m_pCaptureService->ReleaseBuffer(0);
            break;
        }
        const UINT n = std::min(m_nRenderBufferFrames - std::min(padding, m_nRenderBufferFrames), frames);
        // A full render buffer: the packet waits for the next step rather
        // than this step spinning until the speaker has played some.
        if (n == 0) {
            m_pCaptureService->ReleaseBuffer(0);
            break;
        }
        if (!m_pRenderService->GetBuffer(n, m_pTarget)) {
            m_pCaptureService->ReleaseBuffer(0);
            break;
        }
        if (m_pSource && m_pTarget) {
            for (UINT i = 0; i < n; ++i) {
                std::memcpy(m_pTarget, m_pSource, SAMPLE_BYTES);
                std::memcpy(m_pTarget + SAMPLE_BYTES, m_pSource, SAMPLE_BYTES);
                m_pSource += SAMPLE_BYTES;
                m_pTarget += RENDER_CHANNELS * SAMPLE_BYTES;
            }
        }
        // The render side takes the silent mark only; a capture's other marks
        // (a discontinuity) say nothing about the frames written.
        if (!m_pRenderService->ReleaseBuffer(n, flags & platform::AUDIO_BUFFER_SILENT)) {
            m_pCaptureService->ReleaseBuffer(0);
            break;
        }
        if (!m_pCaptureService->ReleaseBuffer(n))
            break;
    }
    m_pSource = nullptr;
    m_pTarget = nullptr;
    m_bBusy = 0;
}

void CAudioLoopback::StopAudioLoopback()
{
    m_timers.KillTimer(TIMER_KEY_AUDIO_LOOPBACK);
    if (m_pCaptureClient)
        m_pCaptureClient->Stop();
    if (m_pRenderClient)
        m_pRenderClient->Stop();
}

void CAudioLoopback::ReleaseClients()
{
    m_pCaptureService = nullptr;
    m_pRenderService = nullptr;
    m_pCaptureClient.reset();
    m_pRenderClient.reset();
    m_nCaptureBufferFrames = 0;
    m_nRenderBufferFrames = 0;
}
