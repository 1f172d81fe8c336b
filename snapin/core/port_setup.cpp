// The set-up's port record helpers: display names, the class sections of a new port,
// IGMP versions, and the port indexes of the flows after the port list changed.
#include "core/address_text.h"
#include "core/credentials.h"
#include "core/setup.h"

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

void CopyCredential(char (&field)[kCredentialSize], const std::string& text) {
    std::memset(field, 0, sizeof field);
    std::strncpy(field, text.c_str(), sizeof field - 1);
}

} // namespace

std::string Setup::PortKey(int32_t hub, int32_t slot, int32_t port) {
    char key[48];
    std::snprintf(key, sizeof key, "%d, %d, %d", hub, slot, port);
    return key;
}

std::string Setup::GetPortDisplayName(size_t index) const {
    return index < ports_.records.size() && ports_.records[index] != nullptr
               ? ports_.records[index]->FormatName()
               : std::string();
}

std::string Setup::LegacyPortName(size_t index) const {
    if (index >= ports_.records.size() || ports_.records[index] == nullptr) {
        return std::string();
    }
    // The same numbering with the link name in the place of the card model text.
    VANTAPORT legacy = *ports_.records[index];
    static_assert(sizeof legacy.szLinkName <= sizeof legacy.szModelName);
    std::memset(legacy.szModelName, 0, sizeof legacy.szModelName);
    std::memcpy(legacy.szModelName, legacy.szLinkName, sizeof legacy.szLinkName);
    std::string name = legacy.FormatName();
    return name == ports_.records[index]->FormatName() ? std::string() : name;
}

void Setup::RenameLegacyLspPorts() {
    // A path saved by an older version names its ingress port by the port's former name; it
    // takes the port's current name, so it is offered on that port and saved under it.
    for (const auto& lsp : paths_) {
        for (size_t i = 0; i < ports_.records.size() && !lsp->ingressPort.empty(); ++i) {
            const std::string legacy = LegacyPortName(i);
            if (!legacy.empty() && strcasecmp(legacy.c_str(), lsp->ingressPort.c_str()) == 0) {
                lsp->ingressPort = AliasedPortName(i);
                break;
            }
        }
    }
}

void Setup::InitEthernetEngineTail(FlowPortRecord& record, int32_t n) const {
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

void Setup::InitPosEngineTail(FlowPortRecord& record) {
    auto& p = record.medium.pos;
    p.crcSize = kCrc32Bits;
    p.encapsulation = kEncapsulationPpp;
    p.scramble = kScramblingOn;
    p.framingMode = kSonetFraming;
    p.payloadType = kPathSignalLabel;
    p.posMode = kInternalClock;
    InitPppParameters(p.ppp);
}

void Setup::InitPppParameters(FlowPppSettings& ppp) {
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

void Setup::ClearWanEngineTail(FlowPortRecord& record) {
    auto& w = record.medium.wan;
    w.lines = w.channels = w.pvcs = w.pppEntries = nullptr;
    w.lineCount = w.channelCount = w.pvcCount = w.pppCount = 0;
}

void Setup::ClearAtmEngineTail(FlowPortRecord& record) {
    auto& a = record.medium.atm;
    a.vcTable = nullptr;
    a.vcCount = 0;
    a.payloadPattern = nullptr;
}

int32_t Setup::GetIgmpVersion(int32_t portIndex) {
    const CPortData* port = GetPort(portIndex);
    return port != nullptr ? port->engine.igmpVersion : 0;
}

void Setup::SetIgmpVersion(int32_t portIndex, uint8_t version) {
    if (CPortData* port = GetPort(portIndex); port != nullptr) {
        port->engine.igmpVersion = version;
    }
}

bool Setup::IsExtFeatureCardKind(int32_t cardType) {
    return cards::In(kExtFeatureCards, cardType) || cards::In(kExtFeatureTenGig, cardType);
}

bool Setup::IsPortExtFeatureCard(int32_t portIndex) {
    const CPortData* port = GetPort(portIndex);
    return port != nullptr && IsExtFeatureCardKind(port->CardModel());
}

void Setup::ClampFlowPorts() {
    const int32_t last = int32_t(ports_.entries.size()) - 1;
    const int32_t tx = last >= 0 ? 0 : -1;
    const int32_t rx = last >= 1 ? 1 : tx;
    for (const auto& flow : flows_.flows) {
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

void Setup::ClearImixUsage() {
    for (const auto& table : tables_.imix) {
        for (const auto& step : table->steps) {
            step->useCounts.clear();
        }
    }
}

} // namespace wickmere
