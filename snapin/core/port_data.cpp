#include "core/port_data.h"

#include <algorithm>
#include <cstring>

namespace wickmere {

namespace {

constexpr int32_t kVersionScale = 1000;
constexpr size_t kAddressBytes = 4;

bool Matches(const uint8_t address[4], const FlowIPv4NetworkEntry& e) {
    for (size_t k = 0; k < kAddressBytes; ++k) {
        if ((address[k] & e.mask[k]) != (e.network[k] & e.mask[k])) {
            return false;
        }
    }
    return true;
}

uint32_t Value(const uint8_t bytes[4]) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
           uint32_t(bytes[3]);
}

} // namespace

CPortData::CPortData(int32_t cardModel) {
    SetCardType(cardModel);
    m_workingWords = {};
    const bool ethernet = GetPortClass() == kFlowPortEthernet;
    FlowIPv4NetworkEntry v4{};
    ipv4Networks.Append(v4,
                        ethernet ? std::vector<uint16_t>{kDefaultVlanId} : std::vector<uint16_t>{});
    ipv6Networks.Append(kDefaultIPv6Prefix, {},
                        ethernet ? std::vector<uint16_t>{kDefaultVlanId} : std::vector<uint16_t>{});
    networkFlags.assign(1, 0);
    engine.backgroundPattern = m_backgroundPattern.data();
    engine.igmpVersion = kDefaultIgmpVersion;
    engine.recordWord = kCopperInterface;
    if (Is10GigCard()) {
        engine.medium.ethernet.lanPhyRateFlag = 1;
    }
}

CPortData::~CPortData() = default;

void CPortData::ReleaseSection() {
    m_sectionArrays.reset();
    engine.medium = {};
}

void CPortData::AdoptSectionArrays(std::unique_ptr<SectionArrays> arrays) {
    m_sectionArrays = std::move(arrays);
}

void CPortData::SetCardType(int32_t cardModel) {
    if (!cards::IsKnownModel(cardModel)) {
        cardModel = cards::kReplacementModel;
    }
    m_cardModel = cardModel;
    const FlowPortType portClass = cards::PortClassOf(cardModel);
    if (engine.portType != portClass) {
        // A section's arrays belong to its class: the old ones go, and nothing of the old
        // layout (a POS credential, say) is read as a pointer of the new one.
        ReleaseSection();
        engine.portType = portClass;
    }
    switch (portClass) {
    case kFlowPortWan:
        engine.medium.wan.lineModeFlag = 0;
        break;
    case kFlowPortAtm:
        m_sectionArrays.reset();
        engine.medium.atm.vcTable = nullptr;
        engine.medium.atm.vcCount = 0;
        engine.medium.atm.payloadPattern = nullptr;
        break;
    case kFlowPortEthernet: {
        auto& e = engine.medium.ethernet;
        e.wanPhySetting = 0;
        e.wanPhyMode = 0;
        e.wanPhyScramble = 0;
        e.wanPhyInterface = 0;
        e.reserved4 = 0;
        m_workingWords[kTenGigFlagWord] = Is10GigCard() ? 1 : 0;
        if (Is10GigCard()) {
            e.lanPhyRateFlag = 1; // the deficit idle count
        }
        break;
    }
    default:
        break;
    }
}

void CPortData::CopySetupFrom(const CPortData& other) {
    if (&other == this) {
        return;
    }
    SetCardType(other.m_cardModel);
    m_sectionArrays.reset();
    engine = other.engine;
    ipv4Networks.CopyFrom(other.ipv4Networks);
    ipv6Networks.CopyFrom(other.ipv6Networks);
    networkFlags = other.networkFlags;
    m_workingWords = other.m_workingWords;
    m_backgroundPattern = other.m_backgroundPattern;
    engine.backgroundPattern = m_backgroundPattern.data();
    switch (GetPortClass()) {
    case kFlowPortWan: {
        auto& w = engine.medium.wan;
        w.lines = w.channels = w.pvcs = w.pppEntries = nullptr;
        w.lineCount = w.channelCount = w.pvcCount = w.pppCount = 0;
        break;
    }
    case kFlowPortAtm:
        engine.medium.atm.vcTable = nullptr;
        engine.medium.atm.vcCount = 0;
        engine.medium.atm.payloadPattern = nullptr;
        break;
    default:
        break;
    }
}

void CPortData::SetBackgroundPattern(const char* text) {
    m_backgroundPattern.fill('\0');
    std::strncpy(m_backgroundPattern.data(), text, m_backgroundPattern.size() - 1);
}

void CPortData::SetFirmwareVersion(const std::array<int32_t, kFirmwareWords>& words) {
    m_firmware = words;
    if (Is10GigCard()) {
        m_workingWords[kTenGigFlagWord] =
            words[1] * kVersionScale + words[2] > cards::kFirmwareBuildThreshold ? 1 : 0;
    }
}

bool CPortData::UsesGigabitAutoNegotiation() const {
    if (cards::In(cards::kGigabitAutoNegotiationModels, m_cardModel)) {
        return true;
    }
    return cards::In(cards::kGigabitAutoNegotiationAtGigabit, m_cardModel) &&
           engine.speed == kSpeedGigabit && engine.duplex == kFullDuplex;
}

bool CPortData::SupportsDhcp() const {
    return cards::In(cards::kDhcpModels, m_cardModel) && GetPortClass() == kFlowPortEthernet &&
           engine.dutType != kDutWithoutResolution;
}

int32_t CPortData::GetPosFrameExtra() const {
    constexpr int32_t kShortExtra = 18;
    constexpr int32_t kLongExtra = 42;
    if (cards::In(cards::kPosExtra18Models, m_cardModel)) {
        return kShortExtra;
    }
    return cards::In(cards::kPosExtra42Models, m_cardModel) ? kLongExtra : 0;
}

int32_t CPortData::GetEthernetFrameExtra() const {
    constexpr int32_t kShortExtra = 18;
    constexpr int32_t kTenGigExtra = 32;
    if (cards::In(cards::kEthernetExtra18Models, m_cardModel)) {
        return kShortExtra;
    }
    return Is10GigCard() ? kTenGigExtra : 0;
}

bool SortNetworksByMask(const FlowIPv4NetworkEntry& a, const FlowIPv4NetworkEntry& b) {
    for (size_t k = kAddressBytes; k-- > 0;) {
        if (a.mask[k] != b.mask[k]) {
            return a.mask[k] < b.mask[k];
        }
    }
    return false;
}

bool CPortData::FindNetworkForAddress(const uint8_t address[4], FlowIPv4NetworkEntry* entry) const {
    std::vector<FlowIPv4NetworkEntry> sorted;
    for (size_t i = 0; i < ipv4Networks.size(); ++i) {
        sorted.push_back(ipv4Networks[i]);
    }
    std::stable_sort(sorted.begin(), sorted.end(), SortNetworksByMask);
    for (const auto& e : sorted) {
        if (Matches(address, e)) {
            if (entry != nullptr) {
                *entry = e;
            }
            return true;
        }
    }
    return false;
}

bool CPortData::FindNetworkIndex(const uint8_t address[4], FlowIPv4NetworkEntry* entry,
                                 int32_t* index) const {
    for (size_t i = 0; i < ipv4Networks.size(); ++i) {
        if (Matches(address, ipv4Networks[i])) {
            if (entry != nullptr) {
                *entry = ipv4Networks[i];
            }
            if (index != nullptr) {
                *index = int32_t(i);
            }
            return true;
        }
    }
    return false;
}

bool IsUsableHostAddress(const uint8_t address[4], FlowIPv4NetworkEntry entry) {
    const uint32_t a = Value(address);
    const uint32_t hostBits = ~Value(entry.mask);
    if ((a & hostBits) == hostBits) {
        return false;
    }
    return a != Value(entry.network);
}

} // namespace wickmere
