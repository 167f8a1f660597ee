// Guard for tests that send datagrams, broadcast or probe: they may run only
// inside the private namespaces made by tests/netns/zvnet.sh.
#pragma once

#include <string>
#include <vector>

namespace zvtest {

// True when this process is in a private network namespace: not the one the
// runner started in, not init's, and with no interface but loopback and the
// runner's own "zv" links. `why` says what failed.
bool InPrivateNetns(std::string* why);

struct NetnsHost {
    std::string ns;
    std::string addr;
};

// The simulated-unit hosts the runner made (ZV_NETNS_HOSTS / ZV_NETNS_ADDRS).
std::vector<NetnsHost> NetnsHosts();
// This process's own address in the test network.
std::string NetnsSelfAddr();
// The second network of `zvnet.sh --net2`: its hosts and this process's
// address there (empty without it).
std::vector<NetnsHost> NetnsHosts2();
std::string NetnsSelfAddr2();

}  // namespace zvtest
