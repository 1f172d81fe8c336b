#include "networks/tester_addresses.h"

#include <algorithm>
#include <array>
#include <memory>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace wickmere {

namespace {

constexpr size_t kHostNameBuffer = 260;

void AddOnce(std::vector<std::string>& list, const in_addr& address) {
    std::array<char, INET_ADDRSTRLEN> text{};
    if (inet_ntop(AF_INET, &address, text.data(), text.size()) == nullptr) {
        return;
    }
    std::string dotted(text.data());
    if (std::find(list.begin(), list.end(), dotted) == list.end()) {
        list.push_back(std::move(dotted));
    }
}

void AddHostNameAddresses(std::vector<std::string>& list) {
    std::array<char, kHostNameBuffer> name{};
    if (gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0') {
        return;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.data(), nullptr, &hints, &found) != 0) {
        return;
    }
    const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> answers(found, freeaddrinfo);
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        AddOnce(list, reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr);
    }
}

void AddInterfaceAddresses(std::vector<std::string>& list) {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        return;
    }
    const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owned(interfaces, freeifaddrs);
    for (const ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next) {
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET ||
            (i->ifa_flags & IFF_UP) == 0 || (i->ifa_flags & IFF_LOOPBACK) != 0) {
            continue;
        }
        AddOnce(list, reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr);
    }
}

} // namespace

std::vector<std::string> LocalTesterAddresses() {
    std::vector<std::string> list;
    AddHostNameAddresses(list);
    AddInterfaceAddresses(list);
    return list;
}

} // namespace wickmere
