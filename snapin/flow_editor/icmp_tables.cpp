#include "flow_editor/icmp_tables.h"

#include <algorithm>

namespace wickmere::flow_editor {

std::span<const std::string_view> IcmpCodesOf(uint32_t type) {
    for (const IcmpCodeList& list : IcmpCodeTable) {
        if (list.type == type) {
            return list.codes;
        }
    }
    if (std::ranges::find(kNoCodeTypes, type) != kNoCodeTypes.end()) {
        return kNoCodeCodes;
    }
    return kUnknownCodes;
}

int32_t IcmpCodeRow(uint32_t type, uint32_t code) {
    const auto last = uint32_t(IcmpCodesOf(type).size() - 1);
    return int32_t(std::min(code, last));
}

int32_t IcmpTypeRow(uint32_t type) {
    const auto* row = std::ranges::find_if(IcmpMessageTable,
                                           [type](const IcmpName& n) { return n.value == type; });
    return row != IcmpMessageTable.end() ? int32_t(row - IcmpMessageTable.begin()) : 0;
}

} // namespace wickmere::flow_editor
