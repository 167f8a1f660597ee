// The endpoint listing and the loopback on a real PulseAudio server that each
// test starts for itself (tests/support/pulsedaemon.h): two null sinks as
// speakers, a silent source and a sine source as microphones. pactl and parec
// (pulseaudio-utils) look at the server from outside.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pulseaudio.h"
#include "platform/timers.h"
#include "tests/support/pulsedaemon.h"
#include "scan/audioloopback.h"
#include "tests/support/tempfolder.h"
#include "tests/support/waitfor.h"

namespace {

using zvtest::FindProgram;

// Keeps each appended line as UTF-8 text under a constant timestamp, so a complete log can be
// compared with exact strings.
class LogHost : public CLogLines {
public:
    CString MakeLogTimestamp() override { return u"10:11:12    "; }
    void AppendLog(const CString& text) override { lines.push_back(text.ToUtf8()); }
    std::vector<std::string> lines;
};

// Builds a log line as LogHost stores it: stamp in front, CR LF behind. The stamp here must match
// MakeLogTimestamp character for character, blanks included, or the listing comparisons fail.
std::string Line(const std::string& text)
{
    return "10:11:12    " + text + "\r\n";
}

// The largest magnitude among interleaved 32-bit float samples.
float Loudest(const std::string& bytes)
{
    // Input without a whole sample gives 0, so a recording that has not begun counts as silence.
    float loudest = 0;
    // The bound drops a sample cut off at the end: with 10 bytes the loop reads at 0 and 4 and
    // stops, because 8 + 4 is more than 10.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        float s;
        // Copied rather than cast, since the bytes of a string need not be aligned for a float.
        std::memcpy(&s, bytes.data() + i, 4);
        // An infinity would pass any loudness limit, so only finite samples count.
        if (std::isfinite(s))
            loudest = std::max(loudest, std::fabs(s));
    }
    return loudest;
}

// The index (first column) of the row of `pactl list short <what>` whose
// second column is `name`; -1 when there is none.
long IndexOf(const std::string& rows, const std::string& name)
{
    std::istringstream in(rows);
    std::string row;
    // A row that does not begin with a number fails the extraction and is passed over. The name
    // must match as a whole, so a search for "spk1" does not stop at "spk1.monitor".
    while (std::getline(in, row)) {
        std::istringstream cols(row);
        long index;
        std::string col;
        if (cols >> index >> col && col == name)
            return index;
    }
    return -1;
}

// The second column of each row: the sink or source a stream plays to or records from.
std::vector<long> Targets(const std::string& rows)
{
    // One element per stream, in row order. Comparing with a vector of one element therefore
    // checks the number of streams as well as their device.
    std::vector<long> out;
    std::istringstream in(rows);
    std::string row;
    while (std::getline(in, row)) {
        std::istringstream cols(row);
        long index, target;
        if (cols >> index >> target)
            out.push_back(target);
    }
    return out;
}

// Gives each test its own server and a loopback built on it. Time for the loopback moves when a
// test calls timers.Advance, while the server plays in real time.
class PulseServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp at once and the test body does not run, but GoogleTest still
        // calls TearDown, which then finds the pointers empty.
        for (const char* program : {"pulseaudio", "pactl", "parec"})
            if (FindProgram(program).empty())
                GTEST_SKIP() << program
                             << " is not installed (Debian packages pulseaudio, pulseaudio-utils): "
                                "no sound server to test against";
        // The order counts: the tests expect spk1 and mic1 at index 1, the number they pass to
        // ListAudioEndpoints. The sine source gets no description here, so the listing shows the
        // server's own name for it.
        daemon = std::make_unique<zvtest::PulseDaemon>(std::vector<std::string>{
            "module-null-sink sink_name=spk0 sink_properties=\"device.description='Desk Speaker'\"",
            "module-null-sink sink_name=spk1 rate=48000 sink_properties=\"device.description='Room Speaker \xC3\xBC'\"",
            "module-null-source source_name=mic0 description='Desk Mic'",
            "module-sine-source source_name=mic1 rate=48000 frequency=440",
        });
        ASSERT_TRUE(daemon->WaitReady()) << daemon->Log();
        cookie = std::make_unique<zvtest::ScopedPulseCookie>(daemon->Folder().Utf8() + "/cookie");
        audio = std::make_unique<platform::PulseAudioSystem>(daemon->Server());
        loopback = std::make_unique<CAudioLoopback>(host, timers, *audio);
        // The callback looks up the loopback member when a timer fires, so the timers must not be
        // advanced after loopback.reset().
        timers.SetCallback([this](UINT key) { loopback->DispatchTimer(key); });
    }

    void TearDown() override
    {
        // Reverse order of construction: the loopback was built on a reference to the audio
        // system, so it goes first, and the server stops last. The daemon is null after a skip.
        loopback.reset();
        audio.reset();
        cookie.reset();
        if (daemon)
            daemon->Stop();
    }

    // Runs pactl against this test's own server and returns what it printed. A nonzero exit is
    // recorded with EXPECT, because ASSERT cannot be used in a function that returns a value.
    std::string Pactl(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = {FindProgram("pactl"), "-s", daemon->Server()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::string out;
        EXPECT_EQ(zvtest::RunProgram(argv, daemon->ClientEnvironment(), out), 0) << "pactl failed";
        return out;
    }

    LogHost host;
    // Must stand before the timers, which are constructed with a reference to it and are destroyed
    // before it.
    platform::TestClock clock;
    platform::TestTimerHost timers{clock};
    std::unique_ptr<zvtest::PulseDaemon> daemon;
    std::unique_ptr<zvtest::ScopedPulseCookie> cookie;
    std::unique_ptr<platform::PulseAudioSystem> audio;
    std::unique_ptr<CAudioLoopback> loopback;
};

// The null sinks each bring a monitor source that the server lists among its sources. Since the
// whole log is compared, one of them among the microphones would add a line and fail the test.
TEST_F(PulseServer, ListsMicrophonesAndSpeakersWithTheirNamesButNoMonitors)
{
    loopback->ListAudioEndpoints(1);
    EXPECT_EQ(host.lines, (std::vector<std::string>{
                              Line("Microphones:"),
                              Line("Endpoint 0: \"Desk Mic\" (mic0)"),
                              Line("Endpoint 1: \"Sine source at 440 Hz\" (mic1)"),
                              Line("Speakers:"),
                              Line("Endpoint 0: \"Desk Speaker\" (spk0)"),
                              Line("Endpoint 1: \"Room Speaker \xC3\xBC\" (spk1)"),
                              Line("Start to play."),
                          }));
}

// Looks at the run from two sides: the server's stream lists show which devices are in use, and
// the sound recorded behind spk1 shows that samples travel from one to the other.
TEST_F(PulseServer, PlaysTheSecondMicrophoneOnTheSecondSpeakerUntilStopped)
{
    loopback->ListAudioEndpoints(1);
    ASSERT_TRUE(loopback->IsStarted()) << daemon->Log();
    ASSERT_TRUE(timers.IsTimerRunning(TIMER_KEY_AUDIO_LOOPBACK));

    // One stream records from mic1, one plays to spk1.
    const long mic1 = IndexOf(Pactl({"list", "short", "sources"}), "mic1");
    const long spk1 = IndexOf(Pactl({"list", "short", "sinks"}), "spk1");
    ASSERT_GE(mic1, 0);
    ASSERT_GE(spk1, 0);
    EXPECT_EQ(Targets(Pactl({"list", "short", "source-outputs"})), std::vector<long>{mic1});
    EXPECT_EQ(Targets(Pactl({"list", "short", "sink-inputs"})), std::vector<long>{spk1});

    // The sine (amplitude 0.5) comes out of spk1 once the start's second of
    // silence has played, as the timer moves it.
    zvtest::OutputReader recorder({FindProgram("parec"), "-s", daemon->Server(), "--device=spk1.monitor", "--raw",
                                   "--format=float32le", "--rate=48000", "--channels=2"},
                                  daemon->ClientEnvironment());
    ASSERT_TRUE(recorder.Running());
    std::string recorded;
    // Each poll moves the loopback on by one period and then collects what parec has heard, since
    // nothing else drives the timer here.
    const bool heard = zvtest::WaitFor(
        [&] {
            timers.Advance(AUDIO_LOOPBACK_PERIOD_MS);
            recorder.ReadAvailable(recorded);
            // Half the amplitude of the sine: far above silence, with room for some loss on the
            // way.
            return Loudest(recorded) > 0.25f;
        },
        30000, 20);
    EXPECT_TRUE(heard) << recorded.size() << " bytes recorded, loudest " << Loudest(recorded);

    // Stopping pauses the streams instead of closing them, so the server goes on listing both, now
    // as corked.
    loopback->StopAudioLoopback();
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_AUDIO_LOOPBACK));
    const std::string inputs = Pactl({"list", "sink-inputs"});
    const std::string outputs = Pactl({"list", "source-outputs"});
    EXPECT_NE(inputs.find("Corked: yes"), std::string::npos) << inputs;
    // The parec recording is a source output too and is not corked, so the test looks for one
    // corked entry and does not demand that all are.
    EXPECT_NE(outputs.find("Corked: yes"), std::string::npos) << outputs;
}

TEST_F(PulseServer, TheStreamsGoWithTheLoopback)
{
    loopback->ListAudioEndpoints(1);
    ASSERT_TRUE(loopback->IsStarted());
    // Proves that the client is listed under this name now; otherwise its absence later would say
    // nothing.
    ASSERT_NE(Pactl({"list", "clients"}).find("\"ZVMS Pro\""), std::string::npos);
    // Only the loopback goes; the audio system stays alive, so the streams and the client must not
    // depend on its end.
    loopback.reset();
    EXPECT_TRUE(zvtest::WaitFor(
        [&] {
            // Polled, as the server drops a client some time after it leaves. pactl is itself a
            // client during the query, hence the search by name instead of for an empty list.
            return Pactl({"list", "short", "sink-inputs"}).empty() && Pactl({"list", "short", "source-outputs"}).empty() &&
                   Pactl({"list", "clients"}).find("\"ZVMS Pro\"") == std::string::npos;
        },
        10000, 20));
}

TEST_F(PulseServer, AServerThatGoesAwayMidRunEndsTheStepsWithoutALine)
{
    loopback->ListAudioEndpoints(1);
    ASSERT_TRUE(loopback->IsStarted());
    const std::vector<std::string> listed = host.lines;
    // One step with the server alive, then ten without it. The steps, the stop and the destruction
    // must all leave the log as it was after the listing.
    timers.Advance(AUDIO_LOOPBACK_PERIOD_MS);
    daemon->Stop();
    for (int i = 0; i < 10; ++i)
        timers.Advance(AUDIO_LOOPBACK_PERIOD_MS);
    loopback->StopAudioLoopback();
    loopback.reset();
    EXPECT_EQ(host.lines, listed);
}

// The stand-in's own promises that the loopback relies on.
class PulseStreams : public PulseServer {
protected:
    // Opens the second microphone and the second speaker directly and starts both, so that the
    // tests can make the single calls themselves. The loopback of the base class exists but is not
    // started.
    void SetUp() override
    {
        PulseServer::SetUp();
        // A skip or fatal failure only returns from the base SetUp; going on would use an audio
        // pointer that may be null.
        if (IsSkipped() || HasFatalFailure())
            return;
        enumerator = audio->CreateDeviceEnumerator();
        ASSERT_TRUE(enumerator);
        platform::AudioEndpointList microphones, speakers;
        ASSERT_TRUE(enumerator->EnumAudioEndpoints(platform::AudioFlow::Capture, microphones));
        ASSERT_TRUE(enumerator->EnumAudioEndpoints(platform::AudioFlow::Render, speakers));
        ASSERT_EQ(microphones.size(), 2u);
        ASSERT_EQ(speakers.size(), 2u);
        capture = microphones[1]->Activate();  // the sine
        render = speakers[1]->Activate();
        ASSERT_TRUE(capture && render);
        platform::AudioFormat mix;
        ASSERT_TRUE(capture->GetMixFormat(mix));
        EXPECT_EQ(mix.sampleRate, 48000u);
        // One channel of 32-bit samples makes a frame 4 bytes, the factor by which the tests turn
        // frames into bytes.
        ASSERT_TRUE(capture->Initialize({1, 48000}, AUDIO_LOOPBACK_BUFFER_100NS));
        ASSERT_TRUE(render->Initialize({2, 48000}, AUDIO_LOOPBACK_BUFFER_100NS));
        ASSERT_TRUE(capture->Start());
        ASSERT_TRUE(render->Start());
        captureService = capture->GetCaptureService();
        ASSERT_TRUE(captureService);
        EXPECT_FALSE(capture->GetRenderService());
    }

    void TearDown() override
    {
        // The clients go before their enumerator, and all three before the base class drops the
        // audio system. captureService was obtained from capture and must not be used after this.
        capture.reset();
        render.reset();
        enumerator.reset();
        PulseServer::TearDown();
    }

    // Waits until a packet has been captured; its size.
    UINT WaitForPacket()
    {
        // After a timeout this returns the last size seen, normally 0, with the failure already
        // recorded. The packet is only measured, not taken.
        UINT frames = 0;
        EXPECT_TRUE(zvtest::WaitFor([&] { return captureService->GetNextPacketSize(frames) && frames > 0; }, 10000, 5));
        return frames;
    }

    std::unique_ptr<platform::AudioDeviceEnumerator> enumerator;
    std::unique_ptr<platform::AudioClient> capture;
    std::unique_ptr<platform::AudioClient> render;
    platform::AudioCaptureService* captureService = nullptr;
};

TEST_F(PulseStreams, APartlyReleasedPacketKeepsItsRestForTheNextRead)
{
    const UINT frames = WaitForPacket();
    ASSERT_GE(frames, 2u);
    const BYTE* data = nullptr;
    UINT got = 0;
    DWORD flags = 0;
    ASSERT_TRUE(captureService->GetBuffer(data, got, flags));
    ASSERT_EQ(got, frames);
    ASSERT_TRUE(data);
    // Rounded down, so an odd packet splits unevenly: 481 frames give 240 released and 241 kept,
    // which are 964 bytes.
    const UINT half = frames / 2;
    // Copied before the release, because the buffer may not be read once it has been given back.
    const std::string rest(reinterpret_cast<const char*>(data) + half * 4, (frames - half) * 4);
    ASSERT_TRUE(captureService->ReleaseBuffer(half));

    UINT next = 0;
    ASSERT_TRUE(captureService->GetNextPacketSize(next));
    EXPECT_EQ(next, frames - half);
    ASSERT_TRUE(captureService->GetBuffer(data, got, flags));
    ASSERT_EQ(got, frames - half);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), got * 4), rest);
    // The refusal must leave the packet as it is, or the proper release in the next line would
    // fail.
    EXPECT_FALSE(captureService->ReleaseBuffer(got + 1));  // more than the packet holds
    EXPECT_TRUE(captureService->ReleaseBuffer(got));
}

TEST_F(PulseStreams, AServerThatGoesAwayFailsTheCallsAndNothingWaitsOnIt)
{
    // Makes sure the stream is really delivering before the server is taken away.
    WaitForPacket();
    daemon->Stop();
    UINT frames = 0;
    // The loss may show only after some calls, so this one is repeated until it fails; the others
    // are then tried once.
    EXPECT_TRUE(zvtest::WaitFor([&] { return !captureService->GetNextPacketSize(frames); }, 10000, 5));
    EXPECT_FALSE(render->GetCurrentPadding(frames));
    EXPECT_FALSE(capture->Stop());
    EXPECT_FALSE(render->Stop());
    // Without a server there is nothing to list, and that is no failure.
    std::unique_ptr<platform::AudioDeviceEnumerator> after = audio->CreateDeviceEnumerator();
    ASSERT_TRUE(after);
    platform::AudioEndpointList endpoints;
    EXPECT_TRUE(after->EnumAudioEndpoints(platform::AudioFlow::Capture, endpoints));
    EXPECT_TRUE(endpoints.empty());
}

TEST(NoSoundSystem, ListsNoEndpointsAndDoesNothingElse)
{
    zvtest::TempFolder folder;
    zvtest::ScopedPulseCookie cookie(folder.Utf8() + "/cookie");
    // Nothing listens in this fresh folder, so a connection to the address cannot succeed.
    const std::string absent = "unix:" + folder.Utf8() + "/native";
    struct Case {
        const char* name;
        std::string library;
    };
    // Both cases must end in the same log, whether the library loads and finds no server or cannot
    // be loaded at all.
    const Case cases[] = {
        {"no server at the address", "libpulse.so.0"},
        {"no libpulse on the machine", "libpulse-absent.so.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogHost host;
        platform::TestClock clock;
        platform::TestTimerHost timers(clock);
        platform::PulseAudioSystem audio(absent, c.library);
        CAudioLoopback loopback(host, timers, audio);
        loopback.ListAudioEndpoints(1);
        EXPECT_EQ(host.lines, (std::vector<std::string>{Line("Microphones:"), Line("No endpoints found."),
                                                        Line("Speakers:"), Line("No endpoints found."),
                                                        Line("Not enough Endpoints.")}));
        EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_AUDIO_LOOPBACK));
        EXPECT_FALSE(loopback.IsStarted());
    }
}

}  // namespace
