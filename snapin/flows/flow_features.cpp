// The flows page's feature commands: variable fields, MPLS, the IPv6 form, IPv6 extension
// headers, DHCP addressing, the signature and the next protocol of many flows at once.
#include "core/card_models.h"
#include "core/flow_data.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "flow_editor/flow_type_change.h"
#include "flows/flows_page.h"
#include "sheet/flow_edit_host.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

namespace wickmere {
namespace {

constexpr int32_t kProtocolIcmp = 1;
constexpr int32_t kProtocolTcp = 6;
constexpr int32_t kProtocolUdp = 17;
constexpr int32_t kHeaderLimit = 128;
constexpr int32_t kSignatureBytes = 18;
constexpr int32_t kNoTxModel = -1;

// Step-table words.
enum StepWord : size_t {
    kDestinationIp = 0,
    kSourceIp = 1,
    kDestinationPort = 2,
    kSourcePort = 3,
    kDestinationMac = 4,
    kSourceMac = 5,
    kTag1Id = 8,
    kTag1Priority = 9,
    kTag2Id = 10,
    kTag2Priority = 11,
};
constexpr std::array<size_t, 4> kVlanWords = {kTag1Id, kTag1Priority, kTag2Id, kTag2Priority};

// The pairs of varying fields a card may vary together.
enum PairKind : uint32_t {
    kSameSideIpMac = 1u << 0, // destination IPv4 with destination MAC, source with source
    kIpMac = 1u << 1,         // an IPv4 address with a MAC address
    kBothIp = 1u << 2,
    kPortIp = 1u << 3, // a port with an IPv4 address
    kBothPorts = 1u << 4,
    kBothMacs = 1u << 5,
    kAnyPair = 1u << 6,
};

struct PairRow {
    std::span<const int32_t> models;
    uint32_t pairs;
};
constexpr std::array<int32_t, 1> kPair23 = {23};
constexpr std::array<int32_t, 3> kPairGigabit = {32, 38, 9876};
constexpr std::array<int32_t, 4> kPairFast = {40, 68, 120, 130};
constexpr std::array<int32_t, 6> kPairPos = {41, 48, 56, 57, 58, 65};
constexpr std::array<int32_t, 15> kPairAny = {42, 47, 49, 50, 63, 66, 67, 69,
                                              70, 71, 72, 73, 74, 75, 76};
constexpr std::array<int32_t, 2> kPairAtm = {60, 62};
constexpr std::array<PairRow, 6> kPairRows = {{
    {kPair23, kSameSideIpMac},
    {kPairGigabit, kIpMac | kBothIp | kPortIp | kBothPorts},
    {kPairFast, kSameSideIpMac | kBothIp | kBothMacs},
    {kPairPos, kBothIp | kPortIp | kBothPorts},
    {kPairAny, kAnyPair},
    {kPairAtm, kBothMacs | kIpMac | kBothIp | kPortIp | kBothPorts},
}};
// Cards that vary one field.
constexpr std::array<int32_t, 35> kSingleVaryModels = {
    23, 30, 32, 34, 35, 36, 38, 40, 41, 42, 47, 48, 49, 50, 56,  57,  58,  60,
    62, 63, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 120, 130, 9876};

bool IsIp(size_t w) { return w == kDestinationIp || w == kSourceIp; }
bool IsMac(size_t w) { return w == kDestinationMac || w == kSourceMac; }
bool IsPort(size_t w) { return w == kDestinationPort || w == kSourcePort; }

// The kind of a pair of words (a < b); 0 for a pair only the any-pair cards vary.
uint32_t KindOf(size_t a, size_t b) {
    if (a == kDestinationIp && b == kSourceIp) {
        return kBothIp;
    }
    if (a == kDestinationPort && b == kSourcePort) {
        return kBothPorts;
    }
    if (a == kDestinationMac && b == kSourceMac) {
        return kBothMacs;
    }
    if (IsIp(a) && IsMac(b)) {
        return (a == kDestinationIp) == (b == kDestinationMac) ? (kSameSideIpMac | kIpMac) : kIpMac;
    }
    if (IsIp(a) && IsPort(b)) {
        return kPortIp;
    }
    return 0;
}

// Custom-frame variable-field settings.
void CopyCustomFields(FlowCustomPart& to, const FlowCustomPart& from) {
    to.firstFieldOn = from.firstFieldOn;
    to.secondFieldOn = from.secondFieldOn;
    to.firstFieldOffset = from.firstFieldOffset;
    to.firstFieldWidth = from.firstFieldWidth;
    to.secondFieldOffset = from.secondFieldOffset;
    to.secondFieldWidth = from.secondFieldWidth;
    to.firstFieldStart = from.firstFieldStart;
    to.secondFieldStart = from.secondFieldStart;
}

void CopyCounts(FlowFlowRecord& to, const FlowFlowRecord& from) {
    to.highDensity = from.highDensity;
    to.variableCount = from.variableCount;
    to.secondVariableCount = from.secondVariableCount;
    to.stutterCount = from.stutterCount;
    to.secondStutterCount = from.secondStutterCount;
}

int32_t TxModel(const CFlowData& flow) {
    const CPortData* tx = flow.GetTxPortData();
    return tx != nullptr ? tx->CardModel() : kNoTxModel;
}

uint32_t VlanTagCount(const CFlowData& flow) {
    uint32_t count = 0;
    flow.GetVlanStack(&count);
    return count;
}

} // namespace

bool CFlow::CardCanVary(const int32_t* steps, int32_t cardModel) {
    std::array<size_t, 2> varying{};
    size_t count = 0;
    for (size_t w = 0; w < size_t(kVarySteps); ++w) {
        if (steps[w] != 0) {
            if (count < varying.size()) {
                varying.at(count) = w;
            }
            ++count;
        }
    }
    if (count == 0) {
        return true;
    }
    if (count > 2) {
        return false;
    }
    if (count == 1) {
        return cards::In(kSingleVaryModels, cardModel);
    }
    const uint32_t kind = KindOf(varying[0], varying[1]);
    for (const PairRow& row : kPairRows) {
        if (cards::In(row.models, cardModel)) {
            return (row.pairs & kAnyPair) != 0 || (row.pairs & kind) != 0;
        }
    }
    return false;
}

bool CFlow::TxPortAllowsMpls(const CFlowData& flow) {
    const CPortData* tx = flow.GetTxPortData();
    return tx != nullptr && cards::IsMplsFlowCardModel(tx->CardModel()) &&
           flow.txVlanId >= int32_t(kUntagged);
}

void CFlow::CopyDownVariableFields() {
    const std::vector<int32_t> selected = Selected();
    const CFlowData* reference = selected.empty() ? nullptr : FlowAt(selected.front());
    const FlowFlowRecord* ref = reference != nullptr ? reference->GetFlowRecord() : nullptr;
    if (ref == nullptr) {
        return;
    }
    Progress(kBulkProgress);
    const bool custom = reference->IsCustomFrame();
    const bool ipv6Reference = reference->IsIPv6();
    const int32_t refModel = TxModel(*reference);
    bool incomplete = false;
    bool portMark = false;
    bool dhcpMark = false;
    for (size_t k = 1; k < selected.size(); ++k) {
        CFlowData* flow = FlowAt(selected[k]);
        FlowFlowRecord* r = flow != nullptr ? flow->GetFlowRecord() : nullptr;
        if (r == nullptr || flow->IsCustomFrame() != custom) {
            continue;
        }
        if (custom) {
            const CPortData* tx = flow->GetTxPortData();
            if (tx != nullptr && tx->AllowsCyclic()) {
                CopyCustomFields(r->protocol.custom, ref->protocol.custom);
                CopyCounts(*r, *ref);
            }
            continue;
        }
        const int32_t model = TxModel(*flow);
        if (model != refModel && !CardCanVary(ref->variableSteps, model)) {
            incomplete = true;
            continue;
        }
        int32_t* steps = r->variableSteps;
        const int32_t* refSteps = ref->variableSteps;
        steps[kDestinationMac] = refSteps[kDestinationMac];
        steps[kSourceMac] = refSteps[kSourceMac];
        for (const auto& [word, dhcp] : {std::pair{kSourceIp, r->sourceByDhcp},
                                         std::pair{kDestinationIp, r->destinationByDhcp}}) {
            if (dhcp != 0 && refSteps[word] != 0) {
                dhcpMark = true;
            } else {
                steps[word] = refSteps[word];
            }
        }
        const int32_t protocol = flow->GetIpProtocol();
        if ((refSteps[kDestinationPort] != 0 || refSteps[kSourcePort] != 0) &&
            protocol != kProtocolTcp && protocol != kProtocolUdp) {
            portMark = true;
        }
        steps[kDestinationPort] = refSteps[kDestinationPort];
        steps[kSourcePort] = refSteps[kSourcePort];
        r->keptValue1 = ref->keptValue1;
        r->keptValue2 = ref->keptValue2;
        CopyCounts(*r, *ref);
        if (flow->IsIPv6()) {
            if (r->highDensity == 1 && cards::IsTenGigCardType(model, true)) {
                r->highDensity = 0;
            }
            if (ipv6Reference) {
                r->stepBitOffset = ref->stepBitOffset;
                r->highDensityParameter1 = ref->highDensityParameter1;
            }
        } else {
            r->skipSpecialAddress = ref->skipSpecialAddress;
        }
        for (const size_t word : kVlanWords) {
            if (refSteps[word] == 0) {
                steps[word] = 0;
            }
        }
        if (refSteps[kTag1Id] == 0 && refSteps[kTag1Priority] == 0) {
            r->keptValue3 = 0;
        }
        if (refSteps[kTag2Id] == 0 && refSteps[kTag2Priority] == 0) {
            r->keptValue4 = 0;
        }
        if (flow->txVlanId != int32_t(kUntagged)) {
            const uint32_t tags = VlanTagCount(*flow);
            const auto copyField = [&](size_t id, size_t priority, uint8_t position,
                                       uint8_t& into) {
                if (refSteps[id] == 0 && refSteps[priority] == 0) {
                    return;
                }
                if (tags >= position) {
                    steps[id] = refSteps[id];
                    steps[priority] = refSteps[priority];
                    into = position;
                } else {
                    incomplete = true;
                }
            };
            copyField(kTag1Id, kTag1Priority, ref->keptValue3, r->keptValue3);
            copyField(kTag2Id, kTag2Priority, ref->keptValue4, r->keptValue4);
        }
    }
    if (incomplete) {
        Message(kNotAllCopied);
    }
    if (portMark) {
        Message(kNoPortCycling);
    }
    if (dhcpMark) {
        Message(kDhcpNoCycling);
    }
    Modified();
    EndProgress();
}

void CFlow::SetMpls(bool on) {
    Progress(kBulkProgress);
    for (const int32_t item : Selected()) {
        CFlowData* flow = FlowAt(item);
        if (flow == nullptr || flow->IsIPv6() || !TxPortAllowsMpls(*flow)) {
            continue;
        }
        flow->mplsFlag = on ? 1 : 0;
        if (!on) {
            ChangeType(*flow, flow->baseType);
        } else if (const std::optional<int32_t> type = flow_editor::MplsTypeFor(TxModel(*flow))) {
            ChangeType(*flow, *type);
        }
        flow->mplsFlag = on ? 1 : 0;
    }
    Modified();
    EndProgress();
}

void CFlow::SetIPv6(bool on) {
    Progress(kBulkProgress);
    for (const int32_t item : Selected()) {
        CFlowData* flow = FlowAt(item);
        if (flow == nullptr) {
            continue;
        }
        if (on) {
            const CPortData* tx = flow->GetTxPortData();
            if (tx == nullptr || flow->GetRxPortData() == nullptr || flow->IsIPv6() ||
                tx->engine.ipv6Enable != 1 || !cards::IsRxCapableCardType(tx->CardModel())) {
                continue;
            }
            flow->txIPv6 = 1;
            flow->rxIPv6 = 1;
            const int32_t type = flow->GetFlowType();
            std::optional<int32_t> upper;
            if (type == kFlowPosUdp) {
                upper = kProtocolUdp;
            } else if (type == kFlowPosTcp) {
                upper = kProtocolTcp;
            }
            const bool pos = type == kFlowPosIp || upper.has_value();
            ChangeType(*flow, pos ? kFlowPosIPv6 : kFlowIPv6);
            if (upper) {
                flow->SetIPv6UpperProtocol(*upper);
            }
            flow->mplsFlag = 0;
        } else {
            flow->txIPv6 = 0;
            flow->rxIPv6 = 0;
            if (flow->lastIPv4Type != flow->GetFlowType()) {
                if (flow->GetFlowType() == kFlowPosIPv6) {
                    flow->lastIPv4Type = kFlowPosIp;
                }
                ChangeType(*flow, flow->lastIPv4Type);
            }
        }
        UpdateFlowIcon(item);
    }
    Modified();
    EndProgress();
}

bool CFlow::ExtensionHeadersFit(int32_t length, const CFlowData& flow) const {
    if (setup_.Parameters().test.frameLenTabeling == 1) {
        return length <= kHeaderLimit;
    }
    const FlowFlowRecord* r = flow.GetFlowRecord();
    int32_t room = r != nullptr ? r->frameLength : 0;
    if (r != nullptr && r->tagField == 1) {
        room -= kSignatureBytes;
    }
    return room < kHeaderLimit ? length <= room : length <= kHeaderLimit;
}

void CFlow::CopyExtensionHeaders(CFlowData& target, const CFlowData& reference) {
    const auto keep = [&target](uint8_t code) {
        std::vector<uint8_t> kept;
        const std::vector<uint8_t> codes = target.ChainCodes();
        for (size_t n = 0; n < codes.size(); ++n) {
            if (codes[n] == code) {
                const uint8_t* payload = target.ChainPayload(n);
                kept.assign(payload, payload + ChainPayloadSize(code));
                break;
            }
        }
        return kept;
    };
    const std::vector<uint8_t> tcp = keep(kIPv6Tcp);
    const std::vector<uint8_t> udp = keep(kIPv6Udp);
    target.FreeExtHeaderChain();
    const auto append = [&target](uint8_t code, const uint8_t* payload) {
        uint8_t* copy = target.AppendChainNode(code);
        if (copy != nullptr && payload != nullptr) {
            std::memcpy(copy, payload, ChainPayloadSize(code));
        }
    };
    const std::vector<uint8_t> codes = reference.ChainCodes();
    for (size_t n = 0; n < codes.size() && codes[n] != kIPv6NoNextHeader; ++n) {
        switch (codes[n]) {
        case kIPv6HopByHop:
        case kIPv6Routing:
        case kIPv6Fragment:
        case kIPv6Esp:
        case kIPv6Authentication:
        case kIPv6DestinationOptions:
            append(codes[n], reference.ChainPayload(n));
            break;
        default:
            break;
        }
    }
    if (!tcp.empty()) {
        append(kIPv6Tcp, tcp.data());
    }
    if (!udp.empty()) {
        append(kIPv6Udp, udp.data());
    }
}

void CFlow::CopyDownExtensionHeaders() {
    const std::vector<int32_t> selected = Selected();
    if (selected.size() <= 1) {
        return;
    }
    const CFlowData* reference = FlowAt(selected.front());
    if (reference == nullptr || !reference->IsIPv6()) {
        Message(kNotIPv6Reference);
        return;
    }
    Progress(kExtHeaderProgress);
    const int32_t length = reference->GetIPv6HeaderLength();
    bool shortMark = false;
    bool unsupported = false;
    for (size_t k = 1; k < selected.size(); ++k) {
        CFlowData* flow = FlowAt(selected[k]);
        if (flow == nullptr || !flow->IsIPv6()) {
            continue;
        }
        if (!flow->TxCardKindCheck()) {
            unsupported = true;
        } else if (ExtensionHeadersFit(length, *flow)) {
            CopyExtensionHeaders(*flow, *reference);
        } else {
            shortMark = true;
        }
    }
    if (shortMark) {
        Message(kHeadersTooShort);
    }
    if (unsupported) {
        Message(kNoExtHeaders);
    }
    EndProgress();
    Modified();
}

void CFlow::SetDhcp(int32_t side, bool on) {
    Progress(kBulkProgress);
    for (const int32_t item : Selected()) {
        CFlowData* flow = FlowAt(item);
        FlowFlowRecord* r = flow != nullptr ? flow->GetFlowRecord() : nullptr;
        if (r == nullptr) {
            continue;
        }
        if (flow->IsIPv6()) {
            r->sourceByDhcp = 0;
            r->destinationByDhcp = 0;
            continue;
        }
        const bool source = side != 0;
        const bool free = source ? r->variableSteps[kSourceIp] == 0
                                 : !flow->IsMulticast() && r->variableSteps[kDestinationIp] == 0;
        if (free) {
            flow->SetDhcpAddressing(side, on);
        }
    }
    flowEdit_.RecountDhcpUse();
    Modified();
    EndProgress();
}

void CFlow::SetSignature(bool on) {
    Progress(kBulkProgress);
    for (const int32_t item : Selected()) {
        if (CFlowData* flow = FlowAt(item); flow != nullptr && flow->GetFlowRecord() != nullptr) {
            flow->GetFlowRecord()->tagField = on ? 1 : 0;
        }
    }
    Modified();
    EndProgress();
}

void CFlow::CopyDownNextProtocol() {
    const std::vector<int32_t> selected = Selected();
    Progress(kBulkProgress);
    const auto hasIp = [](const CFlowData& flow) {
        return !flow.IsCustomFrame() && (flow.IsIPv6() || static_cast<bool>(flow.GetIPv4Header()));
    };
    size_t k = 0;
    while (k < selected.size() &&
           (FlowAt(selected[k]) == nullptr || !hasIp(*FlowAt(selected[k])))) {
        ++k;
    }
    bool protocolMark = false;
    bool lengthMark = false;
    bool customMark = false;
    bool icmpMark = false;
    if (k < selected.size()) {
        const int32_t protocol = FlowAt(selected[k])->GetIpProtocol();
        for (++k; k < selected.size(); ++k) {
            CFlowData* flow = FlowAt(selected[k]);
            if (flow == nullptr) {
                continue;
            }
            if (flow->IsCustomFrame()) {
                customMark = true;
                continue;
            }
            if (flow->UsesVlan() && protocol == kProtocolIcmp) {
                icmpMark = true;
                continue;
            }
            if (!flow->SetIpProtocol(protocol)) {
                protocolMark = true;
            }
            if (FlowFlowRecord* r = flow->GetFlowRecord()) {
                const int32_t length = r->frameLength;
                const int32_t clamped =
                    std::clamp(length, MinFrameLength(*flow),
                               std::max(MinFrameLength(*flow), MaxFrameLength(*flow)));
                if (clamped != length) {
                    r->frameLength = int16_t(clamped);
                    lengthMark = true;
                }
            }
        }
    }
    if (protocolMark) {
        Message(kProtocolUnsupported);
    }
    if (lengthMark) {
        Message(kLengthsChanged);
    }
    if (customMark) {
        Message(kCustomNoProtocol);
    }
    if (icmpMark) {
        Message(kIcmpOnVlan);
    }
    Modified();
    EndProgress();
}

} // namespace wickmere
