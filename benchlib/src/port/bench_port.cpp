// The benchmark port object: construction, configuration from the caller's port record, and the
// Ethernet, gigabit and Token Ring set-up of the port in the chassis.
#include "port/bench_port.h"

#include "host/bench_hooks.h"
#include "port/port_chassis_call.h"
#include "port/port_test_values.h"

#include "api/info_exports.h"
#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/phy_structs.h"

#include <algorithm>
#include <string_view>

namespace benchlib {
namespace {

constexpr int32_t kSlotsPerHub = 20;
// The first half of uiDest, which configuring a port clears.
constexpr size_t kClearedDestinations = 20;
constexpr uint8_t kDefaultTimeToLive = 64;
constexpr int32_t kCardModelBufferSize = 64;

// Port attribute: the duplex mode of the port can be set.
constexpr uint32_t kAttributeDuplex = 0x4;

constexpr int32_t kFibreNegotiationWaitMs = 2000;
constexpr int32_t kMediaWaitMs = 1000;
constexpr int32_t kMediaAttempts = 3;

// ATM stream defaults of the pairs of an ATM-signalling port.
constexpr uint8_t kAtmConnectionSvc = 1, kAtmEncapsulationLane8023 = 1;
constexpr uint32_t kAtmDefaultPcr = 353207;
constexpr uint16_t kAtmMaxDataLength = 2048;
constexpr uint16_t kContentFills[] = {0x0000, 0xFFFF, 0x5555, 0xAAAA, 0xCCCC};

// Frame-relay stream map defaults.
constexpr uint16_t kFrFillLength = 1600, kFrMinFrameSize = 40, kFrMaxFrameSize = 1600;

constexpr std::string_view kDualMediaModels[] = {"Delta-230A", "Delta-240A", "Delta-250A",
                                                 "Delta-260A", "Delta-270A"};
// Models whose fibre auto-negotiation is sent when the port type is read.
constexpr std::string_view kFibreNegotiationModels[] = {"150", "160", "210", "220"};

// The speed of a card model at speed levels 0, 1 and 2 or more; other models, and a level
// whose speed is kNoSpeed, keep theirs.
constexpr int32_t kNoSpeed = 0;
struct SpeedRow {
    std::string_view model;
    int32_t speeds[3];
};
constexpr SpeedRow kSpeedRows[] = {
    {"Omega-460B", {SPEED_100MHZ, SPEED_1GHZ, SPEED_1GHZ}},
    {"Delta-180A", {SPEED_10MHZ, SPEED_100MHZ, SPEED_1GHZ}},
    {"Delta-170A", {SPEED_10MHZ, SPEED_100MHZ, SPEED_1GHZ}},
    {"Delta-190A", {SPEED_10MHZ, SPEED_100MHZ, kNoSpeed}}, // a 10/100 card: no gigabit speed
};
constexpr std::string_view kSpeedOnlyModel = "Delta-190A";

uint32_t HostOrder(const uint8_t* bytes) {
    return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

template <size_t N> void CopyBytes(std::array<uint8_t, N>& to, const uint8_t* from) {
    std::copy(from, from + N, to.begin());
}

void ToInts(const uint8_t* bytes, size_t count, int32_t* out) {
    std::transform(bytes, bytes + count, out, [](uint8_t b) { return int32_t{b}; });
}

} // namespace

BenchPort::BenchPort(uint32_t pairCount)
    : AtmFrameDefinition(pairCount), AtmStream(pairCount), FR(std::make_unique<SCFrameRelay>()),
      FrPvcTableEntry(pairCount), FrStream8023(pairCount), FrStreamIP(pairCount),
      FrStreamIPX(pairCount), FrStreamUDP(pairCount), FrPvcStreamMapCfg(pairCount) {
    ResetRates();
}

bool BenchPort::IsIpContent() const { return iProtocol == kContentIp || iProtocol == kContentUdp; }
bool BenchPort::IsTokenRing() const { return uiPortType == CT_TOKENRING; }
bool BenchPort::IsFrameRelay() const { return uiPortType == CT_WAN_FRAME_RELAY; }
bool BenchPort::IsAtmSignaling() const { return uiPortType == CT_ATM_SIGNALING; }

std::string BenchPort::ReadCardModel() {
    char name[kCardModelBufferSize] = {};
    const int32_t model = BENCH_PORT_CALL(HTGetCardModel(name, iHub, iSlot, iPort));
    return model > 0 ? std::string(name) : std::string();
}

uint16_t BenchPort::CalcPortIndex() const {
    return static_cast<uint16_t>(iHub * kSlotsPerHub + iSlot + 1);
}

int32_t BenchPort::SetPortIndex(uint16_t index) {
    uiPortNumber = uiPortIndex = index;
    iHub = static_cast<int16_t>((index - 1) / kSlotsPerHub);
    iSlot = static_cast<int16_t>((index - 1) % kSlotsPerHub);
    iPort = 0;
    iSpeedLevel = iDuplexLevel = iProtocol = 0;
    ulCallCount = 0;
    uiDestCount = 0;
    std::fill_n(uiDest.begin(), kClearedDestinations, uint16_t{0});
    return 1;
}

int32_t BenchPort::ConfigurePort(const PortStructure& record) {
    ResetRates();
    CopyRecord(record);
    ConfigurePortType(iHub, iSlot, iPort);
    BuildHeaderTemplates(record);
    if (uiPortType == CT_GIGABIT && IsDualMediaCard() == 1 && SetActiveMedia() != 1) {
        return kActiveMediaFailed;
    }
    if (IsAtmSignaling()) {
        PrepareAtmStreams(record);
    }
    if (IsFrameRelay()) {
        PrepareFrStreams(record);
    }
    if (uiPortType == CT_GIGABIT) {
        BENCH_PORT_CALL(HTSetStructure(GIG_STRUC_AUTO_FIBER_NEGOTIATE, 0, 0, 0, &AFN,
                                       sizeof(GIGAutoFiberNegotiate), iHub, iSlot, iPort));
    }
    return 1;
}

void BenchPort::CopyRecord(const PortStructure& record) {
    iHub = record.iHub;
    iSlot = record.iSlot;
    iPort = record.iPort;
    iSpeedLevel = record.iSpeedLevel;
    iDuplexLevel = record.iDuplexLevel;
    iProtocol = record.iProtocol;
    cObeyPauseControl = record.cObeyPauseControl;
    cUseAutoNegotiation = record.cUseAutoNegotiation;
    c8023Format = record.c8023Format;
    CopyBytes(ucLLCHeader, record.ucLLCHeader);
    uiPortIndex = CalcPortIndex();
    uiPortNumber = static_cast<uint16_t>(uiPortIndex - 1);
    ulCallCount = 0;
    uiDestCount = 0;
    std::fill_n(uiDest.begin(), kClearedDestinations, uint16_t{0});
    ucMediaType = record.ucMediaType;
    ucTimeToLive = record.ucTimeToLive;
    ucPrecedence = record.ucPrecedence;
    ucDelay = record.ucDelay;
    ucThroughput = record.ucThroughput;
    ucReliability = record.ucReliability;
    AFN = record.AFN;
    if (IsIpContent() && ucTimeToLive == 0) {
        ucTimeToLive = kDefaultTimeToLive;
    }
    TR = record.TR;
    iTRSourceRouteOffset = record.iTRSourceRouteOffset;
    AS = record.AS;
    *FR = record.FR;
    std::copy(std::begin(record.NetsIPs), std::end(record.NetsIPs), NetsIPs.begin());
}

void BenchPort::BuildHeaderTemplates(const PortStructure& record) {
    IPHeader.Source = HostOrder(record.IPSourceAddr);
    IPHeader.Destination = HostOrder(record.IPRouterAddr);
    CopyBytes(IPXHeader.DestinationNetwork, record.IPXNetworkDestination);
    CopyBytes(IPXHeader.SourceNetwork, record.IPXNetworkSource);
    IPXHeader.TransportControl = record.ucIPXTransportCtl;
    IPXHeader.PacketType = record.ucIPXPacketType;
    IPXHeader.DestinationSocket = record.uiIPXDestSocket;
    IPXHeader.SourceSocket = record.uiIPXSourceSocket;
    UDPHeader.SourcePort = record.uiUDPSourcePort;
    UDPHeader.DestinationPort = record.uiUDPDestPort;
    CopyBytes(IPSourceBytes, record.IPSourceAddr);
    CopyBytes(IPRouterBytes, record.IPRouterAddr);
    CopyBytes(MACDestination, record.MACDestinationAddr);
    MACDestinationSaved = MACDestination;
    CopyBytes(MACSource, record.MACSourceAddr);
}

void BenchPort::PrepareAtmStreams(const PortStructure& record) {
    const uint32_t frameSize = TestFrameSize();
    for (size_t i = 0; i < AtmStream.size(); ++i) {
        ATMStream& stream = AtmStream[i];
        stream.uiIndex = 0;
        stream.ucConnType = kAtmConnectionSvc;
        stream.ucEncapType = kAtmEncapsulationLane8023;
        stream.ucGenRateClass = 0;
        stream.ulGenPCR = kAtmDefaultPcr;
        stream.ulCellHeader = 0;
        std::copy(std::begin(record.MACDestinationAddr), std::end(record.MACDestinationAddr),
                  stream.ucDestMacAddr);
        ATMFrameDefinition& frame = AtmFrameDefinition[i];
        frame.uiStreamIndex = 0;
        frame.ulFrameFlags = 0;
        frame.uiFrameLength = static_cast<uint16_t>(frameSize);
        frame.uiDataLength =
            static_cast<uint16_t>(std::min<uint32_t>(frameSize, kAtmMaxDataLength));
        if (iProtocol >= 0 && iProtocol < static_cast<int16_t>(std::size(kContentFills))) {
            frame.uiFrameFillPattern = kContentFills[iProtocol];
        }
    }
}

void BenchPort::PrepareFrStreams(const PortStructure& record) {
    if (FrPvcTableEntry.empty()) {
        return;
    }
    FRPvcTableEntry& pvc = FrPvcTableEntry[0];
    pvc.ulCIR = FR->Pvc.ulCIR;
    pvc.uiDLCI = FR->Pvc.uiDLCI;
    pvc.ulBc = FR->Pvc.ulBc;
    pvc.ulAccessRate = FR->Pvc.ulAccessRate;
    pvc.ulBe = FR->Pvc.ulBe;
    pvc.uiFrameRate = FR->Pvc.uiFrameRate;
    pvc.uiIPSubnetId = FR->Pvc.uiIPSubnetId;
    DefineFrStream(0, record);
    FRPvcStrmMapCfg& map = FrPvcStreamMapCfg[0];
    map.ulStreamId = uiFrStreamCount++;
    map.uiDLCI = pvc.uiDLCI;
    map.uiVfdState = 0;
    map.uiBgFillLen = kFrFillLength;
    map.uiMinFrameSize = kFrMinFrameSize;
    map.uiMaxFrameSize = kFrMaxFrameSize;
    map.ucFcsError = map.ucAbortFlag = map.ucCR = map.ucFECN = map.ucBECN = map.ucDE = 0;
    map.ucEncapType = FR->Card.ucEncapType;
}

int32_t BenchPort::ConfigurePortType(int16_t hub, int16_t slot, int16_t port) {
    const int32_t type = BENCH_PORT_CALL(HTPortType(hub, slot, port));
    uiPortType = static_cast<uint16_t>(std::max(type, 0));
    if (uiPortType == 0) {
        return 0;
    }
    BENCH_PORT_CALL(HTPortProperty(&ulPortAttributes, hub, slot, port));
    if (uiPortType == CT_ACTIVE && (ulPortAttributes & kAttributeDuplex) != 0) {
        if (iDuplexLevel == 1) {
            BENCH_PORT_CALL(HTDuplexMode(FULLDUPLEX_MODE, hub, slot, port));
        } else {
            BENCH_PORT_CALL(HTDuplexMode(HALFDUPLEX_MODE, hub, slot, port));
        }
    }
    if (uiPortType == CT_GIGABIT) {
        const std::string model = ReadCardModel();
        const bool negotiates = std::any_of(
            std::begin(kFibreNegotiationModels), std::end(kFibreNegotiationModels),
            [&](std::string_view part) { return model.find(part) != std::string::npos; });
        if (negotiates) {
            BENCH_PORT_CALL(HTSetStructure(GIG_STRUC_AUTO_FIBER_NEGOTIATE, 0, 0, 0, &AFN,
                                           sizeof(GIGAutoFiberNegotiate), hub, slot, port));
            PumpMessagesFor(kFibreNegotiationWaitMs);
        }
    }
    return 0;
}

int32_t BenchPort::ConfigureSpeed() {
    const std::string model = ReadCardModel();
    if (uiPortType != CT_GIGABIT && model != kSpeedOnlyModel) {
        return 1;
    }
    GIGAltTransmit alternate{};
    alternate.ucEnableHoldoff = cObeyPauseControl;
    BENCH_PORT_CALL(HTSetStructure(GIG_STRUC_ALT_TX, 0, 0, 0, &alternate, sizeof(GIGAltTransmit),
                                   iHub, iSlot, iPort));
    for (const SpeedRow& row : kSpeedRows) {
        if (row.model == model) {
            const int32_t speed = row.speeds[std::clamp<int32_t>(iSpeedLevel, 0, 2)];
            if (speed != kNoSpeed) {
                BENCH_PORT_CALL(HTSetSpeed(speed, iHub, iSlot, iPort));
            }
            break;
        }
    }
    return 1;
}

int32_t BenchPort::IsDualMediaCard() {
    const std::string model = ReadCardModel();
    return std::find(std::begin(kDualMediaModels), std::end(kDualMediaModels), model) !=
                   std::end(kDualMediaModels)
               ? 1
               : 0;
}

int32_t BenchPort::SetActiveMedia() {
    int32_t result = 0;
    for (int32_t attempt = 0; attempt < kMediaAttempts; ++attempt) {
        BKPhyConfig config{};
        config.ulMediaMode = MEDIA_USER_EXPLICIT_MODE;
        config.ucActiveMedia = ucMediaType;
        result =
            HTSetStructure(BK_PHY_CONFIG, 0, 0, 0, &config, sizeof(config), iHub, iSlot, iPort);
        PumpMessagesFor(kMediaWaitMs);
        // Only a medium the port reported confirms it: a failed read leaves the requested one
        // in the record.
        const int32_t read = HTGetStructure(BK_PHY_CONFIG_INFO, 0, 0, 0, &config, sizeof(config),
                                            iHub, iSlot, iPort);
        if (read >= 0 && config.ucActiveMedia == ucMediaType) {
            return 1;
        }
    }
    return result;
}

void BenchPort::GetMACSource(int32_t* bytes) const { ToInts(MACSource.data(), 6, bytes); }

void BenchPort::GetMACDestination(int32_t* bytes) const { ToInts(MACDestination.data(), 6, bytes); }

void BenchPort::GetIPSourceBytes(int32_t* bytes) const {
    ToInts(IPSourceBytes.data(), 4, bytes);
    bytes[4] = IPRouterBytes[0];
}

int32_t BenchPort::RoutingLength() const { return TR.cSRA[0] & 0x1F; }

void BenchPort::GetRoutingInfo(int32_t* bytes) const {
    ToInts(TR.cSRA, static_cast<size_t>(std::max(2, RoutingLength())), bytes);
}

int32_t BenchPort::CountNetworks() const {
    return static_cast<int32_t>(
        std::count_if(NetsIPs.begin(), NetsIPs.end(), [](uint32_t net) { return net != 0; }));
}

} // namespace benchlib
