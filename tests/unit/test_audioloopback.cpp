// The loopback's listing, start and step against a scripted sound system:
// what is logged, which endpoints are paired, and how packets reach the
// render buffer. tests/unit/test_pulseaudio.cpp runs it on a real server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/audioendpoints.h"
#include "platform/timers.h"
#include "scan/audioloopback.h"

namespace {

using platform::AudioFlow;
using platform::AudioFormat;

// Stands in for the loopback's log target: each AppendLog call becomes one UTF-8 string in
// `lines`, so a test can compare the whole log with a list of expected strings.
class LogHost : public CLogLines {
public:
    // A fixed time keeps the log lines predictable. AudioLoopback::Line builds its expected text
    // with the same prefix, spaces included, so the two must change together.
    CString MakeLogTimestamp() override { return u"10:11:12    "; }
    void AppendLog(const CString& text) override { lines.push_back(text.ToUtf8()); }
    std::vector<std::string> lines;
};

// One captured packet waiting in FakeAudio::packets. Its samples are erased from the front as the
// capture side releases frames, so after a partial release the same packet stays queued with what
// is left.
struct Packet {
    std::vector<float> samples;  // mono frames
    DWORD flags = 0;
};

// One release of a started render client. The samples are kept next to the flags so that a test
// can tell silence marked by a flag, with the buffer left alone, from zeros written into it.
struct Write {
    UINT frames;
    DWORD flags;
    std::vector<float> samples;  // the render buffer's first frames x 2 at the release
    bool operator==(const Write& o) const { return frames == o.frames && flags == o.flags && samples == o.samples; }
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a Write when an
// EXPECT_EQ fails; without it the failure would show raw bytes.
void PrintTo(const Write& w, std::ostream* os)
{
    *os << "{" << w.frames << " frames, flags " << w.flags << ", samples";
    for (float s : w.samples)
        *os << " " << s;
    *os << "}";
}

// What the render buffer holds before the copy: any sample the loopback does
// not write stays this value.
constexpr float UNTOUCHED = -9.0f;

// The scripted system: the endpoints, the captured packets, the render
// buffer's free space, and a record of every call.
struct FakeAudio : platform::AudioSystem {
    struct Device {
        std::string id;
        std::string name;
        AudioFormat mix;
    };
    std::vector<Device> microphones;
    std::vector<Device> speakers;
    std::deque<Packet> packets;
    // FakeClient reports it as padding (buffer size minus this), so it must not exceed the
    // buffer's size, or the unsigned subtraction wraps. With MIC_B's rate the limit is 10 frames.
    // Each render release after the start lowers it.
    UINT renderFree = 0;  // frames the render buffer can take now
    std::vector<Write> writes;
    std::vector<std::string> calls;
    // Compared with the whole recorded string, device id and numbers included. The step's buffer
    // calls are matched by short names such as "render GetBuffer" instead, and those never appear
    // in `calls`.
    std::string failing;  // a call that fails, as it is recorded
    int liveClients = 0;
    // The count is taken before the new client exists, so a clean start gives 0 for the microphone
    // and 1 for the speaker.
    std::vector<int> liveAtActivate;  // clients alive at each Activate
    // Adds up over steps until a test resets it. Past 1000 GetNextPacketSize fails, which ends a
    // step that keeps polling.
    int packetSizeCalls = 0;
    // Runs inside the capture GetBuffer, before any data is handed out, so a test can call back
    // into the loopback in the middle of a step.
    std::function<void()> onCaptureGetBuffer;

    // Records the call before deciding its result, so a failing call is the last entry in `calls`
    // if the caller stops there.
    bool Call(const std::string& call)
    {
        calls.push_back(call);
        return call != failing;
    }

    std::unique_ptr<platform::AudioDeviceEnumerator> CreateDeviceEnumerator() override;
};

// One object plays the client and both of its services. The service getters return `this`, so a
// service pointer is valid only as long as the client. The two GetBuffer and ReleaseBuffer pairs
// differ only in their parameters: the capture side takes the flags from GetBuffer, the render
// side passes them to ReleaseBuffer.
class FakeClient : public platform::AudioClient, public platform::AudioCaptureService, public platform::AudioRenderService {
public:
    FakeClient(FakeAudio& audio, AudioFlow flow, const FakeAudio::Device& device)
        : m_audio(audio), m_flow(flow), m_device(device)
    {
        // Paired with the destructor, so liveClients shows whether the loopback has let go of its
        // clients.
        ++m_audio.liveClients;
    }
    ~FakeClient() override { --m_audio.liveClients; }

    bool GetMixFormat(AudioFormat& format) override
    {
        format = m_device.mix;
        return m_audio.Call("GetMixFormat " + m_device.id);
    }
    bool Initialize(const AudioFormat& format, int64_t duration) override
    {
        m_format = format;
        // The duration is in units of 100 ns, 10000000 to the second. At rate 10 and a duration of
        // 10000000 this gives 10 * 10000000 / 10000000 = 10 frames.
        m_bufferFrames = static_cast<UINT>(format.sampleRate * duration / 10000000);
        m_buffer.assign(static_cast<size_t>(m_bufferFrames) * format.channels, UNTOUCHED);
        return m_audio.Call("Initialize " + m_device.id + " " + std::to_string(format.channels) + "x" +
                            std::to_string(format.sampleRate) + " " + std::to_string(duration));
    }
    bool GetBufferSize(UINT& frames) override
    {
        frames = m_bufferFrames;
        return m_audio.Call("GetBufferSize " + m_device.id);
    }
    bool GetCurrentPadding(UINT& frames) override
    {
        // Padding is what is still queued for playing: with 10 frames in the buffer and 2 free it
        // is 8, and the caller gets the free part by subtracting again.
        frames = m_bufferFrames - m_audio.renderFree;
        return m_audio.Call("GetCurrentPadding " + m_device.id);
    }
    platform::AudioCaptureService* GetCaptureService() override
    {
        // The flow is tested first, so asking a render client for a capture service returns null
        // and leaves no entry in `calls`.
        return m_flow == AudioFlow::Capture && m_audio.Call("GetCaptureService " + m_device.id) ? this : nullptr;
    }
    platform::AudioRenderService* GetRenderService() override
    {
        return m_flow == AudioFlow::Render && m_audio.Call("GetRenderService " + m_device.id) ? this : nullptr;
    }
    bool Start() override
    {
        // From here on ReleaseBuffer records writes instead of calls. Stop does not set this back.
        m_started = true;
        return m_audio.Call("Start " + m_device.id);
    }
    bool Stop() override { return m_audio.Call("Stop " + m_device.id); }

    // Capture: the step's calls are not recorded (there are many), but they can fail.
    bool GetNextPacketSize(UINT& frames) override
    {
        // A step that never ends would hang the test: fail it instead.
        if (++m_audio.packetSizeCalls > 1000 || m_audio.failing == "GetNextPacketSize")
            return false;
        // The size of the front packet only, not of all that is queued; 0 means nothing is
        // waiting. After a partial release it is the size of the rest.
        frames = m_audio.packets.empty() ? 0 : static_cast<UINT>(m_audio.packets.front().samples.size());
        return true;
    }
    bool GetBuffer(const BYTE*& data, UINT& frames, DWORD& flags) override
    {
        // Called while the packet is still in the queue, so a nested step that was not held back
        // would find the same packet.
        if (m_audio.onCaptureGetBuffer)
            m_audio.onCaptureGetBuffer();
        if (m_audio.failing == "capture GetBuffer" || m_audio.packets.empty())
            return false;
        const Packet& p = m_audio.packets.front();
        frames = static_cast<UINT>(p.samples.size());
        flags = p.flags;
        // A silent packet comes without data, so the loopback has to look at the flag before it
        // reads a sample. The pointer for other packets points into the queue and holds only until
        // the release.
        data = (p.flags & platform::AUDIO_BUFFER_SILENT) ? nullptr : reinterpret_cast<const BYTE*>(p.samples.data());
        m_handedOut = frames;
        return true;
    }
    bool ReleaseBuffer(UINT frames) override
    {
        // Releasing more than GetBuffer handed out is refused, which also keeps the erase below
        // within the packet.
        if (frames > m_handedOut)
            return false;
        m_handedOut = 0;
        Packet& p = m_audio.packets.front();
        // Samples are mono, so one element is one frame. Releasing 2 of 3 frames leaves the third
        // at the front for the next GetBuffer; releasing 0 leaves the packet whole.
        p.samples.erase(p.samples.begin(), p.samples.begin() + frames);
        if (p.samples.empty())
            m_audio.packets.pop_front();
        return m_audio.failing != "capture ReleaseBuffer";
    }

    // Render: the start's silence is recorded by its calls, the step's by its writes.
    bool GetBuffer(UINT frames, BYTE*& data) override
    {
        if (frames > m_bufferFrames || m_audio.failing == "render GetBuffer")
            return false;
        // Refilled on each call, so the samples of a Write can only come from the copy made since
        // this GetBuffer, not from an earlier one.
        std::fill(m_buffer.begin(), m_buffer.end(), UNTOUCHED);
        data = reinterpret_cast<BYTE*>(m_buffer.data());
        m_handedOut = frames;
        return m_audio.Call("GetBuffer " + m_device.id + " " + std::to_string(frames));
    }
    bool ReleaseBuffer(UINT frames, DWORD flags) override
    {
        // Silence is the only flag accepted. Passing on a packet's discontinuity flag would fail
        // here and leave no Write.
        if (frames > m_handedOut || (flags & ~platform::AUDIO_BUFFER_SILENT) || m_audio.failing == "render ReleaseBuffer")
            return false;
        m_handedOut = 0;
        // Before Start a release belongs to the filling with silence and goes into `calls`, where
        // its place in the start order can be checked.
        if (!m_started) {
            // Looks at the whole buffer, which GetBuffer has just filled with UNTOUCHED. " zeros"
            // therefore means that the loopback cleared all the samples itself, 20 of them for 10
            // stereo frames.
            const bool silent = std::all_of(m_buffer.begin(), m_buffer.end(), [](float s) { return s == 0.0f; });
            return m_audio.Call("ReleaseBuffer " + m_device.id + " " + std::to_string(frames) + " flags " +
                                std::to_string(flags) + (silent ? " zeros" : " data"));
        }
        // The speaker is opened in stereo, hence two samples to a frame: 3 frames copy 6 floats.
        // The inner braces hold two iterators and so pick the vector's range constructor.
        m_audio.writes.push_back({frames, flags, {m_buffer.begin(), m_buffer.begin() + frames * 2}});
        // The next GetCurrentPadding sees the smaller space, so several packets in one step share
        // what was free at its beginning.
        m_audio.renderFree -= frames;
        return true;
    }

private:
    FakeAudio& m_audio;
    AudioFlow m_flow;
    // A copy, so a test may replace the microphone and speaker lists while a client is alive.
    FakeAudio::Device m_device;
    AudioFormat m_format;
    UINT m_bufferFrames = 0;
    std::vector<float> m_buffer;
    UINT m_handedOut = 0;
    bool m_started = false;
};

class FakeEndpoint : public platform::AudioEndpoint {
public:
    FakeEndpoint(FakeAudio& audio, AudioFlow flow, FakeAudio::Device device) : m_audio(audio), m_flow(flow), m_device(std::move(device)) {}
    CString GetId() const override { return CString::FromUtf8(m_device.id); }
    CString GetFriendlyName() const override { return CString::FromUtf8(m_device.name); }
    std::unique_ptr<platform::AudioClient> Activate() override
    {
        // Must come before the client is made, whose constructor raises the count.
        m_audio.liveAtActivate.push_back(m_audio.liveClients);
        if (!m_audio.Call("Activate " + m_device.id))
            return nullptr;
        return std::make_unique<FakeClient>(m_audio, m_flow, m_device);
    }

private:
    FakeAudio& m_audio;
    AudioFlow m_flow;
    FakeAudio::Device m_device;
};

class FakeEnumerator : public platform::AudioDeviceEnumerator {
public:
    explicit FakeEnumerator(FakeAudio& audio) : m_audio(audio) {}
    // A failed enumeration returns before touching the list. Otherwise the endpoints keep the
    // order of the scripted vectors, which gives them their logged numbers.
    bool EnumAudioEndpoints(AudioFlow flow, platform::AudioEndpointList& endpoints) override
    {
        const bool capture = flow == AudioFlow::Capture;
        if (!m_audio.Call(capture ? "EnumCapture" : "EnumRender"))
            return false;
        for (const FakeAudio::Device& d : capture ? m_audio.microphones : m_audio.speakers)
            endpoints.push_back(std::make_unique<FakeEndpoint>(m_audio, flow, d));
        return true;
    }

private:
    FakeAudio& m_audio;
};

// Defined here because FakeEnumerator has to be complete before it can be created.
std::unique_ptr<platform::AudioDeviceEnumerator> FakeAudio::CreateDeviceEnumerator()
{
    if (!Call("CreateDeviceEnumerator"))
        return nullptr;
    return std::make_unique<FakeEnumerator>(*this);
}

const FakeAudio::Device MIC_A{"{mic-a}", "Front Mic", {2, 48000}};
// The two escaped bytes are one UTF-8 letter outside ASCII, so the name also checks the conversion
// to CString and back on its way to the log.
const FakeAudio::Device MIC_B{"{mic-b}", "Line In \xC3\xA4", {2, 10}};  // a tiny rate keeps the buffers small
const FakeAudio::Device MIC_C{"{mic-c}", "USB Mic", {1, 16000}};
const FakeAudio::Device SPK_A{"{spk-a}", "HDMI", {2, 48000}};
const FakeAudio::Device SPK_B{"{spk-b}", "Headphones", {2, 44100}};

// The calls of a successful start, in order. AFailedStartLeavesNothingRunning also uses each entry
// as the call that fails, so the strings must stay distinct: a repeated one would already fail at
// its first place.
const std::vector<std::string> START_CALLS = {
    "CreateDeviceEnumerator", "EnumCapture", "EnumRender",
    "Activate {mic-b}", "GetMixFormat {mic-b}", "Initialize {mic-b} 1x10 10000000", "GetBufferSize {mic-b}",
    "GetCaptureService {mic-b}",
    // The speaker runs at the microphone's rate, in stereo.
    "Activate {spk-b}", "GetMixFormat {spk-b}", "Initialize {spk-b} 2x10 10000000", "GetBufferSize {spk-b}",
    "GetRenderService {spk-b}",
    // A full buffer of silence, then the speaker starts before the microphone.
    "GetBuffer {spk-b} 10", "ReleaseBuffer {spk-b} 10 flags 0 zeros", "Start {spk-b}", "Start {mic-b}"};

class AudioLoopback : public ::testing::Test {
protected:
    // Members are built in the order of their declaration, so host, timers and audio exist before
    // the loopback that is given them. They are destroyed in reverse, so the loopback goes while
    // FakeAudio can still count its clients.
    AudioLoopback() : timers(clock), loopback(host, timers, audio)
    {
        // Sends the timers' ticks to the loopback and fails the test if it does not accept the
        // key.
        timers.SetCallback([this](UINT key) { EXPECT_TRUE(loopback.DispatchTimer(key)); });
    }

    // Brings the loopback up with MIC_B and SPK_B, then clears the records so that a test sees
    // only what happens afterwards. A failed ASSERT leaves this function only, not the test that
    // called it.
    void Start()
    {
        audio.microphones = {MIC_A, MIC_B};
        audio.speakers = {SPK_A, SPK_B};
        loopback.ListAudioEndpoints(1);
        ASSERT_TRUE(loopback.IsStarted());
        audio.calls.clear();
        host.lines.clear();
    }

    // One tick of key 24.
    void Step() { timers.Advance(AUDIO_LOOPBACK_PERIOD_MS); }

    static std::string Line(const std::string& text) { return "10:11:12    " + text + "\r\n"; }

    LogHost host;
    FakeAudio audio;
    platform::TestClock clock;
    platform::TestTimerHost timers;
    CAudioLoopback loopback;
};

// MIC_A, MIC_C and SPK_A are listed but never activated: START_CALLS names only the second of each
// kind.
TEST_F(AudioLoopback, ListsBothKindsAndPlaysTheSecondMicrophoneOnTheSecondSpeaker)
{
    audio.microphones = {MIC_A, MIC_B, MIC_C};
    audio.speakers = {SPK_A, SPK_B};
    loopback.ListAudioEndpoints(1);

    EXPECT_EQ(host.lines, (std::vector<std::string>{
                              Line("Microphones:"),
                              Line("Endpoint 0: \"Front Mic\" ({mic-a})"),
                              Line("Endpoint 1: \"Line In \xC3\xA4\" ({mic-b})"),
                              Line("Endpoint 2: \"USB Mic\" ({mic-c})"),
                              Line("Speakers:"),
                              Line("Endpoint 0: \"HDMI\" ({spk-a})"),
                              Line("Endpoint 1: \"Headphones\" ({spk-b})"),
                              Line("Start to play."),
                          }));
    EXPECT_EQ(audio.calls, START_CALLS);
    EXPECT_TRUE(timers.IsTimerRunning(TIMER_KEY_AUDIO_LOOPBACK));
    EXPECT_EQ(timers.Period(TIMER_KEY_AUDIO_LOOPBACK), 500u);
    // One capture and one render client are held while the loopback runs.
    EXPECT_EQ(audio.liveClients, 2);
}

TEST_F(AudioLoopback, WithoutTwoOfEachKindOnlyTheListsAreLogged)
{
    struct Case {
        const char* name;
        std::vector<FakeAudio::Device> microphones;
        std::vector<FakeAudio::Device> speakers;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"one microphone, two speakers", {MIC_A}, {SPK_A, SPK_B},
         {Line("Microphones:"), Line("Endpoint 0: \"Front Mic\" ({mic-a})"), Line("Speakers:"),
          Line("Endpoint 0: \"HDMI\" ({spk-a})"), Line("Endpoint 1: \"Headphones\" ({spk-b})"),
          Line("Not enough Endpoints.")}},
        {"no microphone", {}, {SPK_A, SPK_B},
         {Line("Microphones:"), Line("No endpoints found."), Line("Speakers:"), Line("Endpoint 0: \"HDMI\" ({spk-a})"),
          Line("Endpoint 1: \"Headphones\" ({spk-b})"), Line("Not enough Endpoints.")}},
        {"two microphones, one speaker", {MIC_A, MIC_B}, {SPK_B},
         {Line("Microphones:"), Line("Endpoint 0: \"Front Mic\" ({mic-a})"),
          Line("Endpoint 1: \"Line In \xC3\xA4\" ({mic-b})"), Line("Speakers:"),
          Line("Endpoint 0: \"Headphones\" ({spk-b})"), Line("Not enough Endpoints.")}},
        {"no endpoints at all", {}, {},
         {Line("Microphones:"), Line("No endpoints found."), Line("Speakers:"), Line("No endpoints found."),
          Line("Not enough Endpoints.")}},
    };
    // The cases share one loopback, so the log and the calls are cleared before each listing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.lines.clear();
        audio.calls.clear();
        audio.microphones = c.microphones;
        audio.speakers = c.speakers;
        loopback.ListAudioEndpoints(1);
        EXPECT_EQ(host.lines, c.lines);
        // Both kinds are enumerated even when the first comes back empty, and no endpoint is
        // activated.
        EXPECT_EQ(audio.calls, (std::vector<std::string>{"CreateDeviceEnumerator", "EnumCapture", "EnumRender"}));
        EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_AUDIO_LOOPBACK));
        EXPECT_FALSE(loopback.IsStarted());
    }
}

// Makes each call of the start fail once and checks that the loopback stops right there, gives up
// the clients it had and sets no timer.
TEST_F(AudioLoopback, AFailedStartLeavesNothingRunning)
{
    const std::vector<std::string> listed = {
        Line("Microphones:"), Line("Endpoint 0: \"Front Mic\" ({mic-a})"),
        Line("Endpoint 1: \"Line In \xC3\xA4\" ({mic-b})"), Line("Speakers:"), Line("Endpoint 0: \"HDMI\" ({spk-a})"),
        Line("Endpoint 1: \"Headphones\" ({spk-b})"), Line("Start to play.")};
    audio.microphones = {MIC_A, MIC_B};
    audio.speakers = {SPK_A, SPK_B};
    // Every call of the start in turn; the listing's own calls log nothing.
    for (size_t i = 0; i < START_CALLS.size(); ++i) {
        const std::string& failing = START_CALLS[i];
        SCOPED_TRACE(failing);
        host.lines.clear();
        audio.calls.clear();
        audio.failing = failing;
        loopback.ListAudioEndpoints(1);
        // The failing call is the last one. For i = 3, "Activate {mic-b}", the expected list is
        // the first four entries; a Stop or any other call after the failure would show up as an
        // extra one.
        EXPECT_EQ(audio.calls, std::vector<std::string>(START_CALLS.begin(), START_CALLS.begin() + i + 1));
        // The first three calls create the enumerator and read both kinds, and nothing is logged
        // until they have all succeeded. From i = 3 on the full listing is there, "Start to play."
        // included, because it is logged before the first client is activated.
        EXPECT_EQ(host.lines, i < 3 ? std::vector<std::string>{} : listed);
        EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_AUDIO_LOOPBACK));
        EXPECT_EQ(audio.liveClients, 0);
        EXPECT_FALSE(loopback.IsStarted());
    }
}

// Runs one timer step for each case and compares the writes with the frames left in the queue, so
// a frame that is lost or played twice shows up.
TEST_F(AudioLoopback, StepMovesPacketsIntoTheFreePartOfTheRenderBuffer)
{
    using platform::AUDIO_BUFFER_DATA_DISCONTINUITY;
    using platform::AUDIO_BUFFER_SILENT;
    const float U = UNTOUCHED;
    struct Case {
        const char* name;
        std::vector<Packet> packets;
        UINT renderFree;
        std::vector<Write> writes;
        size_t framesLeft;  // still captured after the step
    };
    const Case cases[] = {
        {"each sample goes to both channels", {{{0.5f, -0.25f, 1.0f}}, {{0.125f}}}, 10,
         {{3, 0, {0.5f, 0.5f, -0.25f, -0.25f, 1.0f, 1.0f}}, {1, 0, {0.125f, 0.125f}}}, 0},
        {"a silent packet writes no samples and is released silent", {{{0.5f, 0.5f}, AUDIO_BUFFER_SILENT}}, 10,
         {{2, AUDIO_BUFFER_SILENT, {U, U, U, U}}}, 0},
        {"less free space than the packet: only that many frames", {{{0.5f, 0.25f, 0.125f}}}, 2,
         {{2, 0, {0.5f, 0.5f, 0.25f, 0.25f}}}, 1},
        {"a full render buffer ends the step, the packet waits", {{{0.5f}}}, 0, {}, 1},
        {"a discontinuity still plays; the render side gets no mark", {{{0.75f}, AUDIO_BUFFER_DATA_DISCONTINUITY}}, 10,
         {{1, 0, {0.75f, 0.75f}}}, 0},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces what the previous case left waiting, so the cases don't depend on each other
        // although they share one running loopback.
        audio.packets.assign(c.packets.begin(), c.packets.end());
        audio.renderFree = c.renderFree;
        audio.writes.clear();
        audio.packetSizeCalls = 0;
        Step();
        // In the case with 3 frames and 2 free, the step writes 0.5 and 0.25, each to both
        // channels, and 0.125 stays captured.
        EXPECT_EQ(audio.writes, c.writes);
        size_t left = 0;
        for (const Packet& p : audio.packets)
            left += p.samples.size();
        EXPECT_EQ(left, c.framesLeft);
        // A step should ask for the packet size about once per packet. The loose bound catches one
        // that keeps polling when it can't move anything.
        EXPECT_LE(audio.packetSizeCalls, 10);
    }
    // What waited goes out once the speaker has room.
    audio.packets = {{{0.5f, 0.25f}}};
    // The first step has room for one frame and plays 0.5. The second finds 0.25 at the front of
    // the same packet and plays it alone.
    audio.renderFree = 1;
    audio.writes.clear();
    Step();
    audio.renderFree = 5;
    Step();
    EXPECT_EQ(audio.writes, (std::vector<Write>{{1, 0, {0.5f, 0.5f}}, {1, 0, {0.25f, 0.25f}}}));
    EXPECT_TRUE(audio.packets.empty());
}

// A step that fails before its write is done must leave the packet captured. The next step then
// writes both frames in one piece, neither lost nor repeated.
TEST_F(AudioLoopback, AFailingCallEndsTheStepAndTheNextStepMovesThePacketOnce)
{
    Start();
    for (const char* failing : {"GetNextPacketSize", "capture GetBuffer", "GetCurrentPadding {spk-b}", "render GetBuffer",
                                "render ReleaseBuffer"}) {
        SCOPED_TRACE(failing);
        audio.packets = {{{0.5f, 0.25f}}};
        audio.renderFree = 10;
        audio.writes.clear();
        audio.failing = failing;
        Step();
        // A failed render release returns before it records a write or lowers renderFree, so the
        // retry still has its 10 free frames.
        EXPECT_TRUE(audio.writes.empty());
        audio.failing.clear();
        Step();
        EXPECT_EQ(audio.writes, (std::vector<Write>{{2, 0, {0.5f, 0.5f, 0.25f, 0.25f}}}));
        EXPECT_TRUE(audio.packets.empty());
    }
}

TEST_F(AudioLoopback, AStepStartedInsideAStepDoesNothing)
{
    Start();
    int nested = 0;
    // If the nested call did any work it would reach the capture GetBuffer and run this hook
    // again, so the count would go past one per packet.
    audio.onCaptureGetBuffer = [&] {
        ++nested;
        loopback.OnAudioLoopbackTimer();
    };
    audio.packets = {{{0.5f}}, {{0.25f}}};
    audio.renderFree = 10;
    Step();
    // Two packets, two capture GetBuffer calls, both from the outer step.
    EXPECT_EQ(nested, 2);
    EXPECT_EQ(audio.writes, (std::vector<Write>{{1, 0, {0.5f, 0.5f}}, {1, 0, {0.25f, 0.25f}}}));
}

TEST_F(AudioLoopback, StopEndsTheTimerAndBothStreams)
{
    loopback.StopAudioLoopback();  // nothing started: nothing to stop
    EXPECT_TRUE(audio.calls.empty());

    Start();
    loopback.StopAudioLoopback();
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_AUDIO_LOOPBACK));
    // The microphone stops before the speaker, the reverse of the start order.
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"Stop {mic-b}", "Stop {spk-b}"}));
    EXPECT_EQ(audio.liveClients, 2);  // stopped, still held
    audio.packets = {{{0.5f}}};
    audio.renderFree = 10;
    // A packet and free space are both ready, so the missing write shows that no tick reaches the
    // stopped loopback.
    Step();
    EXPECT_TRUE(audio.writes.empty());
}

// Listing again while running must stop and release the old pair before it opens the new one.
TEST_F(AudioLoopback, ASecondListingLetsTheRunningLoopbackGoFirst)
{
    Start();
    // Start() has already activated two clients; only those of the second listing count here.
    audio.liveAtActivate.clear();
    loopback.ListAudioEndpoints(1);
    // The stops come first, even before the new enumerator is created.
    std::vector<std::string> expected = {"Stop {mic-b}", "Stop {spk-b}"};
    expected.insert(expected.end(), START_CALLS.begin(), START_CALLS.end());
    EXPECT_EQ(audio.calls, expected);
    // The 0 shows that both old clients were destroyed, not just stopped, before the microphone
    // was activated again.
    EXPECT_EQ(audio.liveAtActivate, (std::vector<int>{0, 1}));
    EXPECT_EQ(audio.liveClients, 2);
    EXPECT_TRUE(timers.IsTimerRunning(TIMER_KEY_AUDIO_LOOPBACK));
}

// The keys on either side are turned down with false. That its own key is accepted is checked by
// the fixture's timer callback on each tick.
TEST_F(AudioLoopback, OnlyKey24IsItsTimer)
{
    EXPECT_FALSE(loopback.DispatchTimer(23));
    EXPECT_FALSE(loopback.DispatchTimer(25));
}

}  // namespace
