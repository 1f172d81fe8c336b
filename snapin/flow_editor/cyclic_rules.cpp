#include "flow_editor/cyclic_rules.h"

#include "core/card_models.h"

#include <array>
#include <bit>
#include <span>

namespace wickmere::flow_editor {
namespace {

using Mask = uint16_t;
constexpr Mask Bit(VariableBox box) { return Mask(1u << uint32_t(box)); }
constexpr Mask Pair(VariableBox a, VariableBox b) { return Bit(a) | Bit(b); }

using B = VariableBox;
constexpr Mask kIpBoxes = Bit(B::SourceIp) | Bit(B::DestinationIp);

// The pair groups, named as the card tables name them.
constexpr std::array<Mask, 6> kGroupA = {
    Pair(B::SourceIp, B::DestinationIp),        Pair(B::SourcePort, B::DestinationIp),
    Pair(B::SourcePort, B::SourceIp),           Pair(B::SourcePort, B::DestinationPort),
    Pair(B::DestinationPort, B::DestinationIp), Pair(B::DestinationPort, B::SourceIp)};
constexpr std::array<Mask, 4> kGroupB = {
    Pair(B::SourceIp, B::SourceMac), Pair(B::SourceIp, B::DestinationMac),
    Pair(B::DestinationIp, B::SourceMac), Pair(B::DestinationIp, B::DestinationMac)};
constexpr std::array<Mask, 4> kGroupC = {
    Pair(B::DestinationIp, B::DestinationMac), Pair(B::SourceIp, B::SourceMac),
    Pair(B::SourceIp, B::DestinationIp), Pair(B::SourceMac, B::DestinationMac)};
constexpr std::array<Mask, 5> kGroupD = {
    Pair(B::SourceMac, B::DestinationMac), Pair(B::SourceIp, B::DestinationMac),
    Pair(B::SourceIp, B::SourceMac), Pair(B::DestinationIp, B::DestinationMac),
    Pair(B::DestinationIp, B::SourceMac)};
// Each side's IP with its own MAC.
constexpr std::array<Mask, 2> kSameSide = {Pair(B::DestinationIp, B::DestinationMac),
                                           Pair(B::SourceIp, B::SourceMac)};

enum PairGroups : uint8_t {
    kNoPairs = 0,
    kA = 1,
    kB = 2,
    kC = 4,
    kD = 8,
    kSide = 16,
    kAnyPair = 32,
};
enum class Single : uint8_t { None, IpBox, AnyBox };

struct CardRule {
    std::span<const int32_t> models;
    Single single;
    uint8_t pairs;
};

constexpr std::array<int32_t, 1> kModel23 = {23};
constexpr std::array<int32_t, 4> kOldPos = {30, 34, 35, 36};
constexpr std::array<int32_t, 3> kOldGigabit = {32, 38, 9876};
constexpr std::array<int32_t, 4> kFast = {40, 68, 120, 130};
constexpr std::array<int32_t, 2> kAtmCyclic = {60, 62};
constexpr std::array<int32_t, 15> kFullCyclic = {42, 47, 49, 50, 63, 66, 67, 69,
                                                 70, 71, 72, 73, 74, 75, 76};

constexpr std::array<CardRule, 7> kSelectionRules = {{
    {kModel23, Single::IpBox, kSide},
    {kOldPos, Single::IpBox, kNoPairs},
    {kOldGigabit, Single::IpBox, kA | kB},
    {kFast, Single::IpBox, kC},
    {cards::kNewPosModels, Single::AnyBox, kA},
    {kAtmCyclic, Single::IpBox, kA | kD},
    {kFullCyclic, Single::AnyBox, kAnyPair},
}};
// Turning "Cyclic" on: the ATM cards take any box and any pair.
constexpr std::array<CardRule, 7> kEnableRules = {{
    {kModel23, Single::IpBox, kSide},
    {kOldPos, Single::IpBox, kNoPairs},
    {kOldGigabit, Single::IpBox, kA | kB},
    {kFast, Single::IpBox, kC},
    {cards::kNewPosModels, Single::AnyBox, kA},
    {kAtmCyclic, Single::AnyBox, kAnyPair},
    {kFullCyclic, Single::AnyBox, kAnyPair},
}};

// The one box left on after an unselection.
constexpr std::array<int32_t, 12> kIpRemainderModels = {23, 30, 32, 34,  35,  36,
                                                        38, 40, 68, 120, 130, 9876};
constexpr std::array<int32_t, 23> kAnyRemainderModels = {
    41, 42, 47, 48, 49, 50, 56, 57, 58, 60, 62, 63, 65, 66, 67, 69, 70, 71, 72, 73, 74, 75, 76};

Mask MaskOf(const VariableBoxes& boxes) {
    Mask mask = 0;
    for (size_t i = 0; i < kVariableBoxes; ++i) {
        if (boxes.at(i)) {
            mask |= Mask(1u << i);
        }
    }
    return mask;
}

size_t CountOn(Mask mask) { return size_t(std::popcount(mask)); }

bool InGroup(std::span<const Mask> group, Mask pair) {
    for (const Mask m : group) {
        if (m == pair) {
            return true;
        }
    }
    return false;
}

bool PairAllowed(uint8_t groups, Mask pair) {
    return (groups & kAnyPair) != 0 || ((groups & kA) != 0 && InGroup(kGroupA, pair)) ||
           ((groups & kB) != 0 && InGroup(kGroupB, pair)) ||
           ((groups & kC) != 0 && InGroup(kGroupC, pair)) ||
           ((groups & kD) != 0 && InGroup(kGroupD, pair)) ||
           ((groups & kSide) != 0 && InGroup(kSameSide, pair));
}

bool SingleAllowed(Single single, Mask box) {
    return single == Single::AnyBox || (single == Single::IpBox && (box & kIpBoxes) != 0);
}

CyclicVerdict Check(std::span<const CardRule> rules, int32_t model, const VariableBoxes& boxes) {
    const Mask mask = MaskOf(boxes);
    const size_t n = CountOn(mask);
    if (n > kMaxCyclicFields) {
        return CyclicVerdict::TooMany;
    }
    if (n == 0) {
        return CyclicVerdict::Allowed;
    }
    for (const CardRule& rule : rules) {
        if (cards::In(rule.models, model)) {
            const bool ok =
                n == 1 ? SingleAllowed(rule.single, mask) : PairAllowed(rule.pairs, mask);
            return ok ? CyclicVerdict::Allowed : CyclicVerdict::NotSupported;
        }
    }
    return CyclicVerdict::NotSupported;
}

} // namespace

CyclicVerdict CheckCyclicSelection(int32_t txModel, const VariableBoxes& boxes) {
    return Check(kSelectionRules, txModel, boxes);
}

CyclicVerdict CheckCyclicOnEnable(int32_t txModel, const VariableBoxes& boxes) {
    return Check(kEnableRules, txModel, boxes);
}

bool CyclicRemainderAllowed(int32_t txModel, const VariableBoxes& boxes) {
    const Mask mask = MaskOf(boxes);
    if (CountOn(mask) != 1) {
        return true;
    }
    if (cards::In(kAnyRemainderModels, txModel)) {
        return true;
    }
    return cards::In(kIpRemainderModels, txModel) && (mask & kIpBoxes) != 0;
}

bool KeepMulticastDestination(VariableBoxes& boxes) {
    const size_t dstMac = size_t(B::DestinationMac);
    const size_t dstIp = size_t(B::DestinationIp);
    if (!boxes.at(dstMac) && !boxes.at(dstIp)) {
        return false;
    }
    boxes.fill(false);
    boxes.at(dstMac) = true;
    boxes.at(dstIp) = true;
    return true;
}

} // namespace wickmere::flow_editor
