// What the window benchmarks share: the one Qt application of the benchmark
// program, a scratch program folder with the shipped resources, and the
// arguments of the simulated units of a network scan, and the check that a
// benchmark that sends runs inside the test network.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/cstring.h"
#include "platform/folders.h"
#include "platform/resources.h"
#include "tests/support/netguard.h"

namespace zvbench {

// The benchmarks of one run share one application (a second one would abort).
inline QApplication& App()
{
    if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *running;
    static int argc = 1;
    static char name[] = "zv_bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static auto* app = new QApplication(argc, argv);  // lives for the process
    return *app;
}

// The program, settings and resource folders of a frame made in `dir`.
inline void UseScratchFolders(const QTemporaryDir& dir)
{
    const CString folder = CString::FromUtf8(dir.path().toStdString() + "/");
    platform::SetProgramFolderForTest(folder);
    platform::SetConfigFolderForTest(folder);
    platform::SetResourceFolderForTest(CString::FromUtf8(ZV_SOURCE_DIR "/res/"));
    platform::ReloadResStrings();
}

// Unit `i` of a scanned network: NX2800 encoders and decoders answering the
// scan packet, every fourth an NX470 decoder answering discovery and its
// console. `macPrefix` keeps the MACs of different benchmarks apart.
inline std::vector<std::string> ScanUnitArgs(int i, const char* macPrefix)
{
    char mac[32];
    std::snprintf(mac, sizeof mac, "%s:%02X:%02X", macPrefix, (i >> 8) & 0xFF, i & 0xFF);
    const std::string name = "Unit" + std::to_string(i + 1);
    if (i % 4 == 3)
        return {"--product", "ZV-NX470DEC", "--name", name, "--id", std::to_string(i + 1), "--console-model",
                "ZV-NX470DEC", "--status-form", "unit", "--mac", mac};
    return {"--avoip", i % 2 ? "dec" : "enc", "--name", name, "--group", std::to_string(i + 1), "--mac", mac,
            "--console", "off"};
}

// True inside the private namespaces of tests/netns/zvnet.sh with at least
// `hostsNeeded` hosts; otherwise the benchmark is skipped with the reason.
inline bool InTestNetwork(benchmark::State& state, size_t hostsNeeded)
{
    std::string why;
    if (!zvtest::InPrivateNetns(&why)) {
        state.SkipWithError(("refusing to run outside a private network namespace (" + why +
                             "); run it through tests/netns/zvnet.sh")
                                .c_str());
        return false;
    }
    if (zvtest::NetnsHosts().size() < hostsNeeded) {
        state.SkipWithError(("needs " + std::to_string(hostsNeeded) + " hosts: tests/netns/zvnet.sh --hosts " +
                             std::to_string(hostsNeeded))
                                .c_str());
        return false;
    }
    return true;
}

}  // namespace zvbench
