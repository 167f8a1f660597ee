// The simulated console (zvsim_mcconsole) serving TCP port 23 in the first
// host namespace of the test network, logging every command it got, and a
// device on its own TCP client to it with a controller link: what the
// namespace tests of console sessions over TCP share. The link's ticks wait
// for the line to fall quiet (tests/support/linkticks.h).
#pragma once

#include <QTemporaryDir>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/mc_controller.h"
#include "comm/tcpclient.h"
#include "device/csdevice.h"
#include "platform/messages.h"
#include "tests/support/linkticks.h"
#include "tests/support/netguard.h"
#include "tests/support/simprocess.h"
#include "tests/support/waitfor.h"
#include "tests/support/devicetestsupport.h"

namespace zvtest {

struct TcpConsoleUnit {
    std::vector<NetnsHost> hosts;
    QTemporaryDir dir;
    std::string log;
    std::unique_ptr<SimProcess> console;
    platform::CollectingTarget window;
    CDeviceTcpClient* client = nullptr;  // owned by the device

    // The test network's hosts and the console's log file; false without a host.
    bool Prepare()
    {
        hosts = NetnsHosts();
        log = dir.path().toStdString() + "/console.log";
        return !hosts.empty();
    }
    // The console with its arguments (its log added).
    bool StartConsole(std::vector<std::string> args)
    {
        args.insert(args.end(), {"--log", log});
        console = std::make_unique<SimProcess>(hosts[0].ns, "zvsim_mcconsole", args);
        return console->Running();
    }
    // The device of that type on its own TCP client to the console's port
    // 23; the console may take a moment to listen, so the connect is tried
    // until it holds. Then the device's controller link.
    bool Connect(CSDevice& d, int type)
    {
        d.DeviceType = type;
        d.MainIPAddress = d.NewMainIPAddress = CString::FromUtf8(hosts[0].addr);
        d.MainIPPort = d.NewMainIPPort = u"23";
        d.ConnectionKind = 3;
        client = new CDeviceTcpClient;
        client->SetNotifyWindow(&window);
        d.TcpClient = client;
        if (!WaitFor([&] { return d.Link().ConnectTcp(); }, 5000, 20))
            return false;
        AttachController(d);
        return true;
    }
    // Ticks the link until `done` holds; before each tick the line falls
    // quiet and what the console answered reaches the device's parser.
    bool RunUntil(CSDevice& d, const std::function<bool()>& done, int maxTicks = 3000)
    {
        return RunLinkTicks(d, window, *client, console->Pid(), done, maxTicks);
    }
    // The lines the console logged.
    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // The console logged a line holding `text` (within `timeoutMs`).
    bool Logged(const std::string& text, int timeoutMs = 3000) const
    {
        return WaitFor(
            [&] {
                for (const std::string& line : LogLines())
                    if (line.find(text) != std::string::npos)
                        return true;
                return false;
            },
            timeoutMs, 10);
    }
};

}  // namespace zvtest
