// The constant table is built from the same list as the named constants; every row, its name,
// value and place, must stay as the library has always listed them (a lookup by value answers
// the first row of that value, so the order matters too).
#include "catalogue/constant_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// FNV-1a over "name=value\n" of every row in table order.
uint64_t TableDigest() {
    uint64_t hash = 14695981039346656037ULL;
    for (const qvtbx::ConstantRow& row : qvtbx::ConstantRows()) {
        const std::string line = std::string(row.name) + "=" + std::to_string(row.value) + "\n";
        for (const char c : line) {
            hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ULL;
        }
    }
    return hash;
}

TEST(ConstantTableDigest, EveryRowKeepsItsNameValueAndPlace) {
    EXPECT_EQ(qvtbx::ConstantRows().size(), 4303U);
    EXPECT_EQ(TableDigest(), 0x2e993e5ca8c68febULL);
}

} // namespace
