// A device's USB port search against a simulated unit: a recording frame
// that runs the device's poll timer on a test timer host and hands out the
// USB port list, the simulated console served on a pty, and the tick loop
// that feeds the unit's answers to the device before time moves on.
#pragma once

#include <termios.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../sim/mcconsole.h"
#include "../support/ptypair.h"
#include "comm/commthread.h"
#include "device/devicepolltimers.h"
#include "devicetestsupport.h"
#include "platform/timers.h"
#include "comm/scanprogress.h"

// True when the frame logged `line` with its time stamp.
inline bool Logged(const RecordingFrame& frame, const CString& line)
{
    for (const CString& l : frame.logLines)
        if (l == u"[ts] " + line)
            return true;
    return false;
}

class DetectFrame : public RecordingFrame {
public:
    explicit DetectFrame(platform::TimerHost& host) : timers(host) {}
    std::vector<CString> GetUsbPortList() const override { return usbPorts; }
    CScanProgressView* GetUsbScanDialog() const override { return dialog; }
    bool StartDeviceTimer(CSDevice* device, double seconds) override { return timers.Start(device, seconds); }
    void StopDeviceTimer(CSDevice* device) override { timers.Stop(device); }
    int GetTrafficLogLevel() const override { return trafficLog; }
    void AppendLog(const CString& text) override
    {
        RecordingFrame::AppendLog(text);
        const CString prefix = u"[ts] TX USB <<";
        if (text.Left(prefix.GetLength()) == prefix)
            txBytes += static_cast<size_t>(text.GetLength() - prefix.GetLength() - 2);  // without "\r\n"
    }
    int RunStepPrompt(const StepPromptRequest& request) override
    {
        prompts.push_back(request.lines[1].ToUtf8() + " / " + request.continueCaption.ToUtf8());
        if (duringPrompt)
            duringPrompt();
        return promptAnswer;
    }
    void SetCurrentDevice(CSDevice* device) override { current = device; }
    void ChooseUsbPort() override { ++usbPortChoices; }

    CDevicePollTimers timers;
    std::vector<CString> usbPorts;
    CScanProgressView* dialog = nullptr;
    std::vector<std::string> prompts;
    int promptAnswer = STEP_PROMPT_CANCEL;
    std::function<void()> duringPrompt;
    CSDevice* current = nullptr;
    int usbPortChoices = 0;
    int trafficLog = 0;
    size_t txBytes = 0;  // bytes the device wrote to its port (its traffic lines)
};

// Serves a unit's console (by default a type 12 matrix) on the pty's master;
// it answers only at `answerBaud`
// (the rate the program set on the port, read from the test's own slave end).
class SimulatedUnit {
public:
    SimulatedUnit(zvtest::PtyPair& pty, int answerBaud, bool silent = false, int typeCode = 12,
                  const char* model = "ZV-FZ4x4G")
        : m_pty(pty), m_sim(std::make_unique<zvsim::McConsoleSim>(typeCode, model))
    {
        m_pty.Serve([this, answerBaud, silent](std::string_view in) {
            termios t{};
            tcgetattr(m_pty.Slave(), &t);
            const speed_t want = answerBaud == 57600 ? B57600 : B115200;
            std::string out;
            if (!silent && cfgetospeed(&t) == want)
                out = m_sim->Feed(in);
            // The answer is counted before the bytes that caused it: once the
            // ticks see everything fed, they also wait for its answer.
            m_served += out.size();
            m_fed += in.size();
            return out;
        });
    }
    // The serving thread uses the model: it stops before the model goes.
    ~SimulatedUnit() { m_pty.StopServing(); }
    SimulatedUnit(const SimulatedUnit&) = delete;
    SimulatedUnit& operator=(const SimulatedUnit&) = delete;
    size_t Served() const { return m_served.load(); }
    size_t Fed() const { return m_fed.load(); }
    const zvsim::McConsoleSim& Sim() const { return *m_sim; }
    // Before the first byte is served only.
    zvsim::McConsoleSim& Model() { return *m_sim; }

private:
    zvtest::PtyPair& m_pty;
    std::unique_ptr<zvsim::McConsoleSim> m_sim;
    std::atomic<size_t> m_served{0};
    std::atomic<size_t> m_fed{0};
};

// Steps the poll timer one tick at a time. After each tick the unit first
// takes everything the device wrote (its traffic lines count the bytes), then
// every byte it answered is taken from the port's read queue and handed to
// the device's intake, before time moves on: the unit never misses a command
// because virtual time ran ahead of it.
inline void RunTicks(platform::TestTimerHost& host, CSDevice& device, const DetectFrame& frame, const SimulatedUnit& unit,
              int ticks, size_t& taken)
{
    // A bound for the whole run, so that a fault cannot hold the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int i = 0; i < ticks; ++i) {
        host.Advance(20);
        while ((unit.Fed() < frame.txBytes || taken < unit.Served()) && std::chrono::steady_clock::now() < deadline) {
            std::vector<BYTE> bytes;
            BYTE b = 0;
            while (device.SerialThread && device.SerialThread->m_QueueRead.GetByte(b))
                bytes.push_back(b);
            if (bytes.empty()) {
                std::this_thread::yield();
                continue;
            }
            taken += bytes.size();
            device.Link().OnSerialDataReceived(bytes.data(), static_cast<int>(bytes.size()));
        }
    }
}
