// The well-known port lists of the TCP and UDP pages: row 0 "NONE", then the registry's service
// keywords in list order. A row's index is its index in the pages' lists.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace wickmere::flow_editor {

struct ServiceName {
    std::string_view name;
    int32_t port;
};

namespace detail {
inline constexpr ServiceName kTcpRows[] = {
    {"NONE", 0},
#define PORT_BOTH(name, port) {name, port},
#define PORT_TCP(name, port) {name, port},
#define PORT_UDP(name, port)
#include "flow_editor/well_known_ports.def"
#undef PORT_BOTH
#undef PORT_TCP
#undef PORT_UDP
};
inline constexpr ServiceName kUdpRows[] = {
    {"NONE", 0},
#define PORT_BOTH(name, port) {name, port},
#define PORT_TCP(name, port)
#define PORT_UDP(name, port) {name, port},
#include "flow_editor/well_known_ports.def"
#undef PORT_BOTH
#undef PORT_TCP
#undef PORT_UDP
};
} // namespace detail

inline constexpr std::span<const ServiceName> ServiceNameTable = detail::kTcpRows;
inline constexpr std::span<const ServiceName> UdpServiceNameTable = detail::kUdpRows;

// The first row of a list with that port, or row 0 ("NONE") when none has it.
int32_t ServiceRowOf(std::span<const ServiceName> list, uint32_t port);

} // namespace wickmere::flow_editor
