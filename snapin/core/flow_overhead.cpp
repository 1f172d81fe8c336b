// Header bytes of a flow's frames and the checks of a flow against its ports' cards.
#include "core/atm_port.h"
#include "core/flow_data.h"
#include "core/port_data.h"
#include "core/setup.h"

#include <algorithm>

namespace wickmere {

namespace {

constexpr int32_t kTcp = 6;
constexpr int32_t kUdp = 17;
constexpr int32_t kIcmp = 1;
constexpr int32_t kIpOnly = 4;
constexpr int32_t kOtherProtocol = 60;
constexpr int32_t kSignatureBytes = 14;
constexpr int32_t kIPv6SignatureBytes = 18;
constexpr int32_t kTagBytes = 4;
constexpr int32_t kEthernetLayer2 = 14;
constexpr int32_t kTaggedLayer2 = 18;
constexpr int32_t kPosLayer2 = 4;
constexpr int32_t kIPv6Fixed = 40;

// One row of the ATM table: the encapsulation code and the bytes for protocols (1 or 17), 4
// and 6.
struct AtmOverheadRow {
    int32_t encapsulation;
    int32_t icmpOrUdp;
    int32_t ipOnly;
    int32_t tcp;
};
constexpr AtmOverheadRow kAtmRows[] = {{4, 62, 54, 74}, {8, 54, 46, 66}, {9, 70, 62, 82}};
constexpr AtmOverheadRow kAtmOtherRow = {0, 46, 38, 58};
constexpr int32_t kAtmNoVc = 38;

bool DataIntegrityCheck() {
    Setup* setup = CurrentSetup();
    return setup != nullptr && setup->Parameters().options.dataIntegrity != 0;
}

} // namespace

bool CFlowData::HasLongPosHeader() const {
    const CPortData* tx = GetTxPortData();
    const CPortData* rx = GetRxPortData();
    return (tx != nullptr && tx->IsLegacyPosCard()) || (rx != nullptr && rx->IsLegacyPosCard());
}

int32_t CFlowData::GetIntegrityOverhead(bool tcp, bool vlan) const {
    const CPortData* tx = GetTxPortData();
    if (tx == nullptr) {
        return 0;
    }
    const int32_t model = tx->CardModel();
    int32_t bytes = 0;
    if (cards::In(cards::kIntegrity73Models, model)) {
        bytes = 73 + (tcp ? 12 : 0);
    } else if (cards::In(cards::kIntegrity78Models, model)) {
        bytes = 78 + (tcp ? 12 : 0);
    } else if (cards::In(cards::kIntegrity100Models, model)) {
        bytes = 100;
    } else {
        bytes = 60 + (tcp ? 12 : 0);
    }
    return bytes + (vlan ? kTagBytes : 0);
}

int32_t CFlowData::GetVlanIpOverhead(bool vlan, bool integrity) const {
    const CPortData* tx = GetTxPortData();
    if (tx == nullptr) {
        return 0;
    }
    uint32_t stackCount = 0;
    GetVlanStack(&stackCount);
    const int32_t plain = vlan ? kTagBytes * int32_t(stackCount) + 56 : 52;
    if (!integrity) {
        return plain;
    }
    const int32_t model = tx->CardModel();
    if (cards::In(cards::kIntegrity73Models, model)) {
        return vlan ? 69 : 65;
    }
    if (cards::In(cards::kIntegrity78Models, model)) {
        return vlan ? 74 : 70;
    }
    if (cards::In(cards::kIntegrity100Models, model)) {
        return vlan ? 88 : 84;
    }
    return plain;
}

int32_t CFlowData::GetAtmOverhead(int32_t protocol) const {
    const CPortData* tx = GetTxPortData();
    if (tx == nullptr || tx->GetPortClass() != kFlowPortAtm) {
        return kAtmNoVc;
    }
    const CATMPort* atm = FindAtmPort(*tx);
    const AtmVcRecord* vc = atm != nullptr ? atm->FindVc(txVpi, txVci) : nullptr;
    if (vc == nullptr) {
        return kAtmNoVc;
    }
    AtmOverheadRow row = kAtmOtherRow;
    for (const auto& r : kAtmRows) {
        if (r.encapsulation == vc->entry.encapsulation) {
            row = r;
        }
    }
    if (protocol == kIcmp || protocol == kUdp) {
        return row.icmpOrUdp;
    }
    return protocol == kIpOnly ? row.ipOnly : row.tcp;
}

int32_t CFlowData::GetIPv6HeaderLength() const {
    const CPortData* tx = GetTxPortData();
    if (!GetIPv6Header() || tx == nullptr) {
        return 0;
    }
    int32_t bytes = 0;
    if (tx->GetPortClass() == kFlowPortEthernet) {
        uint32_t stackCount = 0;
        GetVlanStack(&stackCount);
        bytes = UsesVlan() ? kTaggedLayer2 + kTagBytes * int32_t(stackCount) : kEthernetLayer2;
    } else if (tx->GetPortClass() == kFlowPortPos) {
        bytes = kPosLayer2;
    }
    bytes += kIPv6Fixed;
    if (!IPv6SourceIsFull()) {
        return bytes;
    }
    for (size_t i = 0; i < m_chain.size() && m_chain[i].code != kIPv6NoNextHeader; ++i) {
        const auto& node = m_chain[i];
        const uint8_t* p = node.payload.data();
        switch (node.code) {
        case kIPv6HopByHop:
        case kIPv6DestinationOptions:
            bytes += p[kOptionsLengthAt] + 2;
            break;
        case kIPv6Tcp:
            bytes += 20;
            break;
        case kIPv6Udp:
        case kIPv6Fragment:
            bytes += 8;
            break;
        case kIPv6Routing:
            bytes +=
                16 * int32_t(std::min<size_t>(p[kRoutingCountAt], kRoutingRecordAddresses)) + 8;
            break;
        case kIPv6Esp:
            bytes += p[kEspBlockAt[0]] + p[kEspBlockAt[1]] + p[kEspBlockAt[2]] + 10;
            break;
        case kIPv6Authentication:
            bytes += p[kAuthLengthAt] + 12;
            break;
        default:
            break;
        }
    }
    return bytes;
}

int32_t CFlowData::GetFrameOverhead(int32_t protocol) const {
    if (IsIPv6()) {
        return GetIPv6HeaderLength() +
               (m_record != nullptr && m_record->tagField == 1 ? kIPv6SignatureBytes : 0);
    }
    const bool vlan = UsesVlan();
    uint32_t stackCount = 0;
    GetVlanStack(&stackCount);
    const int32_t stacked = kTagBytes * int32_t(stackCount);
    const bool integrity = DataIntegrityCheck();
    const CPortData* tx = GetTxPortData();
    const int32_t txClass = tx != nullptr ? tx->GetPortClass() : 0;
    const int32_t posExtra = integrity && tx != nullptr ? tx->GetPosFrameExtra() : 0;
    const bool longPos = HasLongPosHeader();
    int32_t bytes = kOtherProtocol;
    switch (protocol) {
    case kTcp:
        if (vlan) {
            bytes = integrity ? GetIntegrityOverhead(true, true) : stacked + 76;
        } else if (txClass == kFlowPortPos) {
            bytes = (longPos ? 66 : 62) + posExtra;
        } else if (txClass == kFlowPortAtm) {
            bytes = GetAtmOverhead(kTcp);
        } else {
            bytes = integrity ? GetIntegrityOverhead(true, false) : 72;
        }
        break;
    case kUdp:
        if (vlan) {
            bytes = integrity ? GetIntegrityOverhead(false, true) : stacked + 64;
        } else if (txClass == kFlowPortWan) {
            bytes = 48;
        } else if (txClass == kFlowPortAtm) {
            bytes = GetAtmOverhead(kUdp);
        } else if (txClass == kFlowPortPos) {
            bytes = (IsMplsFlow() || longPos ? 54 : 50) + posExtra;
        } else if (IsMplsFlow()) {
            bytes = 64;
        } else {
            bytes = integrity ? GetIntegrityOverhead(false, false) : 60;
        }
        break;
    case kIcmp:
        if (txClass == kFlowPortAtm) {
            bytes = GetAtmOverhead(kIcmp);
        } else if (txClass == kFlowPortPos) {
            bytes = 50 + posExtra;
        } else {
            bytes = 60 + (integrity && tx != nullptr ? tx->GetEthernetFrameExtra() : 0) +
                    (vlan ? stacked + kTagBytes : 0);
        }
        break;
    case kIpOnly:
        if (vlan) {
            bytes = GetVlanIpOverhead(true, integrity);
        } else if (txClass == kFlowPortPos) {
            bytes = (IsMplsFlow() ? 46 : longPos ? 50 : 42) + posExtra;
        } else if (txClass == kFlowPortWan) {
            bytes = 48;
        } else if (txClass == kFlowPortAtm) {
            bytes = GetAtmOverhead(kIpOnly);
        } else {
            bytes = IsMplsFlow() ? 56 : GetVlanIpOverhead(false, integrity);
        }
        break;
    default:
        break;
    }
    if (m_record != nullptr && m_record->tagField == 0) {
        bytes -= kSignatureBytes;
    }
    return bytes;
}

bool CFlowData::CheckPortMedium(const CPortData& port, std::string* portText,
                                std::string* flowText) const {
    switch (port.GetPortClass()) {
    case kFlowPortWan:
        *portText = "WAN";
        break;
    case kFlowPortPos:
        *portText = "POS";
        break;
    case kFlowPortAtm:
        *portText = "ATM";
        break;
    default:
        *portText = "ETHERNET";
        break;
    }
    if (IsCustomFrame()) {
        return false;
    }
    static constexpr const char* kMediumTexts[] = {"", "ETHERNET", "POS", "WAN", "ATM"};
    const auto medium = int32_t(GetMedium());
    *flowText = kMediumTexts[medium];
    return medium == port.GetPortClass();
}

bool CFlowData::CheckVoicePort(const CPortData& port, std::string* text) const {
    if (!IsRtpFlow()) {
        return true;
    }
    if (text != nullptr) {
        *text = "VOICE";
    }
    return cards::In(cards::kVoiceModels, port.CardModel());
}

bool CFlowData::TxCardSupportsVoice() const {
    const CPortData* tx = GetTxPortData();
    return tx != nullptr && cards::In(cards::kVoiceModels, tx->CardModel());
}

bool CFlowData::TxCardKindCheck() const {
    const CPortData* tx = GetTxPortData();
    return tx != nullptr && cards::PassesKindCheck(tx->CardModel());
}

} // namespace wickmere
