// Card data, network interfaces, address conversions and the card's root directory.
#include "cardsvc/cardsvc.h"

#include "cardsvc/wire.h"
#include "detail.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unistd.h>

namespace cardsvc::detail {
namespace {
std::mutex rootMutex;
std::optional<std::string> rootOverride;
} // namespace

void SetRoot(const std::string& root) {
    std::lock_guard lock(rootMutex);
    rootOverride = root;
}

std::string Root() {
    std::lock_guard lock(rootMutex);
    if (rootOverride)
        return *rootOverride;
    const char* env = std::getenv(wire::kRootVariable);
    return env ? env : "";
}

std::string UnderRoot(const std::string& cardPath) { return Root() + cardPath; }

std::optional<std::uint32_t> PortOfInterfaceName(const std::string& name, const std::string& prefix,
                                                 std::uint32_t portCount) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    std::uint64_t port = 0;
    for (std::size_t i = prefix.size(); i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9' || name.size() - prefix.size() > 6)
            return std::nullopt;
        port = port * 10 + static_cast<std::uint64_t>(name[i] - '0');
    }
    if (port >= portCount)
        return std::nullopt;
    return static_cast<std::uint32_t>(port);
}

} // namespace cardsvc::detail

namespace {

struct CardFile {
    card_data_t data{};
    std::uint32_t firstIfIndex = 0;
};

std::optional<CardFile> ReadCardFile() {
    std::ifstream in(cardsvc::detail::UnderRoot(cardsvc::wire::kCardFile));
    if (!in)
        return std::nullopt;
    CardFile card;
    bool havePorts = false;
    std::string line;
    while (std::getline(in, line)) {
        auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        auto number = [&] {
            return static_cast<std::uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        };
        if (key == "ports") {
            card.data.port_cnt = number();
            havePorts = true;
        } else if (key == "prefix") {
            std::snprintf(card.data.intf_prefix, sizeof card.data.intf_prefix, "%s", value.c_str());
        } else if (key == "link") {
            card.data.link_type = number();
        } else if (key == "streams") {
            card.data.stream_limit = number();
        } else if (key == "ifindex") {
            card.firstIfIndex = number();
        }
    }
    if (!havePorts)
        return std::nullopt;
    return card;
}

} // namespace

extern "C" {

int card_get_data(card_data_t* data) {
    auto card = ReadCardFile();
    if (!card || !data)
        return -1;
    *data = card->data;
    return 0;
}

int card_query_intf_index(const char* name, uint32_t* index) {
    auto card = ReadCardFile();
    if (!card || !name || !index)
        return -1;
    auto port =
        cardsvc::detail::PortOfInterfaceName(name, card->data.intf_prefix, card->data.port_cnt);
    if (!port)
        return -1;
    *index = card->firstIfIndex + *port;
    return 0;
}

int card_config_intf(const char* name, const uint8_t addr[4], const uint8_t bcast[4],
                     const uint8_t mask[4]) {
    auto card = ReadCardFile();
    if (!card || !name ||
        !cardsvc::detail::PortOfInterfaceName(name, card->data.intf_prefix, card->data.port_cnt))
        return -1;
    std::string file =
        cardsvc::detail::UnderRoot(std::string(cardsvc::wire::kInterfaceDir) + "/" + name);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return -1;
    out.write(reinterpret_cast<const char*>(addr), 4);
    out.write(reinterpret_cast<const char*>(bcast), 4);
    out.write(reinterpret_cast<const char*>(mask), 4);
    return out ? 0 : -1;
}

uint32_t ip_uchar_to_ulong(const uint8_t bytes[4]) { return cardsvc::wire::GetU32(bytes); }

void ip_ulong_to_uchar(uint32_t addr, uint8_t bytes[4]) { cardsvc::wire::PutU32(bytes, addr); }

uint32_t bitmask_to_netmask(uint32_t bits) {
    if (bits == 0)
        return 0;
    if (bits >= 32)
        return 0xFFFFFFFFu;
    return ~((1u << (32 - bits)) - 1u);
}

uint32_t netmask_to_bitmask(uint32_t mask) {
    uint32_t bits = 0;
    while (bits < 32 && (mask & (0x80000000u >> bits)))
        ++bits;
    return bits;
}

int card_root_path(const char* card_path, char* out, size_t out_len) {
    if (!card_path || card_path[0] != '/' || !out)
        return -1;
    std::string full = cardsvc::detail::UnderRoot(card_path);
    if (full.size() + 1 > out_len)
        return -1;
    std::memcpy(out, full.c_str(), full.size() + 1);
    return 0;
}

} // extern "C"
