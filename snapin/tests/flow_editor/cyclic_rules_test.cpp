#include "flow_editor/cyclic_rules.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using namespace wickmere::flow_editor;
using B = VariableBox;

VariableBoxes On(std::initializer_list<B> boxes) {
    VariableBoxes on{};
    for (const B box : boxes) {
        on[size_t(box)] = true;
    }
    return on;
}

constexpr CyclicVerdict kOk = CyclicVerdict::Allowed;
constexpr CyclicVerdict kNo = CyclicVerdict::NotSupported;
constexpr CyclicVerdict kMany = CyclicVerdict::TooMany;

struct Case {
    int32_t model;
    VariableBoxes boxes;
    CyclicVerdict onSelection;
    CyclicVerdict onEnable;
};

TEST(CyclicRules, CardsVaryTheirOwnSinglesAndPairs) {
    const Case cases[] = {
        // Model 30: an IP box alone, no pair.
        {30, On({B::SourceMac}), kNo, kNo},
        {30, On({B::DestinationIp}), kOk, kOk},
        {30, On({B::DestinationIp, B::SourceIp}), kNo, kNo},
        // Model 60: turning a box on allows groups A and D; turning cyclic on any pair.
        {60, On({B::SourceMac, B::DestinationMac}), kOk, kOk},
        {60, On({B::SourceMac, B::SourcePort}), kNo, kOk},
        {60, On({B::SourceMac}), kNo, kOk},
        {23, On({B::SourceIp, B::SourceMac}), kOk, kOk},
        {23, On({B::SourceIp, B::DestinationMac}), kNo, kNo},
        {32, On({B::SourceIp, B::DestinationMac}), kOk, kOk},    // group B
        {32, On({B::SourcePort, B::DestinationPort}), kOk, kOk}, // group A
        {32, On({B::SourceMac, B::DestinationMac}), kNo, kNo},
        {40, On({B::SourceMac, B::DestinationMac}), kOk, kOk}, // group C
        {40, On({B::SourcePort, B::SourceIp}), kNo, kNo},
        {41, On({B::Tag1Id}), kOk, kOk}, // any box alone
        {41, On({B::SourceIp, B::SourceMac}), kNo, kNo},
        {42, On({B::Tag1Id, B::Tag2Priority}), kOk, kOk},
        {42, On({B::SourceIp, B::SourceMac, B::DestinationIp}), kMany, kMany},
        {24, On({B::SourceIp}), kNo, kNo}, // other models: nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckCyclicSelection(c.model, c.boxes), c.onSelection) << c.model;
        EXPECT_EQ(CheckCyclicOnEnable(c.model, c.boxes), c.onEnable) << c.model;
    }
}

TEST(CyclicRules, TheBoxLeftAloneMustSuitTheCard) {
    EXPECT_TRUE(CyclicRemainderAllowed(23, On({B::SourceIp})));
    EXPECT_FALSE(CyclicRemainderAllowed(23, On({B::SourceMac})));
    EXPECT_TRUE(CyclicRemainderAllowed(60, On({B::SourceMac})));
    EXPECT_FALSE(CyclicRemainderAllowed(24, On({B::SourceIp})));
    EXPECT_TRUE(CyclicRemainderAllowed(24, On({B::SourceIp, B::DestinationIp}))); // not alone
}

TEST(CyclicRules, AThirdBoxOnAMulticastFlowKeepsTheDestinationPair) {
    VariableBoxes boxes = On({B::DestinationIp, B::DestinationMac, B::SourcePort});
    EXPECT_TRUE(KeepMulticastDestination(boxes));
    EXPECT_EQ(boxes, On({B::DestinationIp, B::DestinationMac}));
    VariableBoxes source = On({B::SourceIp, B::SourceMac, B::SourcePort});
    EXPECT_FALSE(KeepMulticastDestination(source));
    EXPECT_EQ(source, On({B::SourceIp, B::SourceMac, B::SourcePort}));
}

} // namespace
