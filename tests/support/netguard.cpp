/*
 * Decides whether the process runs in a private test network, and reads that network's hosts and
 * addresses from environment variables. The decision compares the namespace links under /proc and
 * then looks through the interfaces, giving up at the first failed check. The readers do not ask
 * for that decision themselves, so a test has to call InPrivateNetns before it sends anything.
 */
#include "tests/support/netguard.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace zvtest {

static std::string NetnsOf(const char* path)
{
    char buf[128];
    // readlink adds no terminating zero, so the string is built from the returned length.
    ssize_t n = readlink(path, buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    return std::string(buf, static_cast<size_t>(n));
}

bool InPrivateNetns(std::string* why)
{
    auto fail = [&](const std::string& reason) {
        if (why)
            *why = reason;
        return false;
    };
    std::string self = NetnsOf("/proc/self/ns/net");
    if (self.empty())
        return fail("cannot read this process's network namespace");
    const char* host = std::getenv("ZV_HOST_NETNS");
    if (!host || !*host)
        return fail("not started by tests/netns/zvnet.sh (ZV_HOST_NETNS is not set)");
    if (self == host)
        return fail("still in the namespace the runner started in");
    // A link that cannot be read, as is usual for init without privileges, gives an empty string
    // and is skipped; this check can refuse but never proves privacy alone.
    for (const char* initPath : {"/proc/1/ns/net", "/proc/2/ns/net"}) {
        std::string init = NetnsOf(initPath);
        if (!init.empty() && init == self)
            return fail("in the machine's own network namespace");
    }
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return fail("cannot list the interfaces");
    std::string foreign;
    for (auto* it = list; it; it = it->ifa_next) {
        std::string name = it->ifa_name ? it->ifa_name : "";
        // getifaddrs may list an interface once per address; one foreign entry is enough to
        // refuse.
        if ((it->ifa_flags & IFF_LOOPBACK) || name.rfind("zv", 0) == 0)
            continue;
        foreign = name;
        break;
    }
    freeifaddrs(list);
    if (!foreign.empty())
        return fail("interface " + foreign + " does not belong to the test network");
    return true;
}

static std::vector<std::string> Words(const char* env)
{
    std::vector<std::string> out;
    const char* v = std::getenv(env);
    if (!v)
        return out;
    std::istringstream in(v);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

static std::vector<NetnsHost> HostsOf(const char* namesEnv, const char* addrsEnv)
{
    std::vector<std::string> names = Words(namesEnv);
    std::vector<std::string> addrs = Words(addrsEnv);
    std::vector<NetnsHost> out;
    // Names and addresses pair up by position, and the shorter list sets the count: three names
    // with two addresses give two hosts.
    for (size_t i = 0; i < names.size() && i < addrs.size(); ++i)
        out.push_back({names[i], addrs[i]});
    return out;
}

std::vector<NetnsHost> NetnsHosts()
{
    return HostsOf("ZV_NETNS_HOSTS", "ZV_NETNS_ADDRS");
}

std::vector<NetnsHost> NetnsHosts2()
{
    return HostsOf("ZV_NETNS_HOSTS2", "ZV_NETNS_ADDRS2");
}

std::string NetnsSelfAddr()
{
    const char* v = std::getenv("ZV_NETNS_SELF_ADDR");
    return v ? v : "";
}

std::string NetnsSelfAddr2()
{
    const char* v = std::getenv("ZV_NETNS_SELF_ADDR2");
    return v ? v : "";
}

}  // namespace zvtest
