// The field layouts that a processor card's set body and the reply to its read share.
#pragma once

#include "cards/processor/processor_wire_moves.h"
#include "catalogue/structs/typed_structures.h"

#include <cstddef>

namespace qvtbx {

#define TBX_MOVE_AT(Record, field) static_cast<int16_t>(offsetof(Record, field))

inline constexpr WireMove kPortAddress[] = {
    {0, TBX_MOVE_AT(BKPortAddress, ucMACAddress), WireMoveKind::kCopy, 6},
    {6, TBX_MOVE_AT(BKPortAddress, uiVCI), WireMoveKind::kHalf},
    {8, TBX_MOVE_AT(BKPortAddress, ucIPAddress), WireMoveKind::kCopy, 16},
    {24, TBX_MOVE_AT(BKPortAddress, uiControl), WireMoveKind::kHalf},
    {26, TBX_MOVE_AT(BKPortAddress, uiPingTime), WireMoveKind::kHalf},
    {28, TBX_MOVE_AT(BKPortAddress, uiSNMPTime), WireMoveKind::kHalf},
    {30, TBX_MOVE_AT(BKPortAddress, uiRIPTime), WireMoveKind::kHalf},
    {32, TBX_MOVE_AT(BKPortAddress, ucReserved), WireMoveKind::kCopy, 4},
};

inline constexpr WireMove kIpv6Config[] = {
    {0, TBX_MOVE_AT(BKIPv6Config, ucSAAInterfaceIDGenMode), WireMoveKind::kByte},
    {1, TBX_MOVE_AT(BKIPv6Config, ucSAAInterfaceIDBitValue), WireMoveKind::kByte},
    {2, TBX_MOVE_AT(BKIPv6Config, uiRouterSolicitationInterval), WireMoveKind::kHalf},
    {4, TBX_MOVE_AT(BKIPv6Config, ucMaxRouterSolicitations), WireMoveKind::kByte},
    {5, TBX_MOVE_AT(BKIPv6Config, ucVLANRouterSolicitationEnable), WireMoveKind::kByte},
    {6, TBX_MOVE_AT(BKIPv6Config, uiVLANRouterSolicitationGap), WireMoveKind::kHalf},
    {8, TBX_MOVE_AT(BKIPv6Config, ucReserved), WireMoveKind::kByte},
    {9, TBX_MOVE_AT(BKIPv6Config, ucSendNeighborAdvertisementEnable), WireMoveKind::kByte},
    {10, TBX_MOVE_AT(BKIPv6Config, ucNextHopDeterminationMode), WireMoveKind::kByte},
    {11, TBX_MOVE_AT(BKIPv6Config, ucEnableSourceStreamAddressSelection), WireMoveKind::kByte},
    {12, TBX_MOVE_AT(BKIPv6Config, ucMaxDADNeighborSolicitations), WireMoveKind::kByte},
    {13, TBX_MOVE_AT(BKIPv6Config, ucVerifyLinkLocalEnable), WireMoveKind::kByte},
    {14, TBX_MOVE_AT(BKIPv6Config, uiDADNeighborSolicitationsGap), WireMoveKind::kHalf},
    {16, TBX_MOVE_AT(BKIPv6Config, ulRetransmissionTime), WireMoveKind::kWord},
    {20, TBX_MOVE_AT(BKIPv6Config, ucSourceAddressFirstChoice), WireMoveKind::kByte},
    {21, TBX_MOVE_AT(BKIPv6Config, ucSourceAddressSecondChoice), WireMoveKind::kByte},
    {22, TBX_MOVE_AT(BKIPv6Config, ucSourceAddressThirdChoice), WireMoveKind::kByte},
    {23, TBX_MOVE_AT(BKIPv6Config, ucSourceAddressSelectByDestination), WireMoveKind::kByte},
    {24, TBX_MOVE_AT(BKIPv6Config, ucReserved) + 1, WireMoveKind::kCopy, 32},
};

#undef TBX_MOVE_AT

} // namespace qvtbx
