// The addresses a learning switch reads from a port whose frames come from a stream table: each
// active stream's destination and source in turn, unless the port's fill pattern gives them.
#include "frame_contents.h"

#include <gtest/gtest.h>

using namespace chassis_sim;

namespace {

MacAddress Station(uint8_t last) { return {0x00, 0x10, 0x94, 0x00, 0x00, last}; }

TEST(StreamAddressesTest, FramesTakeTheStreamsAddressesInTurnUnlessTheFillGivesThem) {
    FrameContents contents;
    EXPECT_EQ(contents.Patterns(), 1U);
    contents.stream_addresses = {{Station(2), Station(1)}, {Station(4), Station(3)}};
    EXPECT_EQ(contents.Patterns(), 2U);
    EXPECT_EQ(contents.Destination(0), Station(2));
    EXPECT_EQ(contents.Source(0), Station(1));
    EXPECT_EQ(contents.Destination(3), Station(4));
    EXPECT_EQ(contents.Source(3), Station(3));
    contents.fill.assign(60, 0x55);
    EXPECT_EQ(contents.Patterns(), 1U);
    EXPECT_EQ(contents.Source(1), (MacAddress{0x55, 0x55, 0x55, 0x55, 0x55, 0x55}));
}

} // namespace
