/*
 * Downloads a file over HTTP or HTTPS with libcurl into a buffer of fixed size and puts failures
 * into plain words. The session owns the curl handle, and GetFile runs one blocking transfer on
 * it; the curl callbacks share a Transfer record on GetFile's stack, where they note why they
 * stopped. The task class runs GetFile on a worker thread, either posting messages to a window or
 * letting the UI thread wait. The worker stores its results under a lock before it clears
 * m_Running and posts the end, so they are to be read after that point.
 */
#include "comm/webgrab.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

#include "comm/workerthread.h"
#include "platform/uiwait.h"

namespace {

// What failed and what to do, in the program's words; the library's own
// words only where no plainer ones fit.
CString PlainFailureText(CURLcode rc, const char* libraryWords)
{
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return u"The server's name could not be found. Check the network and the download server address in the settings.";
    case CURLE_COULDNT_CONNECT:
        return u"The server could not be reached. Check the network and the download server address in the settings.";
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
        return u"The connection to the server broke off before the whole file came. Try the download again.";
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_URL_MALFORMAT:
        return u"The download address is not a web server's (http or https) or its answer is no web page. "
               u"Check the download server address in the settings.";
    case CURLE_TOO_MANY_REDIRECTS:
        return u"The server sent the download on to other addresses too many times. Check the download server address "
               u"in the settings.";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
        return u"The secure connection to the server could not be made or its certificate could not be checked. "
               u"Check the download server address in the settings.";
    // Here the library's words go in brackets. GetFile hands in the text curl wrote for this
    // transfer or, if it wrote none, curl's general words for the code.
    default:
        return u"The download failed (" + CString::FromUtf8(libraryWords) +
               u"). Check the network and the download server address in the settings, then try again.";
    }
}

void GlobalInit()
{
    // libcurl's global set-up has to be done before the first handle is made. Sessions may be
    // built on different threads, so call_once lets one of them do it while the others wait.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The state of one GetFile call, reached by the callbacks through their user pointer. They run
// inside curl_easy_perform on the calling thread, so no lock is needed. The flags keep apart stops
// that curl reports with one and the same code.
struct Transfer {
    CWebGrab* grab = nullptr;
    CWebGrabSession* session = nullptr;
    BYTE* buffer = nullptr;
    DWORD size = 0;
    DWORD total = 0;
    bool fits = true;
    bool responded = false;
    bool connected = false;
    bool stalled = false;
    bool overDeadline = false;
    int64_t stallMs = 60000;
    int64_t deadlineMs = 0;
    // -1 differs from any real count, so the first progress call, even with 0 bytes, counts as a
    // change and starts the stall clock.
    curl_off_t lastBytes = -1;
    std::chrono::steady_clock::time_point lastChange;
    std::string headers;
    std::chrono::steady_clock::time_point start;
    WebGrabProgress* progress = nullptr;
};

size_t OnBody(char* data, size_t one, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    size_t n = one * count;
    // The sum is made in 64 bits so that it can't wrap. With a size of 1000 and 900 bytes stored,
    // 100 more just fit; 200 more would make 1100 and are refused. Returning a count other than n
    // makes curl end the transfer.
    if (static_cast<uint64_t>(t->total) + n > t->size) {
        // Stop at once: a cut image must never pass for the file.
        t->fits = false;
        return 0;
    }
    std::memcpy(t->buffer + t->total, data, n);
    t->total += static_cast<DWORD>(n);
    // Whole seconds only, and no rate before the first one is over, which also avoids a division
    // by zero. 512000 bytes after 2.9 s count as 2 s: 500 / 2 = 250 Kb/s.
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - t->start).count();
    if (seconds >= 1) {
        t->grab->TransferRate = t->total / 1024.0 / static_cast<double>(seconds);
        t->grab->ReportStatus(t->session, CString::Formatted(u"Read %d bytes (%0.1f Kb/s)", t->total, t->grab->TransferRate));
    } else {
        t->grab->ReportStatus(t->session, CString::Formatted(u"Read %d bytes", t->total));
    }
    return n;
}

// curl hands over one header line per call. Each status line starts the collection anew, so that
// at the end `headers` opens with the last answer's status line, which StatusLineCode reads.
// "Response received" is reported for the first answer only, not again for each redirect.
size_t OnHeader(char* data, size_t one, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    size_t n = one * count;
    std::string line(data, n);
    if (line.rfind("HTTP/", 0) == 0) {
        t->headers.clear();  // a redirect's headers are not the file's
        if (!t->responded) {
            t->responded = true;
            t->session->OnStatusCallback(1, 41, nullptr, 0);
        }
    }
    t->headers += line;
    return n;
}

// Called by curl during the whole transfer, also while nothing arrives, which is what lets a
// silent server be noticed. A non-zero return aborts with CURLE_ABORTED_BY_CALLBACK. Each check
// returns at once, so at most one of overDeadline and stalled is set; a cancel by the progress
// callback sets neither.
int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    auto nowTime = std::chrono::steady_clock::now();
    if (std::chrono::duration_cast<std::chrono::milliseconds>(nowTime - t->start).count() >= t->deadlineMs) {
        t->overDeadline = true;
        return 1;
    }
    if (now != t->lastBytes) {
        t->lastBytes = now;
        t->lastChange = nowTime;
    } else if (std::chrono::duration_cast<std::chrono::milliseconds>(nowTime - t->lastChange).count() >= t->stallMs) {
        t->stalled = true;  // a server that stops sending must not hold the download
        return 1;
    }
    // `progress` points at the downloader's member, which may hold no function, hence the two
    // tests. A total of 0 tells the callback that the size is not known. Its false cancels the
    // download.
    if (t->progress && *t->progress &&
        !(*t->progress)(static_cast<uint64_t>(now < 0 ? 0 : now), static_cast<uint64_t>(total < 0 ? 0 : total)))
        return 1;
    return 0;
}

// The connection is up and the request about to go: from here on a time-out
// of the transfer is the server's slowness, not an address that never answers.
int OnConnected(void* user, char*, char*, int, int)
{
    static_cast<Transfer*>(user)->connected = true;
    return CURL_PREREQFUNC_OK;
}

bool IsHttpsUrl(const std::string& url)
{
    static const char scheme[] = "https://";
    if (url.size() < sizeof scheme - 1)
        return false;
    for (size_t i = 0; i + 1 < sizeof scheme; ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i])
            return false;
    }
    return true;
}

// The code of the status line that opens `headers` ("HTTP/1.1 200 OK",
// "HTTP/2 200"); 0 when the first line is no such line. libcurl takes a line
// it cannot read (such as "HTTp/1.1 404 Not Found") for a 200.
DWORD StatusLineCode(const std::string& headers)
{
    // False beyond the end, so the checks below can ask for any position in a line that is cut
    // short.
    auto digit = [&](size_t i) { return i < headers.size() && headers[i] >= '0' && headers[i] <= '9'; };
    if (headers.rfind("HTTP/", 0) != 0 || !digit(5))
        return 0;
    // Position 5 is the version's first digit. In "HTTP/1.1 200" the dot at 6 moves i to the blank
    // at 8 and the code is read from 9 to 11; in "HTTP/2 200" i stays at 6 and the code is read
    // from 7 to 9.
    size_t i = 6;
    if (i < headers.size() && headers[i] == '.') {
        if (!digit(7))
            return 0;
        i = 8;
    }
    if (i >= headers.size() || headers[i] != ' ' || !digit(i + 1) || !digit(i + 2) || !digit(i + 3))
        return 0;
    // The code must end after three digits: "HTTP/1.1 2000" gives 0, not 200.
    const size_t end = i + 4;
    if (end < headers.size() && headers[end] != ' ' && headers[end] != '\r' && headers[end] != '\n')
        return 0;
    return static_cast<DWORD>((headers[i + 1] - '0') * 100 + (headers[i + 2] - '0') * 10 + (headers[i + 3] - '0'));
}

CString DeadlineText(DWORD deadlineMs)
{
    // Rounded up to whole seconds, so a limit of 1500 ms reads as 2 s and one below a second
    // doesn't read as 0.
    return CString::Formatted(u"The download did not end within %u s.", (deadlineMs + 999) / 1000);
}

}  // namespace

// ---------------------------------------------------------------- session

CWebGrabSession::CWebGrabSession(const CString& agent, void* statusTarget) : CWebGrabSession(agent)
{
    // Set only after the other constructor has run, because its EnableCallbacks call clears
    // StatusTarget.
    StatusTarget = statusTarget;
}

CWebGrabSession::CWebGrabSession(const CString& agent) : m_Agent(agent.ToUtf8())
{
    GlobalInit();
    // This can give null. The destructor tests for that, and Initialise asks IsValid before it
    // keeps the session.
    m_Handle = curl_easy_init();
    EnableCallbacks();
}

CWebGrabSession::~CWebGrabSession()
{
    if (m_Handle)
        curl_easy_cleanup(static_cast<CURL*>(m_Handle));
}

void CWebGrabSession::EnableCallbacks()
{
    StatusTarget = nullptr;
    m_Callbacks = true;
}

// False means that the status has no text and nothing is to be shown; `text` is then left as it
// was. An empty text with true is different: it goes to the sink and blanks the line shown.
bool CWebGrabSession::StatusCallbackText(DWORD status, const void* info, DWORD infoLength, CString* text)
{
    const char* s = static_cast<const char*>(info);
    // `info` need not end in a zero: at most infoLength bytes are read, and null gives an empty
    // text.
    std::string infoText = s ? std::string(s, strnlen(s, infoLength)) : std::string();
    switch (status) {
    case 10:
        *text = CString::Formatted(u"Resolving name for %s", infoText);
        return true;
    case 11:
        *text = CString::Formatted(u"Resolved name for %s", infoText);
        return true;
    case 20:
        *text = u"Connecting to socket address ";
        return true;
    case 21:
        *text = u"Connected to socket address";
        return true;
    case 30:
        *text = u"Sending request...";
        return true;
    case 31:
        *text = u"Request sent";
        return true;
    case 40:
    case 70:
        return false;
    case 41:
        *text = u"Response received";
        return true;
    case 50:
        *text = u"Closing the connection to the server";
        return true;
    case 51:
        *text = u"Connection to the server closed";
        return true;
    case 60:
        text->Empty();
        return true;
    case 100:
        // Only an 8-byte block is read as two words, copied out because `info` may not be aligned
        // for uint32_t. GetFile passes null and so gets the plain text.
        if (info && infoLength == 8) {
            uint32_t words[2];
            std::memcpy(words, info, 8);
            *text = CString::Formatted(u"Request complete, dwResult = %8.8X, dwError = %8.8X", words[0], words[1]);
        } else {
            *text = u"Request complete";
        }
        return true;
    default:
        *text = CString::Formatted(u"Unknown status: %d", status);
        return true;
    }
}

void CWebGrabSession::OnStatusCallback(DWORD, DWORD status, const void* info, DWORD infoLength)
{
    CString text;
    if (!m_Callbacks || !StatusCallbackText(status, info, infoLength, &text))
        return;
    if (m_Sink)
        m_Sink(text);
}

// ---------------------------------------------------------------- downloader

CWebGrab::~CWebGrab()
{
    Close();
}

void CWebGrab::Close()
{
    Session.reset();
}

void CWebGrab::ReportStatus(CWebGrabSession*, const CString& text)
{
    // Called on the thread that runs GetFile, which is the worker when CWebGrabTask downloads; a
    // sink that touches windows has to allow for that.
    if (m_Sink)
        m_Sink(text);
}

void CWebGrab::SetStatusSink(WebGrabStatusSink sink)
{
    m_Sink = std::move(sink);
    // A session made earlier gets the link here, one made later gets it in Initialise. The
    // session's texts thus take the same way out as the downloader's own, through ReportStatus.
    if (Session)
        Session->SetStatusSink([this](const CString& t) { ReportStatus(Session.get(), t); });
}

bool CWebGrab::Initialise(const CString& agent, void* statusTarget)
{
    // The old session and its handle go first. If the new one isn't valid, Session stays null and
    // the next GetFile tries again.
    Close();
    StatusCode = 0;
    Session = std::make_unique<CWebGrabSession>(agent, statusTarget);
    if (!Session->IsValid()) {
        Session.reset();
        return false;
    }
    Session->SetStatusSink([this](const CString& t) { ReportStatus(Session.get(), t); });
    return true;
}

// Returns the number of bytes stored, or 0 on failure with the reason in ErrorText. A 0 with an
// empty ErrorText has two meanings: an empty file, with StatusCode 2xx, or no transfer begun (no
// session, or no buffer for a size above 0), with StatusCode 0. The agent counts only when the
// session is created here; an existing session keeps its own.
DWORD CWebGrab::GetFile(const CString& url, BYTE* buffer, DWORD bufferSize, const CString& agent, void* statusTarget)
{
    RawHeaders.Empty();
    ErrorText.Empty();
    StatusCode = 0;
    TransferRate = 0;
    if (!Session && !Initialise(agent, statusTarget))
        return 0;
    if (statusTarget)
        Session->SetStatusTarget(statusTarget);
    if (!buffer && bufferSize > 0)
        return 0;

    CURL* h = static_cast<CURL*>(Session->Handle());
    // Drops the options of the last transfer, among them pointers to that call's locals, but keeps
    // open connections for reuse. Every option therefore has to be set again below.
    curl_easy_reset(h);
    Transfer t;
    t.grab = this;
    t.session = Session.get();
    t.buffer = buffer;
    t.size = bufferSize;
    t.progress = &m_Progress;
    t.start = std::chrono::steady_clock::now();
    t.lastChange = t.start;
    t.stallMs = TimeoutMs ? TimeoutMs : 60000;
    t.deadlineMs = GetDeadlineMs();
    // curl writes here until the transfer ends. The zeros let the failure branch see whether it
    // wrote anything.
    char error[CURL_ERROR_SIZE] = {};
    std::string address = url.ToUtf8();
    std::string proxy;

    curl_easy_setopt(h, CURLOPT_URL, address.c_str());
    // Firmware comes over HTTP; no other scheme (file:, ftp:, ...) is read,
    // not even through a redirect, and a download that starts secure stays so.
    const bool secure = IsHttpsUrl(address);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, secure ? "https" : "http,https");
    // An http start may move on to https. An https start sent to http ends in
    // CURLE_UNSUPPORTED_PROTOCOL with the redirect's 3xx status, by which the failure branch below
    // knows the case.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    // Replaces only the file of trusted roots; the certificate check itself is left at curl's
    // default, which is on.
    if (!CaFile.empty())
        curl_easy_setopt(h, CURLOPT_CAINFO, CaFile.c_str());
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    // Keeps curl from using signals for its time-outs, which don't go with transfers on worker
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, Session->Agent().c_str());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
    // The stall and the deadline are watched in OnProgress; the time-out is
    // only a backstop, should the progress calls stop.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(LowSpeedBytes));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>(LowSpeedSeconds));
    // The 2 s on top let OnProgress reach the deadline first: with 60000 ms, curl's own limit is
    // 62000 ms. Should curl's limit strike after all, the elapsed time still leads to the deadline
    // text.
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(t.deadlineMs + 2000));
    if (UseProxy) {
        proxy = ProxyHost.ToUtf8() + ":" + std::to_string(ProxyPort);
        curl_easy_setopt(h, CURLOPT_PROXY, proxy.c_str());
    }
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    // Progress calls are off by default in curl; without this line OnProgress would not run, and
    // cancelling and the stall check would be lost.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_PREREQFUNCTION, OnConnected);
    curl_easy_setopt(h, CURLOPT_PREREQDATA, &t);

    Session->OnStatusCallback(1, 30, nullptr, 0);
    CURLcode rc = curl_easy_perform(h);
    long code = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
    StatusCode = static_cast<DWORD>(code);
    RawHeaders = CString::FromLatin1(t.headers);
    Session->OnStatusCallback(1, 100, nullptr, 0);

    if (rc != CURLE_OK) {
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t.start);
        // The order matters. Stall, deadline and cancel all come as CURLE_ABORTED_BY_CALLBACK, so
        // the flags are asked first and what remains is a cancel. CURLE_OPERATION_TIMEDOUT is
        // split by time and connection: with a 60 s deadline, a time-out at 35 s on a live
        // connection is the low-speed limit, and one without a connection falls through to
        // PlainFailureText.
        if (!t.fits)
            ErrorText = CString::Formatted(u"The file is larger than %u bytes.", bufferSize);
        else if (t.stalled)
            ErrorText = CString::Formatted(u"No data came for %d ms.", t.stallMs);
        else if (t.overDeadline || (rc == CURLE_OPERATION_TIMEDOUT && took.count() >= t.deadlineMs))
            ErrorText = DeadlineText(GetDeadlineMs());
        else if (rc == CURLE_OPERATION_TIMEDOUT && t.connected)
            // A trickle and a server that never answers the request alike.
            ErrorText = CString::Formatted(u"The server sent less than %u bytes/s for %u s.", LowSpeedBytes,
                                           LowSpeedSeconds);
        else if (rc == CURLE_UNSUPPORTED_PROTOCOL && secure && StatusCode >= 300 && StatusCode < 400)
            ErrorText = u"A secure download was redirected to an address that is not secure: refused.";
        else if (rc == CURLE_ABORTED_BY_CALLBACK)
            ErrorText = u"The download was cancelled.";
        else
            ErrorText = PlainFailureText(rc, error[0] ? error : curl_easy_strerror(rc));
        ReportStatus(Session.get(), ErrorText);
        return 0;
    }
    // A garbled status line doesn't clear the collected headers and yields no code, so 0 stands
    // against curl's 200. After a redirect the old 302 line still opens the headers, and 302
    // against 200 is refused as well.
    if (StatusLineCode(t.headers) != StatusCode) {
        ErrorText = u"The server's answer has no valid status line.";
        ReportStatus(Session.get(), ErrorText);
        return 0;
    }
    // curl counts a 404 as a completed transfer, since it isn't told to fail on such codes, so the
    // status has to be checked here.
    if (StatusCode < 200 || StatusCode > 299) {
        // An error page is never a firmware file.
        ErrorText = CString::Formatted(u"The server answered with status %u.", StatusCode);
        ReportStatus(Session.get(), ErrorText);
        return 0;
    }
    // The empty text blanks the byte count last shown.
    ReportStatus(Session.get(), CString());
    return t.total;
}

// ---------------------------------------------------------------- worker task

CWebGrabTask::~CWebGrabTask()
{
    // The worker uses this object's members, so it has to end before they go. The flag makes its
    // next progress call stop the transfer, and Join waits for that.
    m_Cancel = true;
    Join();
}

void CWebGrabTask::Join()
{
    if (m_Thread.joinable())
        m_Thread.join();
}

bool CWebGrabTask::Start(const CString& url, DWORD bufferSize, const CString& agent, platform::MessageTarget* target,
                         LPARAM id)
{
    // Without a window nobody would hear of the end; RunWaiting is the way to download without
    // one.
    if (!target)
        return false;
    return StartThread(url, bufferSize, agent, target, id);
}

// Downloads on the worker while the calling UI thread waits, and returns the byte count, 0 on
// failure. The worker gets no window and posts nothing; the wait polls m_Running and the two
// counters instead.
DWORD CWebGrabTask::RunWaiting(const CString& url, DWORD bufferSize, const CString& agent, const CString& text)
{
    if (!StartThread(url, bufferSize, agent, nullptr, 0)) {
        std::lock_guard<std::mutex> g(m_Lock);
        m_ErrorText = m_Running ? u"Another download is running." : u"The download could not start.";
        return 0;
    }
    platform::WaitRequest wait;
    wait.ms = m_Grab.GetDeadlineMs();
    wait.text = text;
    wait.canCancel = !text.IsEmpty();
    wait.until = [this] { return !m_Running.load(); };
    wait.percent = [this] {
        const uint64_t total = m_Total.load();
        // The counters are read one after the other while the worker writes them, so the received
        // count is capped at the total to stay within 100. 300 of 1200 bytes give 25; an unknown
        // total gives 0.
        return total ? static_cast<int>(std::min<uint64_t>(m_Received.load(), total) * 100 / total) : 0;
    };
    const platform::WaitResult how = platform::WaitOnUiThread(wait);
    if (m_Running.load()) {
        // A cancelled or overdue download ends at its next progress call
        // (libcurl makes one at least every second).
        m_Cancel = true;
        // This second wait has a limit of its own. If the worker takes longer, the Join below
        // waits for it without one.
        platform::WaitRequest end;
        end.ms = CANCEL_WAIT_MS;
        end.until = [this] { return !m_Running.load(); };
        platform::WaitOnUiThread(end);
    }
    Join();
    // The cancel set above made the worker report a cancelled download, though it was the time
    // that ran out, so the text is replaced. After Join the worker no longer writes it. A download
    // that still finished with data keeps its result.
    if (how == platform::WaitResult::Elapsed && m_Result.load() == 0) {
        std::lock_guard<std::mutex> g(m_Lock);
        m_ErrorText = DeadlineText(m_Grab.GetDeadlineMs());
    }
    return m_Result.load();
}

bool CWebGrabTask::StartThread(const CString& url, DWORD bufferSize, const CString& agent,
                               platform::MessageTarget* target, LPARAM id)
{
    if (m_Running)
        return false;
    // A finished worker still has to be joined before m_Thread can take a new one. This also waits
    // out a worker that has cleared m_Running but is still posting its last message.
    Join();
    // May still be set from a cancelled run; left so, the new download would stop at its first
    // progress call.
    m_Cancel = false;
    m_Received = 0;
    m_Total = 0;
    m_Result = 0;
    {
        std::lock_guard<std::mutex> g(m_Lock);
        m_Data.clear();
        m_StatusCode = 0;
        m_ErrorText.Empty();
    }
    // Set before the thread starts, because Run clears it at its end: set afterwards, it could
    // overwrite a quick worker's false and stay true for good.
    m_Running = true;
    try {
        m_Thread = comm::StartWorker(&CWebGrabTask::Run, this, url, bufferSize, agent, target, id);
    } catch (...) {
        m_Running = false;
        return false;
    }
    return true;
}

// The worker's body. It takes the strings by value, as the caller's may be gone before the
// download ends.
void CWebGrabTask::Run(CString url, DWORD bufferSize, CString agent, platform::MessageTarget* target, LPARAM id)
{
    std::vector<BYTE> data;
    DWORD got = 0;
    try {
        data.resize(bufferSize);
    } catch (...) {
        // Without memory the transfer still runs, with room for 0 bytes: the first body byte stops
        // it in OnBody, and the task ends in the usual way instead of with an exception leaving
        // the thread.
        bufferSize = 0;
    }
    int lastPercent = -1;
    m_Grab.SetProgressCallback([&](uint64_t received, uint64_t total) {
        m_Received = received;
        m_Total = total;
        int percent = total ? static_cast<int>(received * 100 / total) : 0;
        // One message per change of the percentage, not per call, keeps the window's queue short.
        // As lastPercent starts at -1, a 0 is posted too.
        if (percent != lastPercent && target) {
            lastPercent = percent;
            target->PostMessage(WM_WEBGRAB_PROGRESS, static_cast<WPARAM>(percent), id);
        }
        return !m_Cancel.load();
    });
    got = m_Grab.GetFile(url, data.data(), bufferSize, agent, nullptr);
    // The callback refers to locals of this function, so it is removed before they go.
    m_Grab.SetProgressCallback(nullptr);
    // Cuts the buffer to what came; after a failure `got` is 0 and no partial data is kept.
    data.resize(got);
    {
        std::lock_guard<std::mutex> g(m_Lock);
        m_Data = std::move(data);
        m_StatusCode = m_Grab.GetStatusCode();
        m_ErrorText = m_Grab.GetErrorText();
    }
    // Result first, then m_Running, then the message: whoever sees m_Running false or gets
    // WM_WEBGRAB_DONE finds the data, status and error text in place.
    m_Result = got;
    m_Running = false;
    if (target)
        target->PostMessage(WM_WEBGRAB_DONE, static_cast<WPARAM>(got), id);
}

DWORD CWebGrabTask::StatusCode() const
{
    // 0 while a download runs, since StartThread clears it and Run fills it in at the end; also 0
    // afterwards if no answer came.
    std::lock_guard<std::mutex> g(m_Lock);
    return m_StatusCode;
}

CString CWebGrabTask::ErrorText() const
{
    std::lock_guard<std::mutex> g(m_Lock);
    return m_ErrorText;
}

std::vector<BYTE> CWebGrabTask::TakeData()
{
    std::lock_guard<std::mutex> g(m_Lock);
    // Moves the data out, so a second call gets an empty vector. It has to be taken before the
    // next start, which clears it.
    return std::move(m_Data);
}
