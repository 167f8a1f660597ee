// Console program redirector: runs a program with its standard input and
// output on pipes and hands its output, chunk by chunk, to virtual sinks on a
// reader thread. The program is given as an argument vector and started
// directly, never through a shell.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/cstring.h"
#include "platform/messages.h"
#include "platform/types.h"

// Told of the output and of the end of a run; called on the reader thread
// (a window owner posts to itself). A run succeeded when its program ended by
// itself with exit code 0 and no output marked it failed.
class RedirectorOwner {
public:
    virtual ~RedirectorOwner() = default;
    virtual void OnRedirectorOutput(const char* text) = 0;
    virtual void OnRedirectorEnded(bool success) = 0;
};

// Reasons of Close.
enum RedirCloseReason {
    REDIR_CHILD_ENDED = 0,  // the program ended and its output was read
    REDIR_STOPPED = 1,      // stopped on request
    REDIR_RESTART = 3,      // a new run or destruction
    REDIR_READ_ERROR = -1,
};

class CRedirector {
public:
    CRedirector() = default;
    // Derived classes close in their own destructor, before their sinks go.
    virtual ~CRedirector();
    CRedirector(const CRedirector&) = delete;
    CRedirector& operator=(const CRedirector&) = delete;

    // args[0] is the program (looked up in PATH when it has no "/"), the
    // rest its arguments, passed as they are (as path bytes, so a file name
    // that is not UTF-8 reaches the program unchanged).
    bool Open(const std::vector<CString>& args);
    // Stops the reader and the program and releases everything. From another
    // thread it waits up to 5 s for the reader.
    virtual void Close(int reason);

    // Writes formatted text (UTF-8) to the program's standard input; false
    // when there is no input pipe or the program no longer reads.
    template <class... A>
    bool Printf(const CString& format, const A&... args)
    {
        return WriteInput(CString::Formatted(format, args...).ToUtf8());
    }
    bool WriteInput(const std::string& bytes);
    // Closes the program's standard input, so a program that reads it to
    // its end goes on.
    void CloseInput();

    // The output sinks. The base versions hand the text to the owner.
    virtual void WriteStdOut(const char* text);
    virtual void WriteStdError(const char* text);

    void SetOwner(RedirectorOwner* owner) { m_Owner = owner; }
    void SetWaitMs(int ms) { m_WaitMs = ms; }
    bool IsRunning() const { return m_Running.load(); }
    bool HasError() const { return m_Error.load(); }
    // The exit code of the last run's program: -1 before it ended or when
    // it could not be read, 128 + the signal when a signal ended it.
    int ExitCode() const { return m_ExitCode.load(); }

protected:
    bool LaunchChild(const std::vector<std::string>& args, int outWrite, int inRead, int* error);
    int RedirectStdout();
    void OutputThread();
    static void CloseHandleSafe(int& fd);

    std::atomic<bool> m_Error{false};
    RedirectorOwner* m_Owner = nullptr;

private:
    void EndChild();
    void KeepExitStatus(int status);

    std::mutex m_Lock;  // the descriptors and the child
    std::thread m_Thread;
    std::mutex m_DoneLock;
    std::condition_variable m_DoneSignal;
    bool m_ThreadDone = true;
    std::atomic<bool> m_Running{false};
    std::atomic<int> m_ExitCode{-1};
    bool m_Notified = true;
    int m_WaitMs = 100;
    int m_StopRead = -1;
    int m_StopWrite = -1;
    int m_ChildIn = -1;
    int m_ChildOut = -1;
    pid_t m_Child = -1;
};

// Shows the output as a terminal would in an edit control's text: LF starts
// a new line, a lone CR rewrites the current one. Output that contains
// "Error" marks the run as failed and goes to error_log.txt when that file
// exists.
class CEditRedirector : public CRedirector {
public:
    CEditRedirector() = default;
    ~CEditRedirector() override;

    // The window that shows the text: `message` is posted to it after each
    // change, and it reads GetEditText on the UI thread.
    void AttachEdit(platform::MessageTarget* window, UINT message);
    CString GetEditText() const;
    void SetErrorLogPath(const std::string& path) { m_ErrorLog = path; }

    void WriteStdOut(const char* text) override;
    void WriteStdError(const char* text) override;

private:
    mutable std::mutex m_EditLock;
    bool m_HasEdit = false;
    CString m_EditText;
    int m_LastLineStart = 0;
    std::string m_Carry;  // a CR or an unfinished UTF-8 sequence at a chunk's end
    std::string m_ErrorTail;  // the last bytes of the output, for an "Error" split between chunks
    platform::MessageTarget* m_Window = nullptr;
    UINT m_Message = 0;
    std::string m_ErrorLog;
};
