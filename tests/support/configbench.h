// The bench of the configuration tool's end-to-end runs: simulated AV-over-IP
// units (a console with the configuration block session hooked ahead of it),
// the USB cable (one pty pair; the test plugs in the unit of the row in work),
// the device's waits, which last until the unit answered what they wait for,
// and a tool dialog whose prompts are scripted.
#pragma once

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "comm/commthread.h"
#include "device/csdevice.h"
#include "dialogs/dialogconfigwizard.h"
#include "tests/sim/avoipconfigunit.h"
#include "tests/sim/mcconsole.h"
#include "tests/support/ptypair.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/waitfor.h"
#include "tests/support/devicetestsupport.h"

namespace zvtest {

// A unit on the bench: its console with its block session hooked ahead of it.
class BenchUnit : public zvsim::McByteHook {
public:
    BenchUnit(bool decoder, int n)
        : console(decoder ? 38 : 37, "ZV-NX470"), blocks(decoder)
    {
        console.SetIdentity(2);
        console.State().name = decoder ? "Factory Dec" : "Factory Enc";
        console.State().mac[4] = decoder ? 0x20 : 0x10;
        console.State().mac[5] = static_cast<uint8_t>(n);
        // A static video address, as the units the tool plans have: the
        // read-back then expects the address mode the write sends.
        console.State().values["VMOD"] = 1;
        console.SetByteHook(this);
    }
    void Take(char c, std::string& passOn, std::string& answer) override { blocks.Take(c, passOn, answer); }
    // The planned main settings as the unit stored them.
    std::string MainIp() const { return Quad(21); }
    std::string VideoIp() const { return Quad(34); }

    zvsim::McConsoleSim console;
    zvsim::AvoipConfigUnit blocks;

private:
    std::string Quad(size_t at) const
    {
        return std::to_string(blocks.smp[at]) + "." + std::to_string(blocks.smp[at + 1]) + "." +
               std::to_string(blocks.smp[at + 2]) + "." + std::to_string(blocks.smp[at + 3]);
    }
};

// The USB cable: what the program writes reaches the plugged-in unit.
class UsbBench {
public:
    explicit UsbBench(zvtest::PtyPair& pty) : m_pty(pty)
    {
        m_pty.Serve([this](std::string_view in) { return plugged ? plugged->console.Feed(in) : std::string(); });
    }
    ~UsbBench() { m_pty.StopServing(); }
    void Plug(BenchUnit* unit)
    {
        std::lock_guard<std::mutex> lock(m_pty.Lock());
        plugged = unit;
    }

    BenchUnit* plugged = nullptr;  // under the pty's lock

private:
    zvtest::PtyPair& m_pty;
};

// How long the test waits at most for the unit's line to fall quiet: only a
// hung unit or program takes that long, however loaded the machine.
constexpr int QUIET_TIMEOUT_MS = 10000;

// Nothing waits for the unit or for the program on the line, and the
// program's reader thread holds no bytes it read and has not queued yet (it
// may be held up for long between the two on a loaded machine). Looked at in
// the order the bytes move, so that a byte on its way is always seen
// somewhere: one look is enough. Answers to a closed port are not waited for
// (its next open purges them).
inline bool LineQuiet(const zvtest::PtyPair& pty, const CCommThread* reader)
{
    return pty.Quiet(reader && reader->IsConnected()) && !(reader && reader->IsMovingBytes());
}

// The device's waits. Inside a block exchange a wait lasts until what it
// waits for happened: a short poll until more bytes are queued, a longer one
// until the unit took every byte sent so far and its answers are queued.
// Every other wait passes at once.
class BenchWaits : public ScriptedDeviceUi {
public:
    void Wait(int ms) override
    {
        ScriptedDeviceUi::Wait(ms);
        if (alsoWait)
            alsoWait(ms);
        CSDevice* device = current ? current() : nullptr;
        if (!device || !device->SerialThread || !device->Link().BlockExchangeActive || Silent())
            return;
        const int queued = device->SerialThread->m_QueueRead.GetCount();
        // Until what the wait is for happened, or the line fell quiet (the
        // unit has nothing more to say): never bounded by the wait's own
        // period, so a loaded machine does not change what the program sees.
        zvtest::WaitFor(
            [&] {
                if (ms <= 10 && device->SerialThread->m_QueueRead.GetCount() > queued)
                    return true;
                return LineQuiet(*pty, device->SerialThread);
            },
            QUIET_TIMEOUT_MS);
    }
    bool Silent()
    {
        std::lock_guard<std::mutex> lock(pty->Lock());
        return bench->plugged && bench->plugged->blocks.silent;
    }

    // The unit in work (the frame's current device).
    std::function<CSDevice*()> current;
    // Waits of a link the bench adds (the frame's TCP link), before the USB line's.
    std::function<void(int)> alsoWait;
    zvtest::PtyPair* pty = nullptr;
    UsbBench* bench = nullptr;
};

class BenchTool : public CDialogConfigWizard {
public:
    int AskStep(const StepPromptRequest& request) override
    {
        prompts.push_back(request.lines[1].ToUtf8());
        if (onPrompt)
            onPrompt();
        if (answers.empty())
            return STEP_PROMPT_CONTINUE;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    void ShowAddressErrorBox() override { ++errorBoxes; }

    std::vector<std::string> prompts;
    std::deque<int> answers;  // empty: "Continue"
    std::function<void()> onPrompt;
    int errorBoxes = 0;
};

// The name of a switch-table entry (payload bytes 12-27) up to its first zero byte.
inline std::string EntryName(const std::vector<uint8_t>& entry)
{
    if (entry.size() < 28)
        return std::string();
    const std::string name(reinterpret_cast<const char*>(entry.data() + 12), 16);
    return name.substr(0, name.find('\0'));
}

// After each tick of the run: every byte the program sent on the USB line
// reached the unit and every answer of the unit reached the device before
// time moves on (answers handed to the device may make it send more, which
// the line then carries too). Answers to a port the program closed are left
// for the purge of its next open.
class UsbSettler {
public:
    void Settle(CSDevice* d, const zvtest::PtyPair& pty, std::chrono::steady_clock::time_point deadline)
    {
        const auto bound =
            std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(QUIET_TIMEOUT_MS));
        while (std::chrono::steady_clock::now() < bound) {
            CCommThread* reader = d ? d->SerialThread : nullptr;
            std::vector<BYTE> bytes;
            BYTE b = 0;
            while (reader && reader->m_QueueRead.GetByte(b))
                bytes.push_back(b);
            if (!bytes.empty()) {
                d->Link().OnSerialDataReceived(bytes.data(), static_cast<int>(bytes.size()));
                continue;
            }
            // The queue is looked at last: bytes the reader thread moved
            // meanwhile are in it by then.
            if (LineQuiet(pty, reader) && (!reader || reader->m_QueueRead.GetCount() == 0))
                return;
            // Polled, not spun: on a loaded machine a spinning test takes
            // the time the reader and the unit need to answer.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

}  // namespace zvtest
