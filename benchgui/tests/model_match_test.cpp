#include "benchgui/core/model_match.h"

#include <gtest/gtest.h>

#include <array>

namespace benchgui {
namespace {

TEST(ModelMatch, NamesAreCaseSensitiveSubstringsAndNumbersWholeNumbers) {
    const struct {
        const char* model;
        const char* name;
        bool contains, number;
    } cases[] = {
        {"Psi-940A", "Psi-940A", true, true},    {"Psi-940AB", "Psi-940A", true, true},
        {"psi-940a", "Psi-940A", false, false},  {"Lambda-610", "610", true, true},
        {"Lambda-6100", "610", true, false},     {"X610-2", "610", true, true},
        {"Delta-110B", "Delta-110", true, true}, {"", "610", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModelContains(c.model, c.name), c.contains) << c.model << " " << c.name;
        EXPECT_EQ(ModelHasNumber(c.model, c.name), c.number) << c.model << " " << c.name;
    }
    constexpr std::array<std::string_view, 3> wan = {"630", "620", "610"};
    EXPECT_TRUE(ModelContainsAny("Lambda-620", wan));
    EXPECT_FALSE(ModelContainsAny("Lambda-600", wan));
}

} // namespace
} // namespace benchgui
