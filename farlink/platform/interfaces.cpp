/*
 * Walks the system's interface list and keeps its IPv4 addresses, converted to host order.
 */
#include "farlink/platform/interfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace farlink::platform {

bool interfaceAddresses(std::vector<uint32_t> &addresses)
{
    addresses.clear();
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;
    for (ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        // An interface without an address has a null ifa_addr, so that test must come before the
        // family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const auto *address = reinterpret_cast<const sockaddr_in *>(entry->ifa_addr);
        addresses.push_back(ntohl(address->sin_addr.s_addr));
    }
    ::freeifaddrs(list);
    return true;
}

} // namespace farlink::platform
