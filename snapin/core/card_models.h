// The card model sets of the snap-in: which models make which port class and which settings
// and frame features each model has. Every set is a constexpr table; membership is a lookup.
#pragma once

#include "flowengine/flow_records.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace wickmere::cards {

inline constexpr int32_t kReplacementModel = 72; // what an unknown model code becomes
inline constexpr int32_t kFirmwareBuildThreshold = 4050;

inline constexpr std::array<int32_t, 6> kWanModels = {15, 25, 26, 34, 43, 44};
inline constexpr std::array<int32_t, 9> kPosModels = {30, 35, 36, 41, 48, 56, 57, 58, 65};
inline constexpr std::array<int32_t, 4> kAtmModels = {59, 60, 61, 62};
inline constexpr std::array<int32_t, 20> kEthernetModels = {
    23, 24, 32, 38, 40, 42, 47, 49, 50, 63, 68, 69, 70, 71, 72, 73, 74, 120, 130, 9876};
inline constexpr std::array<int32_t, 4> kTenGigModels = {66, 67, 75, 76};

inline constexpr std::array<int32_t, 5> kGigabitAutoNegotiationModels = {32, 38, 47, 50, 9876};
// These negotiate as gigabit cards at 1000M full duplex only.
inline constexpr std::array<int32_t, 7> kGigabitAutoNegotiationAtGigabit = {42, 49, 69, 70,
                                                                            71, 72, 74};
inline constexpr std::array<int32_t, 23> kCyclicModels = {
    41, 42, 47, 48, 49, 50, 56, 57, 58, 60, 62, 63, 65, 66, 67, 69, 70, 71, 72, 73, 74, 75, 76};
inline constexpr std::array<int32_t, 14> kDhcpModels = {40, 66, 67, 68, 69, 70,  71,
                                                        72, 73, 74, 75, 76, 120, 130};
inline constexpr std::array<int32_t, 3> kLegacyPosModels = {30, 35, 36};
inline constexpr std::array<int32_t, 4> kPosExtra18Models = {41, 48, 57, 58};
inline constexpr std::array<int32_t, 2> kPosExtra42Models = {56, 65};
inline constexpr std::array<int32_t, 11> kEthernetExtra18Models = {42, 47, 49, 50, 63, 69,
                                                                   70, 71, 72, 73, 74};
inline constexpr std::array<int32_t, 6> kNewPosModels = {41, 48, 56, 57, 58, 65};
inline constexpr std::array<int32_t, 4> kNoCustomFrameModels = {24, 30, 35, 36};
// Cards whose receivers take no IPv6 flows.
inline constexpr std::array<int32_t, 11> kNoIpv6ReceiveModels = {23, 24, 30, 32, 34,  35,
                                                                 36, 38, 60, 62, 9876};
inline constexpr std::array<int32_t, 5> kFastEthernetModels = {23, 40, 68, 120, 130};
// Cards whose transmitters send voice (RTP) flows: the fast Ethernet set.
inline constexpr std::span<const int32_t> kVoiceModels = kFastEthernetModels;
// Integrity overheads by Tx card (flow frame sizes).
inline constexpr std::array<int32_t, 2> kIntegrity73Models = {40, 68};
inline constexpr std::span<const int32_t> kIntegrity78Models = kEthernetExtra18Models;
inline constexpr std::span<const int32_t> kIntegrity100Models = kTenGigModels;
// Tx cards of the kind check: 41 to 76 without these.
inline constexpr int32_t kKindCheckFirst = 41;
inline constexpr int32_t kKindCheckLast = 76;
inline constexpr std::array<int32_t, 15> kKindCheckExcluded = {43, 44, 45, 46, 51, 52, 53, 54,
                                                               55, 59, 60, 61, 62, 64, 68};

// Cards whose ports signal label-switched paths: the networks grid's RSVP-TE, PHP and MPLS
// neighbour cells and the MPLS page follow this set.
inline constexpr std::array<int32_t, 12> kMplsGridModels = {41, 42, 47, 56, 58, 63,
                                                            67, 70, 72, 73, 74, 76};

constexpr bool In(std::span<const int32_t> set, int32_t model) {
    return std::find(set.begin(), set.end(), model) != set.end();
}

// The port class of a model code; an unknown code counts as Ethernet.
constexpr FlowPortType PortClassOf(int32_t model) {
    if (In(kWanModels, model)) {
        return kFlowPortWan;
    }
    if (In(kPosModels, model)) {
        return kFlowPortPos;
    }
    if (In(kAtmModels, model)) {
        return kFlowPortAtm;
    }
    return kFlowPortEthernet;
}

constexpr bool IsKnownModel(int32_t model) {
    return In(kWanModels, model) || In(kPosModels, model) || In(kAtmModels, model) ||
           In(kEthernetModels, model) || In(kTenGigModels, model);
}

constexpr bool AllowsCyclic(int32_t model) { return In(kCyclicModels, model); }

// True when the card receives IPv6 flows.
constexpr bool IsRxCapableCardType(int32_t model) { return !In(kNoIpv6ReceiveModels, model); }

constexpr bool PassesKindCheck(int32_t model) {
    return model >= kKindCheckFirst && model <= kKindCheckLast && !In(kKindCheckExcluded, model);
}

constexpr bool IsMplsGridCardModel(int32_t model) { return In(kMplsGridModels, model); }
constexpr bool IsMplsCapableCardType(int32_t model) { return IsMplsGridCardModel(model); }

// The flow editor's card lists.
// Cards that send ICMP as plain IP.
inline constexpr std::array<int32_t, 6> kIcmpAsIpModels = {30, 32, 35, 36, 38, 9876};
// Cards whose flows may carry an MPLS label stack.
inline constexpr std::array<int32_t, 21> kMplsFlowModels = {
    41, 42, 47, 48, 49, 50, 56, 57, 58, 63, 65, 66, 67, 69, 70, 71, 72, 73, 74, 75, 76};
// The MPLS flow types by transmit card: 1012 and 1014 on these Ethernet cards, 2005 and 2007 on
// the new POS cards.
inline constexpr std::array<int32_t, 15> kEthernetMplsModels = {42, 47, 49, 50, 63, 66, 67, 69,
                                                                70, 71, 72, 73, 74, 75, 76};
inline constexpr std::span<const int32_t> kPosMplsModels = kNewPosModels;
// Cards that vary TCP/UDP ports cyclically.
inline constexpr std::array<int32_t, 26> kCyclicPortVariableModels = {
    32, 38, 9876, 41, 42, 47, 48, 49, 50, 56, 57, 58, 60,
    62, 63, 65,   66, 67, 69, 70, 71, 72, 73, 74, 75, 76};
// Cards that vary fields of IPv6 flows cyclically: the MPLS flow set.
inline constexpr std::span<const int32_t> kCyclicIPv6Models = kMplsFlowModels;
inline constexpr int32_t kNoCyclicIPv4Model = 24;

constexpr bool IsIcmpAsIpCard(int32_t model) { return In(kIcmpAsIpModels, model); }
constexpr bool IsMplsFlowCardModel(int32_t model) { return In(kMplsFlowModels, model); }

// True where the card makes no cyclic variable fields for a flow of that kind.
constexpr bool IsTenGigCardType(int32_t model, bool ipv6) {
    return ipv6 ? !In(kCyclicIPv6Models, model) : model == kNoCyclicIPv4Model;
}
inline constexpr auto* CyclicUnavailable = &IsTenGigCardType;

enum class ModelList : int32_t { CyclicPortVariable = 0, CyclicIPv6 = 2 };
constexpr bool IsCardInModelList(int32_t model, int32_t kind) {
    switch (ModelList(kind)) {
    case ModelList::CyclicPortVariable:
        return In(kCyclicPortVariableModels, model);
    case ModelList::CyclicIPv6:
        return In(kCyclicIPv6Models, model);
    }
    return false;
}

} // namespace wickmere::cards
