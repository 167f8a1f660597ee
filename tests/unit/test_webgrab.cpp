// HTTP downloads against servers on loopback: a tiny scripted server for the
// faults (error status, cut connection, oversized body, stall, proxy) and
// Python's http.server as a real one.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <list>
#include <thread>

#include "comm/webgrab.h"
#include "comm/workerthread.h"
#include "platform/uiwait.h"
#include "tests/support/tinyhttp.h"
#include "tests/support/loopbacksocket.h"
#include "tests/support/waitfor.h"

// The process's own variables, handed on to the Python server below so that it starts with the
// same PATH and settings as the test.
extern char** environ;

using namespace tinyhttp;

namespace {

// Makes n bytes that can be computed again for comparison. Byte i is (i * 31 + i / 7) & 0xFF: byte
// 1 is 31, byte 7 is 217 + 1 = 218, byte 10 is 311 & 0xFF = 55. The i / 7 part keeps the pattern
// from simply repeating after 256 bytes, so a lost, doubled or shifted block shows up in a
// comparison.
std::string Body(size_t n)
{
    std::string b(n, '\0');
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<char>((i * 31 + i / 7) & 0xFF);
    return b;
}

// Answers one request on fd; the path picks the behaviour, so each test chooses its fault through
// the URL alone. The branches that wait or send for a long time look at stop in their loops and
// return once it is set, even if the client stays connected.
void Scripted(int fd, const std::string& head, const std::atomic<bool>& stop)
{
    std::string path = PathOf(head);
    // rfind with position 0 is a prefix test. The rest of the path is the body size: "/ok/4096"
    // gives "4096" and so 4096 bytes. The rest must begin with a number, as std::stoul throws
    // otherwise.
    if (path.rfind("/ok/", 0) == 0) {
        SendAll(fd, Response("200 OK", Body(std::stoul(path.substr(4)))));
    } else if (path == "/404") {
        SendAll(fd, Response("404 Not Found", "<html>missing firmware</html>"));
    } else if (path == "/500") {
        SendAll(fd, Response("500 Internal Server Error", "oops"));
    } else if (path == "/cut") {
        // Promises 3000 bytes and sends 1000, so the client can tell from Content-Length that 2000
        // are missing when the connection ends.
        SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 3000\r\n\r\n" + Body(1000));
    } else if (path == "/chunkcut") {
        // The chunk size is hexadecimal: 400 is 1024 bytes. The chunk itself is complete; what is
        // missing is the closing chunk of size 0, the only mark of the end in a chunked body.
        SendAll(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n400\r\n" + Body(1024) + "\r\n");
    } else if (path == "/redirect") {
        // A relative target, which the client resolves against the address it asked, so the second
        // request comes back to this server as /ok/300.
        SendAll(fd, Response("302 Found", "", "Location: /ok/300\r\n"));
    } else if (path == "/toplain") {
        SendAll(fd, Response("302 Found", "", "Location: file:///etc/passwd\r\n"));
    } else if (path == "/stall") {
        // Sends 100 of the 1000 promised bytes and then holds the connection open. Unlike /cut
        // there is no end to notice, so the client has to give up by itself.
        SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + Body(100));
        while (!stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } else if (path.rfind("/slow/", 0) == 0) {
        std::string body = Body(std::stoul(path.substr(6)));
        SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n");
        // Pieces of 20000 bytes with a pause of 15 ms after each: 200000 bytes are 10 pieces and
        // at least 150 ms, 400000 are 20 pieces and at least 300 ms. The tests on progress and on
        // the deadline rely on this minimum time.
        for (size_t i = 0; i < body.size() && !stop; i += 20000) {
            SendAll(fd, body.substr(i, 20000));
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
    } else if (path == "/trickle") {
        // Two bytes a second, for ever: never a stall, never an end.
        SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
        // A send that does not return 1 means the client has gone, which ends the loop.
        // MSG_NOSIGNAL turns a write to a closed connection into an error; the SIGPIPE it would
        // raise otherwise ends the whole test program.
        while (!stop && send(fd, "x", 1, MSG_NOSIGNAL) == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
    } else if (path == "/silent") {
        // The request is taken and never answered: not a byte comes back.
        while (!stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } else if (path == "http://127.0.0.2:9/downloads/ZV-NX230/fw.zvf") {
        // A client puts the whole URL in the request line when it talks to a proxy and just the
        // path when it talks to the server itself, so this branch answers only requests sent by
        // way of a proxy.
        SendAll(fd, Response("200 OK", "device=ZV-NX230\r\nversion=1.2.3\r\n"));  // as a proxy answers
    } else {
        // A path without a script gets an error status, so a mistyped one fails its test and does
        // not pass as an empty file.
        SendAll(fd, Response("400 Bad Request", ""));
    }
}

// GoogleTest builds a new fixture for each test, so each has its own server and request log:
// Heads().at(0) is the first request of that test.
class WebGrabTest : public ::testing::Test {
protected:
    // Proxy settings of the machine could send the loopback requests elsewhere, so they are
    // cleared before a test downloads.
    void SetUp() override { ClearProxyEnvironment(); }
    TinyHttp server{Scripted};
    std::vector<BYTE> block = std::vector<BYTE>(4096);
};

}  // namespace

TEST_F(WebGrabTest, BodyOfExactlyTheBlockSizeIsReturnedWhole)
{
    CWebGrab grab;
    // The capacity passed equals the body size, the largest file that still fits. The row /ok/4097
    // in the next test is the other side of this limit.
    DWORD n = grab.GetFile(CString(server.Url("/ok/4096")), block.data(), 4096, u"WebGrab demo", nullptr);
    EXPECT_EQ(n, 4096u);
    EXPECT_EQ(std::string(block.begin(), block.end()), Body(4096));
    EXPECT_EQ(grab.GetStatusCode(), 200u);
    EXPECT_FALSE(grab.HasErrorText());
    EXPECT_NE(grab.GetRawHeaders().Find(u"Content-Length: 4096"), -1);
    // The fourth argument of GetFile has to reach the server as the User-Agent header. The log
    // keeps the request head as it came in.
    EXPECT_NE(server.Heads().at(0).find("User-Agent: WebGrab demo"), std::string::npos);
}

TEST_F(WebGrabTest, FailuresReturnZeroWithAClearText)
{
    // One failure each: the path, the status that must still be readable and a part of the error
    // text. The status alone does not tell success: an oversized or cut body keeps its 200 while
    // GetFile returns 0.
    struct Row {
        const char* path;
        DWORD status;
        const char16_t* text;
    } rows[] = {
        {"/ok/4097", 200, u"larger than 4096"},  // one byte too many: never a cut image
        {"/404", 404, u"status 404"},            // an error page is never a firmware file
        {"/500", 500, u"status 500"},
        // The connection ends inside the body; a chunked body without its last chunk.
        {"/cut", 200, u"The connection to the server broke off before the whole file came. Try the download again."},
        {"/chunkcut", 200, u"The connection to the server broke off before the whole file came. Try the download again."},
    };
    for (const auto& r : rows) {
        CWebGrab grab;
        std::vector<CString> statuses;
        grab.Initialise(u"WebGrab demo", nullptr);
        // The sink collects the texts a user would see, in order, so the last one can be compared
        // with the error text.
        grab.SetStatusSink([&](const CString& t) { statuses.push_back(t); });
        DWORD n = grab.GetFile(CString(server.Url(r.path)), block.data(), 4096, u"WebGrab demo", nullptr);
        EXPECT_EQ(n, 0u) << r.path;
        EXPECT_EQ(grab.GetStatusCode(), r.status) << r.path;
        EXPECT_TRUE(grab.HasErrorText()) << r.path;
        EXPECT_NE(grab.GetErrorText().Find(r.text), -1) << r.path << " " << grab.GetErrorText();
        // back() on an empty vector is undefined, so the test stops here if no status came at all.
        ASSERT_FALSE(statuses.empty());
        // The reason of a failure is also the last status reported; a later text would hide it
        // from whoever shows only the newest one.
        EXPECT_EQ(statuses.back(), grab.GetErrorText()) << r.path;
    }
}

TEST_F(WebGrabTest, RedirectIsFollowedOverHttpOnly)
{
    CWebGrab grab;
    // The 300 bytes come from /ok/300, the target of the redirect. The redirect's own body is
    // empty, so a client that stopped there could not return 300.
    EXPECT_EQ(grab.GetFile(CString(server.Url("/redirect")), block.data(), 4096, u"WebGrab demo", nullptr), 300u);
    EXPECT_EQ(grab.GetStatusCode(), 200u);
    EXPECT_EQ(grab.GetRawHeaders().Find(u"302"), -1);  // the headers of the file, not of the redirect

    // The web server itself sends the client to a file: address. It must not be followed, or a
    // server could have a local file taken for the download.
    EXPECT_EQ(grab.GetFile(CString(server.Url("/toplain")), block.data(), 4096, u"WebGrab demo", nullptr), 0u);
    // The same address type given directly by the caller. The text checked below belongs to this
    // call, as each download sets its own error.
    EXPECT_EQ(grab.GetFile(u"file:///etc/hostname", block.data(), 4096, u"WebGrab demo", nullptr), 0u);
    EXPECT_TRUE(grab.HasErrorText());
    EXPECT_EQ(grab.GetErrorText(), u"The download address is not a web server's (http or https) or its answer is no "
                                   u"web page. Check the download server address in the settings.");
}

TEST_F(WebGrabTest, UnreachableServerAndStalledBodyEnd)
{
    // A port without a listener on loopback refuses the connection at once, so this part does not
    // have to wait for a connect timeout.
    const uint16_t refused = zvtest::RefusedLoopbackPort();  // nothing listens there

    CWebGrab grab;
    std::vector<CString> statuses;
    grab.Initialise(u"WebGrab demo", nullptr);
    grab.SetStatusSink([&](const CString& t) { statuses.push_back(t); });
    std::string url = "http://127.0.0.1:" + std::to_string(refused) + "/fw.bin";
    EXPECT_EQ(grab.GetFile(CString(url), block.data(), 4096, u"WebGrab demo", nullptr), 0u);
    EXPECT_EQ(grab.GetErrorText(),
              u"The server could not be reached. Check the network and the download server address in the settings.");
    EXPECT_EQ(statuses.back(), grab.GetErrorText());

    // The same object goes on after a failure with a timeout of 1000 ms. The server sends nothing
    // after the first 100 bytes, so it is the timeout that ends the call; the 10 s allowed below
    // leave room for a slow machine.
    grab.SetTimeout(1000);
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(grab.GetFile(CString(server.Url("/stall")), block.data(), 4096, u"WebGrab demo", nullptr), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
    // The text must now be the one for silence and no longer the one for the refused connection,
    // which shows that the earlier error was replaced.
    EXPECT_NE(grab.GetErrorText().Find(u"No data"), -1) << grab.GetErrorText();
}

TEST_F(WebGrabTest, ProxyGetsTheAbsoluteUrl)
{
    CWebGrab grab;
    // The scripted server plays the proxy: its loopback address and port are given here, while the
    // URL names another host.
    grab.SetProxy("127.0.0.1", static_cast<WORD>(server.Port()), 1);
    // 127.0.0.2:9 is never reached: the proxy answers for it.
    DWORD n = grab.GetFile(u"http://127.0.0.2:9/downloads/ZV-NX230/fw.zvf", block.data(), 4096, u"WebGrab demo",
                           nullptr);
    // Only the first n bytes of the block are the answer; the rest of the 4096 is still what the
    // vector held before.
    EXPECT_EQ(std::string(block.begin(), block.begin() + n), "device=ZV-NX230\r\nversion=1.2.3\r\n");
    // The request line has to start with the absolute URL. With the path alone a proxy could not
    // tell from this line which host is meant.
    EXPECT_EQ(server.Heads().at(0).rfind("GET http://127.0.0.2:9/downloads/ZV-NX230/fw.zvf HTTP/1.1", 0), 0u);
}

TEST_F(WebGrabTest, ProgressReportsAndCanCancel)
{
    // The buffer is larger than the 200000 bytes served, so the size limit plays no part in either
    // download.
    std::vector<BYTE> big(300000);
    CWebGrab grab;
    std::vector<std::pair<uint64_t, uint64_t>> seen;
    std::vector<CString> statuses;
    grab.Initialise(u"WebGrab demo", nullptr);
    grab.SetStatusSink([&](const CString& t) { statuses.push_back(t); });
    // Called with the bytes so far and the total while the body comes in; the return value decides
    // whether the download goes on.
    grab.SetProgressCallback([&](uint64_t got, uint64_t total) {
        seen.emplace_back(got, total);
        return true;
    });
    EXPECT_EQ(grab.GetFile(CString(server.Url("/slow/200000")), big.data(), 300000, u"WebGrab demo", nullptr), 200000u);
    ASSERT_FALSE(seen.empty());
    // The last report has to show the full size on both sides, or a progress bar would stop short
    // of its end.
    EXPECT_EQ(seen.back(), std::make_pair(uint64_t{200000}, uint64_t{200000}));
    bool sawRead = false;
    for (const auto& s : statuses)
        sawRead = sawRead || s.Find(u"Read ") == 0;
    EXPECT_TRUE(sawRead);

    // Returns false at the first report of 50000 bytes or more. The download then ends with 0
    // although the server had more to send, and the reason names the cancelling.
    grab.SetProgressCallback([](uint64_t got, uint64_t) { return got < 50000; });
    EXPECT_EQ(grab.GetFile(CString(server.Url("/slow/200000")), big.data(), 300000, u"WebGrab demo", nullptr), 0u);
    EXPECT_NE(grab.GetErrorText().Find(u"cancelled"), -1);
}

TEST_F(WebGrabTest, TaskDownloadsOffTheCallingThreadWithProgress)
{
    platform::CollectingTarget window;
    CWebGrabTask task;
    // The limit is 1 << 20 = 1048576 bytes, well above the 400000 served. The 77 comes back as
    // lParam in each message, so one window can tell several downloads apart.
    ASSERT_TRUE(task.Start(CString(server.Url("/slow/400000")), 1 << 20, u"WebGrab demo", &window, 77));
    // The refused start must leave the running download alone: below, each message still carries
    // 77 and the result is still 400000.
    EXPECT_FALSE(task.Start(CString(server.Url("/ok/1")), 10, u"WebGrab demo", &window, 78));  // one at a time
    // The calling thread stays free: it pumps messages while the body trickles in.
    std::vector<platform::Message> got;
    // A limit for the test itself: without it a lost end message would keep the loop running for
    // ever.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool done = false;
    int pumps = 0;
    while (!done && std::chrono::steady_clock::now() < end) {
        ++pumps;
        window.Pump([&](const platform::Message& m) {
            got.push_back(m);
            done = done || m.message == WM_WEBGRAB_DONE;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(done);
    // The server needs at least 300 ms for 20 pieces and the loop sleeps 2 ms a round, so there is
    // time for far more than 10 rounds. A Start that blocked until the file was there would leave
    // just a few.
    EXPECT_GT(pumps, 10);
    int progress = 0;
    WPARAM last = 0;
    for (const auto& m : got) {
        EXPECT_EQ(m.lParam, 77);
        if (m.message == WM_WEBGRAB_PROGRESS) {
            // wParam of a progress message is the share in percent. It may stay the same from one
            // message to the next but must not fall.
            EXPECT_GE(m.wParam, last);
            last = m.wParam;
            ++progress;
        }
    }
    EXPECT_GE(progress, 3);
    EXPECT_EQ(last, 100u);
    // The end comes after the progress messages; a handler may drop its state on it without more
    // progress following.
    EXPECT_EQ(got.back().message, WM_WEBGRAB_DONE);
    // In the end message wParam is the number of bytes, not a percentage; 0 there means failure.
    EXPECT_EQ(got.back().wParam, 400000u);
    // The end message is posted by the worker itself, which may still be running for a moment.
    // Join waits for it before the result and the data are read.
    task.Join();
    EXPECT_EQ(task.Result(), 400000u);
    std::vector<BYTE> data = task.TakeData();
    EXPECT_EQ(std::string(data.begin(), data.end()), Body(400000));

    // A failed download ends with 0 and keeps its reason.
    ASSERT_TRUE(task.Start(CString(server.Url("/404")), 4096, u"WebGrab demo", &window, 79));
    // The messages of the first download were pumped out above, so the one waited for here belongs
    // to the download that fails. After Join the same task object could be started again.
    ASSERT_TRUE(window.WaitFor(1, 10000));
    task.Join();
    EXPECT_EQ(task.Result(), 0u);
    EXPECT_EQ(task.StatusCode(), 404u);
    EXPECT_TRUE(task.TakeData().empty());
}

TEST_F(WebGrabTest, TaskWhoseThreadCannotStartIsRefused)
{
    platform::CollectingTarget window;
    CWebGrabTask task;
    // Makes one thread start fail. The Start right after it uses this up, so the last Start in the
    // test works again.
    comm::FailThreadStarts(1);
    EXPECT_FALSE(task.Start(CString(server.Url("/ok/10")), 4096, u"WebGrab demo", &window, 1));
    // A failed start must not leave the task marked as running, or the later Start would be
    // refused as a second download.
    EXPECT_FALSE(task.IsRunning());
    EXPECT_FALSE(task.Start(CString(server.Url("/ok/10")), 4096, u"WebGrab demo", nullptr, 1));  // no window
    ASSERT_TRUE(task.Start(CString(server.Url("/ok/10")), 4096, u"WebGrab demo", &window, 2));
    ASSERT_TRUE(window.WaitFor(1, 10000));
    task.Join();
    EXPECT_EQ(task.Result(), 10u);
}

TEST_F(WebGrabTest, DestroyingARunningTaskCancelsIt)
{
    platform::CollectingTarget window;
    auto t0 = std::chrono::steady_clock::now();
    {
        // The inner block ends the task's life while window still exists, as the worker posts to
        // it until it is joined.
        CWebGrabTask task;
        ASSERT_TRUE(task.Start(CString(server.Url("/stall")), 4096, u"WebGrab demo", &window, 1));
        // The first 100 of the 1000 bytes are in; the server sends no more.
        ASSERT_TRUE(zvtest::WaitFor([&] { return task.Received() == 100; }, 10000));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    // The thread was joined: its last message is the end of a download that got nothing whole.
    auto msgs = window.Take();
    ASSERT_FALSE(msgs.empty());
    EXPECT_EQ(msgs.back().message, WM_WEBGRAB_DONE);
    EXPECT_EQ(msgs.back().wParam, 0u);
}

// Checks the translation from status number to text directly, without a server.
TEST(WebGrabSession, StatusTexts)
{
    struct Row {
        DWORD status;
        const char* info;
        bool reports;
        const char16_t* text;
    } rows[] = {
        {10, "fw.example", true, u"Resolving name for fw.example"},
        {11, "fw.example", true, u"Resolved name for fw.example"},
        {20, nullptr, true, u"Connecting to socket address "},
        {21, nullptr, true, u"Connected to socket address"},
        {30, nullptr, true, u"Sending request..."},
        {31, nullptr, true, u"Request sent"},
        {40, nullptr, false, u""},
        {41, nullptr, true, u"Response received"},
        {50, nullptr, true, u"Closing the connection to the server"},
        {51, nullptr, true, u"Connection to the server closed"},
        {60, nullptr, true, u""},
        {70, nullptr, false, u""},
        {100, nullptr, true, u"Request complete"},
        {7, nullptr, true, u"Unknown status: 7"},
    };
    for (const auto& r : rows) {
        CString text;
        // The length goes in separately and does not count the terminating zero; without info it
        // is 0.
        DWORD len = r.info ? static_cast<DWORD>(std::strlen(r.info)) : 0;
        EXPECT_EQ(CWebGrabSession::StatusCallbackText(r.status, r.info, len, &text), r.reports) << r.status;
        // Where the function returns false there is nothing to show, so the text is not looked at.
        if (r.reports) {
            EXPECT_EQ(text, r.text) << r.status;
        }
    }
    // With 8 bytes of info, status 100 adds two 32-bit words as eight hexadecimal digits each: 1
    // becomes 00000001 and 0x2EE2 becomes 00002EE2. Without info, as in the table, the text ends
    // after the first two words.
    uint32_t words[2] = {1, 0x2EE2};
    CString text;
    CWebGrabSession::StatusCallbackText(100, words, 8, &text);
    EXPECT_EQ(text, u"Request complete, dwResult = 00000001, dwError = 00002EE2");
}

// Python's own HTTP server, as a server the program did not script.
TEST_F(WebGrabTest, FetchesAnImageFromPythonHttpServer)
{
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/zvhttpXXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    std::string dir = tmpl;
    // 3 MiB and 17 bytes, 3145745 in all: the odd rest makes the last block a partial one, and the
    // whole fits the 4 MiB buffer.
    std::string image = Body(3 * 1024 * 1024 + 17);
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the server starts.
    std::ofstream(dir + "/all.bin", std::ios::binary) << image;

    const uint16_t freePort = zvtest::RefusedLoopbackPort();
    std::string port = std::to_string(freePort);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(freePort);

    std::vector<std::string> args = {"python3", "-m", "http.server", port, "--bind", "127.0.0.1", "--directory", dir};
    // These pointers lead into the strings of args, which must stay unchanged until the spawn. The
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& s : args)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // Python's server logs each request to stderr (descriptor 2), which would mix with the output
    // of the tests.
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    int spawned = posix_spawnp(&pid, "python3", &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    // posix_spawnp returns the error number itself and 0 for success. GTEST_SKIP leaves the
    // function, so the directory is removed first.
    if (spawned != 0) {
        std::system(("rm -rf " + dir).c_str());
        GTEST_SKIP() << "python3 is not available";
    }
    std::vector<BYTE> big(4 * 1024 * 1024);
    DWORD n = 0;
    CWebGrab grab;
    std::string url = "http://127.0.0.1:" + port + "/all.bin";
    // Until the server listens (a loaded machine starts Python slowly).
    zvtest::WaitFor(
        [&] {
            // Each try takes a new socket, because the state of one whose connect failed is not
            // specified.
            int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            bool up = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            close(s);
            return up;
        },
        30000, 50);
    n = grab.GetFile(CString(url), big.data(), static_cast<DWORD>(big.size()), u"WebGrab demo", nullptr);
    EXPECT_EQ(n, image.size());
    EXPECT_EQ(std::string(big.begin(), big.begin() + n), image);
    EXPECT_EQ(grab.GetFile(CString("http://127.0.0.1:" + port + "/missing.bin"), big.data(),
                           static_cast<DWORD>(big.size()), u"WebGrab demo", nullptr),
              0u);
    EXPECT_EQ(grab.GetStatusCode(), 404u);
    kill(pid, SIGTERM);
    // Collects the ended child so that no zombie stays behind, and makes sure the server is gone
    // before its directory is deleted.
    waitpid(pid, nullptr, 0);
    std::system(("rm -rf " + dir).c_str());
}

// ---------------------------------------------------------------- slow servers

// A server that trickles and one that takes the request and sends nothing
// both fall below the low-speed limit, and both end with the same words.
TEST_F(WebGrabTest, ASlowServerFallsBelowTheLowSpeedLimit)
{
    // The status differs because /trickle sends its headers before it slows down, while /silent
    // sends no status line at all, which leaves 0.
    struct Row {
        const char* path;
        DWORD status;
    } rows[] = {
        {"/trickle", 200},
        {"/silent", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        CWebGrab grab;
        std::vector<CString> statuses;
        grab.Initialise(u"WebGrab demo", nullptr);
        grab.SetStatusSink([&](const CString& t) { statuses.push_back(t); });
        // At least 100 bytes/s, measured over 1 s. /trickle sends one byte each 500 ms, about 2
        // bytes/s, so it keeps data coming and still fails.
        grab.SetLowSpeed(100, 1);
        EXPECT_EQ(grab.GetFile(CString(server.Url(r.path)), block.data(), 4096, u"WebGrab demo", nullptr), 0u);
        EXPECT_EQ(grab.GetStatusCode(), r.status);
        EXPECT_EQ(grab.GetErrorText(), u"The server sent less than 100 bytes/s for 1 s.");
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.back(), grab.GetErrorText());
    }
}

TEST_F(WebGrabTest, AFastButEndlessDownloadEndsAtItsDeadline)
{
    // 8 << 20 is 8388608, more than the 8000000 bytes served, so the deadline ends the download
    // and not the size limit.
    std::vector<BYTE> big(8 << 20);
    CWebGrab grab;
    // The body is 400 pieces with 15 ms after each, at least 6 s, so it cannot be complete after
    // 1000 ms. The speed stays far above a limit such as 100 bytes/s.
    grab.SetDeadline(1000);
    EXPECT_EQ(grab.GetFile(CString(server.Url("/slow/8000000")), big.data(), 8 << 20, u"WebGrab demo", nullptr), 0u);
    EXPECT_EQ(grab.GetErrorText(), u"The download did not end within 1 s.");
    // A new object reports the default, so the deadline set above belongs to that one object.
    EXPECT_EQ(CWebGrab().GetDeadlineMs(), CWebGrab::DEFAULT_DEADLINE_MS);
}

// The caller that needs the file waits through the UI-thread wait: with a
// test waiter the deadline passes on the test clock, however slow the server.
TEST_F(WebGrabTest, WaitingCallerKeepsItsDeadlineOnTheWaitersClock)
{
    platform::TestClock clock;
    platform::TestUiWaiter waiter{clock};
    // Installs the waiter for this scope. It has to be in place before RunWaiting, which waits
    // through whichever one is installed.
    platform::ScopedUiWaiter use{waiter};
    waiter.SetStep(5000);
    CWebGrabTask task;
    EXPECT_EQ(task.RunWaiting(CString(server.Url("/trickle")), 4096, u"WebGrab demo", u"Downloading firmware..."), 0u);
    // The 900 s are the default deadline, as no other was set; the recorded wait below asked for
    // the same time in milliseconds.
    EXPECT_EQ(task.ErrorText(), u"The download did not end within 900 s.");
    EXPECT_FALSE(task.IsRunning());
    ASSERT_GE(waiter.Waits().size(), 1u);
    EXPECT_EQ(waiter.Waits()[0].ms, CWebGrab::DEFAULT_DEADLINE_MS);
    EXPECT_EQ(waiter.Waits()[0].text, u"Downloading firmware...");
    EXPECT_TRUE(waiter.Waits()[0].canCancel);
    EXPECT_EQ(waiter.Waits()[0].result, platform::WaitResult::Elapsed);
    EXPECT_TRUE(task.TakeData().empty());

    // Cancel in the wait window ends the download as cancelled.
    waiter.CancelWait(waiter.Waits().size(), 10000);
    EXPECT_EQ(task.RunWaiting(CString(server.Url("/trickle")), 4096, u"WebGrab demo", u"Downloading firmware..."), 0u);
    EXPECT_EQ(task.ErrorText(), u"The download was cancelled.");
}

TEST_F(WebGrabTest, WaitingCallerGetsTheWholeFileAndItsProgress)
{
    // A waiter on real time that samples the share shown in the wait window.
    struct SamplingWaiter : platform::UiWaiter {
        std::vector<int> percents;
        platform::WaitResult Wait(const platform::WaitRequest& r) override
        {
            // Looks neither at the time limit nor at a cancel: the wait ends only when until
            // reports true. Both callbacks may be empty and are tested before the call.
            for (;;) {
                if (r.percent)
                    percents.push_back(r.percent());
                if (r.until && r.until())
                    return platform::WaitResult::Satisfied;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
    } waiter;
    platform::ScopedUiWaiter use{waiter};
    CWebGrabTask task;
    const DWORD n = task.RunWaiting(CString(server.Url("/slow/400000")), 1 << 20, u"WebGrab demo", CString());
    EXPECT_EQ(n, 400000u) << task.ErrorText();
    const std::vector<BYTE> data = task.TakeData();
    EXPECT_TRUE(std::string(data.begin(), data.end()) == Body(400000));
    ASSERT_GE(waiter.percents.size(), 3u);
    EXPECT_TRUE(std::is_sorted(waiter.percents.begin(), waiter.percents.end()));
    // The first sample below 100 shows that the wait began before the file was complete.
    EXPECT_LT(waiter.percents.front(), 100);
    EXPECT_EQ(waiter.percents.back(), 100);

    // A second download while one runs is refused with a reason.
    platform::CollectingTarget window;
    ASSERT_TRUE(task.Start(CString(server.Url("/trickle")), 4096, u"WebGrab demo", &window, 1));
    // Returns 0 at once with its reason in ErrorText, while the download started before goes on.
    EXPECT_EQ(task.RunWaiting(CString(server.Url("/ok/10")), 4096, u"WebGrab demo", CString()), 0u);
    EXPECT_EQ(task.ErrorText(), u"Another download is running.");
    // /trickle would not end soon by itself. The thread has to finish here because window,
    // declared after task, is destroyed before it and the worker still posts to it.
    task.Cancel();
    task.Join();
}

// ---------------------------------------------------------------- https

namespace {

// Asked first so that a machine without socat skips the test and does not wait in TlsFront until
// its 20 s run out.
bool HaveSocat()
{
    return access("/usr/bin/socat", X_OK) == 0 || access("/bin/socat", X_OK) == 0;
}

// socat ending TLS on a free loopback port with the test certificate for
// 127.0.0.1 (tests/fixtures/tls) and passing each connection on to a plain
// server on loopback.
class TlsFront {
public:
    // Starts socat in a child process and returns once the port accepts connections or 20 s have
    // passed; Up() tells which.
    explicit TlsFront(int backendPort) : m_port(zvtest::RefusedLoopbackPort())
    {
        // fork gives each connection its own socat process, so several downloads can follow each
        // other, and verify=0 asks the client for no certificate. Both strings are built before
        // the fork, so the child has little to do before it becomes socat.
        const std::string listen = "OPENSSL-LISTEN:" + std::to_string(m_port) +
                                   ",bind=127.0.0.1,reuseaddr,fork,verify=0,cert=" ZV_SOURCE_DIR
                                   "/tests/fixtures/tls/server.pem";
        const std::string to = "TCP:127.0.0.1:" + std::to_string(backendPort);
        m_pid = fork();
        if (m_pid == 0) {
            // Puts socat in a process group of its own, so that the destructor can reach the
            // processes it forks for connections too.
            setpgid(0, 0);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            execlp("socat", "socat", listen.c_str(), to.c_str(), static_cast<char*>(nullptr));
            // Reached only if exec failed. _exit leaves out the exit handlers and buffered output
            // that the child inherited from the test program.
            _exit(127);
        }
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(m_port);
        m_up = zvtest::WaitFor(
            [&] {
                int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                bool up = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
                close(s);
                return up;
            },
            20000, 20);
    }
    ~TlsFront()
    {
        // After a failed fork m_pid is -1, and kill with -1 would signal each process this user is
        // allowed to signal.
        if (m_pid > 0) {
            // The negative number addresses the whole group. The second call reaches the child
            // even if its group does not exist yet.
            kill(-m_pid, SIGTERM);
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Up() const { return m_up; }
    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    uint16_t m_port;
    pid_t m_pid = -1;
    bool m_up = false;
};

}  // namespace

TEST(WebGrabHttps, ADownloadThatStartsSecureIsNeverRedirectedToPlainHttp)
{
    if (!HaveSocat())
        GTEST_SKIP() << "socat (Debian package socat) is not installed";
    ClearProxyEnvironment();
    // Both addresses are known only once the servers run, so the handler takes them by reference
    // and they are filled in before the first download. They are declared before backend and
    // therefore outlive it.
    std::atomic<int> plainPort{0};
    std::string secureBase;
    TinyHttp backend([&](int fd, const std::string& head, const std::atomic<bool>&) {
        const std::string path = PathOf(head);
        const std::string plain = "http://127.0.0.1:" + std::to_string(plainPort.load());
        if (path == "/tohttp")
            SendAll(fd, Response("302 Found", "", "Location: " + plain + "/ok/300\r\n"));
        else if (path == "/tohttps")
            SendAll(fd, Response("301 Moved Permanently", "", "Location: " + secureBase + "/ok/300\r\n"));
        else if (path == "/ok/300")
            SendAll(fd, Response("200 OK", Body(300)));
        else
            SendAll(fd, Response("404 Not Found", ""));
    });
    plainPort = backend.Port();
    // The plain server has to come first, since the TLS side needs its port. Both ways lead to the
    // same handler and the same request log.
    TlsFront tls(backend.Port());
    ASSERT_TRUE(tls.Up());
    secureBase = tls.Url("");

    std::vector<BYTE> block(4096);
    CWebGrab grab;
    // The test certificate counts as trusted for this object only; the object strict below does
    // without it.
    grab.SetCaFile(ZV_SOURCE_DIR "/tests/fixtures/tls/cert.pem");
    // Secure to secure is followed; the same redirect to plain http is not.
    EXPECT_EQ(grab.GetFile(CString(tls.Url("/tohttps")), block.data(), 4096, u"WebGrab demo", nullptr), 300u)
        << grab.GetErrorText();
    // The 0 alone does not show who refused. The text and the count of requests below do.
    EXPECT_EQ(grab.GetFile(CString(tls.Url("/tohttp")), block.data(), 4096, u"WebGrab demo", nullptr), 0u);
    EXPECT_EQ(grab.GetErrorText(), u"A secure download was redirected to an address that is not secure: refused.");
    // A plain start may go either way, as before.
    EXPECT_EQ(grab.GetFile(CString(backend.Url("/tohttp")), block.data(), 4096, u"WebGrab demo", nullptr), 300u);
    size_t plainOk = 0;
    for (const std::string& h : backend.Heads())
        plainOk += PathOf(h) == "/ok/300";
    // One request for /ok/300 came from the secure redirect and one from the plain start. A third
    // would mean that the refused redirect was followed.
    EXPECT_EQ(plainOk, 2u) << "the refused redirect never reached the plain address";
    // Without the test certificate the server is not trusted.
    CWebGrab strict;
    // The path is one that would be answered with 200, so it is the certificate check that makes
    // this download fail.
    EXPECT_EQ(strict.GetFile(CString(tls.Url("/ok/300")), block.data(), 4096, u"WebGrab demo", nullptr), 0u);
    EXPECT_TRUE(strict.HasErrorText());
}
