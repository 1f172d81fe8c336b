#include "benchkit_version.h"

#include <gtest/gtest.h>

#include <string>

TEST(BenchVersionTest, NamesTheLibraryAndItsVersion) {
    char description[64];
    char version[16];
    EXPECT_EQ(RE1242GetAPIVersion(description, version), 0);
    EXPECT_EQ(std::string(description), "Tarnbox Benchkit API");
    EXPECT_EQ(std::string(version), "3.00-23");
}
