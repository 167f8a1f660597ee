/*
 * Lists, opens and streams through the sink and source devices of a sound server by way of
 * function pointers looked up in libpulse at run time. An enumerator shares one connection with
 * the endpoints it lists and the clients they activate, so the connection lives until the last of
 * them is gone. A request starts an asynchronous libpulse operation under the loop's lock and then
 * sleeps until a callback on the loop's thread signals it or a deadline passes. A client must be
 * initialized before it hands out its service; audio then moves in GetBuffer/ReleaseBuffer pairs,
 * copied through buffers the client owns.
 */
#include "platform/pulseaudio.h"

#include <dlfcn.h>
#include <pulse/pulseaudio.h>
#include <sys/time.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace platform {
namespace {

// The libpulse functions the program calls; the program links no libpulse.
#define ZV_PULSE_FUNCTIONS(X)                                                                              \
    X(pa_threaded_mainloop_new) X(pa_threaded_mainloop_free) X(pa_threaded_mainloop_start)               \
    X(pa_threaded_mainloop_stop) X(pa_threaded_mainloop_lock) X(pa_threaded_mainloop_unlock)             \
    X(pa_threaded_mainloop_wait) X(pa_threaded_mainloop_signal) X(pa_threaded_mainloop_get_api)          \
    X(pa_context_new) X(pa_context_unref) X(pa_context_connect) X(pa_context_disconnect)                  \
    X(pa_context_get_state) X(pa_context_set_state_callback) X(pa_context_get_source_info_list)          \
    X(pa_context_get_sink_info_list) X(pa_operation_get_state) X(pa_operation_cancel)                    \
    X(pa_operation_unref) X(pa_stream_new) X(pa_stream_unref) X(pa_stream_get_state)                      \
    X(pa_stream_set_state_callback) X(pa_stream_connect_record) X(pa_stream_connect_playback)            \
    X(pa_stream_disconnect) X(pa_stream_peek) X(pa_stream_drop) X(pa_stream_readable_size)               \
    X(pa_stream_writable_size) X(pa_stream_write) X(pa_stream_cork) X(pa_stream_get_buffer_attr)

// One pointer for each name in ZV_PULSE_FUNCTIONS, so adding a name to that list both declares the
// field here and makes LoadPulse look it up.
struct PulseApi {
// decltype takes the exact signature from the libpulse header without evaluating the name, so no
// link-time reference to the function arises.
#define ZV_PULSE_FIELD(f) decltype(&::f) f = nullptr;
    ZV_PULSE_FUNCTIONS(ZV_PULSE_FIELD)
#undef ZV_PULSE_FIELD
};

// One binding per library file for the whole run (the library stays mapped);
// null when it cannot be loaded or lacks a function.
const PulseApi* LoadPulse(const std::string& library)
{
    static std::mutex lock;
    // Connections keep a reference to the PulseApi they were given. The table is held by pointer
    // and entries are not erased, so its address stays the same when another library is added.
    static std::map<std::string, std::unique_ptr<PulseApi>> bound;
    std::lock_guard<std::mutex> guard(lock);
    auto it = bound.find(library);
    if (it == bound.end()) {
        std::unique_ptr<PulseApi> api;
        // RTLD_NOW makes unresolved symbols fail here, where a null result can be reported,
        // instead of at the first call. RTLD_LOCAL keeps libpulse's symbols out of later global
        // lookups.
        if (void* lib = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            api = std::make_unique<PulseApi>();
            bool ok = true;
// The field name doubles as the symbol name through #f. One missing symbol turns ok false for
// good, so a partly filled table is not handed out.
#define ZV_PULSE_BIND(f)                                               \
    api->f = reinterpret_cast<decltype(api->f)>(dlsym(lib, #f)); \
    ok = ok && api->f;
            ZV_PULSE_FUNCTIONS(ZV_PULSE_BIND)
#undef ZV_PULSE_BIND
            if (!ok)
                api.reset();
        }
        // A null result is stored too: after a failed load, later calls for the same library
        // return null without trying again.
        it = bound.emplace(library, std::move(api)).first;
    }
    return it->second.get();
}

// The client's own thread and its connection to the server. Every libpulse
// call is made with the loop's lock held; the callbacks run on the loop's
// thread with the lock held and only record what happened and wake the waiter.
class PulseConnection {
public:
    static std::shared_ptr<PulseConnection> Open(const PulseApi& api, const std::string& server)
    {
        // Held by a shared_ptr from the start, so each early return below runs the destructor,
        // which copes with a loop or context that was not made yet.
        std::shared_ptr<PulseConnection> c(new PulseConnection(api));
        c->m_loop = api.pa_threaded_mainloop_new();
        if (!c->m_loop)
            return nullptr;
        c->m_context = api.pa_context_new(api.pa_threaded_mainloop_get_api(c->m_loop), "ZVMS Pro");
        if (!c->m_context)
            return nullptr;
        // The callback gets a plain pointer rather than a shared one, which would keep the
        // connection alive forever. The destructor clears the callback before the object goes.
        api.pa_context_set_state_callback(c->m_context, &PulseConnection::OnNotify, c.get());
        if (api.pa_context_connect(c->m_context, server.empty() ? nullptr : server.c_str(), PA_CONTEXT_NOAUTOSPAWN,
                                   nullptr) < 0)
            return nullptr;
        // Until this point no loop thread exists, so the calls above need no lock. From here on
        // they do.
        if (api.pa_threaded_mainloop_start(c->m_loop) < 0)
            return nullptr;
        c->m_bRunning = true;
        // Declared after c so that it is destroyed first: on a failed return the lock is released
        // before the destructor of the connection stops the loop.
        Locked locked(*c);
        // A failed or terminated context also ends the wait, so a refused connection is reported
        // at once instead of after the full timeout. The state check after it tells the outcomes
        // apart.
        c->Wait([&] { return !PA_CONTEXT_IS_GOOD(api.pa_context_get_state(c->m_context)) ||
                             api.pa_context_get_state(c->m_context) == PA_CONTEXT_READY; });
        if (api.pa_context_get_state(c->m_context) != PA_CONTEXT_READY)
            return nullptr;
        return c;
    }

    // Takes the context down under the lock, then stops the thread, then frees the loop. The lock
    // must be released before the stop, which joins a thread that needs that lock to finish. If
    // the thread was not started, there is nobody to lock out or to stop.
    ~PulseConnection()
    {
        if (m_context) {
            if (m_bRunning)
                m_api.pa_threaded_mainloop_lock(m_loop);
            // Disconnecting changes the context's state, which would otherwise call back into an
            // object that is being destroyed.
            m_api.pa_context_set_state_callback(m_context, nullptr, nullptr);
            m_api.pa_context_disconnect(m_context);
            m_api.pa_context_unref(m_context);
            if (m_bRunning)
                m_api.pa_threaded_mainloop_unlock(m_loop);
        }
        if (m_loop) {
            if (m_bRunning)
                m_api.pa_threaded_mainloop_stop(m_loop);
            m_api.pa_threaded_mainloop_free(m_loop);
        }
    }

    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Scoped hold on the loop's lock. It keeps a bare reference, so the connection must outlive
    // it.
    class Locked {
    public:
        explicit Locked(PulseConnection& c) : m_c(c) { m_c.m_api.pa_threaded_mainloop_lock(m_c.m_loop); }
        ~Locked() { m_c.m_api.pa_threaded_mainloop_unlock(m_c.m_loop); }
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;

    private:
        PulseConnection& m_c;
    };

    const PulseApi& Api() const { return m_api; }
    pa_context* Context() const { return m_context; }

    // With the lock held: waits until `done` holds or SERVER_ANSWER_MS pass;
    // returns `done`.
    bool Wait(const std::function<bool()>& done)
    {
        // A condition that already holds costs no timer.
        if (done())
            return true;
        // Lives on this stack frame and is written by the timer callback on the loop's thread. The
        // timer is freed before the return, so the callback cannot reach it afterwards.
        struct Deadline {
            PulseConnection* c;
            bool passed = false;
        } deadline{this};
        timeval tv{};
        gettimeofday(&tv, nullptr);
        // Carries whole seconds out of the microseconds: with 2000 ms and tv_usec at 700000 the
        // sum is 2700000, which adds 2 to tv_sec and leaves 700000.
        const long long us = tv.tv_usec + PulseAudioSystem::SERVER_ANSWER_MS * 1000LL;
        tv.tv_sec += static_cast<time_t>(us / 1000000);
        tv.tv_usec = static_cast<suseconds_t>(us % 1000000);
        pa_mainloop_api* loopApi = m_api.pa_threaded_mainloop_get_api(m_loop);
        pa_time_event* timer = loopApi->time_new(
            loopApi, &tv,
            [](pa_mainloop_api*, pa_time_event*, const timeval*, void* user) {
                auto* d = static_cast<Deadline*>(user);
                d->passed = true;
                d->c->m_api.pa_threaded_mainloop_signal(d->c->m_loop, 0);
            },
            &deadline);
        bool met = done();
        // The wait gives up the lock while asleep and holds it again on return, which is what lets
        // callbacks run. Any signal on this loop wakes it, including one meant for something else,
        // so the condition is tested anew each time. It is tested before the deadline, so an
        // answer arriving together with the timeout still counts. Without a timer there is no
        // sleep at all, since nothing would bound it.
        while (!met && !deadline.passed && timer) {
            m_api.pa_threaded_mainloop_wait(m_loop);
            met = done();
        }
        if (timer)
            loopApi->time_free(timer);
        return met;
    }

    // With the lock held: waits for `op` to finish and lets it go; false when
    // it did not finish in time (it is cancelled) or the server went away.
    bool Finish(pa_operation* op)
    {
        // libpulse returns a null operation when the request could not even be issued.
        if (!op)
            return false;
        const bool finished = Wait([&] { return m_api.pa_operation_get_state(op) != PA_OPERATION_RUNNING; });
        // After the cancel libpulse no longer calls the operation's callback. Callers rely on
        // this, because they pass pointers to their own local variables as the callback's user
        // data.
        if (!finished)
            m_api.pa_operation_cancel(op);
        // A lost connection moves the operation to cancelled, which ends the wait but is not
        // success. The state has to be read before the reference is given up.
        const bool done = finished && m_api.pa_operation_get_state(op) == PA_OPERATION_DONE;
        m_api.pa_operation_unref(op);
        return done;
    }

    // Must be called with the lock held, as it is in the callbacks. The 0 means the signalling
    // thread does not wait for the sleeper to take notice.
    void Signal() { m_api.pa_threaded_mainloop_signal(m_loop, 0); }

    // Callbacks whose only work is to wake the waiter; `user` is the connection.
    static void OnNotify(pa_context*, void* user) { static_cast<PulseConnection*>(user)->Signal(); }

private:
    explicit PulseConnection(const PulseApi& api) : m_api(api) {}

    // Refers to the table owned by LoadPulse, not to a copy.
    const PulseApi& m_api;
    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    // True once the loop's thread exists; it decides whether the destructor has to lock and stop.
    bool m_bRunning = false;
};

// A stream on one sink or source. It is its own capture or render service.
class PulseClient : public AudioClient, public AudioCaptureService, public AudioRenderService {
public:
    // Opens nothing on the server; the stream is made in Initialize. The device's sample spec is
    // kept to answer GetMixFormat.
    PulseClient(std::shared_ptr<PulseConnection> connection, AudioFlow flow, std::string device, const pa_sample_spec& spec)
        : m_conn(std::move(connection)), m_flow(flow), m_device(std::move(device)), m_deviceSpec(spec)
    {
    }

    // The lock is a local of this body, so it is released before m_conn is. That matters when this
    // client holds the last reference, because destroying the connection stops the loop, which
    // must happen unlocked.
    ~PulseClient() override
    {
        if (!m_stream)
            return;
        const PulseApi& api = m_conn->Api();
        PulseConnection::Locked locked(*m_conn);
        api.pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        api.pa_stream_disconnect(m_stream);
        api.pa_stream_unref(m_stream);
    }

    PulseClient(const PulseClient&) = delete;
    PulseClient& operator=(const PulseClient&) = delete;

    // Reports the device's own channel count and rate, and works before Initialize. The sample
    // type is not reported from the device: streams are opened as 32-bit float, and the server
    // converts.
    bool GetMixFormat(AudioFormat& format) override
    {
        format.channels = m_deviceSpec.channels;
        format.sampleRate = m_deviceSpec.rate;
        return format.channels > 0 && format.sampleRate > 0;
    }

    // Opens a paused stream and waits until the server accepts it. m_stream is set as the last
    // step, so after a failure the client is still uninitialized and the call may be repeated;
    // after a success a second call is refused.
    bool Initialize(const AudioFormat& format, int64_t bufferDuration100ns) override
    {
        if (m_stream || format.channels == 0 || format.channels > PA_CHANNELS_MAX || format.sampleRate == 0 ||
            format.sampleRate > PA_RATE_MAX || bufferDuration100ns <= 0)
            return false;
        // The duration counts units of 100 ns, 10000000 to the second: 48000 Hz and 2000000 units
        // (200 ms) give 9600 frames. A duration shorter than one frame gives 0 and is refused
        // below.
        const uint64_t frames = static_cast<uint64_t>(format.sampleRate) * static_cast<uint64_t>(bufferDuration100ns) / 10000000u;
        const uint64_t bytes = frames * format.BlockAlign();
        // The upper bound keeps the size within the 32-bit attribute fields and clear of
        // (uint32_t)-1, which would mean the server's choice.
        if (frames == 0 || bytes > UINT32_MAX / 2)
            return false;
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, format.sampleRate, static_cast<uint8_t>(format.channels)};
        const PulseApi& api = m_conn->Api();
        PulseConnection::Locked locked(*m_conn);
        pa_stream* s = api.pa_stream_new(m_conn->Context(), m_flow == AudioFlow::Capture ? "Loopback capture" : "Loopback playback",
                                         &spec, nullptr);
        if (!s)
            return false;
        // The user data is the connection, not the client, since the callback does nothing but
        // wake the waiter in Wait.
        api.pa_stream_set_state_callback(s, &PulseClient::OnStreamNotify, m_conn.get());
        pa_buffer_attr attr;
        std::memset(&attr, 0xFF, sizeof attr);  // every field (uint32_t)-1: the server's choice
        attr.maxlength = static_cast<uint32_t>(bytes);
        int rc;
        if (m_flow == AudioFlow::Capture) {
            // Packets of 10 ms, as a device period.
            attr.fragsize = std::max<uint32_t>(format.BlockAlign(), format.sampleRate / 100 * format.BlockAlign());
            rc = api.pa_stream_connect_record(s, m_device.c_str(), &attr,
                                              static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY));
        } else {
            // Playback never waits for a refill after running dry: it plays silence, as a device does.
            attr.tlength = static_cast<uint32_t>(bytes);
            attr.prebuf = 0;
            rc = api.pa_stream_connect_playback(s, m_device.c_str(), &attr, PA_STREAM_START_CORKED, nullptr, nullptr);
        }
        // If connecting fails outright, the && skips the wait. A stream that fails or is
        // terminated ends the wait early, hence the second look at the state.
        const bool ready = rc == 0 && m_conn->Wait([&] {
            const pa_stream_state_t st = api.pa_stream_get_state(s);
            return st == PA_STREAM_READY || !PA_STREAM_IS_GOOD(st);
        }) && api.pa_stream_get_state(s) == PA_STREAM_READY;
        // The server may grant other sizes than requested, so the buffer size below comes from
        // these values and not from the request. They are known once the stream is ready.
        const pa_buffer_attr* got = ready ? api.pa_stream_get_buffer_attr(s) : nullptr;
        if (!got) {
            api.pa_stream_set_state_callback(s, nullptr, nullptr);
            api.pa_stream_disconnect(s);
            api.pa_stream_unref(s);
            return false;
        }
        m_format = format;
        m_nBufferFrames = (m_flow == AudioFlow::Capture ? got->maxlength : got->tlength) / format.BlockAlign();
        // The render buffer holds the whole granted size, so any frame count that GetBuffer
        // accepts fits in it. The capture packet is only reserved and grows if a larger fragment
        // arrives.
        if (m_flow == AudioFlow::Render)
            m_renderBuffer.assign(static_cast<size_t>(m_nBufferFrames) * format.BlockAlign(), 0);
        else
            m_packet.reserve(std::max<size_t>(got->fragsize, format.BlockAlign()));
        m_stream = s;
        return true;
    }

    bool GetBufferSize(UINT& frames) override
    {
        frames = m_nBufferFrames;
        return m_stream != nullptr;
    }

    // For capture, the frames waiting in libpulse; for playback, the frames written and not yet
    // taken. libpulse reports failure as (size_t)-1, which must be caught before the division.
    bool GetCurrentPadding(UINT& frames) override
    {
        if (!m_stream)
            return false;
        const PulseApi& api = m_conn->Api();
        PulseConnection::Locked locked(*m_conn);
        const size_t align = m_format.BlockAlign();
        if (m_flow == AudioFlow::Capture) {
            const size_t readable = api.pa_stream_readable_size(m_stream);
            if (readable == static_cast<size_t>(-1))
                return false;
            frames = static_cast<UINT>(readable / align);
            return true;
        }
        const size_t writable = api.pa_stream_writable_size(m_stream);
        if (writable == static_cast<size_t>(-1))
            return false;
        // With a buffer of 9600 frames and room for 7200 the padding is 2400. After an underrun
        // the room can exceed the buffer; the min then yields 0 where the unsigned subtraction
        // would wrap.
        frames = m_nBufferFrames - static_cast<UINT>(std::min<size_t>(writable / align, m_nBufferFrames));
        return true;
    }

    // Returns this client itself under another interface, so the pointer is valid as long as the
    // client and must not be deleted. It is null before Initialize and for a playback client.
    AudioCaptureService* GetCaptureService() override
    {
        return m_stream && m_flow == AudioFlow::Capture ? static_cast<AudioCaptureService*>(this) : nullptr;
    }
    AudioRenderService* GetRenderService() override
    {
        return m_stream && m_flow == AudioFlow::Render ? static_cast<AudioRenderService*>(this) : nullptr;
    }

    // The argument is the cork state, so 0 lets the stream run and 1 pauses it.
    bool Start() override { return Cork(0); }
    bool Stop() override { return Cork(1); }

    // ---- capture ----------------------------------------------------------------

    bool GetNextPacketSize(UINT& frames) override
    {
        if (!PeekPacket())
            return false;
        frames = PacketFramesLeft();
        return true;
    }

    // Lends the rest of the held fragment without consuming it, so a repeated call before
    // ReleaseBuffer gives the same frames. For silence, data is null and the flag is set, so the
    // caller must look at flags before reading. With nothing captured, data is null and frames is
    // 0.
    bool GetBuffer(const BYTE*& data, UINT& frames, DWORD& flags) override
    {
        if (!PeekPacket())
            return false;
        frames = PacketFramesLeft();
        flags = m_bPacketHeld && m_bPacketSilent ? AUDIO_BUFFER_SILENT : 0;
        data = m_bPacketHeld && !m_bPacketSilent ? m_packet.data() + m_nPacketOffset : nullptr;
        m_nPacketHandedOut = frames;
        return true;
    }

    // Consumes frames from the front of the fragment: after releasing 200 of 480, the next
    // GetBuffer offers the other 280. Releasing 0 consumes nothing. It takes no lock because the
    // loop's thread does not touch these fields; calls on one client must therefore not overlap.
    bool ReleaseBuffer(UINT frames) override
    {
        if (!m_stream || m_flow != AudioFlow::Capture || frames > m_nPacketHandedOut)
            return false;
        m_nPacketHandedOut = 0;
        m_nPacketOffset += static_cast<size_t>(frames) * m_format.BlockAlign();
        // A remainder smaller than one frame can't be handed out, so the fragment counts as used
        // up and PeekPacket fetches the next.
        if (m_bPacketHeld && m_nPacketBytes - m_nPacketOffset < m_format.BlockAlign())
            m_bPacketHeld = false;
        return true;
    }

    // ---- render -----------------------------------------------------------------

    bool GetBuffer(UINT frames, BYTE*& data) override
    {
        if (!m_stream || m_flow != AudioFlow::Render || frames > m_nBufferFrames)
            return false;
        data = m_renderBuffer.data();
        m_nRenderHandedOut = frames;
        return true;
    }

    // Queues the first frames of the lent buffer; fewer than were lent is allowed, more is
    // refused. The loan ends even if the write fails. Flags other than AUDIO_BUFFER_SILENT are
    // refused, and leave the loan in place.
    bool ReleaseBuffer(UINT frames, DWORD flags) override
    {
        if (!m_stream || m_flow != AudioFlow::Render || frames > m_nRenderHandedOut || (flags & ~AUDIO_BUFFER_SILENT))
            return false;
        m_nRenderHandedOut = 0;
        if (frames == 0)
            return true;
        const size_t bytes = static_cast<size_t>(frames) * m_format.BlockAlign();
        if (flags & AUDIO_BUFFER_SILENT)
            std::memset(m_renderBuffer.data(), 0, bytes);
        const PulseApi& api = m_conn->Api();
        PulseConnection::Locked locked(*m_conn);
        // With a null free callback libpulse copies the data, so m_renderBuffer can be lent again
        // right after this call.
        return api.pa_stream_write(m_stream, m_renderBuffer.data(), bytes, nullptr, 0, PA_SEEK_RELATIVE) == 0;
    }

private:
    static void OnStreamNotify(pa_stream*, void* user) { static_cast<PulseConnection*>(user)->Signal(); }

    // Lives on the stack of Cork while the operation runs. success starts at 0, so an operation
    // that ends without an answer counts as failed.
    struct Answer {
        PulseConnection* connection;
        int success = 0;
    };
    static void OnAnswer(pa_stream*, int success, void* user)
    {
        auto* answer = static_cast<Answer*>(user);
        answer->success = success;
        answer->connection->Signal();
    }

    bool Cork(int cork)
    {
        if (!m_stream)
            return false;
        const PulseApi& api = m_conn->Api();
        PulseConnection::Locked locked(*m_conn);
        Answer answer{m_conn.get()};
        // Finish must come first: it waits for the callback that fills in answer, and on a timeout
        // it cancels the operation, so answer is not written after this frame is gone.
        return m_conn->Finish(api.pa_stream_cork(m_stream, cork, &PulseClient::OnAnswer, &answer)) && answer.success;
    }

    // Takes the next captured fragment when none is held; a fragment without
    // data is a hole in the stream (silence). The fragment is copied and let go
    // at once: a fragment held by the client while its server goes away would
    // block libpulse's thread, with the lock held, until it is let go.
    bool PeekPacket()
    {
        if (!m_stream || m_flow != AudioFlow::Capture)
            return false;
        const PulseApi& api = m_conn->Api();
        PulseConnection::Locked locked(*m_conn);
        // Tested before the held fragment, so once the server is lost capture fails at once, even
        // with frames left over.
        if (api.pa_stream_get_state(m_stream) != PA_STREAM_READY)
            return false;
        if (m_bPacketHeld)
            return true;
        const void* data = nullptr;
        size_t bytes = 0;
        if (api.pa_stream_peek(m_stream, &data, &bytes) < 0)
            return false;
        if (bytes == 0)
            return true;  // nothing captured, nothing to let go
        // Null data with a nonzero size is a hole. m_packet then keeps its old bytes, which
        // GetBuffer does not expose for a silent packet, but the size still counts so that the
        // timing is kept.
        m_bPacketSilent = data == nullptr;
        if (data)
            m_packet.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + bytes);
        m_nPacketBytes = bytes;
        m_nPacketOffset = 0;
        m_bPacketHeld = true;
        // A hole has to be dropped just like data, or the next peek would return it again.
        return api.pa_stream_drop(m_stream) == 0;
    }

    // Counts whole frames; a partial frame at the end is rounded away.
    UINT PacketFramesLeft() const
    {
        return m_bPacketHeld ? static_cast<UINT>((m_nPacketBytes - m_nPacketOffset) / m_format.BlockAlign()) : 0;
    }

    std::shared_ptr<PulseConnection> m_conn;
    AudioFlow m_flow;
    std::string m_device;
    pa_sample_spec m_deviceSpec;
    AudioFormat m_format;
    pa_stream* m_stream = nullptr;
    UINT m_nBufferFrames = 0;
    // The captured fragment being read (a copy; its size is reserved at Initialize).
    bool m_bPacketHeld = false;
    bool m_bPacketSilent = false;
    std::vector<BYTE> m_packet;
    size_t m_nPacketBytes = 0;
    size_t m_nPacketOffset = 0;
    // Frames lent by the last GetBuffer, the most that ReleaseBuffer accepts; 0 when nothing is on
    // loan.
    UINT m_nPacketHandedOut = 0;
    // The render buffer lent by GetBuffer: made once, at Initialize.
    std::vector<BYTE> m_renderBuffer;
    UINT m_nRenderHandedOut = 0;
};

// Owned copy of what the server reported about a device. The name identifies it when a stream is
// connected, and the index gives the listing order.
struct FoundDevice {
    uint32_t index = 0;
    std::string name;
    std::string description;
    pa_sample_spec spec{};
};

class PulseEndpoint : public AudioEndpoint {
public:
    PulseEndpoint(std::shared_ptr<PulseConnection> connection, AudioFlow flow, FoundDevice device)
        : m_conn(std::move(connection)), m_flow(flow), m_device(std::move(device))
    {
    }
    CString GetId() const override { return CString::FromUtf8(m_device.name); }
    CString GetFriendlyName() const override
    {
        return CString::FromUtf8(m_device.description.empty() ? m_device.name : m_device.description);
    }
    // Makes a new, uninitialized client on each call; they all share this endpoint's connection.
    std::unique_ptr<AudioClient> Activate() override
    {
        return std::make_unique<PulseClient>(m_conn, m_flow, m_device.name, m_device.spec);
    }

private:
    std::shared_ptr<PulseConnection> m_conn;
    AudioFlow m_flow;
    FoundDevice m_device;
};

// Filled by the list callbacks on the loop's thread while EnumAudioEndpoints sleeps in Finish.
struct Listing {
    PulseConnection* connection;
    std::vector<FoundDevice> found;
    bool failed = false;
};

// An endpoint whose active port reports nothing plugged in is not active.
template <typename Port>
bool Unplugged(const Port* port)
{
    // A device without ports, or with a port whose state is unknown, counts as plugged in.
    return port && port->available == PA_PORT_AVAILABLE_NO;
}

template <typename Info>
void Collect(const Info* info, int eol, Listing& listing)
{
    // libpulse calls once per device with eol 0, then a last time with a positive eol at the end
    // of the list or a negative one on error. info describes no device in that last call.
    if (eol) {
        listing.failed = eol < 0;
        listing.connection->Signal();
        return;
    }
    // The info and its strings are valid only during the callback, so they are copied.
    if (info && !Unplugged(info->active_port))
        listing.found.push_back({info->index, info->name ? info->name : "", info->description ? info->description : "",
                                 info->sample_spec});
}

void OnSourceInfo(pa_context*, const pa_source_info* info, int eol, void* user)
{
    // A sink's monitor is the sink's output seen as a source, not a capture device.
    if (!eol && info && info->monitor_of_sink != PA_INVALID_INDEX)
        return;
    Collect(info, eol, *static_cast<Listing*>(user));
}

void OnSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* user)
{
    Collect(info, eol, *static_cast<Listing*>(user));
}

class PulseEnumerator : public AudioDeviceEnumerator {
public:
    explicit PulseEnumerator(std::shared_ptr<PulseConnection> connection) : m_conn(std::move(connection)) {}

    // Without a connection the list is empty and the result is true; false means the server failed
    // to answer or reported an error, and the list is then empty too.
    bool EnumAudioEndpoints(AudioFlow flow, AudioEndpointList& endpoints) override
    {
        endpoints.clear();
        if (!m_conn)
            return true;
        // Declared outside the locked block because the callbacks write to it until Finish
        // returns.
        Listing listing{m_conn.get(), {}, false};
        {
            const PulseApi& api = m_conn->Api();
            PulseConnection::Locked locked(*m_conn);
            pa_operation* op = flow == AudioFlow::Capture
                                   ? api.pa_context_get_source_info_list(m_conn->Context(), &OnSourceInfo, &listing)
                                   : api.pa_context_get_sink_info_list(m_conn->Context(), &OnSinkInfo, &listing);
            if (!m_conn->Finish(op) || listing.failed)
                return false;
        }
        // Sorting by server index makes the order independent of the order in which the answers
        // came.
        std::stable_sort(listing.found.begin(), listing.found.end(),
                         [](const FoundDevice& a, const FoundDevice& b) { return a.index < b.index; });
        for (FoundDevice& d : listing.found)
            endpoints.push_back(std::make_unique<PulseEndpoint>(m_conn, flow, std::move(d)));
        return true;
    }

private:
    std::shared_ptr<PulseConnection> m_conn;  // null: no sound server
};

}  // namespace

PulseAudioSystem::PulseAudioSystem(std::string server, std::string library)
    : m_server(std::move(server)), m_library(std::move(library))
{
}

// Opens a new connection on each call, so a server that was absent before can be found later. The
// result is not null even on failure; the enumerator then holds a null connection.
std::unique_ptr<AudioDeviceEnumerator> PulseAudioSystem::CreateDeviceEnumerator()
{
    const PulseApi* api = LoadPulse(m_library);
    return std::make_unique<PulseEnumerator>(api ? PulseConnection::Open(*api, m_server) : nullptr);
}

// Built on the first call with the default server lookup and library name, and shared by later
// callers.
AudioSystem& SystemAudio()
{
    static PulseAudioSystem system;
    return system;
}

}  // namespace platform
