// Runs a controller link's session against a simulated unit: before each
// tick what the unit sent is taken (`takeReceived`), then the tick runs and
// the test waits at most 10 ms for the link's next posted message. Ends as
// soon as `done` holds, or after `maxTicks` ticks. Header only, no Qt.
#pragma once

#include <functional>

#include "comm/mc_controller.h"
#include "platform/messages.h"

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

}  // namespace zvtest
