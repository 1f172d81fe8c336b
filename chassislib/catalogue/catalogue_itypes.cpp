#include "catalogue/catalogue_itypes.h"

#include <algorithm>
#include <cstdio>

namespace qvtbx {

namespace {

constexpr int32_t kParameterRange = -5;

void CopyName(const char* from, char* to, std::size_t size) {
    if (to != nullptr && size > 0) {
        std::snprintf(to, size, "%s", from);
    }
}

} // namespace

const ITypeCatalogueRow* FindIType(int32_t iType) {
    const auto rows = ITypeCatalogueRows();
    const auto it = std::lower_bound(
        rows.begin(), rows.end(), iType,
        [](const ITypeCatalogueRow& row, int32_t wanted) { return row.iType < wanted; });
    if (it == rows.end() || it->iType != iType) {
        return nullptr;
    }
    return &*it;
}

int32_t GetITypeStrings(int32_t iType, char* command, std::size_t commandSize, char* structure,
                        std::size_t structureSize) {
    const ITypeCatalogueRow* row = FindIType(iType);
    if (row == nullptr) {
        return kParameterRange;
    }
    CopyName(row->command, command, commandSize);
    CopyName(row->structure, structure, structureSize);
    return 0;
}

} // namespace qvtbx
