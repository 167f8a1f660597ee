/*
 * Walks the system's interface list once and turns each fitting IPv4 address into a record, so an
 * interface with two addresses gives two records.
 */
#include "comm/localaddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "comm/sockutil.h"

bool GetLocalAddresses(std::vector<std::unique_ptr<CNetworkData>>& list)
{
    struct ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0)
        return false;
    int found = 0;
    for (auto* it = all; it; it = it->ifa_next) {
        // An interface without an address has a null pointer here.
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET)
            continue;
        if (!(it->ifa_flags & IFF_UP) || (it->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto* sa = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
        auto rec = std::make_unique<CNetworkData>();
        rec->AdapterName = CString::FromUtf8(it->ifa_name ? it->ifa_name : "");
        rec->IpAddress = CString(comm::FormatIpv4(ntohl(sa->sin_addr.s_addr)));
        rec->AdapterIndex = static_cast<int>(if_nametoindex(it->ifa_name));
        list.push_back(std::move(rec));
        ++found;
    }
    freeifaddrs(all);
    // Counts this call's records only, as the list may have held others before.
    return found > 0;
}
