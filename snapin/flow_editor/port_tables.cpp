#include "flow_editor/port_tables.h"

#include <algorithm>

namespace wickmere::flow_editor {

int32_t ServiceRowOf(std::span<const ServiceName> list, uint32_t port) {
    const auto row = std::ranges::find_if(
        list, [port](const ServiceName& s) { return s.port == int64_t(port); });
    return row != list.end() ? int32_t(row - list.begin()) : 0;
}

} // namespace wickmere::flow_editor
