// A network scan of 64 and of 256 simulated units by the real main frame
// (offscreen): command 492 "Scan" from the press to the end of the scan, set
// beside the scan's own timer bound (its two waits and 512 ticks of 30 ms);
// `ratio` is the scan time over that bound. In the 64-unit run the hosts
// without a unit are taken off the wire, so the other addresses of the /24
// have no host at all (their probes wait for Linux to give up on ARP).
//
// It broadcasts and probes, so it runs only inside the private namespaces of
// tests/netns/zvnet.sh and refuses anywhere else; the 256-unit run needs 256
// further hosts (244 on 10.77.0.0/24, the rest on 10.77.1.0/24, scanned as the
// additional network):
//   cmake --preset bench && cmake --build --preset bench
//   tests/netns/zvnet.sh --hosts 256 -- build/bench/bench/zv_bench --benchmark_filter=NetworkScan
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/mainfrm.h"
#include "bench/benchsupport.h"
#include "dialogs/dialognetscan.h"
#include "dialogs/dialognetselect.h"
#include "dialogs/scanprogressdlg.h"
#include "platform/folders.h"
#include "platform/modal.h"
#include "platform/resources.h"
#include "scan/networkscan.h"
#include "tests/support/framescan.h"
#include "tests/support/netguard.h"
#include "tests/support/unitsim.h"

namespace {

// The time the scan itself prescribes: 300 ms and 100 ms waits before the
// dialog opens, then 512 ticks of 30 ms before the probe pool may finish.
constexpr double kTimerBoundSeconds = (300 + 100 + NETWORK_SCAN_LAST_TICK * NETWORK_SCAN_TICK_MS) / 1000.0;


// Answers the two dialogs of a scan: the network choice (with the additional
// network when asked) and the scan dialog, which runs until the scan ends.
class ScanPrompts : public platform::ModalHook {
public:
    explicit ScanPrompts(CString additional) : m_additional(std::move(additional)), m_previous(platform::SetModalHook(this)) {}
    ~ScanPrompts() override { platform::SetModalHook(m_previous); }

    int ShowMessageBox(const CString& text, const CString&, UINT) override
    {
        m_error = "unexpected message box: " + text.ToUtf8();
        return IDCANCEL;
    }
    INT_PTR RunDialog(platform::ModalDialog& d) override
    {
        if (d.GetDialogId() == IDD_NET_SELECT) {
            return d.RunModalLoop([&] {
                if (!m_additional.IsEmpty()) {
                    d.ClickItem(IDC_NETSEL_ADDITIONAL);
                    d.TypeItemText(IDC_NETSEL_ADDITIONAL_IP, m_additional);
                }
                d.ClickItem(IDOK);
            });
        }
        if (d.GetDialogId() == IDD_NET_SCAN) {
            return d.RunModalLoop([&] {
                QElapsedTimer t;
                t.start();
                while (!d.IsItemEnabled(IDC_PROGRESS_OK) && t.elapsed() < 600000) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                    QThread::msleep(1);
                }
                m_finishedMs = t.elapsed();
                m_status = d.GetItemText(IDC_PROGRESS_STATUS0).ToUtf8();
                d.ClickItem(IDC_PROGRESS_OK);
            });
        }
        m_error = "unexpected dialog";
        return IDCANCEL;
    }

    std::string m_error;
    std::string m_status;
    qint64 m_finishedMs = -1;

private:
    CString m_additional;
    platform::ModalHook* m_previous;
};

// The simulated units for one run: NX2800 encoders and decoders answering the
// scan packet, every fourth an NX470 unit answering discovery and its console.
std::vector<std::unique_ptr<zvtest::SimUnit>> StartUnits(const std::vector<zvtest::NetnsHost>& hosts, int count,
                                                         std::string& error)
{
    std::vector<std::unique_ptr<zvtest::SimUnit>> units;
    for (int i = 0; i < count; ++i) {
        auto unit =
            std::make_unique<zvtest::SimUnit>(hosts[static_cast<size_t>(i)], zvbench::ScanUnitArgs(i, "3A:C4:17:10"), 20000);
        if (!unit->Ready()) {
            error = "simulated unit Unit" + std::to_string(i + 1) + " did not start";
            break;
        }
        units.push_back(std::move(unit));
    }
    return units;
}

// Takes the hosts from `first` on off the wire (their addresses become empty)
// and puts them back when it goes.
class HostsOffTheWire {
public:
    HostsOffTheWire(const std::vector<zvtest::NetnsHost>& hosts, size_t first) : m_hosts(hosts), m_first(first)
    {
        m_ok = Set("down");
    }
    // A link that went down lost its default route: it comes back with it.
    ~HostsOffTheWire() { Set("up && ip -n %s route replace default dev zv0"); }
    bool Ok() const { return m_ok; }

private:
    bool Set(const std::string& state)
    {
        bool ok = true;
        for (size_t i = m_first; i < m_hosts.size(); ++i) {
            std::string command = "ip -n " + m_hosts[i].ns + " link set zv0 " + state;
            for (size_t at; (at = command.find("%s")) != std::string::npos;)
                command.replace(at, 2, m_hosts[i].ns);
            ok = std::system(command.c_str()) == 0 && ok;
        }
        return ok;
    }
    const std::vector<zvtest::NetnsHost>& m_hosts;
    size_t m_first;
    bool m_ok = false;
};

void BM_NetworkScan(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    if (!zvbench::InTestNetwork(state, static_cast<size_t>(count)))
        return;
    const auto hosts = zvtest::NetnsHosts();
    zvbench::App();
    HostsOffTheWire empty(hosts, static_cast<size_t>(count));
    if (!empty.Ok()) {
        state.SkipWithError("the hosts without a unit could not be taken off the wire");
        return;
    }
    std::string error;
    auto units = StartUnits(hosts, count, error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const bool additional = count > 244;
    int found = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        zvbench::UseScratchFolders(dir);
        auto frame = std::make_unique<CMainFrame>();
        if (frame->OnCreate() != 0) {
            state.SkipWithError("the main frame could not be created");
            return;
        }
        ScanPrompts prompts(additional ? CString(u"10.77.1.0") : CString());
        const auto start = std::chrono::steady_clock::now();
        zvtest::RunScanCommand(*frame, 120000);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (!prompts.m_error.empty() || prompts.m_finishedMs < 0) {
            state.SkipWithError(prompts.m_error.empty() ? "the scan dialog did not run" : prompts.m_error.c_str());
            return;
        }
        found = frame->Session().m_scan.m_nTxCount + frame->Session().m_scan.m_nRxCount + static_cast<int>(frame->Session().m_scan.m_arrEncoders.size() +
                                                                          frame->Session().m_scan.m_arrDecoders.size());
        state.counters["scan_s"] = seconds;
        state.counters["bound_s"] = kTimerBoundSeconds;
        state.counters["over_bound_s"] = seconds - kTimerBoundSeconds;
        state.counters["ratio"] = seconds / kTimerBoundSeconds;
        frame.reset();
    }
    state.counters["units"] = count;
    state.counters["found"] = found;
    if (found != count)
        state.SkipWithError(("found " + std::to_string(found) + " of " + std::to_string(count) + " units").c_str());
}
BENCHMARK(BM_NetworkScan)->Arg(64)->Arg(256)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}  // namespace
