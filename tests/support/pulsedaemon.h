// A PulseAudio daemon private to one test: its own folder for home, runtime
// and state, its native socket in that folder, only the modules the test
// names, no autospawn and no D-Bus; stopped (and waited for) when the object
// goes. Clients reach it only by its address (Server()).
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/tempfolder.h"

namespace zvtest {

// The path of a program found on PATH; empty when there is none.
std::string FindProgram(const std::string& name);

class PulseDaemon {
public:
    // `modules`: "module-name arguments" each, loaded in order before the socket.
    explicit PulseDaemon(const std::vector<std::string>& modules);
    ~PulseDaemon();
    PulseDaemon(const PulseDaemon&) = delete;
    PulseDaemon& operator=(const PulseDaemon&) = delete;

    // Waits until the socket takes connections (false when the daemon ended or
    // did not get there in time).
    bool WaitReady();
    std::string Server() const { return "unix:" + m_folder.Utf8() + "/native"; }
    // The daemon's own log, for failure messages.
    std::string Log() const;
    const TempFolder& Folder() const { return m_folder; }
    // What a client program started by the test needs beside the address:
    // its home, runtime folder and cookie in the daemon's folder, not the user's.
    std::vector<std::string> ClientEnvironment() const;
    void Stop();

private:
    TempFolder m_folder;
    pid_t m_pid = -1;
};

// libpulse writes a cookie file into the user's home when it connects unless
// PULSE_COOKIE names another: this points it into a test's folder while it lives.
class ScopedPulseCookie {
public:
    explicit ScopedPulseCookie(const std::string& path);
    ~ScopedPulseCookie();
    ScopedPulseCookie(const ScopedPulseCookie&) = delete;
    ScopedPulseCookie& operator=(const ScopedPulseCookie&) = delete;

private:
    bool m_bHadValue = false;
    std::string m_previous;
};

// Runs a program to its end with the extra environment entries ("KEY=value");
// its standard output goes to `out`. Returns its exit status, -1 when it could not run.
int RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& env, std::string& out);

// A program whose standard output the test reads as it comes (a recorder).
class OutputReader {
public:
    OutputReader(const std::vector<std::string>& argv, const std::vector<std::string>& env);
    ~OutputReader();
    OutputReader(const OutputReader&) = delete;
    OutputReader& operator=(const OutputReader&) = delete;

    bool Running() const { return m_pid > 0; }
    // Appends what the program has written since the last call.
    void ReadAvailable(std::string& into);

private:
    pid_t m_pid = -1;
    int m_fd = -1;
};

}  // namespace zvtest
