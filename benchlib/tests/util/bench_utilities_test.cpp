// Rate and gap conversions, the IP header checksum, the firmware display text, the WAN speed
// table and the copy without white space.
#include "util/bench_utilities.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace benchlib;

TEST(BenchUtilitiesTest, FrameRateCountsGapFrameAndOverheadBits) {
    struct Case {
        int32_t frame_size;
        int32_t gap;
        uint32_t line_speed;
        uint32_t expected;
    };
    const Case cases[] = {
        {64, 96, 100000000, 148810},   // 672 bits a frame
        {64, 96, 1544000, 2539},       // no overhead below 10 Mbit/s: 608 bits
        {1518, 96, 10000000, 813},     // 12,304 bits
        {64, 8, 4000000, 7042},        // Token Ring: 48 bits of overhead, 568 bits
        {0, 0, 1000000, 1000000},      // no bits at all count as one
        {64, 96, 1000000000, 1488095}, // 1,488,095.2
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BenchFrameRate(c.frame_size, c.gap, c.line_speed), c.expected)
            << c.frame_size << " bytes at " << c.line_speed;
    }
}

TEST(BenchUtilitiesTest, GapBitsNeverFallBelowTheLinesLeastGap) {
    EXPECT_EQ(BenchGapBits(119048, 64, 100000000), 264u);
    EXPECT_EQ(BenchGapBits(148810, 64, 100000000), 96u);
    EXPECT_EQ(BenchGapBits(200000, 64, 100000000), 96u) << "more than the line carries";
    EXPECT_EQ(BenchGapBits(0, 64, 100000000), 100000000u);
    EXPECT_EQ(BenchGapBits(2000000, 64, 1000000000), 64u);
    EXPECT_EQ(BenchGapBits(30000, 64, 16000000), 40u);
    EXPECT_EQ(BenchGapBits(7100, 64, 4000000), 8u);
}

TEST(BenchUtilitiesTest, IpHeaderChecksumIsStoredAndReturned) {
    // 45 00 00 73 00 00 40 00 40 11 .. .. c0 a8 00 01 c0 a8 00 c7
    BenchIpHeader header{};
    header.TypeOfService = 0;
    header.TotalLength = 0x0073;
    header.Identification = 0;
    header.FlagsOffset = 0x4000;
    header.TimeToLive = 0x40;
    header.Protocol = 0x11;
    header.Checksum = 0x1234; // taken as zero
    header.Source = 0xC0A80001;
    header.Destination = 0xC0A800C7;
    EXPECT_EQ(BenchIpHeaderChecksum(header), 0xB861);
    EXPECT_EQ(header.Checksum, 0xB861);
}

TEST(BenchUtilitiesTest, FirmwareTextShowsReleaseAndActiveMark) {
    EXPECT_EQ(BenchFirmwareText("A0012345"), "3.45.012.0 - Active");
    EXPECT_EQ(BenchFirmwareText("B0012345"), "3.45.012.0");
    EXPECT_EQ(BenchFirmwareText(""), "(Not Available)");
    EXPECT_EQ(BenchFirmwareText("A00"), "A00");
}

TEST(BenchUtilitiesTest, NearestWanLineSpeedPrefersTheLowerSpeedOnATie) {
    EXPECT_EQ(NearestWanLineSpeed(100), 19200u);
    EXPECT_EQ(NearestWanLineSpeed(9000000), 8192000u);
    EXPECT_EQ(NearestWanLineSpeed(64000), 64000u);
    EXPECT_EQ(NearestWanLineSpeed(96000), 64000u);
    EXPECT_EQ(NearestWanLineSpeed(96001), 128000u);
    EXPECT_EQ(NearestWanLineSpeed(8192000), 8192000u);
}

TEST(BenchUtilitiesTest, CopyWithoutSpacesStopsAtTheCountWithoutTerminator) {
    char out[8];
    std::memset(out, 'x', sizeof out);
    BenchCopyWithoutSpaces(out, " a b c", 2);
    EXPECT_EQ(std::string(out, 3), "abx");
    std::memset(out, 'x', sizeof out);
    BenchCopyWithoutSpaces(out, "a\tb", 5);
    EXPECT_STREQ(out, "ab");
    std::memset(out, 'x', sizeof out);
    BenchCopyWithoutSpaces(out, "abc", 0);
    EXPECT_EQ(out[0], 'x');
}

} // namespace
