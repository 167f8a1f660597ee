/*
 * Runs another program with its input and output on pipes and hands what it prints to an owner,
 * and optionally into a text that behaves like a console screen. Open starts the program and a
 * reader thread; the reader polls the output pipe and a stop pipe, and calls Close itself when the
 * run is over. Close from another thread wakes the reader through the stop pipe and joins it
 * before the pipes are closed. m_Lock guards the descriptors and the child's id, m_DoneLock the
 * reader's finish, m_EditLock the gathered text.
 */
#include "comm/redir.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "comm/workerthread.h"
#include "platform/files.h"
#include "platform/format.h"

extern char** environ;

namespace {

// The redirector whose reader runs on this thread.
thread_local const CRedirector* t_Reader = nullptr;

// Waits up to `ms` for the program to end; *status is left alone when it was
// reaped elsewhere.
bool WaitChild(pid_t pid, int ms, int* status)
{
    // The child is checked before the time limit, so even a limit of 0 gives it one look. ECHILD
    // counts as ended, because someone else has already collected the status.
    for (int waited = 0;; waited += 10) {
        pid_t r = waitpid(pid, status, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD))
            return true;
        if (waited >= ms)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

CRedirector::~CRedirector()
{
    Close(REDIR_RESTART);
}

// Resetting the descriptor to -1 makes a second call harmless; the number may by then belong to
// another open file. For the member descriptors the caller holds m_Lock.
void CRedirector::CloseHandleSafe(int& fd)
{
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

bool CRedirector::LaunchChild(const std::vector<std::string>& args, int outWrite, int inRead, int* error)
{
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 stay open in the new program, while the pipe ends themselves are
    // close-on-exec. The program thus holds no spare end that would keep a pipe from reporting its
    // end.
    posix_spawn_file_actions_adddup2(&actions, inRead, 0);
    posix_spawn_file_actions_adddup2(&actions, outWrite, 1);
    posix_spawn_file_actions_adddup2(&actions, outWrite, 2);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A group of its own (the "new console"), so that stopping it also stops
    // what it started; default signals, whatever this process ignores.
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawnp returns its error code instead of setting errno, hence the separate error
    // result.
    int r = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (r != 0) {
        *error = r;
        return false;
    }
    m_Child = pid;
    return true;
}

bool CRedirector::Open(const std::vector<CString>& args)
{
    m_Error = false;
    Close(REDIR_RESTART);
    // Reset only after Close, which may still store the exit status of the previous program.
    m_ExitCode = -1;

    // Stands when there are no arguments or the program name is empty; the later steps overwrite
    // it with their own error.
    int error = EINVAL;
    std::vector<std::string> narrow;
    for (const auto& a : args)
        narrow.push_back(platform::PathBytes(a));
    int out[2] = {-1, -1};
    int in[2] = {-1, -1};
    int stop[2] = {-1, -1};
    bool ok = !narrow.empty() && !narrow[0].empty();
    if (ok && (pipe2(out, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0 || pipe2(stop, O_CLOEXEC) != 0)) {
        error = errno;
        ok = false;
    }
    {
        std::lock_guard<std::mutex> g(m_Lock);
        ok = ok && LaunchChild(narrow, out[1], in[0], &error);
    }
    // The child's ends must be closed here too: while this process held a write end of the output
    // pipe, the reader would never see its end.
    CloseHandleSafe(out[1]);
    CloseHandleSafe(in[0]);
    if (ok) {
        // Non-blocking, so that RedirectStdout can empty the pipe and return to poll, where a stop
        // request is noticed.
        fcntl(out[0], F_SETFL, fcntl(out[0], F_GETFL) | O_NONBLOCK);
        std::lock_guard<std::mutex> g(m_Lock);
        m_ChildOut = out[0];
        m_ChildIn = in[1];
        m_StopRead = stop[0];
        m_StopWrite = stop[1];
        {
            std::lock_guard<std::mutex> d(m_DoneLock);
            m_ThreadDone = false;
        }
        m_Notified = false;
        m_Running = true;
        try {
            // Started with m_Lock held: the reader's first RedirectStdout waits for that lock, so
            // m_Thread is set before any output is handled. The flags above are reset earlier
            // because a short run may finish at once.
            m_Thread = comm::StartWorker(&CRedirector::OutputThread, this);
        } catch (...) {
            std::lock_guard<std::mutex> d(m_DoneLock);
            m_ThreadDone = true;
            ok = false;
            error = EAGAIN;
        }
        if (ok)
            return true;
    }
    WriteStdError(platform::FormatA("Redirect console error: %x\r\n", error).c_str());
    for (int* fd : {&out[0], &in[1], &stop[0], &stop[1]})
        CloseHandleSafe(*fd);
    {
        // The members may hold the same numbers as the locals just closed; clearing them keeps a
        // later Close from closing them again.
        std::lock_guard<std::mutex> g(m_Lock);
        m_ChildOut = m_ChildIn = m_StopRead = m_StopWrite = -1;
    }
    EndChild();
    m_Running = false;
    m_Notified = true;
    errno = error;
    return false;
}

bool CRedirector::WriteInput(const std::string& bytes)
{
    std::lock_guard<std::mutex> g(m_Lock);
    if (m_ChildIn < 0)
        return false;
    // A program that closed its input must not take this process down.
    sigset_t pipeSet;
    sigset_t old;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        ssize_t n = write(m_ChildIn, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // The failed write left a SIGPIPE pending on this thread. It is taken off here, since
    // restoring the old mask would otherwise deliver it.
    if (!ok && errno == EPIPE) {
        timespec zero{0, 0};
        sigtimedwait(&pipeSet, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return ok;
}

void CRedirector::CloseInput()
{
    std::lock_guard<std::mutex> g(m_Lock);
    CloseHandleSafe(m_ChildIn);
}

// A program ended by a signal gets 128 plus the signal number, as shells report it: SIGTERM (15)
// gives 143.
void CRedirector::KeepExitStatus(int status)
{
    if (WIFEXITED(status))
        m_ExitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        m_ExitCode = 128 + WTERMSIG(status);
}

void CRedirector::WriteStdOut(const char* text)
{
    if (m_Owner && text)
        m_Owner->OnRedirectorOutput(text);
}

void CRedirector::WriteStdError(const char* text)
{
    if (m_Owner && text)
        m_Owner->OnRedirectorOutput(text);
}

// Returns 1 when the pipe is empty for now, 0 at its end and -1 on a read error. At most 64 reads
// of 255 bytes (16320 bytes) are made per call, so a program that prints without pause cannot keep
// the reader from its stop check. m_Lock is released before the read and the callback, so an owner
// may call WriteInput from its output handler.
int CRedirector::RedirectStdout()
{
    for (int chunks = 0; chunks < 64; ++chunks) {
        int fd;
        {
            std::lock_guard<std::mutex> g(m_Lock);
            fd = m_ChildOut;
        }
        if (fd < 0)
            return 0;
        char buf[256];
        ssize_t n = read(fd, buf, 255);
        if (n > 0) {
            buf[n] = 0;
            WriteStdOut(buf);
            continue;
        }
        if (n == 0)
            return 0;  // the program closed its output
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 1;
        if (errno == EINTR)
            continue;
        WriteStdError("Read stdout pipe error\r\n");
        return -1;
    }
    return 1;
}

void CRedirector::OutputThread()
{
    t_Reader = this;
    int result = REDIR_CHILD_ENDED;
    for (;;) {
        int r = RedirectStdout();
        if (r <= 0) {
            result = r;
            break;
        }
        pollfd p[2];
        {
            std::lock_guard<std::mutex> g(m_Lock);
            p[0] = {m_ChildOut, POLLIN, 0};
            p[1] = {m_StopRead, POLLIN, 0};
        }
        int ready = poll(p, 2, m_WaitMs);
        if (ready > 0 && (p[1].revents & POLLIN)) {
            result = REDIR_STOPPED;
            break;
        }
        bool ended = false;
        {
            std::lock_guard<std::mutex> g(m_Lock);
            int status = 0;
            // Catches a program that has ended while something it started still holds the output
            // pipe open, where no end of file would come. The id is cleared under the same lock as
            // the reaping, because the system may give the number to another process.
            if (m_Child > 0 && waitpid(m_Child, &status, WNOHANG) == m_Child) {
                m_Child = -1;
                ended = true;
                KeepExitStatus(status);
            }
        }
        if (ended) {
            // What the program wrote before it ended is still in the pipe.
            result = RedirectStdout() < 0 ? REDIR_READ_ERROR : REDIR_CHILD_ENDED;
            break;
        }
    }
    // On this thread Close skips the stop and join part. m_ThreadDone is set only afterwards, so a
    // Close waiting on another thread goes on once this one has finished its cleanup.
    Close(result);
    std::lock_guard<std::mutex> d(m_DoneLock);
    m_ThreadDone = true;
    m_DoneSignal.notify_all();
}

// Taking the id out under the lock leaves one caller to reap the child. It gets 200 ms to leave by
// itself, then SIGTERM to its group, another 500 ms, and at last SIGKILL with a wait that has no
// limit. A status still at -1 was collected elsewhere, and the stored exit code stays.
void CRedirector::EndChild()
{
    pid_t pid;
    {
        std::lock_guard<std::mutex> g(m_Lock);
        pid = m_Child;
        m_Child = -1;
    }
    if (pid <= 0)
        return;
    // A program that ended closes its output first; give it a moment to go.
    int status = -1;
    if (!WaitChild(pid, 200, &status)) {
        kill(-pid, SIGTERM);
        if (!WaitChild(pid, 500, &status)) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
    }
    if (status != -1)
        KeepExitStatus(status);
}

void CRedirector::Close(int reason)
{
    bool onReader = t_Reader == this;
    if (!onReader && m_Thread.joinable()) {
        {
            std::lock_guard<std::mutex> g(m_Lock);
            if (m_StopWrite >= 0) {
                char one = 1;
                ssize_t ignored = write(m_StopWrite, &one, 1);
                (void)ignored;
            }
        }
        std::unique_lock<std::mutex> d(m_DoneLock);
        if (!m_DoneSignal.wait_for(d, std::chrono::milliseconds(5000), [this] { return m_ThreadDone; })) {
            d.unlock();
            WriteStdError("The redir thread is dead\r\n");
            // A thread cannot be killed safely: end the program and its
            // pipes instead, which frees any read the reader is stuck in.
            std::lock_guard<std::mutex> g(m_Lock);
            if (m_Child > 0)
                kill(-m_Child, SIGKILL);
            CloseHandleSafe(m_ChildIn);
        } else {
            d.unlock();
        }
        m_Thread.join();
    }

    {
        std::lock_guard<std::mutex> g(m_Lock);
        CloseHandleSafe(m_StopRead);
        CloseHandleSafe(m_StopWrite);
        CloseHandleSafe(m_ChildOut);
        CloseHandleSafe(m_ChildIn);
    }
    // Called after the pipes are closed, so a program waiting for input sees its end and may leave
    // within the grace time. EndChild takes m_Lock itself and must run outside the block above.
    EndChild();
    bool notify = false;
    {
        std::lock_guard<std::mutex> g(m_Lock);
        // The owner hears of an end once per Open: m_Notified stays set until the next one, so a
        // Close after the reader's own stays silent. Reasons above 2 set it without a call.
        if (!m_Notified && reason <= 2) {
            m_Notified = true;
            notify = true;
        } else if (reason > 2) {
            m_Notified = true;
        }
    }
    m_Running = false;
    if (notify && m_Owner)
        m_Owner->OnRedirectorEnded(reason == REDIR_CHILD_ENDED && !m_Error && m_ExitCode == 0);
}

// ---------------------------------------------------------------- edit control

CEditRedirector::~CEditRedirector()
{
    // The reader must be joined while the edit members still exist; the base destructor runs after
    // they are gone, and its own Close then finds nothing left to stop.
    Close(REDIR_RESTART);
}

void CEditRedirector::AttachEdit(platform::MessageTarget* window, UINT message)
{
    std::lock_guard<std::mutex> g(m_EditLock);
    m_HasEdit = true;
    m_Window = window;
    m_Message = message;
}

CString CEditRedirector::GetEditText() const
{
    std::lock_guard<std::mutex> g(m_EditLock);
    return m_EditText;
}

namespace {

// Length of the text without an unfinished UTF-8 sequence at its end.
size_t CompleteUtf8(const std::string& s)
{
    size_t n = s.size();
    for (size_t back = 1; back <= 3 && back <= n; ++back) {
        unsigned char c = static_cast<unsigned char>(s[n - back]);
        if ((c & 0xC0) == 0x80)
            continue;  // a continuation byte: look further back
        // The lead byte tells the length of its sequence. For a text ending in E2 80, need is 3
        // but back only 2, so both bytes are left out.
        size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return need > back ? n - back : n;
    }
    return n;
}

}  // namespace

void CEditRedirector::WriteStdOut(const char* text)
{
    if (!text)
        return;
    CRedirector::WriteStdOut(text);
    std::lock_guard<std::mutex> g(m_EditLock);
    if (!m_HasEdit)
        return;
    // The word may come split between two chunks.
    const std::string seen = m_ErrorTail + text;
    // Four characters are one fewer than "Error": "Er" followed by "ror" is found, yet a word
    // already found cannot be found again through the tail.
    m_ErrorTail = seen.substr(seen.size() - std::min<size_t>(seen.size(), 4));
    if (seen.find("Error") != std::string::npos) {
        m_Error = true;
        if (!m_ErrorLog.empty()) {
            if (FILE* f = std::fopen(m_ErrorLog.c_str(), "r+b")) {  // appended to, never created
                std::fseek(f, 0, SEEK_END);
                std::fputs(text, f);
                std::fclose(f);
            }
        }
    }

    std::string bytes = m_Carry + text;
    m_Carry.clear();
    // A CR at the end may be the first half of a CR LF; an unfinished UTF-8
    // sequence waits for its rest.
    size_t complete = CompleteUtf8(bytes);
    if (complete == bytes.size() && !bytes.empty() && bytes.back() == '\r')
        --complete;
    m_Carry = bytes.substr(complete);
    bytes.resize(complete);
    CString chunk = CString::FromUtf8(bytes);

    int replaceStart = m_EditText.GetLength();
    CString out;
    int lineStart = -1;  // in `out`, after the last LF of this chunk
    for (int i = 0; i < chunk.GetLength(); ++i) {
        char16_t c = chunk.GetAt(i);
        if (c == u'\n') {
            out += u"\r\n";
            lineStart = out.GetLength();
        } else if (c == u'\r') {
            if (chunk.GetAt(i + 1) == u'\n')
                continue;
            if (lineStart >= 0) {
                out = out.Left(lineStart);
            } else {
                // The CR returns to a line begun in an earlier chunk, so the stored text is cut
                // there. With "ab\r\n10%" stored and m_LastLineStart at 4, the chunk "\r20%"
                // leaves "ab\r\n20%".
                out.Empty();
                replaceStart = m_LastLineStart;
            }
        } else {
            out += c;
        }
    }
    m_EditText = m_EditText.Left(replaceStart) + out;
    if (lineStart >= 0)
        m_LastLineStart = replaceStart + lineStart;
    if (m_Window)
        m_Window->PostMessage(m_Message, 0, 0);
}

void CEditRedirector::WriteStdError(const char* text)
{
    // With an edit attached, the word "Error" in this prefix also sets m_Error, so the run is
    // reported as failed even if the program exits with 0.
    WriteStdOut("\r\nError message: ");
    WriteStdOut(text);
}
