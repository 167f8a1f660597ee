// The audio endpoints of a PulseAudio sound server, through libpulse. A
// Debian desktop runs either PipeWire with its PulseAudio server
// (pipewire-pulse, the default since Debian 12) or PulseAudio itself; both
// answer libpulse clients, so one client serves both. ALSA alone would see
// only the hardware devices and fight the desktop's server for them.
//
// libpulse is bound when the first enumerator is made, not at process start:
// a machine without it (or without a running server) simply has no endpoints.
// The program never starts a server of its own (no autospawn).
#pragma once

#include <string>

#include "platform/audioendpoints.h"

namespace platform {

class PulseAudioSystem : public AudioSystem {
public:
    // `server`: a libpulse server address ("unix:/run/user/1000/pulse/native");
    // empty for libpulse's own lookup (PULSE_SERVER, client.conf, the user's
    // runtime folder). `library`: the libpulse file to bind.
    explicit PulseAudioSystem(std::string server = {}, std::string library = "libpulse.so.0");

    // Connects to the server; an enumerator without a server lists nothing.
    // A server that does not answer within SERVER_ANSWER_MS counts as absent.
    std::unique_ptr<AudioDeviceEnumerator> CreateDeviceEnumerator() override;

    // How long a call waits for the server (connect, list, open, start, stop).
    static constexpr int SERVER_ANSWER_MS = 2000;

private:
    std::string m_server;
    std::string m_library;
};

}  // namespace platform
