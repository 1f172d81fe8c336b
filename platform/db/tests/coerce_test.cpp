/*
 * Checks that leadingNumber reads the longest number a text starts with, ignores what follows, and
 * gives 0 where there is none.
 */
#include "db/coerce.h"
#include "db/db_error.h"
#include "db/ole_date.h"

#include <gtest/gtest.h>

namespace tbx::db {
namespace {

TEST(Coerce, LeadingNumber) {
    struct Case {
        const char* text;
        double expected;
    };
    // An exponent counts only with digits: "1e3 frames" is 1000, but "1e" is 1.
    const Case cases[] = {
        {"12", 12}, {"12abc", 12}, {"abc", 0}, {"  -7.5x", -7.5}, {"1e3 frames", 1000},
        {"1e", 1},  {".5", 0.5},   {"", 0},    {"-", 0},          {"+3", 3}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.expected) << c.text;
    }
}

} // namespace
} // namespace tbx::db
