/*
 * Walks the system's interface list and appends each matching IPv4 address as text to the caller's
 * list, which is not cleared first.
 */
#include "app/localadapters.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

bool ListLocalAdapterAddresses(std::vector<CString>& out)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        // An interface can have no address at all, so the null test must precede the family test.
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET)
            continue;
        if (!(it->ifa_flags & IFF_UP) || (it->ifa_flags & IFF_LOOPBACK))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* sin = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
        if (inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text))
            out.push_back(CString(text));
    }
    freeifaddrs(list);
    return true;
}
