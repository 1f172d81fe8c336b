#include "flow_editor/flow_type_change.h"

#include <gtest/gtest.h>

namespace {

using namespace wickmere::flow_editor;

TEST(FlowTypeChange, VlanNetworksTurnPlainTypesIntoTheirTwins) {
    struct Case {
        int32_t type;
        bool tagged;
        int32_t result;
    };
    for (const Case& c :
         {Case{1002, true, 1005}, Case{1003, true, 1006}, Case{1004, true, 1007},
          Case{1008, true, 1009}, Case{1006, true, 1006}, Case{1010, true, 1010},
          Case{1005, false, 1002}, Case{1006, false, 1003}, Case{1007, false, 1004},
          Case{1009, false, 1008}, Case{1003, false, 1003}, Case{2003, true, 2003}}) {
        EXPECT_EQ(AdjustVlanType(c.type, c.tagged), c.result) << c.type << " " << c.tagged;
    }
}

TEST(FlowTypeChange, IPv6TypesCarryTheUpperProtocol) {
    struct Case {
        int32_t type;
        int32_t result;
        int32_t upper; // -1: the flow's own
    };
    for (const Case& c : {Case{1003, 1015, 17}, Case{1006, 1015, 17}, Case{1004, 1015, 6},
                          Case{1007, 1015, 6}, Case{2002, 2008, -1}, Case{2003, 2008, 17},
                          Case{2004, 2008, 6}, Case{1002, 1015, -1}, Case{1010, 1015, -1}}) {
        const IPv6Switch to = IPv6TypeFor(c.type);
        EXPECT_EQ(to.type, c.result) << c.type;
        EXPECT_EQ(to.upperProtocol.value_or(-1), c.upper) << c.type;
    }
}

TEST(FlowTypeChange, MplsTypesByCard) {
    EXPECT_EQ(MplsTypeFor(42), 1012);
    EXPECT_EQ(MplsTypeFor(76), 1012);
    EXPECT_EQ(MplsTypeFor(41), 2005);
    EXPECT_FALSE(MplsTypeFor(40));
    EXPECT_EQ(MplsListTypeFor(42, 17), 1014);
    EXPECT_EQ(MplsListTypeFor(42, 4), 1012);
    EXPECT_EQ(MplsListTypeFor(65, 17), 2007);
    EXPECT_FALSE(MplsListTypeFor(42, 0));
    EXPECT_FALSE(MplsListTypeFor(23, 17));
}

} // namespace
