#include "linerates.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using Conversion = int32_t (*)(int32_t, int32_t, int32_t);

struct Case {
    const char* name;
    Conversion function;
    int32_t a;
    int32_t b;
    int32_t dic;
    int32_t expected;
};

// Worked values of the conversions, including the rounding and padding corner cases.
const Case kCases[] = {
    {"R_fps_ifg 64 no pad", hw_XGbE_R_fps_ifg, 64, 12, 0, 14880952},
    {"R_fps_ifg 65 pad 3", hw_XGbE_R_fps_ifg, 65, 12, 0, 14204545},
    {"R_fps_ifg 65 dic", hw_XGbE_R_fps_ifg, 65, 12, 1, 14705882},
    {"R_fps_ifg 1518", hw_XGbE_R_fps_ifg, 1518, 12, 0, 811688},
    {"R_fps_ifg 1518 dic", hw_XGbE_R_fps_ifg, 1518, 12, 1, 812743},
    {"W_fps_ifg 64", hw_XGbE_W_fps_ifg, 64, 12, 0, 13586956},
    {"W_fps_ifg 64 dic", hw_XGbE_W_fps_ifg, 64, 12, 1, 13818027},
    {"W_fps_ifg 1518", hw_XGbE_W_fps_ifg, 1518, 12, 0, 754270},
    {"W_fps_ifg 1518 dic", hw_XGbE_W_fps_ifg, 1518, 12, 1, 754690},
    {"R_gap_fps rounds down", hw_XGbE_R_gap_fps, 64, 14880952, 0, 12},
    {"R_gap_fps half rounds up", hw_XGbE_R_gap_fps, 64, 256, 0, 4882741},
    {"W_gap_fps max rate", hw_XGbE_W_gap_fps, 64, 13586956, 0, 12},
    {"W_gap_fps max rate dic", hw_XGbE_W_gap_fps, 64, 13818027, 1, 12},
    {"R_gap_load 50", hw_XGbE_R_gap_load, 64, 50, 0, 96},
    {"W_gap_load 50", hw_XGbE_W_gap_load, 64, 50, 0, 103},
    {"W_gap_load 50 dic", hw_XGbE_W_gap_load, 64, 50, 1, 102},
    {"R_gap_load 100", hw_XGbE_R_gap_load, 64, 100, 0, 12},
    {"R_gap_load 100 dic", hw_XGbE_R_gap_load, 64, 100, 1, 12},
    {"W_gap_load 100", hw_XGbE_W_gap_load, 64, 100, 0, 12},
    {"W_gap_load 100 dic", hw_XGbE_W_gap_load, 64, 100, 1, 12},
    {"R_gap_load 1518 10", hw_XGbE_R_gap_load, 1518, 10, 0, 13874},
    {"W_gap_load 1518 10", hw_XGbE_W_gap_load, 1518, 10, 0, 14919},
};

TEST(LineRates, WorkedValues) {
    for (const Case& c : kCases) {
        EXPECT_EQ(c.function(c.a, c.b, c.dic), c.expected) << c.name;
    }
}

// A zero rate or byte total has no meaningful answer; it must not trap or invoke undefined
// conversions (the sanitizer build checks the latter).
TEST(LineRates, DegenerateInputsAnswerZero) {
    EXPECT_EQ(hw_XGbE_R_gap_fps(64, 0, 0), 0);
    EXPECT_EQ(hw_XGbE_W_gap_fps(64, 0, 0), 0);
    EXPECT_EQ(hw_XGbE_W_gap_fps(64, 0, 1), 0);
    EXPECT_EQ(hw_XGbE_R_gap_load(64, 0, 0), 0);
    EXPECT_EQ(hw_XGbE_R_fps_ifg(-8, 0, 1), 0);
    EXPECT_EQ(hw_XGbE_W_fps_ifg(-28, 0, 1), 0);
}

// Callers resolve the conversions by name from the shared library, with C linkage.
TEST(LineRates, ExportedByNameAndOrdinal) {
    void* handle = dlopen("liblinerates.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr) << dlerror();
    int expected_ordinal = 1;
    for (const auto& entry : linerates::kOrdinals) {
        EXPECT_EQ(entry.ordinal, expected_ordinal++);
        EXPECT_EQ(dlsym(handle, entry.name), reinterpret_cast<void*>(entry.function)) << entry.name;
    }
    dlclose(handle);
}

} // namespace
