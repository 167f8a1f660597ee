// Runs a controller link's session against a simulated unit: before each
// tick what the unit sent is taken (`takeReceived`), then the tick runs and
// the test waits at most 10 ms for the link's next posted message. Ends as
// soon as `done` holds, or after `maxTicks` ticks. Header only, no Qt.
//
// The link counts its waits for a reply in ticks, so a tick that runs while
// the unit is still answering counts against the reply. For a unit behind a
// pty on the device's serial port, the overload taking the pty runs each tick
// only once the line is quiet: the unit took and answered all it was sent,
// and its answer is in the port's queue, however loaded the machine.
#pragma once

#include <functional>

#include "comm/commthread.h"
#include "comm/mc_controller.h"
#include "device/csdevice.h"
#include "platform/messages.h"
#include "tests/support/ptypair.h"
#include "tests/support/waitfor.h"

namespace zvtest {

inline bool RunLinkTicks(DeviceController& link, platform::CollectingTarget& window,
                         const std::function<void()>& takeReceived, const std::function<bool()>& done,
                         int maxTicks = 3000)
{
    for (int i = 0; i < maxTicks; ++i) {
        takeReceived();
        if (done())
            return true;
        link.OnTick();
        window.WaitFor(1, 10);
        window.Take();
    }
    takeReceived();
    return done();
}

// How long a tick waits at most for the line to fall quiet: only a hung unit
// or program takes that long.
constexpr int LINK_QUIET_TIMEOUT_MS = 10000;

// Nothing the program wrote waits for the unit, the unit holds nothing, and
// nothing it answered waits for the port's reader thread or is in its hands
// (looked at in the order the bytes move, so one look sees a byte on its
// way). Answers to a closed port are not waited for: its next open purges them.
inline bool WaitSerialLineQuiet(const PtyPair& pty, const CSDevice& d, int timeoutMs = LINK_QUIET_TIMEOUT_MS)
{
    return WaitFor(
        [&] {
            const CCommThread* reader = d.SerialThread;
            return pty.Quiet(reader && reader->IsConnected()) && !(reader && reader->IsMovingBytes());
        },
        timeoutMs);
}

// The device's link against the unit served on `pty`: before each tick the
// line falls quiet and what the unit answered goes to the device.
inline bool RunLinkTicks(CSDevice& d, platform::CollectingTarget& window, const PtyPair& pty,
                         const std::function<bool()>& done, int maxTicks = 3000)
{
    const auto take = [&] {
        WaitSerialLineQuiet(pty, d);
        d.OnUsbDataMessage(0, 0);
    };
    return RunLinkTicks(*d.Controller, window, take, done, maxTicks);
}

}  // namespace zvtest
