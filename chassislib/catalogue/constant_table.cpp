#include "catalogue/constant_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace qvtbx {

namespace {

// Row indexes sorted by name, and by value with the first row of each value kept, so that both
// lookups answer what a scan in table order answers.
struct ConstantIndex {
    std::vector<uint16_t> byName;
    std::vector<uint16_t> byValue;

    ConstantIndex() {
        const auto rows = ConstantRows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            byName.push_back(static_cast<uint16_t>(i));
        }
        byValue = byName;
        std::sort(byName.begin(), byName.end(), [&](uint16_t a, uint16_t b) {
            return std::strcmp(rows[a].name, rows[b].name) < 0;
        });
        std::stable_sort(byValue.begin(), byValue.end(),
                         [&](uint16_t a, uint16_t b) { return rows[a].value < rows[b].value; });
        byValue.erase(
            std::unique(byValue.begin(), byValue.end(),
                        [&](uint16_t a, uint16_t b) { return rows[a].value == rows[b].value; }),
            byValue.end());
    }
};

const ConstantIndex& Index() {
    static const ConstantIndex index;
    return index;
}

} // namespace

std::optional<int32_t> FindConstant(std::string_view name) {
    const auto rows = ConstantRows();
    const auto& byName = Index().byName;
    const auto it = std::lower_bound(byName.begin(), byName.end(), name,
                                     [&](uint16_t row, std::string_view wanted) {
                                         return std::string_view(rows[row].name) < wanted;
                                     });
    if (it == byName.end() || rows[*it].name != name) {
        return std::nullopt;
    }
    return rows[*it].value;
}

const char* FirstConstantNamed(int32_t value) {
    const auto rows = ConstantRows();
    const auto& byValue = Index().byValue;
    const auto it =
        std::lower_bound(byValue.begin(), byValue.end(), value,
                         [&](uint16_t row, int32_t wanted) { return rows[row].value < wanted; });
    if (it == byValue.end() || rows[*it].value != value) {
        return nullptr;
    }
    return rows[*it].name;
}

int32_t LookupConstant(char* text, std::size_t size) {
    if (text == nullptr || size == 0) {
        return 0;
    }
    const std::optional<int32_t> value = FindConstant(std::string_view(text, strnlen(text, size)));
    std::snprintf(text, size, "%d", static_cast<int>(value.value_or(0)));
    return value.has_value() ? 1 : 0;
}

int32_t LookupConstantName(int32_t value, char* name, std::size_t size) {
    const char* found = FirstConstantNamed(value);
    if (found == nullptr || name == nullptr || size == 0) {
        return 0;
    }
    std::snprintf(name, size, "%s", found);
    return 1;
}

const char* CardModelConstantName(int32_t code, CardModelNaming naming) {
    for (const CardModelNameRow& row : CardModelNameRows()) {
        if (row.code == code) {
            return naming == CardModelNaming::TextLink ? row.textLinkName : row.messageLinkName;
        }
    }
    return nullptr;
}

} // namespace qvtbx
