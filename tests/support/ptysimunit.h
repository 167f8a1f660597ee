// A simulated unit's console on the far end of a pty pair, and a device
// linked to it through its serial port and a controller link: what the panel
// tests of every family share. `Start` builds the console for the family and
// model, lets the test shape its state, opens the device's port on the pty
// (the link reopens that same path after a restart, never a port of the
// machine) and attaches the link. Header only; the console itself has no Qt.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "comm/commthread.h"
#include "comm/mc_controller.h"
#include "device/csdevice.h"
#include "device/unitreplyreader.h"
#include "platform/messages.h"
#include "tests/sim/mcconsole.h"
#include "tests/support/linkticks.h"
#include "tests/support/ptypair.h"
#include "tests/support/devicetestsupport.h"

namespace zvtest {

struct PtySimUnit {
    using Strings = std::vector<std::string>;

    PtyPair pty;
    std::unique_ptr<zvsim::McConsoleSim> sim;
    platform::CollectingTarget window;

    // `shape` sets the console's state before it answers anything; the device
    // takes the family, model and port, and its link, but no other member:
    // the test sets what an earlier read would have left.
    bool Start(CSDevice& d, int deviceType, const char* model,
               const std::function<void(zvsim::McConsoleSim&)>& shape = nullptr)
    {
        if (!pty.Ok())
            return false;
        sim = std::make_unique<zvsim::McConsoleSim>(deviceType, model);
        if (shape)
            shape(*sim);
        pty.Serve([this](std::string_view bytes) { return sim->Feed(bytes); });
        CCommThread::SetNotifyWindow(&window);
        d.DeviceType = deviceType;
        d.ModelName = CString::FromUtf8(model);
        d.ComPortPath = CString::FromUtf8(pty.SlavePath());
        d.SerialThread = new CCommThread;
        if (!d.SerialThread->OpenPort(d.ComPortPath, 115200, 1))
            return false;
        d.ConnectionKind = 0;
        d.Link().PortOpenFlag = true;  // as the detection step leaves a port it opened
        AttachController(d);
        return true;
    }
    void Stop()
    {
        pty.StopServing();
        CCommThread::SetNotifyWindow(nullptr);
    }

    // The device as a network scan leaves it: new (no type, no tables),
    // identified from the unit's answer to the scan's "STA" probe, its edited
    // MAC taken from the reported one. False when that answer names another
    // family than the one started.
    bool Scan(CSDevice& d)
    {
        std::string report;
        CString address;
        {
            std::lock_guard<std::mutex> lock(pty.Lock());
            zvsim::McConsoleSim probe(sim->TypeCode(), sim->ModelWord(), {}, sim->SharedState());
            probe.Feed("\r");
            report = probe.Feed("STA\r");
            const uint8_t* ip = sim->State().ip;
            address = CString::Formatted(u"%03d.%03d.%03d.%03d", int(ip[0]), int(ip[1]), int(ip[2]), int(ip[3]));
        }
        const int type = d.DeviceType;
        d.DeviceType = 0;
        d.ModelName.Empty();
        d.Inputs.clear();
        d.Outputs.clear();
        d.NewMainIPAddress = d.MainIPAddress = address;  // the address probed
        d.DeviceName = u"unknown";
        CUnitReplyReader(d).IdentifyFromVersion(CString::FromUtf8(report));
        d.NewMainMAC = d.MainMAC;
        d.NewVideoMAC = d.VideoMAC;
        return d.DeviceType == type;
    }

    bool RunUntil(CSDevice& d, const std::function<bool()>& done) { return RunLinkTicks(d, window, pty, done); }
    // The link has nothing queued and its last operation finished.
    static bool Settled(const CSDevice& d) { return d.Controller->IsQueueEmpty() && d.Controller->OpDone == 1; }

    // Every line the console received, in order.
    Strings Received()
    {
        std::lock_guard<std::mutex> lock(pty.Lock());
        return sim->Log();
    }
    Strings ReceivedSince(size_t from)
    {
        const Strings all = Received();
        return Strings(all.begin() + static_cast<long>(std::min(from, all.size())), all.end());
    }
    // The lines since entry `from`, without the sessions' openings.
    Strings SentSince(size_t from)
    {
        Strings sent;
        for (std::string& line : ReceivedSince(from))
            if (line.rfind("(Open", 0) != 0)
                sent.push_back(std::move(line));
        return sent;
    }
    bool HasReceived(const std::string& line)
    {
        const Strings all = Received();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
};

}  // namespace zvtest
