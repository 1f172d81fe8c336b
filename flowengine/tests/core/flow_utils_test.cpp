// The shared utilities: stream ids in both layouts, report columns with the sentinels, rounding,
// frame gaps, big-endian fields, address matching and the waits on the engine's clock.
#include "core/flow_utils.h"
#include "core_test_support.h"

#include <cstring>

namespace {

using namespace RillwayApi;
using core_test::EngineCoreTest;

TEST(StreamIdTest, BothLayoutsReadBackWhatTheyMake) {
    struct Case {
        uint32_t hub, slot, port, stream;
        int32_t cardType;
        uint32_t upper;
    };
    const Case cases[] = {
        {5, 3, 1, 5, 2, 311},             // 3 + 1 x 20 + 1 x 32 + 1 x 256
        {0, 0, 0, 1, 2, 0},               //
        {1, 11, 7, 0xFFFF, 2, 255},       // 11 + 20 + 224
        {7, 12, 3, 9, 23, 12 + 60 + 256}, // no port term
        {4, 1, 2, 9, 44, 1 + 256},
        {9, 2, 0, 4, 24, 2 + 20 + 512},
        {2, 4, 0, 4, 34, 4 + 40},
        {1, 4, 0, 4, 43, 24},
    };
    for (const Case& c : cases) {
        const uint32_t id = MakeStreamId(c.hub, c.slot, c.port, c.stream, c.cardType);
        EXPECT_EQ(id >> 16, c.upper) << c.cardType << " " << c.hub;
        EXPECT_EQ(id & 0xFFFF, c.stream);
        const StreamIdParts parts = SplitStreamId(id, c.cardType);
        EXPECT_EQ(parts.hub, c.hub) << c.cardType << " " << c.hub;
        EXPECT_EQ(parts.slot, c.slot);
        EXPECT_EQ(parts.port, StreamIdOmitsPort(c.cardType) ? 0u : c.port);
        EXPECT_EQ(parts.streamIndex, c.stream);
    }
    const StreamIdParts parts = SplitStreamId((291u << 16) | 5, 2);
    EXPECT_EQ(parts.port, 1u);
    EXPECT_EQ(parts.slot, 3u);
    EXPECT_EQ(parts.hub, 4u);
    EXPECT_EQ(parts.streamIndex, 5u);
    // The stream index keeps its low 16 bits only.
    EXPECT_EQ(MakeStreamId(0, 1, 0, 0x12345, 2), (1u << 16) | 0x2345);
}

TEST(ReportColumnTest, FifteenCharactersLeftAlignedWithTheSentinels) {
    EXPECT_EQ(FormatReportU64(0xFFFFFFFFFFFFFFFEull), std::string(15, ' '));
    EXPECT_EQ(FormatReportU64(0xFFFFFFFFFFFFFFFFull), "N/A            ");
    EXPECT_EQ(FormatReportU64(42), "42             ");
    EXPECT_EQ(FormatReportU64(18446744073709551613ull), "18446744073709551613");
    EXPECT_EQ(FormatReportSigned64(-1), "N/A            ");
    EXPECT_EQ(FormatReportSigned64(-2), std::string(15, ' '));
    EXPECT_EQ(FormatReportSigned64(-3), "-3             ");
    EXPECT_EQ(FormatReportDouble(-1.0), "N/A            ");
    EXPECT_EQ(FormatReportDouble(-2.0), std::string(15, ' '));
    EXPECT_EQ(FormatReportDouble(12.34567), "12.346         ");
    EXPECT_EQ(FormatReportDouble(-0.5), "-0.500         ");
    EXPECT_EQ(FormatReportUnsigned(-1), "N/A            ");
    EXPECT_EQ(FormatReportUnsigned(-2), std::string(15, ' '));
    EXPECT_EQ(FormatReportUnsigned(-3), "4294967293     ");
    EXPECT_EQ(FormatReportText("Flow 1"), "Flow 1         ");
    char buffer[32];
    FormatReportU64(buffer, 7);
    EXPECT_STREQ(buffer, "7              ");
    EXPECT_TRUE(IsCounterUnavailable(0xFFFFFFFF, 0xFFFFFFFF));
    EXPECT_TRUE(IsCounterUnavailable(0xFFFFFFFE, 0xFFFFFFFF));
    EXPECT_FALSE(IsCounterUnavailable(0xFFFFFFFF, 0x7FFFFFFF));
}

TEST(NumberTest, RoundingAndCounterWords) {
    EXPECT_EQ(RoundToNearest(2.5), 2u);
    EXPECT_EQ(RoundToNearest(2.51), 3u);
    EXPECT_EQ(RoundToNearest(0.0), 0u);
    EXPECT_EQ(RoundToMultipleOf8(12), 16u);
    EXPECT_EQ(RoundToMultipleOf8(11.9), 8u);
    EXPECT_EQ(RoundToMultipleOf8(3.9), 0u);
    EXPECT_EQ(RoundToMultipleOf8(16), 16u);
    EXPECT_EQ(U64FromHighLow({1, 2}), (1ull << 32) | 2);
    EXPECT_DOUBLE_EQ(U64ToDouble(2, 3), 2 * 4294967296.0 + 3);
    uint32_t counter = 5;
    AddCountAtLeastOne(0, counter);
    AddCountAtLeastOne(4, counter);
    EXPECT_EQ(counter, 10u);
}

TEST(NumberTest, FloatDiffersLowersTheStoredValueWithinTheTolerance) {
    float stored = 1.0F;
    EXPECT_TRUE(FloatDiffers(stored, 0.5F));
    EXPECT_FLOAT_EQ(stored, 1.0F);
    stored = 1.000005F;
    EXPECT_FALSE(FloatDiffers(stored, 1.0F));
    EXPECT_FLOAT_EQ(stored, 1.0F);
    stored = 0.5F;
    EXPECT_FALSE(FloatDiffers(stored, 1.0F));
    EXPECT_FLOAT_EQ(stored, 0.5F);
}

using FrameGapTest = EngineCoreTest;

TEST_F(FrameGapTest, GapIsThePeriodSplitIntoWholeTicks) {
    struct Case {
        uint32_t tick, rate, gap;
    };
    const Case cases[] = {
        {7, 148809, 7},     // period 6720 = 960 ticks
        {4, 100000000, 5},  // period 10: 2.5 ticks round down to 2
        {4, 90909090, 3},   // period 11: 2.75 ticks round up to 3
        {100, 3, 100},      // period 333333333
        {8, 1000000000, 1}, // period 1, shorter than half a tick: one tick
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameGapForRate(c.tick, c.rate), c.gap) << c.tick << " " << c.rate;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(FrameGapTest, ZeroRateOrTickRaisesInsteadOfDividing) {
    EXPECT_EQ(FrameGapForRate(8, 0), 0u);
    EXPECT_EQ(FrameGapForRate(0, 1000), 0u);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].code, kErrorOutOfRange);
    EXPECT_EQ(errors[0].severity, kSeverityError);
}

using FieldTest = EngineCoreTest;

TEST_F(FieldTest, BigEndianFieldsAndTheVariableStep) {
    uint8_t bytes[6] = {};
    WriteBigEndian48(bytes, 0xFFFF'0011'2233'4455ull);
    EXPECT_EQ(std::memcmp(bytes, "\x00\x11\x22\x33\x44\x55", 6), 0);
    EXPECT_EQ(ReadBigEndian48(bytes), 0x0011'2233'4455ull);
    EXPECT_EQ(ReadBigEndian32At2(bytes), 0x22334455u);
    EXPECT_EQ(ReadBigEndian16(bytes + 1), 0x1122);
    WriteBigEndian32(bytes, 0xA1B2C3D4);
    EXPECT_EQ(ReadBigEndian32(bytes), 0xA1B2C3D4u);

    struct Case {
        int32_t value;
        const char* field;
    };
    const Case cases[] = {
        {0x00010203, "\xEE\xEE\xEE\x01\x02\x03"}, {0x02010203, "\xEE\x01\x02\x03\xEE\xEE"},
        {0x04010203, "\x02\x03\xEE\xEE\xEE\xEE"}, // the top byte falls off the front
        {0x05010203, "\x03\xEE\xEE\xEE\xEE\xEE"}, {0x06010203, "\xEE\xEE\xEE\xEE\xEE\xEE"},
    };
    for (const Case& c : cases) {
        uint8_t field[6];
        std::memset(field, 0xEE, sizeof field);
        WriteVariableStep(field, c.value);
        EXPECT_EQ(std::memcmp(field, c.field, 6), 0) << std::hex << c.value;
    }
    uint8_t field[6] = {};
    errorAnswers = {kAnswerIgnore};
    WriteVariableStep(field, -1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "Variable step must be equal or greater than zero");
    EXPECT_EQ(errors[0].code, kErrorOutOfRange);
}

TEST(AddressTest, NetworksVlansAndCopies) {
    const uint8_t ip[4] = {10, 1, 2, 3};
    const uint8_t mask[4] = {255, 255, 0, 0};
    EXPECT_TRUE(AddressInNetwork(ip, mask, reinterpret_cast<const uint8_t*>("\x0A\x01\x09\x09")));
    EXPECT_FALSE(AddressInNetwork(ip, mask, reinterpret_cast<const uint8_t*>("\x0A\x02\x02\x03")));
    // Gateway, mask, 4 bytes, network.
    uint8_t other[16] = {10, 1, 0, 1, 255, 0, 0, 0, 0, 0, 0, 0, 11, 0, 0, 0};
    uint8_t match[16] = {11, 0, 0, 1, 255, 255, 0, 0, 0, 0, 0, 0, 10, 1, 0, 0};
    EXPECT_EQ(FindNetworkForAddress({other, match}, ip), match);
    EXPECT_EQ(FindNetworkForAddress({other}, ip), nullptr);

    uint8_t a[16] = {0x20, 0x01, 0x0d, 0xb8, 0xff};
    uint8_t b[16] = {0x20, 0x01, 0x0d, 0xb8, 0xf0};
    EXPECT_TRUE(IPv6InSameNetwork(a, b, 36, 36));
    EXPECT_FALSE(IPv6InSameNetwork(a, b, 37, 37));
    EXPECT_TRUE(IPv6InSameNetwork(a, b, 36, 40)); // each is cut to its own prefix
    EXPECT_FALSE(IPv6InSameNetwork(a, b, 40, 36));
    EXPECT_TRUE(IPv6InSameNetwork(a, b, 0, 0));

    EXPECT_FALSE(IsValidVlanId(0));
    EXPECT_TRUE(IsValidVlanId(1));
    EXPECT_TRUE(IsValidVlanId(4095));
    EXPECT_FALSE(IsValidVlanId(4096));
    EXPECT_TRUE(IsZeroIPv4(reinterpret_cast<const uint8_t*>("\0\0\0\0")));

    uint8_t source[300];
    for (int i = 0; i < 300; ++i) {
        source[i] = static_cast<uint8_t>(i);
    }
    uint8_t copy[3];
    EXPECT_EQ(CopyBytesFrom(copy, source, 257, 3), 3u);
    EXPECT_EQ(copy[0], 1);
    int x = 1, y = 2;
    const std::vector<int*> ports{&x, &y};
    EXPECT_EQ(FindPortByIndex(ports, 1), &y);
    EXPECT_EQ(FindPortByIndex(ports, 2), nullptr);
}

using WaitTest = EngineCoreTest;

TEST_F(WaitTest, WaitWithProgressSleepsInSlicesOfTwoSeconds) {
    WaitWithProgress(4500);
    EXPECT_EQ(time.sleeps, (std::vector<uint32_t>{2000, 2000, 500}));
    time.sleeps.clear();
    WaitWithProgress(0);
    WaitWithProgress(4000);
    EXPECT_EQ(time.sleeps, (std::vector<uint32_t>{2000, 2000}));
}

TEST_F(WaitTest, APendingStopEndsTheWaitBeforeTheNextSlice) {
    time.onSleep = [](uint32_t) { RequestStop(); };
    EXPECT_THROW(WaitWithProgress(4500), CStopByUser);
    EXPECT_EQ(time.sleeps, (std::vector<uint32_t>{2000}));
    time.sleeps.clear();
    EXPECT_THROW(WaitWithProgress(500), CStopByUser);
    EXPECT_TRUE(time.sleeps.empty());
}

TEST_F(WaitTest, CountdownPostsTheSecondsLeft) {
    CountdownWithStatus("IGMP join delay", 2500);
    EXPECT_EQ(time.sleeps, (std::vector<uint32_t>{1000, 1000, 500}));
    ASSERT_EQ(statuses.size(), 3u);
    EXPECT_EQ(statuses[0].text, "IGMP join delay: 3 sec");
    EXPECT_EQ(statuses[1].text, "IGMP join delay: 2 sec");
    EXPECT_EQ(statuses[2].text, "IGMP join delay: 0 sec");
    EXPECT_EQ(statuses[2].code, kStatusText);
}

} // namespace
