// Card capability groups and per-card limits over every card model code the engine meets, the
// burst checks at their limits, average latency and the latency clock.
#include "core_test_support.h"
#include "port_test_support.h"

#include "core/flow_settings.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using port_test::TestPort;
using namespace RillwayApi;

std::vector<int32_t> CodesUnderTest() {
    std::vector<int32_t> codes;
    for (int32_t code = 0; code <= 80; ++code) {
        codes.push_back(code);
    }
    codes.insert(codes.end(), {120, 130, 440, 9876});
    return codes;
}

std::set<int32_t> Range(int32_t first, int32_t last, std::set<int32_t> more = {}) {
    for (int32_t code = first; code <= last; ++code) {
        more.insert(code);
    }
    return more;
}

std::set<int32_t> Join(std::set<int32_t> a, const std::set<int32_t>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

const std::set<int32_t> kGigaloft =
    Join(Join(Range(47, 50, {41, 42}), Range(56, 63, {65, 66, 67})), Range(69, 76));

struct PredicateCase {
    const char* name;
    bool (TestPort::*predicate)() const;
    std::set<int32_t> codes;
};

class PortCapabilityTest : public core_test::EngineCoreTest {};

TEST_F(PortCapabilityTest, EveryPredicateHoldsExactlyForItsCodes) {
    const std::vector<PredicateCase> cases = {
        {"IsGigaloftCard", &TestPort::IsGigaloftCard, kGigaloft},
        {"IsGigaloftNonAtmCard", &TestPort::IsGigaloftNonAtmCard,
         Join(Join(Range(47, 50, {41, 42}), {56, 57, 58, 63, 65, 66, 67}), Range(69, 76))},
        {"IsGigaloftEthernetCard", &TestPort::IsGigaloftEthernetCard,
         Range(69, 76, {42, 47, 49, 50, 63, 66, 67})},
        {"IsLabelCapableCard",
         &TestPort::IsLabelCapableCard,
         {41, 42, 47, 56, 58, 60, 62, 63, 67, 70, 72, 73, 74, 76}},
        {"IsGigaloftEthernetOrDelta110Card", &TestPort::IsGigaloftEthernetOrDelta110Card,
         Range(66, 76, {40, 42, 47, 49, 50, 63})},
        {"IsGigaloftOrDelta110Card", &TestPort::IsGigaloftOrDelta110Card,
         Join(kGigaloft, {40, 68})},
        {"IsGigaloftOrDelta110FamilyCard", &TestPort::IsGigaloftOrDelta110FamilyCard,
         Join(kGigaloft, {40, 68, 120, 130})},
        {"IsDelta110FamilyCard", &TestPort::IsDelta110FamilyCard, {40, 68, 120, 130}},
        {"IsDelta110Card", &TestPort::IsDelta110Card, {40, 68}},
        {"IsDelta160FamilyCard", &TestPort::IsDelta160FamilyCard, {32, 38, 9876}},
        {"IsDelta170FamilyCard", &TestPort::IsDelta170FamilyCard, {42, 47, 49, 50, 63}},
        {"IsTenGigabitGigaloftCard", &TestPort::IsTenGigabitGigaloftCard, {56, 65, 66, 67, 75, 76}},
        {"SupportsDhcp", &TestPort::SupportsDhcp, Range(66, 76, {40, 120, 130})},
        {"UsesShortStreamIdLayout", &TestPort::UsesShortStreamIdLayout, {23, 24, 34, 43, 44}},
        {"IsKappa430OrDelta110Card", &TestPort::IsKappa430OrDelta110Card, {23, 40, 68}},
        {"SupportsRateReading", &TestPort::SupportsRateReading,
         Join(Join(Range(56, 63, {23, 24, 30, 32, 34, 35, 36, 38, 40, 41, 42, 47, 48, 49, 50}),
                   Range(65, 76)),
              {9876})},
        {"SupportsIgmp", &TestPort::SupportsIgmp,
         Range(69, 74, {23, 24, 32, 38, 40, 42, 47, 49, 50, 63, 66, 67, 68, 75, 76, 9876})},
    };
    TestPort port;
    for (const PredicateCase& c : cases) {
        for (const int32_t code : CodesUnderTest()) {
            port.mCardType = code;
            EXPECT_EQ((port.*c.predicate)(), c.codes.count(code) == 1)
                << c.name << " for card model code " << code;
        }
    }
}

TEST_F(PortCapabilityTest, GigaloftEthernetOrPosPortAddsPosPortsOnGigaloftCards) {
    TestPort port;
    for (const int32_t code : CodesUnderTest()) {
        port.mCardType = code;
        port.pos = false;
        EXPECT_EQ(port.IsGigaloftEthernetOrPosPort(), port.IsGigaloftEthernetCard()) << code;
        port.pos = true;
        EXPECT_EQ(port.IsGigaloftEthernetOrPosPort(), kGigaloft.count(code) == 1) << code;
    }
}

TEST_F(PortCapabilityTest, CaptureRecordsAndIgmpGroupsPerCard) {
    const auto captures = [](int32_t code) -> uint32_t {
        if (std::set<int32_t>{23, 24, 40, 68}.count(code))
            return 131070;
        if (std::set<int32_t>{30, 32, 35, 36, 38, 9876}.count(code))
            return 8192;
        if (std::set<int32_t>{34, 43, 44}.count(code))
            return 8000;
        if (Range(69, 74, {41, 42, 47, 48, 49, 50, 57, 58, 63}).count(code))
            return 104448;
        if (std::set<int32_t>{56, 65, 66, 67, 75, 76}.count(code))
            return 65536;
        if (Range(59, 62).count(code))
            return 98304;
        return 0;
    };
    const auto groups = [](int32_t code) -> uint32_t {
        if (std::set<int32_t>{23, 24, 32, 38, 40, 42, 47, 49, 50, 63, 66, 67, 68, 75, 76, 9876}
                .count(code))
            return 1002;
        return Range(69, 74).count(code) ? 2047 : 0;
    };
    TestPort port;
    for (const int32_t code : CodesUnderTest()) {
        port.mCardType = code;
        EXPECT_EQ(port.MaxCaptureRecords(), captures(code)) << code;
        EXPECT_EQ(port.MaxIgmpGroups(), groups(code)) << code;
    }
}

// Frames per burst and bursts at the limit pass, one more raises -504 with the card's limit.
TEST_F(PortCapabilityTest, BurstChecksRaiseJustAboveTheCardsLimit) {
    struct Case {
        int32_t code;
        double frames;
        double bursts;
        bool framesFail;
        bool burstsFail;
    };
    const Case cases[] = {
        {30, 268435455.0, 16777215.0, false, false},  {30, 268435456.0, 16777216.0, true, true},
        {41, 4294967295.0, 16777216.0, false, false}, {40, 2147483648.0, 2147483648.0, true, true},
        {34, 4294967296.0, 1e12, true, false},        {43, 4294967295.0, 1e12, false, false},
        {44, 4294967296.0, 1e12, true, false},        {9876, 268435456.0, 16777215.0, true, false},
    };
    TestPort port;
    port.mName = "P1";
    for (const Case& c : cases) {
        errors.clear();
        port.mCardType = c.code;
        port.CheckBurstSize(c.frames);
        port.CheckBurstCount(c.bursts);
        const size_t expected = (c.framesFail ? 1 : 0) + (c.burstsFail ? 1 : 0);
        ASSERT_EQ(errors.size(), expected) << c.code;
        for (const auto& error : errors) {
            EXPECT_EQ(error.code, -504);
            EXPECT_EQ(error.severity, 1);
        }
    }
    errors.clear();
    port.mCardType = 30;
    port.CheckBurstSize(268435456.0);
    port.CheckBurstCount(16777216.0);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].text, "Number of packets (2.68435e+08) in each burst is greater than the "
                              "maximum limit of Port P1 (268435455)\nPlease reduce number of "
                              "packets per burst");
    EXPECT_EQ(errors[1].text, "Number of bursts (1.67772e+07) is greater than the maximum limit "
                              "of Port P1 (16777215)\nPlease reduce the duration of each "
                              "iteration");
}

TEST_F(PortCapabilityTest, AverageLatencyNeedsTheOptionAndFirmwareOnGigaloftCards) {
    struct Case {
        int32_t code;
        int16_t option;
        uint16_t firmwareMajor;
        bool pos;
        bool lacks;
    };
    const Case cases[] = {
        {40, 0, 1, false, false}, {42, 0, 5, false, true}, {42, 1, 2, false, false},
        {42, 1, 1, false, true},  {41, 1, 2, true, true},  {41, 1, 3, true, false},
    };
    TestPort port;
    for (const Case& c : cases) {
        port.mCardType = c.code;
        port.mLatencyOption = c.option;
        port.mFwVersion.major = c.firmwareMajor;
        port.pos = c.pos;
        EXPECT_EQ(port.LacksAverageLatency(), c.lacks) << c.code << " " << c.firmwareMajor;
    }
}

TEST_F(PortCapabilityTest, LatencyTicksFollowThe40MHzSetting) {
    TestPort port;
    port.mCardType = 56;
    const bool saved = FlowOptions().SupportClockFreq40MHz;
    FlowOptions().SupportClockFreq40MHz = true;
    EXPECT_TRUE(port.UsesClock40MHz());
    EXPECT_DOUBLE_EQ(port.TicksToMicroseconds(400), 10.0);
    port.mCardType = 73;
    EXPECT_FALSE(port.UsesClock40MHz());
    FlowOptions().SupportClockFreq40MHz = false;
    port.mCardType = 56;
    EXPECT_DOUBLE_EQ(port.TicksToMicroseconds(400), 40.0);
    FlowOptions().SupportClockFreq40MHz = saved;
}

} // namespace
