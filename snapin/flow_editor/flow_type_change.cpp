#include "flow_editor/flow_type_change.h"

#include "core/card_models.h"
#include "flow_editor/traffic_rules.h"

#include <array>

namespace wickmere::flow_editor {
namespace {

struct TypePair {
    int32_t from;
    int32_t to;
};

constexpr std::array<TypePair, 4> kVlanTwins = {{{kFlowIp, kFlowVlanIp},
                                                 {kFlowUdp, kFlowVlanUdp},
                                                 {kFlowTcp, kFlowVlanTcp},
                                                 {kFlowRtp, kFlowVlanRtp}}};

struct IPv6Row {
    int32_t from;
    int32_t to;
    int32_t upperProtocol; // kOwnProtocol: the flow's own
};
constexpr int32_t kOwnProtocol = -1;
constexpr std::array<IPv6Row, 7> kIPv6Rows = {{
    {kFlowUdp, kFlowIPv6, kProtocolUdp},
    {kFlowVlanUdp, kFlowIPv6, kProtocolUdp},
    {kFlowTcp, kFlowIPv6, kProtocolTcp},
    {kFlowVlanTcp, kFlowIPv6, kProtocolTcp},
    {kFlowPosIp, kFlowPosIPv6, kOwnProtocol},
    {kFlowPosUdp, kFlowPosIPv6, kProtocolUdp},
    {kFlowPosTcp, kFlowPosIPv6, kProtocolTcp},
}};

struct MplsRow {
    int32_t protocol;
    int32_t ethernetType;
    int32_t posType;
};
constexpr std::array<MplsRow, 2> kMplsRows = {
    {{kProtocolIp, kFlowMplsIp, kFlowPosMplsIp}, {kProtocolUdp, kFlowMplsUdp, kFlowPosMplsUdp}}};

} // namespace

int32_t AdjustVlanType(int32_t type, bool taggedNetwork) {
    for (const TypePair& twin : kVlanTwins) {
        if (taggedNetwork && type == twin.from) {
            return twin.to;
        }
        if (!taggedNetwork && type == twin.to) {
            return twin.from;
        }
    }
    return type;
}

IPv6Switch IPv6TypeFor(int32_t type) {
    for (const IPv6Row& row : kIPv6Rows) {
        if (row.from == type) {
            return {row.to, row.upperProtocol == kOwnProtocol
                                ? std::nullopt
                                : std::optional<int32_t>(row.upperProtocol)};
        }
    }
    return {kFlowIPv6, std::nullopt};
}

std::optional<int32_t> MplsTypeFor(int32_t txModel) {
    return MplsListTypeFor(txModel, kProtocolIp);
}

std::optional<int32_t> MplsListTypeFor(int32_t txModel, int32_t protocol) {
    for (const MplsRow& row : kMplsRows) {
        if (row.protocol != protocol) {
            continue;
        }
        if (cards::In(cards::kEthernetMplsModels, txModel)) {
            return row.ethernetType;
        }
        if (cards::In(cards::kPosMplsModels, txModel)) {
            return row.posType;
        }
    }
    return std::nullopt;
}

} // namespace wickmere::flow_editor
