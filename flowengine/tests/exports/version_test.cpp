#include "flowengine/flow_version.h"

#include <gtest/gtest.h>

#include <string>

TEST(FlowVersionTest, NamesTheProductAndItsVersionInBuffersOfTheirExactSize) {
    char product[kRillwayApiProductSize];
    char version[kRillwayApiVersionSize];
    EXPECT_EQ(GetRillwayApiVersion(product, version), 0);
    EXPECT_EQ(std::string(product), "Varnholt Davodedizovize Rillway API");
    EXPECT_EQ(std::string(version), "5.60.5.01");
}
