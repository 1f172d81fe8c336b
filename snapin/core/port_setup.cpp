// The snap-in object's port record helpers: display names, the class sections of a new port,
// IGMP versions, and the port indexes of the flows after the port list changed.
#include "core/address_text.h"
#include "core/credentials.h"
#include "core/wickmere_in.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace wickmere {

namespace {

constexpr std::array<int32_t, 13> kExtFeatureCards = {42, 47, 49, 50, 63, 66, 67,
                                                      69, 70, 71, 72, 73, 74}; // with 75, 76
constexpr std::array<int32_t, 2> kExtFeatureTenGig = {75, 76};

constexpr uint8_t kAutoNegotiationOn = 1;
constexpr uint8_t kCodecG711uLaw = 2;
constexpr uint16_t kVlanEtherType = 0x8100;
constexpr uint32_t kCrc32Bits = 4;
constexpr uint32_t kEncapsulationPpp = 33;
constexpr uint32_t kScramblingOn = 1;
constexpr uint8_t kSonetFraming = 0;
constexpr uint8_t kPathSignalLabel = 207;
constexpr uint8_t kInternalClock = 0;

constexpr uint8_t kChapMicrosoft = 128;
constexpr uint16_t kPppMru = 4470;
constexpr uint16_t kPppMaxFailures = 5;
constexpr uint16_t kPppMaxConfigureRequests = 10;
constexpr uint16_t kPppMaxTerminateRequests = 2;
constexpr uint16_t kPppRestartTimer = 3;
constexpr uint8_t kPppControlOption = 1;
constexpr uint32_t kPppOptionWordA = 0;
constexpr uint16_t kPppOptionWordB = 1;
constexpr uint8_t kPppPeerAddress[4] = {1, 1, 1, 1};

constexpr int32_t kPlaceholderModel = -1;
constexpr int32_t kPlaceholderStatus = 3;
constexpr int32_t kPlaceholderHub = 64;
constexpr int32_t kPlaceholderSlots = 4;
constexpr int32_t kPlaceholderFirstPort = 16;
constexpr int32_t kPlaceholderPortsPerSlot = 8;
constexpr int32_t kKeyHubShift = 16;
constexpr int32_t kKeySlotShift = 8;

void CopyCredential(char (&field)[kCredentialSize], const std::string& text) {
    std::memset(field, 0, sizeof field);
    std::strncpy(field, text.c_str(), sizeof field - 1);
}

VANTAPORT* MakePlaceholder(int32_t hub, int32_t slot, int32_t port, int32_t index) {
    auto* record = new VANTAPORT{};
    record->nHub = hub;
    record->nSlot = slot;
    record->nPort = port;
    record->nPortIndex = index;
    record->nCardModel = kPlaceholderModel;
    record->nController = 0;
    record->ReqFirmware.nPreRelease = kPlaceholderStatus;
    return record;
}

} // namespace

std::string CWickmereIn::PortKey(int32_t hub, int32_t slot, int32_t port) {
    char key[48];
    std::snprintf(key, sizeof key, "%d, %d, %d", hub, slot, port);
    return key;
}

std::string CWickmereIn::GetPortDisplayName(size_t index) const {
    return index < m_ports.size() && m_ports[index] != nullptr ? m_ports[index]->FormatName()
                                                               : std::string();
}

std::string CWickmereIn::LegacyPortName(size_t index) const {
    if (index >= m_ports.size() || m_ports[index] == nullptr) {
        return std::string();
    }
    // The same numbering with the link name in the place of the card model text.
    VANTAPORT legacy = *m_ports[index];
    static_assert(sizeof legacy.szLinkName <= sizeof legacy.szModelName);
    std::memset(legacy.szModelName, 0, sizeof legacy.szModelName);
    std::memcpy(legacy.szModelName, legacy.szLinkName, sizeof legacy.szLinkName);
    std::string name = legacy.FormatName();
    return name == m_ports[index]->FormatName() ? std::string() : name;
}

void CWickmereIn::RenameLegacyLspPorts() {
    // A path saved by an older version names its ingress port by the port's former name; it
    // takes the port's current name, so it is offered on that port and saved under it.
    for (const auto& lsp : m_lsps) {
        for (size_t i = 0; i < m_ports.size() && !lsp->ingressPort.empty(); ++i) {
            const std::string legacy = LegacyPortName(i);
            if (!legacy.empty() && strcasecmp(legacy.c_str(), lsp->ingressPort.c_str()) == 0) {
                lsp->ingressPort = AliasedPortName(i);
                break;
            }
        }
    }
}

void CWickmereIn::InitEthernetEngineTail(FlowPortRecord& record, int32_t n) const {
    auto& e = record.medium.ethernet;
    e.sequenceMode = 0;
    e.startStream = 1;
    e.autoNegotiation = kAutoNegotiationOn;
    e.codecType = kCodecG711uLaw;
    e.vlanTpid = kVlanEtherType;
    const MacBytes mac = macFromText(MakeMacText(n));
    std::copy(mac.begin(), mac.end(), e.macAddress);
    e.wanPhySetting = 0;
    e.wanPhyMode = 0;
    e.wanPhyScramble = 0;
    e.wanPhyInterface = 0;
}

void CWickmereIn::InitPosEngineTail(FlowPortRecord& record) {
    auto& p = record.medium.pos;
    p.crcSize = kCrc32Bits;
    p.encapsulation = kEncapsulationPpp;
    p.scramble = kScramblingOn;
    p.framingMode = kSonetFraming;
    p.payloadType = kPathSignalLabel;
    p.posMode = kInternalClock;
    InitPppParameters(p.ppp);
}

void CWickmereIn::InitPppParameters(FlowPppSettings& ppp) {
    ppp.ownAuthentication = 0;
    ppp.peerAuthentication = 0;
    ppp.chapAlgorithm = kChapMicrosoft;
    ppp.mru = kPppMru;
    ppp.maxFailures = kPppMaxFailures;
    ppp.maxConfigureRequests = kPppMaxConfigureRequests;
    ppp.maxTerminateRequests = kPppMaxTerminateRequests;
    ppp.restartTimer = kPppRestartTimer;
    ppp.negotiateIpAddress = kPppControlOption;
    ppp.magicNumber = kPppOptionWordA;
    ppp.retryCount = kPppOptionWordB;
    std::copy(std::begin(kPppPeerAddress), std::end(kPppPeerAddress), ppp.peerIpAddress);
    const std::string credential = DefaultPppCredential(false);
    CopyCredential(ppp.ownUserName, credential);
    CopyCredential(ppp.ownPassword, credential);
    CopyCredential(ppp.peerUserName, credential);
    CopyCredential(ppp.peerPassword, credential);
}

void CWickmereIn::ClearWanEngineTail(FlowPortRecord& record) {
    auto& w = record.medium.wan;
    w.lines = w.channels = w.pvcs = w.pppEntries = nullptr;
    w.lineCount = w.channelCount = w.pvcCount = w.pppCount = 0;
}

void CWickmereIn::ClearAtmEngineTail(FlowPortRecord& record) {
    auto& a = record.medium.atm;
    a.vcTable = nullptr;
    a.vcCount = 0;
    a.payloadPattern = nullptr;
}

int32_t CWickmereIn::GetIgmpVersion(int32_t portIndex) {
    const CPortData* port = GetPort(portIndex);
    return port != nullptr ? port->engine.igmpVersion : 0;
}

void CWickmereIn::SetIgmpVersion(int32_t portIndex, uint8_t version) {
    if (CPortData* port = GetPort(portIndex); port != nullptr) {
        port->engine.igmpVersion = version;
    }
}

bool CWickmereIn::IsExtFeatureCardKind(int32_t cardType) {
    return cards::In(kExtFeatureCards, cardType) || cards::In(kExtFeatureTenGig, cardType);
}

bool CWickmereIn::IsPortExtFeatureCard(int32_t portIndex) {
    const CPortData* port = GetPort(portIndex);
    return port != nullptr && IsExtFeatureCardKind(port->CardModel());
}

void CWickmereIn::ClampFlowPorts() {
    const int32_t last = int32_t(m_portEntries.size()) - 1;
    const int32_t tx = last >= 0 ? 0 : -1;
    const int32_t rx = last >= 1 ? 1 : tx;
    for (const auto& flow : m_flows.flows) {
        flow->imixFlag = 0;
        flow->imixStep = nullptr;
        if (flow->txPort > last) {
            flow->txPort = tx;
        }
        if (flow->rxPort > last) {
            flow->rxPort = rx;
        }
    }
    ClearImixUsage();
}

void CWickmereIn::ClearImixUsage() {
    for (const auto& table : m_imixTables) {
        for (const auto& step : table->steps) {
            step->useCounts.clear();
        }
    }
}

bool CWickmereIn::BuildPlaceholderPorts() {
    if (m_pHostPorts == nullptr || m_pHostPorts->empty() ||
        m_pHostPorts->front()->nCardModel != kPlaceholderModel) {
        return false;
    }
    for (VANTAPORT* port : *m_pHostPorts) {
        delete port;
    }
    m_pHostPorts->clear();
    m_portState.clear();
    struct Place {
        int32_t hub, slot, port;
        int32_t key() const { return hub << kKeyHubShift | slot << kKeySlotShift | port; }
    };
    std::vector<Place> places;
    for (const auto& [key, saved] : m_savedPorts) {
        Place p{};
        if (std::sscanf(key.c_str(), "%d, %d, %d", &p.hub, &p.slot, &p.port) == 3) {
            places.push_back(p);
        }
    }
    std::ranges::stable_sort(places, {}, &Place::key);
    if (places.empty()) {
        for (int32_t slot = 0; slot < kPlaceholderSlots; ++slot) {
            for (int32_t k = 0; k < kPlaceholderPortsPerSlot; ++k) {
                places.push_back({kPlaceholderHub, slot, kPlaceholderFirstPort + k});
            }
        }
    }
    for (const Place& p : places) {
        m_pHostPorts->push_back(
            MakePlaceholder(p.hub, p.slot, p.port, int32_t(m_pHostPorts->size())));
        m_portState.push_back(1);
    }
    return true;
}

} // namespace wickmere
