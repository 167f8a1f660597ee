// Audio endpoints and shared-mode streams: the machine's active capture and
// playback devices, and a client per device that moves audio through a buffer
// the program fills or empties on its own schedule.
//
// A stream's format is chosen by the program (32-bit float samples,
// interleaved); the sound system converts to and from the device's own format
// and rate. Every call returns false on failure and then leaves its outputs
// unspecified. UI thread; the implementation may run threads of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/cstring.h"
#include "platform/types.h"

namespace platform {

enum class AudioFlow { Capture, Render };

// Interleaved 32-bit float samples.
struct AudioFormat {
    UINT channels = 0;
    UINT sampleRate = 0;
    UINT BlockAlign() const { return channels * 4; }  // bytes per frame
};

// Packet and buffer flags.
constexpr DWORD AUDIO_BUFFER_DATA_DISCONTINUITY = 0x1;  // audio was lost before this packet
constexpr DWORD AUDIO_BUFFER_SILENT = 0x2;              // no data: treat the frames as silence

// Reads captured packets. A packet is held from GetBuffer to ReleaseBuffer;
// releasing fewer frames than the packet holds leaves the rest as the next packet.
class AudioCaptureService {
public:
    virtual ~AudioCaptureService() = default;
    // Frames in the next packet; 0 when nothing has been captured.
    virtual bool GetNextPacketSize(UINT& frames) = 0;
    // `data` is null when the packet is flagged silent.
    virtual bool GetBuffer(const BYTE*& data, UINT& frames, DWORD& flags) = 0;
    virtual bool ReleaseBuffer(UINT frames) = 0;
};

// Writes the playback buffer: GetBuffer gives room for `frames` frames (at
// most the free part of the buffer), ReleaseBuffer queues the first `frames`
// of them for playing. The only flag ReleaseBuffer accepts is AUDIO_BUFFER_SILENT.
class AudioRenderService {
public:
    virtual ~AudioRenderService() = default;
    virtual bool GetBuffer(UINT frames, BYTE*& data) = 0;
    virtual bool ReleaseBuffer(UINT frames, DWORD flags) = 0;
};

// One stream on one endpoint: Initialize once, then Start and Stop.
class AudioClient {
public:
    virtual ~AudioClient() = default;
    // The device's own channel count and rate.
    virtual bool GetMixFormat(AudioFormat& format) = 0;
    // Opens the stream in `format` with a buffer of `bufferDuration100ns`
    // (units of 100 ns); it moves no audio before Start.
    virtual bool Initialize(const AudioFormat& format, int64_t bufferDuration100ns) = 0;
    virtual bool GetBufferSize(UINT& frames) = 0;
    // Frames queued and not yet played (render); frames waiting to be read (capture).
    virtual bool GetCurrentPadding(UINT& frames) = 0;
    // The services belong to the client; null before Initialize or for the other flow.
    virtual AudioCaptureService* GetCaptureService() = 0;
    virtual AudioRenderService* GetRenderService() = 0;
    virtual bool Start() = 0;
    virtual bool Stop() = 0;
};

class AudioEndpoint {
public:
    virtual ~AudioEndpoint() = default;
    // The system's id of the endpoint and the name it shows users.
    virtual CString GetId() const = 0;
    virtual CString GetFriendlyName() const = 0;
    // A new client on this endpoint; null on failure.
    virtual std::unique_ptr<AudioClient> Activate() = 0;
};

using AudioEndpointList = std::vector<std::unique_ptr<AudioEndpoint>>;

class AudioDeviceEnumerator {
public:
    virtual ~AudioDeviceEnumerator() = default;
    // The active endpoints of `flow` in the system's order. A machine without
    // a sound system has none: that is a success with an empty list.
    virtual bool EnumAudioEndpoints(AudioFlow flow, AudioEndpointList& endpoints) = 0;
};

class AudioSystem {
public:
    virtual ~AudioSystem() = default;
    // Null on failure.
    virtual std::unique_ptr<AudioDeviceEnumerator> CreateDeviceEnumerator() = 0;
};

// The desktop's sound server (platform/pulseaudio.h), reached at its default
// address; its library is bound at the first use.
AudioSystem& SystemAudio();

}  // namespace platform
